#include "uMain.h"

#include "DataBindings.h"
#include "DataSource.h"
#include "DataTableModel.h"
#include "MessageBox.h"
#include "SoundPlayer.h"
#include "SqlDataSet.h"
#include "TodayTipDlg.h"
#include "WordSetCondition.h"
#include "uSelectWords.h"
#include "uTools.h"
#include "uWordDM.h"

#include <QActionGroup>
#include <QDesktopServices>
#include <QUrl>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

TMain_Frm *Main_Frm = nullptr;

namespace {
QString &ProgramFolderOverride()
{
    static QString folder;
    return folder;
}
} // namespace

QString ProgramFolder()
{
    return ProgramFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : ProgramFolderOverride();
}

void SetProgramFolderForTesting(const QString &folder) { ProgramFolderOverride() = folder; }

namespace {

// The private message the window posts to itself after activation.
class PointAtSelectWordsEvent : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const int t = QEvent::registerEventType(QEvent::User + 1);
        return QEvent::Type(t);
    }
    PointAtSelectWordsEvent() : QEvent(type()) {}
};

int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

// Shows the hourglass until the scope ends, however it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The star of the level button: body around (8, 8), two lower tips that touch it only at a corner.
QImage MakeStarGlyph()
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QColor star(0, 0, 0);
    auto set = [&](int x, int y) { img.setPixelColor(x, y, star); };
    // Upper tip and the arms.
    for (int y = 1; y <= 4; ++y)
        for (int x = 8 - (y - 1) / 2; x <= 8 + (y - 1) / 2; ++x)
            set(x, y);
    for (int x = 1; x <= 15; ++x)
        set(x, 5);
    for (int x = 3; x <= 13; ++x)
        set(x, 6);
    for (int x = 4; x <= 12; ++x)
        set(x, 7);
    for (int x = 5; x <= 11; ++x) {
        set(x, 8);
        set(x, 9);
    }
    for (int x = 4; x <= 12; ++x)
        set(x, 10);
    // The legs: each ends in a single pixel that meets the body at a corner only.
    set(4, 11), set(5, 11), set(11, 11), set(12, 11);
    set(3, 12), set(4, 12), set(12, 12), set(13, 12);
    set(3, 13), set(13, 13);
    // (2, 14) touches (3, 13) diagonally; (12, 14) touches (13, 13) diagonally.
    set(2, 14);
    set(12, 14);
    return img;
}


} // namespace

const std::array<const char *, 30> TMain_Frm::TaiShaListBounds = {
    "abacus-aloof",          "alphabetical-arresting", "arrhythmic-bigot",    "bit-canvas",
    "canvass-cogent",        "cognizant-convert",      "convex-deference",    "deficiency-disarm",
    "disarray-earshot",      "earsplitting-espouse",   "esteem-filibuster",   "filigree-genuine",
    "germane-helmet",        "hem-inane",              "inanimate-intimate",  "intimidate-lectern",
    "leer-mediate",          "mediocre-needy",         "nefarious-palatable", "palatial-petition",
    "petrography-prestige",  "presumptuous-raconteur", "racy-repatriate",     "repeal-safeguard",
    "sagacious-signal",      "simpleton-stagnant",     "staid-swear",         "sweltering-trenchant",
    "trepidation-victimize", "vigilant-zone"};

TMain_Frm::TMain_Frm(QWidget *parent) : QWidget(parent)
{
    Main_Frm = this;
    Main_FrmHost = this;
    setupUi(this);
    SetupControls();
    SetupMenus();
    SetupBindings();
    ConnectControls();
    FormCreate();
}

TMain_Frm::~TMain_Frm()
{
    if (!FDestroyed)
        FormDestroy();
    if (Main_FrmHost == this)
        Main_FrmHost = nullptr;
    if (Main_Frm == this)
        Main_Frm = nullptr;
}

// ------------------------------------------------------------------------------------------------
// Set-up of the form's components

void TMain_Frm::SetupControls()
{
    setFocusPolicy(Qt::StrongFocus);
    Word_Timer = new QTimer(this);
    Word_Timer->setInterval(3000);
    Sound_Timer = new QTimer(this);
    Sound_Timer->setInterval(1000);
    DelayDefinition_Timer = new QTimer(this);
    DelayDefinition_Timer->setInterval(1000);
    DelayDefinition_Timer->start();

    // Card: a black panel painting its own background; labels transparent over it.
    MarkupWord_Pnl->setAutoFillBackground(true);
    for (QLabel *l : {PhoneticSymbol_Lab, LeftBracket_Lab, RightBracket_Lab, Root1ShortMeanings_Lab,
                      Root2ShortMeanings_Lab, Meanings_Lab}) {
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->adjustSize();
    }
    Meanings_Lab->setAlignment(Qt::AlignCenter);
    PhoneticSymbol_Lab->hide();
    LeftBracket_Lab->hide();
    RightBracket_Lab->hide();
    RichWord_Lab->setMarginTop(12);
    RichWord_Lab->setBackColor(clBlack);

    TestItems_Lab->hide();
    // The form is laid out for 120 pixels per inch; fonts given in pixels scale to 96.
    auto memoFont = [](QWidget *w, int px) {
        QFont f(QStringLiteral("Verdana"));
        f.setPixelSize(px * 96 / 120);
        w->setFont(f);
    };
    memoFont(MemoryHelp_DBMemo, 13);
    for (QWidget *w : {EnglishMeanings_Memo, ExampleItems_Memo, SynonymWords_DBMemo})
        memoFont(w, 20);
    memoFont(TestItems_Memo, 17);
    memoFont(Export_Memo, 15);
    Splitter_Mid->setProperty("Tag", 178);
    Word_PC->setMinimumHeight(1);

    // The level button shows the star glyph.
    WordLevelGlyph = MakeStarGlyph();
    WordLevel_Btn->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    WordLevel_Btn->setIconSize(QSize(16, 16));

    LearnLevel_Btns = new QButtonGroup(this);
    LearnLevel_Btns->addButton(LearnLevelA_Rb, 0);
    LearnLevel_Btns->addButton(LearnLevelB_Rb, 1);
    LearnLevel_Btns->addButton(LearnLevelC_Rb, 2);
    Morpheme_Btns = new QButtonGroup(this);
    Morpheme_Btns->addButton(MorphemePrefix_Rb, 0);
    Morpheme_Btns->addButton(MorphemeRoot_Rb, 1);
    Morpheme_Btns->addButton(MorphemeSuffix_Rb, 2);

    for (QComboBox *c : {Speed_Cbo, SoundTimes_Cbo, Filter_Cbo, DefinitionDelay_Cbo})
        c->setEditable(false);
    SetComboIndexSilently(Speed_Cbo, 2);
    SetComboIndexSilently(SoundTimes_Cbo, 0);
    SetComboIndexSilently(Filter_Cbo, 0);
    SetComboIndexSilently(DefinitionDelay_Cbo, 0);

    Save_Dialog.Filter = QStringLiteral("Text File (*.txt)|*.txt");
    FontDialog.Font = QFont(QStringLiteral("MS Sans Serif"), 8);

    TodayTipDlg = new TTodayTipDlg(this);
    SetUpLearningWindowTips(*TodayTipDlg);
    // The tips live in the settings file, whose name has a capital I on a case-sensitive system.
    TodayTipDlg->SetINIFile(QStringLiteral(".\\Lexomantis.Ini"));
}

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
    for (char c = 'B'; c <= 'Z'; ++c)
        addLetter(QStringLiteral("%1%2").arg(QChar(c)).arg(1), QString(QChar(c)));

    TaiShaList_PopMenu = new QMenu(this);
    TaiShaList_PopMenu->setObjectName(QStringLiteral("TaiShaList_PopMenu"));
    auto *ranges = new QActionGroup(TaiShaList_PopMenu);
    for (int n = 1; n <= 30; ++n) {
        const QString caption = n == 1 ? QStringLiteral("List 1 ")
                                       : (n < 10 ? QStringLiteral("     %1").arg(n)
                                                 : QStringLiteral("    %1").arg(n));
        QAction *a = TaiShaList_PopMenu->addAction(caption);
        a->setObjectName(QStringLiteral("TaiShaList_%1").arg(n));
        a->setCheckable(true);
        ranges->addAction(a);
    }

    Grid_PopupMenu = new QMenu(this);
    GridFont_MI = Grid_PopupMenu->addAction(QStringLiteral("Font..."));
    GridFont_MI->setObjectName(QStringLiteral("GridFont_MI"));
    GridColor_MI = Grid_PopupMenu->addAction(QStringLiteral("Color..."));
    GridColor_MI->setObjectName(QStringLiteral("GridColor_MI"));
}

