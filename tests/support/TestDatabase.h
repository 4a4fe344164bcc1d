#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

// Word databases for tests, built fresh from store/schema.sql with the SQLite C API.

// The sample data files (store/sample/*.sql), sorted by name.
QStringList sampleSqlFiles();

// Creates "<dir>/Lexomantis.dll" (replacing one that is there) from the schema, then the sample
// data when withSample, then each extra statement in order. Keyed when password is not empty,
// in WAL mode like a shipped database. Returns the file's path, or an empty string after
// reporting a test failure.
QString makeTestDatabase(const QString &dir, const QString &password = QString(),
                         const QStringList &extraSql = {}, bool withSample = false);

// First column of the first row of sql, read with a connection of its own; an invalid QVariant
// when there is no row or the value is NULL. A statement the engine refuses is a test failure.
QVariant queryValue(const QString &dbPath, const QString &password, const QString &sql);

// First column of every row of sql.
QVariantList queryColumn(const QString &dbPath, const QString &password, const QString &sql);

// Names of the result columns of sql, in order (SELECT * FROM Words gives the table's columns).
QStringList queryColumnNames(const QString &dbPath, const QString &password, const QString &sql);

// Runs sql (one or more statements); returns the engine's error message, empty on success.
// For tests that expect the engine to refuse something.
QString executeSql(const QString &dbPath, const QString &password, const QString &sql);
