// Editing and posting.
#include "SqlDataSetShared.h"

#include <QVarLengthArray>

#include <sqlite3.h>

// Converts a value to the kind of field `index`'s column, so the buffer holds what would be
// written. A null value gives QVariant(), and so does blank text for Boolean, Integer and Float
// fields. Text that does not parse throws SqlError. For example, "  42 " for an Integer field
// gives 42, and a bool true for a String field gives "True".
QVariant SqlDataSet::normalise(int index, const QVariant &value) const
{
    if (isNullValue(value))
        return QVariant();
    const FieldInfo &f = m_fields.at(index);
    const bool text = value.typeId() == QMetaType::QString;
    switch (f.kind) {
    case FieldKind::Boolean: {
        if (text) {
            if (value.toString().isEmpty())
                return QVariant();
            const auto b = parseBoolean(value.toString());
            if (!b)
                throw SqlError(QStringLiteral("'%1' is not a valid Boolean value for field '%2'")
                                   .arg(value.toString(), f.name));
            return *b;
        }
        return value.toBool();
    }
    case FieldKind::Integer: {
        if (value.typeId() == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        if (text && value.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        // Text is trimmed before parsing; any other type goes through QVariant's own conversion,
        // which sets `ok`.
        qlonglong n = text ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        // Only text that failed as a number gets a second try as a Boolean word, which then stores
        // as 1 or 0.
        if (!ok && text) {
            // Booleans kept in integer columns take "True"/"False" like Boolean fields.
            if (const auto b = parseBoolean(value.toString())) {
                n = *b ? 1 : 0;
                ok = true;
            }
        }
        if (!ok)
            throw SqlError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                               .arg(value.toString(), f.name));
        return n;
    }
    case FieldKind::Float: {
        if (text && value.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw SqlError(QStringLiteral("'%1' is not a valid number for field '%2'")
                               .arg(value.toString(), f.name));
        return d;
    }
    case FieldKind::Blob:
        return value.toByteArray();
    case FieldKind::String:
    case FieldKind::Memo:
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        // CHAR(n) text is trimmed at the right, so the stored value matches what the field reads
        // back without trailing blanks.
        return f.fixedChar ? trimRight(value.toString()) : value.toString();
    }
    return value;
}

// Setting the state it already has is a no-op, so stateChanged fires only on a real change. While
// controls are disabled the state still changes but no signal is sent.
void SqlDataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged(state);
}

void SqlDataSet::edit()
{
    checkActive("edit");
    if (isEditing())
        return;
    if (isReadOnly())
        throw SqlError(QStringLiteral("Cannot modify a read-only data set"));
    if (m_cur < 0)
        throw SqlError(QStringLiteral("Cannot edit: the data set has no current record"));
    // Only assigned fields are held; the others are read from the row, which nothing changes
    // while it is edited. The lists keep their room from the last edit.
    m_buffer.clear();
    m_buffer.resize(m_fields.size());
    m_assigned.fill(false, m_fields.size());
    setState(DataSetState::Edit);
}

// checkBrowseMode posts any pending edit first, so a refused post throws here before the insert
// state is entered. Every buffered field starts null and unassigned, which leaves it to the
// database's default at post.
void SqlDataSet::append()
{
    checkActive("append");
    checkBrowseMode();
    if (isReadOnly())
        throw SqlError(QStringLiteral("Cannot modify a read-only data set"));
    m_buffer = QVector<QVariant>(m_fields.size());
    m_assigned = QVector<bool>(m_fields.size(), false);
    setState(DataSetState::Insert);
    if (!controlsDisabled())
        emit recordChanged(QString());
}

// Checks only assigned String and Memo fields with a positive width. For example, a width of 10
// and a 12-character value throws "Name takes at most 10 characters; the value has 12".
void SqlDataSet::checkWidths() const
{
    // Refused here rather than by the engine, whose message names the table but not the column.
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldInfo &f = m_fields.at(i);
        if (f.size <= 0 || (f.kind != FieldKind::String && f.kind != FieldKind::Memo) || !m_assigned.at(i))
            continue;
        const qsizetype length = textLength(m_buffer.at(i).toString());
        if (length > f.size)
            throw SqlError(QStringLiteral("%1 takes at most %2 characters; the value has %3")
                               .arg(f.name)
                               .arg(f.size)
                               .arg(length));
    }
}

