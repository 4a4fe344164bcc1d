/*
 * Builds and wires the main form: SetupControls makes the timers, fonts, star glyph and button
 * groups, SetupMenus fills the letter, list and grid pop-up menus, SetupBindings ties widgets and
 * grids to the word data module's sources, and ConnectControls routes timer, widget, menu and
 * application signals to the form's handlers. The parts depend on one another: ConnectControls
 * connects the timers, groups and menus the first two create, SetupBindings uses LearnLevel_Btns
 * from SetupControls, and each grid's context handler opens Grid_PopupMenu from SetupMenus.
 * WordQueryShown and WordDataSet report which data set the word source currently shows.
 */
#include "uMain.h"

#include "DataBindings.h"
#include "DataSource.h"
#include "DataTableModel.h"
#include "SqlDataSet.h"
#include "TodayTipDlg.h"
#include "WheelFocus.h"
#include "uWordDM.h"

#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QMenu>
#include <QTableView>

namespace {

// The star of the level button: body around (8, 8), two lower tips that touch it only at a corner.
QImage MakeStarGlyph()
{
    // A 16 by 16 white image with the star drawn pixel by pixel in black; its size matches the 16
    // by 16 icon size given to WordLevel_Btn.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QColor star(0, 0, 0);
    // Paints one pixel at (x, y) in the star colour.
    auto set = [&](int x, int y) { img.setPixelColor(x, y, star); };
    // Upper tip and the arms.
    for (int y = 1; y <= 4; ++y)
        for (int x = 8 - (y - 1) / 2; x <= 8 + (y - 1) / 2; ++x)
            set(x, y);
    // Row 5 is the widest row, x = 1 to 15, and forms the two arms.
    for (int x = 1; x <= 15; ++x)
        set(x, 5);
    // Below the arms, each row narrows by one or two pixels per side: 3 to 13 here, 4 to 12 next,
    // then 5 to 11 for rows 8 and 9.
    for (int x = 3; x <= 13; ++x)
        set(x, 6);
    for (int x = 4; x <= 12; ++x)
        set(x, 7);
    for (int x = 5; x <= 11; ++x) {
        set(x, 8);
        set(x, 9);
    }
    // Row 10 widens again to 4 to 12, so the legs drawn below start from a broader base.
    for (int x = 4; x <= 12; ++x)
        set(x, 10);
    // The legs: each ends in a single pixel that meets the body at a corner only.
    set(4, 11), set(5, 11), set(11, 11), set(12, 11);
    set(3, 12), set(4, 12), set(12, 12), set(13, 12);
    set(3, 13), set(13, 13);
    // (2, 14) touches (3, 13) diagonally; (12, 14) touches (13, 13) diagonally.
    set(2, 14);
    set(12, 14);
    // Returned by value; SetupControls stores the result in WordLevelGlyph.
    return img;
}

} // namespace

// ------------------------------------------------------------------------------------------------
// Set-up of the form's components

