/*
 * Lets the learner move and size the detail memos inside Example_Panel with the mouse, shows a
 * cursor that tells what a press would do, and changes fonts by double-click. MemoEvent is the
 * entry point for mouse events on memo viewports and a few edit fields. A left press on a memo's
 * edge or corner fills FMemoDrag, later moves reshape the memo from the geometry it had at the
 * press, and the left release clears the drag. Cursors are set as an application override cursor,
 * and FScreenCursorSet makes sure each one set is restored once. Memos that are not children of
 * Example_Panel are never dragged.
 */
#include "uMain.h"

#include "uTools.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

// ------------------------------------------------------------------------------------------------
// Detail memos: the learner hides, moves, sizes and re-fonts them for the run.

QList<QPlainTextEdit *> TMain_Frm::DetailMemos() const
{
    // MemoEvent and ConnectLayoutControls walk this list to recognise and set up the memos.
    return {MemoryHelp_DBMemo, EnglishMeanings_Memo, ExampleItems_Memo, SynonymWords_DBMemo,
            TestItems_Memo};
}

// A corner takes precedence over a side, so a press in a corner moves the memo. GetPointSide
// values 1 to 4 map to left, right, top and bottom, and anything else starts no drag.
TMain_Frm::MemoDrag TMain_Frm::MemoDragAt(QPoint P, QSize Client)
{
    const TRect r = ToTRect(QRect(QPoint(0, 0), Client));
    if (IsPointInCorner(P, r))
        return MemoDrag::Move;
    switch (GetPointSide(P, r)) {
    case 1:
        return MemoDrag::SizeLeft;
    case 2:
        return MemoDrag::SizeRight;
    case 3:
        return MemoDrag::SizeTop;
    case 4:
        return MemoDrag::SizeBottom;
    default:
        return MemoDrag::None;
    }
}

// The near-edge test runs first and yields the arrow, before corner and side are checked.
Qt::CursorShape TMain_Frm::MemoCursorAt(QPoint P, QSize Client)
{
    const TRect r = ToTRect(QRect(QPoint(0, 0), Client));
    if (IsPointNearEdge(P, r))
        return Qt::ArrowCursor;
    if (IsPointInCorner(P, r))
        return Qt::DragMoveCursor;
    const int side = GetPointSide(P, r);
    if (side == 1 || side == 2)
        return Qt::SizeHorCursor;
    if (side == 3 || side == 4)
        return Qt::SizeVerCursor;
    return Qt::ArrowCursor;
}

bool TMain_Frm::EndUserDragMouseDown(QPlainTextEdit *Sender, Qt::MouseButton Button, QPoint P,
                                     QPoint GlobalPos)
{
    // A memo placed by a layout (the TestItems page) would be put back at once.
    if (Button != Qt::LeftButton || Sender->parentWidget() != Example_Panel)
        return false;
    // Measured on the viewport, because the events arrive in viewport coordinates.
    const MemoDrag mode = MemoDragAt(P, Sender->viewport()->size());
    if (mode == MemoDrag::None)
        return false;
    // Every later move is measured from this start point and geometry rather than from the
    // previous move.
    FMemoDrag = {Sender, mode, GlobalPos, Sender->geometry()};
    // Consuming the press keeps the memo from starting a text selection while the memo is dragged.
    return true;
}

void TMain_Frm::SetScreenCursor(Qt::CursorShape Shape)
{
    // The default cursor is no screen cursor at all: every control shows its own again.
    if (Shape == Qt::ArrowCursor) {
        // Qt stacks override cursors, so only a cursor this code set is restored. A new shape
        // replaces the top one instead of pushing another.
        if (FScreenCursorSet)
            QApplication::restoreOverrideCursor();
        FScreenCursorSet = false;
    } else if (FScreenCursorSet) {
        QApplication::changeOverrideCursor(QCursor(Shape));
    } else {
        QApplication::setOverrideCursor(QCursor(Shape));
        FScreenCursorSet = true;
    }
}

void TMain_Frm::ChangeCursorByMouseMove(QPlainTextEdit *Sender, QPoint P)
{
    // Memos outside Example_Panel always get the arrow.
    SetScreenCursor(Sender->parentWidget() == Example_Panel
                        ? MemoCursorAt(P, Sender->viewport()->size())
                        : Qt::ArrowCursor);
}

void TMain_Frm::Example_PanelMouseMove()
{
    SetScreenCursor(Qt::ArrowCursor);
}

