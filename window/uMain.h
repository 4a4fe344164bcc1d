#pragma once

#include "CommonDialogs.h"
#include "FirstPlacement.h"
#include "FocusFrame.h"
#include "WebView.h"
#include "WindowFit.h"
#include "WordDMHost.h"
#include "uHandleIni.h"
#include "uRichWord.h"
#include "ui_uMain.h"

#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

class QMenu;
class QAction;
class QActionGroup;
class QButtonGroup;
class TTodayTipDlg;
class SqlDataSet;
struct SqlBookmark;
class DataTableModel;
class QPlainTextEdit;
class QTableView;

// The learning window. Component names follow the form (Run_Btn, Word_PC, ...); the window state
// fields keep the names the rest of the program uses (BasicParams, ShowCounter, Busy, ...).
class TMain_Frm : public QWidget, public Ui::TMain_Frm, public WordDMHost
{
    Q_OBJECT

public:
    explicit TMain_Frm(QWidget *parent = nullptr);
    ~TMain_Frm() override;

    // --- window state ---------------------------------------------------------------------
    TBasicParams BasicParams;
    bool HasChineseFonts = false;
    int ShowCounter = 0;
    QString WordSetCondition;
    bool EnglishOnly = false;
    TRichWordFormat RichWordFormat;
    bool Busy = false;
    TFocusFrame *LevelFrame = nullptr;
    int LastWordPanelHeight = 0;
    int LastExamplePanelWidth = 0;
    int MemoShift = 0;
    int LowerAreaHeight = 0;
    bool NumpadDigitDown = false;
    int SoundsPlayed = 0;
    int WordCount = 0;

    // --- non-visual components -----------------------------------------------------------
    QTimer *Word_Timer = nullptr;
    QTimer *Sound_Timer = nullptr;
    QTimer *DelayDefinition_Timer = nullptr;
    QMenu *PreChar_PopMenu = nullptr;
    QMenu *TaiShaList_PopMenu = nullptr;
    QMenu *Grid_PopupMenu = nullptr;
    QAction *GridFont_MI = nullptr;
    QAction *GridColor_MI = nullptr;
    ::ColorDialog ColorDialog;
    ::FontDialog FontDialog;
    ::SaveDialog Save_Dialog;
    TTodayTipDlg *TodayTipDlg = nullptr;
    QButtonGroup *LearnLevel_Btns = nullptr; // the items of LearnLevel_Grp
    QButtonGroup *Morpheme_Btns = nullptr;   // the items of Morpheme_Grp

    // --- start-up and lifecycle (uMain.cpp) -----------------------------------------------
    void FormCreate();
    void InitializeWindow();
    void ApplySettings();
    void SetInitialWindowSize(bool FirstRun, int Width, int Height);
    void FormShow();
    void FormActivate();
    void FormDestroy();
    void PostPendingEdits(); // before the window closes; a refusal is reported
    void SaveSettings();
    void ShowTipOfTheDay(bool AtStartup);
    void Tipoftoday_LabClick();
    void WMPointAtSelectWords();
    void RememberPanelSizes();
    void LayoutDetailMemos();
    // The screen size that start-up fits the window to (also its free area); tests set their own.
    static inline QSize ScreenSizeForTesting;
    // What the window reads of its frame, in place of the platform's answer; for tests.
    static inline std::function<QMargins()> FrameMarginsForTesting;
    // After the first showing the frame is read this many times at most, with this pause between
    // readings (about three seconds in all); tests shorten the pause.
    static constexpr int FrameReadings = 30;
    int FrameReadIntervalMs = 100;

    // --- the word card (uMainCard.cpp) ---------------------------------------------------
    void WordChanged() override;
    void CountWordShown();
    void ShowCurrentWord() override;
    QString GetCurrentWord();
    void LookupMorphemeMeanings(const QString &Morpheme, QString &ShortMeaning, QString &LongMeaning);
    void ShowWordDetails();
    void ShowWordPosition(int Pos, int Total) override;
    static QString PositionText(int Pos, int Total, int Counter); // lines joined by CR
    void UpdatePhoneticSymbol();
    void SetPhoneticSymbolVisible(bool Visible);
    void ClearWordDisplay();
    void FitMarkupLabel();
    void MarkupWord_PnlResize();
    void ScaleWordPanel();
    // The pause before the pronunciation, a timer that a later move restarts; tests shorten it.
    int SoundPauseMs = 400;
    QTimer *SoundPause_Timer = nullptr;

