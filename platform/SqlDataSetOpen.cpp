// Opening, reading and the row store.
#include "SqlDataSetShared.h"

#include "JetDialect.h"

#include <QRegularExpression>

#include <array>
#include <cstring>
#include <sqlite3.h>

namespace
{

FieldKind kindFromDeclType(const QString &declType, int *size, bool *fixedChar)
{
    const QString t = declType.trimmed().toUpper();
    *size = 0;
    *fixedChar = false;
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch m = sizeRe.match(t);
    if (m.hasMatch())
        *size = m.captured(1).toInt();
    if (t.contains(u"BOOL") || t == u"BIT" || t == u"YESNO" || t == u"LOGICAL")
        return FieldKind::Boolean;
    if (t.contains(u"INT") || t == u"COUNTER" || t == u"AUTOINCREMENT")
        return FieldKind::Integer;
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB") ||
        t.contains(u"STRING") || t.contains(u"MEMO")) {
        *fixedChar = (t.startsWith(u"CHAR") || t.startsWith(u"NCHAR")) && !t.contains(u"VARYING");
        if (*size == 0 && !t.contains(u"CHAR"))
            return FieldKind::Memo;
        return FieldKind::String;
    }
    if (t.contains(u"BLOB") || t.contains(u"BINARY") || t.contains(u"IMAGE"))
        return FieldKind::Blob;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") ||
        t.contains(u"NUMERIC") || t.contains(u"DECIMAL") || t.contains(u"CURRENCY") ||
        t.contains(u"MONEY"))
        return FieldKind::Float;
    return FieldKind::String;
}

} // namespace

