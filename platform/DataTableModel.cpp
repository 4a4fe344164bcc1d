/*
 * Shows a DataSource's set as a read-only grid and keeps the set's current row and each attached
 * view's current row in step. reset() rebuilds the column-to-field map and the cached row count on
 * every dataSetChanged, while record and state changes only repaint the current row. A click or
 * key in a view moves the set by the row difference. syncView then pulls every view back to the
 * set's row, and m_syncing stops that selection change from moving the set again. GridKeys handles
 * the moves the view cannot make by itself.
 */
#include "DataTableModel.h"

#include "MessageBox.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QTableView>
#include <functional>

namespace
{

// Keys that move the set where the view itself cannot: past either end (the set then reports
// the move with its end flag set, which the store relies on) and to its first or last row.
class GridKeys : public QObject
{
public:
    GridKeys(DataTableModel *model, QTableView *view) : QObject(view), m_model(model), m_view(view)
    {
    }

protected:
    // Acts only on key presses while linked. It returns true (event consumed) whenever a move
    // applies, even one that failed, so the view does not also move its own index. Ctrl+Home and
    // Ctrl+End always go to the set's ends. Down and PageDown act only on the last row, and Up and
    // PageUp only on row 0. For example, with 5 records, Down on row 4 calls next().
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !m_model->dataSource() ||
            !m_model->dataSource()->isLinked())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        SqlDataSet *set = m_model->dataSource()->dataSet();
        const int row = set->currentRow();
        const int last = set->recordCount() - 1;
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Stays empty when no case applies, and the key then passes on to the view.
        std::function<void()> move;
        if (ctrl && key->key() == Qt::Key_Home)
            move = [set] { set->first(); };
        else if (ctrl && key->key() == Qt::Key_End)
            move = [set] { set->last(); };
        else if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) && row == last)
            move = [set] { set->next(); };
        else if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp) && row == 0)
            move = [set] { set->prior(); };
        if (!move)
            return false;
        try {
            move();
        } catch (const SqlError &e) {
            platform::messageBox(m_view->window(), e.message(), QStringLiteral("Error"),
                                 platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        }
        return true;
    }

private:
    DataTableModel *m_model;
    QTableView *m_view;
};

} // namespace

// dataSetChanged rebuilds everything, currentChanged moves the views and then reports the row, and
// record or state changes repaint only the current row.
DataTableModel::DataTableModel(DataSource *source, const QList<DataColumn> &columns,
                               QObject *parent)
    : QAbstractTableModel(parent), m_source(source), m_columns(columns)
{
    if (source) {
        connect(source, &DataSource::dataSetChanged, this, &DataTableModel::reset);
        connect(source, &DataSource::currentChanged, this, [this] {
            syncView();
            emit currentRowChanged(currentRow());
        });
        connect(source, &DataSource::recordChanged, this, &DataTableModel::onRecordChanged);
        connect(source, &DataSource::stateChanged, this, &DataTableModel::onRecordChanged);
    }
    reset();
}

void DataTableModel::setColumns(const QList<DataColumn> &columns)
{
    m_columns = columns;
    reset();
}

int DataTableModel::currentRow() const
{
    return m_source && m_source->isLinked() ? m_source->dataSet()->currentRow() : -1;
}

QString DataTableModel::fieldNameAt(int column) const
{
    return m_names.value(column);
}

// Rebuilds names, field indexes and row count inside one model reset. With no DataColumn list, the
// names are all of the set's fields, or none when unlinked. With a list, the names come from the
// list even when unlinked. Each index is -1 when unlinked or when the set lacks that field.
void DataTableModel::reset()
{
    beginResetModel();
    m_names.clear();
    m_fieldIndex.clear();
    const bool linked = m_source && m_source->isLinked();
    SqlDataSet *set = linked ? m_source->dataSet() : nullptr;
    if (m_columns.isEmpty()) {
        if (set)
            m_names = set->fieldNames();
    } else {
        for (const DataColumn &c : m_columns)
            m_names.append(c.fieldName);
    }
    for (const QString &name : m_names)
        m_fieldIndex.append(set ? set->fieldIndex(name) : -1);
    // rowCount answers from this cached count until the next reset, even if the set changes
    // meanwhile.
    m_rows = set ? set->recordCount() : 0;
    endResetModel();
    // Widths are applied by DataColumn position to each view that still exists; a width of -1
    // leaves the view's own width.
    for (const QPointer<QTableView> &view : m_views) {
        if (!view)
            continue;
        for (int c = 0; c < m_columns.size(); ++c) {
            if (m_columns.at(c).width >= 0)
                view->setColumnWidth(c, m_columns.at(c).width);
        }
    }
    // Puts each view's current row back on the set's row once the reset is done.
    syncView();
}