void TMain_Frm::SetupBindings()
{
    if (!Word_DM)
        return;
    using BoxColumn = std::pair<QCheckBox *, const char *>;
    // The list memberships are shown, never changed, from these boxes.
    auto bindReadOnlyBoxes = [](DataSource *source, std::initializer_list<BoxColumn> boxes) {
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
    new LabelBinding(ds, QStringLiteral("ShowCount"), ShowCount_DBText);
    new LabelBinding(ds, QStringLiteral("WordFrequencyLevel"), FrequencyBand_DBText);
    new LabelBinding(ds, QStringLiteral("GREFrequency"), GreTestCount_DBText);
    auto *level = new RadioGroupBinding(ds, QStringLiteral("LearnLevel"), LearnLevel_Btns, LearnLevel_Grp,
                                        {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    connect(level, &RadioGroupBinding::changed, this, &TMain_Frm::LearnLevel_GrpChange);
    new MemoBinding(ds, QStringLiteral("MemoryHelp"), MemoryHelp_DBMemo);
    auto *syn = new MemoBinding(ds, QStringLiteral("SynonymWords"), SynonymWords_DBMemo);
    syn->setReadOnly(true);

    // Edit page.
    const std::pair<QLineEdit *, const char *> edits[] = {
        {Prefix_DBEdit, "Prefix"}, {Prefix__DBEdit, "Prefix_"}, {Root_DBEdit, "Root"},
        {Root__DBEdit, "Root_"},   {Suffix__DBEdit, "Suffix_"}, {Suffix_DBEdit, "Suffix"},
        {EnglishMeanings_DBEdit, "EnglishMeanings"}, {NativeMeanings_DBEdit, "NativeMeanings"},
        {MemoryHelp_DBEdit, "MemoryHelp"}};
    for (const auto &[edit, column] : edits)
        new LineEditBinding(ds, QLatin1String(column), edit);
    const std::pair<QCheckBox *, const char *> userLists[] = {{UserList1_Chk, "IsInUserList1"},
                                                              {UserList2_Chk, "IsInUserList2"},
                                                              {UserList3_Chk, "IsInUserList3"},
                                                              {UserList4_Chk, "IsInUserList4"}};
    for (const auto &[box, column] : userLists)
        new CheckBoxBinding(ds, QLatin1String(column), box);
    auto *nav = new DataNavigator(Edit_DBNavigator);
    nav->setObjectName(QStringLiteral("Edit_Navigator"));
    nav->setDataSource(ds);
    nav->setGeometry(0, 0, Edit_DBNavigator->width(), Edit_DBNavigator->height());

    // Grids.
    const QString native = QStringLiteral("Native Definition");
    const QString local = QStringLiteral("Local Definition");
    const QString english = QStringLiteral("English Definition");
    auto makeGrid = [&](QTableView *view, DataSource *source, const QList<DataColumn> &columns) {
        auto *model = new DataTableModel(source, columns, view);
        model->attachView(view);
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &p) {
            Grid_PopupMenu->setProperty("PopupComponent", QVariant::fromValue<QObject *>(view));
            Grid_PopupMenu->popup(view->viewport()->mapToGlobal(p));
        });
    };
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
    connect(Word_Timer, &QTimer::timeout, this, &TMain_Frm::Word_TimerTimer);
    connect(Sound_Timer, &QTimer::timeout, this, &TMain_Frm::Sound_TimerTimer);
    connect(DelayDefinition_Timer, &QTimer::timeout, this, &TMain_Frm::DelayDefinition_TimerTimer);

    // Check boxes act on every change of their state, also one made from code, as the
    // key and mouse commands rely on.
    connect(UppercaseWord_Chk, &QCheckBox::toggled, this, &TMain_Frm::UppercaseWord_ChkClick);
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
    connect(SoundTimes_Cbo, &QComboBox::activated, this, &TMain_Frm::Speed_CboChange);
    connect(Filter_Cbo, &QComboBox::activated, this, &TMain_Frm::Filter_ChkClick);
    connect(DefinitionDelay_Cbo, &QComboBox::activated, this, &TMain_Frm::DefinitionDelay_CboClick);
    connect(WordWeb_Cbo, &QComboBox::activated, this, &TMain_Frm::WordWeb_CboChange);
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

    connect(PreChar_PopMenu, &QMenu::triggered, this, &TMain_Frm::PreChar_MIClick);
    connect(TaiShaList_PopMenu, &QMenu::triggered, this, &TMain_Frm::TaiShaList_MIClick);

    connect(Word_PC, &QTabWidget::currentChanged, this, [this](int) {
        Word_PCChange();
        if (Word_PC->currentWidget() == Config_TS)
            Config_TSEnter();
    });

    // The window sees every key before the focused control does; the same filter serves the
    // mouse and resize events of components that have no signal for them.
    qApp->installEventFilter(this);
    connect(RichWord_Lab, &MarkupLabel::mouseUp, this,
            [this](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) { MarkupWord_PnlMouseUp(b, m, p.x(), p.y()); });
    connect(Help_Btn, &QToolButton::clicked, this, &TMain_Frm::ShowHelp);
    connect(Morpheme_Btns, &QButtonGroup::idClicked, this, &TMain_Frm::Morpheme_GrpClick);

}

void TMain_Frm::SetComboIndexSilently(QComboBox *combo, int index)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index);
}

bool TMain_Frm::WordQueryShown() const
{
    return Word_DM && Word_DM->Word_DS->dataSet() == Word_DM->Word_Q;
}

SqlDataSet *TMain_Frm::WordDataSet() const
{
    return Word_DM ? Word_DM->Word_DS->dataSet() : nullptr;
}

// ------------------------------------------------------------------------------------------------
// Start-up and lifecycle

void TMain_Frm::FormCreate()
{
    // The form's layout is settled before creation measures it, as a laid-out form would be.
    resize(917, 600);
    if (layout())
        layout()->activate();
    for (QWidget *w : findChildren<QWidget *>())
        if (w->layout())
            w->layout()->activate();
    InitializeWindow();
}

void TMain_Frm::InitializeWindow()
{
    // 1. The program folder is current for the whole run.
    QDir::setCurrent(ProgramFolder());
    // 2.
    WordCount = 0;
    HasChineseFonts = ::HasChineseFonts();
    // 3.
    MemoShift = EnglishMeanings_Memo->y() - MemoryHelp_DBMemo->y();
    LowerAreaHeight = Word_PC->height();
    // 4.
    LevelFrame = new TFocusFrame(MarkupWord_Pnl);
    UpdateWordLevelFrame(QStringLiteral("B"));
    // 5.
    Busy = false;
    // 6.
    LeftBracket_Lab->setText(QStringLiteral("[ "));
    RightBracket_Lab->setText(QStringLiteral(" ]"));
    LeftBracket_Lab->adjustSize();
    RightBracket_Lab->adjustSize();
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab, PhoneticSymbol_Lab, Meanings_Lab,
                      OutPourtCounter_Lab})
        l->setText(QString());
    // 7, 9. The card paints its own background, the markup label lets it show through.
    InitRichWordFormat(RichWordFormat);
    RichWordFormat.Colors[RootSlot] = clYellow;
    RichWordFormat.Colors[Root_Slot] = clYellow;
    RichWord_Lab->setTransparent(true);
    SetWordBackgroundColor(RichWord_Lab->backColor());
    // 10.
    FitMarkupLabel();
    // 11.
    NumpadDigitDown = false;
    SoundsPlayed = 0;
    // 12.
    ApplySettings();
    // 13.
    setWindowTitle(QStringLiteral("Lexomantis 3.0 "));
    // 14.
    LayoutDetailMemos();
    RememberPanelSizes();
}

void TMain_Frm::ApplySettings()
{
    LoadBasicParams(BasicParams);
    const int R = BasicParams.RunTimes;
    if (R == 0)
        BasicParams.UseNativeDefinition = IsSimplifiedChineseSystem();
    TodayTipDlg->SetRandomTips(R > 1);
    BasicParams.RunTimes = R + 1;
    if (BasicParams.WordWaveDirectory.isEmpty() || !QFileInfo(BasicParams.WordWaveDirectory).isDir())
        BasicParams.WordWaveDirectory = ProgramFolder() + QStringLiteral("/WordWave/");
    SetWordSetCondition(BasicParams.LastWordSetCondition);

    // 1. The form's layout is the native one; only English-only mode changes it.
    UseNativeDefinition_Chk->setChecked(BasicParams.UseNativeDefinition);
    // 2, 3.
    UppercaseWord_Chk->setChecked(BasicParams.UppercaseWord);
    RichWordFormat.UppercaseWord = BasicParams.UppercaseWord;
    ShowRootDot_Chk->setChecked(BasicParams.ShowRootDot);
    RichWordFormat.ShowRootDot = BasicParams.ShowRootDot;
    // 4, 5.
    ShowWordMeanings_Chk->setChecked(BasicParams.ShowWordMeanings);
    Meanings_Lab->setVisible(BasicParams.ShowWordMeanings);
    ShowRootMeanings_Chk->setChecked(BasicParams.ShowRootMeanings);
    Root1ShortMeanings_Lab->setVisible(BasicParams.ShowRootMeanings);
    Root2ShortMeanings_Lab->setVisible(BasicParams.ShowRootMeanings);
    // 6.
    ShowWordLevelFrame_Chk->setChecked(BasicParams.ShowWordLevelFrame);
    ShowWordLevelFrame_ChkClick();
    // 7, 8. A stored value that matches no item is corrected, and the setting takes it.
    int speedIndex = Speed_Cbo->findText(QString::number(BasicParams.SpeedSecondsPerWord));
    if (speedIndex < 0) {
        BasicParams.SpeedSecondsPerWord = 3;
        speedIndex = Speed_Cbo->findText(QStringLiteral("3"));
    }
    SetComboIndexSilently(Speed_Cbo, speedIndex);
    if (BasicParams.SoundTimesPerWord < 1 || BasicParams.SoundTimesPerWord > 10)
        BasicParams.SoundTimesPerWord = 1;
    SetComboIndexSilently(SoundTimes_Cbo, BasicParams.SoundTimesPerWord - 1);
    SetRunSpeed(BasicParams.SpeedSecondsPerWord, BasicParams.SoundTimesPerWord);
    // 9.
    if (BasicParams.DefinitionShowDealyIndex < -1 || BasicParams.DefinitionShowDealyIndex > 8)
        BasicParams.DefinitionShowDealyIndex = -1;
    {
        const int delay = BasicParams.DefinitionShowDealyIndex;
        SetComboIndexSilently(DefinitionDelay_Cbo, delay);
        const QSignalBlocker block(DefinitionDelay_Chk);
        DefinitionDelay_Chk->setChecked(delay >= 0);
    }
    // 10.
    ShowPhoneticSymbol_Chk->setChecked(BasicParams.ShowPhoneticSymbol);
    SetPhoneticSymbolVisible(BasicParams.ShowPhoneticSymbol);
    // 11.
    ApplyFontAndColorSettings(BasicParams);
    // 12.
    PlaceTestItems(BasicParams.ShowTestItemInProperty);
    {
        const QSignalBlocker block(TestItemsInProperty_Chk);
        TestItemsInProperty_Chk->setChecked(BasicParams.ShowTestItemInProperty);
    }
    // 13.
    SetInitialWindowSize(R == 0, BasicParams.Width, BasicParams.Height);
    // 14.
    WordWeb_Cbo->clear();
    for (const TURLItem &site : std::as_const(BasicParams.SearchSites))
        WordWeb_Cbo->addItem(site.SiteName);
    if (BasicParams.CurrentRequestURLIndex < 0 ||
        BasicParams.CurrentRequestURLIndex >= BasicParams.SearchSites.size())
        BasicParams.CurrentRequestURLIndex = 0;
    if (!BasicParams.SearchSites.isEmpty()) {
        SetComboIndexSilently(WordWeb_Cbo, BasicParams.CurrentRequestURLIndex);
        SelectSearchSite();
    } else {
        WordWeb_Cbo->setCurrentIndex(-1);
    }

    JumpTo_Edt->setText(BasicParams.LastWord);
}

