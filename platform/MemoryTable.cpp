/*
 * Holds a fixed set of columns and a set of rows with a forward-only cursor over them. open() and
 * close() replace or drop all rows and report this through changed(), which holds tableChanged
 * back while controls are disabled. first() and next() move the cursor and emit currentChanged
 * unless controls are disabled. Reads by field name go through columnOf(), which throws for an
 * unknown name.
 */
#include "MemoryTable.h"

#include <stdexcept>

MemoryTable::MemoryTable(QObject *parent) : QObject(parent) {}

void MemoryTable::setColumns(const QList<MemoryColumn> &columns)
{
    // Closing first means no rows padded for the old column count stay behind with the new
    // columns.
    close();
    m_columns = columns;
}

int MemoryTable::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // When two names differ only in case, the first one listed wins.
        if (m_columns.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int MemoryTable::columnOf(const QString &fieldName) const
{
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw std::invalid_argument("MemoryTable: no field " + fieldName.toStdString());
    return index;
}

void MemoryTable::open(QVector<MemoryRow> rows)
{
    // Each row is padded with nulls or cut to exactly one value per column, which is what lets
    // valueAt() index a row by column number; for example, a 2-value row in a 3-column table gets
    // a null third value.
    for (MemoryRow &row : rows)
        row.resize(m_columns.size());
    m_rows = std::move(rows);
    m_active = true;
    m_cur = m_rows.isEmpty() ? -1 : 0;
    m_eof = m_rows.isEmpty();
    changed();
}

void MemoryTable::close()
{
    // Closing a closed table emits nothing, so setColumns() on a closed table stays silent.
    if (!m_active)
        return;
    m_rows.clear();
    m_active = false;
    m_cur = -1;
    m_eof = true;
    changed();
}

void MemoryTable::first()
{
    if (!m_active || m_rows.isEmpty())
        return;
    m_cur = 0;
    m_eof = false;
    if (!controlsDisabled())
        emit currentChanged();
}

void MemoryTable::next()
{
    if (!m_active || m_eof)
        return;
    // With 3 rows and the cursor at 2, this sets eof and keeps the cursor at 2, so value() still
    // reads the last row.
    if (m_cur + 1 >= m_rows.size()) {
        m_eof = true;
        return;
    }
    ++m_cur;
    if (!controlsDisabled())
        emit currentChanged();
}

QVariant MemoryTable::value(const QString &fieldName) const
{
    // The field is looked up first, so an unknown name throws even when the table is closed or has
    // no current row.
    const int column = columnOf(fieldName);
    return m_cur >= 0 && m_active ? m_rows.at(m_cur).at(column) : QVariant();
}

QVariant MemoryTable::valueAt(int row, int column) const
{
    if (!m_active || row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

QString MemoryTable::asString(const QString &fieldName) const
{
    return value(fieldName).toString();
}

qint64 MemoryTable::asInteger(const QString &fieldName) const
{
    return value(fieldName).toLongLong();
}

bool MemoryTable::isNull(const QString &fieldName) const
{
    return value(fieldName).isNull();
}

void MemoryTable::disableControls()
{
    // A nesting count: every disable needs its own enable.
    ++m_disableCount;
}

void MemoryTable::enableControls()
{
    if (m_disableCount == 0)
        return;
    // However many changes were held back, one tableChanged goes out; cursor moves made meanwhile
    // are not replayed.
    if (--m_disableCount == 0 && m_pending) {
        m_pending = false;
        emit tableChanged();
    }
}

void MemoryTable::changed()
{
    if (controlsDisabled()) {
        m_pending = true;
        return;
    }
    emit tableChanged();
}
