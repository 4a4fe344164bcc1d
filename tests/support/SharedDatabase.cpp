/*
 * Lets a test see a database from outside this process. posixLocksHeld matches the kernel's lock
 * table against each file's device and inode. engineLocksHeld repeats that check for the database
 * and its -shm. runPeer runs SQL in a separate helper process and collects its output lines.
 */
#include "SharedDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

QList<int> posixLocksHeld(const QStringList &paths)
{
    QStringList ids; // "maj:min:inode", as the kernel prints a lock's file
    for (const QString &path : paths) {
        struct stat st {};
        // A path that stat cannot reach keeps an empty id, which no /proc/locks line matches, so
        // its count stays -1.
        ids << (::stat(QFile::encodeName(path).constData(), &st) == 0
                    ? QString::asprintf("%02x:%02x:%llu", major(st.st_dev), minor(st.st_dev),
                                        static_cast<unsigned long long>(st.st_ino))
                    : QString());
    }
    QList<int> counts;
    for (const QString &id : ids)
        counts << (id.isEmpty() ? -1 : 0);
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly | QIODevice::Text)) {
        ADD_FAILURE() << "cannot read /proc/locks";
        return counts;
    }
    const QString pid = QString::number(::getpid());
    // "1: POSIX  ADVISORY  READ 1772 fe:00:10952871 128 128"; waiting requests carry "->".
    for (const QByteArray &line : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // A waiting request has "->" where POSIX would stand, so only granted POSIX locks of this
        // process pass. Each line is one locked range, so a file locked in two ranges counts 2.
        if (f.size() < 6 || f.at(1) != QLatin1String("POSIX") || f.at(4) != pid)
            continue;
        const qsizetype at = ids.indexOf(f.at(5));
        if (at >= 0 && !ids.at(at).isEmpty())
            ++counts[at];
    }
    return counts;
}

bool engineLocksHeld(const QString &database)
{
    const QStringList files = {database, database + QStringLiteral("-shm")};
    for (int read = 0; read < 3; ++read) {
        const QList<int> held = posixLocksHeld(files);
        // One read that shows both files locked is enough. A read that missed a line is followed
        // by another, up to three reads.
        if (held.at(0) > 0 && held.at(1) > 0)
            return true;
    }
    return false;
}

QStringList runPeer(const QString &dbPath, const QString &password, const QStringList &sql)
{
    QProcess peer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LEXO_PEER_KEY"), password);
    peer.setProcessEnvironment(env);
    peer.start(QCoreApplication::applicationDirPath() + QStringLiteral("/db_peer"), QStringList{dbPath} + sql);
    if (!peer.waitForFinished(-1) || peer.exitStatus() != QProcess::NormalExit || peer.exitCode() != 0) {
        ADD_FAILURE() << "db_peer: " << peer.errorString().toStdString() << " "
                      << peer.readAllStandardError().toStdString();
        return {};
    }
    QStringList rows = QString::fromUtf8(peer.readAllStandardOutput()).split(QLatin1Char('\n'));
    // For the output "a\nb\n" the split gives a, b and an empty piece, which is dropped here; with
    // no output at all the list ends empty.
    rows.removeLast(); // after the last line break
    return rows;
}
