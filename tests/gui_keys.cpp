// Keys and mouse clicks on the learning window: the key table, what keypad keys may type, and
// the regions of the word card. Keys and clicks go to the shown window with QTest.
#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "uMain.h"
#include "uSelectWords.h"
#include "uWordDM.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

// Each test starts the window shown and active on a chosen word, with roots, dots, root meanings
// and the phonetic symbol turned on, so the card regions the click tests aim at have labels in
// them.
class KeysTest : public WindowFixture
{
protected:
    // Roots drawn yellow, the word in its own colour, dots, root meanings and the phonetic
    // symbol on.
    void startShown(const QString &word, int recNo = 0)
    {
        // The settings are written before start() so the window reads them as it loads; a yellow
        // root colour lets the F12 test tell the root colour apart from the word's own.
        writeSettings(
            QStringLiteral("[Run]\nShowPhoneticSymbol=1\nShowRootDot=1\nShowRootMeanings=1\n"
                           "[FontAndColor]\nWordRootTextColor=(255,255,0)\n"));
        start();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
        // A positive recNo is typed into the jump box as a number, so startShown(QString(), 5)
        // jumps to row 5; otherwise the word itself is jumped to.
        jumpTo(recNo > 0 ? QString::number(recNo) : word);
        // The handler runs directly instead of waiting for the timer. Clearing sounds afterwards
        // means the tests count only what their own keys and clicks pronounce, not the jump.
        win->DelayDefinition_TimerTimer(); // no meaning held back
        sounds.clear();
    }

    // The word card at p (card coordinates): the click lands on whatever is shown there, as a
    // real one would (QTest delivers to the widget it is given).
    void clickCard(QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        // QTest delivers a click to the widget it is given, so the click goes to the topmost child
        // under p. If no child is there, it goes to the card itself.
        QWidget *card = win->MarkupWord_Pnl;
        QWidget *target = card->childAt(p);
        if (!target)
            target = card;
        // The point is mapped from card coordinates into the target's own, so a click at a label's
        // centre arrives at that label's local centre.
        QTest::mouseClick(target, button, {}, target->mapFrom(card, p));
    }
    // Geometry is in the parent's coordinates, which are the card coordinates clickCard expects
    // for the labels these tests place on the card.
    static QPoint centre(const QWidget *w) { return w->geometry().center(); }

    QString level(const QString &word) const
    {
        // Reads LearnLevel straight from the database, so a grade shows up only once the window
        // has written it. The word is spliced into the SQL text, which holds for the plain words
        // these tests use.
        return dbValue(QStringLiteral("select LearnLevel from Words where Word='%1'").arg(word))
            .toString();
    }
    QWidget *focus() const { return QApplication::focusWidget(); }

    // If the F9 test pointed the global SelectWords_Frm at the fixture's dialog, it is cleared
    // before the base TearDown, so the global does not go on naming that dialog after the test.
    void TearDown() override
    {
        if (SelectWords_Frm == dialog.get())
            SelectWords_Frm = nullptr;
        WindowFixture::TearDown();
    }
};