QSize TMain_Frm::ScreenSize() const
{
    if (ScreenSizeForTesting.isValid())
        return ScreenSizeForTesting;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().size() : QSize(1280, 1024);
}

void TMain_Frm::SetInitialWindowSize(bool FirstRun, int Width, int Height)
{
    const QSize screen = ScreenSize();
    int w = 0, h = 0;
    if (FirstRun) {
        if (screen.width() >= 1280)
            w = 904, h = 614;
        else if (screen.width() >= 1024)
            w = 736, h = 497;
        else
            w = 737, h = 496;
    } else {
        w = std::min(Width, screen.width());
        h = std::min(Height, screen.height());
    }
    resize(w, h);
    const int clientHeight = h;
    const bool extension = clientHeight - Main_Pnl->height() - Splitter_Mid->height() -
                               PageBottom_Line->height() > 10;
    Extension_Chk->setChecked(extension);
}

void TMain_Frm::FormShow()
{
    // Hints stay up for 5 seconds, twice the usual 2.5.
    setToolTipDuration(5000);
    for (QWidget *w : findChildren<QWidget *>())
        w->setToolTipDuration(5000);
}

void TMain_Frm::FormActivate()
{
    ShowTipOfTheDay(true);
    activateWindow();
    // The window's focus goes to its first control, the jump box, unless one has it already.
    if (!focusWidget() || focusWidget() == this)
        JumpTo_Edt->setFocus();
    QCoreApplication::postEvent(this, new PointAtSelectWordsEvent);
}

void TMain_Frm::ShowTipOfTheDay(bool AtStartup)
{
    if (!AtStartup || BasicParams.ShowTipAtStartUp)
        BasicParams.ShowTipAtStartUp = TodayTipDlg->Execute();
}

void TMain_Frm::Tipoftoday_LabClick() { BasicParams.ShowTipAtStartUp = TodayTipDlg->Execute(); }

void TMain_Frm::WMPointAtSelectWords()
{
    if (BasicParams.RunTimes > 2)
        return;
    const QPoint corner(SelectWords_Btn->x() + SelectWords_Btn->width() - 4,
                        SelectWords_Btn->y() + SelectWords_Btn->height() - 4);
    QCursor::setPos(WordSet_Pnl->mapToGlobal(corner));
}

void TMain_Frm::RememberPanelSizes()
{
    LastWordPanelHeight = MarkupWord_Pnl->height();
    LastExamplePanelWidth = Example_Panel->width();
}

void TMain_Frm::LayoutDetailMemos()
{
    const int w = Example_Panel->width() - ExampleItems_Memo->x() - 14;
    for (QPlainTextEdit *m : {EnglishMeanings_Memo, SynonymWords_DBMemo, ExampleItems_Memo, MemoryHelp_DBMemo})
        m->resize(w, m->height());
}

void TMain_Frm::FormDestroy()
{
    FDestroyed = true;
    try {
        SaveSettings();
    } catch (const std::exception &e) {
        // Nothing may escape the window's destruction; the learner still hears of it.
        platform::messageBox(nullptr, QString::fromUtf8(e.what()), QStringLiteral("Lexomantis"),
                             platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    }
}

void TMain_Frm::SaveSettings()
{
    BasicParams.Width = width();
    BasicParams.Height = height();
    if (Word_DM && Word_DM->Word_Q->isActive())
        BasicParams.LastWord = Word_DM->Word_Q->isEmpty() ? QString()
                                                          : Word_DM->Word_Q->asString(QStringLiteral("Word"));
    SaveBasicParams(BasicParams);
}

void TMain_Frm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!FShownOnce) {
        FShownOnce = true;
        // Centred on the screen at its first showing.
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            move(area.x() + (area.width() - frameGeometry().width()) / 2,
                 area.y() + (area.height() - frameGeometry().height()) / 2);
        }
        FormShow();
        // Activation follows the first showing; later activations (after a modal box) do not
        // bring the tip back.
        QMetaObject::invokeMethod(this, &TMain_Frm::FormActivate, Qt::QueuedConnection);
    }
}

void TMain_Frm::changeEvent(QEvent *event) { QWidget::changeEvent(event); }

bool TMain_Frm::event(QEvent *event)
{
    if (event->type() == PointAtSelectWordsEvent::type()) {
        WMPointAtSelectWords();
        return true;
    }
    return QWidget::event(event);
}

void TMain_Frm::closeEvent(QCloseEvent *event)
{
    Word_Timer->stop();
    Sound_Timer->stop();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------------------------------------
// The word card

void TMain_Frm::WordChanged()
{
    if (Busy)
        return;
    if (IsDefinitionDelayed() && BasicParams.ShowWordMeanings) {
        Meanings_Lab->hide();
        StartDefinitionDelay();
    }
    CountWordShown();
    ShowCurrentWord();
    ShowWordPosition(-1, -1);
    ShowWordDetails();
    if (Word_PC->currentWidget() == RootWords_TS)
        ShowSameRootWords();
    if (Word_PC->currentWidget() == WordWeb_TS)
        SearchWordOnWeb(GetCurrentWord());
    UpdateWordLevelFrame(QString());
    QCoreApplication::processEvents();
    if (SoundPauseMs > 0)
        QThread::msleep(SoundPauseMs);
    PlayCurrentWordSound();
}

void TMain_Frm::CountWordShown()
{
    SqlDataSet *q = Word_DM->Word_Q;
    if (!WordQueryShown() || !q->isActive() || q->eof() || q->recNo() < 1)
        return;
    q->edit();
    q->setValue(QStringLiteral("ShowCount"), q->asInteger(QStringLiteral("ShowCount")) + 1);
    q->post();
}

void TMain_Frm::ShowCurrentWord()
{
    SqlDataSet *ds = WordDataSet();
    if (!ds || !ds->isActive())
        return;
    UpdatePhoneticSymbol();
    TRichWord rich;
    auto text = [&](const char *name) {
        return ds->fieldIndex(QLatin1String(name)) >= 0 ? ds->asString(QLatin1String(name)).trimmed()
                                                        : QString();
    };
    rich.Word = text("Word");
    rich.NativeMeanings = text("NativeMeanings");
    rich.EnglishMeanings = text("EnglishMeanings");
    static const char *const slotColumns[6] = {"Prefix", "Prefix_", "Root", "Root_", "Suffix_", "Suffix"};
    for (int i = 0; i < 6; ++i) {
        rich.Factors[i].Factor = text(slotColumns[i]);
        LookupMorphemeMeanings(rich.Factors[i].Factor, rich.Factors[i].ShortMeaning, rich.Factors[i].Hint);
    }
    const bool englishForm = EnglishOnly || !HasChineseFonts;
    ShowRichWord(RichWord_Lab, Root1ShortMeanings_Lab, Root2ShortMeanings_Lab, Meanings_Lab, rich,
                 RichWordFormat, englishForm);
}

QString TMain_Frm::GetCurrentWord()
{
    SqlDataSet *q = Word_DM ? Word_DM->Word_Q : nullptr;
    if (!q || !q->isActive() || q->recNo() < 1)
        return QString();
    return q->asString(QStringLiteral("Word")).trimmed();
}

void TMain_Frm::LookupMorphemeMeanings(const QString &Morpheme, QString &ShortMeaning, QString &LongMeaning)
{
    ShortMeaning.clear();
    LongMeaning.clear();
    QString L, W;
    const QString m = Morpheme;
    if (m.isEmpty())
        return;
    const bool nativeForm = !EnglishOnly && HasChineseFonts;
    const QString quoted = QString(m).replace(QLatin1Char('\''), QStringLiteral("''"));
    SqlDataSet *q = Word_DM->InnerQuery_Q;

    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("Select F.Factor,G.FactorString,G.EnglishMeanings,G.NativeMeanings  from "
                             "WordFactor F, FactorGroup G where G.Class='R' and F.GroupID=G.GroupID and "
                             "F.Factor='") +
              quoted + QStringLiteral("'"));
    q->open();
    bool firstRow = true;
    q->first();
    while (!q->eof()) {
        if (!firstRow) {
            L += QLatin1Char('\r');
            ShortMeaning += QStringLiteral("; ");
        }
        firstRow = false;
        const QString N = q->asString(QStringLiteral("NativeMeanings")).trimmed();
        const QString E = q->asString(QStringLiteral("EnglishMeanings")).trimmed();
        const QString F = q->asString(QStringLiteral("FactorString")).trimmed();
        if (nativeForm) {
            if (!E.isEmpty() || !N.isEmpty()) {
                L += F + QStringLiteral(" = ") + E + QStringLiteral(" [ ") + N + QStringLiteral(" ]");
                ShortMeaning += N;
            }
        } else if (!E.isEmpty()) {
            L += F + QStringLiteral(" = ") + E;
            ShortMeaning += E;
        }
        q->next();
    }
    q->close();

    q->clearSql();
    q->addSql(QStringLiteral("Select Word,EnglishMeanings, NativeMeanings From Words where Word='") + quoted +
              QStringLiteral("'"));
    q->open();
    if (!q->isEmpty()) {
        q->first();
        const QString E = q->asString(QStringLiteral("EnglishMeanings")).trimmed();
        const QString N = q->asString(QStringLiteral("NativeMeanings")).trimmed();
        W = m + QStringLiteral(": ") + (nativeForm ? N : E);
        if (W == m + QStringLiteral(": "))
            W.clear();
    }
    if (ShortMeaning.isEmpty())
        ShortMeaning = W;
    if (ShortMeaning.isEmpty())
        ShortMeaning = m;
    LongMeaning = L;
    if (!W.isEmpty())
        LongMeaning = L.isEmpty() ? W : L + QStringLiteral("\r\r") + W;
}

