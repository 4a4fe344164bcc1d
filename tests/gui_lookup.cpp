/*
 * GoogleTest GUI tests drive the main window's web look-up page and its root-word pages the way a
 * learner would, by clicking tabs and typing keys. LookupTest::startWith writes an INI text that
 * picks the site, the image options and the saved-pages folder. It then starts and shows the
 * window and moves to "abduct", so each test must call it before touching win. Look-ups are
 * checked through the URLs the RecordingWebView records. Message boxes are checked through the
 * fixture's messages list, and network state is forced with platform::setNetworkConnectedOverride.
 */
#include "WindowFixture.h"

#include "QtPrinters.h"

#include "CommonDialogs.h"
#include "RecordingWebView.h"
#include "SqlDataSet.h"
#include "SystemInfo.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabBar>
#include <QTest>
#include <QTimer>

// The look-up pages as the learner reaches them: a click on a page's tab, keys in the boxes.
namespace
{

// The text expected in messages when the web page opens without a connection. EXPECT_EQ compares
// exactly, so the double blank and the "\r" must match character for character.
const QString kNotOnlineSite =
    QStringLiteral("You can not search the word on the web site because  \r"
                   "your computer can not access Internet now.");
const QString kNotOnlineImages = QStringLiteral("You can not view images of the word because  \r"
                                                "your computer can not access Internet now.");

} // namespace

