// The word card: counting a shown word, the morpheme meanings, the position label, the phonetic
// symbol, scaling the card and the English-only display of the details.

#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "SystemInfo.h"
#include "QtPrinters.h"
#include "uMain.h"
#include "uTools.h"
#include "uWordDM.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>


namespace
{

// Options a case starts the window with; all false gives a plain start. chineseFonts is not
// written to the settings: it only makes startWith report a single installed font family.
struct CardOptions {
    bool chineseFonts = false;
    bool nativeDefinition = false;
    bool phoneticSymbol = false;
    bool international = false;
};

// Builds the settings text written before the window starts. The run count, form size and word
// font are fixed, and each flag is written as 1 or 0. For example, {.phoneticSymbol = true} gives
// UseNativeDefinition=0, ShowPhoneticSymbol=1 and IsInternationalEdition=0.
QString settingsText(const CardOptions &o)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringLiteral("[Run]\nRunTimes=3\nUseNativeDefinition=%1\nShowPhoneticSymbol=%2\n"
                          "IsInternationalEdition=%3\n[FormParam]\nWidth=904\nHeight=614\n"
                          "[FontAndColor]\nWordFont=(0,DejaVu Serif,40,255,255,255,B)\n")
        .arg(flag(o.nativeDefinition), flag(o.phoneticSymbol), flag(o.international));
}

// Memos hand back their lines separated by LF.
QString memoText(const QString &stored)
{
    // Works on a copy, so the stored text the caller holds stays as read. "a\r\nb" becomes "a\nb",
    // while a lone CR is left in place.
    return QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// True when every UTF-16 code unit is below 128, so an empty text counts as ASCII. It checks that
// the example items hold non-ASCII text and that the English test items hold none.
bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
}

// Percentages are written with the system's decimal separator.
QString localised(QString text)
{
    // Replaces every dot. In the position texts the only dot is the percentage's, so "1/8 = 12.5%"
    // keeps its shape under any default locale.
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

// A second root group for "port", which is also a word; two groups without native meanings; a
// group and a word whose names hold a quote.
const QStringList kMorphemeSql = {
    QStringLiteral(
        "INSERT INTO FactorGroup (GroupID, Class, FactorString, EnglishMeanings, NativeMeanings) "
        "VALUES (301, 'R', 'port, portus', 'harbour, gate', '港口'), "
        "(302, 'R', 'zz', 'to sleep', NULL), (303, 'R', 'zz, zzz', 'to snore', '  '), "
        "(304, 'R', 'rock''n', 'to roll', '摇滚')"),
    QStringLiteral(
        "INSERT INTO WordFactor (Factor, GroupID) VALUES ('port', 301), ('zz', 302), ('zz', 303), "
        "('rock''n', 304)"),
    QStringLiteral("INSERT INTO Words (Word, EnglishMeanings, NativeMeanings) VALUES "
                   "('port', ' a town by the sea ', '港口城市'), ('o''er', 'over', NULL)"),
};

// Fixture helpers that start the window with given options and read single values back from the
// word database after the window has written them.
class CardTest : public WindowFixture
{
protected:
    // The font override and the settings are both in place before start() runs, so the window
    // starts with them.
    void startWith(const CardOptions &o)
    {
        if (o.chineseFonts)
            platform::setInstalledFontFamiliesOverride(QStringList{QStringLiteral("SimSun GB")});
        writeSettings(settingsText(o));
        start();
    }

    // Puts name and word into the SQL by plain text substitution. Only words without quotes are
    // passed here.
    QVariant column(const QString &word, const QString &name) const
    {
        return dbValue(QStringLiteral("SELECT %1 FROM Words WHERE Word = '%2'").arg(name, word));
    }
    // A NULL ShowCount reads back as 0 through toInt.
    int showCount(const QString &word) const
    {
        return column(word, QStringLiteral("ShowCount")).toInt();
    }

    // The rich text of the card's word label, markup included.
    QString cardWord() const { return win->RichWord_Lab->text(); }
    // The word as the card draws it, without its tags and root dots.
    QString cardPlainWord() const
    {
        // Removes every tag and every dot. For example, "<b>ab</b>.duct" gives "abduct", which can
        // then be compared with the stored word.
        return cardWord()
            .remove(QRegularExpression(QStringLiteral("<[^>]*>")))
            .remove(QLatin1Char('.'));
    }
};

} // namespace

