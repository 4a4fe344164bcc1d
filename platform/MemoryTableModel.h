#pragma once

#include "DataTableModel.h" // DataColumn
#include "MemoryTable.h"

#include <QAbstractTableModel>
#include <QPointer>

class QTableView;

// Read-only grid model over an in-memory table, one column per DataColumn (every column of the
// table when the list is empty). Reloads when the table changes and keeps attached views on
// the table's current row (a move of the row reaches them when events next run).
class MemoryTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit MemoryTableModel(MemoryTable *table, QObject *parent = nullptr);

    MemoryTable *table() const { return m_table; }
    void setColumns(const QList<DataColumn> &columns);
    QList<DataColumn> columns() const { return m_columns; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Whole-row selection, no editing, the column widths of the list.
    void attachView(QTableView *view);

private:
    void reset();
    void applyWidths();
    void scheduleFollow();
    void followCurrent();

    QPointer<MemoryTable> m_table;
    QList<DataColumn> m_columns;
    QVector<int> m_fieldIndex;
    QStringList m_titles;
    int m_rows = 0;
    bool m_followPending = false;
    QList<QPointer<QTableView>> m_views;
};