// Widths that the table's schema gives its text columns as CHECK (length(Column) <= N).
static QHash<QString, int> checkedWidths(sqlite3 *db, const QString &table)
{
    QHash<QString, int> widths;
    sqlite3_stmt *stmt = nullptr;
    if (table.isEmpty() ||
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return widths;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        static const QRegularExpression re(
            QStringLiteral("CHECK\\s*\\(\\s*length\\s*\\(\\s*[\"`\\[]?(\\w+)[\"`\\]]?\\s*\\)\\s*<=\\s*(\\d+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            widths.insert(m.captured(1).toLower(), m.captured(2).toInt());
        }
    }
    sqlite3_finalize(stmt);
    return widths;
}

namespace
{

// What identifies a column of a statement: its name, table, origin and declared type.
std::array<const char *, 4> columnParts(sqlite3_stmt *handle, int c)
{
    const auto part = [](const char *text) { return text ? text : ""; };
    return {part(sqlite3_column_name(handle, c)), part(sqlite3_column_table_name(handle, c)),
            part(sqlite3_column_origin_name(handle, c)), part(sqlite3_column_decltype(handle, c))};
}

// Whether every column's parts are those in `kept`, in order, each ended by a \0.
bool sameColumns(sqlite3_stmt *handle, int columns, const std::string &kept)
{
    const char *at = kept.c_str();
    const char *const end = at + kept.size();
    for (int c = 0; c < columns; ++c) {
        for (const char *part : columnParts(handle, c)) {
            if (at >= end || std::strcmp(part, at) != 0)
                return false;
            at += std::strlen(at) + 1;
        }
    }
    return at == end;
}

std::string columnsOf(sqlite3_stmt *handle, int columns)
{
    std::string kept;
    for (int c = 0; c < columns; ++c) {
        for (const char *part : columnParts(handle, c)) {
            kept.append(part);
            kept.push_back('\0');
        }
    }
    return kept;
}

} // namespace

void SqlDataSet::loadFields(const SqlStatement &stmt, int hiddenColumn, quint64 schemaStamp)
{
    m_nameSlotsMade = false;
    sqlite3 *db = m_connection->handle();
    sqlite3_stmt *handle = stmt.handle();
    const int columns = stmt.columnCount();
    // A look-up opens the same shape again and again: its fields are those of last time while
    // its columns and the schema are.
    KeptAnalysis *const kept = m_openingShape;
    const bool writable = !m_table.isEmpty();
    if (kept && kept->fieldsKept && kept->schemaStamp == schemaStamp &&
        kept->columnCount == columns && kept->hidden == hiddenColumn &&
        kept->writable == writable && sameColumns(handle, columns, kept->columnsUtf8)) {
        m_fields = kept->fields;
        return;
    }
    m_fields.clear();
    m_fields.reserve(columns);
    const QByteArray table = unquoteName(m_table).toUtf8();
    // What the schema says of a column is read once per schema, not at every open: a shown word
    // opens the same few tables again and again.
    if (m_schemaStamp != schemaStamp) {
        m_widths.clear();
        m_columnFacts.clear();
        m_schemaStamp = schemaStamp;
    }
    for (int c = 0; c < stmt.columnCount(); ++c) {
        if (c == hiddenColumn)
            continue;
        FieldInfo f;
        const char *name = sqlite3_column_name(handle, c);
        const char *columnTable = sqlite3_column_table_name(handle, c);
        const char *origin = sqlite3_column_origin_name(handle, c);
        if (!columnTable || !origin || !*origin) {
            // An expression: only what the statement declares.
            f.name = QString::fromUtf8(name);
            f.declType = QString::fromUtf8(sqlite3_column_decltype(handle, c));
            f.kind = kindFromDeclType(f.declType, &f.size, &f.fixedChar);
            m_fields.append(f);
            continue;
        }
        // The declared type is part of the key: another program that makes the table anew
        // with other types changes the kinds at once.
        const char *declType = sqlite3_column_decltype(handle, c);
        m_factsKey.assign(columnTable);
        m_factsKey.push_back('\0');
        m_factsKey.append(origin);
        m_factsKey.push_back('\0');
        m_factsKey.append(declType ? declType : "");
        auto facts = m_columnFacts.find(m_factsKey);
        if (facts == m_columnFacts.end()) {
            ColumnFacts fresh;
            fresh.declType = QString::fromUtf8(declType);
            fresh.kind = kindFromDeclType(fresh.declType, &fresh.size, &fresh.fixedChar);
            const QString tableName = QString::fromUtf8(columnTable);
            auto widths = m_widths.constFind(tableName);
            if (widths == m_widths.constEnd())
                widths = m_widths.insert(tableName, checkedWidths(db, tableName));
            fresh.checkedWidth = widths->value(QString::fromUtf8(origin).toLower());
            const char *collation = nullptr;
            if (sqlite3_table_column_metadata(db, nullptr, columnTable, origin, nullptr,
                                              &collation, nullptr, nullptr, nullptr) == SQLITE_OK &&
                collation)
                fresh.noCase = qstricmp(collation, "NOCASE") == 0;
            facts = m_columnFacts.emplace(m_factsKey, std::move(fresh)).first;
        }
        ColumnFacts &known = facts->second;
        // Most columns keep their own name, so the one made last time serves again.
        if (known.nameUtf8 != name) {
            known.nameUtf8 = name;
            known.name = QString::fromUtf8(name);
        }
        f.name = known.name;
        f.declType = known.declType;
        f.kind = known.kind;
        f.size = known.size;
        f.fixedChar = known.fixedChar;
        f.noCase = known.noCase;
        // Only columns of the data set's own table are written; names compare as the engine's do.
        if (!table.isEmpty() && qstricmp(columnTable, table.constData()) == 0) {
            if (known.origin.isNull())
                known.origin = QString::fromUtf8(origin);
            f.origin = known.origin;
            if (f.size == 0)
                f.size = known.checkedWidth;
        }
        m_fields.append(f);
    }
    if (kept) {
        kept->fields = m_fields;
        kept->fieldsKept = true;
        kept->schemaStamp = m_schemaStamp;
        kept->columnCount = columns;
        kept->hidden = hiddenColumn;
        kept->writable = writable;
        kept->columnsUtf8 = columnsOf(handle, columns);
    }
}

QVariant SqlDataSet::readColumn(const SqlStatement &stmt, int column, int fieldIndex) const
{
    const FieldInfo &f = m_fields.at(fieldIndex);
    // The common cells (NULL, text of a text column, an integer) without a second look.
    sqlite3_stmt *handle = stmt.handle();
    switch (sqlite3_column_type(handle, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_TEXT:
        if (f.kind == FieldKind::Memo || (f.kind == FieldKind::String && !f.fixedChar))
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(handle, column)),
                                     sqlite3_column_bytes(handle, column));
        break;
    case SQLITE_INTEGER:
        if (f.kind == FieldKind::Integer)
            return qlonglong(sqlite3_column_int64(handle, column));
        break;
    }
    QVariant v = stmt.value(column);
    if (isNullValue(v))
        return QVariant();
    switch (f.kind) {
    case FieldKind::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const auto b = parseBoolean(v.toString());
            return b ? QVariant(*b) : v;
        }
        return QVariant(v.toLongLong() != 0);
    case FieldKind::String:
        if (f.fixedChar && v.typeId() == QMetaType::QString)
            return trimRight(v.toString());
        return v;
    default:
        return v;
    }
}

