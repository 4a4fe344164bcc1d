// Writes the database refuses while the learner works: the count of a word being stepped onto
// (a full disk, an engine error) and a grade or a note another program's rule refuses or whose
// row it deleted. The learner is told once, the window shows one word as stored, and every step
// works again.
#include "WindowFixture.h"

#include "DataBindings.h"
#include "FocusFrame.h"
#include "QtPrinters.h"
#include "SharedDatabase.h"
#include "SmallDisk.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"
#include "uHandleIni.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <memory>

namespace
{

// Four words the tests take as consecutive in the opened set: PageDown steps kBefore to kWord,
// kWord to kNext and kNext to kAfter.
const QString kBefore = QStringLiteral("abduct");
const QString kWord = QStringLiteral("accredit");
const QString kNext = QStringLiteral("adversity");
const QString kAfter = QStringLiteral("affect");

} // namespace

class RefusedWritesTest : public WindowFixture
{
protected:
    // Runs the window from a small tmpfs of its own, which a test can fill.
    bool startOnSmallDisk()
    {
        // An 8 MB tmpfs. When it cannot be mounted, the caller skips with whyNot().
        disk = std::make_unique<SmallDisk>("8m");
        if (!disk->mounted())
            return false;
        // The database is made in the usual folder first if needed, then copied onto the small
        // disk. The program folder and settings file are pointed there, so the window reads and
        // writes only on that disk.
        if (!QFile::exists(WindowFixture::dbPath()))
            makeTestDatabase(tmp.path(), QString::fromLatin1(kTestDatabaseKey), extraSql, withSample);
        QFile::copy(WindowFixture::dbPath(), disk->filePath(QStringLiteral("Lexomantis.dll")));
        SetProgramFolderForTesting(disk->path());
        SetSettingsFileNameForTesting(disk->filePath(QStringLiteral("Lexomantis.Ini")));
        return true;
    }
    QString db() const
    {
        // The small disk's copy once one exists, else the fixture's database.
        return disk ? disk->filePath(QStringLiteral("Lexomantis.dll")) : WindowFixture::dbPath();
    }
    QVariant stored(const QString &word, const QString &column) const
    {
        return queryValue(db(), QString::fromLatin1(kTestDatabaseKey),
                          QStringLiteral("SELECT %1 FROM Words WHERE Word='%2'").arg(column, word));
    }
    // Runs the statements through a connection of its own, as another program would.
    void peer(const QStringList &sql) { runPeer(db(), QString::fromLatin1(kTestDatabaseKey), sql); }

    // The data set, the card, the position label, the bound controls and the frame all show
    // `word` as the database holds it, or as it was read when the row is gone.
    void expectShownAsStored(const QString &word, int count, const QString &level)
    {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(win->GetCurrentWord(), word);
        EXPECT_FALSE(dm->Word_Q->isEditing());
        // The word label, with tags and dots removed, must read as the word.
        EXPECT_EQ(win->RichWord_Lab->text()
                      .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                      .remove(QLatin1Char('.')),
                  word);
        // The position label starts with the record number and a slash.
        EXPECT_TRUE(win->WordIndex_Lab->text().startsWith(QString::number(dm->Word_Q->recNo()) + u'/'))
            << win->WordIndex_Lab->text().toStdString();
        EXPECT_EQ(win->EnglishMeanings_Memo->toPlainText(),
                  dm->Word_Q->asString(QStringLiteral("EnglishMeanings")));
        EXPECT_EQ(win->ShowCount_DBText->text(), QString::number(count));
        // 'A' gives button 0, 'B' 1 and 'C' 2; an empty level gives -1, meaning no button checked.
        const int index = level.isEmpty() ? -1 : level.at(0).unicode() - 'A';
        EXPECT_EQ(win->LearnLevel_Btns->checkedId(), index);
        // Pen colour per level: 0x008000 for A, 0x646464 for B, and 0x4080FF for C and for no
        // level.
        EXPECT_EQ(win->LevelFrame->PenColor(),
                  index == 0 ? TColor(0x008000) : index == 1 ? TColor(0x646464) : TColor(0x4080FF));
    }

    std::unique_ptr<SmallDisk> disk;
};

// ---- a count that cannot be written ------------------------------------------------------------

struct CountFailure {
    const char *name;
    bool fullDisk;
};

class CountFailureTest : public RefusedWritesTest, public ::testing::WithParamInterface<CountFailure>
{
};

