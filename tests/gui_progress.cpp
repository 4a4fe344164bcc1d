// "Clear Show Times" and "Clear Word Level" on the Settings page: the questions, the walk over
// the open set with its progress caption, and what the window looks like afterwards.
#include "WindowFixture.h"
#include "QtPrinters.h"

#include "MessageBox.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"
#include "uHandleIni.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdlib>
#include <deque>

namespace
{

// The exact text of the question the Show Times button asks. The responder records each question
// verbatim and the cases compare whole lists, so any change of wording in the window must be made
// here too.
const QString kShowCountQuestion =
    QStringLiteral("Do you want to clear the show times count of each word in current word set?");
const QString kLevelQuestion = QStringLiteral("Do you want to clear the word level of each word in current word set?");
// A jump-box word for which, per the cases below, the Show Times button asks the level question as
// well. Typed in lower case, or with a blank before or after it, only the show-count question
// comes.
const QString kBothWord = QStringLiteral("GxovnSdqgSrswy");
// Row count of the seeded table; the expected numbers derive from it. Levels go B, C, A by i % 3,
// so 84 rows hold B and 83 (kWords / 3) rows each hold A and C. initialLevel indexes "ABC" by i %
// 3, the same letter the seed's 1-based substr position 1 + i % 3 picks.
constexpr int kWords = 250;

// Records the window's caption at every change, with what the window was doing then.
class CaptionWatch : public QObject
{
public:
    // One caption change, with the window's Busy flag and whether the override cursor was the wait
    // cursor at that moment.
    struct Seen {
        QString caption;
        bool busy;
        bool hourglass;
    };
    // The filter stays installed until this object is destroyed, so a watch created inside a loop
    // records only that iteration's changes.
    explicit CaptionWatch(TMain_Frm *w) : m_window(w) { w->installEventFilter(this); }
    QList<Seen> seen;
    QStringList captions() const
    {
        QStringList list;
        for (const Seen &s : seen)
            list << s.caption;
        return list;
    }

protected:
    // Returns false so the window still handles every event. Only WindowTitleChange is recorded,
    // and a null override cursor counts as no hourglass.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowTitleChange) {
            const QCursor *cursor = QApplication::overrideCursor();
            seen.append({m_window->windowTitle(), m_window->Busy, cursor && cursor->shape() == Qt::WaitCursor});
        }
        return false;
    }

private:
    TMain_Frm *m_window;
};

// 250 words w001..w250 in word order: show count = number, levels A, B, C in turn, none changed.
class ProgressTest : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        withSample = false;
        // The recursive CTE counts i from 1 to kWords. Row i gets Word printf('w%03d', i),
        // ShowCount i, IsChanged 0 and level substr('ABC', 1 + i % 3, 1). Example: i = 5 gives
        // 'w005'; 5 % 3 = 2, so position 3 gives level 'C', with show count 5.
        extraSql << QStringLiteral(
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                        "INSERT INTO Words (Word, Length, ReverseWord, LearnLevel, ShowCount, IsChanged) "
                        "SELECT printf('w%03d', i), 4, printf('%03dw', i), substr('ABC', 1 + i % 3, 1), i, 0 FROM n")
                        .arg(kWords);
        // Each question is recorded, checked for caption, buttons and icon, and answered from the
        // front of answers. A question with no answer left is a failure answered No, so an extra
        // question fails the test instead of passing unnoticed.
        platform::setMessageResponder([this](const platform::MessageRequest &r) {
            questions << r.text;
            EXPECT_EQ(r.caption, QStringLiteral("Lexomantis"));
            EXPECT_EQ(r.buttons, platform::MsgButtons::YesNo);
            EXPECT_EQ(r.icon, platform::MsgIcon::Question);
            if (answers.empty()) {
                ADD_FAILURE() << "unexpected question " << r.text.toStdString();
                return platform::MsgAnswer::No;
            }
            const bool yes = answers.front();
            answers.pop_front();
            return yes ? platform::MsgAnswer::Yes : platform::MsgAnswer::No;
        });
    }

    // The set opened in word order, the card on w005, the Settings page showing.
    void startOnSettingsPage()
    {
        // The condition opens the whole table in word order, so record 5 is w005.
        writeSettings(QStringLiteral("[Run]\nLastWordSetCondition= 1 = 1  order by word \n"));
        start();
        win->show();
        win->activateWindow();
        // The focus checks and clicks below need an active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        jumpTo(QStringLiteral("5"));
        ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("w005"));
        showPage(win->Config_TS);
    }
    void showPage(QWidget *page)
    {
        QTabBar *tabs = win->Word_PC->tabBar();
        // Clicks the centre of the page's own tab, so the page changes through the tab bar as for
        // a learner, then checks the change took effect.
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(win->Word_PC->indexOf(page)).center());
        ASSERT_EQ(win->Word_PC->currentWidget(), page);
    }
    // Types into the jump box as the learner does (no Enter).
    void typeJumpBox(const QString &text)
    {
        QTest::mouseClick(win->JumpTo_Edt, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), win->JumpTo_Edt);
        // Ctrl+A selects whatever the box held, so the typed text replaces it and the check after
        // typing holds.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        ASSERT_EQ(win->JumpTo_Edt->text(), text);
    }
    void restartWithFreshDatabase()
    {
        stop();
        // Removes the database with its -wal and -shm side files after the window has stopped, so
        // the next start begins from the seeded rows and not from the previous case's writes.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(dbPath() + QLatin1String(suffix));
        startOnSettingsPage();
    }

    QVariantList column(const QString &name) const
    {
        // Ordered by Word, so element i - 1 belongs to the word numbered i; for example, element 4
        // is w005.
        return queryColumn(dbPath(), QString::fromLatin1(kTestDatabaseKey),
                           QStringLiteral("SELECT %1 FROM Words ORDER BY Word").arg(name));
    }
    int countWhere(const QString &where) const
    {
        return dbValue(QStringLiteral("SELECT count(*) FROM Words WHERE ") + where).toInt();
    }
    // What the words held before any reset.
    static QString initialLevel(int i) { return QString(QLatin1Char("ABC"[i % 3])); }

    QStringList questions;
    std::deque<bool> answers;
};

