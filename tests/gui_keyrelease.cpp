// Key releases and the window's key table: the window acts on the release of a key whose press it
// saw, and every release it does not consume reaches the focused control.
#include "WindowFixture.h"

#include "CommonDialogs.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QComboBox>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

class KeyReleaseTest : public WindowFixture
{
protected:
    void startShown()
    {
        start();
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    }
    void focusOn(QWidget *w)
    {
        w->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    void TearDown() override
    {
        ColorDialog::setResponder({});
        WindowFixture::TearDown();
    }
};

TEST_F(KeyReleaseTest, SpaceTogglesACheckBoxAndPressesButtons)
{
    startShown();
    win->Word_PC->setCurrentWidget(win->Config_TS);

    // A check box of the settings page.
    const bool frameShown = win->BasicParams.ShowWordLevelFrame;
    focusOn(win->ShowWordLevelFrame_Chk);
    QTest::keyClick(win->ShowWordLevelFrame_Chk, Qt::Key_Space);
    EXPECT_EQ(win->ShowWordLevelFrame_Chk->isChecked(), !frameShown);
    EXPECT_EQ(win->BasicParams.ShowWordLevelFrame, !frameShown);

    // A push button: the background colour.
    ColorDialog::setResponder([](ColorDialog &d) {
        d.Color = 0x123456;
        return true;
    });
    focusOn(win->WordBackgroundColor_Btn);
    QTest::keyClick(win->WordBackgroundColor_Btn, Qt::Key_Space);
    EXPECT_EQ(win->BasicParams.WordBackgroundColor, TColor(0x123456));

    // A tool button: Run.
    win->Run_Btn->setFocusPolicy(Qt::StrongFocus);
    focusOn(win->Run_Btn);
    QTest::keyClick(win->Run_Btn, Qt::Key_Space);
    EXPECT_TRUE(win->Word_Timer->isActive());
}

TEST_F(KeyReleaseTest, TheKeyTableStillConsumesItsKeys)
{
    startShown();
    jumpTo(QStringLiteral("abduct"));
    focusOn(win->JumpTo_Edt);
    // F11 toggles the meaning through the window; the box does not see the key.
    const bool shown = win->ShowWordMeanings_Chk->isChecked();
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_F11);
    EXPECT_EQ(win->ShowWordMeanings_Chk->isChecked(), !shown);
    // Keypad plus moves on once, however far the release travels up.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(dm->Word_Q->recNo(), 2);
}

// The press went to a popup, a combo's list or a dialog, which closed on it; the release then
// arrives at the window's focused control and is no command for the window.
TEST_F(KeyReleaseTest, AKeyThatClosedAPopupOrADialogDoesNotActAgain)
{
    startShown();
    jumpTo(QStringLiteral("abduct"));
    focusOn(win->JumpTo_Edt);
    auto releaseOnWindow = [](Qt::Key key) { QTest::keyRelease(QApplication::focusWidget(), key); };

    // Esc closes the card's first-letter popup.
    QTest::mouseClick(win->MarkupWord_Pnl, Qt::RightButton, {}, QPoint(10, win->MarkupWord_Pnl->height() - 10));
    ASSERT_TRUE(win->PreChar_PopMenu->isVisible());
    QTest::keyPress(win->PreChar_PopMenu, Qt::Key_Escape);
    EXPECT_FALSE(win->PreChar_PopMenu->isVisible());
    releaseOnWindow(Qt::Key_Escape);
    EXPECT_FALSE(win->isMinimized());

    // Esc closes an open combo list.
    win->Word_PC->setCurrentWidget(win->Config_TS);
    win->Speed_Cbo->showPopup();
    QWidget *list = win->Speed_Cbo->view();
    ASSERT_TRUE(list->isVisible());
    QTest::keyPress(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    releaseOnWindow(Qt::Key_Escape);
    EXPECT_FALSE(win->isMinimized());

    // Enter closes a dialog (as the tip of the day closes on its default OK); the jump box,
    // holding another word, does not jump.
    win->Word_PC->setCurrentIndex(0);
    focusOn(win->JumpTo_Edt);
    win->JumpTo_Edt->setText(QStringLiteral("volunteer"));
    QDialog dialog(win.get());
    auto *ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    (new QVBoxLayout(&dialog))->addWidget(ok);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTest::keyPress(ok, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win.get()));
    focusOn(win->JumpTo_Edt);
    releaseOnWindow(Qt::Key_Return);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));

    // Keys pressed and released in the window act as before.
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_Return);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("volunteer"));
    QTest::keyClick(win->JumpTo_Edt, Qt::Key_Escape);
    EXPECT_TRUE(win->isMinimized());
}
