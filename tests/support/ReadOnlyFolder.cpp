/*
 * Makes a folder read-only for a test and restores it afterwards. For a non-root user the
 * constructor takes write permission from the folder and its files, and the destructor gives it
 * back. As root, whom permissions do not stop, it bind-mounts the folder onto a new temporary
 * directory and remounts that read-only. If either mount fails, it records a skip reason instead.
 */
#include "ReadOnlyFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace
{

QString run(const QStringList &command)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    // Waits with no time limit; on failure it returns the command, its merged output and the
    // process error text, and on success an empty string.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return command.join(u' ') + QStringLiteral(": ") +
               QString::fromLocal8Bit(p.readAll()).trimmed() + p.errorString();
    return QString();
}

void setWritable(const QString &folder, bool writable)
{
    const QFileDevice::Permissions read = QFileDevice::ReadOwner | QFileDevice::ReadUser;
    const QFileDevice::Permissions write =
        writable ? QFileDevice::WriteOwner | QFileDevice::WriteUser : QFileDevice::Permissions();
    // Only files directly inside the folder; subfolders are not visited.
    QDirIterator files(folder, QDir::Files | QDir::Hidden);
    while (files.hasNext())
        QFile::setPermissions(files.next(), read | write);
    // The folder keeps its execute bits so it can still be entered and listed.
    QFile::setPermissions(folder, read | write | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace

ReadOnlyFolder::ReadOnlyFolder(const QString &folder) : m_folder(folder)
{
    if (geteuid() != 0) {
        setWritable(m_folder, false);
        m_path = m_folder;
        return;
    }
    QTemporaryDir mountPoint;
    // Kept after the QTemporaryDir goes out of scope, because the directory must live on as the
    // mount point until the destructor removes it.
    mountPoint.setAutoRemove(false);
    m_mountPoint = mountPoint.path();
    QString error = run({"mount", "--bind", m_folder, m_mountPoint});
    if (error.isEmpty()) {
        error = run({"mount", "-o", "remount,bind,ro", m_mountPoint});
        // Undoes the bind if the read-only remount fails, so no writable mount is left behind.
        if (!error.isEmpty())
            run({"umount", m_mountPoint});
    }
    if (!error.isEmpty()) {
        m_skipReason = QStringLiteral("no read-only bind mount here (") + error + u')';
        QDir().rmdir(m_mountPoint);
        m_mountPoint.clear();
        return;
    }
    m_path = m_mountPoint;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (!m_mountPoint.isEmpty()) {
        // Lazily: a connection a failed test left open must not keep the mount.
        run({"umount", "-l", m_mountPoint});
        QDir().rmdir(m_mountPoint);
    } else if (m_skipReason.isEmpty()) {
        setWritable(m_folder, true);
    }
}