void TMain_Frm::ShowWordDetails()
{
    SqlDataSet *q = Word_DM->Word_Q;
    if (!q->isActive() || q->eof() || q->recNo() < 1)
        return;
    if (EnglishOnly || BasicParams.IsInternationalEdition || !HasChineseFonts) {
        EnglishMeanings_Memo->setPlainText(QString::fromLatin1(StripNonAscii(q->asString(QStringLiteral("EnglishMeanings")))));
        ExampleItems_Memo->setPlainText(QString::fromLatin1(StripNonAscii(q->asString(QStringLiteral("ExampleItems")))));
        QString items;
        Word_DM->GetTestItemsText(q->fieldByName(QStringLiteral("TestItems")), items, true);
        TestItems_Memo->setPlainText(items);
    } else {
        EnglishMeanings_Memo->setPlainText(q->asString(QStringLiteral("EnglishMeanings")));
        ExampleItems_Memo->setPlainText(q->asString(QStringLiteral("ExampleItems")));
        TestItems_Memo->setPlainText(q->asString(QStringLiteral("TestItems")));
    }
}

QString TMain_Frm::PositionText(int Pos, int Total, int Counter)
{
    if (Pos == -1)
        Total = 0;
    if (Total <= 0)
        return QStringLiteral("0:0  Counter: ") + QString::number(Counter);
    // The ratio is held in single precision (7/10 reads 69.99), the percentage computed from it
    // in double and written with up to 15 significant digits, then cut to five characters.
    const float p = float(Pos) / float(Total);
    QString percent = QString::number(double(p) * 100.0, 'g', 15);
    percent.replace(QLatin1Char('.'), QLocale().decimalPoint());
    percent = percent.left(5);
    return QString::number(Pos) + QLatin1Char('/') + QString::number(Total) + QStringLiteral(" = ") + percent +
           QStringLiteral("%\r") + QStringLiteral("Counter: ") + QString::number(Counter);
}

void TMain_Frm::ShowWordPosition(int Pos, int Total)
{
    if (Pos < 0 || Total < 0) {
        SqlDataSet *ds = WordDataSet();
        if (ds && ds->isActive()) {
            Pos = ds->recNo();
            Total = WordCount;
        } else {
            Pos = 0;
            Total = 0;
        }
    }
    QString text = PositionText(Pos, Total, ShowCounter);
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    WordIndex_Lab->setText(text);
}

void TMain_Frm::UpdatePhoneticSymbol()
{
    SqlDataSet *ds = WordDataSet();
    const bool open = ds && ds->isActive();
    if (open) {
        PhoneticSymbol_Lab->setText(ds->fieldIndex(QStringLiteral("PhoneticSymbol")) >= 0
                                        ? ds->asString(QStringLiteral("PhoneticSymbol")).trimmed()
                                        : QString());
        PhoneticSymbol_Lab->adjustSize();
        const int left = (MarkupWord_Pnl->width() - PhoneticSymbol_Lab->width()) / 2;
        PhoneticSymbol_Lab->move(left, PhoneticSymbol_Lab->y());
        LeftBracket_Lab->move(left - LeftBracket_Lab->width() - 2, LeftBracket_Lab->y());
        RightBracket_Lab->move(left + PhoneticSymbol_Lab->width() + 2, RightBracket_Lab->y());
    }
    const bool visible = BasicParams.ShowPhoneticSymbol && open;
    PhoneticSymbol_Lab->setVisible(visible);
    LeftBracket_Lab->setVisible(visible);
    RightBracket_Lab->setVisible(visible);
}

void TMain_Frm::SetPhoneticSymbolVisible(bool Visible)
{
    const bool visible = Visible && Word_DM && Word_DM->Word_Q->isActive();
    PhoneticSymbol_Lab->setVisible(visible);
    LeftBracket_Lab->setVisible(visible);
    RightBracket_Lab->setVisible(visible);
    BasicParams.ShowPhoneticSymbol = Visible;
}

void TMain_Frm::ClearWordDisplay()
{
    RichWord_Lab->setText(QString());
    Meanings_Lab->setText(QString());
    Root1ShortMeanings_Lab->setText(QString());
    Root2ShortMeanings_Lab->setText(QString());
}

void TMain_Frm::FitMarkupLabel()
{
    RichWord_Lab->setGeometry(0, 0, MarkupWord_Pnl->width(), RichWord_Lab->height());
}

void TMain_Frm::MarkupWord_PnlResize()
{
    FitMarkupLabel();
    if (MarkupWord_Pnl->height() == LastWordPanelHeight || LastWordPanelHeight == 0) {
        UpdatePhoneticSymbol();
        ShowCurrentWord();
    } else {
        ScaleWordPanel();
    }
    UpdateWordLevelFrame(QString());
    RememberPanelSizes();
}

void TMain_Frm::ScaleWordPanel()
{
    if (LastWordPanelHeight == 0)
        return;
    const float r = float(MarkupWord_Pnl->height()) / float(LastWordPanelHeight);
    for (QLabel *l : {PhoneticSymbol_Lab, LeftBracket_Lab, RightBracket_Lab})
        l->move(l->x(), RoundHalfEven(double(l->y()) * double(r)));
    const int newHeight = RoundHalfEven(double(RichWord_Lab->height()) * double(r));
    RichWord_Lab->resize(RichWord_Lab->width(), newHeight);
    const int h = MeasureTextHeight(BasicParams.WordFont.Name, BasicParams.WordFont.Size);
    RichWord_Lab->setMarginTop(std::max(5, (newHeight - h) / 2));
    for (QLabel *l : {Meanings_Lab, Root1ShortMeanings_Lab, Root2ShortMeanings_Lab})
        l->move(l->x(), RoundHalfEven(double(l->y()) * double(r)));
}

// ------------------------------------------------------------------------------------------------
// Level frame and grading

namespace {
TColor LevelColor(QChar level)
{
    switch (level.unicode()) {
    case 'A': return 0x008000;
    case 'B': return 0x646464;
    case 'C': return 0x4080FF;
    default: return clBlack;
    }
}
} // namespace

void TMain_Frm::UpdateWordLevelFrame(const QString &Level)
{
    if (!WordQueryShown())
        return;
    TColor color = clBlack;
    if (!Level.isEmpty()) {
        color = LevelColor(Level.at(0));
    } else {
        SqlDataSet *q = Word_DM->Word_Q;
        if (q->isActive() && q->recNo() >= 1) {
            const QString stored = q->asString(QStringLiteral("LearnLevel"));
            if (!stored.isEmpty())
                color = LevelColor(stored.at(0));
        }
    }
    LevelFrame->SetPenColor(color);
    LevelFrame->SetPenWidth(5);
    LevelFrame->SetOuterRect({0, 0, MarkupWord_Pnl->width(), MarkupWord_Pnl->height()});
    PaintWordLevelButton(color);
    QCoreApplication::processEvents();
}

void TMain_Frm::PaintWordLevelButton(TColor Color)
{
    QImage &img = WordLevelGlyph;
    const QRgb target = img.pixel(8, 8);
    const QRgb fill = ToQColor(Color).rgb();
    if (target != fill) {
        // Flood fill through horizontal and vertical neighbours.
        QList<QPoint> stack{QPoint(8, 8)};
        while (!stack.isEmpty()) {
            const QPoint p = stack.takeLast();
            if (p.x() < 0 || p.y() < 0 || p.x() >= img.width() || p.y() >= img.height())
                continue;
            if (img.pixel(p) != target)
                continue;
            img.setPixel(p, fill);
            stack << QPoint(p.x() + 1, p.y()) << QPoint(p.x() - 1, p.y()) << QPoint(p.x(), p.y() + 1)
                  << QPoint(p.x(), p.y() - 1);
        }
    }
    img.setPixel(2, 14, fill);
    img.setPixel(12, 14, fill);
    // White is the glyph's transparent colour.
    QImage shown = img.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) == qRgb(255, 255, 255))
                shown.setPixel(x, y, qRgba(0, 0, 0, 0));
    WordLevel_Btn->setIcon(QIcon(QPixmap::fromImage(shown)));
    WordLevel_Btn->update();
}

