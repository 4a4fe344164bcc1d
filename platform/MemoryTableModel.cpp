/*
 * Presents a MemoryTable to Qt views as a read-only table model. reset() rebuilds the mapping from
 * shown columns to table field indices, the header titles and a snapshot of the row count, then
 * sizes the columns and reselects the current row. A tableChanged from the table triggers reset();
 * a currentChanged triggers scheduleFollow(), which queues one followCurrent(). Attached views are
 * held through QPointer, so destroyed views are skipped rather than touched.
 */
#include "MemoryTableModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableView>

MemoryTableModel::MemoryTableModel(MemoryTable *table, QObject *parent)
    : QAbstractTableModel(parent), m_table(table)
{
    connect(table, &MemoryTable::tableChanged, this, &MemoryTableModel::reset);
    connect(table, &MemoryTable::currentChanged, this, &MemoryTableModel::scheduleFollow);
    // The mapping and the row count are built once here; until then the model has no columns and
    // no rows.
    reset();
}

void MemoryTableModel::setColumns(const QList<DataColumn> &columns)
{
    m_columns = columns;
    reset();
}

void MemoryTableModel::reset()
{
    beginResetModel();
    m_fieldIndex.clear();
    m_titles.clear();
    // With an empty column list every table column is shown in table order, titled with its field
    // name.
    if (m_columns.isEmpty() && m_table) {
        for (int i = 0; i < m_table->columns().size(); ++i) {
            m_fieldIndex.append(i);
            m_titles.append(m_table->columns().at(i).name);
        }
    }
    for (const DataColumn &c : m_columns) {
        // A field name the table lacks maps to -1, which valueAt() answers with null, so that
        // column stays empty.
        m_fieldIndex.append(m_table ? m_table->fieldIndex(c.fieldName) : -1);
        m_titles.append(c.title.isEmpty() ? c.fieldName : c.title);
    }
    // Rows are counted here, not read live, so a table changed under disabled controls
    // shows its old size until it reports the change.
    m_rows = m_table ? m_table->recordCount() : 0;
    endResetModel();
    applyWidths();
    // A model reset clears the views' selection, so the current row is selected again right after
    // it.
    followCurrent();
}

void MemoryTableModel::applyWidths()
{
    for (const QPointer<QTableView> &view : m_views) {
        if (!view)
            continue;
        QHeaderView *header = view->horizontalHeader();
        header->ensurePolished();
        // Widths are designed for one font; a wider substitute must not clip a title, which
        // turns bold over a selected row.
        QFont bold = header->font();
        bold.setBold(true);
        // Header margin on both sides plus 4 pixels to spare.
        const int margins =
            2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
        // Only listed columns get widths; with an empty list the views keep their default widths.
        for (int c = 0; c < m_columns.size(); ++c) {
            const int width =
                m_columns.at(c).width >= 0 ? m_columns.at(c).width : header->defaultSectionSize();
            // For example, a width of 60 and a bold title 66 pixels wide with a 3-pixel margin
            // give max(60, 66 + 6 + 4) = 76.
            const int title = QFontMetrics(bold).horizontalAdvance(m_titles.value(c)) + margins;
            view->setColumnWidth(c, qMax(width, title));
        }
    }
}

void MemoryTableModel::scheduleFollow()
{
    // Selecting and scrolling costs more than a step of a walk over the rows: the views move
    // once when events next run, to the row current then.
    if (m_followPending)
        return;
    m_followPending = true;
    QMetaObject::invokeMethod(this, &MemoryTableModel::followCurrent, Qt::QueuedConnection);
}

void MemoryTableModel::followCurrent()
{
    // Cleared first, so a move made while following schedules a new follow.
    m_followPending = false;
    const int row = m_table ? m_table->currentRow() : -1;
    for (const QPointer<QTableView> &view : m_views) {
        if (!view || !view->selectionModel())
            continue;
        // The bound is the row-count snapshot: a row beyond it, on a table that grew under
        // disabled controls, clears the selection instead of building an index past rowCount().
        if (row < 0 || row >= m_rows || columnCount() == 0) {
            view->selectionModel()->clear();
            continue;
        }
        const QModelIndex target = index(row, 0);
        // Selects the whole row and drops any earlier selection.
        view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                            QItemSelectionModel::Rows);
        view->scrollTo(target);
    }
}

int MemoryTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int MemoryTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndex.size());
}

QVariant MemoryTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_table || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A column number outside the mapping becomes -1, for which valueAt() returns null.
    const QVariant v = m_table->valueAt(index.row(), m_fieldIndex.value(index.column(), -1));
    // Every value is shown as text; a null stays null, so the cell shows nothing.
    return v.isNull() ? QVariant() : QVariant(v.toString());
}

QVariant MemoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return m_titles.value(section);
}

void MemoryTableModel::attachView(QTableView *view)
{
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_views.append(view);
    applyWidths();
    // The new view is moved to the current row at once, not at the next event-loop run.
    followCurrent();
}