// Each test calls startWith first. The factory member hands out the recording web view that
// navigations() reads.
class LookupTest : public WindowFixture
{
protected:
    // Site 0 is a dictionary, site 1 an image search.
    void startWith(int site, bool internetImages = false, bool autoScroll = false,
                   const QString &folder = {})
    {
        // The four arg() calls fill %1 to %4 in order. For example, startWith(1, true, false,
        // folder) gives CurrentRequestURLIndex=1, UseInternetGoogleImages=1,
        // AutoScrollGooglePage=0. With the default empty folder the directory line stays blank,
        // which the empty-folder test relies on.
        writeSettings(
            QStringLiteral("[Run]\nRunTimes=4\nShowTipAtStartUp=0\nCurrentRequestURLIndex=%1\n"
                           "UseInternetGoogleImages=%2\nAutoScrollGooglePage=%3\n"
                           "LocalGoogleImagesDirectory=%4\n"
                           "[SearchWordOnWeb]\n"
                           "a=Dictionary http://dict.example/?q=\n"
                           "b=Pictures http://images.example/search?p=\n")
                .arg(site)
                .arg(internetImages ? 1 : 0)
                .arg(autoScroll ? 1 : 0)
                .arg(folder));
        start();
        win->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
        // Runs last so every test starts on the same card, "abduct".
        jumpTo(QStringLiteral("abduct"));
    }
    void clickTab(QWidget *page)
    {
        // The click lands on the tab's centre and goes through Qt's own tab switching, so the
        // window's page-change handling runs just as it would for a real click.
        auto *bar = win->Word_PC->findChild<QTabBar *>();
        QTest::mouseClick(bar, Qt::LeftButton, {},
                          bar->tabRect(win->Word_PC->indexOf(page)).center());
    }
    RecordingWebView *view() const { return factory.view(); }
    // Before any web view exists, view() is null and this returns an empty list, so "nothing
    // looked up" checks pass without a view.
    QStringList navigations() const { return view() ? view()->navigations() : QStringList(); }
    // mkpath also succeeds when the folder already exists. The name is appended straight to
    // folder, so folder must end in "/". An empty file is enough, and the full path is returned
    // for comparison with a navigation.
    QString writePage(const QString &folder, const QString &name)
    {
        QDir().mkpath(folder);
        QFile f(folder + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }

    RecordingWebViewFactory factory;
};

// Each case starts a fresh window, switches to the web page and back twice, and expects one box
// per switch. messages is cleared because it carries over from one case to the next.
TEST_F(LookupTest, OfflineWebPageShowsItsBoxOncePerSwitchAndLooksNothingUp)
{
    struct Case {
        int site;
        bool internetImages;
        QString box;
    };
    const Case cases[] = {
        {0, false, kNotOnlineSite}, {0, true, kNotOnlineSite}, {1, true, kNotOnlineImages}};
    for (const Case &c : cases) {
        // Traces site*10 + internetImages, e.g. case {1, true} shows 11.
        SCOPED_TRACE(c.site * 10 + c.internetImages);
        startWith(c.site, c.internetImages);
        for (int pass = 0; pass < 2; ++pass) {
            clickTab(win->WordWeb_TS);
            clickTab(win->Property_TS);
        }
        EXPECT_EQ(messages, QStringList({c.box, c.box}));
        EXPECT_TRUE(navigations().isEmpty());
        stop();
        messages.clear();
    }
}

TEST_F(LookupTest, OnlineLooksTheWordUpOnTheSiteAsWritten)
{
    platform::setNetworkConnectedOverride(true);
    // Inserted before startWith so the word exists in the data the window loads.
    extraSql << QStringLiteral("INSERT INTO Words (Word, Root) VALUES ('imagery', 'imag')");
    startWith(0);
    clickTab(win->WordWeb_TS);
    EXPECT_EQ(navigations(), QStringList{QStringLiteral("http://dict.example/?q=abduct")});
    // Every new word is looked up while the page shows; a word holding "image" stays on the
    // dictionary, as the site, not the word, decides.
    jumpTo(QStringLiteral("imagery"));
    EXPECT_EQ(navigations().last(), QStringLiteral("http://dict.example/?q=imagery"));
    // Toggling the caption bar looks the word up again.
    const int before = navigations().size();
    QTest::mouseClick(win->ShowTitle_Chk, Qt::LeftButton);
    EXPECT_EQ(navigations().size(), before + 1);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LookupTest, SavedImagePagesComeInTheirOrderThenTheFallback)
{
    // Ends in "/" because writePage concatenates the name straight onto it.
    const QString folder = dir() + QStringLiteral("/Pages/");
    startWith(1, false, false, folder);
    const QString english = QStringLiteral("Google Search abduct.htm");
    const QString chinese = QStringLiteral("Google搜索 abduct.htm");
    const QString fallback = dir() + QStringLiteral("/Help/FileNotFound.htm");

    // No saved page exists yet, so the Help fallback is loaded.
    clickTab(win->WordWeb_TS);
    EXPECT_EQ(navigations().last(), fallback);
    const QString chinesePath = writePage(folder, chinese);
    // Calling SearchWordOnWeb directly repeats the look-up without another tab switch.
    win->SearchWordOnWeb(win->GetCurrentWord());
    EXPECT_EQ(navigations().last(), chinesePath);
    const QString englishPath = writePage(folder, english);
    // With both files present the English name is chosen, which shows that the order of names
    // matters and not only whether a file exists.
    win->SearchWordOnWeb(win->GetCurrentWord());
    EXPECT_EQ(navigations().last(), englishPath);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(LookupTest, EmptyImagesFolderBecomesTheProgramsAndIsWrittenAtExit)
{
    startWith(1);
    // startWith was given no folder, so the setting starts out empty.
    EXPECT_TRUE(win->BasicParams.LocalGoogleImagesDirectory.isEmpty());
    clickTab(win->WordWeb_TS);
    const QString folder = dir() + QStringLiteral("/Google/");
    EXPECT_EQ(win->BasicParams.LocalGoogleImagesDirectory, folder);
    stop();
    // readSettings is called after stop() to check what was written when the window closed.
    EXPECT_TRUE(readSettings().contains(QStringLiteral("LocalGoogleImagesDirectory=") + folder));
}

TEST_F(LookupTest, AutoScrollOnlyForImageSitesWithTheSettingOn)
{
    platform::setNetworkConnectedOverride(true);
    struct Case {
        int site;
        bool autoScroll;
        bool scrolled;
    };
    // Only site 1 with the setting on should scroll; the other two cases each lack one condition.
    for (const Case &c : {Case{1, true, true}, Case{1, false, false}, Case{0, true, false}}) {
        SCOPED_TRACE(c.site * 10 + c.autoScroll);
        startWith(c.site, true, c.autoScroll);
        clickTab(win->WordWeb_TS);
        ASSERT_TRUE(view());
        view()->finishLoad();
        EXPECT_EQ(view()->scrolls(), c.scrolled ? QList<QPoint>{QPoint(0, 130)} : QList<QPoint>{});
        // A page still loading is not scrolled.
        view()->setBusy(true);
        emit view()->downloadComplete();
        EXPECT_EQ(view()->scrolls().size(), c.scrolled ? 1 : 0);
        stop();
    }
}

TEST_F(LookupTest, TypedSiteNameLooksNothingUpUntilASiteIsChosen)
{
    platform::setNetworkConnectedOverride(true);
    startWith(0, true);
    clickTab(win->Config_TS);
    win->WordWeb_Cbo->lineEdit()->setFocus();
    win->WordWeb_Cbo->lineEdit()->selectAll();
    // Typing into the combo's line edit drops the chosen site, leaving the index at -1.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("my site"));
    EXPECT_EQ(win->BasicParams.CurrentRequestURLIndex, -1);
    // Caption and hint keep what the last chosen site gave them.
    EXPECT_EQ(win->Word_PC->tabText(win->Word_PC->indexOf(win->WordWeb_TS)),
              QStringLiteral("Dictionary"));
    clickTab(win->WordWeb_TS);
    QTest::mouseClick(win->Next_Btn, Qt::LeftButton);
    // Makes sure the word really changed, so an empty navigation list means no look-up happened
    // rather than no new word.
    ASSERT_NE(win->GetCurrentWord(), QStringLiteral("abduct"));
    EXPECT_TRUE(navigations().isEmpty());

    clickTab(win->Config_TS);
    win->WordWeb_Cbo->setCurrentIndex(1);
    // setCurrentIndex alone does not emit activated, so the signal is emitted by hand to run the
    // site-choice handling.
    emit win->WordWeb_Cbo->activated(1);
    EXPECT_EQ(win->Word_PC->tabText(win->Word_PC->indexOf(win->WordWeb_TS)),
              QStringLiteral("Pictures"));
    EXPECT_EQ(win->WordWeb_Cbo->toolTip(), QStringLiteral("Search word on http://images.example"));
    clickTab(win->WordWeb_TS);
    EXPECT_EQ(navigations(), QStringList{QStringLiteral("http://images.example/search?p=") +
                                         win->GetCurrentWord()});
}

TEST_F(LookupTest, MorphemeGroupsStraightToSameRootWordsShowsTheSetsWord)
{
    startWith(0);
    clickTab(win->Root_TS);
    // Choosing this button groups words by morpheme root; the ASSERT checks the root query opened.
    QTest::mouseClick(win->MorphemeRoot_Rb, Qt::LeftButton);
    ASSERT_TRUE(dm->Root_Q->isActive());
    const QString groupWord = dm->RootWord_Q->asString(QStringLiteral("Word")).trimmed();
    ASSERT_NE(groupWord, QStringLiteral("abduct")); // the card must change back to be seen
    clickTab(win->RootWords_TS);
    EXPECT_EQ(dm->Word_DS->dataSet(), dm->Word_Q);
    EXPECT_TRUE(dm->Word_DS->isEnabled());
    EXPECT_EQ(win->GetCurrentWord(), QStringLiteral("abduct"));
    EXPECT_TRUE(win->RichWord_Lab->text().contains(QStringLiteral(">duct<")))
        << groupWord.toStdString();
    // Collects the first column of the grid to confirm the shown word is among its same-root
    // words.
    QStringList same;
    for (int row = 0; row < win->SameRootWord_DBGRID->model()->rowCount(); ++row)
        same << win->SameRootWord_DBGRID->model()->index(row, 0).data().toString().trimmed();
    EXPECT_TRUE(same.contains(QStringLiteral("abduct")));
    // Every row of the same-root query must carry the card's root, "duct".
    for (int row = 0; row < dm->SameRootWord_Q->recordCount(); ++row)
        EXPECT_EQ(
            dm->SameRootWord_Q->valueAt(row, dm->SameRootWord_Q->fieldIndex(QStringLiteral("Root")))
                .toString()
                .trimmed(),
            QStringLiteral("duct"));
}

TEST_F(LookupTest, SameRootWordsMatchARootHoldingABlankOrAQuote)
{
    // Quotes are doubled inside the SQL literals, so the stored roots are o'clock, "ab cd", "ab"
    // and "o". qb3 and qc1 check that a shorter root does not match a longer one that begins with
    // it.
    extraSql << QStringLiteral(
        "INSERT INTO Words (Word, Root) VALUES ('qa1', 'o''clock'), ('qa2', 'o''clock'), "
        "('qb1', 'ab cd'), ('qb2', 'ab cd'), ('qb3', 'ab'), ('qc1', 'o')");
    startWith(0);
    clickTab(win->RootWords_TS);
    // Only the added words start with "q": the sample's own words are left out of the check.
    const std::pair<const char *, QStringList> cases[] = {
        {"qa1", {"qa1", "qa2"}}, {"qb2", {"qb1", "qb2"}}, {"qb3", {"qb3"}}, {"qc1", {"qc1"}}};
    for (const auto &[word, expected] : cases) {
        SCOPED_TRACE(word);
        jumpTo(QLatin1String(word));
        ASSERT_EQ(win->GetCurrentWord(), QLatin1String(word));
        QStringList same;
        for (int row = 0; row < win->SameRootWord_DBGRID->model()->rowCount(); ++row)
            same << win->SameRootWord_DBGRID->model()->index(row, 0).data().toString().trimmed();
        // Keeps only the inserted "q" words, and sorts them so row order does not affect the
        // comparison.
        same = same.filter(QRegularExpression(QStringLiteral("^q")));
        same.sort();
        EXPECT_EQ(same, expected);
    }
}

// A word set without test items hides the TestItems page; the page Qt would then select is no
// choice of the learner's: no look-up, no "Not online" box.
TEST_F(LookupTest, HidingTheShownTestItemsPageRunsNoPageSwitch)
{
    startWith(0);
    // The zero-delay timer fires once the dialog's event loop is running inside
    // SelectWords_BtnClick. It then checks only BookCheck_<list> among boxes 0 to 39 and unchecks
    // the rest. The dialog is accepted only when OK_BtnClick returns true.
    auto answerDialog = [this](int list) {
        QTimer::singleShot(0, dialog.get(), [this, list] {
            for (int n = 0; n < 40; ++n)
                if (QCheckBox *box = dialog->FindCheckBox(QStringLiteral("BookCheck_%1").arg(n)))
                    box->setChecked(n == list);
            if (dialog->OK_BtnClick())
                dialog->accept();
        });
        win->SelectWords_BtnClick();
    };
    answerDialog(7); // Barron: a set with test items
    // The page must be visible and selected before hiding it can show what Qt picks next.
    ASSERT_TRUE(win->Word_PC->isTabVisible(win->Word_PC->indexOf(win->TestItems_TS)));
    clickTab(win->TestItems_TS);
    ASSERT_EQ(win->Word_PC->currentWidget(), win->TestItems_TS);

    answerDialog(13); // the Academic Word List has none
    EXPECT_FALSE(win->Word_PC->isTabVisible(win->Word_PC->indexOf(win->TestItems_TS)));
    EXPECT_EQ(win->Word_PC->currentWidget(), win->Property_TS);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(navigations().isEmpty());
    EXPECT_EQ(dm->Word_DS->dataSet(), dm->Word_Q);

    // The same from the setting that moves the test items onto the Property page.
    answerDialog(7);
    clickTab(win->TestItems_TS);
    // Moving the test items onto the Property page hides the shown TestItems page by another
    // route.
    win->PlaceTestItems(true);
    EXPECT_EQ(win->Word_PC->currentWidget(), win->Property_TS);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(navigations().isEmpty());
}