// ------------------------------------------------------------------------------------------------
// Counting a shown word

TEST_F(CardTest, EachMoveCountsOneViewAndKeepsIsChanged)
{
    // Starting conducive at 5 with IsChanged already 1 shows two things: counting adds to an
    // existing count, and it keeps a set flag without setting the flag on other words.
    extraSql << QStringLiteral(
        "UPDATE Words SET ShowCount = 5, IsChanged = 1 WHERE Word = 'conducive'");
    startWith({});
    jumpTo(QStringLiteral("circumspect"));
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("circumspect"));
    // Opening the set happens while the window is busy: its first row is not counted.
    EXPECT_EQ(showCount(QStringLiteral("abduct")), 0);
    // The jump itself counts one view of circumspect.
    EXPECT_EQ(showCount(QStringLiteral("circumspect")), 1);

    // Moves taken one after another from circumspect. Conducive goes 5 to 6 on its first visit and
    // 6 to 7 when revisited, and circumspect goes 1 to 2.
    struct Move {
        int by;
        const char *word;
        int showCount;
    } const moves[] = {
        {1, "conducive", 6},
        {1, "conduct", 1},
        {-1, "conducive", 7},
        {-1, "circumspect", 2},
    };
    for (const Move &m : moves) {
        const int counter = win->ShowCounter;
        // Moves the store's query directly rather than through the window's controls, so counting
        // happens in the query's scroll handling.
        dm->Word_Q->moveBy(m.by);
        const QString word = QString::fromLatin1(m.word);
        SCOPED_TRACE(m.word);
        ASSERT_EQ(win->GetCurrentWord(), word);
        // Each move, forward or back, raises the window's counter by exactly one.
        EXPECT_EQ(win->ShowCounter, counter + 1);
        EXPECT_EQ(showCount(word), m.showCount);
        EXPECT_EQ(cardPlainWord(), word);
    }
    // Counting views leaves conducive's IsChanged at 1 and leaves it 0 on the other two words.
    EXPECT_EQ(column(QStringLiteral("conducive"), QStringLiteral("IsChanged")).toInt(), 1);
    EXPECT_EQ(column(QStringLiteral("conduct"), QStringLiteral("IsChanged")).toInt(), 0);
    EXPECT_EQ(column(QStringLiteral("circumspect"), QStringLiteral("IsChanged")).toInt(), 0);
}

// Busy stops the card from being redrawn and the view from being counted in the database. The
// store's move and the window's counter still go ahead.
TEST_F(CardTest, MoveWhileBusyLeavesCardAndShowCountAsTheyWere)
{
    startWith({});
    jumpTo(QStringLiteral("circumspect"));
    const QString word = cardWord(), meaning = win->Meanings_Lab->text(),
                  position = win->WordIndex_Lab->text();
    const int counter = win->ShowCounter;

    // Busy is set only around the move and cleared before the checks, so nothing after it runs in
    // the busy state.
    win->Busy = true;
    dm->Word_Q->next();
    win->Busy = false;

    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("conducive"));
    EXPECT_EQ(win->ShowCounter, counter + 1); // the store still counts the move
    EXPECT_EQ(cardWord(), word);
    EXPECT_EQ(cardPlainWord(), QStringLiteral("circumspect"));
    EXPECT_EQ(win->Meanings_Lab->text(), meaning);
    EXPECT_EQ(win->WordIndex_Lab->text(), position);
    EXPECT_EQ(showCount(QStringLiteral("conducive")), 0);
    EXPECT_EQ(showCount(QStringLiteral("circumspect")), 1);
}

// ------------------------------------------------------------------------------------------------
// Morpheme meanings

struct MorphemeCase {
    // The short form is the one-line label text, with groups joined by "; ". The long form is the
    // hint, with CR-separated lines and a blank line before the word's own meaning.
    const char *morpheme;
    const char *englishShort, *englishLong;
    const char *nativeShort, *nativeLong;
};

