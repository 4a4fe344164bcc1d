/*
 * Maps keys and clicks on the card to the window's commands. FormKeyDown notes whether a keypad
 * digit is down, so FormKeyPress can drop the character it types, along with "+" and "-".
 * FormKeyUp then acts: keypad minus or plus and PageUp or PageDown step through the set, Home and
 * End jump to either end, keypad 0 or F10 pronounce, keypad 1 to 3 grade, and function keys run
 * other commands. A mouse release on the card toggles the part under the pointer, and a right
 * click opens one of two menus depending on which half was clicked.
 */
#include "uMain.h"

#include "SqlDataSet.h"

#include <QApplication>
#include <QMenu>

// ------------------------------------------------------------------------------------------------
// Keys and card mouse commands

namespace {
// A digit of -1 accepts any keypad digit; digit 2 accepts only Key_2 with the keypad modifier.
bool IsKeypadDigit(int key, Qt::KeyboardModifiers m, int digit = -1)
{
    if (!(m & Qt::KeypadModifier) || key < Qt::Key_0 || key > Qt::Key_9)
        return false;
    return digit < 0 || key == Qt::Key_0 + digit;
}
} // namespace

void TMain_Frm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) { NumpadDigitDown = IsKeypadDigit(Key, Shift); }

bool TMain_Frm::FormKeyPress(const QString &Text)
{
    // Keypad digits, "+" and "-" are dropped. The flag is cleared after every press, so a digit
    // typed on the main row afterwards is kept.
    bool keep = true;
    if (Text.size() == 1) {
        const QChar c = Text.at(0);
        if ((NumpadDigitDown && c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
            c == QLatin1Char('-'))
            keep = false;
    }
    NumpadDigitDown = false;
    return keep;
}

void TMain_Frm::FocusNeutralControl() { Extension_Chk->setFocus(); }

bool TMain_Frm::FormKeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    const bool keypad = Shift & Qt::KeypadModifier;
    QWidget *focus = QApplication::focusWidget();
    // In the two export boxes, PageUp, PageDown, Home and End keep their usual editing meaning.
    const bool exportMemo = focus == ExportPattern_Memo || focus == Export_Memo;
    SqlDataSet *ds = WordDataSet();

    if (Key == Qt::Key_Escape) {
        // Escape minimises the window, which also makes Word_TimerTimer skip its steps.
        showMinimized();
        return false;
    }
    if (Key == Qt::Key_Minus && keypad) {
        FocusNeutralControl();
        Last_BtnClick();
        return true;
    }
    if (Key == Qt::Key_Plus && keypad) {
        FocusNeutralControl();
        Next_BtnClick();
        return true;
    }
    if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown) {
        if (exportMemo)
            return false;
        FocusNeutralControl();
        if (Key == Qt::Key_PageUp)
            Last_BtnClick();
        else
            Next_BtnClick();
        return true;
    }
    if (Key == Qt::Key_Home || Key == Qt::Key_End) {
        // Home and End jump only outside the export boxes and with an open set. The result is
        // false either way.
        if (!exportMemo && ds && ds->isActive())
            StepWordSet(
                [Key](SqlDataSet *set) { Key == Qt::Key_Home ? set->first() : set->last(); });
        return false;
    }
    if (IsKeypadDigit(Key, Shift, 0) || Key == Qt::Key_F10) {
        FocusNeutralControl();
        PlayCurrentWordSound();
        return true;
    }
    // Keypad 1, 2 and 3 grade A, B and C. For example, digit 2 gives 'A' + 1 = 'B'.
    for (int digit = 1; digit <= 3; ++digit) {
        if (IsKeypadDigit(Key, Shift, digit)) {
            FocusNeutralControl();
            // On the Roots page the card follows another query and nothing is graded.
            if (!WordQueryShown())
                return false;
            return GradeCurrentWord(QChar('A' + digit - 1));
        }
    }
    switch (Key) {
    case Qt::Key_F1:
        ShowHelp();
        return false;
    case Qt::Key_F5:
        Run_BtnClick();
        return true;
    case Qt::Key_F6:
        Pause_BtnClick();
        return true;
    case Qt::Key_F9:
        SelectWords_BtnClick();
        return true;
    case Qt::Key_F11:
        ShowWordMeanings_Chk->toggle();
        // The handler is called after the toggle so the new state is applied and stored.
        ShowWordMeanings_ChkClick();
        return true;
    case Qt::Key_F12:
        EmphasizeRoots();
        return true;
    default:
        return false;
    }
}

