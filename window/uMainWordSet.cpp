/*
 * Reopens the word query from a checked selection condition, narrows it to a first letter or to
 * one of thirty alphabetical word ranges, and applies the learn-level filter to the open set. Each
 * narrowing takes the filter from GetWordSetFilter, appends its own condition and then the order
 * part from GetWordSetOrder, and hands the text to OpenWordSet, which rebuilds and opens Word_Q.
 * After a reopen the callers apply the learn-level filter again and recount WordCount. Busy is
 * raised while code counts or moves the set.
 */
#include "uMain.h"
#include "uMainShared.h"

#include "DataSource.h"
#include "SqlDataSet.h"
#include "WordSetCondition.h"
#include "uSelectWords.h"
#include "uWordDM.h"

// Each entry is "first-last". SelectTaiShaList uses the first word of list 1 only; every other
// list starts at the last word of the list before it.
const std::array<const char *, 30> TMain_Frm::TaiShaListBounds = {
    "abacus-aloof",          "alphabetical-arresting", "arrhythmic-bigot",    "bit-canvas",
    "canvass-cogent",        "cognizant-convert",      "convex-deference",    "deficiency-disarm",
    "disarray-earshot",      "earsplitting-espouse",   "esteem-filibuster",   "filigree-genuine",
    "germane-helmet",        "hem-inane",              "inanimate-intimate",  "intimidate-lectern",
    "leer-mediate",          "mediocre-needy",         "nefarious-palatable", "palatial-petition",
    "petrography-prestige",  "presumptuous-raconteur", "racy-repatriate",     "repeal-safeguard",
    "sagacious-signal",      "simpleton-stagnant",     "staid-swear",         "sweltering-trenchant",
    "trepidation-victimize", "vigilant-zone"};

// ------------------------------------------------------------------------------------------------
// The word set

void TMain_Frm::OpenWordSet(const QString &Condition)
{
    // With 1=1 in place, any condition, which may end in the order part, joins with a plain " and
    // "; an empty one gives all words.
    QString statement = QStringLiteral("Select * from Words where 1=1  ");
    // A condition of blanks only would leave a dangling " and ".
    if (!Condition.trimmed().isEmpty())
        statement += QStringLiteral(" and ") + Condition;
    SqlDataSet *q = Word_DM->Word_Q;
    // A grade clicked on the word shown is written before the set it belongs to closes.
    SettleWordEdit(q);
    q->disableControls();
    try {
        q->close();
        q->clearSql();
        q->addSql(statement);
        q->open();
    } catch (...) {
        q->enableControls();
        throw;
    }
    q->enableControls();
}

void TMain_Frm::SetWordSetCondition(const QString &Condition)
{
    // Only a condition the selection dialog can build reaches SQL; anything else (a hand-edited
    // settings value) means all words.
    const QString c = IsWellFormedCondition(Condition) ? Condition : QString();
    WordSetCondition = c;
    // Both copies go to WordSetConditionSource, together with whether the set is open.
    BasicParams.LastWordSetCondition = c;
}

QString TMain_Frm::GetWordSetFilter()
{
    const bool open = Word_DM && Word_DM->Word_Q->isActive();
    const QString filter =
        WordSetFilterPart(WordSetConditionSource(open, WordSetCondition, BasicParams.LastWordSetCondition));
    // An open set with no condition (all words) still needs a filter the statements can join.
    return filter.trimmed().isEmpty() ? QStringLiteral("1=1") : filter;
}

QString TMain_Frm::GetWordSetOrder()
{
    const bool open = Word_DM && Word_DM->Word_Q->isActive();
    return WordSetOrderPart(WordSetConditionSource(open, WordSetCondition, BasicParams.LastWordSetCondition));
}

bool TMain_Frm::IsReverseOrder() { return IsReverseOrderPart(GetWordSetOrder()); }