bool TMain_Frm::GradeCurrentWord(QChar Level)
{
    DataSource *ds = Word_DM->Word_DS;
    SqlDataSet *set = ds->dataSet();
    if (!ds->isEnabled() || !set || !set->isActive() || set->eof() || set->recNo() < 1)
        return false;
    set->edit();
    const int index = Level.unicode() - 'A';
    if (QAbstractButton *b = LearnLevel_Btns->button(index))
        b->setChecked(true);
    set->setValue(QStringLiteral("LearnLevel"), QString(Level));
    set->post();
    UpdateWordLevelFrame(QString());
    return true;
}

void TMain_Frm::WordLevel_BtnClick()
{
    SqlDataSet *q = Word_DM->Word_Q;
    if (!q->isActive() || q->recNo() < 1)
        return;
    const QString level = q->asString(QStringLiteral("LearnLevel"));
    if (level.isEmpty())
        return;
    Qt::Key key;
    switch (level.at(0).unicode()) {
    case 'A': key = Qt::Key_2; break;
    case 'B': key = Qt::Key_3; break;
    case 'C': key = Qt::Key_1; break;
    default: return;
    }
    // Arrives through the queue like a typed keypad key's release.
    QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyRelease, key, Qt::KeypadModifier));
}

void TMain_Frm::LearnLevel_GrpChange()
{
    int index = -1;
    if (QAbstractButton *b = LearnLevel_Btns->checkedButton())
        index = LearnLevel_Btns->id(b);
    UpdateWordLevelFrame(QString(QChar('A' + index)));
}

void TMain_Frm::ShowWordLevelFrame_ChkClick()
{
    BasicParams.ShowWordLevelFrame = ShowWordLevelFrame_Chk->isChecked();
    LevelFrame->SetVisible(ShowWordLevelFrame_Chk->isChecked());
}

// ------------------------------------------------------------------------------------------------
// Display options

TColor TMain_Frm::LabelColor(const QLabel *label) const
{
    return FLabelColors.value(label, clWindowText);
}

void TMain_Frm::SetLabelFont(QLabel *label, const QFont &font, TColor color, quint8 charset)
{
    label->setFont(font);
    FLabelColors.insert(label, color);
    FLabelCharsets.insert(label, charset);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, ToQColor(color));
    label->setPalette(pal);
    label->adjustSize();
}

void TMain_Frm::UppercaseWord_ChkClick()
{
    const bool state = UppercaseWord_Chk->isChecked();
    RichWordFormat.UppercaseWord = state;
    ShowCurrentWord();
    BasicParams.UppercaseWord = state;
}

void TMain_Frm::UseNativeDefinition_ChkClick()
{
    SetEnglishOnlyMode(!UseNativeDefinition_Chk->isChecked());
    SqlDataSet *ds = WordDataSet();
    if (ds && ds->isActive())
        ShowCurrentWord();
}

void TMain_Frm::ShowPhoneticSymbol_ChkClick() { SetPhoneticSymbolVisible(ShowPhoneticSymbol_Chk->isChecked()); }

void TMain_Frm::ShowRootDot_ChkClick()
{
    const bool state = ShowRootDot_Chk->isChecked();
    RichWordFormat.ShowRootDot = state;
    ShowCurrentWord();
    BasicParams.ShowRootDot = state;
}

void TMain_Frm::ShowWordMeanings_ChkClick()
{
    const bool state = ShowWordMeanings_Chk->isChecked();
    Meanings_Lab->setVisible(state);
    BasicParams.ShowWordMeanings = state;
}

void TMain_Frm::ShowRootMeanings_ChkClick()
{
    const bool state = ShowRootMeanings_Chk->isChecked();
    Root1ShortMeanings_Lab->setVisible(state);
    Root2ShortMeanings_Lab->setVisible(state);
    BasicParams.ShowRootMeanings = state;
}

void TMain_Frm::TestItemsInProperty_ChkClick() { PlaceTestItems(TestItemsInProperty_Chk->isChecked()); }

void TMain_Frm::WordBackgroundColor_BtnClick()
{
    ColorDialog.Color = FCardColor;
    if (ColorDialog.Execute(this))
        SetWordBackgroundColor(ColorDialog.Color);
}

void TMain_Frm::WordRootTextColor_BtnClick()
{
    ColorDialog.Color = RichWordFormat.Colors[RootSlot];
    if (ColorDialog.Execute(this)) {
        SetRootTextColor(ColorDialog.Color);
        ShowCurrentWord();
    }
}

void TMain_Frm::WordFont_BtnClick()
{
    FontDialog.Font.setFamily(RichWordFormat.EnglishFontName);
    FontDialog.Font.setPointSize(RichWordFormat.FontSize);
    FontDialog.Color = RichWordFormat.Colors[PrefixSlot];
    if (FontDialog.Execute(this)) {
        SetWordFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
        ShowCurrentWord();
    }
}

void TMain_Frm::PhoneticSymbolFont_BtnClick()
{
    const QFont labelFont = PhoneticSymbol_Lab->font();
    FontDialog.Charset = FLabelCharsets.value(PhoneticSymbol_Lab, 0);
    FontDialog.Font.setFamily(labelFont.family());
    FontDialog.Font.setPointSize(labelFont.pointSize());
    FontDialog.Color = LabelColor(PhoneticSymbol_Lab);
    if (FontDialog.Execute(this)) {
        // Only size, colour and style may change: the symbol needs its phonetic face.
        FontDialog.Charset = FLabelCharsets.value(PhoneticSymbol_Lab, 0);
        FontDialog.Font.setFamily(labelFont.family());
        SetPhoneticSymbolFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
    }
}

void TMain_Frm::PhoneticBracketFont_BtnClick()
{
    const QFont labelFont = LeftBracket_Lab->font();
    FontDialog.Font.setFamily(labelFont.family());
    FontDialog.Font.setPointSize(labelFont.pointSize());
    FontDialog.Color = LabelColor(LeftBracket_Lab);
    if (FontDialog.Execute(this))
        SetPhoneticBracketFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
}

void TMain_Frm::MeaningsFont_BtnClick()
{
    FontDialog.Font = Meanings_Lab->font();
    FontDialog.Color = LabelColor(Meanings_Lab);
    FontDialog.Charset = FLabelCharsets.value(Meanings_Lab, 1);
    if (FontDialog.Execute(this)) {
        SetWordMeaningsFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
        ShowCurrentWord();
    }
}

void TMain_Frm::RootFont_BtnClick()
{
    FontDialog.Font = Root1ShortMeanings_Lab->font();
    FontDialog.Color = LabelColor(Root1ShortMeanings_Lab);
    FontDialog.Charset = FLabelCharsets.value(Root1ShortMeanings_Lab, 1);
    if (FontDialog.Execute(this)) {
        SetRootMeaningsFont(FontDialog.Font, FontDialog.Color, FontDialog.Charset);
        ShowCurrentWord();
    }
}

void TMain_Frm::Config_TSEnter() { Filter_Chk->setFocus(); }

void TMain_Frm::SetEnglishOnlyMode(bool E)
{
    EnglishOnly = E;
    BasicParams.UseNativeDefinition = !E;
    ShiftDefinitionMemos(E ? -MemoShift : MemoShift);
    const bool N = !E && HasChineseFonts;
    for (QWidget *w : {static_cast<QWidget *>(MemoryHelp_DBEdit), static_cast<QWidget *>(MemoryHelp4Edit_Lab),
                       static_cast<QWidget *>(NativeMeanings_Lab), static_cast<QWidget *>(NativeMeanings_DBEdit)})
        w->setVisible(!E);
    for (QTableView *grid : {Root_DBGrid, RootWord_DBGrid, SearchWord_DBGrid, SameRootWord_DBGRID})
        grid->setColumnHidden(1, !N);
    QFont f = Meanings_Lab->font();
    f.setPointSize(BasicParams.WordMeaningsFont.Size);
    if (!N) {
        ExportPattern_Memo->setPlainText(QStringLiteral("Word  EnglishDefinition"));
        f.setBold(false);
        f.setItalic(false);
        f.setUnderline(false);
        f.setStrikeOut(false);
        SetLabelFont(Meanings_Lab, f, LabelColor(Meanings_Lab), FLabelCharsets.value(Meanings_Lab, 1));
        ShowWordDetails();
    } else {
        f.setBold(true);
        SetLabelFont(Meanings_Lab, f, LabelColor(Meanings_Lab), FLabelCharsets.value(Meanings_Lab, 1));
    }
}

void TMain_Frm::ShiftDefinitionMemos(int Shift)
{
    MemoryHelp_Lab->setVisible(Shift > 0);
    MemoryHelp_DBMemo->setVisible(Shift > 0);
    for (QWidget *w : {static_cast<QWidget *>(EnglishMeanings_lab), static_cast<QWidget *>(EnglishMeanings_Memo),
                       static_cast<QWidget *>(Example_lab), static_cast<QWidget *>(ExampleItems_Memo)})
        w->move(w->x(), w->y() + Shift);
}

void TMain_Frm::SetWordBackgroundColor(TColor Color)
{
    FCardColor = Color;
    QPalette pal = MarkupWord_Pnl->palette();
    pal.setColor(QPalette::Window, ToQColor(Color));
    MarkupWord_Pnl->setPalette(pal);
    BasicParams.WordBackgroundColor = Color;
}

void TMain_Frm::SetRootTextColor(TColor Color)
{
    RichWordFormat.Colors[RootSlot] = Color;
    RichWordFormat.Colors[Root_Slot] = Color;
    BasicParams.WordRootTextColor = Color;
}

