#include "uMain.h"

#include "uTools.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QUrl>
#include <QWindow>

// ------------------------------------------------------------------------------------------------
// Window layout

namespace
{
const QColor LightYellow(255, 255, 225);

// Memos and grids keep their colours in the palette, where the font and colour commands
// change them, not in a style sheet that would hide those changes.
void SetBaseColor(QWidget *w, const QColor &color)
{
    w->setStyleSheet(QString());
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
    // The style sheet may have left a palette of its own on the viewport.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
        QPalette vp = area->viewport()->palette();
        vp.setColor(QPalette::Base, color);
        area->viewport()->setPalette(vp);
    }
}
} // namespace

void TMain_Frm::ConnectLayoutControls()
{
    connect(GridFont_MI, &QAction::triggered, this, &TMain_Frm::GridFont_MIClick);
    connect(GridColor_MI, &QAction::triggered, this, &TMain_Frm::GridColor_MIClick);
    for (QTableView *grid :
         {Root_DBGrid, RootWord_DBGrid, WordFactor_DBGrid, SearchWord_DBGrid, SameRootWord_DBGRID})
        SetUpGrid(grid);
    for (QLabel *label :
         {MemoryHelp_Lab, EnglishMeanings_lab, Example_lab, Synonyms_Lab, TestItems_Lab})
        label->setCursor(Qt::PointingHandCursor);
    for (QPlainTextEdit *memo : DetailMemos()) {
        SetBaseColor(memo, LightYellow);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // The cursor tells what a press would do, so the memo must hear moves without a button.
        memo->viewport()->setMouseTracking(true);
    }
    Example_Panel->setMouseTracking(true);
    QTextOption centred = TestItems_Memo->document()->defaultTextOption();
    centred.setAlignment(Qt::AlignHCenter);
    TestItems_Memo->document()->setDefaultTextOption(centred);
    SetPanelMinimumsFromContents();
}

// Panels that place their controls by position have no minimum size of their own, so the
// scroll area of their page would squeeze them instead of scrolling them on a small screen.
void TMain_Frm::SetPanelMinimumsFromContents()
{
    constexpr int margin = 8;
    for (QWidget *panel : {WordLeft_Pnl, SearchDetail_Pnl, Edit_Pnl, About_Pnl}) {
        const QRect r = panel->childrenRect();
        panel->setMinimumSize(std::max(panel->minimumWidth(), r.right() + 1 + margin),
                              std::max(panel->minimumHeight(), r.bottom() + 1 + margin));
    }
    // The memos' widths follow the detail panel, so only its height has a floor: the form's
    // lowest memo.
    Example_Panel->setMinimumHeight(SynonymWords_DBMemo->geometry().bottom() + 1 + margin);
}

// A data grid: one line per row at the usual row height, long texts cut with an ellipsis and
// shown whole in the tooltip (the model gives it), light yellow.
void TMain_Frm::SetUpGrid(QTableView *Grid)
{
    Grid->setWordWrap(false);
    Grid->setTextElideMode(Qt::ElideRight);
    QHeaderView *rows = Grid->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(Grid->fontMetrics().height() + 4);
    rows->setMinimumSectionSize(1);
    SetBaseColor(Grid, LightYellow);
}

void TMain_Frm::ShowTitle_ChkClick()
{
    const bool framed = !(windowFlags() & Qt::FramelessWindowHint);
    const bool wanted = ShowTitle_Chk->isChecked();
    if (wanted != framed) {
        // The client area keeps its place and size on the screen: the caption and the borders
        // go around it, or away from it. geometry() is the client area, without the frame.
        const QRect client = geometry();
        const bool visible = isVisible();
        setUpdatesEnabled(false);
        setWindowFlag(Qt::FramelessWindowHint, !wanted);
        setGeometry(client);
        if (visible)
            show();
        setUpdatesEnabled(true);
    }
    if (Word_PC->currentWidget() == WordWeb_TS)
        SearchWordOnWeb(GetCurrentWord());
}

void TMain_Frm::Extension_ChkClick()
{
    // Sizes as they stand now, also before the window was first shown.
    layout()->activate();
    layout()->setGeometry(rect());
    if (Extension_Chk->isChecked()) {
        if (LowerAreaHeight <= 0)
            LowerAreaHeight = Example_Panel->height() + 35;
        // A start in compact mode leaves the pages a few pixels, which would give back no page:
        // the form's page height then.
        if (LowerAreaHeight <= 10)
            LowerAreaHeight = FormPageHeight;
        // Read before showing: the window's minimum then grows at once and with it the window.
        const int grown = height() + LowerAreaHeight + Splitter_Mid->height();
        Splitter_Mid->show();
        Page_Panel->show();
        resize(width(), grown);
    } else {
        Splitter_Mid->hide();
        LowerAreaHeight = Word_PC->height();
        // Page_Panel holds only the page control and its two side lines.
        const int removed = Page_Panel->height() + Splitter_Mid->height();
        Page_Panel->hide();
        // The window's minimum must stop counting the pages before it shrinks.
        layout()->activate();
        resize(width(), std::max(minimumHeight(), height() - removed));
    }
}

