// The five font buttons of the Settings page: what the learner chooses comes back at the next
// start, and OK without another pick keeps the stored font, styles included, even when its face
// is not installed.
#include "WindowFixture.h"

#include "CommonDialogs.h"
#include "uMain.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

// Google Test calls this to print a TFontParam when an expectation fails. It prints charset, face,
// size, the colour in hex, then the style as a number. std::dec is restored before the style, so
// the style does not print in hex.
void PrintTo(const TFontParam &f, std::ostream *os)
{
    *os << "(" << int(f.Charset) << "," << f.Name.toStdString() << "," << f.Size << ",0x" << std::hex << f.Color
        << std::dec << ",style " << int(f.Style) << ")";
}

namespace {

// Settings text that sets all five font keys to DejaVu Sans at different sizes. Each value holds
// charset, face, size, three colour components and a style field. The 255,255,255 values read back
// as TColor(0xFFFFFF), as a later test expects. Other values in this file use the letters B, I, U
// and S in the style field; here it holds '-'.
const QString kFiveFonts = QStringLiteral("[FontAndColor]\n"
                                          "WordFont=(0,DejaVu Sans,30,255,255,255,-)\n"
                                          "WordMeaningsFont=(0,DejaVu Sans,12,255,255,255,-)\n"
                                          "RootMeaningsFont=(0,DejaVu Sans,10,255,255,255,-)\n"
                                          "PhoneticSymbolFont=(0,DejaVu Sans,14,255,255,255,-)\n"
                                          "PhoneticBracketFont=(0,DejaVu Sans,14,255,255,255,-)\n");

// Links one font button of the main form to the setting it edits, through pointers to members. One
// loop can then click every button, and a second loop can read every setting back from a newly
// started window.
struct FontButton {
    const char *name;
    QPushButton *TMain_Frm::*button;
    TFontParam TBasicParams::*setting;
    QString chosenFace; // what the learner picks
    QString storedFace; // what the next start shows
};

} // namespace