void TMain_Frm::SetWordFont(const QFont &Font, TColor Color, quint8 Charset)
{
    const int d = MeasureTextHeight(RichWordFormat.EnglishFontName, RichWordFormat.FontSize) -
                  MeasureTextHeight(Font.family(), Font.pointSize());
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab, Meanings_Lab})
        l->move(l->x(), l->y() - d);
    RichWord_Lab->resize(RichWord_Lab->width(), RichWord_Lab->height() - d);
    RichWordFormat.EnglishFontName = Font.family();
    RichWordFormat.FontSize = Font.pointSize();
    for (int slot : {PrefixSlot, Prefix_Slot, Suffix_Slot, SuffixSlot})
        RichWordFormat.Colors[slot] = Color;
    BasicParams.WordFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetWordMeaningsFont(const QFont &Font, TColor Color, quint8 Charset)
{
    const int h = Meanings_Lab->height();
    SetLabelFont(Meanings_Lab, Font, Color, Charset);
    if (Meanings_Lab->text().isEmpty())
        Meanings_Lab->resize(Meanings_Lab->width(), QFontMetrics(Font).height());
    const int d = Meanings_Lab->height() - h;
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab})
        l->move(l->x(), l->y() + d);
    BasicParams.WordMeaningsFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetRootMeaningsFont(const QFont &Font, TColor Color, quint8 Charset)
{
    for (QLabel *l : {Root1ShortMeanings_Lab, Root2ShortMeanings_Lab}) {
        SetLabelFont(l, Font, Color, Charset);
    }
    BasicParams.RootMeaningsFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetPhoneticSymbolFont(const QFont &Font, TColor Color, quint8 Charset)
{
    SetLabelFont(PhoneticSymbol_Lab, Font, Color, Charset);
    BasicParams.PhoneticSymbolFont = FontToFontParam(Font, Color, Charset);
}

void TMain_Frm::SetPhoneticBracketFont(const QFont &Font, TColor Color, quint8 Charset)
{
    for (QLabel *l : {LeftBracket_Lab, RightBracket_Lab}) {
        SetLabelFont(l, Font, Color, Charset);
    }
    BasicParams.PhoneticBracketFont = FontToFontParam(Font, Color, Charset);
}

int TMain_Frm::MeasureTextHeight(const QString &FontName, int Size)
{
    QFont f(FontName);
    f.setPointSize(std::max(1, Size));
    // The height of one line of Latin letters in that face and size.
    return QFontMetrics(f).height();
}

void TMain_Frm::ApplyFontAndColorSettings(TBasicParams Params)
{
    SetWordBackgroundColor(Params.WordBackgroundColor);
    SetRootTextColor(Params.WordRootTextColor);
    SetWordFont(FontParamToQFont(Params.WordFont), Params.WordFont.Color, Params.WordFont.Charset);
    SetWordMeaningsFont(FontParamToQFont(Params.WordMeaningsFont), Params.WordMeaningsFont.Color,
                        Params.WordMeaningsFont.Charset);
    SetRootMeaningsFont(FontParamToQFont(Params.RootMeaningsFont), Params.RootMeaningsFont.Color,
                        Params.RootMeaningsFont.Charset);
    // The bracket and symbol fonts are copied without their setters: the fields keep what was loaded.
    auto copyFont = [this](QLabel *label, const TFontParam &param) {
        SetLabelFont(label, FontParamToQFont(param), param.Color, param.Charset);
    };
    copyFont(LeftBracket_Lab, Params.PhoneticBracketFont);
    copyFont(RightBracket_Lab, Params.PhoneticBracketFont);
    copyFont(PhoneticSymbol_Lab, Params.PhoneticSymbolFont);
}

void TMain_Frm::PlaceTestItems(bool InProperty)
{
    TestItems_Lab->setVisible(InProperty);
    const int y = SynonymWords_DBMemo->y() + SynonymWords_DBMemo->height() + 16;
    const int index = Word_PC->indexOf(TestItems_TS);
    if (InProperty) {
        TestItems_Lab->move(TestItems_Lab->x(), y);
        if (TestItems_Memo->parentWidget() != Example_Panel) {
            TestItems_TS->layout()->removeWidget(TestItems_Memo);
            TestItems_Memo->setParent(Example_Panel);
        }
        TestItems_Memo->setGeometry(SynonymWords_DBMemo->x(), y, SynonymWords_DBMemo->width(),
                                    std::max(0, Example_Panel->height() - y - 16));
        TestItems_Memo->show();
        Word_PC->setTabVisible(index, false);
    } else {
        Word_PC->setTabVisible(index, true);
        if (TestItems_Memo->parentWidget() != TestItems_TS) {
            TestItems_Memo->setParent(TestItems_TS);
            TestItems_TS->layout()->addWidget(TestItems_Memo);
            TestItems_Memo->show();
        }
    }
    BasicParams.ShowTestItemInProperty = InProperty;
}

// ------------------------------------------------------------------------------------------------
// The clock: timed run, pronunciation, definition delay

void TMain_Frm::SetRunSpeed(int Seconds, int Times)
{
    BasicParams.SpeedSecondsPerWord = Seconds;
    BasicParams.SoundTimesPerWord = Times;
    const bool running = Word_Timer->isActive();
    Word_Timer->stop();
    Word_Timer->setInterval(Seconds * 1000);
    if (running)
        Word_Timer->start();
    const int interval = Times != 0 ? RoundHalfEven((Seconds * 1000.0 - 400 - 100) / Times) : 0;
    const bool soundRunning = Sound_Timer->isActive();
    Sound_Timer->setInterval(std::max(0, interval));
    if (soundRunning)
        Sound_Timer->start();
}

void TMain_Frm::Speed_CboChange()
{
    SetRunSpeed(Speed_Cbo->currentText().toInt(), SoundTimes_Cbo->currentText().toInt());
}

void TMain_Frm::Run_BtnClick()
{
    if (!Word_Timer->isActive())
        Word_Timer->start();
    if (SoundTimes_Cbo->currentText().toInt() > 1) {
        if (!Sound_Timer->isActive())
            Sound_Timer->start();
    } else {
        Sound_Timer->stop();
    }
}

void TMain_Frm::Pause_BtnClick()
{
    Word_Timer->stop();
    Sound_Timer->stop();
}

void TMain_Frm::Last_BtnClick()
{
    SqlDataSet *ds = WordDataSet();
    if (ds && ds->isActive())
        ds->prior();
}

void TMain_Frm::Next_BtnClick()
{
    SqlDataSet *ds = WordDataSet();
    if (ds && ds->isActive())
        ds->next();
}

void TMain_Frm::Sound_BtnClick() { PlayCurrentWordSound(); }

void TMain_Frm::Word_TimerTimer()
{
    if (isMinimized())
        return;
    SqlDataSet *ds = WordDataSet();
    if (ds && ds->isActive()) {
        ds->next();
        SoundsPlayed = 1;
        if (!ds->eof()) {
            Sound_Timer->stop();
            Sound_Timer->start();
            return;
        }
    }
    Word_Timer->stop();
    Sound_Timer->stop();
}

void TMain_Frm::Sound_TimerTimer()
{
    if (SoundsPlayed < BasicParams.SoundTimesPerWord) {
        PlayCurrentWordSound();
        ++SoundsPlayed;
    }
    if (SoundsPlayed >= BasicParams.SoundTimesPerWord)
        Sound_Timer->stop();
}

void TMain_Frm::PlayWordSound(SqlDataSet *DataSet)
{
    if (!DataSet || !DataSet->isActive() || DataSet->eof() || DataSet->recNo() < 1)
        return;
    QString path;
    if (DataSet->fieldIndex(QStringLiteral("WaveFileName")) >= 0)
        path = QString(BasicParams.WordWaveDirectory).replace(QLatin1Char('\\'), QLatin1Char('/')) +
               DataSet->asString(QStringLiteral("WaveFileName"));
    if (path.isEmpty() || !QFileInfo(path).isFile())
        path = DataSet->asString(QStringLiteral("Word")).trimmed() + QStringLiteral(".wav");
    if (QFileInfo(path).isFile())
        platform::playSound(QFileInfo(path).absoluteFilePath());
}

void TMain_Frm::PlayCurrentWordSound() { PlayWordSound(WordDataSet()); }

bool TMain_Frm::IsDefinitionDelayed()
{
    return BasicParams.DefinitionShowDealyIndex >= 0 && BasicParams.DefinitionShowDealyIndex <= 8;
}

void TMain_Frm::StartDefinitionDelay()
{
    static const int delays[9] = {500, 1000, 1500, 2000, 2500, 3000, 4000, 5000, 6000};
    const int index = DefinitionDelay_Cbo->currentIndex();
    if (!DefinitionDelay_Chk->isChecked() || index < 0 || index > 8)
        return;
    DelayDefinition_Timer->stop();
    DelayDefinition_Timer->setInterval(delays[index]);
    DelayDefinition_Timer->start();
}

void TMain_Frm::DefinitionDelay_ChkClick()
{
    if (DefinitionDelay_Chk->isChecked()) {
        if (DefinitionDelay_Cbo->currentIndex() < 0)
            SetComboIndexSilently(DefinitionDelay_Cbo, 1);
    } else {
        SetComboIndexSilently(DefinitionDelay_Cbo, -1);
    }
    BasicParams.DefinitionShowDealyIndex = DefinitionDelay_Cbo->currentIndex();
}

void TMain_Frm::DefinitionDelay_CboClick()
{
    if (DefinitionDelay_Chk->isChecked())
        BasicParams.DefinitionShowDealyIndex = DefinitionDelay_Cbo->currentIndex();
}

void TMain_Frm::DelayDefinition_TimerTimer()
{
    Meanings_Lab->setVisible(BasicParams.ShowWordMeanings);
    DelayDefinition_Timer->stop();
}

// ------------------------------------------------------------------------------------------------
// Look-up pages

bool TMain_Frm::IsImageSite()
{
    return GetCurrentSiteURL().toUpper().contains(QStringLiteral("IMAGE"));
}

QString TMain_Frm::GetCurrentSiteURL()
{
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
            if (!IsImageSite())
                notOnline(QStringLiteral("You can not search the word on the web site because  \r"));
            else if (BasicParams.UseInternetGoogleImages)
                notOnline(QStringLiteral("You can not view images of the word because  \r"));
            else
                SearchWordOnWeb(GetCurrentWord());
        }
        return;
    }
    if (page == Root_TS) {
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
    const QString root = q->recNo() >= 1 ? q->asString(QStringLiteral("Root")).trimmed() : QString();
    SqlDataSet *same = Word_DM->SameRootWord_Q;
    same->disableControls();
    same->close();
    if (!root.isEmpty()) {
        same->clearSql();
        same->setParamCheck(true);
        same->setSql(QStringLiteral("Select * from Words where Root = :Root"));
        same->setParam(QStringLiteral("Root"), root);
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
    if (wb->busy()) {
        if (wb->readyState() < 3) {
            QCoreApplication::processEvents();
            return;
        }
        wb->stop();
    }
    const QString url = GetCurrentSiteURL();
    if (url.isEmpty())
        return;
    if (!IsImageSite() || BasicParams.UseInternetGoogleImages) {
        wb->navigate(url + Word);
        return;
    }
    QString folder = BasicParams.LocalGoogleImagesDirectory;
    if (folder.isEmpty()) {
        folder = ProgramFolder() + QStringLiteral("/Google/");
        BasicParams.LocalGoogleImagesDirectory = folder;
    }
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
    Fund_Lab->setText(QStringLiteral("Fund: ") + QString::number(Word_DM->Query_Q->recordCount()) +
                      QStringLiteral(" Words"));
}

void TMain_Frm::Morpheme_GrpClick() { LoadMorphemeGroups(); }

void TMain_Frm::LoadMorphemeGroups()
{
    const int item = Morpheme_Btns->checkedId();
    if (item < 0 || item > 2)
        return;
    static const char *const classes[3] = {" Class = 'P' ", " Class = 'R' ", " Class = 'S' "};
    static const char *const factors[3] = {" Factor=Prefix ", " Factor=Root ", " Factor=Suffix "};
    WaitCursor wait;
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
    Word_DM->Root_Q->locate(QStringLiteral("FactorString"), RootJump_Edt->text(),
                            LocateOption::PartialKey | LocateOption::CaseInsensitive);
}

platform::WebView *TMain_Frm::WebBrowser()
{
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
    if (IsImageSite() && FWebView && FWebView->readyState() == 4 && BasicParams.AutoScrollGooglePage &&
        !FWebView->busy() && FWebView->hasDocument())
        FWebView->scrollTo(0, 130);
}

// ------------------------------------------------------------------------------------------------
// The word set

void TMain_Frm::OpenWordSet(const QString &Condition)
{
    QString statement = QStringLiteral("Select * from Words where 1=1  ");
    if (!Condition.isEmpty())
        statement += QStringLiteral(" and ") + Condition;
    SqlDataSet *q = Word_DM->Word_Q;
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
    if (Letter.toUpper() != QStringLiteral("ALL")) {
        // The letter is always one of the menu's fixed captions A to Z.
        const QChar c = Letter.isEmpty() ? QChar() : Letter.at(0).toLower();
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
    static const char *const filters[6] = {"LearnLevel='A'",  "LearnLevel='B'",  "LearnLevel='C'",
                                           "LearnLevel<>'A'", "LearnLevel<>'C'", "LearnLevel<>'B'"};
    SqlDataSet *ds = WordDataSet();
    if (ds) {
        const int item = Filter_Cbo->currentIndex();
        if (Filter_Chk->isChecked()) {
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
    ShowWordPosition(-1, -1);
}

void TMain_Frm::Filter_ChkClick() { ApplyLearnLevelFilter(); }

void TMain_Frm::SelectWords_BtnClick()
{
    Word_DM->Word_DS->setDataSet(Word_DM->Word_Q);
    if (SelectWords_Frm->exec() != QDialog::Accepted)
        return;
    setUpdatesEnabled(true);
    WaitCursor wait;
    const bool gre = SelectWords_Frm->GREListSelected;
    Word_PC->setTabVisible(Word_PC->indexOf(TestItems_TS), gre && !BasicParams.ShowTestItemInProperty);
    GRETestCount_Lab->setVisible(gre);
    GreTestCount_DBText->setVisible(gre);
    SetWordSetCondition(SelectWords_Frm->Condition);
    ClearWordDisplay();
    OpenWordSet(WordSetCondition);
    WordCount = CountWordsInSet();
    ShowCounter = 0;
    ShowWordPosition(-1, -1);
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
    if (!ParseWholeNumber(T, &n))
        n = 0;
    SqlDataSet *ds = WordDataSet();
    if (!ds)
        return;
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
        if (!filter.isEmpty() && ds == Word_DM->Word_Q) {
            OpenWordSet(filter + GetWordSetOrder());
            WordCount = CountWordsInSet();
        }
    }
    if (!ds->isActive())
        return;
    if (n >= 2) {
        ds->first();
        Busy = false;
        ds->moveBy(n - 1);
    } else if (n == 1) {
        Busy = false;
        ds->first();
    } else {
        Busy = false;
        ds->locate(QStringLiteral("Word"), T, LocateOption::PartialKey);
    }
}

// ------------------------------------------------------------------------------------------------
// Window layout

void TMain_Frm::ShowTitle_ChkClick()
{
    const int c = height();
    const QRect frameBefore = frameGeometry();
    const QRect clientBefore = geometry();
    setUpdatesEnabled(false);
    if (ShowTitle_Chk->isChecked()) {
        setWindowFlag(Qt::FramelessWindowHint, false);
        show();
        // Keep the client area where it was: the caption goes above it.
        const int room = clientBefore.top() - frameBefore.top();
        move(x(), y() - room);
        resize(width(), c);
    } else if (!(windowFlags() & Qt::FramelessWindowHint)) {
        const QPoint clientTopLeft = mapToGlobal(QPoint(0, 0));
        setWindowFlag(Qt::FramelessWindowHint, true);
        show();
        move(clientTopLeft);
        resize(width(), c);
    }
    setUpdatesEnabled(true);
    if (Word_PC->currentWidget() == WordWeb_TS)
        SearchWordOnWeb(GetCurrentWord());
}

void TMain_Frm::Extension_ChkClick()
{
    if (Extension_Chk->isChecked()) {
        if (LowerAreaHeight <= 0)
            LowerAreaHeight = Example_Panel->height() + 35;
        Page_Panel->show();
        Splitter_Mid->show();
        resize(width(), height() + LowerAreaHeight + Splitter_Mid->height());
    } else {
        Splitter_Mid->hide();
        LowerAreaHeight = Word_PC->height();
        Page_Panel->hide();
        resize(width(), std::max(0, height() - LowerAreaHeight - Splitter_Mid->height()));
    }
}

void TMain_Frm::Example_PanelResize()
{
    if (Example_Panel->width() != LastExamplePanelWidth) {
        LayoutDetailMemos();
        RememberPanelSizes();
    }
    if (BasicParams.ShowTestItemInProperty)
        PlaceTestItems(true);
}

// ------------------------------------------------------------------------------------------------
// User lists

void TMain_Frm::AssignUserListNames(const std::array<QString, 4> &Names)
{
    for (int i = 0; i < 4; ++i)
        BasicParams.UserListName[i + 1] = Names[size_t(i)];
    ApplyUserListNames();
}

void TMain_Frm::ApplyUserListNames()
{
    QCheckBox *boxes[4] = {UserList1_Chk, UserList2_Chk, UserList3_Chk, UserList4_Chk};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(BasicParams.UserListName[i + 1]);
    if (SelectWords_Frm)
        SelectWords_Frm->SetUserListNames({BasicParams.UserListName[1], BasicParams.UserListName[2],
                                           BasicParams.UserListName[3], BasicParams.UserListName[4]});
}

void TMain_Frm::ConnectSelectionDialog()
{
    if (SelectWords_Frm)
        connect(SelectWords_Frm, &TSelectWords_Frm::freezeRequested, this, [this] { setUpdatesEnabled(false); });
}

// ------------------------------------------------------------------------------------------------
// Events of the components that Qt has no signal for

bool TMain_Frm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
        // Key preview: only keys meant for this window, before the focused control sees them.
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != this || !isEnabled())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (t == QEvent::KeyPress) {
            // Seen again at each parent the press travels up to; the result is the same.
            FormKeyDown(ke->key(), ke->modifiers());
            if (!FormKeyPress(ke->text()))
                return true;
            if (watched == RootJump_Edt)
                RootJump_EdtKeyDown(ke->key());
            return false;
        }
        // Releases: the window's command first, then the control's own handler unless the
        // command consumed the key. Controls do nothing else with a release, so it stops here
        // and is not handled again at the parents.
        if (!ke->isAutoRepeat()) {
            const bool consumed = FormKeyUp(ke->key(), ke->modifiers());
            if (!consumed && watched == JumpTo_Edt)
                JumpTo_EdtKeyUp(ke->key());
            if (!consumed && watched == SearchWord_Edt)
                SearchWord_EdtKeyUp(ke->key());
        }
        return true;
    }
    if (t == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (watched == MarkupWord_Pnl) {
            MarkupWord_PnlMouseUp(me->button(), me->modifiers(), int(me->position().x()), int(me->position().y()));
            return false;
        }
        if (watched == Meanings_Lab || watched == Root1ShortMeanings_Lab || watched == Root2ShortMeanings_Lab) {
            auto *l = static_cast<QLabel *>(watched);
            MarkupWord_PnlMouseUp(me->button(), me->modifiers(), int(me->position().x()) + l->x(),
                                  int(me->position().y()) + l->y());
            return true;
        }
        if (watched == PhoneticSymbol_Lab || watched == LeftBracket_Lab || watched == RightBracket_Lab) {
            if (me->button() == Qt::LeftButton)
                PhoneticSymbol_LabClick();
            return true;
        }
    }
    if (watched == Tipoftoday_Lab && t == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        Tipoftoday_LabClick();
        return true;
    } else if (watched == MarkupWord_Pnl && t == QEvent::Resize) {
        if (LevelFrame)
            MarkupWord_PnlResize();
    } else if (watched == Example_Panel && t == QEvent::Resize) {
        Example_PanelResize();
    } else if ((watched == WordNav_Pnl || watched == WordSet_Pnl || watched == Splitter) &&
               t == QEvent::MouseButtonPress) {
        // The side panels and the top strip move the window, with or without a caption bar.
        if (QWindow *w = windowHandle())
            w->startSystemMove();
        return true;
    } else if (watched == Splitter_Mid) {
        return SplitterMidEvent(event);
    }
    return QWidget::eventFilter(watched, event);
}

