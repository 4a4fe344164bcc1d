// Writing a file whole: the old file stays as it was unless every new byte reached the disk,
// and a refusal names the system's reason. Full and read-only disks are small tmpfs mounts.
#include "QtPrinters.h"
#include "SafeFile.h"
#include "SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::writeFileWhole;

namespace
{

const QString noSpace = QStringLiteral("No space left on device");

mode_t modeOf(const QString &fileName)
{
    struct stat st {};
    ::stat(QFile::encodeName(fileName).constData(), &st);
    return st.st_mode & 07777;
}

class SafeFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
    }
    SmallDisk disk;
};

} // namespace

TEST_F(SafeFileTest, AFullDiskKeepsTheOldFileWholeAndSaysWhy)
{
    const QString file = disk.filePath("target.txt");
    const QByteArray old = "old content\r\n";
    SmallDisk::put(file, old);
    // A write that finds no room at all, and one that fits in part before the disk is full.
    const struct {
        qint64 room;
        QByteArray bytes;
    } cases[] = {{0, "new\r\n"}, {0, QByteArray(300 * 1024, 'n')}, {64 * 1024, QByteArray(300 * 1024, 'n')}};
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("%1 bytes, %2 free").arg(c.bytes.size()).arg(c.room).toStdString());
        disk.fill(c.room);
        EXPECT_EQ(writeFileWhole(file, c.bytes), noSpace);
        EXPECT_EQ(SmallDisk::bytes(file), old);
        EXPECT_EQ(writeFileWhole(disk.filePath("new.txt"), c.bytes), noSpace);
        EXPECT_EQ(disk.files(), (QStringList{"filler", "target.txt"}));
        disk.empty();
    }
    EXPECT_EQ(writeFileWhole(file, "new"), QString());
    EXPECT_EQ(SmallDisk::bytes(file), "new");
    EXPECT_EQ(disk.files(), QStringList{"target.txt"});
}

TEST_F(SafeFileTest, ANewFileGetsTheUsualRightsAndAReplacedOneKeepsItsOwnAndStaysBehindItsLink)
{
    const mode_t mask = ::umask(022);
    EXPECT_EQ(writeFileWhole(disk.filePath("new.txt"), "a"), QString());
    EXPECT_EQ(modeOf(disk.filePath("new.txt")), 0644u);

    const QString file = disk.filePath("private.txt");
    SmallDisk::put(file, "old");
    ::chmod(QFile::encodeName(file).constData(), 0600);
    ::umask(0);
    EXPECT_EQ(writeFileWhole(file, "replaced"), QString());
    EXPECT_EQ(SmallDisk::bytes(file), "replaced");
    EXPECT_EQ(modeOf(file), 0600u);
    ::umask(mask);

    const QString link = disk.filePath("link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(writeFileWhole(link, "through the link"), QString());
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(SmallDisk::bytes(file), "through the link");
}

TEST_F(SafeFileTest, RefusalsKeepTheOldFileAndNameTheReason)
{
    const QString file = disk.filePath("target.txt");
    SmallDisk::put(file, "old");
    ASSERT_TRUE(QDir(disk.path()).mkdir("folder"));

    // Read-only for everyone, root included.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(writeFileWhole(file, "new"), "Permission denied");
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(writeFileWhole(disk.filePath("folder"), "new"), "Is a directory");
    EXPECT_EQ(writeFileWhole(disk.filePath("missing/target.txt"), "new"), "No such file or directory");

    disk.remountReadOnly();
    EXPECT_EQ(writeFileWhole(file, "new"), "Read-only file system");
    EXPECT_EQ(writeFileWhole(disk.filePath("other.txt"), "new"), "Read-only file system");

    EXPECT_EQ(SmallDisk::bytes(file), "old");
    EXPECT_EQ(disk.files(), QStringList{"target.txt"});
}

// A folder that refuses new files, holding a file its user may write: the file is rewritten in
// place, and a full disk still leaves it whole. Run as an ordinary user in a child process,
// since root is never refused.
TEST_F(SafeFileTest, AWritableFileInAReadOnlyFolderIsRewrittenInPlace)
{
    const uid_t nobody = 65534;
    const QString file = disk.filePath("settings.ini");
    SmallDisk::put(file, "old");
    ASSERT_EQ(::chown(QFile::encodeName(file).constData(), nobody, nobody), 0);
    // The disk's folder (mode 0755) stays root's.

    const auto asNobody = [&](const QByteArray &bytes) {
        int out[2];
        if (::pipe(out) != 0)
            return QString("no pipe");
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(out[0]);
            if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                ::_exit(2);
            const QByteArray reason = writeFileWhole(file, bytes).toUtf8();
            ::_exit(::write(out[1], reason.constData(), size_t(reason.size())) == reason.size() ? 0 : 3);
        }
        ::close(out[1]);
        QByteArray reason;
        char buffer[256];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            reason.append(buffer, n);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? QString::fromUtf8(reason)
                                                             : QString("child failed");
    };

    EXPECT_EQ(asNobody("shorter, then longer than before: " + QByteArray(5000, 'x')), QString());
    EXPECT_EQ(asNobody("new"), QString());
    EXPECT_EQ(SmallDisk::bytes(file), "new");
    EXPECT_EQ(disk.files(), QStringList{"settings.ini"});

    disk.fill();
    EXPECT_EQ(asNobody(QByteArray(300 * 1024, 'n')), noSpace);
    EXPECT_EQ(SmallDisk::bytes(file), "new");
    EXPECT_EQ(disk.files(), (QStringList{"filler", "settings.ini"}));
}

// A process killed while its new bytes are on their way: the old file as it was (or still no
// file), and nothing else beside it.
TEST_F(SafeFileTest, AWriteCutShortByAKillLeavesNothingBesideTheTarget)
{
    const QString file = disk.filePath("target.txt");
    for (const bool replacing : {true, false}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        QFile::remove(file);
        if (replacing)
            SmallDisk::put(file, "old");
        const pid_t child = ::fork();
        if (child == 0) {
            platform::setWriteObserverForTesting([](const QString &) { ::_exit(0); });
            (void)writeFileWhole(file, QByteArray(100 * 1024, 'n'));
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(disk.files(), replacing ? QStringList{"target.txt"} : QStringList{});
        if (replacing) {
            EXPECT_EQ(SmallDisk::bytes(file), "old");
        }
    }
}