// Reading the table: PgDn and PgUp step the word only from the jump box, while the memos keep
// them. Keypad plus and minus step from any of the three and move the focus to Extension_Chk. Home
// and End jump only from the jump box and leave the focus. Keypad 5 and 9 do nothing.
TEST_F(KeysTest, NavigationKeysMoveTheWordAndFocusTheNeutralControl)
{
    enum Focus { JumpBox, PatternMemo, ExportMemo };
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        Focus focusOn;
        int expectedRec; // from row 5
        bool neutralFocus;
    };
    const Qt::KeyboardModifiers kp = Qt::KeypadModifier;
    const Case cases[] = {
        {"PgDn", Qt::Key_PageDown, {}, JumpBox, 6, true},
        {"PgUp", Qt::Key_PageUp, {}, JumpBox, 4, true},
        {"PgDn in pattern memo", Qt::Key_PageDown, {}, PatternMemo, 5, false},
        {"PgUp in export memo", Qt::Key_PageUp, {}, ExportMemo, 5, false},
        {"keypad plus", Qt::Key_Plus, kp, JumpBox, 6, true},
        {"keypad minus", Qt::Key_Minus, kp, JumpBox, 4, true},
        {"keypad plus in pattern memo", Qt::Key_Plus, kp, PatternMemo, 6, true},
        {"keypad minus in export memo", Qt::Key_Minus, kp, ExportMemo, 4, true},
        {"Home", Qt::Key_Home, {}, JumpBox, 1, false},
        {"End", Qt::Key_End, {}, JumpBox, 150, false},
        {"Home in pattern memo", Qt::Key_Home, {}, PatternMemo, 5, false},
        {"End in export memo", Qt::Key_End, {}, ExportMemo, 5, false},
        {"keypad 5", Qt::Key_5, kp, JumpBox, 5, false},
        {"keypad 9", Qt::Key_9, kp, JumpBox, 5, false},
    };
    // Starts on row 5, with the Export page current so both memos are shown and can take the
    // focus.
    startShown(QString(), 5);
    win->Word_PC->setCurrentWidget(win->Export_TS);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts again at row 5: first() then moveBy(4) gives recNo 5, which the assert
        // checks, so expectedRec is one step from a known row.
        dm->Word_Q->first();
        dm->Word_Q->moveBy(4);
        ASSERT_EQ(dm->Word_Q->recNo(), 5);
        QWidget *target = c.focusOn == JumpBox ? static_cast<QWidget *>(win->JumpTo_Edt)
                          : c.focusOn == PatternMemo
                              ? static_cast<QWidget *>(win->ExportPattern_Memo)
                              : static_cast<QWidget *>(win->Export_Memo);
        // Known texts in both boxes let the last two checks prove that no key, keypad or not,
        // typed into them.
        win->JumpTo_Edt->setText(QStringLiteral("5"));
        win->ExportPattern_Memo->setPlainText(QStringLiteral("pattern"));
        target->setFocus();
        ASSERT_EQ(focus(), target);
        // keyClick sends both the press and the release to the focused box, so whatever the window
        // does on either is included.
        QTest::keyClick(target, c.key, c.mods);
        EXPECT_EQ(dm->Word_Q->recNo(), c.expectedRec);
        // Extension_Chk is the neutral control: stepping keys leave the focus there, and the other
        // keys leave it where the case put it.
        EXPECT_EQ(focus(), c.neutralFocus ? static_cast<QWidget *>(win->Extension_Chk) : target);
        EXPECT_EQ(win->JumpTo_Edt->text(), QStringLiteral("5")) << "keypad keys type nothing";
        EXPECT_EQ(win->ExportPattern_Memo->toPlainText(), QStringLiteral("pattern"));
    }
}

