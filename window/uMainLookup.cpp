/*
 * Handles the look-up side of the word pages: picking a search site, binding the word data source
 * to the query that belongs to the selected page, loading same-root words and morpheme groups, and
 * showing the current word in an embedded web view. The site list and the chosen index live in
 * BasicParams. GetCurrentSiteURL reads them, and IsImageSite, SearchWordOnWeb and the download
 * handler all depend on its result. Word_PCChange routes each page change: the web page goes to
 * SearchWordOnWeb, and every other page rebinds Word_DS. The web view is created on the first
 * WebBrowser call and lives inside Word_WB from then on.
 */
#include "uMain.h"
#include "uMainShared.h"

#include "DataSource.h"
#include "MessageBox.h"
#include "SqlDataSet.h"
#include "uTools.h"
#include "uWordDM.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QVBoxLayout>

// ------------------------------------------------------------------------------------------------
// Look-up pages

bool TMain_Frm::IsImageSite()
{
    // Any URL containing "image" in any case counts as an image site. With no site selected the
    // URL is empty, so the result is false.
    return GetCurrentSiteURL().toUpper().contains(QStringLiteral("IMAGE"));
}

QString TMain_Frm::GetCurrentSiteURL()
{
    // SelectSearchSite can store -1, so every index outside the list yields an empty URL, which
    // callers take as no site.
    const int i = BasicParams.CurrentRequestURLIndex;
    if (i < 0 || i >= BasicParams.SearchSites.size())
        return QString();
    return BasicParams.SearchSites.at(i).URL;
}

void TMain_Frm::SelectSearchSite()
{
    int index = WordWeb_Cbo->currentIndex();
    // Text the learner typed names no item.
    if (index >= 0 && WordWeb_Cbo->isEditable() && WordWeb_Cbo->currentText() != WordWeb_Cbo->itemText(index))
        index = -1;
    // The index is stored even when it is -1, so later look-ups find no site. The tab text and
    // tooltip change only for a valid site and otherwise keep the last site's name.
    BasicParams.CurrentRequestURLIndex = index;
    if (index >= 0 && index < BasicParams.SearchSites.size()) {
        const TURLItem &site = BasicParams.SearchSites.at(index);
        Word_PC->setTabText(Word_PC->indexOf(WordWeb_TS), site.SiteName);
        WordWeb_Cbo->setToolTip(QStringLiteral("Search word on http://") + ExtractUrlHost(site.URL));
    }
}

void TMain_Frm::WordWeb_CboChange() { SelectSearchSite(); }

void TMain_Frm::Word_PCChange()
{
    // Captured before the rebinding below, so ShowCurrentWord runs only when the page change
    // really swapped the data set.
    SqlDataSet *before = WordDataSet();
    QWidget *page = Word_PC->currentWidget();
    if (page == WordWeb_TS) {
        if (IsInternetConnected()) {
            SearchWordOnWeb(GetCurrentWord());
        } else {
            auto notOnline = [this](const QString &reason) {
                platform::messageBox(this, reason + QStringLiteral("your computer can not access Internet now."),
                                     QStringLiteral("Not online"), platform::MsgButtons::Ok,
                                     platform::MsgIcon::Information);
            };
            // Offline, only an image site that reads saved local pages (UseInternetGoogleImages
            // off) can still show something, so only that case goes on to the search.
            if (!IsImageSite())
                notOnline(QStringLiteral("You can not search the word on the web site because  \r"));
            else if (BasicParams.UseInternetGoogleImages)
                notOnline(QStringLiteral("You can not view images of the word because  \r"));
            else
                SearchWordOnWeb(GetCurrentWord());
        }
        // The web page leaves the data source bound as it was.
        return;
    }
    if (page == Root_TS) {
        // Disabled before it is pointed at RootWord_Q and enabled only after it is back on Word_Q.
        // GradeCurrentWord refuses a disabled source, so no grade can reach a root row.
        Word_DM->Word_DS->setEnabled(false);
        Word_DM->Word_DS->setDataSet(Word_DM->RootWord_Q);
    } else {
        Word_DM->Word_DS->setDataSet(Word_DM->Word_Q);
        Word_DM->Word_DS->setEnabled(true);
        if (page == RootWords_TS)
            ShowSameRootWords();
    }
    if (WordDataSet() != before)
        ShowCurrentWord();
    ShowWordPosition(-1, -1);
}

void TMain_Frm::ShowSameRootWords()
{
    SqlDataSet *q = Word_DM->Word_Q;
    if (!WordQueryShown() || !q->isActive())
        return;
    // Without a current record the root is empty, so the query is only closed and its grid shows
    // nothing.
    const QString root = q->recNo() >= 1 ? q->asString(QStringLiteral("Root")).trimmed() : QString();
    SqlDataSet *same = Word_DM->SameRootWord_Q;
    same->disableControls();
    same->close();
    if (!root.isEmpty()) {
        same->clearSql();
        same->setParamCheck(true);
        same->setSql(QStringLiteral("Select * from Words where Root = :Root"));
        same->setParam(QStringLiteral("Root"), root);
        // If opening throws, the controls are enabled again before the exception is passed on, so
        // the grid is not left frozen.
        try {
            same->open();
        } catch (...) {
            same->enableControls();
            throw;
        }
    }
    same->enableControls();
}

