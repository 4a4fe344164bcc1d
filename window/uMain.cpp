#include "uMain.h"

#include "MessageBox.h"
#include "SqlDataSet.h"
#include "TodayTipDlg.h"
#include "uTools.h"
#include "uWordDM.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <limits>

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

} // namespace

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
    // The counter stops at its largest value rather than wrapping round.
    if (R < std::numeric_limits<qint32>::max())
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

QSize TMain_Frm::AvailableSize() const
{
    if (ScreenSizeForTesting.isValid())
        return ScreenSizeForTesting;
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : ScreenSize();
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
        w = Width;
        h = Height;
    }
    // Frame included, the window starts inside the part of the screen that panels leave free.
    FFit = WindowFit(QSize(w, h), screen, AvailableSize());
    FitStartSizeToFrame();
}

// The sizes are the window's outer size; the client area gets what the frame leaves. Before the
// window manager has framed the window its frame is not known, so this runs again once it is.
void TMain_Frm::FitStartSizeToFrame()
{
    const QSize client = FFit.client();
    resize(client);
    const bool extension = client.height() - Main_Pnl->height() - Splitter_Mid->height() -
                               PageBottom_Line->height() > 10;
    Extension_Chk->setChecked(extension);
}

void TMain_Frm::NoteFrameMargins()
{
    // A hidden window's frame is not the one the learner sees (the window manager may have
    // taken it away), so only a shown window tells it.
    if (!isVisible() || !FFit.take(ReadFrameMargins()))
        return;
    // Not from within the event that told the frame: resizing there would reenter the layout.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FitStartSizeToFrame();
            CentreOnScreen();
            FPlacement.asked();
        },
        Qt::QueuedConnection);
}

QMargins TMain_Frm::ReadFrameMargins() const
{
    if (FrameMarginsForTesting)
        return FrameMarginsForTesting();
    // The platform window's answer is the current one; the widget's frame geometry keeps what the
    // last move or resize of the window brought.
    const QWindow *window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

// The window manager may tell the frame without an event of the window's own, so after the first
// showing the frame is read again a few times, until it is known. When the readings are over the
// window is taken as placed, whatever came.
void TMain_Frm::ReadFrameLater(int readings)
{
    if (FPlacement.done())
        return;
    if (readings <= 0)
        return FPlacement.finish();
    QTimer::singleShot(FrameReadIntervalMs, this, [this, readings] {
        if (!FFit.fitted())
            NoteFrameMargins();
        ReadFrameLater(readings - 1);
    });
}

void TMain_Frm::CentreOnScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = FFit.frame();
    const QSize outer = size().grownBy(frame);
    const QPoint corner(area.x() + std::max(0, (area.width() - outer.width()) / 2),
                        area.y() + std::max(0, (area.height() - outer.height()) / 2));
    // The client is placed by the frame the fit trusts: Qt's own frame of the window can still be
    // the one from before the window manager framed it, and would leave the window off centre.
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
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
    // Where the button is on the screen is known once the window stands where the learner sees
    // it; the tip of the day usually outlasts that, a start without it does not.
    FPlacement.whenDone([this] { QCoreApplication::postEvent(this, new PointAtSelectWordsEvent); });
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

void TMain_Frm::PostPendingEdits()
{
    if (!Word_DM)
        return;
    // A grade clicked or a text typed is otherwise written only when the set moves on.
    for (SqlDataSet *set : {Word_DM->Word_Q, Word_DM->RootWord_Q, Word_DM->Query_Q})
        SettleWordEdit(set);
}

void TMain_Frm::FormDestroy()
{
    FDestroyed = true;
    PostPendingEdits();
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
    // The outer size, as the window last showed it with its frame, never beyond the free area.
    const QSize outer = FFit.saved(size());
    BasicParams.Width = outer.width();
    BasicParams.Height = outer.height();
    if (Word_DM && Word_DM->Word_Q->isActive())
        BasicParams.LastWord = Word_DM->Word_Q->isEmpty() ? QString()
                                                          : Word_DM->Word_Q->asString(QStringLiteral("Word"));
    SaveBasicParams(BasicParams);
}

void TMain_Frm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    NoteFrameMargins();
    if (!FShownOnce) {
        FShownOnce = true;
        FPlacement.watch(windowHandle());
        // Centred on the screen at its first showing.
        CentreOnScreen();
        ReadFrameLater(FrameReadings);
        FormShow();
        // Activation follows the first showing; later activations (after a modal box) do not
        // bring the tip back.
        QMetaObject::invokeMethod(this, &TMain_Frm::FormActivate, Qt::QueuedConnection);
    }
}

void TMain_Frm::changeEvent(QEvent *event)
{
    // Keys pressed before the window lost the keyboard are released elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        FKeysDownSeen.clear();
    QWidget::changeEvent(event);
}

bool TMain_Frm::event(QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::Move || t == QEvent::Resize || t == QEvent::ActivationChange)
        NoteFrameMargins();
    if (event->type() == PointAtSelectWordsEvent::type()) {
        WMPointAtSelectWords();
        return true;
    }
    return QWidget::event(event);
}

void TMain_Frm::closeEvent(QCloseEvent *event)
{
    // Not while an export or reset walks the set: the walk would go on over a closing window.
    if (FWalking) {
        event->ignore();
        return;
    }
    // A close given while a word is drawn or graded closes the window once that is done.
    if (InMove()) {
        FCloseDeferred = true;
        event->ignore();
        return;
    }
    Word_Timer->stop();
    Sound_Timer->stop();
    SoundPause_Timer->stop();
    PostPendingEdits();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------------------------------------
// Events of the components that Qt has no signal for

bool TMain_Frm::eventFilter(QObject *watched, QEvent *event)
{
    if (DeferInputDuringMove(watched, event))
        return true;
    const QEvent::Type t = event->type();
    if (t == QEvent::KeyPress || t == QEvent::KeyRelease) {
        // Key preview: only keys meant for this window, before the focused control sees them.
        auto *w = qobject_cast<QWidget *>(watched);
        if (!w || w->window() != this || !isEnabled())
            return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (t == QEvent::KeyPress) {
            // Seen again at each parent the press travels up to; the result is the same.
            FKeysDownSeen.insert(ke->key());
            FormKeyDown(ke->key(), ke->modifiers());
            if (!FormKeyPress(ke->text()))
                return true;
            if (watched == RootJump_Edt)
                RootJump_EdtKeyDown(ke->key());
            return false;
        }
        // Releases: the window's command first, then the control's own handler unless the
        // command consumed the key. A release whose press went elsewhere (a popup, a combo's
        // list, a dialog that closed on the press) is not a command for the window. Taking the
        // key out of the set also keeps the command from running again at each parent the
        // release travels up to.
        if (ke->isAutoRepeat() || !FKeysDownSeen.remove(ke->key()))
            return false;
        const bool consumed = FormKeyUp(ke->key(), ke->modifiers());
        if (!consumed && watched == JumpTo_Edt)
            JumpTo_EdtKeyUp(ke->key());
        if (!consumed && watched == SearchWord_Edt)
            SearchWord_EdtKeyUp(ke->key());
        return consumed;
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
    } else if (LayoutEvent(watched, event)) {
        // Window moves, splitters, memos, detail labels and links (uMainLayout.cpp).
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