    // --- whole moves (uMainMoves.cpp) ----------------------------------------------------
    // A move of the word set, a grade or a shown word is running; the learner's input waits.
    bool InMove() const { return FMoveDepth > 0; }
    // A move as the learner makes it: a pending change of the row is posted first (a refusal is
    // reported and the change dropped), then Move runs on the data set Word_DS shows.
    void StepWordSet(const std::function<void(SqlDataSet *)> &Move);
    // False when the pending change was refused; the row then shows as stored.
    bool SettleWordEdit(SqlDataSet *Set);
    // Shown once the running move is done, or at once outside a move.
    void ReportAfterMove(const QString &Text);
    // Lets the window paint inside a move without handling the learner's input.
    void LetWindowPaint();

    // --- level frame and grading (uMainLevels.cpp) ---------------------------------------
    void UpdateWordLevelFrame(const QString &Level);
    void PaintWordLevelButton(TColor Color);
    bool GradeCurrentWord(QChar Level);
    void WordLevel_BtnClick();
    void LearnLevel_GrpChange();
    void ShowWordLevelFrame_ChkClick();
    QImage WordLevelGlyph; // 16 x 16, white background

    // --- display options (uMainDisplay.cpp) ----------------------------------------------
    void UppercaseWord_ChkClick();
    void UseNativeDefinition_ChkClick();
    void ShowPhoneticSymbol_ChkClick();
    void ShowRootDot_ChkClick();
    void ShowWordMeanings_ChkClick();
    void ShowRootMeanings_ChkClick();
    void TestItemsInProperty_ChkClick();
    void WordBackgroundColor_BtnClick();
    void WordRootTextColor_BtnClick();
    void WordFont_BtnClick();
    void PhoneticSymbolFont_BtnClick();
    void PhoneticBracketFont_BtnClick();
    void MeaningsFont_BtnClick();
    void RootFont_BtnClick();
    void Config_TSEnter();
    void SetEnglishOnlyMode(bool EnglishOnlyMode);
    void ShiftDefinitionMemos(int Shift);
    void SetWordBackgroundColor(TColor Color);
    void SetRootTextColor(TColor Color);
    void SetWordFont(const QFont &Font, TColor Color, quint8 Charset);
    void SetWordMeaningsFont(const QFont &Font, TColor Color, quint8 Charset);
    void SetRootMeaningsFont(const QFont &Font, TColor Color, quint8 Charset);
    void SetPhoneticSymbolFont(const QFont &Font, TColor Color, quint8 Charset);
    void SetPhoneticBracketFont(const QFont &Font, TColor Color, quint8 Charset);
    int MeasureTextHeight(const QString &FontName, int Size);
    void ApplyFontAndColorSettings(TBasicParams Params);
    void PlaceTestItems(bool InProperty);

    // --- clock (uMainClock.cpp) --------------------------------------------------------------
    void SetRunSpeed(int Seconds, int Times);
    void Speed_CboChange();
    void Run_BtnClick();
    void Pause_BtnClick();
    void Last_BtnClick();
    void Next_BtnClick();
    void Sound_BtnClick();
    void Word_TimerTimer();
    void Sound_TimerTimer();
    void PlayWordSound(SqlDataSet *DataSet) override;
    void PlayCurrentWordSound() override;
    bool IsDefinitionDelayed();
    void StartDefinitionDelay();
    void DefinitionDelay_ChkClick();
    void DefinitionDelay_CboClick();
    void DelayDefinition_TimerTimer();

    // --- word set (uMainWordSet.cpp) ---------------------------------------------------
    void OpenWordSet(const QString &Condition);
    void SetWordSetCondition(const QString &Condition);
    QString GetWordSetFilter() override;
    QString GetWordSetOrder();
    bool IsReverseOrder();
    int CountWordsInSet();
    void FilterByFirstLetter(const QString &Letter);
    void PreChar_MIClick(QAction *Item);
    void SelectTaiShaList(int ListNo);
    void TaiShaList_MIClick(QAction *Item);
    void ApplyLearnLevelFilter();
    void Filter_ChkClick();
    void SelectWords_BtnClick();
    void JumpTo_EdtKeyUp(int Key);
    static const std::array<const char *, 30> TaiShaListBounds;

    // --- look-up pages (uMainLookup.cpp) ----------------------------------------------------
    void Word_PCChange();
    void ShowSameRootWords();
    void SearchWordOnWeb(const QString &Word);
    void SelectSearchSite();
    void SearchWord_EdtKeyUp(int Key);
    void Morpheme_GrpClick();
    void LoadMorphemeGroups();
    void RootJump_EdtKeyDown(int Key);
    void Word_WBDownloadComplete();
    void WordWeb_CboChange();
    QString GetCurrentSiteURL();