// Tracing "port" in English: the base group gives "to carry" and group 301 gives "harbour, gate",
// joined as "to carry; harbour, gate". The long form adds "port: a town by the sea", trimmed. For
// zz, the NULL and blank native meanings both become empty, so the short native form is just "; ".
// For o'er, which is only a word with no native meaning, the short form falls back to the morpheme
// itself and the long form is empty.
const MorphemeCase kMorphemeCases[] = {
    // A root of two groups that is also a word.
    {"port", "to carry; harbour, gate",
     "port = to carry\rport, portus = harbour, gate\r\rport: a town by the sea", "拿，带，运; 港口",
     "port = to carry [ 拿，带，运 ]\rport, portus = harbour, gate [ 港口 ]\r\rport: 港口城市"},
    // Groups without native meanings: the native form still separates them.
    {"zz", "to sleep; to snore", "zz = to sleep\rzz, zzz = to snore", "; ",
     "zz = to sleep [  ]\rzz, zzz = to snore [  ]"},
    {"rock'n", "to roll", "rock'n = to roll", "摇滚", "rock'n = to roll [ 摇滚 ]"},
    // Only a word; without a native meaning the native form has nothing of it.
    {"o'er", "o'er: over", "o'er: over", "o'er", ""},
    // Prefixes are not looked up among the prefix groups.
    {"in", "in", "", "in", ""},
    {"nowhere", "nowhere", "", "nowhere", ""},
    {"", "", "", "", ""},
};

// The parameter is whether native definitions are switched on.
class MorphemeMeanings : public CardTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(MorphemeMeanings, JoinGroupsAndTheWordInTheDisplayForm)
{
    const bool native = GetParam();
    extraSql << kMorphemeSql;
    // Chinese fonts in both; the English form comes from English-only mode.
    startWith({.chineseFonts = true, .nativeDefinition = native});
    ASSERT_TRUE(win->HasChineseFonts);
    ASSERT_EQ(win->EnglishOnly, !native);

    for (const MorphemeCase &c : kMorphemeCases) {
        SCOPED_TRACE(c.morpheme);
        // Seeding both outputs with "stale" shows they are overwritten in every case, even those
        // expected to come back empty.
        QString shortMeaning = QStringLiteral("stale"), longMeaning = QStringLiteral("stale");
        // fromUtf8 because the case strings hold Chinese text.
        win->LookupMorphemeMeanings(QString::fromUtf8(c.morpheme), shortMeaning, longMeaning);
        EXPECT_EQ(shortMeaning, QString::fromUtf8(native ? c.nativeShort : c.englishShort));
        EXPECT_EQ(longMeaning, QString::fromUtf8(native ? c.nativeLong : c.englishLong));
    }

    // On the card: the root label shows the short meaning, its hint the long one.
    jumpTo(QStringLiteral("export"));
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("export"));
    // The first root the card shows for export is port, so its label must match the port case.
    const MorphemeCase &port = kMorphemeCases[0];
    EXPECT_EQ(win->Root1ShortMeanings_Lab->text(),
              QString::fromUtf8(native ? port.nativeShort : port.englishShort));
    // Hints break their lines at LF.
    EXPECT_EQ(win->Root1ShortMeanings_Lab->toolTip(),
              QString::fromUtf8(native ? port.nativeLong : port.englishLong)
                  .replace(QLatin1Char('\r'), QLatin1Char('\n')));
    // The label may break lines where the stored meaning has spaces, so LF is turned back into a
    // space before comparing.
    const QString meaning = win->Meanings_Lab->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(meaning, column(QStringLiteral("export"), native ? QStringLiteral("NativeMeanings")
                                                               : QStringLiteral("EnglishMeanings"))
                           .toString());
}