// ------------------------------------------------------------------------------------------------

TEST_F(ProgressTest, TheButtonAndTheJumpBoxWordChooseTheQuestionsAndTheAnswersTheValues)
{
    enum Button { ShowTimes, Level };
    struct Case {
        const char *name;
        Button button;
        QString jumpBox;
        std::deque<bool> answers;
        QStringList questions;
        // Whether every row's ShowCount, or every row's LearnLevel, is expected to be reset.
        bool countsReset, levelsReset;
    };
    const QStringList both = {kShowCountQuestion, kLevelQuestion};
    // Only kBothWord typed exactly brings the second question from the Show Times button. Each
    // answer chooses one reset independently, and a No to both means no walk.
    const Case cases[] = {
        {"ordinary jump box", ShowTimes, "w005", {true}, {kShowCountQuestion}, true, false},
        {"jump-box word, level only", ShowTimes, kBothWord, {false, true}, both, false, true},
        {"jump-box word, both", ShowTimes, kBothWord, {true, true}, both, true, true},
        {"jump-box word, show counts only", ShowTimes, kBothWord, {true, false}, both, true, false},
        {"word in lower case", ShowTimes, kBothWord.toLower(), {true}, {kShowCountQuestion}, true, false},
        {"blank before the word", ShowTimes, " " + kBothWord, {true}, {kShowCountQuestion}, true, false},
        {"blank after the word", ShowTimes, kBothWord + " ", {true}, {kShowCountQuestion}, true, false},
        {"clear word level", Level, kBothWord, {true}, {kLevelQuestion}, false, true},
        {"no to both", ShowTimes, kBothWord, {false, false}, both, false, false},
        {"no to the level", Level, "w005", {false}, {kLevelQuestion}, false, false},
    };
    // Only the first case starts on the database SetUp prepared. Each later case restarts on a
    // fresh copy, so the counts checked below start from i again.
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (first)
            startOnSettingsPage();
        else
            restartWithFreshDatabase();
        first = false;
        typeJumpBox(c.jumpBox);
        // Created after the jump box is filled, so only changes caused by the button click are
        // recorded; it is destroyed at the end of each iteration.
        CaptionWatch watch(win.get());
        questions.clear();
        answers = c.answers;

        QTest::mouseClick(c.button == ShowTimes ? win->ClearShowTimes_Btn : win->ClearWordLevel_Btn, Qt::LeftButton);

        EXPECT_EQ(questions, c.questions);
        // An answer left over means fewer questions came than the case expected.
        EXPECT_TRUE(answers.empty());
        const QVariantList counts = column(QStringLiteral("ShowCount"));
        const QVariantList levels = column(QStringLiteral("LearnLevel"));
        ASSERT_EQ(counts.size(), kWords);
        const bool walked = c.countsReset || c.levelsReset;
        for (int i = 1; i <= kWords; ++i) {
            // The card word was counted when the jump box showed it, and the walk's return to it
            // is an ordinary move that counts it once more.
            const int shown = i == 5 ? (walked ? 2 : 1) : 0;
            // Example: "no to both" leaves w005 at 5 + 1 = 6 for the jump-box showing, and "level
            // only" walks, giving 5 + 2 = 7. When counts reset, the jump-box count is cleared with
            // the rest and only the return is counted, so w005 holds 1.
            const int expected = c.countsReset ? (i == 5 ? 1 : 0) : i + shown;
            ASSERT_EQ(counts[i - 1].toInt(), expected) << "w" << i;
            // Reset levels are all C. The 83 A rows and 84 B rows (167 = kWords - kWords / 3) are
            // the ones marked changed below, while the 83 rows already at C stay unmarked.
            ASSERT_EQ(levels[i - 1].toString(), c.levelsReset ? QStringLiteral("C") : initialLevel(i)) << "w" << i;
        }
        // Only a row whose level really changed is marked changed.
        EXPECT_EQ(countWhere(QStringLiteral("IsChanged=1")), c.levelsReset ? kWords - kWords / 3 : 0);
        // Without a walk no caption changes at all; after one, the caption ends on the plain
        // title.
        if (!walked)
            EXPECT_TRUE(watch.seen.isEmpty());
        else
            EXPECT_EQ(watch.captions().last(), QStringLiteral("Lexomantis 3.0 "));
        // The card shows the same word, and its bound controls follow the set again.
        EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("w005"));
        // The bound show-count label must hold w005's stored count, element 4.
        EXPECT_EQ(win->ShowCount_DBText->text(), QString::number(counts[4].toInt()));
        EXPECT_FALSE(win->Busy);
    }
}