// Keypad 0 and F10 pronounce the word once. Keypad 1 to 3 store levels A to C. The main-keyboard 1
// changes nothing. The order matters: keypad 3 restores C after keypad 2, so "main 1" checks that
// C survives rather than that some key set it.
TEST_F(KeysTest, SoundAndGradeKeysActOnTheCurrentWordAndFocusTheNeutralControl)
{
    struct Case {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int sounds;
        const char *level; // stored afterwards
    };
    const Case cases[] = {
        {"keypad 0", Qt::Key_0, Qt::KeypadModifier, 1, "C"},
        {"F10", Qt::Key_F10, {}, 1, "C"},
        {"keypad 1", Qt::Key_1, Qt::KeypadModifier, 0, "A"},
        {"keypad 2", Qt::Key_2, Qt::KeypadModifier, 0, "B"},
        {"keypad 3", Qt::Key_3, Qt::KeypadModifier, 0, "C"},
        {"main 1", Qt::Key_1, {}, 0, "C"},
    };
    startShown(QStringLiteral("abduct"));
    // An empty abduct.wav under WordWave gives the sound keys a file to play, so a pronunciation
    // can be counted.
    QDir(dir()).mkpath(QStringLiteral("WordWave"));
    QFile wave(dir() + QStringLiteral("/WordWave/abduct.wav"));
    ASSERT_TRUE(wave.open(QIODevice::WriteOnly));
    wave.close();
    // The level starts at C. That is why keypad 0 and F10 expect C: they must not grade.
    ASSERT_EQ(level(QStringLiteral("abduct")), QStringLiteral("C"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sounds.clear();
        win->JumpTo_Edt->setFocus();
        QTest::keyClick(win->JumpTo_Edt, c.key, c.mods);
        EXPECT_EQ(sounds.size(), c.sounds);
        EXPECT_EQ(level(QStringLiteral("abduct")), QLatin1String(c.level));
        EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
        // Only keypad keys move the focus to the neutral control; F10 and the main 1 are not
        // checked here.
        if (c.mods & Qt::KeypadModifier) {
            EXPECT_EQ(focus(), win->Extension_Chk);
        }
    }
}

TEST_F(KeysTest, OnTheRootsPageKeypadDigitsGradeNothingButMoveTheFocus)
{
    startShown(QStringLiteral("abduct"));
    win->Word_PC->setCurrentWidget(win->Root_TS);
    // If switching pages did not already hand Word_DS the roots query, calling the page-change
    // handler does it, and the assert checks the result.
    if (dm->Word_DS->dataSet() != dm->RootWord_Q)
        win->Word_PCChange();
    ASSERT_EQ(dm->Word_DS->dataSet(), dm->RootWord_Q);
    // The roots page's word list on a word, so that a grade would have a row to write.
    dm->RootWord_Q->close();
    dm->RootWord_Q->setSql(QStringLiteral("Select * from Words where Word='abduct'"));
    dm->RootWord_Q->open();
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2}) {
        win->JumpTo_Edt->setFocus();
        QTest::keyClick(win->JumpTo_Edt, key, Qt::KeypadModifier);
        EXPECT_EQ(level(QStringLiteral("abduct")), QStringLiteral("C"));
        EXPECT_EQ(focus(), win->Extension_Chk);
    }
}

TEST_F(KeysTest, FunctionKeysRunStopSelectAndShowMeanings)
{
    startShown(QStringLiteral("abduct"));
    win->JumpTo_Edt->setFocus();
    // F5 starts Word_Timer and F6 stops it; neither takes the focus from the jump box.
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_F5);
    EXPECT_TRUE(win->Word_Timer->isActive());
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_F6);
    EXPECT_FALSE(win->Word_Timer->isActive());
    EXPECT_EQ(focus(), win->JumpTo_Edt) << "function keys leave the focus";

    if (!SelectWords_Frm)
        SelectWords_Frm = dialog.get(); // the program leaves the global unset (reported)
    bool dialogShown = false;
    // The zero-delay timer fires at the next event processing, which happens while F9's dialog is
    // up. It records that the dialog was visible and rejects it, so the key click returns.
    QTimer::singleShot(0, dialog.get(), [&] {
        dialogShown = dialog->isVisible();
        dialog->reject();
    });
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_F9);
    EXPECT_TRUE(dialogShown);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"))
        << "a cancelled dialog keeps the set";

    // The box starts checked, so the first F11 unchecks it and hides Meanings_Lab and the second
    // shows it again. The setting in BasicParams follows the box each time.
    for (bool shown : {false, true}) {
        QTest::keyClick(win->JumpTo_Edt, Qt::Key_F11);
        EXPECT_EQ(win->ShowWordMeanings_Chk->isChecked(), shown);
        EXPECT_EQ(win->Meanings_Lab->isHidden(), !shown);
        EXPECT_EQ(win->BasicParams.ShowWordMeanings, shown);
    }
}