void SqlDataSet::post()
{
    checkActive("post");
    if (!isEditing())
        throw SqlError(QStringLiteral("Cannot post: the data set is not in edit or insert state"));
    // beforePost runs before the widths and the changed fields are worked out, so values its
    // handler sets are checked and written.
    emit beforePost(this);
    if (!isEditing())
        return; // the handler cancelled or closed
    checkWidths();
    const QString table = m_table;
    QVarLengthArray<int, 8> changed; // the fields the statement writes
    for (int i = 0; i < m_fields.size(); ++i) {
        // Fields with no origin column (expressions, or columns not of m_table) are never written,
        // and neither are unassigned ones.
        if (m_fields.at(i).origin.isEmpty() || !m_assigned.at(i))
            continue;
        // When editing, a value assigned but equal to the stored one is skipped. If none differ,
        // no UPDATE runs at all.
        if (m_state == DataSetState::Edit && sameValue(m_buffer.at(i), storedValue(i)))
            continue;
        changed.append(i);
    }
    const bool inserting = m_state == DataSetState::Insert;
    Row newRow;
    if (inserting) {
        QString sql = QStringLiteral("INSERT INTO %1 ").arg(table);
        // An insert with nothing to write still makes a row, all of it filled by the column
        // defaults.
        if (changed.isEmpty()) {
            sql += QStringLiteral("DEFAULT VALUES");
        } else {
            QStringList columns;
            for (int i : changed)
                columns.append(quoteName(m_fields.at(i).origin));
            // For example, changed fields A and B give "INSERT INTO T (a,b) VALUES (?,?)", with
            // each name passed through quoteName and the values bound in the same order.
            sql += u'(' + columns.join(u',') + QStringLiteral(") VALUES (") +
                   QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
        }
        SqlStatement stmt(*m_connection, sql);
        for (int k = 0; k < changed.size(); ++k)
            stmt.bind(k + 1, m_buffer.at(changed[k]));
        stmt.step();
        // The new row's rowid is taken from the connection straight after the step, before
        // anything else can insert.
        newRow.rowid = m_connection->lastInsertRowId();
        newRow.values = m_buffer;
    } else if (!changed.isEmpty()) {
        const qint64 rowid = m_rows.rowid(m_visible.at(m_cur));
        // Throws when the statement leaves out the identity column, before any SQL runs.
        const int identity = identityField("post");
        // Built in one string: a shown word posts its count at every show.
        QString sql;
        sql.reserve(table.size() + 64 + changed.size() * 24);
        sql.append(u"UPDATE ").append(table).append(u" SET ");
        for (int k = 0; k < changed.size(); ++k) {
            if (k > 0)
                sql.append(u',');
            sql.append(quoteName(m_fields.at(changed[k]).origin)).append(u"=?");
        }
        // Placeholders are numbered in order: the changed values 1..n, the rowid n+1 and, with an
        // identity column, its value n+2.
        sql.append(u" WHERE rowid=?").append(identityCondition(identity, {}, u"?"));
        SqlStatement stmt(*m_connection, sql);
        for (int k = 0; k < changed.size(); ++k)
            stmt.bind(k + 1, m_buffer.at(changed[k]));
        stmt.bind(int(changed.size()) + 1, rowid);
        if (identity >= 0)
            stmt.bind(int(changed.size()) + 2, storedValue(identity));
        stmt.step();
        // No changed row means the rowid (and identity value) matched nothing. The throw leaves
        // the state and buffer as they were, so the caller can cancel or try again.
        if (sqlite3_changes(m_connection->handle()) == 0)
            throw SqlError(QStringLiteral("Row cannot be located for updating; it may have been "
                                          "deleted or changed since it was read"));
    }
    // The new row goes to the end of the held and visible rows whatever the filter says, and
    // becomes the current row.
    if (inserting) {
        rereadRow(newRow);
        m_rows.append(newRow.rowid, newRow.values);
        m_visible.append(int(m_rows.size()) - 1);
        locateIndexRowStored(int(m_rows.size()) - 1, nullptr);
        m_cur = int(m_visible.size()) - 1;
        m_bof = m_eof = false;
    } else {
        // The buffer holds the values as written (already converted to the columns' kinds), so an
        // update needs no read-back; an insert does, for the defaults the database filled in.
        // Fields left alone keep their stored bytes; only those assigned are converted again.
        const int at = m_visible.at(m_cur);
        // The indexed key is taken before the row is replaced, so the locate index can move the
        // row away from its old key.
        const QVariant oldKey = m_locateIndex ? storedValue(m_locateIndex->field) : QVariant();
        SqlRowStore::RowWriter &row = m_rowWriter;
        row.start(int(m_fields.size()));
        for (int i = 0; i < m_fields.size(); ++i) {
            // Only assigned fields are converted again. Others keep the stored cell as it is.
            if (m_assigned.at(i))
                row.setValue(i, m_buffer.at(i));
            else
                row.setCell(i, m_rows.cell(at, i));
        }
        m_rows.replace(at, row);
        locateIndexRowStored(at, &oldKey);
    }
    // Reached only when every database step succeeded; any throw above keeps the edit.
    m_buffer.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled()) {
        // An insert changes the row count, so the whole set is signalled; an update changes only
        // the current record.
        if (inserting)
            emit dataSetChanged();
        else
            emit recordChanged(QString());
    }
    emit afterPost(this);
}