// Stores what readColumn would give, straight from the engine's bytes where it can: every
// column but a Boolean one that does not hold an integer.
void SqlDataSet::storeColumn(SqlRowStore::RowWriter &row, const SqlStatement &stmt, int column,
                             int fieldIndex) const
{
    const FieldInfo &f = m_fields.at(fieldIndex);
    sqlite3_stmt *handle = stmt.handle();
    const int type = sqlite3_column_type(handle, column);
    if (type == SQLITE_NULL) {
        row.setNull(fieldIndex);
        return;
    }
    if (f.kind == FieldKind::Boolean) {
        if (type == SQLITE_INTEGER)
            row.setBoolean(fieldIndex, sqlite3_column_int64(handle, column) != 0);
        else
            row.setValue(fieldIndex, readColumn(stmt, column, fieldIndex));
        return;
    }
    switch (type) {
    case SQLITE_INTEGER:
        row.setInteger(fieldIndex, sqlite3_column_int64(handle, column));
        return;
    case SQLITE_FLOAT:
        row.setFloat(fieldIndex, sqlite3_column_double(handle, column));
        return;
    case SQLITE_BLOB: {
        const char *data = static_cast<const char *>(sqlite3_column_blob(handle, column));
        row.setBlob(fieldIndex, data, data ? sqlite3_column_bytes(handle, column) : 0);
        return;
    }
    default: {
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(handle, column));
        qsizetype size = sqlite3_column_bytes(handle, column);
        if (f.kind == FieldKind::String && f.fixedChar) {
            while (size > 0 && text[size - 1] == ' ')
                --size;
        }
        row.setText(fieldIndex, text, size);
        return;
    }
    }
}

void SqlDataSet::open()
{
    if (isActive())
        return;
    if (!m_connection)
        throw SqlError(QStringLiteral("The data set has no connection"));
    const QString text = prepareText();
    m_connection->ensureOpen();

    std::unique_ptr<SqlStatement> stmt;
    int hidden = -1;
    if (!m_table.isEmpty()) {
        // Same text with the rowid selected as one more, hidden column before FROM.
        const int at = m_fromAt;
        const QStringView head = QStringView(text).left(at), tail = QStringView(text).mid(at);
        QString rewritten;
        rewritten.reserve(text.size() + m_qualifier.size() + hiddenRowId.size() + 12);
        rewritten.append(head).append(u", ").append(m_qualifier).append(u".rowid AS ");
        rewritten.append(hiddenRowId).append(u' ').append(tail);
        try {
            stmt = std::make_unique<SqlStatement>(*m_connection, rewritten);
            hidden = stmt->columnCount() - 1;
        } catch (const SqlError &) {
            // A table without rowid, or a view where the engine gives views none: readable,
            // not writable.
            m_table.clear();
        }
    }
    if (!stmt)
        stmt = std::make_unique<SqlStatement>(*m_connection, text);
    if (m_paramCheck)
        stmt->bindParams(m_params);
    if (stmt->columnCount() == 0)
        throw SqlError(QStringLiteral("The statement returns no rows"));

    // Columns are read after the first step: a kept statement that the engine prepares again
    // for a changed schema only then shows its new columns. The schema's version is read in
    // the same transaction, so what is kept of the columns goes with the schema they came from,
    // whichever connection changed it.
    bool more = false;
    {
        const SqlSchemaRead schema(*m_connection);
        more = stmt->step();
        if (hidden >= 0) {
            hidden = stmt->columnCount() - 1;
            // A view lends its rows a rowid, but no table to write them to.
            if (!sqlite3_column_table_name(stmt->handle(), hidden))
                m_table.clear();
        }
        loadFields(*stmt, hidden, schema.stamp());
    }
    SqlRowStore rows;
    rows.reset(int(m_fields.size()));
    SqlRowStore::RowWriter &row = m_rowWriter;
    bool kindsKnown = false;
    const int columns = stmt->columnCount();
    for (; more; more = stmt->step()) {
        if (!kindsKnown) {
            // Expressions have no declared type: take the kind from the first row.
            for (int c = 0, f = 0; c < stmt->columnCount(); ++c) {
                if (c == hidden)
                    continue;
                if (m_fields[f].declType.isEmpty()) {
                    const int type = sqlite3_column_type(stmt->handle(), c);
                    m_fields[f].kind = type == SQLITE_INTEGER ? FieldKind::Integer
                                       : type == SQLITE_FLOAT ? FieldKind::Float
                                       : type == SQLITE_BLOB  ? FieldKind::Blob
                                                              : FieldKind::String;
                }
                ++f;
            }
            kindsKnown = true;
        }
        row.start(int(m_fields.size()));
        qint64 rowid = 0;
        for (int c = 0, f = 0; c < columns; ++c) {
            if (c == hidden) {
                rowid = sqlite3_column_int64(stmt->handle(), c);
            } else {
                storeColumn(row, *stmt, c, f);
                ++f;
            }
        }
        rows.append(rowid, row);
    }
    // Back to the cache before any handler runs: one that opens the same text reuses it.
    stmt = nullptr;
    m_rows = std::move(rows);
    m_locateIndex.reset();
    applyFilter(); // may throw on a filter naming a missing field
    ++m_session;
    m_cur = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    m_buffer.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled())
        emit dataSetChanged();
    emit afterOpen(this);
    if (isActive() && !m_visible.isEmpty())
        scrolled();
}

void SqlDataSet::close()
{
    if (!isActive())
        return;
    emit beforeClose(this);
    if (!isActive())
        return;
    m_rows.reset(0);
    m_locateIndex.reset();
    m_visible.clear();
    m_buffer.clear();
    m_assigned.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    ++m_session;
    setState(DataSetState::Inactive);
    if (!controlsDisabled())
        emit dataSetChanged();
}