void TMain_Frm::SetupControls()
{
    // StrongFocus lets the form itself take keyboard focus by both tab and click.
    setFocusPolicy(Qt::StrongFocus);
    // Created with an interval but not started; SoundPause_TimerTimer restarts Sound_Timer only
    // while Word_Timer is active.
    Word_Timer = new QTimer(this);
    Word_Timer->setInterval(3000);
    Sound_Timer = new QTimer(this);
    Sound_Timer->setInterval(1000);
    DelayDefinition_Timer = new QTimer(this);
    DelayDefinition_Timer->setInterval(1000);
    // The only timer started during set-up; it ticks once a second from here on.
    DelayDefinition_Timer->start();
    SoundPause_Timer = new QTimer(this);
    // Single-shot: each start gives one pause, after which SoundPause_TimerTimer plays the current
    // word's sound.
    SoundPause_Timer->setSingleShot(true);

    // Card: a black panel painting its own background; labels transparent over it.
    MarkupWord_Pnl->setAutoFillBackground(true);
    // These labels get a transparent background so the black card panel shows through, and each is
    // sized to its current text.
    for (QLabel *l : {PhoneticSymbol_Lab, LeftBracket_Lab, RightBracket_Lab, Root1ShortMeanings_Lab,
                      Root2ShortMeanings_Lab, Meanings_Lab}) {
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->adjustSize();
    }
    Meanings_Lab->setAlignment(Qt::AlignCenter);
    // The phonetic symbol and its brackets begin hidden.
    PhoneticSymbol_Lab->hide();
    LeftBracket_Lab->hide();
    RightBracket_Lab->hide();
    RichWord_Lab->setMarginTop(12);
    RichWord_Lab->setBackColor(clBlack);

    TestItems_Lab->hide();
    // The form is laid out for 120 pixels per inch; fonts given in pixels scale to 96.
    auto memoFont = [](QWidget *w, int px) {
        // Each memo gets a fresh Verdana font; only its pixel size differs.
        QFont f(QStringLiteral("Verdana"));
        // Integer scaling from 120 to 96 dpi rounds down: 13 gives 10, 20 gives 16, 17 gives 13
        // and 15 gives 12.
        f.setPixelSize(px * 96 / 120);
        w->setFont(f);
    };
    memoFont(MemoryHelp_DBMemo, 13);
    for (QWidget *w : {EnglishMeanings_Memo, ExampleItems_Memo, SynonymWords_DBMemo})
        memoFont(w, 20);
    memoFont(TestItems_Memo, 17);
    memoFont(Export_Memo, 15);
    Splitter_Mid->setProperty("Tag", 178);
    // A minimum height of one pixel lets the page control be shrunk almost to nothing.
    Word_PC->setMinimumHeight(1);

    // The level button shows the star glyph.
    WordLevelGlyph = MakeStarGlyph();
    // The glyph is shown at its own 16 by 16 size, with the button's text beside it.
    WordLevel_Btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    WordLevel_Btn->setIconSize(QSize(16, 16));

    // Ids 0, 1 and 2 go to A, B and C, the same order as the values A, B, C later given to the
    // RadioGroupBinding.
    LearnLevel_Btns = new QButtonGroup(this);
    LearnLevel_Btns->addButton(LearnLevelA_Rb, 0);
    LearnLevel_Btns->addButton(LearnLevelB_Rb, 1);
    LearnLevel_Btns->addButton(LearnLevelC_Rb, 2);
    // These ids are what idClicked passes to Morpheme_GrpClick.
    Morpheme_Btns = new QButtonGroup(this);
    Morpheme_Btns->addButton(MorphemePrefix_Rb, 0);
    Morpheme_Btns->addButton(MorphemeRoot_Rb, 1);
    Morpheme_Btns->addButton(MorphemeSuffix_Rb, 2);

    // Non-editable combos allow choosing only from their lists.
    for (QComboBox *c : {Speed_Cbo, SoundTimes_Cbo, Filter_Cbo, DefinitionDelay_Cbo})
        c->setEditable(false);
    // Initial choices are set with signals blocked, so no change handler runs during set-up.
    SetComboIndexSilently(Speed_Cbo, 2);
    SetComboIndexSilently(SoundTimes_Cbo, 0);
    SetComboIndexSilently(Filter_Cbo, 0);
    SetComboIndexSilently(DefinitionDelay_Cbo, 0);
    // The wheel over the Settings page scrolls it; a list changes only once the learner is in it.
    TakeWheelOnlyWithFocus(Word_PC);

    // The filter has the description|pattern form, giving one choice for text files.
    Save_Dialog.Filter = QStringLiteral("Text File (*.txt)|*.txt");
    FontDialog.Font = QFont(QStringLiteral("MS Sans Serif"), 8);

    // The tips dialog has the form as its parent, and its tips are filled in before it gets its
    // settings file.
    TodayTipDlg = new TTodayTipDlg(this);
    SetUpLearningWindowTips(*TodayTipDlg);
    // The tips live in the settings file, whose name has a capital I on a case-sensitive system.
    TodayTipDlg->SetINIFile(QStringLiteral(".\\Lexomantis.Ini"));
}

