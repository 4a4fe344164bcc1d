/*
 * Builds and reads word databases for tests through the SQLite C API, each call opening and
 * closing a connection of its own. makeTestDatabase runs the schema, the sorted sample scripts and
 * any extra statements in one transaction, then switches to WAL. The query helpers prepare a
 * single statement and turn the first column of each row into a QVariant. An engine refusal is
 * reported as a gtest failure, not thrown.
 */
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

const QString sourceDir = QStringLiteral(LEXO_SOURCE_DIR);

// Opens an existing database (never creates one) and applies the key.
sqlite3 *openDatabase(const QString &path, const QString &password, bool create = false)
{
    sqlite3 *db = nullptr;
    // The file is created only when create is true; otherwise a missing file makes the open fail.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << path.toStdString() << ": " << sqlite3_errmsg(db);
        // sqlite3_open_v2 can hand back a handle even when it fails, so that handle is closed
        // here.
        sqlite3_close(db);
        return nullptr;
    }
    if (!password.isEmpty()) {
        const QByteArray key = password.toUtf8();
        sqlite3_key(db, key.constData(), int(key.size()));
        // The cipher page size of every word database (see SqlConnection::open).
        sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    }
    return db;
}

QString exec(sqlite3 *db, const QString &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error) == SQLITE_OK)
        return QString();
    const QString message = QString::fromUtf8(error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    // A failure never comes back as an empty string, because callers read an empty string as
    // success.
    return message.isEmpty() ? QStringLiteral("error") : message;
}

QVariant columnValue(sqlite3_stmt *statement)
{
    // Only the first column is read. SQL NULL falls to the default case and gives an invalid
    // QVariant.
    switch (sqlite3_column_type(statement, 0)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(statement, 0)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, 0));
    case SQLITE_TEXT:
        return QVariant(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)),
                              sqlite3_column_bytes(statement, 0)));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, 0)),
                                   sqlite3_column_bytes(statement, 0)));
    default:
        return QVariant();
    }
}

bool readText(const QString &path, QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString();
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

} // namespace

QStringList sampleSqlFiles()
{
    const QDir dir(sourceDir + QStringLiteral("/store/sample"));
    QStringList files;
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

QString makeTestDatabase(const QString &dir, const QString &password, const QStringList &extraSql,
                         bool withSample)
{
    const QString path = QDir(dir).filePath(QStringLiteral("Lexomantis.dll"));
    // Stale -wal and -shm files of an earlier database are removed together with it, so the new
    // file does not start next to another file's journal.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);

    QStringList scripts{sourceDir + QStringLiteral("/store/schema.sql")};
    if (withSample)
        scripts << sampleSqlFiles();

    sqlite3 *db = openDatabase(path, password, true);
    if (!db)
        return QString();
    // Every script and statement runs inside this one transaction. After the first error the loops
    // stop and COMMIT is skipped, and closing the connection then drops the uncommitted work.
    QString error = exec(db, QStringLiteral("BEGIN"));
    for (const QString &script : scripts) {
        QString sql;
        // A file that cannot be read, with no engine error before it, is recorded as "unreadable
        // file", so the loop still ends with a non-empty error.
        if (!error.isEmpty() || !readText(script, sql)) {
            error = error.isEmpty() ? QStringLiteral("unreadable file") : error;
            break;
        }
        error = exec(db, sql);
        if (!error.isEmpty())
            error = QFileInfo(script).fileName() + QStringLiteral(": ") + error;
    }
    for (const QString &sql : extraSql) {
        if (!error.isEmpty())
            break;
        error = exec(db, sql);
        if (!error.isEmpty())
            error = sql + QStringLiteral(": ") + error;
    }
    if (error.isEmpty())
        error = exec(db, QStringLiteral("COMMIT"));
    if (error.isEmpty())
        error = exec(db, QStringLiteral("PRAGMA journal_mode=WAL"));
    sqlite3_close(db);
    if (!error.isEmpty()) {
        ADD_FAILURE() << "cannot build the test database: " << error.toStdString();
        return QString();
    }
    return path;
}

QVariantList queryColumn(const QString &dbPath, const QString &password, const QString &sql)
{
    QVariantList values;
    sqlite3 *db = openDatabase(dbPath, password);
    if (!db)
        return values;
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    // Only the first statement in sql is prepared; any text after it is ignored.
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
            values << columnValue(statement);
        // A step that ends on anything but SQLITE_DONE is a failure, yet the rows read before it
        // are still returned.
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    }
    // sqlite3_finalize accepts the null statement that a failed prepare leaves behind.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return values;
}

QVariant queryValue(const QString &dbPath, const QString &password, const QString &sql)
{
    const QVariantList values = queryColumn(dbPath, password, sql);
    return values.isEmpty() ? QVariant() : values.first();
}

QStringList queryColumnNames(const QString &dbPath, const QString &password, const QString &sql)
{
    QStringList names;
    sqlite3 *db = openDatabase(dbPath, password);
    if (!db)
        return names;
    sqlite3_stmt *statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &statement, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db);
    } else {
        // The statement is prepared but never stepped: its column names are known from preparation
        // alone, so nothing is executed.
        for (int i = 0; i < sqlite3_column_count(statement); ++i)
            names << QString::fromUtf8(sqlite3_column_name(statement, i));
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return names;
}

QString executeSql(const QString &dbPath, const QString &password, const QString &sql)
{
    sqlite3 *db = openDatabase(dbPath, password);
    if (!db)
        return QStringLiteral("cannot open ") + dbPath;
    const QString error = exec(db, sql);
    sqlite3_close(db);
    return error;
}
