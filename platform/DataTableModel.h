#pragma once

#include "DataSource.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

class QTableView;

struct DataColumn {
    QString fieldName;
    QString title;  // "" shows the field name
    int width = -1; // pixels; -1 keeps the view's default
};

// Read-only table over the visible rows of a data source's set, one column per DataColumn
// (every field of the set when the list is empty). Follows the set's moves and reloads when
// the set opens, closes, filters or is switched.
class DataTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataTableModel(DataSource *source, const QList<DataColumn> &columns = {},
                            QObject *parent = nullptr);

    void setColumns(const QList<DataColumn> &columns);
    QList<DataColumn> columns() const { return m_columns; }
    DataSource *dataSource() const { return m_source; }
    int currentRow() const; // the set's current row, -1 when none
    QString fieldNameAt(int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Makes `view` a grid on this model: whole rows selected, column widths applied, the set
    // moved (one after-scroll) when the current row changes by click or key, and the view's
    // current row following the set.
    void attachView(QTableView *view);

signals:
    void currentRowChanged(int row);

private:
    void reset();
    void onRecordChanged();
    void syncView();
    QPointer<DataSource> m_source;
    QList<DataColumn> m_columns;
    QStringList m_names; // resolved field names of the columns
    QVector<int> m_fieldIndex;
    int m_rows = 0;
    QList<QPointer<QTableView>> m_views;
    bool m_syncing = false;
};
