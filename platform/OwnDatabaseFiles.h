#pragma once

#include <QString>

class SqlConnection;

namespace platform {

// What `fileName` is when it is one of the word database files this program has open: a database
// open on any of its connections (but `except`'s), or that database's -wal, -shm or -journal
// file. Empty when it is none of them, and when it does not exist (yet).
//
// Files are told apart by device and inode, links followed, so a symbolic or hard link to one of
// them counts as that file. The file is only stat()ed, never opened: opening and closing it would
// drop every POSIX lock this process holds on it, and the next other process to close the
// database would then delete the WAL under the engine. Call this before any file the learner
// picked (to read or to write) is opened, and refuse the file when it answers.
//
// The answer names what the file is, for a message: "the word database that this program has
// open", or "the write-ahead log of the word database "/p/Lexomantis.dll" that this program has
// open" (the database is named whenever `fileName` is another name).
QString ownDatabaseFile(const QString &fileName, const SqlConnection *except = nullptr);

// The same for the database of one connection only: for a file the engine itself is to open,
// which two connections of one process may share safely, so that only the program's own other
// connection stands in the way.
QString databaseFileOf(const QString &fileName, const SqlConnection &connection);

// What `fileName` is when it is no regular file, links followed: "a named pipe (FIFO)", "a
// socket", "a device" or "a folder". Empty for a regular file and for one that does not exist.
// Only stat()ed: opening a FIFO waits for a writer, and would freeze the window with it.
QString specialFile(const QString &fileName);

// Why a file the learner picked to read must not be opened: ownDatabaseFile's answer, else
// specialFile's; empty when it may be opened. Fits "The file "%1" is %2: ...".
QString fileNotToRead(const QString &fileName);

} // namespace platform