TEST_F(ProgressTest, ProgressCaptionCountsUpToTheLastRowInFewChangesWithTheHourglassThenComesBack)
{
    startOnSettingsPage();
    CaptionWatch watch(win.get());
    answers = {true};
    QTest::mouseClick(win->ClearWordLevel_Btn, Qt::LeftButton);

    // Not one change per row, which floods the window manager: the first row, the last, and
    // rising counts between.
    const QStringList captions = watch.captions();
    // At least the first row's caption, the last row's caption and the restored title.
    ASSERT_GE(captions.size(), 3);
    // Fewer than 50 changes for 250 rows.
    EXPECT_LT(captions.size(), kWords / 5);
    EXPECT_EQ(captions.first(), QStringLiteral("Lexomantis Has Processed 1 Words"));
    EXPECT_EQ(captions.at(captions.size() - 2),
              QStringLiteral("Lexomantis Has Processed %1 Words").arg(kWords));
    EXPECT_EQ(captions.last(), QStringLiteral("Lexomantis 3.0 "));
    const QRegularExpression progress(QStringLiteral("^Lexomantis Has Processed (\\d+) Words$"));
    int row = 0;
    // Every caption but the last must be a progress caption with a strictly rising count, recorded
    // while Busy and under the wait cursor.
    for (int i = 0; i + 1 < captions.size(); ++i) {
        const QRegularExpressionMatch m = progress.match(captions[i]);
        ASSERT_TRUE(m.hasMatch()) << captions[i].toStdString();
        ASSERT_GT(m.captured(1).toInt(), row) << captions[i].toStdString();
        row = m.captured(1).toInt();
        ASSERT_TRUE(watch.seen[i].busy) << i;
        ASSERT_TRUE(watch.seen[i].hourglass) << i;
    }
    // The restored title comes after Busy is cleared and the cursor removed, and no override
    // cursor may remain stacked.
    EXPECT_FALSE(watch.seen.last().busy);
    EXPECT_FALSE(watch.seen.last().hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dm->Word_Q->controlsDisabled());
}

