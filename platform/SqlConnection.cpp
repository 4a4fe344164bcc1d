#include "SqlConnection.h"

#include "JetDialect.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QUrl>
#include <algorithm>
#include <array>
#include <atomic>
#include <sqlite3.h>
#include <sys/stat.h>

namespace
{

// Passed to sqlite3_busy_timeout: a step waits up to 5 seconds for another connection's lock
// before it fails with SQLITE_BUSY.
const int busyTimeoutMs = 5000;

// Every connection of the process that has a database open, for SqlConnection::openDatabases.
// Never destroyed: a connection may close during the process's static destruction.
struct OpenConnections {
    QMutex lock;
    QList<const SqlConnection *> list;
};
// The first call creates the instance; C++ initialises the local static thread-safely, so
// connections on any thread share one list.
OpenConnections &openConnections()
{
    static OpenConnections *const connections = new OpenConnections;
    return *connections;
}

// A handle gives sqlite3_errmsg, the text of its last error, which is more specific. Without a
// handle only the result code can be described.
QString engineMessage(sqlite3 *db, int code)
{
    if (db)
        return QString::fromUtf8(sqlite3_errmsg(db));
    return QString::fromUtf8(sqlite3_errstr(code));
}

// Whether a statement's first word is CREATE, ALTER or DROP (after blanks and comments).
bool changesSchema(const QString &sql)
{
    SqlTokenReader reader(sql);
    SqlToken t;
    while (reader.next(t) && t.kind == SqlToken::Space) {
    }
    if (t.kind != SqlToken::Word)
        return false;
    const QStringView word = QStringView(sql).mid(t.start, t.length);
    for (const char *ddl : {"create", "alter", "drop"}) {
        if (word.compare(QLatin1String(ddl), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

struct ConnectionPair {
    QString key;
    QString value;
};

// Splits "Key=Value;..." with values optionally in double or single quotes (quote doubled
// inside).
QList<ConnectionPair> parseConnectionString(const QString &text)
{
    // Example: `Data Source = "a;b" ; Pwd='it''s'` gives ("Data Source", "a;b") and ("Pwd",
    // "it's"). A key with no '=' gets an empty value, and pairs with an empty key are dropped.
    // Duplicate keys are all kept, so connectionStringValue returns the first one.
    QList<ConnectionPair> pairs;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        int eq = i;
        while (eq < n && text.at(eq) != u'=' && text.at(eq) != u';')
            ++eq;
        ConnectionPair pair;
        pair.key = text.mid(i, eq - i).trimmed();
        i = eq;
        if (i < n && text.at(i) == u'=') {
            ++i;
            while (i < n && text.at(i) == u' ')
                ++i;
            if (i < n && (text.at(i) == u'"' || text.at(i) == u'\'')) {
                const QChar quote = text.at(i++);
                while (i < n) {
                    if (text.at(i) == quote) {
                        if (i + 1 < n && text.at(i + 1) == quote) {
                            pair.value += quote;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    pair.value += text.at(i++);
                }
                // Anything between a closing quote and the next ';' is skipped and does not reach
                // the value.
                while (i < n && text.at(i) != u';')
                    ++i;
            } else {
                const int start = i;
                while (i < n && text.at(i) != u';')
                    ++i;
                pair.value = text.mid(start, i - start).trimmed();
            }
        }
        if (i < n && text.at(i) == u';')
            ++i;
        if (!pair.key.isEmpty())
            pairs.append(pair);
    }
    return pairs;
}

// Only names starting with ':', '@' or '$' are looked up; '?' parameters have no such name and
// stay as they are. The lookup scans `params` case-insensitively. A name with no match gets an
// invalid QVariant, which bindSqlValue binds as NULL.
void bindNamedParams(sqlite3_stmt *stmt, const SqlParams &params)
{
    if (!stmt)
        return;
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i) {
        const char *name = sqlite3_bind_parameter_name(stmt, i);
        if (!name || (name[0] != ':' && name[0] != '@' && name[0] != '$'))
            continue;
        const QString key = QString::fromUtf8(name + 1);
        QVariant value;
        for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
                value = it.value();
                break;
            }
        }
        bindSqlValue(stmt, i, value);
    }
}

} // namespace

// The std::string form (UTF-8 via toStdString) serves what(); the QString keeps the message for Qt
// callers.
SqlError::SqlError(const QString &message, int code)
    : std::runtime_error(message.toStdString()), m_message(message), m_code(code)
{
}

SqlConnection::SqlConnection(QObject *parent) : QObject(parent) {}

SqlConnection::~SqlConnection()
{
    close();
}

void SqlConnection::open(const QString &path, const QString &password)
{
    // Closing first releases any previous handle and its entry in the open list, so a failed open
    // leaves the connection closed.
    close();
    const QString file = QFileInfo(path).absoluteFilePath();
    // sqlite3_close_v2 accepts null. Because fail throws, no code after a call to it runs.
    auto fail = [&](sqlite3 *db, int code, const QString &reason = QString()) {
        const QString message = QStringLiteral("Cannot open database \"%1\": %2")
                                    .arg(file, reason.isEmpty() ? engineMessage(db, code) : reason);
        sqlite3_close_v2(db);
        throw SqlError(message, code);
    };
    // The engine takes an empty file for a new database and would write one into it.
    if (QFileInfo(file).isFile() && QFileInfo(file).size() == 0)
        fail(nullptr, SQLITE_NOTADB);
    // Opens `name` and reads its first page with the key (a wrong key only shows then).
    const auto connect = [&](const QByteArray &name, int flags, sqlite3 **db) {
        // FULLMUTEX puts the handle in serialized mode, so the library locks it for each call from
        // any thread.
        int rc = sqlite3_open_v2(name.constData(), db, flags | SQLITE_OPEN_FULLMUTEX, nullptr);
        if (rc != SQLITE_OK)
            return rc;
        // When it cannot get write access, SQLITE_OPEN_READWRITE opens the file read-only instead.
        // That is turned into SQLITE_READONLY here unless read-only use was allowed.
        if (sqlite3_db_readonly(*db, "main") == 1 && !m_readOnlyAllowed)
            return int(SQLITE_READONLY);
        if (!password.isEmpty()) {
            const QByteArray key = password.toUtf8();
            rc = sqlite3_key(*db, key.constData(), int(key.size()));
            // Word databases use 4 KB cipher pages: a whole word set is read in a quarter of
            // the page decryptions. Every tool that makes or opens one sets the same size.
            if (rc == SQLITE_OK)
                rc = sqlite3_exec(*db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK)
                return rc;
        }
        sqlite3_busy_timeout(*db, busyTimeoutMs);
        // The result of this first real read is what connect returns, so a key that does not fit
        // ends up in fail() with the engine's message.
        return sqlite3_exec(*db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    };
    sqlite3 *db = nullptr;
    // No SQLITE_OPEN_CREATE: a missing file is an error, never a new empty database. The engine
    // falls back to reading a file it may not write.
    int rc = connect(QFile::encodeName(file), SQLITE_OPEN_READWRITE, &db);
    // The learner's progress is written into the database as it happens: a file that cannot
    // be written is refused at once, by name, rather than failing at the first word shown.
    if (rc == SQLITE_READONLY)
        fail(db, rc,
             QStringLiteral("the file cannot be written (it is read-only, or on a read-only "
                            "disk)"));
    // A WAL database on a read-only disk cannot get the index file it reads through. With no
    // log beside it, nothing but the file itself holds data, and it may be read as it stands.
    const bool readOnly = db && sqlite3_db_readonly(db, "main") == 1;
    // QFileInfo gives size 0 for a missing file, so both a missing log and an empty one allow the
    // immutable reopen. QUrl::fromLocalFile percent-encodes the path so it survives as a file:
    // URI.
    if (rc == SQLITE_CANTOPEN && readOnly && QFileInfo(file + QStringLiteral("-wal")).size() == 0) {
        sqlite3_close_v2(db);
        db = nullptr;
        rc = connect(QUrl::fromLocalFile(file).toEncoded() + "?immutable=1",
                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, &db);
    }
    if (rc != SQLITE_OK)
        fail(db, rc);
    // Choosing the journal writes the file: a database that is only read keeps its own.
    if (!readOnly)
        rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    // Reopening the whole word set reads every page again; keep them (decrypted) in memory,
    // up to 128 MB: enough for a personal database of 100,000 words (about 75 MB).
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, "PRAGMA cache_size=-131072", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(db, rc);
    m_db = db;
    m_fileName = file;
    m_opened = OpenDatabase{file};
    // If stat fails, device and inode stay 0 in the entry openDatabases reports.
    struct stat st {};
    if (::stat(QFile::encodeName(file).constData(), &st) == 0) {
        m_opened.device = quint64(st.st_dev);
        m_opened.inode = quint64(st.st_ino);
    }
    {
        // m_opened is set before the entry is added under the lock, and close removes the entry
        // before clearing it. openDatabases therefore never copies a half-set entry.
        OpenConnections &open = openConnections();
        const QMutexLocker locked(&open.lock);
        open.list.append(this);
    }
    // A fresh stamp tells holders of the old one that the handle changed.
    schemaMayHaveChanged();
}

QList<SqlConnection::OpenDatabase> SqlConnection::openDatabases(const SqlConnection *except)
{
    OpenConnections &open = openConnections();
    const QMutexLocker locked(&open.lock);
    QList<OpenDatabase> databases;
    for (const SqlConnection *connection : std::as_const(open.list)) {
        if (connection != except)
            databases.append(connection->m_opened);
    }
    return databases;
}

// The counter is shared by every connection, so each call gives a number no other call in the
// process has had. The first is 1, so 0 only means no call was ever made.
void SqlConnection::schemaMayHaveChanged()
{
    static std::atomic<quint64> stamps{0};
    m_schemaStamp = ++stamps;
}

quint64 SqlConnection::beginSchemaRead()
{
    ensureOpen();
    // Nested reads only count; the transaction and version of the outermost read serve them all.
    if (m_schemaReads > 0) {
        ++m_schemaReads;
        return m_schemaStamp;
    }
    int rc = SQLITE_OK;
    // Prepared once per handle and finalised in close(), which also sets it back to null.
    if (!m_schemaVersion)
        rc = sqlite3_prepare_v2(m_db, "PRAGMA schema_version", -1, &m_schemaVersion, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(m_schemaVersion);
    // On error the count stays 0, and the thrown exception means no SqlSchemaRead destructor calls
    // endSchemaRead.
    if (rc != SQLITE_ROW) {
        const QString message = engineError(rc);
        sqlite3_reset(m_schemaVersion);
        throw SqlError(message, rc);
    }
    // Left stepped: the statement holds the read transaction until endSchemaRead.
    const qint64 cookie = sqlite3_column_int64(m_schemaVersion, 0);
    // m_schemaCookie is -1 after open or close, so the first read on a handle always bumps the
    // stamp. For example, open gives stamp 5, and the first read that finds version 3 gives 6.
    if (cookie != m_schemaCookie) {
        m_schemaCookie = cookie;
        schemaMayHaveChanged();
    }
    m_schemaReads = 1;
    return m_schemaStamp;
}

void SqlConnection::endSchemaRead()
{
    // Extra calls while no read is alive do nothing, including after close() set the count to 0.
    if (m_schemaReads > 0 && --m_schemaReads == 0)
        sqlite3_reset(m_schemaVersion);
}

bool SqlConnection::readOnly() const
{
    return m_db && sqlite3_db_readonly(m_db, "main") == 1;
}

QString SqlConnection::engineError(int code) const
{
    const QString message = engineMessage(m_db, code);
    return m_fileName.isEmpty() ? message : QStringLiteral("%1 (%2)").arg(message, m_fileName);
}

void SqlConnection::close()
{
    // Leave the shared list first, then finalise every statement this connection holds.
    // sqlite3_close_v2 can then close the file at once instead of leaving a zombie handle.
    // Statements still held by live SqlStatement objects keep the handle open until they are
    // finalised.
    if (m_db) {
        {
            OpenConnections &open = openConnections();
            const QMutexLocker locked(&open.lock);
            open.list.removeOne(this);
        }
        clearStatementCache();
        sqlite3_finalize(m_schemaVersion);
        m_schemaVersion = nullptr;
        m_schemaReads = 0;
        m_schemaCookie = -1;
        // Statements handed out before this point see the changed generation when they come back
        // and are finalised, not cached.
        ++m_generation;
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        m_fileName.clear();
        m_opened = OpenDatabase{};
        schemaMayHaveChanged();
    }
}

void SqlConnection::setConnectionString(const QString &connectionString)
{
    // The next ensureOpen opens the database the new string names.
    close();
    m_connectionString = connectionString;
}

void SqlConnection::ensureOpen()
{
    if (m_db)
        return;
    // A missing password key gives "", which opens a plain file.
    QString source = connectionStringValue(m_connectionString, QStringLiteral("Data Source"));
    if (source.isEmpty())
        throw SqlError(QStringLiteral("No database file is named in the connection string"));
    source.replace(u'\\', u'/');
    // Example: with current directory /work/app, Data Source `..\data\words.db` becomes
    // /work/data/words.db.
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(source));
    open(path,
         connectionStringValue(m_connectionString, QStringLiteral("Jet OLEDB:Database Password")));
}

QString SqlConnection::connectionStringValue(const QString &connectionString, const QString &key)
{
    for (const ConnectionPair &pair : parseConnectionString(connectionString)) {
        if (pair.key.compare(key, Qt::CaseInsensitive) == 0)
            return pair.value;
    }
    return {};
}

QString SqlConnection::quoteConnectionValue(const QString &value)
{
    // Empty values and values with outer blanks are quoted because an unquoted value is trimmed on
    // parsing. Example: `say "hi"` becomes `"say ""hi"""`. Only '"' needs doubling, because the
    // parser ends a double-quoted value only on '"'.
    const bool plain = !value.isEmpty() && !value.contains(u';') && !value.contains(u'"') &&
                       !value.contains(u'\'') && value.trimmed() == value;
    if (plain)
        return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

int SqlConnection::execute(const QString &sql, const SqlParams &params)
{
    ensureOpen();
    // Several statements may follow each other; the count is that of the last one.
    QString rest = jetToSqlite(sql);
    int changes = 0;
    // Each pass prepares the first statement of `rest` and drops the characters it took. A text of
    // only comments gives a null handle but still moves on.
    while (!rest.trimmed().isEmpty()) {
        SqlStatement stmt(*this, rest, true);
        rest = rest.mid(stmt.m_tail);
        if (!stmt.handle())
            continue;
        stmt.bindParams(params);
        while (stmt.step()) {
        }
        // sqlite3_changes keeps its previous value after a statement that changes no rows, so such
        // a statement at the end reports the count of an earlier one.
        changes = sqlite3_changes(m_db);
    }
    return changes;
}

sqlite3_stmt *SqlConnection::takeStatement(const QString &sql, int *tail)
{
    // A hit is taken out of the cache, so two users never step the same statement.
    const auto cached = m_statements.constFind(sql);
    if (cached != m_statements.constEnd()) {
        sqlite3_stmt *stmt = cached->stmt;
        *tail = cached->tail;
        m_statements.erase(cached);
        return stmt;
    }
    // The engine works in UTF-8; handing it UTF-8 spares it a conversion of its own.
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt *stmt = nullptr;
    const char *end = nullptr;
#if SQLITE_VERSION_NUMBER >= 3020000
    // SQLITE_PREPARE_PERSISTENT tells the engine the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(m_db, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, &end);
#else
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, &end);
#endif
    // An empty or comment-only text prepares with SQLITE_OK and a null stmt; callers handle that
    // null.
    if (rc != SQLITE_OK) {
        const QString message = engineError(rc);
        sqlite3_finalize(stmt);
        throw SqlError(message, rc);
    }
    ++m_preparedCount;
    // `end` counts UTF-8 bytes, but callers cut the QString, so the prefix is decoded to count
    // UTF-16 units. Example: "SELECT 'é'; SELECT 2" ends the first statement at byte 12, which
    // decodes to 11 characters.
    const qsizetype used = end ? end - text.constData() : text.size();
    *tail = used >= text.size() ? int(sql.size())
                                : int(QString::fromUtf8(text.constData(), used).size());
    return stmt;
}

bool SqlConnection::literalTextCameBack(const QString &sql)
{
    const size_t hash = qHash(sql) | 1; // 0 marks an empty place
    // A ring of 64 hashes: once full, each new text overwrites the oldest one.
    for (const size_t seen : m_literalTextsSeen) {
        if (seen == hash)
            return true;
    }
    m_literalTextsSeen[m_literalTextsNext] = hash;
    m_literalTextsNext = (m_literalTextsNext + 1) % m_literalTextsSeen.size();
    return false;
}

void SqlConnection::returnStatement(const QString &sql, sqlite3_stmt *stmt, int tail,
                                    quint64 generation)
{
    if (!stmt)
        return;
    // Resetting also ends the read transaction of a statement left half-stepped.
    sqlite3_reset(stmt);
    // The statement is finalised if its handle is gone or replaced, if another copy of the same
    // text is already cached (two users took it at once), or if it is a literal text seen for the
    // first time.
    if (generation != m_generation || !m_db || m_statements.contains(sql) ||
        (sql.contains(u'\'') && !literalTextCameBack(sql))) {
        sqlite3_finalize(stmt);
        return;
    }
    // Clearing the bindings lets the next user start with every parameter NULL.
    sqlite3_clear_bindings(stmt);
    // Example: at 48 entries, nth is index 12 and the 13 oldest go. lastUse values are unique, so
    // the cache drops to 35 and holds 36 after the insert.
    if (m_statements.size() >= statementCacheSize) {
        // The least recently used quarter goes at once, so that one pass serves several
        // statements coming back.
        std::array<quint64, statementCacheSize> uses{};
        qsizetype n = 0;
        for (const CachedStatement &cached : std::as_const(m_statements))
            uses[size_t(n++)] = cached.lastUse;
        const auto nth = uses.begin() + n / 4;
        std::nth_element(uses.begin(), nth, uses.begin() + n);
        const quint64 newestGoing = *nth;
        for (auto it = m_statements.begin(); it != m_statements.end();) {
            if (it->lastUse <= newestGoing) {
                sqlite3_finalize(it->stmt);
                it = m_statements.erase(it);
            } else {
                ++it;
            }
        }
    }
    m_statements.insert(sql, CachedStatement{stmt, tail, ++m_useCounter});
}

void SqlConnection::clearStatementCache()
{
    // The statements are finalised before the hash is emptied, so no handle is lost.
    for (const CachedStatement &cached : std::as_const(m_statements))
        sqlite3_finalize(cached.stmt);
    m_statements.clear();
}

// The database gets its own handle, never registered or cached, and closed on success and failure
// alike.
void SqlConnection::createDatabase(const QString &path, const QString &password,
                                   const QString &script)
{
    const QString file = QFileInfo(path).absoluteFilePath();
    if (QFileInfo::exists(file))
        throw SqlError(QStringLiteral("Cannot create database \"%1\": the file exists").arg(file));
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The key and cipher page size are set before the script writes anything, with the same page
    // size open() uses.
    if (rc == SQLITE_OK && !password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        rc = sqlite3_key(db, key.constData(), int(key.size()));
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        const QString message =
            QStringLiteral("Cannot create database \"%1\": %2").arg(file, engineMessage(db, rc));
        sqlite3_close_v2(db);
        throw SqlError(message, rc);
    }
    sqlite3_close_v2(db);
}

qint64 SqlConnection::lastInsertRowId() const
{
    // Returns 0 while the connection is closed.
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// --- SqlStatement ---

SqlStatement::SqlStatement(SqlConnection &connection, const QString &sql)
    : SqlStatement(connection, sql, false)
{
}

// An empty text leaves m_stmt null and does not open the connection. The generation is read before
// the statement is taken, so a close in between makes the statement's return finalise it.
SqlStatement::SqlStatement(SqlConnection &connection, const QString &sql, bool allowEmpty)
    : m_connection(connection), m_owner(&connection), m_sql(sql)
{
    if (sql.isEmpty())
        return;
    connection.ensureOpen();
    m_generation = connection.m_generation;
    m_stmt = connection.takeStatement(sql, &m_tail);
    if (!m_stmt && !allowEmpty)
        throw SqlError(QStringLiteral("Empty statement"));
}

SqlStatement::~SqlStatement()
{
    // m_owner is null once the connection is destroyed; the statement is then finalised directly.
    if (m_owner)
        m_owner->returnStatement(m_sql, m_stmt, m_tail, m_generation);
    else
        sqlite3_finalize(m_stmt);
}

void SqlStatement::bindParams(const SqlParams &params)
{
    bindNamedParams(m_stmt, params);
}

void SqlStatement::bind(int index, const QVariant &value)
{
    bindSqlValue(m_stmt, index, value);
}

bool SqlStatement::step()
{
    if (!m_stmt)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE) {
        // sqlite3_stmt_readonly excludes statements that only read before the text is scanned for
        // a DDL word. m_sql is the text this statement starts, so its first word belongs to it.
        if (!sqlite3_stmt_readonly(m_stmt) && changesSchema(m_sql))
            m_connection.schemaMayHaveChanged();
        return false;
    }
    // The statement is not reset here; the destructor resets it when it is returned to the cache.
    throw SqlError(m_connection.engineError(rc), rc);
}

void SqlStatement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int SqlStatement::columnCount() const
{
    return m_stmt ? sqlite3_column_count(m_stmt) : 0;
}

// The engine returns null for names it has no answer to, such as the table of an expression; that
// becomes a null QString.
static QString fromUtf16(const void *text)
{
    return text ? QString::fromUtf16(static_cast<const char16_t *>(text)) : QString();
}

QString SqlStatement::columnName(int column) const
{
    return fromUtf16(sqlite3_column_name16(m_stmt, column));
}

QString SqlStatement::columnDeclType(int column) const
{
    return fromUtf16(sqlite3_column_decltype16(m_stmt, column));
}

QString SqlStatement::columnTable(int column) const
{
    return fromUtf16(sqlite3_column_table_name16(m_stmt, column));
}

QString SqlStatement::columnOrigin(int column) const
{
    return fromUtf16(sqlite3_column_origin_name16(m_stmt, column));
}

QVariant SqlStatement::value(int column) const
{
    // The type is read for each row, so one column can give different QVariant types on different
    // rows.
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, column));
    case SQLITE_BLOB: {
        const char *data = static_cast<const char *>(sqlite3_column_blob(m_stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, column)));
    }
    case SQLITE_NULL:
        return QVariant();
    default: {
        // Text is stored as UTF-8: one conversion, straight into the QString.
        const char *text = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column)));
    }
    }
}

void bindSqlValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (!stmt)
        return;
    // A null QVariant of any type binds NULL, not 0 or "".
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    const int type = value.typeId();
    if (isIntegerType(type) || type == QMetaType::Char || type == QMetaType::UChar) {
        // Char and UChar go in as integers; toLongLong converts each integer type to the 64-bit
        // value bound.
        sqlite3_bind_int64(stmt, index, value.toLongLong());
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        sqlite3_bind_double(stmt, index, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes the engine copy the bytes; `bytes` is destroyed when this case
        // ends.
        sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        // The engine would read an unpaired surrogate as the first half of a pair and swallow
        // the character after it; it gets the replacement character instead.
        const QByteArray text = wellFormedText(value.toString()).toUtf8();
        sqlite3_bind_text(stmt, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
}

namespace
{

// Where the first unpaired surrogate of `text` is; -1 when there is none.
qsizetype firstUnpairedSurrogate(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate())
            continue;
        // A high surrogate directly followed by a low one is a pair and is skipped whole. A lone
        // low surrogate, or a high one at the end or before a non-low unit, is returned.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate())
            ++i;
        else
            return i;
    }
    return -1;
}

} // namespace

QString wellFormedText(const QString &text)
{
    // The copy is made only when a repair is needed.
    qsizetype i = firstUnpairedSurrogate(text);
    if (i < 0)
        return text;
    QString repaired = text;
    while (i >= 0) {
        repaired[i] = QChar::ReplacementCharacter;
        const qsizetype next = firstUnpairedSurrogate(QStringView(repaired).mid(i + 1));
        i = next < 0 ? -1 : i + 1 + next;
    }
    return repaired;
}

