#pragma once

#include <QList>
#include <QString>

#include <array>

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

namespace sqltoken_detail
{

// ASCII character classes, so that the usual text needs no Unicode look-up.
enum : unsigned char { SpaceClass = 1, WordStartClass = 2, WordClass = 4, DigitClass = 8 };
// What an ASCII character can start, so that a token's first character is one look-up.
enum Lead : unsigned char {
    LeadOther,
    LeadSpace,
    LeadWord,
    LeadDigit,
    LeadQuote, // ' " ` [
    LeadDash,  // a comment "--" or a symbol
    LeadSlash, // a comment "/*" or a symbol
    LeadColon, // a parameter or a symbol
    LeadDot    // a number ".5" or a symbol
};
struct AsciiTables {
    std::array<unsigned char, 128> classes{};
    std::array<Lead, 128> leads{};
};
inline constexpr AsciiTables asciiTables = [] {
    AsciiTables t;
    for (int c = 0; c < 128; ++c) {
        unsigned char k = 0;
        const bool space = c == ' ' || (c >= 0x09 && c <= 0x0d);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (space)
            k |= SpaceClass;
        if (letter || c == '_')
            k |= WordStartClass;
        if (letter || digit || c == '_' || c == '$')
            k |= WordClass;
        if (digit)
            k |= DigitClass;
        t.classes[size_t(c)] = k;
        t.leads[size_t(c)] = space                       ? LeadSpace
                             : (letter || c == '_')      ? LeadWord
                             : digit                     ? LeadDigit
                             : (c == '\'' || c == '"' || c == '`' || c == '[') ? LeadQuote
                             : c == '-'                  ? LeadDash
                             : c == '/'                  ? LeadSlash
                             : c == ':'                  ? LeadColon
                             : c == '.'                  ? LeadDot
                                                         : LeadOther;
    }
    return t;
}();

inline bool hasClass(QChar c, unsigned char k)
{
    return (asciiTables.classes[c.unicode() & 0x7f] & k) != 0;
}
inline bool isSpaceChar(QChar c)
{
    return c.unicode() < 128 ? hasClass(c, SpaceClass) : c.isSpace();
}
inline bool isWordStart(QChar c)
{
    return c.unicode() < 128 ? hasClass(c, WordStartClass) : c.isLetter();
}
inline bool isWordChar(QChar c)
{
    return c.unicode() < 128 ? hasClass(c, WordClass) : c.isLetterOrNumber();
}
inline bool isDigitChar(QChar c)
{
    return c.unicode() < 128 ? hasClass(c, DigitClass) : c.isDigit();
}
inline Lead leadOf(QChar c)
{
    if (c.unicode() < 128)
        return asciiTables.leads[c.unicode()];
    return c.isSpace() ? LeadSpace : c.isLetter() ? LeadWord : c.isDigit() ? LeadDigit : LeadOther;
}

} // namespace sqltoken_detail

// Run at every open of a data set: inline, and reading the characters directly.
inline bool SqlTokenReader::next(SqlToken &token)
{
    using namespace sqltoken_detail;
    const QChar *sql = m_sql.constData();
    const int n = int(m_sql.size());
    int i = m_at;
    if (i >= n)
        return false;
    const QChar c = sql[i];
    const int start = i;
    SqlToken::Kind kind = SqlToken::Symbol;
    switch (leadOf(c)) {
    case LeadSpace:
        ++i;
        while (i < n && isSpaceChar(sql[i]))
            ++i;
        kind = SqlToken::Space;
        break;
    case LeadWord:
        ++i;
        while (i < n && isWordChar(sql[i]))
            ++i;
        kind = SqlToken::Word;
        break;
    case LeadQuote: {
        // A doubled quote stands for itself; brackets have no such escape.
        const QChar close = c == u'[' ? QChar(u']') : c;
        ++i;
        while (i < n) {
            if (sql[i] == close) {
                if (close != u']' && i + 1 < n && sql[i + 1] == close) {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        kind = c == u'\'' ? SqlToken::String : SqlToken::QuotedName;
        break;
    }
    case LeadDash:
        if (i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
            kind = SqlToken::Space;
        }
        break;
    case LeadSlash:
        if (i + 1 < n && sql[i + 1] == u'*') {
            const int close = int(m_sql.indexOf(QLatin1String("*/"), i + 2));
            i = close < 0 ? n : close + 2;
            kind = SqlToken::Space;
        }
        break;
    case LeadColon:
        if (i + 1 < n && isWordStart(sql[i + 1])) {
            i += 2;
            while (i < n && isWordChar(sql[i]))
                ++i;
            kind = SqlToken::Param;
        }
        break;
    case LeadDot:
        if (i + 1 < n && isDigitChar(sql[i + 1]))
            kind = SqlToken::Number;
        break;
    case LeadDigit:
        kind = SqlToken::Number;
        break;
    case LeadOther:
        break;
    }
    if (kind == SqlToken::Number) {
        while (i < n && (isDigitChar(sql[i]) || sql[i] == u'.'))
            ++i;
    } else if (kind == SqlToken::Symbol) {
        ++i;
        if (i < n) {
            const char16_t a = c.unicode(), b = sql[i].unicode();
            if ((a == u'<' && (b == u'>' || b == u'=')) || (a == u'>' && b == u'=') ||
                (a == u'!' && b == u'=') || (a == u'=' && b == u'=') || (a == u'|' && b == u'|'))
                ++i;
        }
    }
    m_at = i;
    token = {kind, start, i - start};
    return true;
}

// The names of the :Name parameters in order of first appearance (no colon, no duplicates
// in any letter case).
QStringList sqlParameterNames(const QString &sql);