void TMain_Frm::ChangeMemoFontByDbleClick(QObject *Sender)
{
    auto *w = qobject_cast<QWidget *>(Sender);
    // Only text widgets are re-fonted, so w is non-null past this point.
    if (!qobject_cast<QPlainTextEdit *>(Sender) && !qobject_cast<QTextEdit *>(Sender) &&
        !qobject_cast<QLineEdit *>(Sender))
        return;
    // The dialog opens with the widget's current font and text colour, and cancelling leaves the
    // widget unchanged.
    FontDialog.Font = w->font();
    FontDialog.Color = FromQColor(w->palette().color(QPalette::Text));
    if (!FontDialog.Execute(this))
        return;
    w->setFont(FontDialog.Font);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, ToQColor(FontDialog.Color));
    w->setPalette(pal);
}

bool TMain_Frm::MemoEvent(QObject *watched, QEvent *event)
{
    const QEvent::Type t = event->type();
    if (t == QEvent::Leave && !FMemoDrag.Memo) {
        // A quick move can skip the panel's surface: a sizing cursor must not stay over the
        // rest of the window.
        for (QPlainTextEdit *memo : DetailMemos())
            if (watched == memo->viewport())
                SetScreenCursor(Qt::ArrowCursor);
        return false;
    }
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseMove &&
        t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const QPoint global = me->globalPosition().toPoint();

    if (FMemoDrag.Memo) {
        // During a drag only the dragged memo's viewport takes part, and every event of that
        // viewport is consumed.
        if (watched != FMemoDrag.Memo->viewport())
            return false;
        if (t == QEvent::MouseMove) {
            // Within the parent panel, never smaller than a line of text.
            const QRect area = FMemoDrag.Memo->parentWidget()->rect();
            // Example of a move: a panel 400 wide, a memo 150 wide at x 300, and d.x 80 give x
            // 380, which is clamped to 250. Sizing the left edge of a memo spanning 10 to 109 by
            // 95 is clamped to 90, leaving the 20-pixel minimum.
            const QPoint d = global - FMemoDrag.StartGlobal;
            const int minSize = 20;
            QRect g = FMemoDrag.StartGeometry;
            switch (FMemoDrag.Mode) {
            case MemoDrag::Move:
                g.moveTo(std::clamp(g.x() + d.x(), 0, std::max(0, area.width() - g.width())),
                         std::clamp(g.y() + d.y(), 0, std::max(0, area.height() - g.height())));
                break;
            case MemoDrag::SizeLeft:
                g.setLeft(std::clamp(g.left() + d.x(), 0, g.right() + 1 - minSize));
                break;
            case MemoDrag::SizeRight:
                g.setRight(std::clamp(g.right() + d.x(), g.left() + minSize - 1, area.width() - 1));
                break;
            case MemoDrag::SizeTop:
                g.setTop(std::clamp(g.top() + d.y(), 0, g.bottom() + 1 - minSize));
                break;
            case MemoDrag::SizeBottom:
                g.setBottom(
                    std::clamp(g.bottom() + d.y(), g.top() + minSize - 1, area.height() - 1));
                break;
            case MemoDrag::None:
                break;
            }
            FMemoDrag.Memo->setGeometry(g);
        } else if (t == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton) {
            // Only the left button's release ends the drag.
            FMemoDrag = {};
        }
        return true;
    }

    for (QPlainTextEdit *memo : DetailMemos()) {
        if (watched != memo->viewport())
            continue;
        const QPoint p = me->position().toPoint();
        if (t == QEvent::MouseButtonPress)
            return EndUserDragMouseDown(memo, me->button(), p, global);
        // The cursor is updated only with no button held, so a text selection keeps its own
        // cursor.
        if (t == QEvent::MouseMove && me->buttons() == Qt::NoButton)
            ChangeCursorByMouseMove(memo, p);
        else if (t == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton)
            ChangeMemoFontByDbleClick(memo);
        // Returning false lets the memo handle the event itself as well.
        return false;
    }
    if (t == QEvent::MouseButtonDblClick && me->button() == Qt::LeftButton) {
        for (QWidget *w : std::initializer_list<QWidget *>{ExportPattern_Memo->viewport(),
                                                           Export_Memo->viewport()})
            if (watched == w) {
                // The export memos are watched through their viewports, so the font goes to the
                // editor that owns the viewport.
                ChangeMemoFontByDbleClick(w->parentWidget());
                return false;
            }
        for (QWidget *w : std::initializer_list<QWidget *>{
                 NativeMeanings_DBEdit, EnglishMeanings_DBEdit, MemoryHelp_DBEdit})
            if (watched == w) {
                // These edit fields are watched directly and are re-fonted themselves.
                ChangeMemoFontByDbleClick(w);
                return false;
            }
    }
    return false;
}