    // --- export page (uMainExport.cpp) -----------------------------------------------------
    // The columns of a row that an export pattern can name; null columns are empty.
    struct TExportRow {
        QString Word, EnglishMeanings, NativeMeanings, TestItems, MemoryHelp;
    };
    void Export_BtnClick();
    void Save_BtnClick();
    QString ApplyExportPattern(const QString &Pattern, SqlDataSet *DataSet);
    static QString ApplyExportPattern(const QString &Pattern, const TExportRow &Row, bool ReverseOrder);
    // True when Pattern selects changed rows; the marker is then taken out of it in any case.
    static bool TakeChangedRowsMarker(QString &Pattern);

    // --- progress reset (uMainProgress.cpp) ---------------------------------------------------
    void ClearShowTimes_BtnClick();
    void ClearWordLevel_BtnClick();
    void ResetWordSetProgress(bool ClearShowTimes, bool ClearLevels);
    // An export or a reset is walking the word set.
    bool IsWalkingWordSet() const { return FWalking; }

    // --- keys and card mouse commands (uMainKeys.cpp) ---------------------------------------
    void FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    bool FormKeyPress(const QString &Text); // false: the character is discarded
    bool FormKeyUp(int Key, Qt::KeyboardModifiers Shift); // true: the key is consumed
    void FocusNeutralControl();
    void MarkupWord_PnlMouseUp(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void PhoneticSymbol_LabClick();

    // --- window layout and help (uMainLayout.cpp) ---------------------------------------------
    void ShowTitle_ChkClick();
    void Extension_ChkClick();
    void WordSet_PnlMouseDown(QWidget *Sender, Qt::MouseButton Button, QPoint Pos, QPoint GlobalPos);
    bool IsCaptionPoint(QPoint ClientPos) const; // the top strip answers as a caption
    void Splitter_MidMoved();
    void Example_PanelResize();
    void MemoryHelp_LabClick();
    void EnglishMeanings_labClick();
    void Example_labClick();
    void Synonyms_LabClick();
    void TestItems_LabClick();
    void GridFont_MIClick();
    void GridColor_MIClick();
    void Help_BtnClick();
    void ShowHelp();
    void About_URL_LabClick();
    void About_EMail_LabClick();
    // A page shown or hidden by the program; hiding the current page shows the Property page
    // without running Word_PCChange.
    void SetPageVisible(QWidget *Page, bool Visible);
    static inline const QString HomePageURL = QStringLiteral("https://lexomantis.example/");
    static inline const QString SupportMailAddress = QStringLiteral("support@lexomantis.example");

    // --- detail memos (uMainMemos.cpp) -------------------------------------------------------
    // What a press of the left button at P in a memo's client area starts.
    enum class MemoDrag { None, Move, SizeLeft, SizeRight, SizeTop, SizeBottom };
    static MemoDrag MemoDragAt(QPoint P, QSize Client);
    static Qt::CursorShape MemoCursorAt(QPoint P, QSize Client);
    bool EndUserDragMouseDown(QPlainTextEdit *Sender, Qt::MouseButton Button, QPoint P, QPoint GlobalPos);
    void ChangeCursorByMouseMove(QPlainTextEdit *Sender, QPoint P);
    void Example_PanelMouseMove();
    void ChangeMemoFontByDbleClick(QObject *Sender);
    MemoDrag CurrentMemoDrag() const { return FMemoDrag.Mode; }

    // --- user lists (uMainUserLists.cpp) ------------------------------------------------------
    // Runs the word-list import dialog and takes the four list names back from it.
    void ImportList_BtnClick();
    void AssignUserListNames(const std::array<QString, 4> &Names);
    void ApplyUserListNames();
    // The dialog freezes the window's painting as it closes with OK; the window releases it.
    void ConnectSelectionDialog();

    // --- WordDMHost ---------------------------------------------------------------------------
    void IncShowCounter() override { ++ShowCounter; }
    bool IsWordTimerEnabled() override { return Word_Timer->isActive(); }
    bool IsEnglishOnly() override { return EnglishOnly; }
    bool HasChineseFontsFlag() override { return HasChineseFonts; }

protected:
    // uMain.cpp
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // uMain.cpp
    QSize ScreenSize() const;
    QSize AvailableSize() const; // the screen less its panels
    void FitStartSizeToFrame();
    void NoteFrameMargins();
    QMargins ReadFrameMargins() const;
    void ReadFrameLater(int readings);
    void CentreOnScreen();
    WindowFit FFit; // the outer size at start and the frame the shown window has
    FirstPlacement FPlacement;
    // The private message posted to itself after activation.
    static constexpr int WM_POINT_AT_SELECT_WORDS = 0x8001;
    bool FShownOnce = false;
    bool FDestroyed = false;
    // Keys whose press the window's preview saw and whose release it has not yet handled.
    QSet<int> FKeysDownSeen;

    // uMainMoves.cpp
    class MoveScope
    {
    public:
        explicit MoveScope(TMain_Frm *Window) : w(Window) { ++w->FMoveDepth; }
        ~MoveScope()
        {
            if (--w->FMoveDepth == 0)
                w->FinishMove();
        }
        MoveScope(const MoveScope &) = delete;
        MoveScope &operator=(const MoveScope &) = delete;

    private:
        TMain_Frm *w;
    };
    void FinishMove();
    bool DeferInputDuringMove(QObject *watched, QEvent *event);
    void DropRefusedChange(SqlDataSet *Set, const QString &Reason);
    void SoundPause_TimerTimer();
    int FMoveDepth = 0;
    bool FRecolourOnly = false; // the level frame is recoloured without painting
    std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> FDeferredInput;
    QStringList FPendingReports;
    bool FCloseDeferred = false;
    bool FTickDeferred = false;
    // A timed run's repetitions start with the word's first pronunciation.
    bool FRestartSoundTimerAfterPause = false;

    // uMainSetup.cpp
    void SetupControls();
    void SetupMenus();
    void SetupBindings();
    void ConnectControls();
    void SetComboIndexSilently(QComboBox *combo, int index);
    bool WordQueryShown() const; // Word_DS shows Word_Q
    SqlDataSet *WordDataSet() const; // the data set Word_DS shows

    // uMainCard.cpp: the row of Word_Q whose per-word work was done last, in which opening.
    int FShownRow = -1;
    quint64 FShownSession = 0;

    // uMainDisplay.cpp: label colours and fonts keep the old platform's model (a colour per
    // font, a charset).
    TColor LabelColor(const QLabel *label) const;
    // The font a label was given, which the card may draw smaller to fit a long meaning.
    QFont LabelFont(const QLabel *label) const;
    void SetLabelFont(QLabel *label, const QFont &font, TColor color, quint8 charset);
    QHash<const QLabel *, TColor> FLabelColors;
    QHash<const QLabel *, QFont> FLabelFonts;
    QHash<const QLabel *, quint8> FLabelCharsets;
    TColor FCardColor = clBlack;

    // uMainLookup.cpp
    platform::WebView *WebBrowser(); // Word_WB's web view, made on first use
    bool IsImageSite(); // the current site's URL names images
    std::unique_ptr<platform::WebView> FWebView;

    // uMainExport.cpp
    void AppendExportText(const QString &Text);

    // uMainProgress.cpp
    // Visit gets each row and whether to show the progress and let the window paint there.
    void WalkWordSet(SqlDataSet *DataSet, bool ShowHourglass,
                     const std::function<bool(const SqlBookmark &, bool)> &Visit);
    bool LetMessagesRun(SqlDataSet *DataSet, const SqlBookmark &At);
    bool FWalking = false;

    // uMainKeys.cpp
    void EmphasizeRoots();

    // uMainLayout.cpp
    void ConnectLayoutControls();
    void SetPanelMinimumsFromContents();
    bool LayoutEvent(QObject *watched, QEvent *event); // true: the event is consumed
    bool SplitterMidEvent(QEvent *event);
    bool WindowDragEvent(QObject *watched, QEvent *event);
    void SetUpGrid(QTableView *Grid);
    static constexpr int FormPageHeight = 395; // the page control's height in the form
    int FSplitterDragY = 0;
    int FSplitterStartHeight = 0;
    bool FPageChangeByProgram = false;
    QWidget *FWindowDragSource = nullptr; // the panel whose press the window follows
    Qt::MouseButton FWindowDragButton = Qt::NoButton;
    QPoint FWindowDragOffset;

    // uMainMemos.cpp
    QList<QPlainTextEdit *> DetailMemos() const;
    bool MemoEvent(QObject *watched, QEvent *event);
    void SetScreenCursor(Qt::CursorShape Shape);
    struct MemoDragState {
        QPlainTextEdit *Memo = nullptr;
        MemoDrag Mode = MemoDrag::None;
        QPoint StartGlobal;
        QRect StartGeometry;
    } FMemoDrag;
    bool FScreenCursorSet = false;
};

extern TMain_Frm *Main_Frm;

// The folder of the executable, which the window makes current; tests use a folder of their own.
QString ProgramFolder();
void SetProgramFolderForTesting(const QString &folder);