INSTANTIATE_TEST_SUITE_P(Forms, MorphemeMeanings, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Native" : "English"; });

// Native definitions are on and EnglishOnly is false, but without the Chinese font override the
// lookup still gives the English forms.
TEST_F(CardTest, MorphemeMeaningsWithoutChineseFontsUseTheEnglishForm)
{
    extraSql << kMorphemeSql;
    startWith({.nativeDefinition = true});
    ASSERT_FALSE(win->EnglishOnly);
    QString shortMeaning, longMeaning;
    win->LookupMorphemeMeanings(QStringLiteral("port"), shortMeaning, longMeaning);
    EXPECT_EQ(shortMeaning, QString::fromUtf8(kMorphemeCases[0].englishShort));
    EXPECT_EQ(longMeaning, QString::fromUtf8(kMorphemeCases[0].englishLong));
}

// ------------------------------------------------------------------------------------------------
// Position label

TEST(CardPositionText, ShowsPositionPercentageAndCounter)
{
    // pos and total are passed as given; counter is the window's view count. The expected text
    // uses CR between its two lines.
    struct Case {
        int pos, total, counter;
        const char *text;
    } const cases[] = {
        // The ratio is held in single precision, so 7/10 falls just short of 70.
        {7, 10, 4, "7/10 = 69.99%\rCounter: 4"}, {1, 3, 0, "1/3 = 33.33%\rCounter: 0"},
        {1, 8, 12, "1/8 = 12.5%\rCounter: 12"},  {1, 2, 1, "1/2 = 50%\rCounter: 1"},
        {1, 10, 2, "1/10 = 10.00%\rCounter: 2"}, {2, 5, 2, "2/5 = 40.00%\rCounter: 2"},
        {10, 10, 9, "10/10 = 100%\rCounter: 9"}, {3, 0, 7, "0:0  Counter: 7"},
        {0, -1, 7, "0:0  Counter: 7"},           {-1, 10, 5, "0:0  Counter: 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TMain_Frm::PositionText(c.pos, c.total, c.counter),
                  localised(QString::fromUtf8(c.text)));
    }
}

// The label keeps the caption it was built with until a position is first shown.
TEST_F(CardTest, PositionLabelKeepsItsFormCaptionUntilASetIsShown)
{
    startWith({});
    EXPECT_EQ(win->WordIndex_Lab->text(), QStringLiteral("0:100 = 0%"));
    EXPECT_EQ(win->GetCurrentWord(), QString());
    // Nothing open: both numbers are 0.
    win->ShowCounter = 3;
    // -1, -1 stands for no open set, and only the counter is filled in.
    win->ShowWordPosition(-1, -1);
    EXPECT_EQ(win->WordIndex_Lab->text(), QStringLiteral("0:0  Counter: 3"));

    // Jumping by a number lands on record 7, as the next assertion checks.
    jumpTo(QStringLiteral("7"));
    ASSERT_EQ(dm->Word_Q->recNo(), 7);
    ASSERT_GT(win->WordCount, 7);
    // The label shows the CR-separated text with LF line breaks.
    const QString expected = TMain_Frm::PositionText(7, win->WordCount, win->ShowCounter)
                                 .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_TRUE(expected.startsWith(QStringLiteral("7/%1 = ").arg(win->WordCount)));
    EXPECT_EQ(win->WordIndex_Lab->text(), expected);

    // A morpheme group's position is shown as given.
    win->ShowWordPosition(1, 2);
    EXPECT_EQ(win->WordIndex_Lab->text(),
              localised(QStringLiteral("1/2 = 50%\nCounter: %1").arg(win->ShowCounter)));
}

// ------------------------------------------------------------------------------------------------
// Phonetic symbol

TEST_F(CardTest, PhoneticSymbolStaysHiddenWithoutAnOpenSet)
{
    // With the setting on but no set open, neither call shows the symbol or its brackets. The
    // setting itself is not cleared.
    startWith({.phoneticSymbol = true});
    EXPECT_TRUE(win->BasicParams.ShowPhoneticSymbol);
    win->UpdatePhoneticSymbol();
    win->SetPhoneticSymbolVisible(true);
    for (QLabel *l : {win->PhoneticSymbol_Lab, win->LeftBracket_Lab, win->RightBracket_Lab})
        EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    EXPECT_TRUE(win->BasicParams.ShowPhoneticSymbol);
}

// The symbol is sized to its text and centred in the card panel, with each bracket 2 pixels from
// it.
TEST_F(CardTest, PhoneticSymbolIsCentredBetweenItsBrackets)
{
    startWith({.phoneticSymbol = true});
    jumpTo(QStringLiteral("abduct"));
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
    QLabel *symbol = win->PhoneticSymbol_Lab;
    EXPECT_EQ(symbol->text(), QStringLiteral("æbˈdʌkt"));
    EXPECT_EQ(win->LeftBracket_Lab->text(), QStringLiteral("[ "));
    EXPECT_EQ(win->RightBracket_Lab->text(), QStringLiteral(" ]"));
    for (QLabel *l : {symbol, win->LeftBracket_Lab, win->RightBracket_Lab})
        EXPECT_FALSE(l->isHidden()) << l->objectName().toStdString();

    // Integer halving. For example, a 900-wide panel and a 101-wide symbol give left 399, and the
    // right bracket sits at 502.
    auto expectCentred = [&] {
        EXPECT_EQ(symbol->width(), symbol->sizeHint().width());
        const int left = (win->MarkupWord_Pnl->width() - symbol->width()) / 2;
        EXPECT_EQ(symbol->x(), left);
        EXPECT_EQ(win->LeftBracket_Lab->x(), left - win->LeftBracket_Lab->width() - 2);
        EXPECT_EQ(win->RightBracket_Lab->x(), left + symbol->width() + 2);
    };
    expectCentred();

    // A longer symbol is centred anew.
    dm->Word_Q->next();
    ASSERT_EQ(win->GetCurrentWord(), QStringLiteral("accredit"));
    EXPECT_EQ(symbol->text(), QStringLiteral("əˈkredɪt"));
    expectCentred();

    // Switched off, the symbol and its brackets hide together.
    win->SetPhoneticSymbolVisible(false);
    for (QLabel *l : {symbol, win->LeftBracket_Lab, win->RightBracket_Lab})
        EXPECT_TRUE(l->isHidden()) << l->objectName().toStdString();
    // Switching the symbol off also clears the stored setting.
    EXPECT_FALSE(win->BasicParams.ShowPhoneticSymbol);
}

// ------------------------------------------------------------------------------------------------
// Scaling the card

TEST_F(CardTest, ScaleWordPanelScalesTopsAndTheWordsHeightByTheRatio)
{
    startWith({});
    // Listed in the same order as the tops and newTops arrays below.
    QLabel *const scaled[] = {win->PhoneticSymbol_Lab,     win->LeftBracket_Lab,
                              win->RightBracket_Lab,       win->Meanings_Lab,
                              win->Root1ShortMeanings_Lab, win->Root2ShortMeanings_Lab};
    // The word font from the settings, used to check the top margin computed after scaling.
    const int textHeight = win->MeasureTextHeight(QStringLiteral("DejaVu Serif"), 40);
    ASSERT_GT(textHeight, 10);

    struct Case {
        int lastHeight; // the card is 200 high
        int wordHeight, newWordHeight;
        int tops[6], newTops[6];
    } const cases[] = {
        // 1.25: halves go to the even neighbour (2.5 -> 2, 7.5 -> 8, 147.5 -> 148, 182.5 -> 182).
        {160, 118, 148, {2, 6, 10, 146, 118, 120}, {2, 8, 12, 182, 148, 150}},
        // 0.5
        {400, 120, 60, {5, 7, 9, 146, 118, 3}, {2, 4, 4, 73, 59, 2}},
        // A word too low for the font: the top margin stays 5.
        {1000, 100, 20, {2, 6, 10, 146, 118, 120}, {0, 1, 2, 29, 24, 24}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lastHeight);
        // Every case resets the card to 200 high and remembers lastHeight as the old height, so
        // the ratio is 200 divided by lastHeight.
        win->MarkupWord_Pnl->resize(win->MarkupWord_Pnl->width(), 200);
        ASSERT_EQ(win->MarkupWord_Pnl->height(), 200);
        win->RichWord_Lab->resize(win->RichWord_Lab->width(), c.wordHeight);
        for (int i = 0; i < 6; ++i)
            scaled[i]->move(scaled[i]->x(), c.tops[i]);
        win->LastWordPanelHeight = c.lastHeight;

        win->ScaleWordPanel();

        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(scaled[i]->y(), c.newTops[i]) << scaled[i]->objectName().toStdString();
        EXPECT_EQ(win->RichWord_Lab->height(), c.newWordHeight);
        // The top margin is half the height left over above the text, but never below 5.
        EXPECT_EQ(win->RichWord_Lab->marginTop(), std::max(5, (c.newWordHeight - textHeight) / 2));
    }
}

TEST_F(CardTest, ScaleWordPanelRoundsTopTimesTheSinglePrecisionRatio)
{
    startWith({});
    // 209 / 190 held in single precision is a little above 1.1, so 15 x r is a little above 16.5.
    struct Case {
        int top, scaled;
    } const cases[] = {{15, 17}, {35, 39}, {55, 61}, {95, 105}, {2, 2}, {146, 161}};
    win->MarkupWord_Pnl->resize(win->MarkupWord_Pnl->width(), 209);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.top);
        win->Meanings_Lab->move(win->Meanings_Lab->x(), c.top);
        win->RichWord_Lab->resize(win->RichWord_Lab->width(), c.top);
        // Reset on every pass, so each case scales from 190 to 209 afresh.
        win->LastWordPanelHeight = 190;
        win->ScaleWordPanel();
        EXPECT_EQ(win->Meanings_Lab->y(), c.scaled);
        EXPECT_EQ(win->RichWord_Lab->height(), c.scaled);
    }
}

