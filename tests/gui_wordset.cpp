/*
 * GUI tests of how the main window opens and narrows its word set: the range and letter popups,
 * the order part of the saved condition, the jump box, the learning-level filter, the selection
 * dialog and right clicks on the card. WordSetTest builds on WindowFixture and adds its own rows
 * and levels to extraSql in SetUp. Each test then calls start() or startWithSavedCondition()
 * before it uses win, dm or dialog. Most expectations come from direct queries on the test
 * database through wordsWhere or dbValue, compared with what dm->Word_Q holds, so they follow the
 * data rather than fixed lists. HostileSavedCondition runs one test body over a table of
 * hand-edited saved conditions.
 */
#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "TestDatabase.h"
#include "uMain.h"
#include "uSelectWords.h"
#include "uWordDM.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMap>
#include <QMenu>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

namespace
{

// The statement prefix the window is expected to build, two trailing spaces included; every
// expected statement is this plus its own tail, so the spacing must match exactly.
const QString kAll = QStringLiteral("Select * from Words where 1=1  ");

// Words the sample lacks: the bounds of the first ranges, a word before the first range and one
// after the last, and words that begin like the jump box's non-numbers.
const QStringList kExtraWords = {"aardvark", "abacus", "aloof", "arresting",
                                 "zoo",      "007",    "-3dB",  "abcoulomb"};
// Words in the sample database before SetUp adds kExtraWords.
constexpr int kSampleWords = 150;
// 150 sample words plus the 8 extras gives 158, the WordCount of an unfiltered set and the total
// in position lines such as "1/158 ".
const int kAllWords = kSampleWords + int(kExtraWords.size());

class WordSetTest : public WindowFixture
{
protected:
    // Each extra word is inserted with its Length and ReverseWord worked out here, e.g. "abacus"
    // gets 6 and "sucaba". The blanket UPDATE to 'C' must come before the targeted ones, or it
    // would overwrite them; afterwards only conduct, convert and deduce are 'A' and conjecture is
    // 'B'.
    void SetUp() override
    {
        WindowFixture::SetUp();
        for (const QString &w : kExtraWords)
            extraSql << QStringLiteral("INSERT INTO Words (Word, Length, ReverseWord, LearnLevel) "
                                       "VALUES ('%1', %2, '%3', 'C')")
                            .arg(w)
                            .arg(w.size())
                            .arg(reversed(w));
        // Known levels for the filter tests: two mastered words in range 6, one among the d's.
        extraSql
            << QStringLiteral("UPDATE Words SET LearnLevel='C'")
            << QStringLiteral(
                   "UPDATE Words SET LearnLevel='A' WHERE Word IN ('conduct','convert','deduce')")
            << QStringLiteral("UPDATE Words SET LearnLevel='B' WHERE Word='conjecture'");
    }
    // Takes its argument by value, so the caller's string is left as it was.
    static QString reversed(QString s)
    {
        std::reverse(s.begin(), s.end());
        return s;
    }

    // Writes a [Run] section with LastWordSetCondition before start(), leading and trailing spaces
    // kept, so the window finds that condition when it starts.
    void startWithSavedCondition(const QString &condition)
    {
        writeSettings(QStringLiteral("[Run]\nLastWordSetCondition=") + condition +
                      QStringLiteral("\n"));
        start();
    }

    // The SQL the window last gave Word_Q, which the tests compare with kAll plus a tail.
    QString statement() const { return dm->Word_Q->sqlText(); }

    // The words of the open set, in its order, as far as the level filter lets them through.
    QStringList wordsInSet() const
    {
        QStringList words;
        SqlDataSet *q = dm->Word_Q;
        const int col = q->fieldIndex(QStringLiteral("Word"));
        for (int row = 0; row < q->recordCount(); ++row)
            words << q->valueAt(row, col).toString();
        return words;
    }
    // Case-insensitive sort, so a comparison does not depend on the order the set or the database
    // returns.
    static QStringList sorted(QStringList words)
    {
        words.sort(Qt::CaseInsensitive);
        return words;
    }
    // Queries the database file directly with the test key, bypassing the window; the result is
    // sorted so it can be compared with sorted(wordsInSet()).
    QStringList wordsWhere(const QString &where) const
    {
        QStringList words;
        for (const QVariant &v :
             queryColumn(dbPath(), QString::fromLatin1(kTestDatabaseKey),
                         QStringLiteral("SELECT Word FROM Words WHERE ") + where))
            words << v.toString();
        return sorted(words);
    }