bool TMain_Frm::SplitterMidEvent(QEvent *event)
{
    auto *me = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FSplitterDragY = me->globalPosition().toPoint().y();
        FSplitterStartHeight = Main_Pnl->height();
        return true;
    case QEvent::MouseMove:
        if (me->buttons() & Qt::LeftButton) {
            const int h = std::clamp(FSplitterStartHeight + me->globalPosition().toPoint().y() - FSplitterDragY, 60,
                                     std::max(60, height() - 60));
            Main_Pnl->setFixedHeight(h);
        }
        return true;
    case QEvent::MouseButtonRelease: {
        // After a move down the side panels are repainted.
        const int top = Splitter_Mid->y();
        if (top > Splitter_Mid->property("Tag").toInt()) {
            WordNav_Pnl->update();
            WordSet_Pnl->update();
        }
        Splitter_Mid->setProperty("Tag", top);
        return true;
    }
    default:
        return false;
    }
}

// ------------------------------------------------------------------------------------------------
// Keys and card mouse commands

namespace {
bool IsKeypadDigit(int key, Qt::KeyboardModifiers m, int digit = -1)
{
    if (!(m & Qt::KeypadModifier) || key < Qt::Key_0 || key > Qt::Key_9)
        return false;
    return digit < 0 || key == Qt::Key_0 + digit;
}
} // namespace

