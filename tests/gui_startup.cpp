/*
 * Starts the main window on settings written by each test and checks what start-up does with them:
 * the run count, tip order, pointer placement and window size, each stored option and how
 * out-of-range values are corrected, the English-only memo layout, the level frame and star,
 * grading, the tip of the day, centring and fitting to the frame the window manager reports, and a
 * whole first run. StartupTest adds helpers over WindowFixture for opening a word through the jump
 * box, reading a word's column, pressing keypad digits and checking the frame and star colours.
 * Most tests write settings, call start(), act, then stop() and read the file back with
 * storedParams, so they check both what is shown and what is stored. Work that needs the event
 * loop is driven by processUntil, which gives up after five seconds.
 */
#include "WindowFixture.h"

#include "SqlDataSet.h"
#include "TodayTipDlg.h"
#include "uHandleIni.h"

#include <QButtonGroup>
#include <QCursor>
#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>
#include <tuple>
#include <vector>

// gtest finds these overloads by argument type when it prints a failed comparison or a parameter.
// A string prints in quotes.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
// A size prints as, for example, 904x614.
static void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}
static void PrintTo(const QPoint &point, std::ostream *os)
{
    *os << '(' << point.x() << ',' << point.y() << ')';
}
// Rows of the tables print as their names.
template <typename Case>
requires requires(const Case &c)
{
    // The constraint limits the template to types that have a name member, so it never competes
    // with the Qt overloads above.
    c.name;
}
static void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

namespace
{

// Lets queued work (activation, posted messages, the tip dialog) run until the condition holds.
bool processUntil(const std::function<bool()> &done)
{
    // Five seconds in all, with each pass of processEvents taking at most 20 ms.
    QDeadlineTimer deadline(5000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Checked once more after the loop, so a timeout returns false while a condition met on the
    // last pass returns true.
    return done();
}

// The settings read back the way the program loads them. Called after stop() to see what was
// stored at exit.
TBasicParams storedParams()
{
    TBasicParams params;
    LoadBasicParams(params);
    return params;
}

constexpr TColor rgb(int r, int g, int b)
{
    // Red goes in the low byte and blue in the high byte: rgb(200, 100, 50) = 200 + 25600 +
    // 3276800 = 3302600.
    return r + 256 * g + 65536 * b;
}

// The frame colours the tests expect: green for level A, gray for B and for the start, orange for
// C.
constexpr TColor kGreen = 0x008000, kGray = 0x646464, kOrange = 0x4080FF;

// Three sites, so a stored index 2 names "Three", and the correction tests can show an
// out-of-range index falling back to "One".
const QString kThreeSites = QStringLiteral("[SearchWordOnWeb]\n"
                                           "a=One http://one.example/?q=\n"
                                           "b=Two http://two.example/?q=\n"
                                           "c=Three http://three.example/?q=\n");

} // namespace

class StartupTest : public WindowFixture
{
protected:
    // The jump box as the learner uses it: focused, a word typed, Enter released.
    void openAt(const QString &word)
    {
        win->JumpTo_Edt->setFocus();
        jumpTo(word);
        ASSERT_EQ(win->GetCurrentWord(), word);
    }

    // A point 4 pixels in from the bottom-right corner of the Select button, in screen
    // coordinates. Tests compare the pointer with it to see whether start-up moved the pointer
    // there.
    QPoint selectWordsCorner() const
    {
        QToolButton *b = win->SelectWords_Btn;
        return b->mapToGlobal(QPoint(b->width() - 4, b->height() - 4));
    }

    // The column may be an expression such as rowid. Both column and word are pasted into the SQL
    // as they are.
    QVariant wordValue(const QString &word, const QString &column) const
    {
        return dbValue(QStringLiteral("SELECT %1 FROM Words WHERE Word='%2'").arg(column, word));
    }

    void pressKeypad(int digit)
    {
        // Goes to the focused widget, or to the window when nothing has focus, which is where a
        // typed digit would go.
        QWidget *target = win->focusWidget() ? win->focusWidget() : win.get();
        // Key_0 plus the digit gives that digit's key. The keypad modifier marks it as a keypad
        // press, which the grading test tells apart from a digit typed into the jump box.
        QTest::keyClick(target, Qt::Key(Qt::Key_0 + digit), Qt::KeypadModifier);
    }

