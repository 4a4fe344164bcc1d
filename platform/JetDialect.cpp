#include "JetDialect.h"

#include <QStringList>

#include <array>

namespace
{

// ASCII character classes, so that the usual text needs no Unicode look-up.
enum : unsigned char { SpaceClass = 1, WordStartClass = 2, WordClass = 4, DigitClass = 8 };
constexpr auto asciiClasses = [] {
    std::array<unsigned char, 128> classes{};
    for (int c = 0; c < 128; ++c) {
        unsigned char k = 0;
        if (c == ' ' || (c >= 0x09 && c <= 0x0d))
            k |= SpaceClass;
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        if (letter || c == '_')
            k |= WordStartClass;
        if (letter || digit || c == '_' || c == '$')
            k |= WordClass;
        if (digit)
            k |= DigitClass;
        classes[size_t(c)] = k;
    }
    return classes;
}();

inline bool hasClass(QChar c, unsigned char k)
{
    return (asciiClasses[c.unicode() & 0x7f] & k) != 0;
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

// Run at every open of a data set, so it reads the characters directly.
bool SqlTokenReader::next(SqlToken &token)
{
    const QChar *sql = m_sql.constData();
    const int n = int(m_sql.size());
    int i = m_at;
    if (i >= n)
        return false;
    const QChar c = sql[i];
    const int start = i;
    SqlToken::Kind kind;
    if (isSpaceChar(c)) {
        while (i < n && isSpaceChar(sql[i]))
            ++i;
        kind = SqlToken::Space;
    } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
        while (i < n && sql[i] != u'\n')
            ++i;
        kind = SqlToken::Space;
    } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
        const int close = int(m_sql.indexOf(QLatin1String("*/"), i + 2));
        i = close < 0 ? n : close + 2;
        kind = SqlToken::Space;
    } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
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
    } else if (c == u':' && i + 1 < n && isWordStart(sql[i + 1])) {
        i += 2;
        while (i < n && isWordChar(sql[i]))
            ++i;
        kind = SqlToken::Param;
    } else if (isWordStart(c)) {
        ++i;
        while (i < n && isWordChar(sql[i]))
            ++i;
        kind = SqlToken::Word;
    } else if (isDigitChar(c) || (c == u'.' && i + 1 < n && isDigitChar(sql[i + 1]))) {
        while (i < n && (isDigitChar(sql[i]) || sql[i] == u'.'))
            ++i;
        kind = SqlToken::Number;
    } else {
        ++i;
        if (i < n) {
            const char16_t a = c.unicode(), b = sql[i].unicode();
            if ((a == u'<' && (b == u'>' || b == u'=')) || (a == u'>' && b == u'=') ||
                (a == u'!' && b == u'=') || (a == u'=' && b == u'=') || (a == u'|' && b == u'|'))
                ++i;
        }
        kind = SqlToken::Symbol;
    }
    m_at = i;
    token = {kind, start, i - start};
    return true;
}

QList<SqlToken> tokenizeSql(const QString &sql)
{
    QList<SqlToken> tokens;
    tokens.reserve(sql.size() / 2 + 8); // about one token in two or three characters
    SqlTokenReader reader(sql);
    for (SqlToken token; reader.next(token);) {
        // A comment after blanks (or the other way round) is one Space.
        if (token.kind == SqlToken::Space && !tokens.isEmpty() &&
            tokens.last().kind == SqlToken::Space) {
            tokens.last().length = token.start + token.length - tokens.last().start;
            continue;
        }
        tokens.append(token);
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
