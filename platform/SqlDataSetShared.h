// Shared by the files that define SqlDataSet; not for its users.
#pragma once

#include "SqlDataSet.h"

#include <optional>

namespace
{

// The alias that open gives the added rowid column, and the parameter name that refreshRecord
// binds the identity value to.
inline const QString hiddenRowId = QStringLiteral("lexo_hidden_rowid__");
inline const QString hiddenIdentity = QStringLiteral("lexo_hidden_identity__");

inline QString unquoteName(const QString &name)
{
    // Strips one matching pair of quotes, brackets or backticks: [Word] gives Word, while "Word is
    // left as it is.
    if (name.size() >= 2) {
        const QChar first = name.front();
        if ((first == u'"' && name.back() == u'"') || (first == u'`' && name.back() == u'`') ||
            (first == u'[' && name.back() == u']'))
            return name.mid(1, name.size() - 2);
    }
    return name;
}

inline QString quoteName(const QString &name)
{
    QString quoted = name;
    // Doubles each embedded quote before wrapping, so a"b becomes "a""b".
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

inline bool isNullValue(const QVariant &v)
{
    // An invalid variant and a valid null one both count as null.
    return !v.isValid() || v.isNull();
}

inline bool isNumericType(const QVariant &v)
{
    const int type = v.typeId();
    return isIntegerType(type) || type == QMetaType::Double || type == QMetaType::Float;
}

// Boolean text as the class library accepted it; nullopt when it is no Boolean.
inline std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    // Ignores case and surrounding whitespace; -1 also counts as true.
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1" || t == u"-1")
        return true;
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0")
        return false;
    return std::nullopt;
}

inline QString trimRight(const QString &text)
{
    // Drops only trailing spaces, not tabs; text without any comes back unchanged.
    int end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

} // namespace