TEST_F(CardTest, ZeroRememberedHeightCountsAsUnchanged)
{
    startWith({});
    jumpTo(QStringLiteral("circumspect"));
    // Emptying the word first makes a redraw by the resize handler visible.
    win->ClearWordDisplay();
    const int wordHeight = win->RichWord_Lab->height(), margin = win->RichWord_Lab->marginTop();
    const int meaningsTop = win->Meanings_Lab->y();
    win->LastWordPanelHeight = 0;

    win->ScaleWordPanel();
    EXPECT_EQ(win->RichWord_Lab->height(), wordHeight);
    EXPECT_EQ(win->RichWord_Lab->marginTop(), margin);
    EXPECT_EQ(win->Meanings_Lab->y(), meaningsTop);

    // The resize handler lays the word out again instead of scaling, then remembers the height.
    win->MarkupWord_PnlResize();
    // The word is back, drawn again rather than scaled.
    EXPECT_EQ(cardPlainWord(), QStringLiteral("circumspect"));
    EXPECT_EQ(win->RichWord_Lab->height(), wordHeight);
    EXPECT_EQ(win->Meanings_Lab->y(), meaningsTop);
    EXPECT_EQ(win->LastWordPanelHeight, win->MarkupWord_Pnl->height());
}

// This case works only on a shown, exposed window, where changes to the layout reach the card
// through real resize events.
TEST_F(CardTest, TallerCardIsScaledWiderCardIsLaidOutAgain)
{
    startWith({});
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
    jumpTo(QStringLiteral("circumspect"));
    // Lets the pending resize and show events run before the starting geometry is read.
    QCoreApplication::processEvents();
    const int oldHeight = win->MarkupWord_Pnl->height();
    ASSERT_EQ(win->LastWordPanelHeight, oldHeight);
    // An even height makes half of it exact, so the new height is exactly 1.5 times the old one.
    ASSERT_EQ(oldHeight % 2, 0);
    const int wordHeight = win->RichWord_Lab->height();
    const int meaningsTop = win->Meanings_Lab->y(), rootTop = win->Root1ShortMeanings_Lab->y();
    const int symbolTop = win->PhoneticSymbol_Lab->y();

    // Taller by half: the word is not redrawn, the labels move down by the ratio.
    win->ClearWordDisplay();
    // Growing the main panel's fixed height by half the card's height makes the card that much
    // taller, as the next check confirms.
    win->Main_Pnl->setFixedHeight(win->Main_Pnl->height() + oldHeight / 2);
    QCoreApplication::processEvents();
    ASSERT_EQ(win->MarkupWord_Pnl->height(), oldHeight * 3 / 2);
    // nearbyint rounds halves to even under the default rounding mode, matching the card's own
    // scaling.
    auto scaled = [](int v) { return int(std::nearbyint(v * 1.5)); };
    // The word stays empty, so a change in height alone scaled the labels and did not redraw the
    // word.
    EXPECT_EQ(cardWord(), QString());
    EXPECT_EQ(win->RichWord_Lab->height(), scaled(wordHeight));
    EXPECT_EQ(win->Meanings_Lab->y(), scaled(meaningsTop));
    EXPECT_EQ(win->Root1ShortMeanings_Lab->y(), scaled(rootTop));
    EXPECT_EQ(win->PhoneticSymbol_Lab->y(), scaled(symbolTop));
    EXPECT_EQ(win->LastWordPanelHeight, oldHeight * 3 / 2);
    EXPECT_EQ(win->RichWord_Lab->width(), win->MarkupWord_Pnl->width());

    // Wider at the same height: the word is drawn again across the new width.
    const int width = win->MarkupWord_Pnl->width();
    // Widens the window only, so the height ratio is 1.
    win->resize(win->width() + 120, win->height());
    QCoreApplication::processEvents();
    ASSERT_GT(win->MarkupWord_Pnl->width(), width);
    // The redrawn word fills the new width from the panel's origin and keeps the scaled height.
    EXPECT_EQ(win->RichWord_Lab->geometry(),
              QRect(0, 0, win->MarkupWord_Pnl->width(), scaled(wordHeight)));
    EXPECT_EQ(cardPlainWord(), QStringLiteral("circumspect"));
    EXPECT_EQ(win->Meanings_Lab->y(), scaled(meaningsTop));
}