TEST_P(CountFailureTest, IsReportedAndTheStepEndsOnOneWord)
{
    const bool fullDisk = GetParam().fullDisk;
    // The full-disk case skips when the small disk cannot be mounted.
    if (fullDisk && !startOnSmallDisk())
        GTEST_SKIP() << disk->whyNot().toStdString();
    startShownOn(kWord);
    const int nextCount = stored(kNext, QStringLiteral("ShowCount")).toInt();
    const int afterCount = stored(kAfter, QStringLiteral("ShowCount")).toInt();
    const QString nextLevel = stored(kNext, QStringLiteral("LearnLevel")).toString();

    // Both failures report a message containing "full": the filled disk through the engine, and
    // the trigger through its own RAISE text on kNext's count update only.
    if (fullDisk)
        disk->fill();
    else
        peer({QStringLiteral("CREATE TRIGGER FailCount BEFORE UPDATE OF ShowCount ON Words WHEN "
                             "OLD.Word='%1' BEGIN SELECT RAISE(ABORT, 'database or disk is full "
                             "(injected)'); END")
                  .arg(kNext)});
    // Steps onto kNext, whose count update fails.
    typeKey(Qt::Key_PageDown);

    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("full"))) << messages.first().toStdString();
    // The card is on kNext with the count it had before, not the one that failed to post.
    expectShownAsStored(kNext, nextCount, nextLevel);

    // With the disk free again the learner grades the word the card shows and steps on.
    if (fullDisk)
        disk->empty();
    else
        peer({QStringLiteral("DROP TRIGGER FailCount")});
    // Keypad 2 grades the word the card shows, which must be kNext; it is stored as B below.
    typeKey(Qt::Key_2, Qt::KeypadModifier);
    typeKey(Qt::Key_PageDown);
    EXPECT_EQ(win->GetCurrentWord(), kAfter);
    // Neither the grade nor the step brought a second message.
    EXPECT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    stop();
    EXPECT_EQ(stored(kNext, QStringLiteral("LearnLevel")).toString(), QStringLiteral("B"));
    EXPECT_EQ(stored(kWord, QStringLiteral("LearnLevel")).toString(), QStringLiteral("C"));
    // kNext's failed count is not posted later, while kAfter's step posts normally.
    EXPECT_EQ(stored(kNext, QStringLiteral("ShowCount")).toInt(), nextCount);
    EXPECT_EQ(stored(kAfter, QStringLiteral("ShowCount")).toInt(), afterCount + 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, CountFailureTest,
                         ::testing::Values(CountFailure{"EngineError", false}, CountFailure{"FullDisk", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- a change another program refuses ------------------------------------------------------------

struct Refusal {
    std::string name;
    bool deletes; // the row is gone rather than refused
    // Gives the statements that set up the refusal; the test runs them as the peer.
    std::function<QStringList(RefusedWritesTest &)> sql;
    bool note; // a note posted on the Edit page, else a keypad grade
};

class RefusedChangeTest : public RefusedWritesTest, public ::testing::WithParamInterface<Refusal>
{
public:
    // A rule added to the table's own definition, as another program may do.
    QStringList addCheck()
    {
        // Reads the table's CREATE statement, inserts a CHECK before its last parenthesis that
        // refuses any IsChanged other than 0 on kWord, and writes it back with writable_schema on.
        // Raising schema_version makes open connections reload the schema. Single quotes are
        // doubled so the text survives as an SQL literal.
        QString sql = dbValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='table' AND name='Words'"))
                          .toString();
        sql.insert(sql.lastIndexOf(u')'), QStringLiteral(", CHECK (Word <> '%1' OR IsChanged = 0)").arg(kWord));
        const int version = dbValue(QStringLiteral("PRAGMA schema_version")).toInt();
        return {QStringLiteral("PRAGMA writable_schema=ON"),
                QStringLiteral("UPDATE sqlite_master SET sql='%1' WHERE type='table' AND name='Words'")
                    .arg(QString(sql).replace(u'\'', QStringLiteral("''"))),
                QStringLiteral("PRAGMA schema_version=%1").arg(version + 1)};
    }
};

TEST_P(RefusedChangeTest, IsReportedOnceAndTheLearnerMovesOn)
{
    const Refusal &r = GetParam();
    // The step onto kWord counts it, so its count is read only after that step.
    startShownOn(kBefore);
    typeKey(Qt::Key_PageDown);
    ASSERT_EQ(win->GetCurrentWord(), kWord);
    const int count = stored(kWord, QStringLiteral("ShowCount")).toInt();
    const QString help = stored(kWord, QStringLiteral("MemoryHelp")).toString();
    // The rule comes in after the window already has kWord loaded.
    peer(r.sql(*this));

    // The note path edits the memo on the Property page and posts from the Edit page's navigator;
    // the grade path uses keypad 1.
    if (r.note) {
        win->Word_PC->setCurrentWidget(win->Property_TS);
        win->MemoryHelp_DBMemo->setFocus();
        win->MemoryHelp_DBMemo->moveCursor(QTextCursor::End);
        QTest::keyClicks(win->MemoryHelp_DBMemo, QStringLiteral(" my note"));
        ASSERT_TRUE(dm->Word_Q->isEditing());
        win->Word_PC->setCurrentWidget(win->Edit_TS);
        auto *nav = win->findChild<DataNavigator *>(QStringLiteral("Edit_Navigator"));
        ASSERT_NE(nav, nullptr);
        QTest::mouseClick(nav->button(DataNavigator::Post), Qt::LeftButton);
    } else {
        typeKey(Qt::Key_1, Qt::KeypadModifier);
    }

    // Exactly one message, naming the word and saying it could not be saved.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.first().contains(kWord)) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("could not be saved"))) << messages.first().toStdString();
    // The card falls back to the stored row, or to what was read before the row was deleted: the
    // count, level C and the old note.
    expectShownAsStored(kWord, count, QStringLiteral("C"));
    EXPECT_EQ(win->MemoryHelp_DBMemo->toPlainText(), help);

    // Every step and key works again, and the message does not come back.
    typeKey(Qt::Key_PageDown);
    EXPECT_EQ(win->GetCurrentWord(), kNext);
    // Keypad 2 grades kNext, stored as B below; stepping back to kWord must bring no further
    // message.
    typeKey(Qt::Key_2, Qt::KeypadModifier);
    typeKey(Qt::Key_PageUp);
    EXPECT_EQ(win->GetCurrentWord(), kWord);
    EXPECT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    stop();
    EXPECT_EQ(stored(kNext, QStringLiteral("LearnLevel")).toString(), QStringLiteral("B"));
    // A deleted row stays gone; a refused one keeps its level, its note and IsChanged 0.
    if (r.deletes) {
        EXPECT_EQ(dbValue(QStringLiteral("SELECT count(*) FROM Words WHERE Word='%1'").arg(kWord)).toInt(), 0);
    } else {
        EXPECT_EQ(stored(kWord, QStringLiteral("LearnLevel")).toString(), QStringLiteral("C"));
        EXPECT_EQ(stored(kWord, QStringLiteral("MemoryHelp")).toString(), help);
        EXPECT_EQ(stored(kWord, QStringLiteral("IsChanged")).toInt(), 0);
    }
}

namespace
{
// Three rules, each with a grade and a note, give six cases named like CheckGrade or
// DeletedRowNote.
std::vector<Refusal> refusals()
{
    // The cast in the Check rule holds because every case runs in a RefusedChangeTest.
    const struct {
        const char *name;
        bool deletes;
        std::function<QStringList(RefusedWritesTest &)> sql;
    } rules[] = {
        {"Check", false, [](RefusedWritesTest &t) { return static_cast<RefusedChangeTest &>(t).addCheck(); }},
        {"Trigger", false,
         [](RefusedWritesTest &) {
             return QStringList{QStringLiteral("CREATE TRIGGER Refuse BEFORE UPDATE OF LearnLevel, MemoryHelp "
                                               "ON Words WHEN OLD.Word='%1' BEGIN SELECT RAISE(ABORT, "
                                               "'changes to this word are refused'); END")
                                    .arg(kWord)};
         }},
        {"DeletedRow", true,
         [](RefusedWritesTest &) {
             return QStringList{QStringLiteral("DELETE FROM Words WHERE Word='%1'").arg(kWord)};
         }},
    };
    std::vector<Refusal> all;
    for (const auto &rule : rules)
        for (bool note : {false, true})
            all.push_back({std::string(rule.name) + (note ? "Note" : "Grade"), rule.deletes, rule.sql, note});
    return all;
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Rules, RefusedChangeTest, ::testing::ValuesIn(refusals()),
                         [](const auto &info) { return info.param.name; });