TEST_F(KeysTest, F12SwapsRootEmphasisBackAndForth)
{
    startShown(QStringLiteral("abduct"));
    // The prefix slot's colour stands for the word's own colour. The asserts make sure it differs
    // from the yellow roots, so the swap can be seen.
    const TColor wordColour = win->RichWordFormat.Colors[PrefixSlot];
    ASSERT_EQ(win->RichWordFormat.Colors[RootSlot], clYellow);
    ASSERT_NE(wordColour, clYellow);
    ASSERT_TRUE(win->RichWordFormat.ShowRootDot);
    ASSERT_TRUE(win->ShowRootMeanings_Chk->isChecked());
    const QString emphasised = win->RichWord_Lab->text();

    struct Step {
        TColor root;
        bool emphasised;
    };
    // The first F12 paints both root slots in the word colour and turns off the dot and root
    // meanings, along with their boxes and settings. The second F12 restores yellow and turns them
    // all back on.
    for (const Step s : {Step{wordColour, false}, Step{clYellow, true}}) {
        SCOPED_TRACE(s.emphasised);
        QTest::keyClick(win->JumpTo_Edt, Qt::Key_F12);
        EXPECT_EQ(win->RichWordFormat.Colors[RootSlot], s.root);
        EXPECT_EQ(win->RichWordFormat.Colors[Root_Slot], s.root);
        EXPECT_EQ(win->RichWordFormat.ShowRootDot, s.emphasised);
        EXPECT_EQ(win->ShowRootDot_Chk->isChecked(), s.emphasised);
        EXPECT_EQ(win->BasicParams.ShowRootDot, s.emphasised);
        EXPECT_EQ(win->ShowRootMeanings_Chk->isChecked(), s.emphasised);
        EXPECT_EQ(win->BasicParams.ShowRootMeanings, s.emphasised);
        EXPECT_EQ(win->Root1ShortMeanings_Lab->isHidden(), !s.emphasised);
        EXPECT_EQ(win->Root2ShortMeanings_Lab->isHidden(), !s.emphasised);
        // The word label is redrawn each time: its text differs from the first drawing after one
        // press and matches it again after two.
        EXPECT_EQ(win->RichWord_Lab->text() == emphasised, s.emphasised)
            << "the word is drawn again";
    }
}

TEST_F(KeysTest, EscMinimisesTheWindow)
{
    startShown(QStringLiteral("abduct"));
    win->JumpTo_Edt->setFocus();
    // Esc in the jump box minimises the window rather than only clearing the box.
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_Escape);
    EXPECT_TRUE(win->isMinimized());
}

// Keypad digits type nothing. Main-keyboard digits type. Plus and minus sent without the keypad
// flag type nothing either, so "4+7" leaves "47".
TEST_F(KeysTest, KeypadDigitsAndSignsTypeNothingWhileMainKeyboardDigitsDo)
{
    struct Case {
        const char *typed;
        Qt::KeyboardModifiers mods;
        const char *expected;
    };
    const Case cases[] = {
        {"12", Qt::KeypadModifier, ""}, {"12", {}, "12"}, {"+-", {}, ""}, {"4+7", {}, "47"}};
    startShown(QStringLiteral("abduct"));
    win->Word_PC->setCurrentWidget(win->Export_TS);
    for (QWidget *box : {static_cast<QWidget *>(win->JumpTo_Edt),
                         static_cast<QWidget *>(win->ExportPattern_Memo)}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << box->objectName().toStdString() << " " << c.typed
                                            << " " << (c.mods ? "keypad" : "main"));
            // Both boxes are cleared before each case so the text compared comes from this case's
            // keys alone.
            win->JumpTo_Edt->clear();
            win->ExportPattern_Memo->clear();
            box->setFocus();
            QTest::keyClicks(box, QString::fromLatin1(c.typed), c.mods);
            const QString text = box == win->JumpTo_Edt ? win->JumpTo_Edt->text()
                                                        : win->ExportPattern_Memo->toPlainText();
            EXPECT_EQ(text, QLatin1String(c.expected));
            // No typed key, Return aside, jumps: the current word stays abduct.
            EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
        }
    }
}