void TMain_Frm::WordSet_PnlMouseDown(QWidget *Sender, Qt::MouseButton Button, QPoint Pos,
                                     QPoint GlobalPos)
{
    FWindowDragSource = nullptr;
    // After the window was made anew (the caption bar hidden or shown) Qt may hold a stale place
    // for it; the press's screen point is the true one. Both moves below measure from that place.
    // (A pixel or two is rounding on a scaled screen.)
    const QPoint stale = Sender->mapToGlobal(Pos) - GlobalPos;
    if (stale.manhattanLength() > 2)
        setGeometry(geometry().translated(-stale));
    // The window follows the mouse itself until this button is released, always at the distance
    // of this press, so it moves exactly as far as the pointer does. A window manager's move would
    // follow the left button only, and one asked for by a quick click, released before the
    // manager took the mouse, would carry the window on until the next click. Only where the
    // program cannot place its windows (Wayland) is the move the compositor's, by the left button.
    if (Button == Qt::LeftButton &&
        QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        if (QWindow *w = windowHandle(); w && w->startSystemMove())
            return;
    }
    FWindowDragSource = Sender;
    FWindowDragButton = Button;
    // Measured from the client area: the frame's size may be stale just as the place was.
    FWindowDragOffset = GlobalPos - geometry().topLeft();
}

bool TMain_Frm::IsCaptionPoint(QPoint ClientPos) const
{
    return ClientPos.y() < Splitter_Mid->y();
}

bool TMain_Frm::WindowDragEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint global = me->globalPosition().toPoint();
    if (FWindowDragSource && t != QEvent::MouseButtonPress) {
        if (watched != FWindowDragSource)
            return false;
        if (t == QEvent::MouseMove)
            setGeometry(QRect(global - FWindowDragOffset, size()));
        else if (me->button() == FWindowDragButton)
            FWindowDragSource = nullptr;
        return true;
    }
    // A press starts afresh: a drag whose release went elsewhere must not lend it its distance.
    if (t != QEvent::MouseButtonPress)
        return false;
    FWindowDragSource = nullptr;
    // The side panels answer any button on their free surface; the top strip is a caption, which
    // the left button drags.
    if (watched == WordNav_Pnl || watched == WordSet_Pnl) {
        // A button or box that leaves a press unanswered (a right press) still is no free surface;
        // a label is part of the surface.
        QWidget *child = static_cast<QWidget *>(watched)->childAt(me->position().toPoint());
        if (child && !qobject_cast<QLabel *>(child))
            return false;
        WordSet_PnlMouseDown(static_cast<QWidget *>(watched), me->button(),
                             me->position().toPoint(), global);
        return true;
    }
    if (watched == Splitter && me->button() == Qt::LeftButton &&
        IsCaptionPoint(mapFromGlobal(global))) {
        WordSet_PnlMouseDown(Splitter, me->button(), me->position().toPoint(), global);
        return true;
    }
    return false;
}

bool TMain_Frm::LayoutEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (watched == Splitter_Mid)
        return SplitterMidEvent(event);
    if (watched == Example_Panel) {
        if (t == QEvent::Resize)
            Example_PanelResize();
        else if (t == QEvent::MouseMove)
            Example_PanelMouseMove();
        return false;
    }
    if (WindowDragEvent(watched, event))
        return true;
    if (MemoEvent(watched, event))
        return true;
    if (t == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *label = qobject_cast<QLabel *>(watched);
        if (!label ||
            !label->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
            return false;
        const std::pair<QLabel *, void (TMain_Frm::*)()> clicks[] = {
            {MemoryHelp_Lab, &TMain_Frm::MemoryHelp_LabClick},
            {EnglishMeanings_lab, &TMain_Frm::EnglishMeanings_labClick},
            {Example_lab, &TMain_Frm::Example_labClick},
            {Synonyms_Lab, &TMain_Frm::Synonyms_LabClick},
            {TestItems_Lab, &TMain_Frm::TestItems_LabClick},
            {About_URL_Lab, &TMain_Frm::About_URL_LabClick},
            {About_EMail_Lab, &TMain_Frm::About_EMail_LabClick}};
        for (const auto &[l, handler] : clicks) {
            if (l == label) {
                (this->*handler)();
                return true;
            }
        }
    }
    return false;
}

