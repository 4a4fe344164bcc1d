#include "JetDialect.h"

#include <QStringList>

namespace
{

bool isWordStart(QChar c)
{
    return c.isLetter() || c == u'_';
}
bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// Whether "true" or "false" appears anywhere in any letter case, as the case-insensitive
// comparison sees it (where the long s folds to s), in one quick scan.
bool mayHoldBoolean(const QString &sql)
{
    const char16_t *text = reinterpret_cast<const char16_t *>(sql.utf16());
    const qsizetype n = sql.size();
    auto at = [&](qsizetype i, const char *word) {
        for (qsizetype k = 0; word[k]; ++k) {
            if (i + k >= n)
                return false;
            const char16_t c = text[i + k];
            if ((c | 0x20) != word[k] && !(word[k] == 's' && c == u'\u017f'))
                return false;
        }
        return true;
    };
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i] | 0x20;
        if ((c == u't' && at(i, "true")) || (c == u'f' && at(i, "false")))
            return true;
    }
    return false;
}

} // namespace

QList<SqlToken> tokenizeSql(const QString &sql)
{
    QList<SqlToken> tokens;
    tokens.reserve(sql.size() / 4 + 8);
    const int n = sql.size();
    int i = 0;
    auto push = [&](SqlToken::Kind kind, int start, int end) {
        if (kind == SqlToken::Space && !tokens.isEmpty() && tokens.last().kind == SqlToken::Space) {
            tokens.last().length = end - tokens.last().start;
            return;
        }
        tokens.append({kind, start, end - start});
    };
    while (i < n) {
        const QChar c = sql.at(i);
        const int start = i;
        if (c.isSpace()) {
            while (i < n && sql.at(i).isSpace())
                ++i;
            push(SqlToken::Space, start, i);
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
            push(SqlToken::Space, start, i);
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int close = sql.indexOf(QLatin1String("*/"), i + 2);
            i = close < 0 ? n : close + 2;
            push(SqlToken::Space, start, i);
        } else if (c == u'\'') {
            ++i;
            while (i < n) {
                if (sql.at(i) == u'\'') {
                    if (i + 1 < n && sql.at(i + 1) == u'\'') {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::String, start, i);
        } else if (c == u'"' || c == u'`' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            ++i;
            while (i < n) {
                if (sql.at(i) == close) {
                    if (close != u']' && i + 1 < n && sql.at(i + 1) == close) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            push(SqlToken::QuotedName, start, i);
        } else if (c == u':' && i + 1 < n && isWordStart(sql.at(i + 1))) {
            i += 2;
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            push(SqlToken::Param, start, i);
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(sql.at(i)))
                ++i;
            push(SqlToken::Word, start, i);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql.at(i + 1).isDigit())) {
            while (i < n && (sql.at(i).isDigit() || sql.at(i) == u'.'))
                ++i;
            push(SqlToken::Number, start, i);
        } else {
            ++i;
            if (i < n) {
                const QStringView two = QStringView(sql).mid(start, 2);
                if (two == QLatin1String("<>") || two == QLatin1String("<=") ||
                    two == QLatin1String(">=") || two == QLatin1String("!=") ||
                    two == QLatin1String("==") || two == QLatin1String("||"))
                    ++i;
            }
            push(SqlToken::Symbol, start, i);
        }
    }
    return tokens;
}

QString jetToSqlite(const QString &sql)
{
    // Most statements hold neither word; they come back as they are, without a copy.
    if (!mayHoldBoolean(sql))
        return sql;
    QString out;
    out.reserve(sql.size());
    const QList<SqlToken> tokens = tokenizeSql(sql);
    // The engine allows blanks and comments around the dot of a qualified name.
    const auto dotAt = [&](int t, int step) {
        for (t += step; t >= 0 && t < tokens.size(); t += step) {
            if (tokens.at(t).kind != SqlToken::Space)
                return tokens.at(t).kind == SqlToken::Symbol && sql.at(tokens.at(t).start) == u'.';
        }
        return false;
    };
    for (int t = 0; t < tokens.size(); ++t) {
        const SqlToken &tok = tokens.at(t);
        const QStringView text = QStringView(sql).mid(tok.start, tok.length);
        // A part of a qualified name such as T.True or True.Word is a name, not the constant.
        if (tok.kind == SqlToken::Word && !dotAt(t, -1) && !dotAt(t, 1)) {
            if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
                out += u'1';
                continue;
            }
            if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
                out += u'0';
                continue;
            }
        }
        out += text;
    }
    return out;
}

QStringList sqlParameterNames(const QString &sql)
{
    QStringList names;
    for (const SqlToken &tok : tokenizeSql(sql)) {
        if (tok.kind != SqlToken::Param)
            continue;
        const QString name = sql.mid(tok.start + 1, tok.length - 1);
        if (!names.contains(name, Qt::CaseInsensitive))
            names.append(name);
    }
    return names;
}
