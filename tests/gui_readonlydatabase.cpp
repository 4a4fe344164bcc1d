#include "ReadOnlyFolder.h"
#include "TestDatabase.h"
#include "WindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace
{

class ReadOnlyDatabase : public WindowFixture
{
};

// A word database on a disk that cannot be written is refused, by name, when the first word set
// opens, as any database that cannot be opened; nothing is shown, so nothing is left to save at
// exit and no second box follows.
TEST_F(ReadOnlyDatabase, IsRefusedByNameWhenTheFirstSetOpensAndExitSaysNothingMore)
{
    const QString program = tmp.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_FALSE(
        makeTestDatabase(program, QString::fromLatin1(kTestDatabaseKey), {}, true).isEmpty());
    const ReadOnlyFolder readOnly(program);
    if (!readOnly.skipReason().isEmpty())
        GTEST_SKIP() << readOnly.skipReason().toStdString();
    const QString db = program + QStringLiteral("/Lexomantis.dll");
    const auto shown = [&] {
        return queryValue(db, QString::fromLatin1(kTestDatabaseKey),
                          "SELECT sum(ShowCount) FROM Words");
    };
    const QVariant shownBefore = shown();
    SetProgramFolderForTesting(readOnly.path());
    writeSettings(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\nLastWord=abandon\n"));
    start();
    win->show();

    const QString refusal =
        QStringLiteral("Cannot open database \"%1\": the file cannot be written "
                       "(it is read-only, or on a read-only disk)")
            .arg(QDir(readOnly.path()).absoluteFilePath("Lexomantis.dll"));
    for (int attempt = 0; attempt < 2; ++attempt) { // each new set tries again
        try {
            win->JumpTo_EdtKeyUp(Qt::Key_Return);
            ADD_FAILURE() << "a word set opened";
        } catch (const std::exception &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), refusal);
        }
        QCoreApplication::processEvents(); // the word card's work, had a word been shown
    }
    EXPECT_FALSE(dm->Word_Q->isActive());
    EXPECT_EQ(messages, QStringList());
    stop();
    EXPECT_EQ(messages, QStringList());
    EXPECT_TRUE(readSettings().contains(QStringLiteral("RunTimes=5")));
    EXPECT_EQ(shown(), shownBefore);
}

} // namespace
