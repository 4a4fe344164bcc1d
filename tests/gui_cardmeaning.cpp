// A long meaning on the word card: its lines always end inside the card, in smaller type where
// the room below the word is short, never below a readable size.

#include "WindowFixture.h"

#include "CommonDialogs.h"
#include "QtPrinters.h"
#include "uMain.h"
#include "uRichWord.h"

#include <QTest>

namespace
{

// Nearly as long as a meaning may be (255 characters).
const QString kVeryLong = QStringLiteral(
    "to officially recognize that something meets a standard; to officially send someone as a "
    "diplomat; to believe that someone is responsible for doing something; to give official "
    "approval to a course or a school after an inspection of its good teachers");

class CardMeaningTest : public WindowFixture
{
protected:
    void startShown(const QString &settings)
    {
        extraSql << QStringLiteral(
                        "UPDATE Words SET EnglishMeanings = '%1' WHERE Word = 'circumspect'")
                        .arg(kVeryLong);
        writeSettings(settings);
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }
    void show(const QString &word)
    {
        jumpTo(word);
        QCoreApplication::processEvents();
        ASSERT_EQ(win->GetCurrentWord(), word);
    }
    int normalSize() const { return win->BasicParams.WordMeaningsFont.Size; }
    int shownSize() const { return win->Meanings_Lab->font().pointSize(); }
    // The meaning's lines end inside the card, clear of its frame, and are not cut at its sides.
    void expectInsideTheCard(const char *what)
    {
        SCOPED_TRACE(what);
        const QRect card = win->MarkupWord_Pnl->rect();
        const QRect lines = win->Meanings_Lab->geometry();
        EXPECT_EQ(lines.height(), win->Meanings_Lab->sizeHint().height());
        EXPECT_LE(lines.bottom(), card.bottom() - CardBottomMargin)
            << "card height " << card.height();
        EXPECT_GE(lines.left(), 0);
        EXPECT_LE(lines.right(), card.right());
        EXPECT_GE(shownSize(), MinMeaningsPointSize);
        EXPECT_EQ(win->Meanings_Lab->text().simplified(),
                  win->Meanings_Lab->toolTip().simplified());
    }
};

} // namespace

struct MeaningCase {
    const char *name;
    QSize screen;
    const char *settings;
};

class LongMeaning : public CardMeaningTest, public ::testing::WithParamInterface<MeaningCase>
{
};

TEST_P(LongMeaning, EndsInsideTheCardAndAShortOneKeepsItsSize)
{
    const MeaningCase &c = GetParam();
    screen = c.screen;
    startShown(QString::fromLatin1(c.settings));

    show(QStringLiteral("abduct"));
    expectInsideTheCard("short meaning");
    EXPECT_EQ(shownSize(), normalSize());

    show(QStringLiteral("accredit"));
    expectInsideTheCard("accredit");
    show(QStringLiteral("circumspect"));
    expectInsideTheCard("very long meaning");
    EXPECT_LT(shownSize(), normalSize());

    // The next short meaning is drawn at the learner's size again, and the font button still
    // offers that size.
    show(QStringLiteral("abduct"));
    EXPECT_EQ(shownSize(), normalSize());
    show(QStringLiteral("circumspect"));
    int offered = 0;
    FontDialog::setResponder([&](FontDialog &d) { return offered = d.Font.pointSize(), false; });
    QTest::mouseClick(win->MeaningsFont_Btn, Qt::LeftButton);
    FontDialog::setResponder({});
    EXPECT_EQ(offered, normalSize());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, LongMeaning,
    ::testing::Values(
        MeaningCase{
            "FirstRunOn1024x768", {1024, 768}, "[Run]\nRunTimes=0\nUseNativeDefinition=0\n"},
        MeaningCase{
            "Width1020On1280x1024",
            {1280, 1024},
            "[Run]\nRunTimes=3\nUseNativeDefinition=0\n[FormParam]\nWidth=1020\nHeight=614\n"},
        MeaningCase{
            "Width1280On1280x1024",
            {1280, 1024},
            "[Run]\nRunTimes=3\nUseNativeDefinition=0\n[FormParam]\nWidth=1280\nHeight=614\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CardMeaningTest, ACardMadeShorterStillHoldsTheMeaning)
{
    startShown(QStringLiteral(
        "[Run]\nRunTimes=3\nUseNativeDefinition=0\n[FormParam]\nWidth=904\nHeight=614\n"));
    show(QStringLiteral("accredit"));
    const int size = shownSize();
    // The learner pulls the middle splitter up: the card is scaled, not drawn again.
    win->Main_Pnl->setFixedHeight(win->Main_Pnl->height() * 3 / 4);
    QCoreApplication::processEvents();
    expectInsideTheCard("shorter card");
    EXPECT_LT(shownSize(), size);
}

TEST_F(CardMeaningTest, ASmallerMeaningFontMovesTheRootMeaningsUpAlsoWhenTheCardShrankTheMeaning)
{
    startShown(QStringLiteral(
        "[Run]\nRunTimes=3\nUseNativeDefinition=0\n[FormParam]\nWidth=904\nHeight=614\n"));
    show(QStringLiteral("circumspect"));
    ASSERT_LT(shownSize(), normalSize());
    const int rootTop = win->Root1ShortMeanings_Lab->y();
    const int smaller = normalSize() - 2;
    FontDialog::setResponder([&](FontDialog &d) { return d.Font.setPointSize(smaller), true; });
    win->Word_PC->setCurrentWidget(win->Config_TS);
    QTest::mouseClick(win->MeaningsFont_Btn, Qt::LeftButton);
    FontDialog::setResponder({});
    EXPECT_EQ(win->BasicParams.WordMeaningsFont.Size, smaller);
    EXPECT_LT(win->Root1ShortMeanings_Lab->y(), rootTop);
    expectInsideTheCard("smaller font");
}