TEST_F(KeysTest, ClickOnTheWordBelowThePhoneticLabelHidesItForTheFollowingWords)
{
    startShown(QStringLiteral("abduct"));
    const QRect word = win->RichWord_Lab->geometry();
    const QRect phonetic = win->PhoneticSymbol_Lab->geometry();
    // The point two pixels below the phonetic symbol must still be inside the word label, or the
    // click would miss the word.
    ASSERT_GT(word.bottom(), phonetic.bottom() + 2);
    clickCard(QPoint(word.center().x(), phonetic.bottom() + 2));
    EXPECT_TRUE(win->RichWord_Lab->isHidden());
    // Moving to the next word keeps the word hidden; the existing comment says what shows it
    // again.
    win->Next_BtnClick();
    EXPECT_TRUE(win->RichWord_Lab->isHidden()) << "nothing but the next such click shows it";
}

TEST_F(KeysTest, ClickOnThePhoneticSymbolHidesItWithoutTheSettingsBox)
{
    startShown(QStringLiteral("abduct"));
    ASSERT_TRUE(win->PhoneticSymbol_Lab->isVisible());
    ASSERT_TRUE(win->ShowPhoneticSymbol_Chk->isChecked());
    // Clicks on the symbol or on either bracket hide all three and turn the setting off, but leave
    // the settings box checked.
    for (QLabel *on : {win->PhoneticSymbol_Lab, win->LeftBracket_Lab, win->RightBracket_Lab}) {
        SCOPED_TRACE(on->objectName().toStdString());
        const QPoint at = centre(on);
        clickCard(at);
        EXPECT_TRUE(win->PhoneticSymbol_Lab->isHidden());
        EXPECT_TRUE(win->LeftBracket_Lab->isHidden());
        EXPECT_TRUE(win->RightBracket_Lab->isHidden());
        EXPECT_FALSE(win->BasicParams.ShowPhoneticSymbol);
        EXPECT_TRUE(win->ShowPhoneticSymbol_Chk->isChecked());
        EXPECT_FALSE(win->RichWord_Lab->isHidden());
        // The second click at the same spot lands on the word label, which the hidden symbol no
        // longer covers, and it shows the symbol and its setting again.
        clickCard(at); // now on the word, in the symbol's band
        EXPECT_TRUE(win->PhoneticSymbol_Lab->isVisible());
        EXPECT_TRUE(win->BasicParams.ShowPhoneticSymbol);
        EXPECT_TRUE(win->ShowPhoneticSymbol_Chk->isChecked());
    }
}

TEST_F(KeysTest, ClicksBesideThePhoneticSymbolOrAboveItDoNothing)
{
    startShown(QStringLiteral("abduct"));
    const QRect phonetic = win->PhoneticSymbol_Lab->geometry();
    const QRect left = win->LeftBracket_Lab->geometry();
    ASSERT_GT(phonetic.top(), 1);
    // The points are one pixel above the symbol and four pixels outside each bracket at the
    // symbol's middle height. None of them may hide or show anything.
    for (const QPoint p :
         {QPoint(phonetic.center().x(), phonetic.top() - 1),
          QPoint(left.left() - 4, phonetic.center().y()),
          QPoint(win->RightBracket_Lab->geometry().right() + 4, phonetic.center().y())}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        clickCard(p);
        EXPECT_TRUE(win->PhoneticSymbol_Lab->isVisible());
        EXPECT_FALSE(win->RichWord_Lab->isHidden());
        EXPECT_TRUE(win->BasicParams.ShowPhoneticSymbol);
    }
}