void TMain_Frm::SearchWordOnWeb(const QString &Word)
{
    SqlDataSet *ds = WordDataSet();
    if (Word.isEmpty() || !ds || !ds->isActive())
        return;
    platform::WebView *wb = WebBrowser();
    // While the view is busy with readyState below 3, this request is dropped after letting the
    // window paint. A later state stops the load and navigates anew.
    if (wb->busy()) {
        if (wb->readyState() < 3) {
            LetWindowPaint();
            return;
        }
        wb->stop();
    }
    const QString url = GetCurrentSiteURL();
    if (url.isEmpty())
        return;
    // The word is appended to the site URL as it stands, e.g. a URL ending in "q=" plus "apple".
    if (!IsImageSite() || BasicParams.UseInternetGoogleImages) {
        wb->navigate(url + Word);
        return;
    }
    // Saved image pages are read from a folder. An empty setting becomes the program folder's
    // Google subfolder, and it is written back so later calls reuse it.
    QString folder = BasicParams.LocalGoogleImagesDirectory;
    if (folder.isEmpty()) {
        folder = ProgramFolder() + QStringLiteral("/Google/");
        BasicParams.LocalGoogleImagesDirectory = folder;
    }
    // Backslashes from a stored path become slashes before the file names are joined to it.
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Two saved-page name patterns are tried in order, and the first file that exists is shown.
    const QStringList candidates = {folder + QStringLiteral("Google Search ") + Word + QStringLiteral(".htm"),
                                    folder + QStringLiteral("Google搜索 ") + Word + QStringLiteral(".htm")};
    for (const QString &file : candidates) {
        if (QFileInfo(file).isFile()) {
            wb->navigate(file);
            return;
        }
    }
    wb->navigate(ProgramFolder() + QStringLiteral("/Help/FileNotFound.htm"));
}

void TMain_Frm::SearchWord_EdtKeyUp(int Key)
{
    if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || SearchWord_Edt->text().isEmpty())
        return;
    Word_DM->SearchWords(SearchWord_Edt->text());
    // The count comes from Query_Q after SearchWords has run.
    Fund_Lab->setText(QStringLiteral("Fund: ") + QString::number(Word_DM->Query_Q->recordCount()) +
                      QStringLiteral(" Words"));
}

void TMain_Frm::Morpheme_GrpClick() { LoadMorphemeGroups(); }

void TMain_Frm::LoadMorphemeGroups()
{
    const int item = Morpheme_Btns->checkedId();
    // An unchecked group gives -1, and nothing is queried then.
    if (item < 0 || item > 2)
        return;
    // Both tables are indexed by the checked button's id, so id 0 pairs class P with the Prefix
    // factor, and so on.
    static const char *const classes[3] = {" Class = 'P' ", " Class = 'R' ", " Class = 'S' "};
    static const char *const factors[3] = {" Factor=Prefix ", " Factor=Root ", " Factor=Suffix "};
    WaitCursor wait;
    // Groups are limited to those whose factors occur in words that pass GetWordSetFilter.
    const QString statement =
        QStringLiteral("Select distinct  G.GroupID,G.FactorString,G.Class,G.EnglishMeanings,G.NativeMeanings  "
                       "from FactorGroup G,WordFactor F where F.GroupID=G.GroupID ") +
        QStringLiteral(" and ") + QLatin1String(classes[item]) +
        QStringLiteral(" and   G.GroupID in (Select Distinct GroupID from WordFactor ,Words  where ") +
        GetWordSetFilter() + QStringLiteral(" and ") + QLatin1String(factors[item]) + QStringLiteral(" )");
    SqlDataSet *root = Word_DM->Root_Q;
    root->disableControls();
    try {
        root->close();
        root->clearSql();
        root->addSql(statement);
        root->open();
    } catch (...) {
        root->enableControls();
        throw;
    }
    root->enableControls();
    Morpheme_Lab->setToolTip(QStringLiteral("The Count of Related Morpheme Groups : ") +
                             QString::number(root->recordCount()));
}

void TMain_Frm::RootJump_EdtKeyDown(int Key)
{
    if ((Key != Qt::Key_Return && Key != Qt::Key_Enter) || RootJump_Edt->text().isEmpty() ||
        !Word_DM->Root_Q->isActive())
        return;
    // A partial, case-insensitive match on FactorString moves the morpheme grid to the row found.
    Word_DM->Root_Q->locate(QStringLiteral("FactorString"), RootJump_Edt->text(),
                            LocateOption::PartialKey | LocateOption::CaseInsensitive);
}

platform::WebView *TMain_Frm::WebBrowser()
{
    // The view is built once. A zero-margin layout makes it fill Word_WB, and the download signal
    // is connected only at creation, so it is never connected twice.
    if (!FWebView) {
        FWebView = platform::createWebView(Word_WB);
        auto *layout = new QVBoxLayout(Word_WB);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(FWebView->widget());
        connect(FWebView.get(), &platform::WebView::downloadComplete, this, &TMain_Frm::Word_WBDownloadComplete);
    }
    return FWebView.get();
}

void TMain_Frm::Word_WBDownloadComplete()
{
    // After an image-site page has fully finished loading, the view is scrolled 130 pixels down,
    // but only if AutoScrollGooglePage is on.
    if (IsImageSite() && FWebView && FWebView->readyState() == 4 && BasicParams.AutoScrollGooglePage &&
        !FWebView->busy() && FWebView->hasDocument())
        FWebView->scrollTo(0, 130);
}