int TMain_Frm::CountWordsInSet()
{
    // Busy is raised only for the count and then set back, so a caller that was already busy stays
    // busy.
    const bool wasBusy = Busy;
    Busy = true;
    SqlDataSet *ds = WordDataSet();
    const int count = ds && ds->isActive() ? ds->recordCount() : 0;
    Busy = wasBusy;
    return count;
}

void TMain_Frm::FilterByFirstLetter(const QString &Letter)
{
    WaitCursor wait;
    ClearWordDisplay();
    QString F = GetWordSetFilter();
    // "ALL" in any case means no letter condition. Example: "B" gives the filter, " and  Word like
    // 'b%'", then the order part.
    if (Letter.toUpper() != QStringLiteral("ALL")) {
        // The letter is always one of the menu's fixed captions A to Z.
        const QChar c = Letter.isEmpty() ? QChar() : Letter.at(0).toLower();
        // Anything else, an empty caption included, returns without reopening, with the display
        // already cleared.
        if (c < QLatin1Char('a') || c > QLatin1Char('z'))
            return;
        if (!F.isEmpty())
            F += QStringLiteral(" and ");
        F += QStringLiteral(" Word like '") + c + QStringLiteral("%'");
    }
    F += GetWordSetOrder();
    OpenWordSet(F);
}

void TMain_Frm::PreChar_MIClick(QAction *Item)
{
    FilterByFirstLetter(Item->text());
    Item->setChecked(true);
    ApplyLearnLevelFilter();
    WordCount = CountWordsInSet();
    ShowWordPosition(-1, -1);
}

void TMain_Frm::SelectTaiShaList(int ListNo)
{
    if (ListNo < 1 || ListNo > 30)
        return;
    const QString pair = QString::fromLatin1(TaiShaListBounds[ListNo - 1]);
    QString lower, upper;
    // Example: list 2 takes lower "aloof" (after the dash of list 1) and upper "arresting", giving
    // 'aloof'<= Word and Word <= 'arresting'. Both bounds are inclusive and at most 12 characters.
    if (ListNo == 1) {
        lower = pair.section(QLatin1Char('-'), 0, 0);
    } else {
        const QString before = QString::fromLatin1(TaiShaListBounds[ListNo - 2]);
        lower = before.mid(before.indexOf(QLatin1Char('-')) + 1, 12);
    }
    upper = pair.mid(pair.indexOf(QLatin1Char('-')) + 1, 12).trimmed();
    WaitCursor wait;
    QString F = GetWordSetFilter();
    if (!F.isEmpty())
        F += QStringLiteral(" and  ");
    F += QLatin1Char('\'') + lower + QStringLiteral("'<= Word ") + QStringLiteral(" and ") + QStringLiteral(" Word <= ") +
         QLatin1Char('\'') + upper + QLatin1Char('\'');
    F += GetWordSetOrder();
    OpenWordSet(F);
    ApplyLearnLevelFilter();
    WordCount = CountWordsInSet();
}

void TMain_Frm::TaiShaList_MIClick(QAction *Item)
{
    const QString caption = Item->text();
    const int at = caption.indexOf(QStringLiteral("List"));
    // "List 7" yields "7": up to five characters after "List", trimmed. Without "List" the whole
    // caption is parsed; a non-number becomes 0, which SelectTaiShaList rejects, leaving the
    // display cleared.
    const QString number = at >= 0 ? caption.mid(at + 4, 5).trimmed() : caption.trimmed();
    bool ok = false;
    const int n = number.toInt(&ok);
    ClearWordDisplay();
    SelectTaiShaList(ok ? n : 0);
    Item->setChecked(true);
    ShowWordPosition(-1, -1);
}