TEST_F(KeysTest, ClicksOnTheMeaningAndTheRootMeaningsHideThemThroughTheirBoxes)
{
    startShown(QStringLiteral("aqueduct")); // two roots, two root-meaning labels
    // A click on the meaning label works through its box: the box is unchecked, which hides the
    // label and clears the setting.
    clickCard(centre(win->Meanings_Lab));
    EXPECT_FALSE(win->ShowWordMeanings_Chk->isChecked());
    EXPECT_TRUE(win->Meanings_Lab->isHidden());
    EXPECT_FALSE(win->BasicParams.ShowWordMeanings);

    win->ShowWordMeanings_Chk->setChecked(true);
    for (QLabel *root : {win->Root1ShortMeanings_Lab, win->Root2ShortMeanings_Lab}) {
        SCOPED_TRACE(root->objectName().toStdString());
        win->ShowRootMeanings_Chk->setChecked(true);
        // In the label, above the meaning label where the two overlap.
        const QRect r = root->geometry();
        // The point is halfway between the root label's top and the lower of its bottom and the
        // pixel above the meaning label. For example, top 100, bottom 130 and meaning label at 120
        // give y (100+119)/2 = 109.
        clickCard(QPoint(r.center().x(),
                         (r.top() + std::min(r.bottom(), win->Meanings_Lab->y() - 1)) / 2));
        EXPECT_FALSE(win->ShowRootMeanings_Chk->isChecked());
        EXPECT_TRUE(win->Root1ShortMeanings_Lab->isHidden());
        EXPECT_TRUE(win->Root2ShortMeanings_Lab->isHidden());
        EXPECT_FALSE(win->BasicParams.ShowRootMeanings);
        // Hiding the root meanings leaves the word meaning shown.
        EXPECT_TRUE(win->ShowWordMeanings_Chk->isChecked());
    }

    // Below both root labels, beside the meaning: nothing.
    win->ShowRootMeanings_Chk->setChecked(true);
    const QRect r1 = win->Root1ShortMeanings_Lab->geometry();
    const QRect r2 = win->Root2ShortMeanings_Lab->geometry();
    const QRect meaning = win->Meanings_Lab->geometry();
    // The point is five pixels left of the meaning label if there is room, else five pixels to its
    // right, and two pixels below the lower root label, so it hits neither.
    const int x = meaning.left() > 10 ? meaning.left() - 5 : meaning.right() + 5;
    clickCard(QPoint(x, std::max(r1.bottom(), r2.bottom()) + 2));
    EXPECT_TRUE(win->ShowRootMeanings_Chk->isChecked());
    EXPECT_TRUE(win->ShowWordMeanings_Chk->isChecked());
    EXPECT_FALSE(win->RichWord_Lab->isHidden());
}