void DataTableModel::onRecordChanged()
{
    // Repaints just the current row's cells; does nothing when there is no current row, the row is
    // past the cached count, or there are no columns.
    const int row = currentRow();
    if (row >= 0 && row < m_rows && !m_names.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(m_names.size()) - 1));
}

int DataTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

QVariant DataTableModel::data(const QModelIndex &index, int role) const
{
    // Only the display, edit and tooltip roles carry text. All three are built from the set's
    // display text at the cached field index, which is -1 for a field the set lacks.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::ToolTipRole))
        return {};
    if (!m_source || !m_source->isLinked() || index.column() >= m_fieldIndex.size())
        return {};
    // The set may have changed under disabled controls; the cached row count then lags.
    const QVariant text = m_source->dataSet()->displayTextAt(index.row(), m_fieldIndex.at(index.column()));
    // An empty text gives an invalid tooltip, so no tooltip appears for a blank cell.
    if (role == Qt::ToolTipRole) // the whole text of a cell that the grid may cut
        return text.toString().isEmpty() ? QVariant() : text;
    // For example, "a\r\nb\nc" becomes "a b c": CR LF is replaced first, so it turns into one
    // space rather than two.
    if (role == Qt::DisplayRole) { // a grid row is one line
        QString line = text.toString();
        if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
            return line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    return text;
}

QVariant DataTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    // Row headers are numbered from 1, whatever the data.
    if (orientation == Qt::Vertical)
        return section + 1;
    if (section < 0 || section >= m_names.size())
        return {};
    // Titles exist only for columns from the DataColumn list; without a list, the set's field
    // names are the headers.
    if (section < m_columns.size() && !m_columns.at(section).title.isEmpty())
        return m_columns.at(section).title;
    return m_names.at(section);
}

// Installs a new key filter on each call. The filter is parented to the view, so it is deleted
// with the view.
void DataTableModel::attachView(QTableView *view)
{
    view->setModel(this);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_views.append(view);
    view->installEventFilter(new GridKeys(this, view));
    for (int c = 0; c < m_columns.size(); ++c) {
        if (m_columns.at(c).width >= 0)
            view->setColumnWidth(c, m_columns.at(c).width);
    }
    // setModel() replaces the selection model, so connect to the current one; the view keeps
    // it unless the model is set again.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, view](const QModelIndex &current) {
                // m_syncing ignores changes that syncView makes itself; otherwise moving the set
                // would feed back into another move.
                if (m_syncing || !current.isValid() || !m_source || !m_source->isLinked())
                    return;
                SqlDataSet *set = m_source->dataSet();
                // The set moves by the difference, so going from set row 2 to clicked row 5 is one
                // moveBy(3) and gives one after-scroll.
                const int delta = current.row() - set->currentRow();
                if (delta == 0)
                    return;
                try {
                    set->moveBy(delta);
                } catch (const SqlError &e) {
                    platform::messageBox(view->window(), e.message(), QStringLiteral("Error"),
                                         platform::MsgButtons::Ok, platform::MsgIcon::Critical);
                }
                // Whether the move succeeded, failed or stopped short, the views return to the row
                // the set actually reached.
                syncView();
            });
    syncView();
}

// Sets each view's current index to the set's row and keeps the view's current column. The
// selection is cleared when there is no current row or the row is beyond the cached count.
void DataTableModel::syncView()
{
    const int row = currentRow();
    m_syncing = true;
    for (const QPointer<QTableView> &view : m_views) {
        if (!view || view->model() != this || !view->selectionModel())
            continue;
        QItemSelectionModel *sel = view->selectionModel();
        if (row < 0 || row >= m_rows) {
            sel->clear();
            continue;
        }
        // Column -1 (no current index) becomes 0. A column past the end is clamped, so column 3
        // with two model columns becomes 1.
        const int column = qMax(0, sel->currentIndex().column());
        const QModelIndex target = index(row, qMin(column, qMax(0, columnCount() - 1)));
        if (!target.isValid())
            continue;
        // When the index is already current but its row is not selected, the row is only
        // reselected.
        if (sel->currentIndex() != target)
            sel->setCurrentIndex(target,
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        else if (!sel->isRowSelected(row, {}))
            sel->select(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->scrollTo(target);
    }
    m_syncing = false;
}