void TMain_Frm::EmphasizeRoots()
{
    // Each press swaps between two looks. Roots in the prefix colour turn yellow, and any other
    // root colour goes back to the prefix colour; the root dot flips with it.
    if (RichWordFormat.Colors[PrefixSlot] == RichWordFormat.Colors[RootSlot]) {
        RichWordFormat.Colors[RootSlot] = clYellow;
        RichWordFormat.Colors[Root_Slot] = clYellow;
    } else {
        RichWordFormat.Colors[RootSlot] = RichWordFormat.Colors[PrefixSlot];
        RichWordFormat.Colors[Root_Slot] = RichWordFormat.Colors[PrefixSlot];
    }
    RichWordFormat.ShowRootDot = !RichWordFormat.ShowRootDot;
    if (ShowRootDot_Chk->isChecked() != RichWordFormat.ShowRootDot)
        ShowRootDot_Chk->setChecked(RichWordFormat.ShowRootDot); // its handler applies it
    else
        ShowRootDot_ChkClick();
    // The root-meanings checkbox follows the dot's new state.
    ShowRootMeanings_Chk->setChecked(RichWordFormat.ShowRootDot);
    ShowCurrentWord();
}

void TMain_Frm::MarkupWord_PnlMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button == Qt::RightButton) {
        // The menu opens at the click point, mapped to screen coordinates.
        const QPoint global = MarkupWord_Pnl->mapToGlobal(QPoint(X, Y));
        // Left half, halved without rounding: on a card 589 wide, 294 is left and 295 right.
        if (X * 2 < MarkupWord_Pnl->width())
            PreChar_PopMenu->popup(global);
        else
            TaiShaList_PopMenu->popup(global);
        return;
    }
    SqlDataSet *ds = WordDataSet();
    if (!ds || !ds->isActive())
        return;
    // The bounds are strict, so a click on a label's edge pixel misses it.
    auto between = [](int v, int low, int high) { return v > low && v < high; };
    const QRect word = RichWord_Lab->geometry();
    const QRect phonetic = PhoneticSymbol_Lab->geometry();
    // In the word label's rows, a click on the phonetic row between the brackets toggles the
    // symbol, and a click below that row toggles the word. Anywhere else in those rows does
    // nothing.
    if (between(Y, word.top(), word.top() + word.height())) {
        if (between(Y, phonetic.top(), phonetic.top() + phonetic.height()) &&
            between(X, LeftBracket_Lab->x(), RightBracket_Lab->x() + RightBracket_Lab->width())) {
            SetPhoneticSymbolVisible(!PhoneticSymbol_Lab->isVisible());
        } else if (Y > phonetic.top() + phonetic.height()) {
            RichWord_Lab->setVisible(!RichWord_Lab->isVisible());
        }
        return;
    }
    const QRect meaning = Meanings_Lab->geometry();
    if (between(X, meaning.left(), meaning.left() + meaning.width()) &&
        between(Y, meaning.top(), meaning.top() + meaning.height())) {
        ShowWordMeanings_Chk->toggle();
        return;
    }
    const QRect root1 = Root1ShortMeanings_Lab->geometry();
    // The span reaches to whichever root label ends further right, but only the first root label's
    // rows are tested.
    const int right = std::max(root1.left() + root1.width(),
                               Root2ShortMeanings_Lab->x() + Root2ShortMeanings_Lab->width());
    if (between(Y, root1.top(), root1.top() + root1.height()) && between(X, root1.left(), right))
        ShowRootMeanings_Chk->toggle();
}

void TMain_Frm::PhoneticSymbol_LabClick() { SetPhoneticSymbolVisible(!PhoneticSymbol_Lab->isVisible()); }
