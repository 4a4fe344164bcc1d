// Locate: a scan of the held rows, or the hash behind its exact text matches.
#include "SqlDataSetShared.h"

#include <algorithm>

namespace
{

// Null values are never found by an exact text match, so they stay out of the hash.
bool hasKey(const QVariant &v)
{
    return v.isValid() && !v.isNull();
}

QString hashKey(const QString &text, Qt::CaseSensitivity cs)
{
    // Case-folding makes texts that differ only in case share a bucket. Case-sensitive lookups key
    // on the exact text.
    return cs == Qt::CaseInsensitive ? text.toCaseFolded() : text;
}

} // namespace

bool SqlDataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkActive("locate");
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(fieldName));
    checkBrowseMode();
    const FieldInfo &f = m_fields.at(index);
    // Any option, a String or Memo field, or a string value makes the match textual. Otherwise
    // cells are compared with sameValue.
    const bool textual = options != LocateOptions() || f.kind == FieldKind::String ||
                         f.kind == FieldKind::Memo || value.typeId() == QMetaType::QString;
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) || f.noCase
                                       ? Qt::CaseInsensitive
                                       : Qt::CaseSensitive;
    const QString key = value.toString();
    // A plain exact match of a non-null value uses the hash. Partial keys, options, null values
    // and non-text matches scan the visible rows.
    if (textual && options == LocateOptions() && !isNullValue(value)) {
        const int i = locateByIndex(index, key, cs);
        if (i >= 0) {
            // m_cur is a position in m_visible. On a miss the cursor stays where it was.
            m_cur = i;
            m_bof = m_eof = false;
            scrolled();
        }
        return i >= 0;
    }
    // A partial key matches by prefix: "Sm" finds "Smith".
    const bool partial = options.testFlag(LocateOption::PartialKey);
    for (int i = 0; i < m_visible.size(); ++i) {
        const SqlRowStore::Cell cell = m_rows.cell(m_visible.at(i), index);
        bool match;
        if (isNullValue(value))
            match = cell.isNull();
        else if (cell.isNull())
            match = false;
        else if (textual && cell.tag == SqlRowStore::Text && cell.isAscii()) {
            // Held text is its own display text: compared in place, without a copy.
            const QLatin1StringView s = cell.latin1();
            match = partial ? s.startsWith(key, cs) : s.compare(key, cs) == 0;
        } else if (textual) {
            const QString s = textOf(f.kind, cell.toVariant());
            match = partial ? s.startsWith(key, cs) : s.compare(key, cs) == 0;
        } else
            match = sameValue(cell.toVariant(), value);
        if (match) {
            m_cur = i;
            m_bof = m_eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

int SqlDataSet::locateByIndex(int fieldIndex, const QString &key, Qt::CaseSensitivity cs)
{
    const FieldKind kind = m_fields.at(fieldIndex).kind;
    // The index is rebuilt whenever the field or the case mode changes. It maps display text to
    // m_rows indexes over all rows, filtered or not. Rows are appended in ascending order, so the
    // first hit is the same row the scan finds first.
    if (!m_locateIndex || m_locateIndex->field != fieldIndex || m_locateIndex->cs != cs) {
        m_locateIndex = std::make_unique<LocateIndex>();
        m_locateIndex->field = fieldIndex;
        m_locateIndex->cs = cs;
        m_locateIndex->rows.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i) {
            const QVariant v = m_rows.value(i, fieldIndex);
            if (hasKey(v))
                m_locateIndex->rows[hashKey(textOf(kind, v), cs)].append(i);
        }
    }
    const auto it = m_locateIndex->rows.constFind(hashKey(key, cs));
    if (it == m_locateIndex->rows.constEnd())
        return -1;
    // When every row is visible, m_visible is 0 to n-1, so a row index is already its position.
    const bool everyRowVisible = m_visible.size() == m_rows.size();
    for (int row : *it) {
        // Folding is a hash; the comparison below is the one the plain scan makes.
        if (textOf(kind, m_rows.value(row, fieldIndex)).compare(key, cs) != 0)
            continue;
        if (everyRowVisible)
            return row;
        // m_visible is ascending, so a binary search finds whether the row passes the filter and
        // at what position. A filtered-out row is skipped and the next candidate is tried.
        const auto pos = std::lower_bound(m_visible.cbegin(), m_visible.cend(), row);
        if (pos != m_visible.cend() && *pos == row)
            return int(pos - m_visible.cbegin());
    }
    return -1;
}

// Keeps the index in step after a stored row changes. With oldKey, the row leaves its old bucket
// first, and an emptied bucket is erased. When the display text is unchanged, nothing is done.
void SqlDataSet::locateIndexRowStored(int rowIndex, const QVariant *oldKey)
{
    if (!m_locateIndex)
        return;
    const int field = m_locateIndex->field;
    const FieldKind kind = m_fields.at(field).kind;
    const QVariant now = m_rows.value(rowIndex, field);
    if (oldKey) {
        const QVariant &before = *oldKey;
        if (hasKey(before) == hasKey(now) &&
            (!hasKey(now) || textOf(kind, before) == textOf(kind, now)))
            return;
        if (hasKey(before)) {
            const QString key = hashKey(textOf(kind, before), m_locateIndex->cs);
            auto it = m_locateIndex->rows.find(key);
            if (it != m_locateIndex->rows.end()) {
                it->removeOne(rowIndex);
                if (it->isEmpty())
                    m_locateIndex->rows.erase(it);
            }
        }
    }
    if (hasKey(now)) {
        QVector<int> &list = m_locateIndex->rows[hashKey(textOf(kind, now), m_locateIndex->cs)];
        // Inserting in sorted position keeps each bucket ascending, so lookups still return the
        // earliest matching row.
        list.insert(std::lower_bound(list.begin(), list.end(), rowIndex), rowIndex);
    }
}