TEST_F(ProgressTest, LevelFilterLimitsTheWalkToTheRowsItLetsThrough)
{
    startOnSettingsPage();
    win->Filter_Cbo->setCurrentIndex(0); // "Mastered": LearnLevel='A'
    win->Filter_Chk->click();
    // Only the 83 level-A rows pass the filter.
    ASSERT_EQ(dm->Word_Q->recordCount(), kWords / 3);
    CaptionWatch watch(win.get());
    answers = {true};
    QTest::mouseClick(win->ClearWordLevel_Btn, Qt::LeftButton);

    // The last progress caption counts 83, so the walk covered the filtered rows only.
    EXPECT_EQ(watch.captions().mid(watch.captions().size() - 2),
              (QStringList{QStringLiteral("Lexomantis Has Processed %1 Words").arg(kWords / 3),
                           QStringLiteral("Lexomantis 3.0 ")}));
    // The 83 A rows were reset to C and marked changed, while the 84 B rows outside the filter
    // kept their level.
    EXPECT_EQ(countWhere(QStringLiteral("LearnLevel='A'")), 0);
    EXPECT_EQ(countWhere(QStringLiteral("LearnLevel='B'")), kWords / 3 + 1);
    EXPECT_EQ(countWhere(QStringLiteral("IsChanged=1")), kWords / 3);

    // The next start shows the new level on the card's page.
    stop();
    start();
    // w003 held A (3 % 3 = 0), so after the reset its page shows the C button checked.
    jumpTo(QStringLiteral("w003"));
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("w003"));
    EXPECT_TRUE(win->LearnLevelC_Rb->isChecked());
}

TEST_F(ProgressTest, NoOpenSetOrTheRootsPageAsksButChangesNothing)
{
    writeSettings(QStringLiteral("[Run]\nLastWordSetCondition= 1 = 1  order by word \n"));
    start();
    // With no jump made yet, the word query is not open.
    ASSERT_FALSE(dm->Word_Q->isActive());
    CaptionWatch watch(win.get());
    answers = {true};
    // The question is still asked even though there is no open set to walk.
    win->ClearWordLevel_BtnClick();
    EXPECT_EQ(questions, QStringList{kLevelQuestion});

    jumpTo(QStringLiteral("5"));
    win->Word_PC->setCurrentWidget(win->Root_TS);
    // On the Roots page the data source is bound to another data set, so the Show Times reset has
    // no word set to walk.
    ASSERT_NE(dm->Word_DS->dataSet(), dm->Word_Q);
    answers = {true};
    win->ClearShowTimes_BtnClick();
    EXPECT_EQ(questions.size(), 2);
    // Neither call changed the caption, so no walk ran.
    EXPECT_TRUE(watch.seen.isEmpty());
    // Levels are untouched (83 C rows as seeded) and no count was zeroed; w005 only rose.
    EXPECT_EQ(countWhere(QStringLiteral("LearnLevel='C'")), kWords / 3);
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0")), 0);
}

TEST_F(ProgressTest, SecondResetAndCloseAreHeldBackWhileTheWalkRunsAndMovesDoNotSkipRows)
{
    startOnSettingsPage();
    int ticks = 0;
    bool closed = true;
    // Fires at each event-loop turn, which during the click happens only if the walk processes
    // events. The lambda acts only while the walk runs and Busy is set.
    QTimer learner;
    QObject::connect(&learner, &QTimer::timeout, win.get(), [&] {
        if (!win->IsWalkingWordSet() || !win->Busy)
            return;
        ++ticks;
        // A second reset of each kind, a step and a close, all of which the walk must hold back.
        QTest::mouseClick(win->ClearShowTimes_Btn, Qt::LeftButton);
        QTest::mouseClick(win->ClearWordLevel_Btn, Qt::LeftButton);
        QTest::mouseClick(win->Next_Btn, Qt::LeftButton);
        closed = win->close();
    });
    learner.start(0);
    answers = {true};
    QTest::mouseClick(win->ClearShowTimes_Btn, Qt::LeftButton);
    learner.stop();

    ASSERT_GE(ticks, 2); // at the first row and the last at least
    // Only the first click's question came; the clicks made during the walk asked nothing.
    EXPECT_EQ(questions, QStringList{kShowCountQuestion});
    EXPECT_FALSE(closed);
    EXPECT_TRUE(win->isVisible());
    // Every row but w005 is zero. w005 was counted again on the return, and the Next click moved
    // nothing.
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0")), kWords - 1);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("w005"));
    // Once the walk is over, the window closes as normal.
    EXPECT_TRUE(win->close());
}

