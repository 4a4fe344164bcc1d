// Words another process writes while the learner steps over them: a second copy of the program
// on the same folder, or the importer merging progress into the database the window holds open.
// A shown word counts from its stored count and shows its stored level.
#include "WindowFixture.h"

#include "DataBindings.h"
#include "DataPacket.h"
#include "FocusFrame.h"
#include "MemoryTable.h"
#include "QtPrinters.h"
#include "SharedDatabase.h"
#include "SqlDataSet.h"
#include "importer/ImporterHost.h"
#include "importer/uDM.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QApplication>
#include <QButtonGroup>
#include <QRegularExpression>
#include <QTest>
#include <functional>

namespace
{

// Three neighbouring words in the set's order, as the PageDown and PageUp asserts show: the test
// starts on kBefore, kWord follows it, and kAfter follows kWord.
const QString kWord = QStringLiteral("conducive");
const QString kBefore = QStringLiteral("circumspect");
const QString kAfter = QStringLiteral("conduct");

// The host the importer reports through while it runs inside the test. It drops the count report
// and gives a null window.
class QuietImporterHost : public importer::ImporterHost
{
public:
    void ShowImportCount(const QString &) override {}
    QWidget *HostWindow() override { return nullptr; }
};

} // namespace

// Declared ahead because OtherWriter's function takes the fixture as its first argument.
class SharedWordsTest;

// Writes `count`, `level` and `help` into the row of `word`, from outside the window.
struct OtherWriter {
    const char *name;
    // Called with the fixture, the word, and the count, level and help text to store.
    std::function<void(SharedWordsTest &, const QString &word, int count, const QString &level,
                       const QString &help)>
        write;
};

// Each test runs once per OtherWriter, so the window sees the same change by two different routes.
class SharedWordsTest : public WindowFixture, public ::testing::WithParamInterface<OtherWriter>
{
public:
    using WindowFixture::dbPath;

    // The learner steps forward, then back: the word has been read and shown once.
    void stepOverAndBack()
    {
        typeKey(Qt::Key_PageDown);
        ASSERT_EQ(win->GetCurrentWord(), kWord);
        typeKey(Qt::Key_PageUp);
        // Back on kBefore, so the next PageDown reads kWord again after the other writer has run.
        ASSERT_EQ(win->GetCurrentWord(), kBefore);
    }
    // QButtonGroup gives -1 when no button is checked.
    int checkedLevel() const { return win->LearnLevel_Btns->checkedId(); }

    // Writes through the importer: a single user-data row is saved to a file in the temp folder,
    // then loaded and merged into the database in dir(), with level, count and help all selected.
    void importRow(const QString &word, int count, const QString &level, const QString &help)
    {
        QuietImporterHost host;
        // The importer reaches its host through this global. It points at the local host only for
        // the import and is set back to null before host goes out of scope.
        importer::Main_FrmHost = &host;
        MemoryTable rows;
        rows.setColumns(importer::TDM::UserDataColumns());
        // One row, in this order: word, level, count, two empty values, help.
        rows.open({{word, level, count, QVariant(), QVariant(), help}});
        const QString file = tmp.filePath(QStringLiteral("progress.udf"));
        DataPacket::saveToFile(rows, file);
        {
            importer::TDM importerDM;
            importerDM.LoadUserDataFile(file);
            importerDM.ImportUserData(dir(),
                                      {.LearnLevel = true, .ShowCount = true, .MemoryHelp = true});
        }
        importer::Main_FrmHost = nullptr;
        messages.clear(); // the importer's own report
    }
};