    // Matches the action's caption exactly, e.g. "C" or "ALL"; when none matches it records a
    // non-fatal failure and returns nullptr.
    QAction *letterItem(const QString &caption) const
    {
        for (QAction *a : win->PreChar_PopMenu->actions())
            if (a->text() == caption)
                return a;
        ADD_FAILURE() << "no letter item " << caption.toStdString();
        return nullptr;
    }
    // Looks the item up by object name, e.g. n=5 gives "TaiShaList_5".
    QAction *rangeItem(int n) const
    {
        QAction *a =
            win->TaiShaList_PopMenu->findChild<QAction *>(QStringLiteral("TaiShaList_%1").arg(n));
        EXPECT_NE(a, nullptr) << "no range item " << n;
        return a;
    }
    // As a click on the popup's item does.
    void chooseLetter(const QString &caption) { letterItem(caption)->trigger(); }
    // trigger() emits the action as a click would, without the popup ever being shown.
    void chooseRange(int n) { rangeItem(n)->trigger(); }

    // Reads ShowCount from the database, so tests can see whether a step counted the word as shown
    // by comparing before and after.
    qint64 showCount(const QString &word) const
    {
        return dbValue(QStringLiteral("SELECT ShowCount FROM Words WHERE Word='%1'").arg(word))
            .toLongLong();
    }
    // Only the first line of the position label, which starts with "position/total ", e.g. "1/158
    // ".
    QString positionLine() const
    {
        return win->WordIndex_Lab->text().section(QLatin1Char('\n'), 0, 0);
    }

