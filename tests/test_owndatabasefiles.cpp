#include "OwnDatabaseFiles.h"
#include "SharedDatabase.h"
#include "SqlConnection.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

// platform::ownDatabaseFile, the one check both programs make before they open a file the learner
// picked: it tells the database files this process has open by device and inode, and only looks.

namespace
{

const QString Key = QStringLiteral("own files key");

class OwnDatabaseFilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        db = makeTestDatabase(tmp.path(), Key);
        ASSERT_FALSE(db.isEmpty());
        connection.open(db, Key);
        ASSERT_TRUE(QFile::exists(db + "-wal"));
        ASSERT_TRUE(QFile::exists(db + "-shm"));
    }
    QString path(const QString &name) const { return tmp.filePath(name); }
    void link(const QString &target, const QString &name) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path(name)).constData()), 0);
    }
    QString named(const char *role) const { return QStringLiteral("%1the word database \"%2\" that this program has open").arg(role, db); }

    QTemporaryDir tmp;
    QString db;
    SqlConnection connection;
};

} // namespace

TEST_F(OwnDatabaseFilesTest, TheDatabaseItsJournalsAndLinksToThemAreNamedWithoutDroppingALock)
{
    const QString journal = db + "-journal"; // a rollback journal, as an engine in that mode keeps
    QFile(journal).open(QIODevice::WriteOnly);
    link(db, "link.txt");
    link(path("link.txt"), "link-to-link.txt");
    link(db + "-wal", "wal-link.txt");
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(path("hard.txt")).constData()), 0);
    const auto locksHeld = [this] { return engineLocksHeld(db); };
    ASSERT_TRUE(locksHeld()) << "the database is not open";

    const struct {
        QString file;
        QString expected;
    } cases[] = {
        {db, "the word database that this program has open"},
        {tmp.path() + "/./Lexomantis.dll", "the word database that this program has open"},
        {db + "-wal", named("the write-ahead log of ")},
        {db + "-shm", named("the shared-memory index of ")},
        {journal, named("the rollback journal of ")},
        {path("link.txt"), named("")},
        {path("link-to-link.txt"), named("")},
        {path("hard.txt"), named("")},
        {path("wal-link.txt"), named("the write-ahead log of ")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(platform::ownDatabaseFile(c.file), c.expected);
    }
    // A name relative to the current directory is looked up there, as opening it would.
    const QString current = QDir::currentPath();
    QDir::setCurrent(tmp.path());
    EXPECT_EQ(platform::ownDatabaseFile("Lexomantis.dll-wal"), named("the write-ahead log of "));
    QDir::setCurrent(current);

    EXPECT_TRUE(locksHeld()) << "looking at the files dropped a lock";
}

TEST_F(OwnDatabaseFilesTest, OtherFilesMissingFilesAndClosedOrExceptedDatabasesAreNone)
{
    QFile other(path("words.txt"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("apple\n");
    other.close();
    link(db + "-journal", "dangling.txt"); // a journal not there (yet)
    for (const QString &file : {path("words.txt"), db + "-journal", path("dangling.txt"), path("missing.txt"),
                                QString(), tmp.path()}) {
        SCOPED_TRACE(file.toStdString());
        EXPECT_EQ(platform::ownDatabaseFile(file), QString());
    }
    // The connection about to open another database is not counted; any other one is.
    EXPECT_EQ(platform::ownDatabaseFile(db, &connection), QString());
    SqlConnection second;
    EXPECT_EQ(platform::ownDatabaseFile(db, &second), "the word database that this program has open");
    connection.close();
    EXPECT_EQ(platform::ownDatabaseFile(db), QString());
    EXPECT_EQ(platform::databaseFileOf(db, connection), QString());
    EXPECT_EQ(platform::ownDatabaseFile(db + "-shm"), QString());
}

TEST_F(OwnDatabaseFilesTest, EveryOpenConnectionCountsAndTheOpenedFileKeepsCountingUnderAnotherName)
{
    QTemporaryDir otherDir;
    const QString otherDb = makeTestDatabase(otherDir.path(), Key);
    SqlConnection other;
    other.open(otherDb, Key);
    EXPECT_EQ(platform::ownDatabaseFile(db), "the word database that this program has open");
    EXPECT_EQ(platform::ownDatabaseFile(otherDb + "-wal"),
              QStringLiteral("the write-ahead log of the word database \"%1\" that this program has open").arg(otherDb));
    EXPECT_EQ(SqlConnection::openDatabases(&connection).size(), SqlConnection::openDatabases().size() - 1);

    // Asked of one connection, only its own database and journals count.
    EXPECT_EQ(platform::databaseFileOf(db + "-wal", other), QString());
    EXPECT_EQ(platform::databaseFileOf(otherDb + "-wal", other),
              QStringLiteral("the write-ahead log of the word database \"%1\" that this program has open").arg(otherDb));
    EXPECT_EQ(platform::databaseFileOf(db, connection), "the word database that this program has open");

    // The file the engine has open is still the database when it was renamed meanwhile.
    ASSERT_TRUE(QFile::rename(otherDb, otherDir.filePath("moved.dll")));
    EXPECT_EQ(platform::ownDatabaseFile(otherDir.filePath("moved.dll")),
              QStringLiteral("the word database \"%1\" that this program has open").arg(otherDb));
    ASSERT_TRUE(QFile::rename(otherDir.filePath("moved.dll"), otherDb));
}