// The letter menu holds ALL, then A to Z, all checkable in one action group, which is exclusive by
// default, so one letter is checked at a time.
void TMain_Frm::SetupMenus()
{
    PreChar_PopMenu = new QMenu(this);
    PreChar_PopMenu->setObjectName(QStringLiteral("PreChar_PopMenu"));
    auto *letters = new QActionGroup(PreChar_PopMenu);
    auto addLetter = [&](const QString &name, const QString &caption) {
        QAction *a = PreChar_PopMenu->addAction(caption);
        a->setObjectName(name);
        a->setCheckable(true);
        letters->addAction(a);
    };
    addLetter(QStringLiteral("ALL_MI"), QStringLiteral("ALL"));
    addLetter(QStringLiteral("PreChar_MI"), QStringLiteral("A"));
    // Names for B to Z append 1 to the letter: B gives "B1" and Z gives "Z1"; A alone is named
    // PreChar_MI.
    for (char c = 'B'; c <= 'Z'; ++c)
        addLetter(QStringLiteral("%1%2").arg(QChar(c)).arg(1), QString(QChar(c)));

    TaiShaList_PopMenu = new QMenu(this);
    TaiShaList_PopMenu->setObjectName(QStringLiteral("TaiShaList_PopMenu"));
    auto *ranges = new QActionGroup(TaiShaList_PopMenu);
    for (int n = 1; n <= 30; ++n) {
        // Captions are padded so the numbers line up: 5 becomes five spaces and "5", 12 becomes
        // four spaces and "12", and only the first item reads "List 1 ".
        const QString caption = n == 1 ? QStringLiteral("List 1 ")
                                       : (n < 10 ? QStringLiteral("     %1").arg(n)
                                                 : QStringLiteral("    %1").arg(n));
        QAction *a = TaiShaList_PopMenu->addAction(caption);
        // The objects are named TaiShaList_1 to TaiShaList_30, one exclusive group as for the
        // letters.
        a->setObjectName(QStringLiteral("TaiShaList_%1").arg(n));
        a->setCheckable(true);
        ranges->addAction(a);
    }

    // One grid menu serves every grid; the grid it was opened on is stored in its PopupComponent
    // property at each request.
    Grid_PopupMenu = new QMenu(this);
    GridFont_MI = Grid_PopupMenu->addAction(QStringLiteral("Font..."));
    GridFont_MI->setObjectName(QStringLiteral("GridFont_MI"));
    GridColor_MI = Grid_PopupMenu->addAction(QStringLiteral("Color..."));
    GridColor_MI->setObjectName(QStringLiteral("GridColor_MI"));
}

