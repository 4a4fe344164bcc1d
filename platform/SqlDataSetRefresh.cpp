// Reading the current row again: another process may have written it since the set was opened.
#include "SqlDataSetShared.h"

#include <sqlite3.h>

void SqlDataSet::checkStoredRow(const char *what)
{
    checkActive(what);
    checkBrowseMode();
    if (isReadOnly())
        throw SqlError(QStringLiteral("Cannot %1 a read-only data set").arg(QLatin1String(what)));
    if (m_cur < 0)
        throw SqlError(QStringLiteral("Cannot %1: the data set has no current record")
                           .arg(QLatin1String(what)));
}

void SqlDataSet::setRowIdentity(const QString &table, const QString &column)
{
    m_identityTable = table;
    m_identityColumn = column;
    m_refreshSql.clear();
}

int SqlDataSet::identityField(const char *what) const
{
    if (m_identityColumn.isEmpty() ||
        unquoteName(m_table).compare(m_identityTable, Qt::CaseInsensitive) != 0)
        return -1;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).origin.compare(m_identityColumn, Qt::CaseInsensitive) == 0)
            return i;
    }
    throw SqlError(QStringLiteral("Cannot %1: the statement does not read %2, which tells the "
                                  "rows of %3 apart")
                       .arg(QLatin1String(what), m_identityColumn, m_identityTable));
}

QString SqlDataSet::identityCondition(int field, QStringView qualifier,
                                      QStringView placeholder) const
{
    if (field < 0)
        return QString();
    const FieldInfo &f = m_fields.at(field);
    QString column = quoteName(f.origin);
    if (!qualifier.isEmpty())
        column.prepend(qualifier.toString() + u'.');
    // The set holds fixed-width text without its padding; a function's result compares as
    // binary unless told otherwise.
    if (f.fixedChar && f.kind == FieldKind::String)
        column = QStringLiteral("rtrim(%1,' ')%2")
                     .arg(column, f.noCase ? QStringLiteral(" COLLATE NOCASE") : QString());
    return QStringLiteral(" AND %1 IS %2").arg(column, placeholder);
}

bool SqlDataSet::refreshRecord()
{
    checkStoredRow("refresh");
    const int at = m_visible.at(m_cur);
    const int identity = identityField("refresh");

    // Columns by their names where every field is one, so that a column another program added
    // meanwhile does not shift them; else the select list as the set was opened with. Made once
    // per opening: a shown word reads its row again every time.
    bool expressions = false;
    for (const FieldInfo &f : std::as_const(m_fields))
        expressions = expressions || f.origin.isEmpty();
    if (m_refreshSession != m_session || m_refreshSql.isEmpty()) {
        QString sql;
        if (expressions) {
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid=:%4")
                      .arg(selectList(), fromClause(), m_qualifier, hiddenRowId) +
                  identityCondition(identity, m_qualifier, u':' + hiddenIdentity);
        } else {
            QStringList columns;
            for (const FieldInfo &f : std::as_const(m_fields))
                columns.append(m_qualifier + u'.' + quoteName(f.origin));
            sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid=?")
                      .arg(columns.join(u','), fromClause(), m_qualifier) +
                  identityCondition(identity, m_qualifier, u"?");
        }
        m_refreshSql = sql;
        m_refreshSession = m_session;
    }
    SqlStatement stmt(*m_connection, m_refreshSql);
    if (expressions) {
        SqlParams params = m_paramCheck ? m_params : SqlParams();
        params.insert(hiddenRowId, m_rows.rowid(at));
        if (identity >= 0)
            params.insert(hiddenIdentity, storedValue(identity));
        stmt.bindParams(params);
    } else {
        stmt.bind(1, m_rows.rowid(at));
        if (identity >= 0)
            stmt.bind(2, storedValue(identity));
    }
    if (!stmt.step())
        return false; // gone or replaced: what was read last is all there is to show
    if (stmt.columnCount() != m_fields.size())
        throw SqlError(
            QStringLiteral("The columns of %1 have changed since it was opened").arg(m_table));

    const QVariant oldKey = m_locateIndex ? storedValue(m_locateIndex->field) : QVariant();
    SqlRowStore::RowWriter &row = m_rowWriter;
    row.start(int(m_fields.size()));
    for (int i = 0; i < m_fields.size(); ++i)
        storeColumn(row, stmt, i, i);
    m_rows.replace(at, row);
    locateIndexRowStored(at, &oldKey);
    if (!controlsDisabled())
        emit recordChanged(QString());
    return true;
}

bool SqlDataSet::incrementField(const QString &name, qint64 amount)
{
    checkStoredRow("increment");
    const int index = fieldByName(name).index();
    if (fieldReadOnly(index))
        throw SqlError(
            QStringLiteral("Field '%1' cannot be modified").arg(m_fields.at(index).name));
    // One statement: what another process wrote meanwhile is added to, never written over.
    // An empty value counts as 0, as asInteger reads it.
    const QString column = quoteName(m_fields.at(index).origin);
    const int identity = identityField("increment");
    bool written = false;
    {
        SqlStatement stmt(
            *m_connection,
            QStringLiteral("UPDATE %1 SET %2=ifnull(%2,0)+? WHERE rowid=?").arg(m_table, column) +
                identityCondition(identity, {}, u"?"));
        stmt.bind(1, amount);
        stmt.bind(2, m_rows.rowid(m_visible.at(m_cur)));
        if (identity >= 0)
            stmt.bind(3, storedValue(identity));
        stmt.step();
        written = sqlite3_changes(m_connection->handle()) > 0;
    }
    return refreshRecord() && written;
}
