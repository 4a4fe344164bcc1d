/*
 * Tells whether a file the learner picked is one of the word database files this program has open,
 * or is no regular file at all. fileAmong() compares the picked file's device and inode with each
 * open database and its -wal, -shm and -journal companions. ownDatabaseFile() and databaseFileOf()
 * differ only in which databases they pass in. fileNotToRead() combines the database check with
 * specialFile().
 */
#include "OwnDatabaseFiles.h"

#include "SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {

namespace {

QString fileAmong(const QString &fileName, const QList<SqlConnection::OpenDatabase> &databases)
{
    // An empty name is answered empty without any stat() call.
    if (fileName.isEmpty())
        return {};
    struct stat picked {};
    if (::stat(QFile::encodeName(fileName).constData(), &picked) != 0)
        return {}; // a file that does not exist is none of them
    const auto same = [&picked](quint64 device, quint64 inode) {
        return quint64(picked.st_dev) == device && quint64(picked.st_ino) == inode;
    };
    // The main file comes first with no role, so for each database the file itself is checked
    // before its companions.
    static const struct {
        const char *suffix;
        const char *role;
    } parts[] = {{"", nullptr},
                 {"-wal", "the write-ahead log of "},
                 {"-shm", "the shared-memory index of "},
                 {"-journal", "the rollback journal of "}};
    const QString pickedPath = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    for (const SqlConnection::OpenDatabase &db : databases) {
        if (db.path.isEmpty())
            continue;
        for (const auto &part : parts) {
            bool match = false;
            // An inode of 0 means no identity was recorded, and only the current path is compared.
            if (!*part.suffix && db.inode != 0) {
                // The file the engine opened, also should another file have taken its name since.
                match = same(db.device, db.inode);
            }
            struct stat st {};
            const QString path = db.path + QLatin1String(part.suffix);
            // Runs when the recorded identity did not match, so both the file the engine opened
            // and whatever now has its name count as the database.
            if (!match && ::stat(QFile::encodeName(path).constData(), &st) == 0)
                match = same(quint64(st.st_dev), quint64(st.st_ino));
            if (!match)
                continue;
            // The short answer is given only for the main file under its own cleaned path; a link
            // or another spelling of the path gets the long form naming the database.
            if (!part.role && pickedPath == QDir::cleanPath(db.path))
                return QStringLiteral("the word database that this program has open");
            return QStringLiteral("%1the word database \"%2\" that this program has open")
                .arg(QLatin1String(part.role ? part.role : ""), QDir::toNativeSeparators(db.path));
        }
    }
    return {};
}

} // namespace

QString ownDatabaseFile(const QString &fileName, const SqlConnection *except)
{
    return fileAmong(fileName, SqlConnection::openDatabases(except));
}

QString databaseFileOf(const QString &fileName, const SqlConnection &connection)
{
    return fileAmong(fileName, {connection.opened()});
}

QString specialFile(const QString &fileName)
{
    struct stat st {};
    // Empty names, missing files and regular files all give an empty answer.
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &st) != 0 ||
        S_ISREG(st.st_mode))
        return {};
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("a named pipe (FIFO)");
    if (S_ISSOCK(st.st_mode))
        return QStringLiteral("a socket");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("a folder");
    // Every type not tested above, character and block devices included, is reported as a device.
    return QStringLiteral("a device");
}

QString fileNotToRead(const QString &fileName)
{
    const QString own = ownDatabaseFile(fileName);
    // The database answer takes precedence; specialFile() is asked only when the file is none of
    // the open database files.
    return own.isEmpty() ? specialFile(fileName) : own;
}

} // namespace platform
