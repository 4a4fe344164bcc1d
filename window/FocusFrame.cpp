/*
 * Draws a rectangular frame on an owner widget out of four filled QFrame bars, each coloured
 * through the Window role of its palette and letting mouse events through to the widget beneath.
 * SetFrameRect, SetOuterRect and SetPenWidth all end in LayBars, which places the bars around the
 * stored rectangle and raises them over the widget's other children; each setter returns early
 * when nothing changes.
 */
#include "FocusFrame.h"

#include <QFrame>
#include <QWidget>

namespace {
void place(QFrame *bar, int left, int top, int right, int bottom)
{
    bar->setGeometry(left, top, right - left, bottom - top);
}
} // namespace

TFocusFrame::TFocusFrame(QWidget *owner) : QObject(owner)
{
    for (auto &bar : FBars) {
        // Owned by the card widget so that they are painted over it; deleted with the frame.
        bar = new QFrame(owner);
        bar->setFrameShape(QFrame::NoFrame);
        bar->setAutoFillBackground(true);
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    FPenColor = clBlack;
    ApplyColor();
    FPenWidth = 2;
    LayBars({10, 10, 40, 40});
    FFrameRect = {10, 10, 40, 40};
    FVisible = true;
    for (auto *bar : FBars)
        bar->show();
}

TFocusFrame::~TFocusFrame()
{
    for (auto *bar : FBars)
        delete bar;
}

void TFocusFrame::LayBars(const TRectLTRB &r)
{
    const int w = FPenWidth;
    // Each bar is w-1 thick, outside the rectangle: with w 2 and rect {10,10,40,40} the left bar
    // spans x 9 to 10 and the top bar spans x 9 to 41 and y 9 to 10.
    place(LeftBar(), r.Left - w + 1, r.Top - w + 1, r.Left, r.Bottom + w - 1);
    place(RightBar(), r.Right, r.Top - w + 1, r.Right + w - 1, r.Bottom + w - 1);
    place(TopBar(), r.Left - 1, r.Top - w + 1, r.Right + 1, r.Top);
    place(BottomBar(), r.Left - 1, r.Bottom, r.Right + 1, r.Bottom + w - 1);
    // Raised after every relayout so that controls the owner has shown or raised since then do not
    // hide the frame.
    for (auto *bar : FBars)
        bar->raise();
}

void TFocusFrame::SetFrameRect(const TRectLTRB &r)
{
    if (SameRect(r, FFrameRect))
        return;
    FFrameRect = r;
    LayBars(r);
}

void TFocusFrame::SetOuterRect(const TRectLTRB &r)
{
    // Moving each side in by w-1 makes the bars' outer edges land on r: with w 3, a left of 10
    // gives a frame left of 12 and a bar from 10 to 12.
    const int d = FPenWidth - 1;
    SetFrameRect({r.Left + d, r.Top + d, r.Right - d, r.Bottom - d});
}

void TFocusFrame::ApplyColor()
{
    for (auto *bar : FBars) {
        QPalette pal = bar->palette();
        pal.setColor(QPalette::Window, ToQColor(FPenColor));
        bar->setPalette(pal);
    }
}

void TFocusFrame::SetPenColor(TColor color)
{
    if (color == FPenColor)
        return;
    FPenColor = color;
    ApplyColor();
}

void TFocusFrame::SetPenWidth(int width)
{
    // Widths of zero or less are ignored, so the bars never get a negative size.
    if (width <= 0 || width == FPenWidth)
        return;
    FPenWidth = width;
    LayBars(FFrameRect);
}

void TFocusFrame::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    for (auto *bar : FBars)
        bar->setVisible(visible);
}