// ------------------------------------------------------------------------------------------------
// Details in the English or the native form

struct DetailCase {
    // englishDetails: the memos show ASCII-only text. englishCard: the card's meaning label shows
    // EnglishMeanings rather than NativeMeanings.
    const char *name;
    CardOptions options;
    bool englishDetails, englishCard;
};

class WordDetails : public CardTest, public ::testing::WithParamInterface<DetailCase>
{
};

TEST_P(WordDetails, ShowTheDisplayFormAndLeaveTheStoredTextsAlone)
{
    const DetailCase &c = GetParam();
    const QString word = QStringLiteral("circumspect");
    const QStringList kept = {QStringLiteral("NativeMeanings"), QStringLiteral("EnglishMeanings"),
                              QStringLiteral("MemoryHelp"), QStringLiteral("ExampleItems"),
                              QStringLiteral("TestItems")};
    startWith(c.options);
    QMap<QString, QString> stored;
    for (const QString &name : kept)
        stored[name] = column(word, name).toString();
    // Stripping must change the example items, or the English-form check below would prove
    // nothing.
    ASSERT_FALSE(isAscii(stored[QStringLiteral("ExampleItems")]));

    jumpTo(word);
    ASSERT_EQ(win->GetCurrentWord(), word);
    const QString example = win->ExampleItems_Memo->toPlainText();
    const QString tests = win->TestItems_Memo->toPlainText();
    if (c.englishDetails) {
        // StripNonAscii's result is read as Latin-1 before its line breaks are made LF.
        EXPECT_EQ(win->EnglishMeanings_Memo->toPlainText(),
                  memoText(QString::fromLatin1(
                      StripNonAscii(stored[QStringLiteral("EnglishMeanings")]))));
        EXPECT_EQ(example, memoText(QString::fromLatin1(
                               StripNonAscii(stored[QStringLiteral("ExampleItems")]))));
        EXPECT_TRUE(isAscii(tests));
        // The English test items, though ASCII-only, still carry the answer line.
        EXPECT_TRUE(tests.contains(QStringLiteral("Answer: (A) circumspect")));
    } else {
        EXPECT_EQ(win->EnglishMeanings_Memo->toPlainText(),
                  memoText(stored[QStringLiteral("EnglishMeanings")]));
        EXPECT_EQ(example, memoText(stored[QStringLiteral("ExampleItems")]));
        EXPECT_EQ(tests, memoText(stored[QStringLiteral("TestItems")]));
    }
    const QString meaning = win->Meanings_Lab->text().replace(QLatin1Char('\n'), QLatin1Char(' '));
    EXPECT_EQ(meaning, stored[c.englishCard ? QStringLiteral("EnglishMeanings")
                                            : QStringLiteral("NativeMeanings")]);
    // The meaning label's hint is the English meaning in every form.
    EXPECT_EQ(win->Meanings_Lab->toolTip(), stored[QStringLiteral("EnglishMeanings")]);

    // Showing the word wrote nothing but its show count, also once the card moved on and the
    // window closed.
    dm->Word_Q->next();
    stop();
    for (const QString &name : kept)
        EXPECT_EQ(column(word, name).toString(), stored[name]) << name.toStdString();
    EXPECT_EQ(showCount(word), 1);
}