TEST_F(ProgressTest, FailedPostEndsTheWalkKeepsEarlierRowsAndPutsTheWindowBack)
{
    // Every update of w100 fails, so the walk's post fails at that row.
    extraSql << QStringLiteral("CREATE TRIGGER hold_w100 BEFORE UPDATE ON Words WHEN OLD.Word = 'w100' "
                               "BEGIN SELECT RAISE(ABORT, 'w100 is held'); END");
    startOnSettingsPage();
    const QString caption = win->windowTitle();
    answers = {true};
    // The failure reaches the caller as an exception.
    EXPECT_THROW(win->ClearShowTimes_BtnClick(), std::exception);

    // w001..w099 are 99 rows, and the 98 besides w005 were posted before the walk reached w100.
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0 AND Word < 'w100'")), 98); // w005 counted on return
    EXPECT_EQ(dbValue(QStringLiteral("SELECT ShowCount FROM Words WHERE Word='w005'")).toInt(), 1);
    // w100 and every later row keep their seeded counts, which are at least 100.
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0 AND Word >= 'w100'")), 0);
    EXPECT_FALSE(win->Busy);
    EXPECT_FALSE(win->IsWalkingWordSet());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Caption, cursor, controls, data-set state and card are all back as before the click.
    EXPECT_EQ(win->windowTitle(), caption);
    EXPECT_FALSE(dm->Word_Q->controlsDisabled());
    EXPECT_EQ(dm->Word_Q->state(), DataSetState::Browse);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("w005"));

    // Nothing is left behind: once the row can be written, the next reset covers every row.
    ASSERT_EQ(executeSql(dbPath(), QString::fromLatin1(kTestDatabaseKey), QStringLiteral("DROP TRIGGER hold_w100")),
              QString());
    answers = {true};
    QTest::mouseClick(win->ClearShowTimes_Btn, Qt::LeftButton);
    // 249 again: every row but w005.
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0")), kWords - 1);
}

TEST_F(ProgressTest, KilledWalkKeepsEveryRowPostedBeforeAndTheDatabaseStaysReadable)
{
    // The walk runs in the test program started again for this test alone, which dies by SIGKILL
    // when the caption reaches the last row. The two share this process's folder.
    const char *const folderVariable = "LEXO_TEST_KILLED_WALK_FOLDER";
    // The death test runs this program again as a child, which inherits the environment. The
    // parent sets the variable to its folder, and the child, finding it already set, keeps it, so
    // both use the same files.
    if (!qEnvironmentVariableIsSet(folderVariable))
        qputenv(folderVariable, QFile::encodeName(dir()));
    const QString folder = qEnvironmentVariable(folderVariable);
    // The threadsafe style starts the child by running the test program again, rather than forking
    // the current process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the child, the database and settings are created in the shared folder before the window
    // starts. Reaching _Exit(0) means no kill came, which fails the KilledBySignal expectation.
    EXPECT_EXIT(
        {
            makeTestDatabase(folder, QString::fromLatin1(kTestDatabaseKey), extraSql);
            SetProgramFolderForTesting(folder);
            SetSettingsFileNameForTesting(folder + QStringLiteral("/Lexomantis.Ini"));
            start();
            jumpTo(QStringLiteral("5"));
            QTimer killer;
            QObject::connect(&killer, &QTimer::timeout, [&] {
                // Polled at every event-loop turn; SIGKILL cannot be caught, so nothing in the
                // child runs after it.
                if (win->windowTitle() ==
                    QStringLiteral("Lexomantis Has Processed %1 Words").arg(kWords))
                    std::raise(SIGKILL);
            });
            killer.start(0);
            answers = {true};
            win->ClearShowTimes_BtnClick();
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Cleared so later tests in this process do not inherit the folder.
    qunsetenv(folderVariable);

    // The child used this process's folder, so the checks below read what the child wrote.
    ASSERT_EQ(QDir(folder), QDir(dir()));
    EXPECT_EQ(dbValue(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0")), kWords - 1);
    // The 249 zeros are exactly w001..w249. The last row's caption comes before that row is
    // posted, so w250 keeps its count, and w005 is zero because the kill came before the return
    // that counts it.
    EXPECT_EQ(countWhere(QStringLiteral("ShowCount=0 AND Word < 'w%1'").arg(kWords)), kWords - 1);
}

} // namespace