    // Answers the selection dialog once it is up: ticks exactly the given lists, then OK or
    // Cancel. (Switching the word source can let the event loop run before exec() starts.)
    void answerDialog(const QList<int> &lists, bool ok)
    {
        // The callback is held in a shared_ptr and captures only a weak_ptr to itself, so it can
        // queue itself again without a reference cycle. While the dialog is not yet the active
        // modal widget, it reposts itself with a zero timer until exec() brings the dialog up. The
        // shared_ptr lives until SelectWords_BtnClick returns, which covers the dialog's modal
        // loop; a copy still pending after that finds the weak_ptr expired and stops.
        auto answer = std::make_shared<std::function<void()>>();
        *answer = [this, lists, ok, weak = std::weak_ptr(answer)] {
            if (QApplication::activeModalWidget() != dialog.get()) {
                if (const auto self = weak.lock())
                    QTimer::singleShot(0, dialog.get(), *self);
                return;
            }
            // Each BookCheck_n from 0 to WordListCount-1 is ticked when n is in lists and unticked
            // otherwise; a missing box is skipped.
            for (int n = 0; n < WordListCount; ++n)
                if (QCheckBox *box = dialog->FindCheckBox(QStringLiteral("BookCheck_%1").arg(n)))
                    box->setChecked(lists.contains(n));
            // Cancel always rejects; OK accepts only when OK_BtnClick returns true.
            if (!ok)
                dialog->reject();
            else if (dialog->OK_BtnClick())
                dialog->accept();
        };
        // The first attempt is queued before the click, so it first runs once the click's event
        // loop spins.
        QTimer::singleShot(0, dialog.get(), *answer);
        win->SelectWords_BtnClick();
    }
    // Whether the TestItems_TS tab is visible in Word_PC, not whether it is the current tab.
    bool testItemsPageShown() const
    {
        return win->Word_PC->isTabVisible(win->Word_PC->indexOf(win->TestItems_TS));
    }
};

// --- ranges and letters

TEST_F(WordSetTest, RangesRunFromTheLastWordOfTheListBeforeToTheirOwnLastWord)
{
    start();
    struct Case {
        int list;
        const char *lower, *upper;
        QStringList words;
    };
    // Each range runs from the previous range's last word to its own, both ends inclusive: range 2
    // is "aloof".."arresting" and so holds "aloof", the upper bound of range 1.
    const Case cases[] = {
        {1,
         "abacus",
         "aloof",
         {"abacus", "abcoulomb", "abduct", "accredit", "adversity", "affect", "aloof"}},
        {2, "aloof", "arresting", {"aloof", "aqueduct", "arresting"}},
        {5, "canvas", "cogent", {"circumscribe", "circumspect"}},
        {30, "victimize", "zone", {"voluntary", "volunteer"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.list);
        chooseRange(c.list);
        // No saved condition: the filter part is "1=1", with the set closed (list 1) or open.
        EXPECT_EQ(statement(), kAll + QStringLiteral(" and 1=1 and  '%1'<= Word  and  Word <= '%2'")
                                          .arg(QLatin1String(c.lower), QLatin1String(c.upper)));
        EXPECT_EQ(sorted(wordsInSet()), c.words);
        // WordCount must match the number of rows the set actually holds.
        EXPECT_EQ(win->WordCount, c.words.size());
        EXPECT_TRUE(rangeItem(c.list)->isChecked());
        // Choosing a range does not store anything as the word-set condition.
        EXPECT_TRUE(win->WordSetCondition.isEmpty());
    }
    // The caption carries a trailing space.
    EXPECT_EQ(rangeItem(1)->text(), "List 1 ");
}

TEST_F(WordSetTest, BoundaryWordsBelongToTwoRangesAndWordsOutsideAllRangesToNone)
{
    start();
    // Maps each word to every range from 1 to 30 that contains it, built by opening each range in
    // turn.
    QMap<QString, QList<int>> rangesOf;
    for (int n = 1; n <= 30; ++n) {
        chooseRange(n);
        for (const QString &w : wordsInSet())
            rangesOf[w] << n;
    }
    // A shared bound appears in both neighbouring ranges, e.g. "aloof" is the top of range 1 and
    // the bottom of range 2.
    EXPECT_EQ(rangesOf.value("aloof"), (QList<int>{1, 2}));
    EXPECT_EQ(rangesOf.value("arresting"), (QList<int>{2, 3}));
    EXPECT_EQ(rangesOf.value("abacus"), QList<int>{1});
    // "aardvark" sorts before "abacus", the first lower bound, and "zoo" after "zone", the last
    // upper bound; "007" and "-3dB" begin with characters that sort before any letter, so all four
    // fall outside every range.
    for (const char *outside : {"aardvark", "zoo", "007", "-3dB"})
        EXPECT_FALSE(rangesOf.contains(outside)) << outside;
    // Every other word of the sample lies in exactly one range.
    EXPECT_EQ(rangesOf.size(), kAllWords - 4);
}

TEST_F(WordSetTest, AllWithNoSetOpenAndNoSavedConditionOpensTheWholeTable)
{
    start();
    ASSERT_FALSE(dm->Word_Q->isActive());
    // With nothing open and nothing saved, the filter part falls back to "1=1".
    EXPECT_EQ(win->GetWordSetFilter(), "1=1");
    chooseLetter("ALL");
    EXPECT_EQ(statement(), kAll + " and 1=1");
    EXPECT_EQ(win->WordCount, kAllWords);
    EXPECT_TRUE(letterItem("ALL")->isChecked());
}

// A letter replaces the range condition instead of intersecting with it: after range 5, "C" opens
// every c-word, including "conduct", which the range tests place outside range 5.
TEST_F(WordSetTest, LetterAfterARangeNarrowsTheWholeConditionNotTheRange)
{
    start();
    chooseRange(5);
    // Taken after the range so the check below shows the letter's own effect on the counter.
    const int counter = win->ShowCounter;
    chooseLetter("C");
    EXPECT_EQ(statement(), kAll + " and 1=1 and  Word like 'c%'");
    EXPECT_EQ(sorted(wordsInSet()), wordsWhere("Word like 'c%'"));
    EXPECT_TRUE(wordsInSet().contains("conduct")); // beyond range 5
    EXPECT_TRUE(letterItem("C")->isChecked());
    EXPECT_TRUE(win->WordSetCondition.isEmpty());
    EXPECT_GT(win->ShowCounter, counter); // letters leave the counter running
}

// --- the order part

TEST_F(WordSetTest, OrderClauseIsKeptByLetterAndRangeSubsets)
{
    // A lowercase "order by" survives startup; ordering by word is not reverse order.
    startWithSavedCondition(" 1 = 1  order by word desc ");
    ASSERT_EQ(win->WordSetCondition.trimmed(), "1 = 1  order by word desc");
    EXPECT_FALSE(win->IsReverseOrder());

    const QString desc = " 1 = 1  order by word desc ";
    const QString toefl = " 1 = 1  and IsInTOEFL=True  order by word ";
    struct Case {
        QString condition; // as the dialog's OK would have stored it
        std::function<void()> choose;
        QString statement;
        bool descending;
    };
    // The subset clause is spliced in between the filter part and the order part, with no space
    // before "order": " 1 = 1  " + "  and  Word like 'c%'" + "order by word desc". "ALL" adds no
    // clause, so only the saved condition remains.
    const Case cases[] = {
        // The first choice works on the saved condition with the set still closed.
        {desc, [this] { chooseLetter("C"); },
         kAll + " and 1 = 1   and  Word like 'c%'order by word desc", true},
        {desc, [this] { chooseRange(6); },
         kAll + " and 1 = 1   and  'cogent'<= Word  and  Word <= 'convert'order by word desc",
         true},
        {desc, [this] { chooseLetter("ALL"); }, kAll + " and 1 = 1  order by word desc", true},
        {toefl, [this] { chooseLetter("B"); },
         kAll + " and 1 = 1  and IsInTOEFL=True   and  Word like 'b%'order by word", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        // Set in each round as the dialog's OK would store it, so the rounds do not depend on one
        // another.
        win->SetWordSetCondition(c.condition);
        c.choose();
        EXPECT_EQ(statement(), c.statement);
        // The expected order is the ascending sort, reversed for a descending case.
        QStringList ordered = sorted(wordsInSet());
        if (c.descending)
            std::reverse(ordered.begin(), ordered.end());
        EXPECT_EQ(wordsInSet(), ordered);
        EXPECT_FALSE(win->IsReverseOrder());
        // Choosing a subset leaves the stored condition exactly as it was set.
        EXPECT_EQ(win->WordSetCondition, c.condition);
    }
    // Checked on the set the last round opened; the saved text writes "=True", while the direct
    // query uses "=1".
    EXPECT_EQ(sorted(wordsInSet()), wordsWhere("IsInTOEFL=1 and Word like 'b%'"));

    // Ordering by ReverseWord is what counts as reverse order.
    win->SetWordSetCondition(" 1 = 1  order by ReverseWord ");
    EXPECT_TRUE(win->IsReverseOrder());
}

TEST_F(WordSetTest, FilterAndOrderPartsOfTheSavedCondition)
{
    start();
    ASSERT_FALSE(dm->Word_Q->isActive());
    struct Case {
        const char *saved, *filter, *order;
    };
    const Case cases[] = {
        {" 1 = 1  and IsInTOEFL=True  order by word ", "1 = 1  and IsInTOEFL=True  ",
         "order by word "},
        {" 1 = 1  ORDER BY word desc ", "1 = 1  ", "ORDER BY word desc"},
        {"   ", "1=1", ""},
        {" 1 = 1 ", "1 = 1", ""},
    };
    // The filter part has its leading spaces trimmed but keeps the trailing ones, a blank
    // condition falls back to "1=1", and a condition with no order clause gives an empty order.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.saved);
        // Straight into the settings record: the split itself must find "order by" in any case.
        win->BasicParams.LastWordSetCondition = QString::fromLatin1(c.saved);
        EXPECT_EQ(win->GetWordSetFilter(), c.filter);
        EXPECT_EQ(win->GetWordSetOrder(), QString::fromLatin1(c.order).trimmed());
    }
}

// Set directly, a capitalised "ORDER BY" splits fine (see the test above), but loaded from the
// settings such a condition is discarded: both copies are emptied and a jump opens plain "1=1".
TEST_F(WordSetTest, SavedConditionWithOrderByInCapitalsIsNotOneTheDialogBuildsAndCountsAsEmpty)
{
    startWithSavedCondition(" 1 = 1  ORDER BY word desc ");
    EXPECT_TRUE(win->WordSetCondition.isEmpty());
    EXPECT_TRUE(win->BasicParams.LastWordSetCondition.isEmpty());
    jumpTo("1");
    EXPECT_EQ(statement(), kAll + " and 1=1");
}

// --- the jump box

TEST_F(WordSetTest, BlankConditionOpensTheWholeTable)
{
    // Compared with a live count, so the test holds whatever rows SetUp added.
    start();
    win->OpenWordSet(QStringLiteral("   "));
    ASSERT_TRUE(dm->Word_Q->isActive());
    EXPECT_EQ(dm->Word_Q->recordCount(), dbValue(QStringLiteral("select count(*) from Words")).toInt());
}

// An empty jump box opens nothing, and Busy must not be left set.
TEST_F(WordSetTest, EmptyJumpBoxLeavesTheSetClosed)
{
    start();
    jumpTo("");
    EXPECT_FALSE(dm->Word_Q->isActive());
    EXPECT_EQ(win->WordCount, 0);
    EXPECT_FALSE(win->Busy);
}

// Descending by word puts "zoo" first; opening draws it once, so its ShowCount goes from 0 to 1
// and the position reads "1/158 ".
TEST_F(WordSetTest, JumpOnAClosedSetOpensTheSavedConditionInItsOrder)
{
    startWithSavedCondition(" 1 = 1  order by word desc ");
    jumpTo("1");
    EXPECT_EQ(statement(), kAll + " and 1 = 1  order by word desc");
    EXPECT_EQ(win->WordCount, kAllWords);
    EXPECT_EQ(win->GetCurrentWord(), "zoo");
    EXPECT_EQ(showCount("zoo"), 1);
    EXPECT_TRUE(positionLine().startsWith(QStringLiteral("1/%1 ").arg(kAllWords)));
    EXPECT_FALSE(win->Busy);
    EXPECT_FALSE(dm->Word_Q->controlsDisabled());
}

TEST_F(WordSetTest, JumpByNumberOrByFirstLetters)
{
    start();
    // Position in rowid order, the order the plain "1=1" set is assumed to take; recNo is 1-based,
    // hence OFFSET recNo-1.
    const auto wordAt = [this](int recNo) {
        return dbValue(QStringLiteral("SELECT Word FROM Words ORDER BY rowid LIMIT 1 OFFSET %1")
                           .arg(recNo - 1))
            .toString();
    };
    // The 1-based position of a word in rowid order: the number of rows whose rowid is not greater
    // than that word's.
    const auto recNoOf = [this](const char *word) {
        return dbValue(QStringLiteral("SELECT count(*) FROM Words WHERE rowid <= "
                                      "(SELECT rowid FROM Words WHERE Word='%1')")
                           .arg(QLatin1String(word)))
            .toInt();
    };
    struct Step {
        const char *text;
        int recNo;    // where the set stands afterwards
        bool drawn;   // the word there was drawn by this jump
        bool counted; // and counted as shown
    };
    // Text that is not a usable position, here "abc", "0" and "-3", is matched as a word prefix
    // without regard to case; a prefix no word has leaves the set where it was without drawing or
    // counting, and a number past the end stops on the last word.
    const Step steps[] = {
        {"50", 50, true, true},
        {"1", 1, true, true},                      // from the 50th word back to the first
        {"abc", recNoOf("abcoulomb"), true, true}, // no number: a prefix
        {"0", recNoOf("007"), true, true},
        {"-3", recNoOf("-3dB"), true, true},
        {"qqq", recNoOf("-3dB"), false, false}, // no word begins so: nothing moves
        {"99999", kAllWords, true, true},       // past the end: the last word, shown as any other
        {"ABC", recNoOf("abcoulomb"), true, true},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.text);
        const QString word = wordAt(s.recNo);
        const qint64 countBefore = showCount(word);
        // Cleared so the prefix check below shows whether this jump redrew the position.
        win->WordIndex_Lab->clear();
        jumpTo(QString::fromLatin1(s.text));
        ASSERT_TRUE(dm->Word_Q->isActive());
        EXPECT_EQ(dm->Word_Q->recNo(), s.recNo);
        EXPECT_EQ(win->GetCurrentWord(), word);
        EXPECT_EQ(showCount(word), countBefore + (s.counted ? 1 : 0));
        EXPECT_EQ(positionLine().startsWith(QStringLiteral("%1/%2 ").arg(s.recNo).arg(kAllWords)),
                  s.drawn)
            << positionLine().toStdString();
        EXPECT_FALSE(win->Busy);
        EXPECT_FALSE(dm->Word_Q->controlsDisabled());
    }
    EXPECT_EQ(statement(), kAll + " and 1=1");
    EXPECT_EQ(win->WordCount, kAllWords);
}

// Each attempt must throw from the database, and the window must still undo its setup: set closed,
// controls enabled, Busy cleared and no override cursor left behind.
TEST_F(WordSetTest, AnOpeningTheDatabaseRefusesLeavesNothingHalfDone)
{
    start();
    // Only a condition that bypassed the check could do this; the window must still recover.
    win->BasicParams.LastWordSetCondition = " 1 = 1  and NoSuchColumn=1 ";
    const std::function<void()> attempts[] = {
        [this] {
            win->JumpTo_Edt->setText("5");
            win->JumpTo_EdtKeyUp(Qt::Key_Return);
        },
        [this] { win->PreChar_MIClick(letterItem("C")); },
        [this] { win->TaiShaList_MIClick(rangeItem(3)); },
    };
    for (const auto &attempt : attempts) {
        EXPECT_ANY_THROW(attempt());
        EXPECT_FALSE(dm->Word_Q->isActive());
        EXPECT_FALSE(dm->Word_Q->controlsDisabled());
        EXPECT_FALSE(win->Busy);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// --- the learning-level filter

TEST_F(WordSetTest, LevelFilterNarrowsTheOpenRangeAndStaysOnReopening)
{
    // Range 6 holds ten words, two of them 'A' (conduct and convert), so "Gray or New" leaves 8,
    // and the 'B' word conjecture stays.
    start();
    chooseRange(6);
    ASSERT_EQ(win->WordCount, 10);
    win->Filter_Cbo->setCurrentIndex(3); // "Gray or New"
    win->Filter_Chk->setChecked(true);
    EXPECT_EQ(dm->Word_Q->filter(), "LearnLevel<>'A'");
    EXPECT_EQ(win->WordCount, 8);
    QStringList expected = wordsWhere("'cogent'<= Word and Word <= 'convert' and LearnLevel<>'A'");
    EXPECT_EQ(sorted(wordsInSet()), expected);
    EXPECT_FALSE(wordsInSet().contains("conduct"));
    EXPECT_TRUE(wordsInSet().contains("conjecture")); // gray passes
    EXPECT_TRUE(positionLine().startsWith(QStringLiteral("%1/8 ").arg(dm->Word_Q->recNo())))
        << positionLine().toStdString();

    // The filter stays on when a letter reopens the set: "deduce" is 'A' and drops out, and the
    // position restarts at 1 out of the filtered count.
    chooseLetter("D");
    EXPECT_TRUE(dm->Word_Q->isFiltered());
    EXPECT_EQ(sorted(wordsInSet()), wordsWhere("Word like 'd%' and LearnLevel<>'A'"));
    EXPECT_FALSE(wordsInSet().contains("deduce"));
    EXPECT_EQ(win->WordCount, wordsWhere("Word like 'd%' and LearnLevel<>'A'").size());
    EXPECT_TRUE(positionLine().startsWith(QStringLiteral("1/%1 ").arg(win->WordCount)))
        << positionLine().toStdString();

    // Unticking lifts the filter on the open set without reopening it.
    win->Filter_Chk->setChecked(false);
    EXPECT_FALSE(dm->Word_Q->isFiltered());
    EXPECT_EQ(win->WordCount, wordsWhere("Word like 'd%'").size());
}

TEST_F(WordSetTest, LevelFilterTickedOnTheSettingsPageKeepsTheMemosWithTheCard)
{
    start();
    win->show();
    chooseRange(6);
    dm->Word_Q->last(); // a mastered-free filter will move off this row
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    win->Word_PC->setCurrentWidget(win->Config_TS);
    win->Filter_Cbo->setCurrentIndex(3); // "Gray or New"
    win->Filter_Chk->setFocus();
    // Pressing Space on the focused box toggles it as a user would, from the settings page rather
    // than the card's page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    ASSERT_TRUE(win->Filter_Chk->isChecked());
    // Read after the filter has moved the set off the last row, so the card and the memo must
    // follow the new row.
    const QString word = dm->Word_Q->asString(QStringLiteral("Word")).trimmed();
    EXPECT_EQ(win->GetCurrentWord(), word);
    EXPECT_EQ(win->EnglishMeanings_Memo->toPlainText().trimmed(),
              dm->Word_Q->asString(QStringLiteral("EnglishMeanings")).trimmed())
        << word.toStdString();
}

// --- the selection dialog

TEST_F(WordSetTest, DialogOkOpensTheNewSetAndResetsTheCounterAfterTheFirstWord)
{
    start();
    jumpTo("5");
    // Jump and letter leave ShowCounter above zero, so the reset to 0 below shows.
    chooseLetter("B");
    ASSERT_GT(win->ShowCounter, 0);
    const QStringList barron = wordsWhere("IsInBarronEnglish=1");
    ASSERT_FALSE(barron.isEmpty());
    const QString firstBarron =
        dbValue("SELECT Word FROM Words WHERE IsInBarronEnglish=1 ORDER BY rowid LIMIT 1")
            .toString();
    const qint64 shownBefore = showCount(firstBarron);

    // Ticks only list 7, whose condition adds IsInBarronEnglish=True.
    answerDialog({7}, true);

    const QString condition = " 1 = 1  and IsInBarronEnglish=True ";
    EXPECT_EQ(win->WordSetCondition, condition);
    EXPECT_EQ(win->BasicParams.LastWordSetCondition, condition);
    EXPECT_EQ(statement(), kAll + " and " + condition);
    EXPECT_EQ(win->WordCount, barron.size());
    EXPECT_EQ(win->GetCurrentWord(), firstBarron);
    EXPECT_EQ(showCount(firstBarron), shownBefore + 1); // drawn and counted during the opening
    EXPECT_EQ(win->ShowCounter, 0);                     // then reset
    EXPECT_TRUE(positionLine().startsWith(QStringLiteral("1/%1 ").arg(barron.size())));
    EXPECT_FALSE(dm->Word_Q->controlsDisabled());
    EXPECT_TRUE(win->updatesEnabled());
    EXPECT_TRUE(letterItem("B")->isChecked()); // the popup keeps its mark
}

TEST_F(WordSetTest, DialogCancelChangesNothingButGivesTheSourceBackToTheWordQuery)
{
    start();
    // A first OK with list 13 stores an AWL condition that Cancel must leave alone.
    answerDialog({13}, true); // AWL: no GRE set, so the page and the GRE count are hidden
    chooseRange(5);
    const QString condition = win->WordSetCondition;
    ASSERT_EQ(condition, " 1 = 1  and IsInAWL570=True ");
    const QString sql = statement();
    const int counter = win->ShowCounter, count = win->WordCount;
    ASSERT_FALSE(testItemsPageShown());
    ASSERT_TRUE(win->GRETestCount_Lab->isHidden());
    // Word_DS points at another query before Cancel, and Cancel must hand it back to Word_Q.
    dm->Word_DS->setDataSet(dm->RootWord_Q); // as the morpheme page leaves it

    answerDialog({7}, false);

    EXPECT_EQ(dm->Word_DS->dataSet(), dm->Word_Q);
    EXPECT_EQ(win->WordSetCondition, condition);
    EXPECT_EQ(win->BasicParams.LastWordSetCondition, condition);
    EXPECT_EQ(statement(), sql);
    EXPECT_EQ(win->ShowCounter, counter);
    EXPECT_EQ(win->WordCount, count);
    EXPECT_FALSE(testItemsPageShown());
    EXPECT_TRUE(win->GRETestCount_Lab->isHidden());
    EXPECT_TRUE(win->GreTestCount_DBText->isHidden());
}

TEST_F(WordSetTest, TestItemsPageAndGreCountFollowTheLastListTaken)
{
    start();
    struct Case {
        QList<int> lists;
        bool testItemsInProperty;
        bool page, greCount;
    };
    const Case cases[] = {
        {{7}, false, true, true},       // Barron alone: a GRE set
        {{7, 13}, false, false, false}, // AWL comes after it in list order
        {{3, 7}, false, true, true},    // TOEFL before Barron
        {{7}, true, false, true},       // test items shown on the Property page instead
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.lists.size() << " lists, in property " << c.testItemsInProperty);
        // Set before the dialog opens so the window reads it when OK applies the new set.
        win->BasicParams.ShowTestItemInProperty = c.testItemsInProperty;
        answerDialog(c.lists, true);
        EXPECT_EQ(dialog->GREListSelected, c.greCount);
        EXPECT_EQ(testItemsPageShown(), c.page);
        EXPECT_EQ(!win->GRETestCount_Lab->isHidden(), c.greCount);
        EXPECT_EQ(!win->GreTestCount_DBText->isHidden(), c.greCount);
    }
}

// --- right clicks on the card

TEST_F(WordSetTest, RightClickOpensTheLetterMenuOnTheLeftHalfAndTheRangeMenuOnTheRight)
{
    start();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    QWidget *card = win->MarkupWord_Pnl;
    // Both parities of the card's width: the middle pixel of an odd width belongs to the right.
    QSet<int> parities;
    for (int grow : {0, 1}) {
        // Grows the window by 0 and then 1 pixel, expecting the card's width to change with it.
        win->resize(win->width() + grow, win->height());
        QCoreApplication::processEvents();
        const int w = card->width();
        parities << w % 2;
        // X belongs to the left half when 2X < w: w=100 gives 49 (98 < 100) and x=50 opens the
        // range menu; w=101 gives 50 (100 < 101) and x=51 opens it.
        const int lastLeft = (w - 1) / 2; // largest X with 2X < w
        struct Case {
            int x;
            QMenu *menu, *other;
        };
        const Case cases[] = {{0, win->PreChar_PopMenu, win->TaiShaList_PopMenu},
                              {lastLeft, win->PreChar_PopMenu, win->TaiShaList_PopMenu},
                              {lastLeft + 1, win->TaiShaList_PopMenu, win->PreChar_PopMenu},
                              {w - 1, win->TaiShaList_PopMenu, win->PreChar_PopMenu}};
        for (const Case &c : cases) {
            SCOPED_TRACE(::testing::Message() << "width " << w << " x " << c.x);
            // Clicked near the bottom edge of the card, at height minus 2.
            QTest::mouseClick(card, Qt::RightButton, {}, QPoint(c.x, card->height() - 2));
            EXPECT_TRUE(c.menu->isVisible());
            EXPECT_FALSE(c.other->isVisible());
            // Both menus are hidden so the next click starts with neither one open.
            c.menu->hide();
            c.other->hide();
        }
    }
    EXPECT_EQ(parities.size(), 2) << "the card's width did not change with the window's";
    EXPECT_FALSE(dm->Word_Q->isActive()); // a right click opens nothing by itself
}

// --- hand-edited saved conditions

class HostileSavedCondition : public WordSetTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(HostileSavedCondition, CountsAsEmptyAndNeverReachesAStatement)
{
    const QString hostile = QString::fromLatin1(GetParam());
    startWithSavedCondition(hostile);
    EXPECT_TRUE(win->WordSetCondition.isEmpty());
    EXPECT_TRUE(win->BasicParams.LastWordSetCondition.isEmpty());
    // The saved text has not ticked the TOEFL box (BookCheck_3) in the dialog.
    EXPECT_FALSE(dialog->FindCheckBox("BookCheck_3")->isChecked());

    jumpTo("1");
    EXPECT_EQ(statement(), kAll + " and 1=1");
    EXPECT_EQ(win->WordCount, kAllWords);
    chooseRange(1);
    EXPECT_FALSE(statement().contains(hostile.trimmed()));
    EXPECT_TRUE(messages.isEmpty());

    // After the window stops, the table still holds all 158 words and the settings file no longer
    // holds the text.
    stop();
    EXPECT_EQ(dbValue("SELECT count(*) FROM Words").toInt(), kAllWords);
    EXPECT_FALSE(readSettings().contains(hostile.trimmed()));
}

// Statement separators, comments, an unbalanced parenthesis, a union, a subquery, an unknown
// column, an "or" beside the filter, and an order clause followed by another statement: every one
// must be discarded at startup.
INSTANTIATE_TEST_SUITE_P(
    WordSet, HostileSavedCondition,
    ::testing::Values(" 1 = 1  and Word in (select Word from Words where LearnLevel='A') ",
                      "1=1; drop table Words", " 1 = 1  and IsInTOEFL=True ; drop table Words",
                      "1=1 -- x", " 1 = 1  and IsInTOEFL=True -- x", "1=1) or (1=1",
                      " 1 = 1  union select * from Words ", " 1 = 1  and NoSuchColumn=True ",
                      " 1 = 1  and Length>=5 or 1=1 ",
                      " 1 = 1  order by word desc; drop table Words"));

} // namespace
