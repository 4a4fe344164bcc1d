#pragma once

#include <QList>
#include <QString>

// Statements are written in the Jet dialect; SQLite takes them after this small step.

// Turns the bare words True and False (whole words, any case, outside quoted literals and
// identifiers) into 1 and 0.
QString jetToSqlite(const QString &sql);

// A lexical piece of an SQL text, enough to find words, parameters and nesting outside quotes.
struct SqlToken {
    enum Kind {
        Word,       // identifier or keyword
        Number,     // digits, optionally with a fraction
        String,     // '...' with '' inside
        QuotedName, // "..." [..] `...`
        Param,      // :Name
        Space,      // blanks and comments
        Symbol      // anything else, one character (or a two-character operator)
    };
    Kind kind = Symbol;
    int start = 0;
    int length = 0;
    QString text(const QString &sql) const { return sql.mid(start, length); }
};

QList<SqlToken> tokenizeSql(const QString &sql);

// The same tokens one at a time, without a list; blanks next to a comment may come as two
// Space tokens.
class SqlTokenReader
{
public:
    explicit SqlTokenReader(const QString &sql) : m_sql(sql) {}
    bool next(SqlToken &token); // false at the end

private:
    const QString &m_sql;
    int m_at = 0;
};

// The names of the :Name parameters in order of first appearance (no colon, no duplicates
// in any letter case).
QStringList sqlParameterNames(const QString &sql);