void TMain_Frm::SetupBindings()
{
    // Without a data module no widget is bound.
    if (!Word_DM)
        return;
    using BoxColumn = std::pair<QCheckBox *, const char *>;
    // The list memberships are shown, never changed, from these boxes.
    auto bindReadOnlyBoxes = [](DataSource *source, std::initializer_list<BoxColumn> boxes) {
        // Each box is bound read-only and also ignores mouse and focus, so neither a click nor a
        // key can toggle it.
        for (const auto &[box, column] : boxes) {
            auto *b = new CheckBoxBinding(source, QLatin1String(column), box);
            b->setReadOnly(true);
            box->setAttribute(Qt::WA_TransparentForMouseEvents);
            box->setFocusPolicy(Qt::NoFocus);
        }
    };
    DataSource *ds = Word_DM->Word_DS;
    bindReadOnlyBoxes(ds, {
        {TaiSha_DBChk, "IsInTaiSha"},   {Rainbow_DBChk, "IsInRainbowBible"},
        {Barron_DBChk, "IsInBarronEnglish"}, {GMAT_DBChk, "IsInGMAT"},
        {SAT_DBChk, "IsInSAT5000Words"}, {TOEFL_DBChk, "IsInTOEFL"},
        {CET6_DBChk, "IsInCET_6"},      {CET4_DBChk, "IsInCET_4"}});
    // These labels only display their column for the current word.
    new LabelBinding(ds, QStringLiteral("ShowCount"), ShowCount_DBText);
    new LabelBinding(ds, QStringLiteral("WordFrequencyLevel"), FrequencyBand_DBText);
    new LabelBinding(ds, QStringLiteral("GREFrequency"), GreTestCount_DBText);
    // The binding maps A, B and C in its list onto the radio group; its changed signal runs
    // LearnLevel_GrpChange.
    auto *level = new RadioGroupBinding(ds, QStringLiteral("LearnLevel"), LearnLevel_Btns, LearnLevel_Grp,
                                        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    connect(level, &RadioGroupBinding::changed, this, &TMain_Frm::LearnLevel_GrpChange);
    new MemoBinding(ds, QStringLiteral("MemoryHelp"), MemoryHelp_DBMemo);
    auto *syn = new MemoBinding(ds, QStringLiteral("SynonymWords"), SynonymWords_DBMemo);
    // The synonyms memo shows its column but does not write it back.
    syn->setReadOnly(true);

    // Edit page.
    const std::pair<QLineEdit *, const char *> edits[] = {
        {Prefix_DBEdit, "Prefix"}, {Prefix__DBEdit, "Prefix_"}, {Root_DBEdit, "Root"},
        {Root__DBEdit, "Root_"},   {Suffix__DBEdit, "Suffix_"}, {Suffix_DBEdit, "Suffix"},
        {EnglishMeanings_DBEdit, "EnglishMeanings"}, {NativeMeanings_DBEdit, "NativeMeanings"},
        {MemoryHelp_DBEdit, "MemoryHelp"}};
    // The edit page's line edits are bound for writing, unlike the read-only widgets on the card.
    for (const auto &[edit, column] : edits)
        new LineEditBinding(ds, QLatin1String(column), edit);
    const std::pair<QCheckBox *, const char *> userLists[] = {{UserList1_Chk, "IsInUserList1"},
                                                              {UserList2_Chk, "IsInUserList2"},
                                                              {UserList3_Chk, "IsInUserList3"},
                                                              {UserList4_Chk, "IsInUserList4"}};
    // The four user-list boxes are writable, unlike the list-membership boxes bound above.
    for (const auto &[box, column] : userLists)
        new CheckBoxBinding(ds, QLatin1String(column), box);
    auto *nav = new DataNavigator(Edit_DBNavigator);
    nav->setObjectName(QStringLiteral("Edit_Navigator"));
    nav->setDataSource(ds);
    // A change the database refuses is dropped and reported once; the learner is not held on it.
    nav->setFailureHandler([this](DataNavigator::Button, const SqlError &e) {
        // While the word set is in edit mode, the refused change is cancelled, the record re-read
        // and the message reported; otherwise only the message is reported, after any move in
        // progress.
        SqlDataSet *set = WordDataSet();
        if (set && set->isEditing())
            DropRefusedChange(set, e.message());
        else
            ReportAfterMove(e.message());
    });
    // The navigator fills the whole area of its host widget.
    nav->setGeometry(0, 0, Edit_DBNavigator->width(), Edit_DBNavigator->height());

    // Grids.
    const QString native = QStringLiteral("Native Definition");
    const QString local = QStringLiteral("Local Definition");
    const QString english = QStringLiteral("English Definition");
    // Each grid gets a table model parented to its view, and a right click records that view on
    // the shared menu before opening it.
    auto makeGrid = [&](QTableView *view, DataSource *source, const QList<DataColumn> &columns) {
        auto *model = new DataTableModel(source, columns, view);
        model->attachView(view);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &p) {
            Grid_PopupMenu->setProperty("PopupComponent", QVariant::fromValue<QObject *>(view));
            // The position from customContextMenuRequested is in viewport coordinates for a table
            // view, so it is mapped from the viewport.
            Grid_PopupMenu->popup(view->viewport()->mapToGlobal(p));
        });
    };
    // Columns are given as field, header and width; this grid lists the words sharing a root.
    makeGrid(SameRootWord_DBGRID, Word_DM->SameRootWord_DS,
             {{QStringLiteral("Word"), {}, 140}, {QStringLiteral("NativeMeanings"), native, 260},
              {QStringLiteral("EnglishMeanings"), english, 400}});
    makeGrid(Root_DBGrid, Word_DM->Root_DS,
             {{QStringLiteral("FactorString"), QStringLiteral("MorphemeGroups"), 120},
              {QStringLiteral("NativeMeanings"), local, 120},
              {QStringLiteral("EnglishMeanings"), english, 160}});
    makeGrid(RootWord_DBGrid, Word_DM->RootWord_DS,
             {{QStringLiteral("Word"), {}, 110}, {QStringLiteral("NativeMeanings"), local, 140},
              {QStringLiteral("EnglishMeanings"), english, 200}, {QStringLiteral("Prefix"), {}, 50},
              {QStringLiteral("Prefix_"), {}, 50}, {QStringLiteral("Root"), {}, 50},
              {QStringLiteral("Root_"), {}, 50}, {QStringLiteral("Suffix_"), {}, 50},
              {QStringLiteral("Suffix"), {}, 50}});
    makeGrid(WordFactor_DBGrid, Word_DM->RootFactor_DS,
             {{QStringLiteral("Factor"), QStringLiteral("Morphemes"), 160}});
    makeGrid(SearchWord_DBGrid, Word_DM->Query_DS,
             {{QStringLiteral("Word"), {}, 120}, {QStringLiteral("NativeMeanings"), local, 180},
              {QStringLiteral("EnglishMeanings"), english, 300}});

    // Search page details.
    DataSource *qs = Word_DM->Query_DS;
    // The search page shows the Query_DS row with the same labels and read-only boxes as the card.
    new LabelBinding(qs, QStringLiteral("WordFrequencyLevel"), SearchFrequency_DBText);
    new LabelBinding(qs, QStringLiteral("ShowCount"), SearchShowCount_DBText);
    new LabelBinding(qs, QStringLiteral("GREFrequency"), SearchGRE_DBText);
    bindReadOnlyBoxes(qs, {
        {SearchTaiSha_DBChk, "IsInTaiSha"},     {SearchTOEFL_DBChk, "IsInTOEFL"},
        {SearchSAT_DBChk, "IsInSAT5000Words"},  {SearchBarron_DBChk, "IsInBarronEnglish"},
        {SearchCET6_DBChk, "IsInCET_6"},        {SearchRainbow_DBChk, "IsInRainbowBible"},
        {SearchCET4_DBChk, "IsInCET_4"},        {SearchGMAT_DBChk, "IsInGMAT"}});
}