// Without Chinese fonts everything is English, even with native definitions on. Without native
// definitions the window runs English-only. The international edition shows English details but
// the native meaning on the card. Only the last case shows everything native.
INSTANTIATE_TEST_SUITE_P(
    Forms, WordDetails,
    ::testing::Values(
        DetailCase{"NoChineseFonts", {.nativeDefinition = true}, true, true},
        DetailCase{"EnglishOnly", {.chineseFonts = true}, true, true},
        DetailCase{"International",
                   {.chineseFonts = true, .nativeDefinition = true, .international = true},
                   true,
                   false},
        DetailCase{"Native", {.chineseFonts = true, .nativeDefinition = true}, false, false}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------------------
// Clearing the card, an empty set

TEST_F(CardTest, ClearWordDisplayEmptiesTheFourTextsOnly)
{
    // The phonetic symbol is switched on so the check can show that clearing leaves it shown.
    startWith({.phoneticSymbol = true});
    jumpTo(QStringLiteral("circumspect"));
    ASSERT_FALSE(cardWord().isEmpty());
    ASSERT_FALSE(win->Meanings_Lab->text().isEmpty());
    ASSERT_FALSE(win->Root1ShortMeanings_Lab->text().isEmpty());
    const QString position = win->WordIndex_Lab->text(), symbol = win->PhoneticSymbol_Lab->text();
    const QString example = win->ExampleItems_Memo->toPlainText();

    win->ClearWordDisplay();

    EXPECT_EQ(cardWord(), QString());
    EXPECT_EQ(win->Meanings_Lab->text(), QString());
    EXPECT_EQ(win->Root1ShortMeanings_Lab->text(), QString());
    EXPECT_EQ(win->Root2ShortMeanings_Lab->text(), QString());
    // The position, the phonetic symbol and the memos are kept; only the word, the meaning and the
    // two root labels are emptied.
    EXPECT_EQ(win->WordIndex_Lab->text(), position);
    EXPECT_EQ(win->PhoneticSymbol_Lab->text(), symbol);
    EXPECT_FALSE(win->PhoneticSymbol_Lab->isHidden());
    EXPECT_EQ(win->ExampleItems_Memo->toPlainText(), example);
}

TEST_F(CardTest, OpenEmptySetDrawsAnEmptyWord)
{
    startWith({.phoneticSymbol = true});
    jumpTo(QStringLiteral("circumspect"));
    ASSERT_FALSE(cardWord().isEmpty());
    const int counter = win->ShowCounter;

    // A filter matching no row leaves the set open but empty.
    win->OpenWordSet(QStringLiteral("Word = 'nosuchword'"));
    ASSERT_TRUE(dm->Word_Q->isActive());
    ASSERT_TRUE(dm->Word_Q->isEmpty());
    // Each display step is called by hand on the empty set. Each one must empty its part of the
    // card rather than keep circumspect's text.
    win->CountWordShown();
    win->ShowCurrentWord();
    win->ShowWordPosition(-1, -1);
    win->ShowWordDetails();

    EXPECT_EQ(win->GetCurrentWord(), QString());
    EXPECT_EQ(cardWord(), QString());
    EXPECT_EQ(win->Meanings_Lab->text(), QString());
    EXPECT_EQ(win->Root1ShortMeanings_Lab->text(), QString());
    EXPECT_EQ(win->PhoneticSymbol_Lab->text(), QString());
    // The counter captured before the empty set still shows, so counting a view of an empty set
    // does not raise it.
    EXPECT_EQ(win->WordIndex_Lab->text(), QStringLiteral("0:0  Counter: %1").arg(counter));
    // Circumspect keeps the single view from the jump, and no count goes to a missing row.
    EXPECT_EQ(showCount(QStringLiteral("circumspect")), 1);
}