// Adds to WindowFixture's start, stop and settings helpers a way to show the Settings page, click
// buttons and answer the real font dialog.
class FontSettingsTest : public WindowFixture
{
protected:
    // The window must be exposed before mouse clicks reach it. Switching Word_PC to Config_TS puts
    // the font buttons on the current page before any test clicks them.
    void startShown()
    {
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->Word_PC->setCurrentWidget(win->Config_TS);
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Clears the font dialog responder before the base teardown, so a responder set in one test
    // never answers a dialog opened in the next.
    void TearDown() override
    {
        FontDialog::setResponder({});
        WindowFixture::TearDown();
    }
    // Answers the real dialog once it is up: notes what it shows, optionally picks a face, then
    // clicks OK.
    void answerRealDialog(const QString &pickFace = QString(), QFont *shown = nullptr)
    {
        // Clicking a font button opens a modal dialog, and the click does not return until that
        // dialog closes. A zero-delay timer fires inside the dialog's own event loop, where the
        // dialog is the active modal widget. The QFontDialog and the OK button are found as
        // children of that widget.
        QTimer::singleShot(0, [pickFace, shown] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            // Records the font the dialog opened with, before any pick, so the caller can compare
            // it with the stored setting.
            if (shown)
                *shown = dialog->findChild<QFontDialog *>()->currentFont();
            if (!pickFace.isEmpty())
                dialog->findChild<QFontDialog *>()->setCurrentFont(QFont(pickFace, 22));
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
};

// Each of the five buttons is answered by the responder with its own face, size, colour and
// italic. The window is then closed and stopped, and a fresh start must show every value again, in
// the settings and on the card.
TEST_F(FontSettingsTest, EachChosenFontComesBackAtTheNextStart)
{
    const FontButton buttons[] = {
        {"word", &TMain_Frm::WordFont_Btn, &TBasicParams::WordFont, "DejaVu Serif", "DejaVu Serif"},
        {"meanings", &TMain_Frm::MeaningsFont_Btn, &TBasicParams::WordMeaningsFont, "DejaVu Serif", "DejaVu Serif"},
        {"root meanings", &TMain_Frm::RootFont_Btn, &TBasicParams::RootMeaningsFont, "DejaVu Sans Mono",
         "DejaVu Sans Mono"},
        // The symbol keeps its face; size, colour and style change.
        {"phonetic symbol", &TMain_Frm::PhoneticSymbolFont_Btn, &TBasicParams::PhoneticSymbolFont, "DejaVu Serif",
         "DejaVu Sans"},
        {"brackets", &TMain_Frm::PhoneticBracketFont_Btn, &TBasicParams::PhoneticBracketFont, "DejaVu Sans Mono",
         "DejaVu Sans Mono"},
    };
    writeSettings(kFiveFonts);
    startShown();
    int size = 20;
    for (const FontButton &b : buttons) {
        SCOPED_TRACE(b.name);
        const QString face = b.chosenFace;
        // Pre-incremented from 20, so the buttons get sizes 21 to 25 in table order. The read-back
        // loop repeats the same count from 20, so sizes are matched by position.
        const int pointSize = ++size;
        // The responder receives the FontDialog in place of the learner's choice and fills in the
        // font and colour. Returning true is taken as OK.
        FontDialog::setResponder([face, pointSize](FontDialog &d) {
            d.Font.setFamily(face);
            d.Font.setPointSize(pointSize);
            d.Font.setItalic(true);
            // Tying the colour to the size gives every button a different colour. For example, the
            // word button gets size 21 and colour 0x00FF00 + 21 = 0x00FF15.
            d.Color = 0x00FF00 + pointSize;
            return true;
        });
        // Reaches the button through its pointer to member on the live window.
        click(win.get()->*b.button);
    }
    // Closing and stopping before the second start means the values checked below come from the
    // stored settings, not from the first window's memory.
    win->close();
    stop();

    start();
    size = 20;
    for (const FontButton &b : buttons) {
        SCOPED_TRACE(b.name);
        // Each setting is reached through its pointer to member on the newly started window's
        // BasicParams.
        const TFontParam &f = win->BasicParams.*b.setting;
        ++size;
        // For the phonetic symbol, storedFace is DejaVu Sans although DejaVu Serif was chosen.
        // That row's table entry says only size, colour and style change for it.
        EXPECT_EQ(f.Name, b.storedFace);
        EXPECT_EQ(f.Charset, 0);
        EXPECT_EQ(f.Size, size);
        EXPECT_EQ(f.Color, TColor(0x00FF00 + size));
        EXPECT_EQ(f.Style, TFontStyles(fsItalic));
    }
    // The card is drawn in them.
    EXPECT_EQ(win->RichWordFormat.EnglishFontName, QStringLiteral("DejaVu Serif"));
    // The word button is first in the table, so it got size 21. The phonetic symbol is fourth, so
    // its label below has size 24.
    EXPECT_EQ(win->RichWordFormat.FontSize, 21);
    EXPECT_EQ(win->Meanings_Lab->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(win->Root1ShortMeanings_Lab->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(win->PhoneticSymbol_Lab->font().pointSize(), 24);
    EXPECT_EQ(win->LeftBracket_Lab->font().family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(FontSettingsTest, ChineseFacesAreStoredWithTheirCharset)
{
    // A Chinese face name maps to charset 134, and a Latin face such as DejaVu Sans maps to 0.
    EXPECT_EQ(FontDialog::CharsetOfFace(QStringLiteral("幼圆")), 134);
    EXPECT_EQ(FontDialog::CharsetOfFace(QStringLiteral("DejaVu Sans")), 0);
}

TEST_F(FontSettingsTest, OkWithoutAnotherPickKeepsAFaceThatIsNotInstalled)
{
    // The word font names a face that is not installed on the test machine.
    writeSettings(QStringLiteral("[FontAndColor]\nWordFont=(0,No Such Face,30,255,255,255,-)\n"));
    startShown();
    // OK with nothing picked. The stored name must survive even though the dialog cannot show that
    // face. The charset stays 0.
    answerRealDialog();
    click(win->WordFont_Btn);
    EXPECT_EQ(win->BasicParams.WordFont.Name, QStringLiteral("No Such Face"));
    EXPECT_EQ(win->RichWordFormat.EnglishFontName, QStringLiteral("No Such Face"));
    EXPECT_EQ(win->BasicParams.WordFont.Charset, 0);

    // A face the learner picks replaces it.
    answerRealDialog(QStringLiteral("DejaVu Serif"));
    click(win->WordFont_Btn);
    EXPECT_EQ(win->BasicParams.WordFont.Name, QStringLiteral("DejaVu Serif"));
    win->close();
    stop();
    start();
    EXPECT_EQ(win->BasicParams.WordFont.Name, QStringLiteral("DejaVu Serif"));
}

// Each font button's dialog shows the font as it is set, styles included, also when its face is
// not installed, and OK without a change stores it as it was.
struct UnchangedCase {
    // Built from a button name and a font name joined by an underscore. Google Test uses it as the
    // case's name.
    std::string name;
    // The settings key written for the case. Together with stored it forms the exact line expected
    // back in the saved settings.
    QString key;
    QPushButton *TMain_Frm::*button;
    TFontParam TBasicParams::*setting;
    QLabel *TMain_Frm::*label; // none for the word, which is drawn from the card's format
    QString stored;
};
// Makes a failing case print only its name, not its pointers to members.
void PrintTo(const UnchangedCase &c, std::ostream *os) { *os << c.name; }

// Builds the cross product of five buttons and three stored fonts: 5 × 3 = 15 cases, named for
// example "Word_MissingFaceBold" or "PhoneticBracket_InstalledFaceUnderlinedStruckOut".
std::vector<UnchangedCase> unchangedCases()
{
    const UnchangedCase buttons[] = {
        {"Word", "WordFont", &TMain_Frm::WordFont_Btn, &TBasicParams::WordFont, nullptr, {}},
        {"Meanings", "WordMeaningsFont", &TMain_Frm::MeaningsFont_Btn, &TBasicParams::WordMeaningsFont,
         &TMain_Frm::Meanings_Lab, {}},
        {"RootMeanings", "RootMeaningsFont", &TMain_Frm::RootFont_Btn, &TBasicParams::RootMeaningsFont,
         &TMain_Frm::Root1ShortMeanings_Lab, {}},
        {"PhoneticSymbol", "PhoneticSymbolFont", &TMain_Frm::PhoneticSymbolFont_Btn,
         &TBasicParams::PhoneticSymbolFont, &TMain_Frm::PhoneticSymbol_Lab, {}},
        {"PhoneticBracket", "PhoneticBracketFont", &TMain_Frm::PhoneticBracketFont_Btn,
         &TBasicParams::PhoneticBracketFont, &TMain_Frm::LeftBracket_Lab, {}},
    };
    // Every font carries at least one style, so the ASSERT_NE on the style in the test always
    // holds. Together the three fonts cover all four style letters, one missing face and two
    // installed ones.
    const std::pair<const char *, QString> fonts[] = {
        {"MissingFaceBold", QStringLiteral("(0,No Such Face,13,255,255,255,B)")},
        {"InstalledFaceBoldItalic", QStringLiteral("(0,DejaVu Serif,14,0,128,0,BI)")},
        {"InstalledFaceUnderlinedStruckOut", QStringLiteral("(0,DejaVu Sans,12,255,255,0,US)")},
    };
    std::vector<UnchangedCase> cases;
    for (const UnchangedCase &b : buttons)
        for (const auto &[name, stored] : fonts) {
            // Each case copies the button's fields and adds its own name and stored value.
            UnchangedCase c = b;
            c.name = b.name + std::string("_") + name;
            c.stored = stored;
            cases.push_back(c);
        }
    return cases;
}

// Combines the font fixture with a case parameter, so each case runs on its own fixture.
class FontOkUnchangedTest : public FontSettingsTest, public ::testing::WithParamInterface<UnchangedCase>
{
};

TEST_P(FontOkUnchangedTest, ShowsTheFontAndStoresItAsItWas)
{
    const UnchangedCase &c = GetParam();
    // For example: "WordMeaningsFont=(0,No Such Face,13,255,255,255,B)". The same line is searched
    // for, unchanged, in the settings written at stop.
    const QString line = c.key + QLatin1Char('=') + c.stored;
    writeSettings(QStringLiteral("[FontAndColor]\n") + line + QLatin1Char('\n'));
    startShown();
    const TFontParam set = win.get()->BasicParams.*c.setting;
    // A font without styles could not show that styles survive the dialog, so such a setting would
    // make the case meaningless.
    ASSERT_NE(set.Style, TFontStyles());

    QFont shown;
    // The timer fills shown while the dialog is up. The checks after the click therefore see the
    // font the dialog opened with.
    answerRealDialog(QString(), &shown);
    click(win.get()->*c.button);
    EXPECT_EQ(shown.pointSize(), set.Size);
    EXPECT_EQ(shown.bold(), set.Style.testFlag(fsBold));
    EXPECT_EQ(shown.italic(), set.Style.testFlag(fsItalic));
    EXPECT_EQ(shown.underline(), set.Style.testFlag(fsUnderline));
    EXPECT_EQ(shown.strikeOut(), set.Style.testFlag(fsStrikeOut));
    // OK without a change must leave the whole TFontParam equal, the missing face included.
    EXPECT_EQ(win.get()->BasicParams.*c.setting, set);
    win->close();
    stop();
    // Splitting on an optional carriage return finds the line with either kind of line ending. On
    // failure, the whole settings text is printed.
    EXPECT_TRUE(readSettings().split(QRegularExpression(QStringLiteral("\r?\n"))).contains(line))
        << readSettings().toStdString();

    start();
    EXPECT_EQ(win.get()->BasicParams.*c.setting, set);
    // The word has no label. Its face and size are checked in the card's RichWordFormat instead,
    // which holds no styles to compare.
    if (!c.label) {
        EXPECT_EQ(win->RichWordFormat.EnglishFontName, set.Name);
        EXPECT_EQ(win->RichWordFormat.FontSize, set.Size);
        return;
    }
    // After the restart, the label must carry every part of the stored font: face, size and all
    // four styles.
    const QFont font = (win.get()->*c.label)->font();
    EXPECT_EQ(font.family(), set.Name);
    EXPECT_EQ(font.pointSize(), set.Size);
    EXPECT_EQ(font.bold(), set.Style.testFlag(fsBold));
    EXPECT_EQ(font.italic(), set.Style.testFlag(fsItalic));
    EXPECT_EQ(font.underline(), set.Style.testFlag(fsUnderline));
    EXPECT_EQ(font.strikeOut(), set.Style.testFlag(fsStrikeOut));
}

INSTANTIATE_TEST_SUITE_P(Buttons, FontOkUnchangedTest, ::testing::ValuesIn(unchangedCases()),
                         [](const auto &info) { return info.param.name; });

// What the learner does change in the dialog is taken: another style and an effect, on a face
// that is not installed and stays as it was named.
TEST_F(FontSettingsTest, AChangedStyleAndEffectAreTaken)
{
    // A bold font on a missing face. The dialog must show it bold, and the test then changes only
    // its style and one effect.
    writeSettings(QStringLiteral("[FontAndColor]\nWordMeaningsFont=(0,No Such Face,13,255,255,255,B)\n"));
    startShown();
    QTimer::singleShot(0, [] {
        QWidget *dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        auto *chooser = dialog->findChild<QFontDialog *>();
        // The dialog opens with the stored font, so the B in the settings must show as bold.
        const QFont shown = chooser->currentFont();
        ASSERT_TRUE(shown.bold());
        // The style list is the one whose current item names the shown style.
        QListView *styles = nullptr;
        // Among the QFontDialog's list views, the style list is taken to be the one whose current
        // row reads like the shown font's style name. If several match, the last one wins.
        for (QListView *list : chooser->findChildren<QListView *>())
            if (list->currentIndex().data().toString() == shown.styleName())
                styles = list;
        ASSERT_TRUE(styles);
        // A plain QFont of the same family, passed through QFontInfo, gives the upright style's
        // name. Exactly one row of the style list must carry that name.
        const QModelIndexList upright = styles->model()->match(styles->model()->index(0, 0), Qt::DisplayRole,
                                                               QFontInfo(QFont(shown.family())).styleName());
        ASSERT_EQ(upright.size(), 1);
        // Clicks the row on screen, as the learner would, rather than setting the selection
        // through the model.
        QTest::mouseClick(styles->viewport(), Qt::LeftButton, {}, styles->visualRect(upright.first()).center());
        // The check box captions may carry a '&' mnemonic, so it is removed before comparing with
        // "Strikeout".
        for (QCheckBox *box : chooser->findChildren<QCheckBox *>())
            if (box->text().remove(QLatin1Char('&')) == QStringLiteral("Strikeout")) {
                QStyleOptionButton option;
                option.initFrom(box);
                // Clicks the centre of the indicator as the style draws it, so the click lands on
                // the box itself whatever the caption's width.
                const QRect tick = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                QTest::mouseClick(box, Qt::LeftButton, {}, tick.center());
            }
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    click(win->MeaningsFont_Btn);
    // Bold is gone and strikeout is on. The face keeps its missing name, and size and colour are
    // unchanged.
    const TFontParam expected{0, QStringLiteral("No Such Face"), 13, TColor(0xFFFFFF), fsStrikeOut};
    EXPECT_EQ(win->BasicParams.WordMeaningsFont, expected);
    win->close();
    stop();
    // The stored style letter turns from B into S.
    EXPECT_TRUE(readSettings().contains(QStringLiteral("WordMeaningsFont=(0,No Such Face,13,255,255,255,S)")));
    start();
    EXPECT_EQ(win->BasicParams.WordMeaningsFont, expected);
    EXPECT_FALSE(win->Meanings_Lab->font().bold());
    EXPECT_TRUE(win->Meanings_Lab->font().strikeOut());
}

// Esc and Enter, pressed wherever the learner is in the real dialog, close the whole dialog as
// Cancel and OK; the chooser never disappears from a dialog left open.
TEST_F(FontSettingsTest, EscAndEnterCloseTheFontDialogAsCancelAndOk)
{
    // One key press in one place of the dialog, and whether it should count as OK.
    struct Case {
        const char *name;
        bool inSizeBox; // else where the dialog puts the focus: the list of faces
        Qt::Key key;
        bool ok;
    };
    // Esc and Enter in the face list, then in the size box, plus the keypad Enter key.
    const Case cases[] = {
        {"Esc in the faces", false, Qt::Key_Escape, false},
        {"Enter in the faces", false, Qt::Key_Return, true},
        {"Esc in the size box", true, Qt::Key_Escape, false},
        {"Enter in the size box", true, Qt::Key_Return, true},
        {"keypad Enter in the size box", true, Qt::Key_Enter, true},
    };
    writeSettings(kFiveFonts);
    startShown();
    // Starts from the stored meanings font. Each case that is taken updates it, so every case is
    // checked against what the cases before it left.
    TFontParam expected = win->BasicParams.WordMeaningsFont;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // closed starts false and chooserHidden starts true. If the timer returns early through a
        // failed ASSERT, both checks after the click then fail instead of passing silently.
        bool closed = false, chooserHidden = true;
        QString family;
        // A size that differs from the current one, so a taken size shows. In the first size-box
        // case it is 12 + 3 = 15. After that case is taken, the next one types 18.
        const int size = expected.Size + 3;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            // Whatever happens, the test goes on instead of hanging in a dialog left open.
            const auto leave = qScopeGuard([dialog] {
                if (dialog->isVisible())
                    QTest::mouseClick(
                        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                        Qt::LeftButton);
            });
            auto *chooser = dialog->findChild<QFontDialog *>();
            ASSERT_TRUE(chooser);
            // Key presses are sent to the focus widget, which only has focus once the dialog
            // window is active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            if (c.inSizeBox) {
                // The learner clicks into the size box and types another size.
                QLineEdit *sizeBox = nullptr;
                // The size box is found as the line edit that shows the current size, for example
                // "12" in the first size-box case.
                for (QLineEdit *edit : chooser->findChildren<QLineEdit *>())
                    if (edit->text() == QString::number(expected.Size))
                        sizeBox = edit;
                ASSERT_TRUE(sizeBox);
                QTest::mouseClick(sizeBox, Qt::LeftButton);
                EXPECT_EQ(QApplication::focusWidget(), sizeBox);
                // Ctrl+A selects the old size, so the typed digits replace it instead of adding to
                // it.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(QApplication::focusWidget(), QString::number(size));
            } else {
                // Down moves the face list to another family, so a taken OK changes the face name.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            }
            // Read before the closing key, so the test knows which family an OK must store.
            family = chooser->currentFont().family();
            QTest::keyClick(QApplication::focusWidget(), c.key,
                            c.key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // Checked at once after the key, inside the modal loop, before the dialog can be shown
            // again.
            closed = !dialog->isVisible();
            chooserHidden = chooser->isHidden();
        });
        click(win->MeaningsFont_Btn);
        EXPECT_TRUE(closed);
        EXPECT_FALSE(chooserHidden);
        // Esc keeps expected as it was. Enter takes the family read above and, in the size box,
        // the typed size as well.
        if (c.ok) {
            expected.Name = family;
            if (c.inSizeBox)
                expected.Size = size;
        }
        EXPECT_EQ(win->BasicParams.WordMeaningsFont.Name, expected.Name);
        EXPECT_EQ(win->BasicParams.WordMeaningsFont.Size, expected.Size);
    }
    win->close();
    stop();
    // After a restart, the font left by the last case must come back.
    start();
    EXPECT_EQ(win->BasicParams.WordMeaningsFont.Name, expected.Name);
    EXPECT_EQ(win->BasicParams.WordMeaningsFont.Size, expected.Size);
}

// The colour button's caption stands out from its swatch, dark or light.
TEST_F(FontSettingsTest, TheColourCaptionIsReadableOnEverySwatch)
{
    // Covers dark and light swatches, a mid grey and a green. For each one, the dialog is opened
    // directly and cancelled.
    for (const TColor swatch : {TColor(clBlack), TColor(clWhite), TColor(clNavy), TColor(clYellow),
                                TColor(0x808080), TColor(0x00FF00)}) {
        // The swatch value is printed with any failure, to show which colour failed.
        SCOPED_TRACE(swatch);
        int contrasting = 0;
        QTimer::singleShot(0, [&] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            QPushButton *colour = nullptr;
            // The colour button is found by its caption "Color...".
            for (QPushButton *b : dialog->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Color..."))
                    colour = b;
            ASSERT_TRUE(colour);
            // The button is rendered into an image, and only the pixels more than 4 pixels inside
            // each edge are counted, which leaves the border out.
            const QImage shot = colour->grab().toImage();
            const QColor back = ToQColor(ColorToRGB(swatch));
            // Integer luma from 0 to 255, weighted 299, 587 and 114 per thousand. For a grey of
            // 128,128,128 it gives 128, so a caption pixel on that swatch needs a luma of at most
            // 28 or at least 228 to differ by 100.
            auto luma = [](QColor c) {
                return (299 * c.red() + 587 * c.green() + 114 * c.blue()) / 1000;
            };
            // Inside the border only: the caption's pixels against the swatch.
            for (int y = 4; y < shot.height() - 4; ++y)
                for (int x = 4; x < shot.width() - 4; ++x)
                    if (std::abs(luma(shot.pixelColor(x, y)) - luma(back)) >= 100)
                        ++contrasting;
            // Cancel closes the dialog, so Execute returns false.
            QTest::mouseClick(
                dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel),
                Qt::LeftButton);
        });
        FontDialog d;
        d.Color = swatch;
        EXPECT_FALSE(d.Execute(nullptr));
        // At least 20 pixels must stand out from the swatch for the caption to count as readable.
        EXPECT_GE(contrasting, 20);
    }
}
