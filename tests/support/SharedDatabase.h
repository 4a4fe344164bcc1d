#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What another process sees of a database file this process has open.

// The POSIX locks this process holds on each of paths, as /proc/locks lists them (by device and
// inode); -1 for a path that does not exist.
QList<int> posixLocksHeld(const QStringList &paths);

// Whether this process holds POSIX locks on the database and on its -shm, as an engine that has
// it open does. /proc/locks is read in pieces while other processes lock and unlock, so a line
// may show twice or be missed once; a lock that is gone stays gone, and a few reads tell it.
bool engineLocksHeld(const QString &database);

// Runs the statements in another process (db_peer) with a connection of its own, keyed with
// password; the first column of every row. A statement the engine refuses is a test failure.
QStringList runPeer(const QString &dbPath, const QString &password, const QStringList &sql);