bool TMain_Frm::SplitterMidEvent(QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove && t != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    switch (t) {
    case QEvent::MouseButtonPress:
        FSplitterDragY = me->globalPosition().toPoint().y();
        FSplitterStartHeight = Main_Pnl->height();
        return true;
    case QEvent::MouseMove:
        if (me->buttons() & Qt::LeftButton) {
            const int h = std::clamp(FSplitterStartHeight + me->globalPosition().toPoint().y() -
                                         FSplitterDragY,
                                     60, std::max(60, height() - 60));
            Main_Pnl->setFixedHeight(h);
            // The splitter's new place is needed at once, as the release reads it.
            layout()->activate();
        }
        return true;
    case QEvent::MouseButtonRelease:
        Splitter_MidMoved();
        return true;
    default:
        return false;
    }
}

void TMain_Frm::Splitter_MidMoved()
{
    // After a move down the side panels are repainted; after a move up they are not.
    const int top = Splitter_Mid->y();
    if (top > Splitter_Mid->property("Tag").toInt()) {
        WordNav_Pnl->update();
        WordSet_Pnl->update();
    }
    Splitter_Mid->setProperty("Tag", top);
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

void TMain_Frm::MemoryHelp_LabClick()
{
    MemoryHelp_DBMemo->setVisible(MemoryHelp_DBMemo->isHidden());
}
void TMain_Frm::EnglishMeanings_labClick()
{
    EnglishMeanings_Memo->setVisible(EnglishMeanings_Memo->isHidden());
}
void TMain_Frm::Example_labClick()
{
    ExampleItems_Memo->setVisible(ExampleItems_Memo->isHidden());
}
void TMain_Frm::Synonyms_LabClick()
{
    SynonymWords_DBMemo->setVisible(SynonymWords_DBMemo->isHidden());
}
void TMain_Frm::TestItems_LabClick()
{
    TestItems_Memo->setVisible(TestItems_Memo->isHidden());
}

void TMain_Frm::SetPageVisible(QWidget *Page, bool Visible)
{
    const int index = Word_PC->indexOf(Page);
    if (index < 0 || Word_PC->isTabVisible(index) == Visible)
        return;
    // Qt would select the next page itself, and that is no choice of the learner's: the data
    // source and the looked-up pages stay as they are.
    FPageChangeByProgram = true;
    if (!Visible && Word_PC->currentWidget() == Page && Page != Property_TS)
        Word_PC->setCurrentWidget(Property_TS);
    Word_PC->setTabVisible(index, Visible);
    FPageChangeByProgram = false;
}

// ------------------------------------------------------------------------------------------------
// Grid popup menu

namespace
{
QTableView *PopupGrid(QMenu *menu)
{
    return qobject_cast<QTableView *>(menu->property("PopupComponent").value<QObject *>());
}
} // namespace

void TMain_Frm::GridFont_MIClick()
{
    QTableView *grid = PopupGrid(Grid_PopupMenu);
    if (!grid)
        return;
    FontDialog.Font = grid->font();
    FontDialog.Color = FromQColor(grid->palette().color(QPalette::Text));
    if (!FontDialog.Execute(this))
        return;
    grid->setFont(FontDialog.Font);
    QPalette pal = grid->palette();
    pal.setColor(QPalette::Text, ToQColor(FontDialog.Color));
    grid->setPalette(pal);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 4);
}

void TMain_Frm::GridColor_MIClick()
{
    QTableView *grid = PopupGrid(Grid_PopupMenu);
    if (!grid)
        return;
    ColorDialog.Color = FromQColor(grid->palette().color(QPalette::Base));
    if (!ColorDialog.Execute(this))
        return;
    SetBaseColor(grid, ToQColor(ColorDialog.Color));
}

// ------------------------------------------------------------------------------------------------
// Help and the About links

void TMain_Frm::Help_BtnClick()
{
    ShowHelp();
}

void TMain_Frm::ShowHelp()
{
    // Names relative to the program folder, which start-up made current. The English help is a
    // page too: a compiled help file has no viewer on most desktops.
    const QString chinese = QStringLiteral("Help/LexomantisHelp_CN.htm");
    const QString english = QStringLiteral("Help/LexomantisHelp_EN.htm");
    const bool native = IsSimplifiedChineseSystem() && QFileInfo::exists(chinese) && !EnglishOnly;
    const QString path = QFileInfo(native ? chinese : english).absoluteFilePath();
    // Nothing else tells the learner why no help came up.
    QString reason;
    if (!QFileInfo::exists(path))
        reason = QStringLiteral("the file is missing");
    else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        reason = QStringLiteral("no program on this desktop opens it");
    if (!reason.isEmpty())
        ShowInfoMessage(QStringLiteral("Cannot open the help file \"%1\": %2.")
                            .arg(QDir::toNativeSeparators(path), reason));
}

void TMain_Frm::About_URL_LabClick()
{
    QDesktopServices::openUrl(QUrl(HomePageURL));
}

void TMain_Frm::About_EMail_LabClick()
{
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + SupportMailAddress));
}