TEST_P(SharedWordsTest, AShownWordCountsFromTheStoredCountAndShowsTheStoredLevel)
{
    startShownOn(kBefore);
    stepOverAndBack();
    ASSERT_EQ(wordValue(kWord, QStringLiteral("ShowCount")).toInt(), 1);
    // Baseline: one showing and level C. The 16 checked later can then come only from the writer's
    // 15 plus one more showing.
    ASSERT_EQ(wordValue(kWord, QStringLiteral("LearnLevel")).toString(), QStringLiteral("C"));

    // Written while the window still holds kWord's row from the earlier showing.
    GetParam().write(*this, kWord, 15, QStringLiteral("A"), QStringLiteral("written elsewhere"));
    typeKey(Qt::Key_PageDown);

    ASSERT_EQ(win->GetCurrentWord(), kWord);
    // 15 stored plus 1 for this showing gives 16. Counting from the window's own earlier 1 would
    // give 2.
    EXPECT_EQ(wordValue(kWord, QStringLiteral("ShowCount")).toInt(), 16);
    EXPECT_EQ(wordValue(kWord, QStringLiteral("LearnLevel")).toString(), QStringLiteral("A"));
    EXPECT_EQ(wordValue(kWord, QStringLiteral("MemoryHelp")).toString(),
              QStringLiteral("written elsewhere"));
    // The showing itself leaves the row unmarked as changed.
    EXPECT_EQ(wordValue(kWord, QStringLiteral("IsChanged")).toInt(), 0);
    // The card and the controls bound to the row show it as stored.
    EXPECT_EQ(win->ShowCount_DBText->text(), QStringLiteral("16"));
    EXPECT_EQ(checkedLevel(), 0); // "Mastered"
    // Level A draws the frame in green.
    EXPECT_EQ(win->LevelFrame->PenColor(), TColor(0x008000));
    EXPECT_EQ(win->MemoryHelp_DBMemo->toPlainText(), QStringLiteral("written elsewhere"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    // What the next start finds.
    stop();
    startShownOn(kBefore);
    typeKey(Qt::Key_PageDown);
    ASSERT_EQ(win->GetCurrentWord(), kWord);
    // The restart reads 16 from the database, and one more showing makes 17.
    EXPECT_EQ(wordValue(kWord, QStringLiteral("ShowCount")).toInt(), 17);
    EXPECT_EQ(checkedLevel(), 0);
}

// "AnotherCopy" runs the update through runPeer on the same database file and key. "Importer" uses
// importRow inside this process. The level, help and word are pasted into the SQL text as given.
INSTANTIATE_TEST_SUITE_P(
    Writers, SharedWordsTest,
    ::testing::Values(
        OtherWriter{"AnotherCopy",
                    [](SharedWordsTest &t, const QString &word, int count, const QString &level,
                       const QString &help) {
                        runPeer(t.dbPath(), QString::fromLatin1(kTestDatabaseKey),
                                {QStringLiteral("UPDATE Words SET ShowCount=%1, LearnLevel='%2', "
                                                "MemoryHelp='%3' WHERE Word='%4'")
                                     .arg(count)
                                     .arg(level, help, word)});
                    }},
        OtherWriter{"Importer",
                    [](SharedWordsTest &t, const QString &word, int count, const QString &level,
                       const QString &help) { t.importRow(word, count, level, help); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SharedWordsTest, AWordDeletedElsewhereIsShownAsReadAndCountsNothing)
{
    startShownOn(kBefore);
    stepOverAndBack();
    // The row is removed after one showing, while the window still holds it.
    runPeer(dbPath(), QString::fromLatin1(kTestDatabaseKey),
            {QStringLiteral("DELETE FROM Words WHERE Word='%1'").arg(kWord)});

    typeKey(Qt::Key_PageDown);
    ASSERT_EQ(win->GetCurrentWord(), kWord);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The card still shows the earlier count of 1, and no new count is written for a row that is
    // gone.
    EXPECT_EQ(win->ShowCount_DBText->text(), QStringLiteral("1"));
    // The label's markup tags and the dots it adds inside the word are removed, which leaves the
    // bare word.
    EXPECT_EQ(win->RichWord_Lab->text()
                  .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
                  .remove(QLatin1Char('.')),
              kWord);
    // The step did not recreate the deleted row.
    EXPECT_EQ(
        dbValue(QStringLiteral("SELECT count(*) FROM Words WHERE Word='%1'").arg(kWord)).toInt(),
        0);

    // The words after it are counted as ever.
    typeKey(Qt::Key_PageDown);
    ASSERT_EQ(win->GetCurrentWord(), kAfter);
    // The next word counts from 0 to 1 as usual.
    EXPECT_EQ(wordValue(kAfter, QStringLiteral("ShowCount")).toInt(), 1);
}

namespace
{

// A change the learner makes to the word on the card.
struct LearnerWrite {
    const char *name;
    // Acts on the window in the state the test leaves it, with the old word on the card.
    void (*give)(TMain_Frm &win);
};

// Parameterized by the kind of write the learner attempts.
class ReplacedWordTest : public WindowFixture, public ::testing::WithParamInterface<LearnerWrite>
{
};

} // namespace

TEST_P(ReplacedWordTest, GetsNoneOfTheOldWordsWrites)
{
    // The last two words of the set. The test steps onto the last one.
    const QString last = QStringLiteral("volunteer"), beforeLast = QStringLiteral("voluntary");
    const QString replacement = QStringLiteral("vortex");
    startShownOn(beforeLast);
    typeKey(Qt::Key_PageDown);
    ASSERT_EQ(win->GetCurrentWord(), last);
    // The old word's rowid, which the replacement has to take over for the test to mean anything.
    const QVariant rowid = wordValue(last, QStringLiteral("rowid"));
    // The last row deleted, the engine gives the next new row its rowid.
    runPeer(dbPath(), QString::fromLatin1(kTestDatabaseKey),
            {QStringLiteral("DELETE FROM Words WHERE Word='%1'").arg(last),
             QStringLiteral(
                 "INSERT INTO Words(Word, EnglishMeanings, LearnLevel, ShowCount, IsChanged) "
                 "VALUES ('%1', 'a whirling mass', 'C', 5, 0)")
                 .arg(replacement)});
    // Precondition: the new row has the same rowid, so a write keyed by rowid alone would land on
    // it.
    ASSERT_EQ(wordValue(replacement, QStringLiteral("rowid")), rowid);
    // LearnLevel, ShowCount, IsChanged and EnglishMeanings joined into one string, so a single
    // comparison catches a change to any of them.
    const auto storedReplacement = [&] {
        return wordValue(replacement,
                         QStringLiteral("LearnLevel||ShowCount||IsChanged||EnglishMeanings"))
            .toString();
    };
    const QString asInserted = storedReplacement();

    // Stepping away and back counts nothing and shows the word as read.
    typeKey(Qt::Key_PageUp);
    // Stepping back onto the last row reads its row again after the swap.
    typeKey(Qt::Key_PageDown);
    ASSERT_EQ(win->GetCurrentWord(), last);
    // The card keeps the earlier count of 1, with no second count.
    EXPECT_EQ(win->ShowCount_DBText->text(), QStringLiteral("1"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(storedReplacement(), asInserted);

    // The change is refused with the message, once: shown by the window, or by the program's
    // handler of what an event leaves unhandled.
    try {
        // Either the window shows the refusal itself, or the exception escapes to here.
        GetParam().give(*win);
    } catch (const std::exception &e) {
        // An escaped exception is recorded like a shown message, so the check below counts both
        // routes the same way.
        messages << QString::fromUtf8(e.what());
    }
    // Exactly one message: a refusal shown twice fails here.
    ASSERT_EQ(messages.size(), 1) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.front().contains(QStringLiteral("Row cannot be located")))
        << messages.front().toStdString();
    EXPECT_EQ(storedReplacement(), asInserted);

    // Nor does closing the window, which posts what is pending.
    stop();
    // Closing the window still posts nothing into the replacement.
    EXPECT_EQ(storedReplacement(), asInserted);
    // The old word is still gone: nothing reinserted it.
    EXPECT_EQ(
        dbValue(QStringLiteral("SELECT count(*) FROM Words WHERE Word='%1'").arg(last)).toInt(), 0);
}

// Two writes. KeypadGrade presses keypad 2 to grade the word. The other types "edited" over the
// definition on the Edit page and presses Post on that page's navigator.
INSTANTIATE_TEST_SUITE_P(
    Writes, ReplacedWordTest,
    ::testing::Values(LearnerWrite{"KeypadGrade",
                                   [](TMain_Frm &) {
                                       QTest::keyClick(QApplication::focusWidget(), Qt::Key_2,
                                                       Qt::KeypadModifier);
                                   }},
                      LearnerWrite{"DefinitionPostedOnTheEditPage",
                                   [](TMain_Frm &win) {
                                       win.Word_PC->setCurrentWidget(win.Edit_TS);
                                       win.EnglishMeanings_DBEdit->setFocus();
                                       win.EnglishMeanings_DBEdit->selectAll();
                                       QTest::keyClicks(QApplication::focusWidget(),
                                                        QStringLiteral("edited"));
                                       // The navigator is found by its object name. A failed
                                       // ASSERT here returns from the lambda only, and the test
                                       // then fails on the message count.
                                       auto *nav = win.findChild<DataNavigator *>(
                                           QStringLiteral("Edit_Navigator"));
                                       ASSERT_NE(nav, nullptr);
                                       QTest::mouseClick(nav->button(DataNavigator::Post),
                                                         Qt::LeftButton);
                                   }}),
    [](const auto &info) { return std::string(info.param.name); });