// A click that lands on the card itself: the place of a hidden word, meaning or root meaning, or
// the root row between the two root-meaning labels.
TEST_F(KeysTest, ClickOnTheBareCardRunsItsCommandOnce)
{
    // "aqueduct" has two roots, so both root-meaning labels are filled and the gap between them
    // exists.
    startShown(QStringLiteral("aqueduct"));
    const QRect word = win->RichWord_Lab->geometry();
    const QRect phonetic = win->PhoneticSymbol_Lab->geometry();
    const QRect r1 = win->Root1ShortMeanings_Lab->geometry();
    const QRect r2 = win->Root2ShortMeanings_Lab->geometry();
    // rowY uses the same formula as the root clicks above, so it lies on the root row but above
    // any overlap with the meaning label.
    const int rowY = (r1.top() + std::min(r1.bottom(), win->Meanings_Lab->y() - 1)) / 2;
    ASSERT_GT(r2.left(), r1.right() + 1) << "a gap between the root labels";

    struct Case {
        const char *name;
        QPoint at;
        // hide prepares what the click should undo; shown checks that the card's command ran once,
        // the same one a label click would run.
        std::function<void()> hide;
        std::function<bool()> shown;
    };
    const Case cases[] = {
        {"hidden word", QPoint(word.center().x(), phonetic.bottom() + 2),
         [&] { win->RichWord_Lab->hide(); }, [&] { return !win->RichWord_Lab->isHidden(); }},
        {"hidden meaning", centre(win->Meanings_Lab),
         [&] { win->ShowWordMeanings_Chk->setChecked(false); },
         [&] { return win->ShowWordMeanings_Chk->isChecked() && !win->Meanings_Lab->isHidden(); }},
        {"hidden root meaning", QPoint(r1.center().x(), rowY),
         [&] { win->ShowRootMeanings_Chk->setChecked(false); },
         [&] {
             return win->ShowRootMeanings_Chk->isChecked() &&
                    !win->Root1ShortMeanings_Lab->isHidden();
         }},
        {"hidden gap between roots", QPoint(r1.right() + 1, rowY),
         [&] { win->ShowRootMeanings_Chk->setChecked(false); },
         [&] { return win->ShowRootMeanings_Chk->isChecked(); }},
        {"shown gap between roots", QPoint(r1.right() + 1, rowY), [] {},
         [&] { return !win->ShowRootMeanings_Chk->isChecked(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from everything shown, so one case's hiding cannot carry into the
        // next.
        win->ShowWordMeanings_Chk->setChecked(true);
        win->ShowRootMeanings_Chk->setChecked(true);
        win->RichWord_Lab->show();
        c.hide();
        // The assert proves nothing covers the point, so the click reaches the card itself and not
        // a label.
        ASSERT_EQ(win->MarkupWord_Pnl->childAt(c.at), nullptr) << "the click lands on the card";
        clickCard(c.at);
        EXPECT_TRUE(c.shown());
    }
}

// With no set open (Word_Q inactive), left clicks on the word, meaning and root meaning change
// nothing.
TEST_F(KeysTest, LeftClickWithNoSetOpenDoesNothing)
{
    writeSettings(QStringLiteral("[Run]\nShowPhoneticSymbol=1\n"));
    start();
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    ASSERT_FALSE(dm->Word_Q->isActive());
    const QRect word = win->RichWord_Lab->geometry();
    for (const QPoint p : {QPoint(word.center().x(), word.bottom() - 3), centre(win->Meanings_Lab),
                           centre(win->Root1ShortMeanings_Lab)}) {
        clickCard(p);
        EXPECT_FALSE(win->RichWord_Lab->isHidden());
        EXPECT_TRUE(win->ShowWordMeanings_Chk->isChecked());
        EXPECT_TRUE(win->ShowRootMeanings_Chk->isChecked());
    }
}

TEST_F(KeysTest, RightClickOpensTheLetterMenuOnTheLeftHalfAndTheListMenuOnTheRight)
{
    start(); // no set open: the menus still open
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    bool sawOdd = false, sawEven = false;
    // Widening by 0 and then 1 pixel gives the card both an even and an odd width, which the final
    // check confirms, so the halfway rule is tested on both parities.
    for (int extra : {0, 1}) {
        win->resize(win->width() + extra, win->height());
        // The short wait lets the resize reach the card before its width is read.
        QTest::qWait(20);
        const int width = win->MarkupWord_Pnl->width();
        (width % 2 ? sawOdd : sawEven) = true;
        // lastLeft is the largest x with 2x < width. For width 600 it is 299 (598 < 600), and 300
        // falls on the right. For width 601 it is 300 (600 < 601), and 301 falls on the right.
        const int lastLeft = (width - 1) / 2; // X * 2 < width
        struct Case {
            int x;
            QMenu *menu;
        };
        for (const Case c :
             {Case{lastLeft, win->PreChar_PopMenu}, Case{lastLeft + 1, win->TaiShaList_PopMenu}}) {
            SCOPED_TRACE(testing::Message() << "width " << width << ", x " << c.x);
            clickCard(QPoint(c.x, win->MarkupWord_Pnl->height() / 2), Qt::RightButton);
            EXPECT_TRUE(c.menu->isVisible());
            QMenu *other =
                c.menu == win->PreChar_PopMenu ? win->TaiShaList_PopMenu : win->PreChar_PopMenu;
            EXPECT_FALSE(other->isVisible());
            // Each menu is hidden after its case, so the next right click starts with no menu
            // open.
            c.menu->hide();
        }
    }
    EXPECT_TRUE(sawOdd && sawEven) << "both parities of the card width";
}
