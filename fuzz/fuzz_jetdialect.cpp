// The dialect step: True and False become 1 and 0 as whole words outside literals and quoted
// names; literals, quoted names, parameters and every other piece stay as written; a name next
// to a dot (T.True, True.Word) is part of a qualified name and stays a name.

#include "FuzzSupport.h"
#include "JetDialect.h"

namespace
{

bool isDot(const QString &sql, const SqlToken &t)
{
    return t.kind == SqlToken::Symbol && t.length == 1 && sql.at(t.start) == u'.';
}

// The nearest token before (step -1) or after (step 1) that is not a blank or a comment.
const SqlToken *neighbour(const QList<SqlToken> &tokens, qsizetype i, int step)
{
    for (i += step; i >= 0 && i < tokens.size(); i += step)
        if (tokens.at(i).kind != SqlToken::Space)
            return &tokens.at(i);
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString out = jetToSqlite(sql);

    // Walk the input's pieces and match each against the output in turn.
    const QList<SqlToken> tokens = tokenizeSql(sql);
    qsizetype at = 0;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const SqlToken &t = tokens.at(i);
        const QString text = t.text(sql);
        QString expected = text;
        if (t.kind == SqlToken::Word) {
            const SqlToken *before = neighbour(tokens, i, -1);
            const SqlToken *after = neighbour(tokens, i, 1);
            const bool qualified = (before && isDot(sql, *before)) || (after && isDot(sql, *after));
            if (!qualified && text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                expected = QStringLiteral("1");
            else if (!qualified && text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                expected = QStringLiteral("0");
        }
        fuzz::check(QStringView(out).mid(at).startsWith(expected),
                    QStringLiteral("piece %1 \"%2\" should read \"%3\" in \"%4\"")
                        .arg(i)
                        .arg(text, expected, out));
        at += expected.size();
    }
    fuzz::check(at == out.size(), "the output has more than the input's pieces: " + out);

    // Parameter names pass unchanged: the step must not turn :True into :1.
    fuzz::check(sqlParameterNames(out) == sqlParameterNames(sql), "parameters changed: " + out);
    return 0;
}
