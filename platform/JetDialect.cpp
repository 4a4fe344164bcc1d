#include "JetDialect.h"

#include <QStringList>

namespace
{

using namespace sqltoken_detail;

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
