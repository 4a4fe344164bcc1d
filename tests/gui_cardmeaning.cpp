// A long meaning on the word card: its lines always lie inside the card, in smaller type where
// the room is short, never below a readable size; what still finds no room gives way to an
// ellipsis.

#include "WindowFixture.h"

#include "CommonDialogs.h"
#include "QtPrinters.h"
#include "SqlDataSet.h"
#include "SystemInfo.h"
#include "uMain.h"
#include "uRichWord.h"
#include "uWordDM.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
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

namespace
{
// Lines break at blanks, which they drop, and between Chinese characters, which have none.
QString withoutBlanks(QString text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s"));
    return text.remove(blanks);
}
} // namespace

// The card of a first run with the settings file that ships beside the program.
class FirstRunCard : public CardMeaningTest
{
protected:
    void startFirstRun(QSize screenSize)
    {
        screen = screenSize;
        QFile shipped(QStringLiteral(LEXO_SOURCE_DIR "/data/Lexomantis.Ini"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        writeSettings(QString::fromUtf8(shipped.readAll()));
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    }
    // Inside the card on all four sides, clear of the level frame, the label as wide and high as
    // its lines; the whole meaning, or the lines that fit ending in an ellipsis.
    void expectWithinTheCard(bool whole)
    {
        SCOPED_TRACE(win->GetCurrentWord().toStdString());
        const QRect card = win->MarkupWord_Pnl->rect();
        const QLabel *label = win->Meanings_Lab;
        const QRect lines = label->geometry();
        EXPECT_GE(lines.left(), 5);
        EXPECT_LE(lines.right(), card.right() - 5) << "card width " << card.width();
        EXPECT_GE(lines.top(), 0);
        EXPECT_LE(lines.bottom(), card.bottom() - CardBottomMargin)
            << "card height " << card.height();
        EXPECT_EQ(lines.size(), label->sizeHint());
        EXPECT_GE(label->font().pointSize(), MinMeaningsPointSize);
        const QString caption = label->property(MeaningsCaptionProperty).toString();
        const QString meaning = withoutBlanks(caption);
        QString shown = withoutBlanks(label->text());
        if (whole) {
            EXPECT_EQ(shown, meaning) << label->text().toStdString();
            return;
        }
        ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << label->text().toStdString();
        shown.chop(1);
        EXPECT_TRUE(meaning.startsWith(shown)) << label->text().toStdString();
        EXPECT_EQ(label->font().pointSize(), MinMeaningsPointSize);
        EXPECT_EQ(label->toolTip().simplified(), caption.simplified());
    }
};

struct FirstRunMeaningCase {
    const char *name;
    QSize screen;
    QString meaning;
    bool whole;
    // A first run on a Simplified Chinese system shows the meaning in Chinese.
    bool chinese = false;
};

class FirstRunMeaning : public FirstRunCard,
                        public ::testing::WithParamInterface<FirstRunMeaningCase>
{
};

TEST_P(FirstRunMeaning, LiesInsideTheCard)
{
    const FirstRunMeaningCase &c = GetParam();
    extraSql << QStringLiteral("UPDATE Words SET %1 = '%2' WHERE Word = 'circumspect'")
                    .arg(QLatin1String(c.chinese ? "NativeMeanings" : "EnglishMeanings"),
                         c.meaning);
    if (c.chinese)
        platform::setSystemDefaultLangIdOverride(2052);
    startFirstRun(c.screen);
    ASSERT_EQ(win->UseNativeDefinition_Chk->isChecked(), c.chinese);
    show(QStringLiteral("circumspect"));
    expectWithinTheCard(c.whole);
}

namespace
{
const QString kShortLine = QStringLiteral("a person who does wrong or commits a crime");
const QString kTwoLines = QStringLiteral("a particular part or feature of a situation, an idea or "
                                         "a problem; the appearance of something");
// No blank in its first half, and a run longer than the card's width at the shipped size.
const QString kSingleLongLine =
    QStringLiteral("the-non-transferable-right-of-possession-held-by-a-carrier until delivery");
// 62 characters without a blank.
const QString kChinese =
    QStringLiteral("谨慎的，小心的，慎重的；在做事或说话之前总是仔细地考虑各种可能出现的"
                   "情况和后果，以免发生危险或者犯下错误，从来不会轻率行事。");
// A run of 148 letters, wider than the card even at the smallest size.
const QString kLongRun =
    QStringLiteral("a made-up name of 148 letters: ") +
    QStringLiteral("pneumonoultramicroscopicsilicovolcanoconiosis").repeated(3) +
    QStringLiteral("pneumonoultra");
const QSize kFirstRun1024{1024, 768};
const QSize kFirstRun1280{1280, 1024};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Meanings, FirstRunMeaning,
    ::testing::Values(
        FirstRunMeaningCase{"OneShortLineOn1024x768", kFirstRun1024, kShortLine, true},
        FirstRunMeaningCase{"TwoLinesOn1024x768", kFirstRun1024, kTwoLines, true},
        FirstRunMeaningCase{"SingleLongLineOn1024x768", kFirstRun1024, kSingleLongLine, true},
        FirstRunMeaningCase{"Characters255On1024x768", kFirstRun1024, kVeryLong, false},
        FirstRunMeaningCase{"ChineseWithoutBlanksOn1024x768", kFirstRun1024, kChinese, true, true},
        FirstRunMeaningCase{"RunOf148LettersOn1024x768", kFirstRun1024, kLongRun, false},
        FirstRunMeaningCase{"OneShortLineOn1280x1024", kFirstRun1280, kShortLine, true},
        FirstRunMeaningCase{"TwoLinesOn1280x1024", kFirstRun1280, kTwoLines, true},
        FirstRunMeaningCase{"SingleLongLineOn1280x1024", kFirstRun1280, kSingleLongLine, true},
        FirstRunMeaningCase{"Characters255On1280x1024", kFirstRun1280, kVeryLong, true},
        FirstRunMeaningCase{"ChineseWithoutBlanksOn1280x1024", kFirstRun1280, kChinese, true, true},
        FirstRunMeaningCase{"RunOf148LettersOn1280x1024", kFirstRun1280, kLongRun, false}),
    [](const auto &info) { return std::string(info.param.name); });

struct ScreenCase {
    const char *name;
    QSize screen;
};

class EverySampleWord : public FirstRunCard, public ::testing::WithParamInterface<ScreenCase>
{
};

TEST_P(EverySampleWord, ShowsItsWholeMeaningInsideTheCard)
{
    startFirstRun(GetParam().screen);
    show(QStringLiteral("abduct"));
    const int count = dm->Word_Q->recordCount();
    ASSERT_GT(count, 100);
    for (int n = 1; n <= count; ++n) {
        ASSERT_EQ(dm->Word_Q->recNo(), n);
        expectWithinTheCard(true);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, EverySampleWord,
                         ::testing::Values(ScreenCase{"FirstRunOn1024x768", kFirstRun1024},
                                           ScreenCase{"FirstRunOn1280x1024", kFirstRun1280}),
                         [](const auto &info) { return std::string(info.param.name); });