    // Frame and star both in the colour, the frame 4 pixels wide inside the card.
    void expectLevelColour(TColor color)
    {
        EXPECT_EQ(win->LevelFrame->PenColor(), color);
        EXPECT_EQ(win->LevelFrame->PenWidth(), 5);
        const QWidget *card = win->MarkupWord_Pnl;
        // The rectangle is inset 4 pixels from each side of the card: a card 300 wide ends at 296.
        EXPECT_EQ(win->LevelFrame->FrameRect(),
                  (TRectLTRB{4, 4, card->width() - 4, card->height() - 4}));
        const QRgb want = ToQColor(color).rgb();
        // Three sample points inside the star must take the colour, while the corner pixel (0,0)
        // stays white.
        for (QPoint p : {QPoint(8, 8), QPoint(2, 14), QPoint(12, 14)})
            EXPECT_EQ(win->WordLevelGlyph.pixel(p), want) << p.x() << ',' << p.y();
        EXPECT_EQ(win->WordLevelGlyph.pixel(0, 0), qRgb(255, 255, 255));
    }
};

// ------------------------------------------------------------------------------------------------
// Runs

struct RunCase {
    const char *name;
    // No file at all, as on a machine where the program never ran.
    const char *settings; // nullptr: no settings file
    bool firstRun;
    // Whether the tip dialog is expected to show its tips in random order.
    bool randomTips;
    // Whether WMPointAtSelectWords moves the pointer to the Select button.
    bool pointerMoves;
    // The counter after start, and the same value stored after stop.
    int runTimesAfter;
};

class StartupRuns : public StartupTest, public ::testing::WithParamInterface<RunCase>
{
};

TEST_P(StartupRuns, CountTheRunAndChooseTipOrderPointerAndSize)
{
    const RunCase &c = GetParam();
    if (c.settings)
        writeSettings(QString::fromLatin1(c.settings));
    start();
    // The stored counter plus one: RunTimes=9 gives 10. The largest int stays at 2147483647 and
    // does not wrap.
    EXPECT_EQ(win->BasicParams.RunTimes, c.runTimesAfter);
    EXPECT_EQ(win->TodayTipDlg->RandomTips(), c.randomTips);

    // A first run sizes by the screen's width; a later one takes the stored height, which fits.
    // The fixture's screen is the one start-up fits the window to.
    const int firstRunHeight = screen.width() >= 1280 ? 614 : (screen.width() >= 1024 ? 497 : 496);
    // On a 1024-wide screen a first run is 497 high. A later run stored at 500 gets 500, or the
    // screen's height if that is lower.
    EXPECT_EQ(win->height(), c.firstRun ? firstRunHeight : std::min(500, screen.height()));

    // The pointer starts at the origin so a move can be seen. The pointer message is handled
    // directly, without waiting for activation.
    QCursor::setPos(0, 0);
    win->WMPointAtSelectWords();
    EXPECT_EQ(QCursor::pos(), c.pointerMoves ? selectWordsCorner() : QPoint(0, 0));

    stop();
    // The increment is written to the file at exit.
    EXPECT_EQ(storedParams().RunTimes, c.runTimesAfter);
}

// RunTimes=0 counts as a first run, like a missing file. Runs one and two move the pointer and
// keep tips in order, and from the third run on tips are random and the pointer stays put.
INSTANTIATE_TEST_SUITE_P(
    , StartupRuns,
    ::testing::Values(RunCase{"FirstWithoutSettingsFile", nullptr, true, false, true, 1},
                      RunCase{"FirstWithRunTimesZero",
                              "[Run]\nRunTimes=0\n[FormParam]\nWidth=900\nHeight=500\n", true,
                              false, true, 1},
                      RunCase{"Second", "[Run]\nRunTimes=1\n[FormParam]\nWidth=900\nHeight=500\n",
                              false, false, true, 2},
                      RunCase{"Third", "[Run]\nRunTimes=2\n[FormParam]\nWidth=900\nHeight=500\n",
                              false, true, false, 3},
                      RunCase{"Tenth", "[Run]\nRunTimes=9\n[FormParam]\nWidth=900\nHeight=500\n",
                              false, true, false, 10},
                      RunCase{"CounterAtItsLargest",
                              "[Run]\nRunTimes=2147483647\n[FormParam]\nWidth=900\nHeight=500\n",
                              false, true, false, 2147483647}),
    [](const auto &info) { return std::string(info.param.name); });

struct SizeCase {
    const char *name;
    bool firstRun;
    QSize screen;
    // Width and height as stored in the settings, passed to the call.
    QSize stored;
    // Window size after the call.
    QSize expected;
};

class InitialWindowSize : public StartupTest, public ::testing::WithParamInterface<SizeCase>
{
};

TEST_P(InitialWindowSize, FollowsScreenWidthOnFirstRunElseStoredSizeCutToScreen)
{
    const SizeCase &c = GetParam();
    start();
    // Test hook that sets the screen size SetInitialWindowSize works with.
    win->ScreenSizeForTesting = c.screen;
    win->SetInitialWindowSize(c.firstRun, c.stored.width(), c.stored.height());
    EXPECT_EQ(win->size(), c.expected);
    // The extension stays checked in every row.
    EXPECT_TRUE(win->Extension_Chk->isChecked());
}

// A first run ignores the stored 917x600: a width of 1280 or more gives 904x614, 1024 gives
// 736x497, and 800 gives 737x496. A later run bounds each side separately, so 1000x900 on 1024x768
// becomes 1000x768.
INSTANTIATE_TEST_SUITE_P(
    , InitialWindowSize,
    ::testing::Values(SizeCase{"FirstRunOn1280", true, {1280, 1024}, {917, 600}, {904, 614}},
                      SizeCase{"FirstRunOn1600", true, {1600, 1200}, {917, 600}, {904, 614}},
                      SizeCase{"FirstRunOn1024", true, {1024, 768}, {917, 600}, {736, 497}},
                      SizeCase{"FirstRunOn800", true, {800, 600}, {917, 600}, {737, 496}},
                      SizeCase{"StoredSizeThatFits", false, {1280, 1024}, {1000, 700}, {1000, 700}},
                      SizeCase{
                          "StoredSizeCutToScreen", false, {1280, 1024}, {2000, 1500}, {1280, 1024}},
                      SizeCase{"StoredHeightCutOnly", false, {1024, 768}, {1000, 900}, {1000, 768}},
                      SizeCase{"StoredNarrowSize", false, {1280, 1024}, {800, 500}, {800, 500}}),
    [](const auto &info) { return std::string(info.param.name); });

// ------------------------------------------------------------------------------------------------
// Stored options

TEST_F(StartupTest, EveryStoredOptionIsAppliedAndWrittenBackAtExit)
{
    // The Waves folder is created so the stored wave directory names one that exists.
    ASSERT_TRUE(QDir(dir()).mkpath(QStringLiteral("Waves")));
    // Fonts are stored as (first field, family, point size, red, green, blue, style letters), as
    // the checks below read them. WordFont gives size 40 and colour rgb(7,8,9), and the letters B,
    // I, U and S turn on bold, italic, underline and strike-out.
    writeSettings(QStringLiteral("[Run]\n"
                                 "RunTimes=5\n"
                                 "IsInternationalEdition=0\n"
                                 "UseNativeDefinition=1\n"
                                 "LastWordSetCondition= 1 = 1  and IsInBarronEnglish=True \n"
                                 "LastWord=benign\n"
                                 "UppercaseWord=1\n"
                                 "ShowRootDot=0\n"
                                 "ShowPhoneticSymbol=1\n"
                                 "ShowWordMeanings=0\n"
                                 "ShowRootMeanings=0\n"
                                 "ShowWordLevelFrame=0\n"
                                 "ShowTestItemInProperty=1\n"
                                 "SpeedSecondsPerWord=15\n"
                                 "SoundTimesPerWord=2\n"
                                 "DefinitionShowDealyIndex=4\n"
                                 "ShowTipAtStartUp=0\n"
                                 "CurrentRequestURLIndex=2\n"
                                 "UseInternetGoogleImages=0\n"
                                 "AutoScrollGooglePage=0\n"
                                 "LocalGoogleImagesDirectory=%1/Pages/\n"
                                 "WordWaveDirectory=%1/Waves/\n"
                                 "[FormParam]\n"
                                 "Width=900\n"
                                 "Height=560\n"
                                 "[FontAndColor]\n"
                                 "WordBackgroundColor=(10,20,30)\n"
                                 "WordRootTextColor=(200,100,50)\n"
                                 "PhoneticBracketFont=(0,DejaVu Sans,14,1,2,3,I)\n"
                                 "PhoneticSymbolFont=(0,DejaVu Serif,16,4,5,6,U)\n"
                                 "WordFont=(0,DejaVu Sans,40,7,8,9,B)\n"
                                 "WordMeaningsFont=(0,DejaVu Sans,20,10,11,12,BI)\n"
                                 "RootMeaningsFont=(0,DejaVu Sans,11,13,14,15,S)\n"
                                 "[UserWordList]\n"
                                 "UserListName_1=Verbs\n")
                      .arg(dir()) +
                  kThreeSites);
    // The values as loaded before start, the baseline for the comparison after exit.
    const TBasicParams before = storedParams();
    start();

    EXPECT_TRUE(win->UseNativeDefinition_Chk->isChecked());
    // UseNativeDefinition=1 keeps the window out of English-only mode.
    EXPECT_FALSE(win->EnglishOnly);
    EXPECT_TRUE(win->UppercaseWord_Chk->isChecked());
    EXPECT_TRUE(win->RichWordFormat.UppercaseWord);
    EXPECT_FALSE(win->ShowRootDot_Chk->isChecked());
    EXPECT_FALSE(win->RichWordFormat.ShowRootDot);
    EXPECT_FALSE(win->ShowWordMeanings_Chk->isChecked());
    EXPECT_TRUE(win->Meanings_Lab->isHidden());
    EXPECT_FALSE(win->ShowRootMeanings_Chk->isChecked());
    EXPECT_TRUE(win->Root1ShortMeanings_Lab->isHidden());
    EXPECT_TRUE(win->Root2ShortMeanings_Lab->isHidden());
    EXPECT_FALSE(win->ShowWordLevelFrame_Chk->isChecked());
    EXPECT_FALSE(win->LevelFrame->Visible());

    EXPECT_EQ(win->Speed_Cbo->currentText(), QStringLiteral("15"));
    EXPECT_EQ(win->SoundTimes_Cbo->currentText(), QStringLiteral("2"));
    // 15 seconds per word times 1000 gives the word timer's 15000 ms.
    EXPECT_EQ(win->Word_Timer->interval(), 15000);
    EXPECT_EQ(win->Sound_Timer->interval(), 7250);
    EXPECT_EQ(win->DefinitionDelay_Cbo->currentIndex(), 4);
    // A stored delay index of 4 also ticks the delay check box.
    EXPECT_TRUE(win->DefinitionDelay_Chk->isChecked());

    // Phonetic symbol on, but hidden while no set is open.
    EXPECT_TRUE(win->ShowPhoneticSymbol_Chk->isChecked());
    EXPECT_TRUE(win->PhoneticSymbol_Lab->isHidden());
    EXPECT_TRUE(win->BasicParams.ShowPhoneticSymbol);

    EXPECT_EQ(win->MarkupWord_Pnl->palette().color(QPalette::Window), QColor(10, 20, 30));
    // The single stored root colour goes into both root slots.
    EXPECT_EQ(win->RichWordFormat.Colors[RootSlot], rgb(200, 100, 50));
    EXPECT_EQ(win->RichWordFormat.Colors[Root_Slot], rgb(200, 100, 50));
    EXPECT_EQ(win->RichWordFormat.EnglishFontName, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(win->RichWordFormat.FontSize, 40);
    EXPECT_EQ(win->RichWordFormat.Colors[PrefixSlot], rgb(7, 8, 9));
    const QFont meaning = win->Meanings_Lab->font();
    EXPECT_EQ(meaning.pointSize(), 20);
    EXPECT_TRUE(meaning.bold() && meaning.italic());
    EXPECT_EQ(win->Root1ShortMeanings_Lab->font().pointSize(), 11);
    EXPECT_TRUE(win->Root2ShortMeanings_Lab->font().strikeOut());
    EXPECT_EQ(win->LeftBracket_Lab->font().pointSize(), 14);
    EXPECT_TRUE(win->RightBracket_Lab->font().italic());
    EXPECT_EQ(win->PhoneticSymbol_Lab->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_TRUE(win->PhoneticSymbol_Lab->font().underline());

    EXPECT_TRUE(win->TestItemsInProperty_Chk->isChecked());
    // ShowTestItemInProperty=1 hides the test items tab and moves its memo into the example panel.
    EXPECT_FALSE(win->Word_PC->isTabVisible(win->Word_PC->indexOf(win->TestItems_TS)));
    EXPECT_EQ(win->TestItems_Memo->parentWidget(), win->Example_Panel);

    // The stored 560, unless the screen is lower.
    EXPECT_EQ(win->height(), std::min(560, screen.height()));
    EXPECT_EQ(win->WordWeb_Cbo->count(), 3);
    // Index 2 selects the third site, and the web tab takes the site's name.
    EXPECT_EQ(win->WordWeb_Cbo->currentText(), QStringLiteral("Three"));
    EXPECT_EQ(win->Word_PC->tabText(win->Word_PC->indexOf(win->WordWeb_TS)),
              QStringLiteral("Three"));
    EXPECT_EQ(win->JumpTo_Edt->text(), QStringLiteral("benign"));
    // Compared with the condition as it was loaded, so it passes through the same parsing.
    EXPECT_EQ(win->WordSetCondition, before.LastWordSetCondition);
    EXPECT_EQ(win->BasicParams.UserListName[1], QStringLiteral("Verbs"));

    // Everything stored comes back as loaded, except the counter, which goes from 5 to 6, and the
    // size, which the window may have cut to the screen.
    TBasicParams expected = before;
    expected.RunTimes = 6;
    expected.Width = win->width();
    expected.Height = win->height();
    stop();
    // The whole struct is compared at once, and the file is printed on failure.
    EXPECT_TRUE(storedParams() == expected) << readSettings().toStdString();
    // What the program never writes survives the save.
    for (const char *kept :
         {"IsInternationalEdition=0", "UserListName_1=Verbs", "c=Three http://three.example/?q="})
        EXPECT_TRUE(readSettings().contains(QLatin1String(kept))) << kept;
}

struct CorrectionCase {
    const char *name;
    // The one [Run] line under test.
    const char *runLine;
    // Whether the three sites are added to the settings.
    bool sites;
    // Values the window should show and store after correction.
    int speed, sound, delay, site;
};

class StoredValueCorrection : public StartupTest,
                              public ::testing::WithParamInterface<CorrectionCase>
{
};

TEST_P(StoredValueCorrection, TakesTheValueUsedAndStoresIt)
{
    const CorrectionCase &c = GetParam();
    // RunTimes=3, so none of these is a first run.
    writeSettings(QStringLiteral("[Run]\nRunTimes=3\n%1\n").arg(QLatin1String(c.runLine)) +
                  (c.sites ? kThreeSites : QString()));
    start();
    EXPECT_EQ(win->Speed_Cbo->currentText(), QString::number(c.speed));
    EXPECT_EQ(win->Word_Timer->interval(), c.speed * 1000);
    EXPECT_EQ(win->SoundTimes_Cbo->currentText(), QString::number(c.sound));
    EXPECT_EQ(win->DefinitionDelay_Cbo->currentIndex(), c.delay);
    // The check box is ticked only for a real delay. Index -1 means no delay.
    EXPECT_EQ(win->DefinitionDelay_Chk->isChecked(), c.delay >= 0);
    if (c.sites) {
        EXPECT_EQ(win->WordWeb_Cbo->currentIndex(), c.site);
        EXPECT_EQ(win->WordWeb_Cbo->currentText(), QStringLiteral("One"));
        EXPECT_EQ(win->Word_PC->tabText(win->Word_PC->indexOf(win->WordWeb_TS)),
                  QStringLiteral("One"));
    } else {
        // With no sites the list is empty and has no current item, yet the rows expect index 0 to
        // be stored.
        EXPECT_EQ(win->WordWeb_Cbo->count(), 0);
        EXPECT_EQ(win->WordWeb_Cbo->currentIndex(), -1);
    }
    stop();
    const TBasicParams stored = storedParams();
    EXPECT_EQ(stored.SpeedSecondsPerWord, c.speed);
    EXPECT_EQ(stored.SoundTimesPerWord, c.sound);
    EXPECT_EQ(stored.DefinitionShowDealyIndex, c.delay);
    EXPECT_EQ(stored.CurrentRequestURLIndex, c.site);
}

// A speed is kept only if it is an item of the list, such as 7 or 20; otherwise it becomes 3.
// Sound counts from 1 to 10 are kept and others become 1. Delay indexes from -1 to 8 are kept and
// anything outside becomes -1. A site index outside 0 to 2 becomes 0, and 0 is also stored when
// there are no sites.
INSTANTIATE_TEST_SUITE_P(
    , StoredValueCorrection,
    ::testing::Values(
        CorrectionCase{"SpeedSevenIsAnItem", "SpeedSecondsPerWord=7", true, 7, 1, 1, 0},
        CorrectionCase{"SpeedTwentyIsAnItem", "SpeedSecondsPerWord=20", true, 20, 1, 1, 0},
        CorrectionCase{"FractionalSpeed", "SpeedSecondsPerWord=7.5", true, 3, 1, 1, 0},
        CorrectionCase{"SpeedNoItem", "SpeedSecondsPerWord=99", true, 3, 1, 1, 0},
        CorrectionCase{"SpeedZero", "SpeedSecondsPerWord=0", true, 3, 1, 1, 0},
        CorrectionCase{"NoSounds", "SoundTimesPerWord=0", true, 3, 1, 1, 0},
        CorrectionCase{"ElevenSounds", "SoundTimesPerWord=11", true, 3, 1, 1, 0},
        CorrectionCase{"TenSounds", "SoundTimesPerWord=10", true, 3, 10, 1, 0},
        CorrectionCase{"DelayPastTheList", "DefinitionShowDealyIndex=12", true, 3, 1, -1, 0},
        CorrectionCase{"DelayBelowNone", "DefinitionShowDealyIndex=-2", true, 3, 1, -1, 0},
        CorrectionCase{"NoDelay", "DefinitionShowDealyIndex=-1", true, 3, 1, -1, 0},
        CorrectionCase{"LastDelay", "DefinitionShowDealyIndex=8", true, 3, 1, 8, 0},
        CorrectionCase{"SiteSevenOfThree", "CurrentRequestURLIndex=7", true, 3, 1, 1, 0},
        CorrectionCase{"SiteBelowZero", "CurrentRequestURLIndex=-1", true, 3, 1, 1, 0},
        CorrectionCase{"NoSites", "CurrentRequestURLIndex=2", false, 3, 1, 1, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartupTest, HandEditedNonsenseInEveryKeyStillStarts)
{
    // Each key holds a value of the wrong kind or out of range. The start must still succeed, show
    // no message, and store corrected values.
    writeSettings(QStringLiteral("[Run]\n"
                                 "RunTimes=lots\n"
                                 "IsInternationalEdition=maybe\n"
                                 "UseNativeDefinition=yes\n"
                                 "LastWordSetCondition=1=1; DROP TABLE Words\n"
                                 "LastWord=' or 1=1 --\n"
                                 "UppercaseWord=x\n"
                                 "ShowRootDot=\n"
                                 "ShowPhoneticSymbol=on\n"
                                 "ShowWordMeanings=-\n"
                                 "ShowRootMeanings=1.5\n"
                                 "ShowWordLevelFrame=true\n"
                                 "ShowTestItemInProperty=(1)\n"
                                 "SpeedSecondsPerWord=fast\n"
                                 "SoundTimesPerWord=-5\n"
                                 "DefinitionShowDealyIndex=99999999999\n"
                                 "ShowTipAtStartUp=off\n"
                                 "CurrentRequestURLIndex=zz\n"
                                 "UseInternetGoogleImages=?\n"
                                 "AutoScrollGooglePage==\n"
                                 "LocalGoogleImagesDirectory=*:?\n"
                                 "WordWaveDirectory=/no/such/folder\n"
                                 "[FormParam]\n"
                                 "Width=-100\n"
                                 "Height=huge\n"
                                 "[FontAndColor]\n"
                                 "WordBackgroundColor=(a,b,c)\n"
                                 "WordRootTextColor=red\n"
                                 "PhoneticBracketFont=(x)\n"
                                 "PhoneticSymbolFont=(0,,0,0,0,0,)\n"
                                 "WordFont=(0,Times,-40,0,0,0,-)\n"
                                 "WordMeaningsFont=(255,,9999,1,2,3,BUIS)\n"
                                 "RootMeaningsFont=((((\n"
                                 "[UserWordList]\n"
                                 "UserListName_2=\n"
                                 "[SearchWordOnWeb]\n"
                                 "x=not a site\n"
                                 "y=https://secure.example/\n"));
    start();
    ASSERT_TRUE(win);
    // An unreadable counter makes this run count as the first, so it becomes 1.
    EXPECT_EQ(win->BasicParams.RunTimes, 1);
    // The malformed condition is dropped as a whole.
    EXPECT_TRUE(win->WordSetCondition.isEmpty());
    EXPECT_EQ(win->Speed_Cbo->currentText(), QStringLiteral("3"));
    EXPECT_EQ(win->SoundTimes_Cbo->currentText(), QStringLiteral("1"));
    // Both site lines become items, the one without a URL included.
    EXPECT_EQ(win->WordWeb_Cbo->count(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    stop();
    const TBasicParams stored = storedParams();
    EXPECT_EQ(stored.RunTimes, 1);
    EXPECT_EQ(stored.SoundTimesPerWord, 1);
    EXPECT_TRUE(stored.LastWordSetCondition.isEmpty());
    // The last word is stored back unchanged, quote included.
    EXPECT_EQ(stored.LastWord, QStringLiteral("' or 1=1 --"));
}

struct CompactCase {
    int height;
    bool extension;
};

TEST_F(StartupTest, StoredHeightLeavingTenPixelsOrLessStartsCompact)
{
    // The pages get what the card (190), the middle splitter (7) and the bottom line (4) leave.
    const CompactCase cases[] = {{150, false}, {211, false}, {212, true}, {400, true}};
    for (const CompactCase &c : cases) {
        // Each height is labelled in failure output.
        SCOPED_TRACE(c.height);
        writeSettings(
            QStringLiteral("[Run]\nRunTimes=4\n[FormParam]\nWidth=904\nHeight=%1\n").arg(c.height));
        // Each case starts fresh from its own settings and stops at the end, so the next start
        // reads the next height.
        start();
        // The three parts stay at 201 pixels together at every height.
        EXPECT_EQ(win->MarkupWord_Pnl->height() + win->Splitter_Mid->height() +
                      win->PageBottom_Line->height(),
                  201);
        EXPECT_EQ(win->Extension_Chk->isChecked(), c.extension);
        EXPECT_EQ(win->Page_Panel->isHidden(), !c.extension);
        EXPECT_EQ(win->Splitter_Mid->isHidden(), !c.extension);
        stop();
    }
}

// ------------------------------------------------------------------------------------------------
// English-only mode

namespace
{
// The y positions of the memos and labels, plus whether the memory help is shown, compared as a
// whole with the defaulted ==.
struct MemoPlaces {
    int definitionLabel, definition, exampleLabel, example, synonyms;
    bool memoryHelpShown;
    bool operator==(const MemoPlaces &) const = default;
};

MemoPlaces memoPlaces(const TMain_Frm &w)
{
    return {w.EnglishMeanings_lab->y(), w.EnglishMeanings_Memo->y(),
            w.Example_lab->y(),         w.ExampleItems_Memo->y(),
            w.SynonymWords_DBMemo->y(), !w.MemoryHelp_DBMemo->isHidden()};
}
} // namespace

TEST_F(StartupTest, NativeDefinitionOffAtStartMovesTheMemosUpInPlaceOfTheMemoryHelp)
{
    writeSettings(QStringLiteral("[Run]\nRunTimes=4\nUseNativeDefinition=1\n"));
    start();
    EXPECT_FALSE(win->EnglishOnly);
    const MemoPlaces native = memoPlaces(*win);
    EXPECT_TRUE(native.memoryHelpShown);
    EXPECT_FALSE(win->MemoryHelp_Lab->isHidden());
    // How far the memos move when English-only mode hides the memory help.
    const int shift = win->MemoShift;
    EXPECT_GT(shift, 0);
    stop();

    // The stored meaning font is applied after the mode, so its style wins.
    writeSettings(QStringLiteral("[Run]\nRunTimes=4\nUseNativeDefinition=0\n"
                                 "[FontAndColor]\nWordMeaningsFont=(0,DejaVu Sans,19,0,0,0,B)\n"));
    start();
    EXPECT_TRUE(win->EnglishOnly);
    EXPECT_FALSE(win->UseNativeDefinition_Chk->isChecked());
    EXPECT_EQ(win->MemoShift, shift);
    EXPECT_TRUE(win->MemoryHelp_Lab->isHidden());
    // In English-only mode the definition and example memos and their labels move up by MemoShift,
    // the synonyms stay where they are, and the memory help is hidden.
    EXPECT_EQ(memoPlaces(*win), (MemoPlaces{native.definitionLabel - shift,
                                            native.definition - shift, native.exampleLabel - shift,
                                            native.example - shift, native.synonyms, false}));
    EXPECT_TRUE(win->Meanings_Lab->font().bold());
    EXPECT_EQ(win->Meanings_Lab->font().pointSize(), 19);
    EXPECT_FALSE(win->BasicParams.UseNativeDefinition);
}

TEST_F(StartupTest, TogglingEnglishOnlyAnEvenNumberOfTimesLeavesTheMemosInPlace)
{
    // Run once from each starting mode.
    for (const char *stored : {"0", "1"}) {
        SCOPED_TRACE(stored);
        writeSettings(QStringLiteral("[Run]\nRunTimes=4\nUseNativeDefinition=%1\n")
                          .arg(QLatin1String(stored)));
        start();
        const MemoPlaces atStart = memoPlaces(*win);
        const bool englishOnly = win->EnglishOnly;
        for (int toggles = 1; toggles <= 4; ++toggles) {
            win->UseNativeDefinition_Chk->toggle();
            // Even toggles put the mode and the positions back. Odd toggles flip the mode and move
            // the definition memo by MemoShift: down when the window started English-only, up
            // otherwise.
            if (toggles % 2 == 0) {
                EXPECT_EQ(memoPlaces(*win), atStart) << toggles;
                EXPECT_EQ(win->EnglishOnly, englishOnly);
            } else {
                EXPECT_EQ(win->EnglishOnly, !englishOnly);
                EXPECT_EQ(win->EnglishMeanings_Memo->y(),
                          atStart.definition + (englishOnly ? 1 : -1) * win->MemoShift);
            }
        }
        stop();
    }
}

// ------------------------------------------------------------------------------------------------
// Level frame and star

TEST_F(StartupTest, FrameStartsGrayAroundTheCardAndFollowsAGivenLevelText)
{
    start();
    EXPECT_TRUE(win->LevelFrame->Visible());
    // The frame is a child of the card.
    EXPECT_EQ(win->LevelFrame->parent(), win->MarkupWord_Pnl);
    // Gray before any word is shown.
    expectLevelColour(kGray);
    const struct {
        const char *level;
        TColor color;
    } cases[] = {{"A", kGreen},  {"C", kOrange}, {"Bogus", kGray},
                 {"c", clBlack}, {"A", kGreen},  {"", clBlack}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        win->UpdateWordLevelFrame(QLatin1String(c.level));
        expectLevelColour(c.color);
    }
}

TEST_F(StartupTest, FrameAndStarTakeTheColourOfTheStoredLevel)
{
    // Levels put into the database before start(): A, B and C, then lowercase, unknown, NULL and
    // empty.
    extraSql << QStringLiteral("UPDATE Words SET LearnLevel='A' WHERE Word='abduct'")
             << QStringLiteral("UPDATE Words SET LearnLevel='B' WHERE Word='accredit'")
             << QStringLiteral("UPDATE Words SET LearnLevel='C' WHERE Word='adversity'")
             << QStringLiteral("UPDATE Words SET LearnLevel='a' WHERE Word='affect'")
             << QStringLiteral("UPDATE Words SET LearnLevel='X' WHERE Word='aqueduct'")
             << QStringLiteral("UPDATE Words SET LearnLevel=NULL WHERE Word='artifact'")
             << QStringLiteral("UPDATE Words SET LearnLevel='' WHERE Word='ascribe'");
    start();
    const struct {
        const char *word;
        TColor color;
        // Index of the checked level button.
        int item; // of LearnLevel_Grp, -1 none
    } cases[] = {{"abduct", kGreen, 0},    {"accredit", kGray, 1},    {"adversity", kOrange, 2},
                 {"affect", clBlack, -1},  {"aqueduct", clBlack, -1}, {"artifact", clBlack, -1},
                 {"ascribe", clBlack, -1}, {"abduct", kGreen, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        openAt(QLatin1String(c.word));
        expectLevelColour(c.color);
        EXPECT_EQ(win->LearnLevel_Btns->checkedId(), c.item);
    }
}

// ------------------------------------------------------------------------------------------------
// Grading

TEST_F(StartupTest, KeypadDigitsGradeTheCurrentWord)
{
    // adversity starts at A, so its digit 3 is also a real change of level.
    extraSql << QStringLiteral("UPDATE Words SET LearnLevel='A' WHERE Word='adversity'");
    start();
    const struct {
        const char *word;
        int digit;
        const char *level;
        TColor color;
    } cases[] = {
        {"abduct", 1, "A", kGreen}, {"accredit", 2, "B", kGray}, {"adversity", 3, "C", kOrange}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        openAt(QLatin1String(c.word));
        pressKeypad(c.digit);
        EXPECT_EQ(wordValue(QLatin1String(c.word), QStringLiteral("LearnLevel")).toString(),
                  QLatin1String(c.level));
        // A grade marks the row changed.
        EXPECT_EQ(wordValue(QLatin1String(c.word), QStringLiteral("IsChanged")).toInt(), 1);
        // The level letter minus 'A' gives the button id: "B" gives 1.
        EXPECT_EQ(win->LearnLevel_Btns->checkedId(), c.level[0] - 'A');
        expectLevelColour(c.color);
        // The digit does not reach the jump box.
        EXPECT_EQ(win->JumpTo_Edt->text(), QLatin1String(c.word));
    }
}

struct EndCase {
    const char *name;
    // Moves the word query to its last row by one route.
    std::function<void(SqlDataSet *)> move;
};

class GradingAtTheEnd : public StartupTest, public ::testing::WithParamInterface<EndCase>
{
};

// The word on the card is graded however the set reached its last row.
TEST_P(GradingAtTheEnd, GradesTheLastRow)
{
    start();
    openAt(QStringLiteral("abduct"));
    // The query behind the card.
    SqlDataSet *q = dm->Word_Q;
    GetParam().move(q);
    const QString word = win->GetCurrentWord();
    ASSERT_EQ(word, QStringLiteral("volunteer"));
    // The last word starts at C.
    ASSERT_EQ(wordValue(word, QStringLiteral("LearnLevel")).toString(), QStringLiteral("C"));

    // The button moves C to A once the posted key release has been handled, and keypad 2 then
    // gives B.
    win->WordLevel_BtnClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(wordValue(word, QStringLiteral("LearnLevel")).toString(), QStringLiteral("A"));
    pressKeypad(2);
    EXPECT_EQ(wordValue(word, QStringLiteral("LearnLevel")).toString(), QStringLiteral("B"));
    EXPECT_EQ(wordValue(word, QStringLiteral("IsChanged")).toInt(), 1);
    // GradeCurrentWord returns true when there is a row to grade.
    EXPECT_TRUE(win->GradeCurrentWord(QChar('B')));
}

// Three ways onto the last row: forward from the row before it, last() alone, and one next() past
// the end, which leaves the query on the last row.
INSTANTIATE_TEST_SUITE_P(, GradingAtTheEnd,
                         ::testing::Values(EndCase{"MovedForwardOntoTheLastRow",
                                                   [](SqlDataSet *q) {
                                                       q->last();
                                                       q->prior();
                                                       q->next();
                                                   }},
                                           EndCase{"AfterLast", [](SqlDataSet *q) { q->last(); }},
                                           EndCase{"StepPastTheEnd",
                                                   [](SqlDataSet *q) {
                                                       q->last();
                                                       q->prior();
                                                       q->next();
                                                       q->next();
                                                   }}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartupTest, LevelButtonMovesTheWordToTheNextLevel)
{
    extraSql << QStringLiteral("UPDATE Words SET LearnLevel='A' WHERE Word='abduct'")
             << QStringLiteral("UPDATE Words SET LearnLevel='B' WHERE Word='accredit'")
             << QStringLiteral("UPDATE Words SET LearnLevel='C' WHERE Word='adversity'")
             << QStringLiteral("UPDATE Words SET LearnLevel='X' WHERE Word='affect'");
    start();
    // On a closed set the button does nothing.
    win->WordLevel_BtnClick();
    QCoreApplication::processEvents();
    // With no row, GradeCurrentWord returns false and no row is marked changed.
    EXPECT_FALSE(win->GradeCurrentWord(QChar('A')));
    EXPECT_EQ(dbValue(QStringLiteral("SELECT COUNT(*) FROM Words WHERE IsChanged<>0")).toInt(), 0);

    const struct {
        const char *word;
        const char *after;
    } cases[] = {{"abduct", "B"}, {"accredit", "C"}, {"adversity", "A"}, {"affect", "X"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.word);
        openAt(QLatin1String(c.word));
        win->WordLevel_BtnClick();
        // The key release is posted, as a typed one would arrive.
        QCoreApplication::processEvents();
        EXPECT_EQ(wordValue(QLatin1String(c.word), QStringLiteral("LearnLevel")).toString(),
                  QLatin1String(c.after));
    }
}

TEST_F(StartupTest, OnTheRootsPageNothingIsGradedAndTheFrameKeepsItsColour)
{
    start();
    openAt(QStringLiteral("abduct"));
    expectLevelColour(kOrange);
    win->Word_PC->setCurrentWidget(win->Root_TS);
    // The word source now follows the root query, so the keypad has no word row to grade.
    ASSERT_EQ(dm->Word_DS->dataSet(), dm->RootWord_Q);
    const TColor onArrival = win->LevelFrame->PenColor();
    win->UpdateWordLevelFrame(QStringLiteral("A"));
    pressKeypad(2);
    // The frame keeps its colour on arrival through both the level text and the digit, and
    // abduct's stored level stays C.
    expectLevelColour(onArrival);
    EXPECT_EQ(wordValue(QStringLiteral("abduct"), QStringLiteral("LearnLevel")).toString(),
              QStringLiteral("C"));
}

// ------------------------------------------------------------------------------------------------
// Showing, activation, the tip of the day

struct TipCase {
    const char *name;
    // The stored ShowTipAtStartUp.
    bool showAtStartUp;
    // The state of the dialog's box when it is closed.
    bool boxWhenClosed;
};

class TipOfTheDay : public StartupTest, public ::testing::WithParamInterface<TipCase>
{
};

TEST_P(TipOfTheDay, ShownAtActivationOnlyWhenSetAndAlwaysFromTheLabel)
{
    const TipCase &c = GetParam();
    writeSettings(
        QStringLiteral("[Run]\nRunTimes=1\nShowTipAtStartUp=%1\n").arg(int(c.showAtStartUp)));
    start();
    // tipDialogResult is the box state the tip dialog is closed with, and tipDialogs counts how
    // often it opened.
    tipDialogResult = c.boxWhenClosed;
    // No frame comes here: the window is placed once the readings are over.
    win->FrameReadIntervalMs = 1;
    QCursor::setPos(0, 0);
    win->show();
    // Activation posts the pointer message last, so once the pointer has moved it is over.
    ASSERT_TRUE(processUntil([&] { return QCursor::pos() == selectWordsCorner(); }));
    EXPECT_EQ(tipDialogs, c.showAtStartUp ? 1 : 0);
    // A tip shown at start takes the box state. With no tip the setting stays off.
    EXPECT_EQ(win->BasicParams.ShowTipAtStartUp, c.showAtStartUp ? c.boxWhenClosed : false);

    tipDialogResult = !c.boxWhenClosed;
    // The label opens the tip whatever the setting, closed this time with the opposite box state.
    QTest::mouseClick(win->Tipoftoday_Lab, Qt::LeftButton);
    EXPECT_EQ(tipDialogs, c.showAtStartUp ? 2 : 1);
    EXPECT_EQ(win->BasicParams.ShowTipAtStartUp, !c.boxWhenClosed);
    stop();
    // The last box state is what gets stored.
    EXPECT_EQ(storedParams().ShowTipAtStartUp, !c.boxWhenClosed);
}

INSTANTIATE_TEST_SUITE_P(, TipOfTheDay,
                         ::testing::Values(TipCase{"OffAtStartUp", false, false},
                                           TipCase{"OnAndUntickedAtStartUp", true, false},
                                           TipCase{"OnAndKeptAtStartUp", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(StartupTest, WindowIsCentredOnTheScreenAtItsFirstShowing)
{
    writeSettings(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n"));
    // The window fits itself to the screen it is centred on.
    screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    start();
    win->show();
    QCoreApplication::processEvents();
    // This local shadows the fixture's screen size for the rest of the test.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The centres may differ by up to 3 pixels, measured as a Manhattan distance.
    EXPECT_LE((win->frameGeometry().center() - screen.center()).manhattanLength(), 3)
        << win->frameGeometry().x() << ',' << win->frameGeometry().y();
}

// What the window manager tells of the frame while it frames the window, one reading after
// another (the last one stays): the window ends with the stored outer size cut to the free area,
// and stores that size at exit.
struct FrameCase {
    const char *name;
    // One reading per frame query. Past the end, the last one repeats.
    std::vector<QMargins> readings;
    // The outer size in the settings.
    QSize stored;
    QMargins frame; // the frame the window ends up trusting
};

// Left 1, top 24, right 1, bottom 1, in QMargins order.
const QMargins kFrame(1, 24, 1, 1);
// Negative margins, a reading the fit must not trust.
const QMargins kReparenting(-330, -263, -335, -264);

// Qt's own idea of the frame can lag behind the one the window manager told: the window is centred
// by the frame the fit trusts.
TEST_F(StartupTest, WindowIsCentredAgainWithTheFrameItWasFittedTo)
{
    writeSettings(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\n"
                                 "[FormParam]\nWidth=600\nHeight=400\n"));
    screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    // Every frame query returns kFrame.
    TMain_Frm::FrameMarginsForTesting = [] { return kFrame; };
    start();
    win->show();
    // The inner size is 600x400 minus the frame: 598x375.
    ASSERT_TRUE(processUntil([&] { return win->size() == QSize(600, 400).shrunkBy(kFrame); }));
    QCoreApplication::processEvents();
    // Outer rectangle: the inner geometry grown by the frame.
    const QRect outer = win->geometry().marginsAdded(kFrame);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE((outer.center() - screen.center()).manhattanLength(), 3)
        << outer.x() << ',' << outer.y();
}

class FrameReadings : public StartupTest,
                      public ::testing::WithParamInterface<std::tuple<FrameCase, bool>>
{
};

TEST_P(FrameReadings, OuterSizeIsTheStoredSizeCutToTheFreeAreaAndSoIsTheSavedOne)
{
    const auto &[c, tip] = GetParam();
    screen = QSize(1024, 768);
    // Kept by the reader, which outlives the test's body when an assertion ends it early.
    const auto reads = std::make_shared<std::size_t>(0);
    TMain_Frm::FrameMarginsForTesting = [reads, readings = c.readings] {
        // Past the end the index is clamped, so with three readings the fifth query returns the
        // third.
        return readings[std::min((*reads)++, readings.size() - 1)];
    };
    writeSettings(QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=%1\n"
                                 "[FormParam]\nWidth=%2\nHeight=%3\n")
                      .arg(int(tip))
                      .arg(c.stored.width())
                      .arg(c.stored.height()));
    tipDialogResult = tip;
    start();
    win->FrameReadIntervalMs = 1;
    win->show();
    // The tip has come and gone, and the frame has been read past the end of the readings.
    ASSERT_TRUE(processUntil([&] { return tipDialogs == int(tip) && *reads > c.readings.size(); }))
        << *reads << " readings";
    // Three more passes let work queued by the last reading run.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // 3000x2000 bounded to 1024x768 gives 1024x768.
    const QSize outer = c.stored.boundedTo(screen);
    // The inner size plus the trusted frame gives the outer size. When the frame is never known,
    // the two sizes are the same.
    EXPECT_EQ(win->size().grownBy(c.frame), outer);
    stop();
    EXPECT_EQ(QSize(storedParams().Width, storedParams().Height), outer);
}

// Combining with Bool runs each of the 8 frame rows with and without the tip: 16 tests.
INSTANTIATE_TEST_SUITE_P(
    , FrameReadings,
    ::testing::Combine(
        ::testing::Values(
            FrameCase{"RealFromTheStart", {kFrame}, {736, 497}, kFrame},
            FrameCase{"NoneThenReal", {{}, {}, kFrame}, {736, 497}, kFrame},
            FrameCase{"NegativeThenReal", {kReparenting, kReparenting, kFrame}, {736, 497}, kFrame},
            FrameCase{"TooWideThenReal", {{0, 77, 0, 0}, {103, 24, 1, 1}, kFrame}, {736, 497}, kFrame},
            FrameCase{"NegativeAfterTheReal", {{}, kFrame, kReparenting}, {762, 625}, kFrame},
            FrameCase{"RealLateWithoutAnEventOfItsOwn",
                      {{}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, kFrame},
                      {736, 497},
                      kFrame},
            FrameCase{"NeverKnown", {{}}, {736, 497}, {}},
            FrameCase{"NegativeThenRealWithAStoredSizeBeyondTheScreen",
                      {kReparenting, kReparenting, kFrame},
                      {3000, 2000},
                      kFrame}),
        ::testing::Bool()),
    [](const auto &info) {
        // The row's name plus the tip suffix, for example NoneThenRealWithTheTip.
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "WithTheTip" : "WithoutTheTip");
    });

TEST_F(StartupTest, JumpBoxHasTheFocusOnceTheWindowIsActive)
{
    // LastWord fills the jump box at start, so Return opens it.
    writeSettings(QStringLiteral("[Run]\nRunTimes=1\nShowTipAtStartUp=0\nLastWord=benign\n"));
    start();
    win->FrameReadIntervalMs = 1;
    QCursor::setPos(0, 0);
    win->show();
    // Waits until the pointer has moved, which marks activation as over.
    ASSERT_TRUE(processUntil([&] { return QCursor::pos() == selectWordsCorner(); }));
    EXPECT_EQ(win->focusWidget(), win->JumpTo_Edt);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("benign"));
}

// At a first run the window manager tells the frame only after the activation (and the tip): the
// pointer goes to the Select button where it stands once the window is fitted to that frame.
class PointerAtFirstRun : public StartupTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(PointerAtFirstRun, LandsOnTheSelectButtonOfTheFittedWindow)
{
    const bool tip = GetParam();
    writeSettings(QStringLiteral("[Run]\nShowTipAtStartUp=%1\n").arg(int(tip)));
    const auto framed = std::make_shared<bool>(false);
    // No frame until the test sets framed after activation, as the window manager does at a first
    // run.
    TMain_Frm::FrameMarginsForTesting = [framed] { return *framed ? kFrame : QMargins(); };
    start();
    QCursor::setPos(0, 0);
    win->show();
    // Activated: the tip has come and gone, or the jump box has taken the focus.
    ASSERT_TRUE(processUntil(
        [&] { return tip ? tipDialogs == 1 : win->focusWidget() == win->JumpTo_Edt; }));
    *framed = true;
    // 904x614 minus kFrame gives 902x589.
    const QSize fitted = QSize(904, 614).shrunkBy(kFrame);
    ASSERT_TRUE(
        processUntil([&] { return win->size() == fitted && QCursor::pos() != QPoint(0, 0); }));
    EXPECT_EQ(QCursor::pos(), selectWordsCorner());
}

INSTANTIATE_TEST_SUITE_P(, PointerAtFirstRun, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "WithTheTip" : "WithoutTheTip");
});

// ------------------------------------------------------------------------------------------------
// End to end

TEST_F(StartupTest, FirstRunOpensStepsGradesAndLeavesItsTraces)
{
    start();
    // There is no settings file after start(); it appears only at stop().
    ASSERT_FALSE(QFile::exists(QDir(dir()).filePath(QStringLiteral("Lexomantis.Ini"))));
    openAt(QStringLiteral("accredit"));
    QStringList shown{win->GetCurrentWord()};
    for (int step = 0; step < 2; ++step) {
        // Two steps with the Next button: three words shown, ending on affect.
        win->Next_BtnClick();
        shown << win->GetCurrentWord();
    }
    ASSERT_EQ(shown.size(), 3);
    ASSERT_EQ(shown.last(), QStringLiteral("affect"));
    // Keypad 2 grades affect B.
    pressKeypad(2);
    stop();

    const TBasicParams stored = storedParams();
    // A first run stores a counter of 1.
    EXPECT_EQ(stored.RunTimes, 1);
    EXPECT_EQ(stored.LastWord, QStringLiteral("affect"));
    for (const QString &word : shown) {
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(wordValue(word, QStringLiteral("ShowCount")).toInt(), 1);
    }
    // Only the three words shown were counted: 1 each, 3 in all.
    EXPECT_EQ(dbValue(QStringLiteral("SELECT SUM(ShowCount) FROM Words")).toInt(), 3);
    EXPECT_EQ(wordValue(QStringLiteral("affect"), QStringLiteral("LearnLevel")).toString(),
              QStringLiteral("B"));
    // Counting alone marks nothing changed; the grade does.
    EXPECT_EQ(dbValue(QStringLiteral("SELECT group_concat(Word) FROM Words WHERE IsChanged<>0"))
                  .toString(),
              QStringLiteral("affect"));
}
