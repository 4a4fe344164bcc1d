#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A short write is continued; a write the system refuses returns false with errno set.
bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        data += n;
        left -= n;
    }
    return true;
}

bool readAll(int fd, QByteArray &bytes)
{
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        bytes.append(buffer, n);
    }
}

// So that a rename that was made also survives a crash.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The folder refuses new files but the file itself may be written: rewrite it where it stands.
QString rewriteInPlace(const QByteArray &path, const QByteArray &bytes, int refused)
{
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return reasonOf(refused);
    QByteArray old;
    int error = 0;
    // Every block the new bytes need is taken before the old bytes are touched, so a full disk
    // refuses here; a file system without reservations goes on and relies on the way back.
    if (!readAll(fd, old)
        || (!bytes.isEmpty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, bytes.size()) != 0
            && errno != EOPNOTSUPP && errno != ENOSYS)) {
        error = errno;
        ::close(fd);
        return reasonOf(error);
    }
    const auto put = [fd](const QByteArray &b) {
        return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, b) && ::ftruncate(fd, b.size()) == 0
               && ::fsync(fd) == 0;
    };
    if (!put(bytes)) {
        error = errno;
        put(old); // the old bytes fit where they were
    }
    if (::close(fd) != 0 && error == 0)
        error = errno;
    return error ? reasonOf(error) : QString();
}

std::function<void(const QString &)> &writeObserver()
{
    static std::function<void(const QString &)> observer;
    return observer;
}

QByteArray tempName(const QByteArray &path)
{
    return path + '.' +
           QByteArray::number(QRandomGenerator::global()->generate() % 2176782336u, 36);
}

// Mode and owner of the file replaced, then the bytes, flushed to the disk. Returns 0 or errno.
int fill(int fd, const QByteArray &path, const QByteArray &bytes, const struct stat *old)
{
    if (old) {
        // Root keeps the owner of the file it replaces (others cannot give files away); the mode
        // is kept in any case.
        if (old->st_uid != ::geteuid() || old->st_gid != ::getegid())
            (void)::fchown(fd, old->st_uid, old->st_gid);
        if (::fchmod(fd, old->st_mode & 07777) != 0)
            return errno;
    }
    if (!writeAll(fd, bytes) || ::fsync(fd) != 0)
        return errno;
    if (writeObserver())
        writeObserver()(QFile::decodeName(path));
    return 0;
}

} // namespace

void setWriteObserverForTesting(std::function<void(const QString &)> observer)
{
    writeObserver() = std::move(observer);
}

QString writeFileWhole(const QString &fileName, const QByteArray &bytes)
{
    // Through a link to the file it names, so the link stays a link.
    QString target = fileName;
    const QFileInfo info(fileName);
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    const QByteArray path = QFile::encodeName(target);
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());

    struct stat old {};
    const bool replacing = ::stat(path.constData(), &old) == 0;
    if (replacing && S_ISDIR(old.st_mode))
        return reasonOf(EISDIR);
    // Renaming over a file we may not write would sidestep its protection. A file without its
    // owner's write permission is read-only for everyone, root included, as a read-only file is
    // on Windows.
    if (replacing && ::access(path.constData(), W_OK) != 0)
        return reasonOf(errno);
    if (replacing && !(old.st_mode & S_IWUSR))
        return reasonOf(EACCES);
    const struct stat *keep = replacing ? &old : nullptr;

    // The new bytes go to a file without a name first, so a write cut short (a kill, a crash, a
    // full disk) leaves nothing beside the target; it is named only to be renamed at once.
    int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (const int error = fill(fd, path, bytes, keep)) {
            ::close(fd);
            return reasonOf(error);
        }
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        QByteArray temp;
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            temp = tempName(path);
            linked =
                ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST)
                break;
        }
        const int error = linked != 0 ? errno : 0;
        const int closed = ::close(fd);
        if (linked == 0) {
            if (closed != 0 || ::rename(temp.constData(), path.constData()) != 0) {
                const int failed = errno;
                ::unlink(temp.constData());
                return reasonOf(failed);
            }
            syncFolder(folder);
            return {};
        }
        // Without /proc the unnamed file cannot be named; a named one below does it.
        if (error != ENOENT && error != EPERM && error != EACCES)
            return reasonOf(error);
    }

    QByteArray temp;
    fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = tempName(path);
        fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int error = errno;
        if (replacing && (error == EACCES || error == EPERM))
            return rewriteInPlace(path, bytes, error);
        return reasonOf(error);
    }

    const auto fail = [&](int error) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.constData());
        return reasonOf(error);
    };
    if (const int error = fill(fd, path, bytes, keep))
        return fail(error);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 || ::rename(temp.constData(), path.constData()) != 0)
        return fail(errno);
    syncFolder(folder);
    return {};
}

} // namespace platform