bool isIntegerType(int typeId)
{
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

qsizetype textLength(QStringView text)
{
    qsizetype length = text.size();
    // Example: "a😀" has 3 UTF-16 units and one pair, so the length is 2.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i].isHighSurrogate() && text[i + 1].isLowSurrogate()) {
            --length;
            ++i;
        }
    }
    return length;
}

QString textLeft(const QString &text, qsizetype width)
{
    qsizetype units = 0;
    // Example: "😀ab" with width 2 takes 3 units, giving "😀a". A width of 0 or less takes nothing.
    for (qsizetype characters = 0; units < text.size() && characters < width; ++characters) {
        const bool pair = text[units].isHighSurrogate() && units + 1 < text.size() &&
                          text[units + 1].isLowSurrogate();
        units += pair ? 2 : 1;
    }
    // The original text is returned when the width covers all of it.
    return units >= text.size() ? text : text.left(units);
}

QString textReversed(QStringView text)
{
    // Every unit is written exactly once from the end, so no uninitialised unit remains. A pair is
    // copied high-then-low into its new place.
    QString reversed(text.size(), Qt::Uninitialized);
    qsizetype to = text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            to -= 2;
            reversed[to] = text[i];
            reversed[to + 1] = text[i + 1];
            ++i;
        } else {
            reversed[--to] = text[i];
        }
    }
    return reversed;
}