void TMain_Frm::FormKeyDown(int Key, Qt::KeyboardModifiers Shift) { NumpadDigitDown = IsKeypadDigit(Key, Shift); }

bool TMain_Frm::FormKeyPress(const QString &Text)
{
    bool keep = true;
    if (Text.size() == 1) {
        const QChar c = Text.at(0);
        if ((NumpadDigitDown && c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
            c == QLatin1Char('-'))
            keep = false;
    }
    NumpadDigitDown = false;
    return keep;
}

void TMain_Frm::FocusNeutralControl() { Extension_Chk->setFocus(); }

bool TMain_Frm::FormKeyUp(int Key, Qt::KeyboardModifiers Shift)
{
    const bool keypad = Shift & Qt::KeypadModifier;
    QWidget *focus = QApplication::focusWidget();
    const bool exportMemo = focus == ExportPattern_Memo || focus == Export_Memo;
    SqlDataSet *ds = WordDataSet();

    if (Key == Qt::Key_Escape) {
        showMinimized();
        return false;
    }
    if (Key == Qt::Key_Minus && keypad) {
        FocusNeutralControl();
        Last_BtnClick();
        return true;
    }
    if (Key == Qt::Key_Plus && keypad) {
        FocusNeutralControl();
        Next_BtnClick();
        return true;
    }
    if (Key == Qt::Key_PageUp || Key == Qt::Key_PageDown) {
        if (exportMemo)
            return false;
        FocusNeutralControl();
        if (Key == Qt::Key_PageUp)
            Last_BtnClick();
        else
            Next_BtnClick();
        return true;
    }
    if (Key == Qt::Key_Home || Key == Qt::Key_End) {
        if (!exportMemo && ds && ds->isActive()) {
            if (Key == Qt::Key_Home)
                ds->first();
            else
                ds->last();
        }
        return false;
    }
    if (IsKeypadDigit(Key, Shift, 0) || Key == Qt::Key_F10) {
        FocusNeutralControl();
        PlayCurrentWordSound();
        return true;
    }
    for (int digit = 1; digit <= 3; ++digit) {
        if (IsKeypadDigit(Key, Shift, digit)) {
            FocusNeutralControl();
            // On the Roots page the card follows another query and nothing is graded.
            if (!WordQueryShown())
                return false;
            return GradeCurrentWord(QChar('A' + digit - 1));
        }
    }
    switch (Key) {
    case Qt::Key_F1:
        ShowHelp();
        return false;
    case Qt::Key_F5:
        Run_BtnClick();
        return true;
    case Qt::Key_F6:
        Pause_BtnClick();
        return true;
    case Qt::Key_F9:
        SelectWords_BtnClick();
        return true;
    case Qt::Key_F11:
        ShowWordMeanings_Chk->toggle();
        ShowWordMeanings_ChkClick();
        return true;
    case Qt::Key_F12:
        EmphasizeRoots();
        return true;
    default:
        return false;
    }
}

void TMain_Frm::EmphasizeRoots()
{
    if (RichWordFormat.Colors[PrefixSlot] == RichWordFormat.Colors[RootSlot]) {
        RichWordFormat.Colors[RootSlot] = clYellow;
        RichWordFormat.Colors[Root_Slot] = clYellow;
    } else {
        RichWordFormat.Colors[RootSlot] = RichWordFormat.Colors[PrefixSlot];
        RichWordFormat.Colors[Root_Slot] = RichWordFormat.Colors[PrefixSlot];
    }
    RichWordFormat.ShowRootDot = !RichWordFormat.ShowRootDot;
    if (ShowRootDot_Chk->isChecked() != RichWordFormat.ShowRootDot)
        ShowRootDot_Chk->setChecked(RichWordFormat.ShowRootDot); // its handler applies it
    else
        ShowRootDot_ChkClick();
    ShowRootMeanings_Chk->setChecked(RichWordFormat.ShowRootDot);
    ShowCurrentWord();
}

void TMain_Frm::MarkupWord_PnlMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    if (Button == Qt::RightButton) {
        const QPoint global = MarkupWord_Pnl->mapToGlobal(QPoint(X, Y));
        // Left half, halved without rounding: on a card 589 wide, 294 is left and 295 right.
        if (X * 2 < MarkupWord_Pnl->width())
            PreChar_PopMenu->popup(global);
        else
            TaiShaList_PopMenu->popup(global);
        return;
    }
    SqlDataSet *ds = WordDataSet();
    if (!ds || !ds->isActive())
        return;
    auto between = [](int v, int low, int high) { return v > low && v < high; };
    const QRect word = RichWord_Lab->geometry();
    const QRect phonetic = PhoneticSymbol_Lab->geometry();
    if (between(Y, word.top(), word.top() + word.height())) {
        if (between(Y, phonetic.top(), phonetic.top() + phonetic.height()) &&
            between(X, LeftBracket_Lab->x(), RightBracket_Lab->x() + RightBracket_Lab->width())) {
            SetPhoneticSymbolVisible(!PhoneticSymbol_Lab->isVisible());
        } else if (Y > phonetic.top() + phonetic.height()) {
            RichWord_Lab->setVisible(!RichWord_Lab->isVisible());
        }
        return;
    }
    const QRect meaning = Meanings_Lab->geometry();
    if (between(X, meaning.left(), meaning.left() + meaning.width()) &&
        between(Y, meaning.top(), meaning.top() + meaning.height())) {
        ShowWordMeanings_Chk->toggle();
        return;
    }
    const QRect root1 = Root1ShortMeanings_Lab->geometry();
    const int right = std::max(root1.left() + root1.width(),
                               Root2ShortMeanings_Lab->x() + Root2ShortMeanings_Lab->width());
    if (between(Y, root1.top(), root1.top() + root1.height()) && between(X, root1.left(), right))
        ShowRootMeanings_Chk->toggle();
}

void TMain_Frm::PhoneticSymbol_LabClick() { SetPhoneticSymbolVisible(!PhoneticSymbol_Lab->isVisible()); }

void TMain_Frm::ShowHelp()
{
    QString file;
    if (IsSimplifiedChineseSystem() && QFileInfo::exists(QStringLiteral("Help/LexomantisHelp_CN.htm")) && !EnglishOnly)
        file = QStringLiteral("Help/LexomantisHelp_CN.htm");
    else if (QFileInfo::exists(QStringLiteral("Help/LexomantisHelp_EN.chm")))
        file = QStringLiteral("Help/LexomantisHelp_EN.chm");
    else if (QFileInfo::exists(QStringLiteral("Help/LexomantisHelp_EN.htm")))
        file = QStringLiteral("Help/LexomantisHelp_EN.htm");
    if (file.isEmpty())
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}
