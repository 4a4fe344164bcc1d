// The five font buttons of the Settings page: what the learner chooses comes back at the next
// start, and OK without another pick keeps the stored face even when it is not installed.
#include "WindowFixture.h"

#include "CommonDialogs.h"
#include "uMain.h"

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

const QString kFiveFonts = QStringLiteral("[FontAndColor]\n"
                                          "WordFont=(0,DejaVu Sans,30,255,255,255,-)\n"
                                          "WordMeaningsFont=(0,DejaVu Sans,12,255,255,255,-)\n"
                                          "RootMeaningsFont=(0,DejaVu Sans,10,255,255,255,-)\n"
                                          "PhoneticSymbolFont=(0,DejaVu Sans,14,255,255,255,-)\n"
                                          "PhoneticBracketFont=(0,DejaVu Sans,14,255,255,255,-)\n");

struct FontButton {
    const char *name;
    QPushButton *TMain_Frm::*button;
    TFontParam TBasicParams::*setting;
    QString chosenFace; // what the learner picks
    QString storedFace; // what the next start shows
};

} // namespace

class FontSettingsTest : public WindowFixture
{
protected:
    void startShown()
    {
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        win->Word_PC->setCurrentWidget(win->Config_TS);
    }
    void click(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    void TearDown() override
    {
        FontDialog::setResponder({});
        WindowFixture::TearDown();
    }
    // Answers the real dialog once it is up: optionally picks a face, then clicks OK.
    void answerRealDialog(const QString &pickFace = QString())
    {
        QTimer::singleShot(0, [pickFace] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_TRUE(dialog);
            if (!pickFace.isEmpty())
                dialog->findChild<QFontDialog *>()->setCurrentFont(QFont(pickFace, 22));
            QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    }
};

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
        const int pointSize = ++size;
        FontDialog::setResponder([face, pointSize](FontDialog &d) {
            d.Font.setFamily(face);
            d.Font.setPointSize(pointSize);
            d.Font.setItalic(true);
            d.Color = 0x00FF00 + pointSize;
            return true;
        });
        click(win.get()->*b.button);
    }
    win->close();
    stop();

    start();
    size = 20;
    for (const FontButton &b : buttons) {
        SCOPED_TRACE(b.name);
        const TFontParam &f = win->BasicParams.*b.setting;
        ++size;
        EXPECT_EQ(f.Name, b.storedFace);
        EXPECT_EQ(f.Charset, 0);
        EXPECT_EQ(f.Size, size);
        EXPECT_EQ(f.Color, TColor(0x00FF00 + size));
        EXPECT_EQ(f.Style, TFontStyles(fsItalic));
    }
    // The card is drawn in them.
    EXPECT_EQ(win->RichWordFormat.EnglishFontName, QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(win->RichWordFormat.FontSize, 21);
    EXPECT_EQ(win->Meanings_Lab->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(win->Root1ShortMeanings_Lab->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(win->PhoneticSymbol_Lab->font().pointSize(), 24);
    EXPECT_EQ(win->LeftBracket_Lab->font().family(), QStringLiteral("DejaVu Sans Mono"));
}

TEST_F(FontSettingsTest, ChineseFacesAreStoredWithTheirCharset)
{
    EXPECT_EQ(FontDialog::CharsetOfFace(QStringLiteral("幼圆")), 134);
    EXPECT_EQ(FontDialog::CharsetOfFace(QStringLiteral("DejaVu Sans")), 0);
}

TEST_F(FontSettingsTest, OkWithoutAnotherPickKeepsAFaceThatIsNotInstalled)
{
    writeSettings(QStringLiteral("[FontAndColor]\nWordFont=(0,No Such Face,30,255,255,255,-)\n"));
    startShown();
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