// Shows what the database filled in for an inserted row: the columns the post left to it
// (defaults, the rowid alias) and the expressions of the select list.
void SqlDataSet::rereadRow(Row &row)
{
    // Needed are the fields the post left to the database: those unassigned, or assigned a null.
    QVector<int> needed;
    bool expressions = false;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_assigned.at(i) && !isNullValue(m_buffer.at(i)))
            continue;
        needed.append(i);
        // A needed field with no origin is an expression of the select list. Only rerunning the
        // select list over the same from clause can give its value.
        expressions = expressions || m_fields.at(i).origin.isEmpty();
    }
    if (needed.isEmpty())
        return;
    try {
        if (expressions) {
            SqlStatement stmt(*m_connection,
                              QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid=:%4")
                                  .arg(selectList(), fromClause(), m_qualifier, hiddenRowId));
            // The statement's own parameters are bound as well, since the select list may use
            // them; the rowid goes in under the hidden name.
            SqlParams params = m_paramCheck ? m_params : SqlParams();
            params.insert(hiddenRowId, row.rowid);
            stmt.bindParams(params);
            // Values are taken only when the row came back with one column per field; otherwise
            // the buffer's values stay.
            if (stmt.step() && stmt.columnCount() == m_fields.size()) {
                for (int c = 0; c < m_fields.size(); ++c)
                    row.values[c] = readColumn(stmt, c, c);
            }
            return;
        }
        QStringList columns;
        for (int i : std::as_const(needed))
            columns.append(m_qualifier + u'.' + quoteName(m_fields.at(i).origin));
        // Without expressions, only the needed origin columns are read, qualified by the alias or
        // table name.
        SqlStatement stmt(*m_connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid=?")
                                             .arg(columns.join(u','), fromClause(), m_qualifier));
        stmt.bind(1, row.rowid);
        if (stmt.step() && stmt.columnCount() == needed.size()) {
            for (int c = 0; c < needed.size(); ++c)
                row.values[needed.at(c)] = readColumn(stmt, c, needed.at(c));
        }
    } catch (const SqlError &) {
        // The row is posted; showing the values as set is the best we can do.
    }
}

// Outside the edit or insert state this does nothing. The stored row was never touched, so
// dropping the buffer is enough to restore it.
void SqlDataSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled())
        emit recordChanged(QString());
    emit afterCancel(this);
}

void SqlDataSet::setFieldValue(int index, const QVariant &value)
{
    if (!isEditing())
        throw SqlError(QStringLiteral("Cannot set a value: the data set is not in edit or "
                                      "insert state"));
    if (index < 0 || index >= m_fields.size())
        throw SqlError(QStringLiteral("Field index %1 out of range").arg(index));
    if (fieldReadOnly(index))
        throw SqlError(
            QStringLiteral("Field '%1' cannot be modified").arg(m_fields.at(index).name));
    // normalise may throw before the field is marked assigned, so a refused value leaves the
    // buffer as it was.
    m_buffer[index] = normalise(index, value);
    m_assigned[index] = true;
    if (!controlsDisabled())
        emit recordChanged(m_fields.at(index).name);
}