void TMain_Frm::ApplyLearnLevelFilter()
{
    // Indexed by the combo item: the first three keep one level, the last three leave one out.
    static const char *const filters[6] = {"LearnLevel='A'",  "LearnLevel='B'",  "LearnLevel='C'",
                                           "LearnLevel<>'A'", "LearnLevel<>'C'", "LearnLevel<>'B'"};
    SqlDataSet *ds = WordDataSet();
    if (ds) {
        const int item = Filter_Cbo->currentIndex();
        if (Filter_Chk->isChecked()) {
            // With the box checked, an index outside 0 to 5 leaves the current filter as it was.
            if (item >= 0 && item < 6) {
                ds->setFiltered(false);
                ds->setFilter(QLatin1String(filters[item]));
                ds->setFiltered(true);
            }
        } else {
            ds->setFiltered(false);
            ds->setFilter(QString());
        }
    }
    WordCount = CountWordsInSet();
    ShowCurrentWord();
    // The filter may have made another row current: the memos and the frame follow the card.
    ShowWordDetails();
    UpdateWordLevelFrame(QString());
    ShowWordPosition(-1, -1);
}

void TMain_Frm::Filter_ChkClick() { ApplyLearnLevelFilter(); }

void TMain_Frm::SelectWords_BtnClick()
{
    Word_DM->Word_DS->setDataSet(Word_DM->Word_Q);
    if (SelectWords_Frm->exec() != QDialog::Accepted)
        return;
    // The selection dialog's freezeRequested turned updates off (see ConnectSelectionDialog).
    setUpdatesEnabled(true);
    WaitCursor wait;
    const bool gre = SelectWords_Frm->GREListSelected;
    // The test-items page shows only for a GRE list, and not when test items are set to show on
    // the property page.
    SetPageVisible(TestItems_TS, gre && !BasicParams.ShowTestItemInProperty);
    GRETestCount_Lab->setVisible(gre);
    GreTestCount_DBText->setVisible(gre);
    SetWordSetCondition(SelectWords_Frm->Condition);
    ClearWordDisplay();
    OpenWordSet(WordSetCondition);
    WordCount = CountWordsInSet();
    ShowCounter = 0;
    ShowWordPosition(-1, -1);
    // Calls enableControls as long as the set reports its controls disabled, so no disableControls
    // call still outstanding keeps them off.
    if (SqlDataSet *ds = WordDataSet())
        while (ds->controlsDisabled())
            ds->enableControls();
}

void TMain_Frm::JumpTo_EdtKeyUp(int Key)
{
    if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
        return;
    const QString T = JumpTo_Edt->text();
    if (T.isEmpty())
        return;
    int n = 0;
    // Text that is not a whole number becomes 0 and is looked up as a word below.
    if (!ParseWholeNumber(T, &n))
        n = 0;
    SqlDataSet *ds = WordDataSet();
    if (!ds)
        return;
    MoveScope jump(this);
    SettleWordEdit(ds);
    ds->disableControls();
    Busy = true;
    // Every way out clears the flag and gives the controls back.
    struct Restore {
        TMain_Frm *w;
        SqlDataSet *ds;
        ~Restore()
        {
            w->Busy = false;
            ds->enableControls();
        }
    } restore{this, ds};
    if (!ds->isActive()) {
        const QString filter = GetWordSetFilter();
        // Only Word_Q is reopened. GetWordSetFilter never returns empty, so for Word_Q this reopen
        // always happens.
        if (!filter.isEmpty() && ds == Word_DM->Word_Q) {
            OpenWordSet(filter + GetWordSetOrder());
            WordCount = CountWordsInSet();
        }
    }
    if (!ds->isActive())
        return;
    // Busy is cleared just before the final move, so first() still runs busy and only the landing
    // move does not. Example: "5" goes to the first row and moves 4 on, to row 5.
    if (n >= 2) {
        ds->first();
        Busy = false;
        ds->moveBy(n - 1);
    } else if (n == 1) {
        Busy = false;
        ds->first();
    } else {
        // Zero or less, or text: Word is located by T as a partial key.
        Busy = false;
        ds->locate(QStringLiteral("Word"), T, LocateOption::PartialKey);
    }
}
