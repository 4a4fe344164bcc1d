/*
 * Mounts a size-limited tmpfs over a private temporary folder, so a test can run a disk out of
 * space or make it read-only. The filler file is what fill grows and empty removes.
 */
#include "SmallDisk.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const char *size)
{
    const QByteArray options = QByteArray("size=") + size + ",mode=0755";
    if (::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", 0, options.constData()) == 0)
        m_mounted = true;
    else
        m_whyNot = QStringLiteral("cannot mount a small tmpfs here (%1); run as root to test a full disk")
                       .arg(QString::fromLocal8Bit(std::strerror(errno)));
}

SmallDisk::~SmallDisk()
{
    // The detach is lazy, so unmounting succeeds even while a file on the disk is still open. The
    // QTemporaryDir member is removed only after this body has run.
    if (m_mounted)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

void SmallDisk::fill(qint64 room)
{
    const int fd = ::open(QFile::encodeName(filePath(QLatin1String(FillerName))).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    static const QByteArray block(65536, 'f');
    // Large blocks first, then single bytes into the last page.
    for (const qsizetype size : {qsizetype(65536), qsizetype(4096), qsizetype(1)}) {
        // Each size is written until a write comes back short, so the file grows until the disk
        // takes no further byte.
        while (::write(fd, block.constData(), size_t(size)) == size) {
        }
    }
    if (room > 0)
        ::ftruncate(fd, ::lseek(fd, 0, SEEK_END) - room);
    ::close(fd);
}

void SmallDisk::empty()
{
    QFile::remove(filePath(QLatin1String(FillerName)));
}

void SmallDisk::remountReadOnly()
{
    ::mount("tmpfs", QFile::encodeName(path()).constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
}

QStringList SmallDisk::files() const
{
    return QDir(path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

void SmallDisk::put(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray SmallDisk::bytes(const QString &fileName)
{
    QFile f(fileName);
    // A file that cannot be read comes back as "<missing>", which no empty or real content equals.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