void TMain_Frm::ConnectControls()
{
    // Each timer drives its own handler; only DelayDefinition_Timer is running at this point.
    connect(Word_Timer, &QTimer::timeout, this, &TMain_Frm::Word_TimerTimer);
    connect(Sound_Timer, &QTimer::timeout, this, &TMain_Frm::Sound_TimerTimer);
    connect(DelayDefinition_Timer, &QTimer::timeout, this, &TMain_Frm::DelayDefinition_TimerTimer);
    connect(SoundPause_Timer, &QTimer::timeout, this, &TMain_Frm::SoundPause_TimerTimer);

    // Check boxes act on every change of their state, also one made from code, as the
    // key and mouse commands rely on.
    connect(UppercaseWord_Chk, &QCheckBox::toggled, this, &TMain_Frm::UppercaseWord_ChkClick);
    // toggled also fires for setChecked from code, unlike clicked.
    connect(UseNativeDefinition_Chk, &QCheckBox::toggled, this, &TMain_Frm::UseNativeDefinition_ChkClick);
    connect(ShowPhoneticSymbol_Chk, &QCheckBox::toggled, this, &TMain_Frm::ShowPhoneticSymbol_ChkClick);
    connect(ShowRootDot_Chk, &QCheckBox::toggled, this, &TMain_Frm::ShowRootDot_ChkClick);
    connect(ShowWordMeanings_Chk, &QCheckBox::toggled, this, &TMain_Frm::ShowWordMeanings_ChkClick);
    connect(ShowRootMeanings_Chk, &QCheckBox::toggled, this, &TMain_Frm::ShowRootMeanings_ChkClick);
    connect(ShowWordLevelFrame_Chk, &QCheckBox::toggled, this, &TMain_Frm::ShowWordLevelFrame_ChkClick);
    connect(TestItemsInProperty_Chk, &QCheckBox::toggled, this, &TMain_Frm::TestItemsInProperty_ChkClick);
    connect(ShowTitle_Chk, &QCheckBox::toggled, this, &TMain_Frm::ShowTitle_ChkClick);
    connect(Extension_Chk, &QCheckBox::toggled, this, &TMain_Frm::Extension_ChkClick);
    connect(Filter_Chk, &QCheckBox::toggled, this, &TMain_Frm::Filter_ChkClick);
    connect(DefinitionDelay_Chk, &QCheckBox::toggled, this, &TMain_Frm::DefinitionDelay_ChkClick);

    // Combos react to the learner's choice only; selecting from code fires nothing.
    connect(Speed_Cbo, &QComboBox::activated, this, &TMain_Frm::Speed_CboChange);
    // Both the speed and the sound-count combos run Speed_CboChange.
    connect(SoundTimes_Cbo, &QComboBox::activated, this, &TMain_Frm::Speed_CboChange);
    // Choosing a filter runs the same handler as the filter check box.
    connect(Filter_Cbo, &QComboBox::activated, this, &TMain_Frm::Filter_ChkClick);
    connect(DefinitionDelay_Cbo, &QComboBox::activated, this, &TMain_Frm::DefinitionDelay_CboClick);
    connect(WordWeb_Cbo, &QComboBox::activated, this, &TMain_Frm::WordWeb_CboChange);
    // Only an editable combo has a line edit; textEdited fires for the learner's typing and not
    // for text set from code.
    if (WordWeb_Cbo->lineEdit())
        connect(WordWeb_Cbo->lineEdit(), &QLineEdit::textEdited, this, &TMain_Frm::WordWeb_CboChange);

    connect(WordBackgroundColor_Btn, &QPushButton::clicked, this, &TMain_Frm::WordBackgroundColor_BtnClick);
    connect(WordRootTextColor_Btn, &QPushButton::clicked, this, &TMain_Frm::WordRootTextColor_BtnClick);
    connect(WordFont_Btn, &QPushButton::clicked, this, &TMain_Frm::WordFont_BtnClick);
    connect(PhoneticSymbolFont_Btn, &QPushButton::clicked, this, &TMain_Frm::PhoneticSymbolFont_BtnClick);
    connect(PhoneticBracketFont_Btn, &QPushButton::clicked, this, &TMain_Frm::PhoneticBracketFont_BtnClick);
    connect(MeaningsFont_Btn, &QPushButton::clicked, this, &TMain_Frm::MeaningsFont_BtnClick);
    connect(RootFont_Btn, &QPushButton::clicked, this, &TMain_Frm::RootFont_BtnClick);

    connect(Run_Btn, &QToolButton::clicked, this, &TMain_Frm::Run_BtnClick);
    connect(Pause_Btn, &QToolButton::clicked, this, &TMain_Frm::Pause_BtnClick);
    connect(Last_Btn, &QToolButton::clicked, this, &TMain_Frm::Last_BtnClick);
    connect(Next_Btn, &QToolButton::clicked, this, &TMain_Frm::Next_BtnClick);
    connect(Sound_Btn, &QToolButton::clicked, this, &TMain_Frm::Sound_BtnClick);
    connect(WordLevel_Btn, &QToolButton::clicked, this, &TMain_Frm::WordLevel_BtnClick);
    connect(SelectWords_Btn, &QToolButton::clicked, this, &TMain_Frm::SelectWords_BtnClick);
    connect(ImportList_Btn, &QPushButton::clicked, this, &TMain_Frm::ImportList_BtnClick);

    connect(PreChar_PopMenu, &QMenu::triggered, this, &TMain_Frm::PreChar_MIClick);
    connect(TaiShaList_PopMenu, &QMenu::triggered, this, &TMain_Frm::TaiShaList_MIClick);

    connect(Word_PC, &QTabWidget::currentChanged, this, [this](int) {
        // Page switches made from code set FPageChangeByProgram and skip the handler; a switch to
        // Config_TS also runs Config_TSEnter.
        if (FPageChangeByProgram)
            return;
        Word_PCChange();
        if (Word_PC->currentWidget() == Config_TS)
            Config_TSEnter();
    });

    // The window sees every key before the focused control does; the same filter serves the
    // mouse and resize events of components that have no signal for them.
    qApp->installEventFilter(this);
    // Logging out may end the program without closing the window.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] {
        // Pending edits are posted before settings are saved, so a session that ends here does not
        // lose either.
        PostPendingEdits();
        SaveSettings();
    });
    // The label's mouse-up point is split into x and y for MarkupWord_PnlMouseUp.
    connect(RichWord_Lab, &MarkupLabel::mouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { MarkupWord_PnlMouseUp(b, m, p.x(), p.y()); });
    connect(Help_Btn, &QToolButton::clicked, this, &TMain_Frm::Help_BtnClick);
    connect(Morpheme_Btns, &QButtonGroup::idClicked, this, &TMain_Frm::Morpheme_GrpClick);
    ConnectLayoutControls();

    // Export page and progress reset.
    connect(Export_Btn, &QToolButton::clicked, this, &TMain_Frm::Export_BtnClick);
    connect(Save_Btn, &QToolButton::clicked, this, &TMain_Frm::Save_BtnClick);
    // Both reset buttons lead to ResetWordSetProgress, which asks first and does nothing while a
    // walk runs.
    connect(ClearShowTimes_Btn, &QPushButton::clicked, this, &TMain_Frm::ClearShowTimes_BtnClick);
    connect(ClearWordLevel_Btn, &QPushButton::clicked, this, &TMain_Frm::ClearWordLevel_BtnClick);

}

void TMain_Frm::SetComboIndexSilently(QComboBox *combo, int index)
{
    // The blocker silences every signal of the combo until the function returns.
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

bool TMain_Frm::WordQueryShown() const
{
    // True only when the word source shows Word_Q; when true, Word_DM and Word_Q are set, which
    // ResetWordSetProgress relies on before using the query.
    return Word_DM && Word_DM->Word_DS->dataSet() == Word_DM->Word_Q;
}

SqlDataSet *TMain_Frm::WordDataSet() const
{
    // Null without a data module; StepWordSet and the navigator's failure handler check for that
    // before use.
    return Word_DM ? Word_DM->Word_DS->dataSet() : nullptr;
}
