#pragma once

#include "Color.h"

#include <QObject>
#include <QRect>
#include <array>

class QWidget;
class QFrame;

// Four coloured bars laid around a rectangle of a widget: the learning-level frame of the card.
// Rectangles are (left, top, right, bottom) with right/bottom exclusive, as the bars are laid.
struct TRectLTRB {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool operator==(const TRectLTRB &) const = default;
};

class TFocusFrame : public QObject
{
    Q_OBJECT
public:
    explicit TFocusFrame(QWidget *owner);
    ~TFocusFrame() override;

    void SetFrameRect(const TRectLTRB &r);
    void SetOuterRect(const TRectLTRB &r);
    static bool SameRect(const TRectLTRB &a, const TRectLTRB &b) { return a == b; }

    TColor PenColor() const { return FPenColor; }
    void SetPenColor(TColor color);
    int PenWidth() const { return FPenWidth; }
    void SetPenWidth(int width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    TRectLTRB FrameRect() const { return FFrameRect; }

    // Bars in declared order: top, bottom, left, right.
    QFrame *TopBar() const { return FBars[0]; }
    QFrame *BottomBar() const { return FBars[1]; }
    QFrame *LeftBar() const { return FBars[2]; }
    QFrame *RightBar() const { return FBars[3]; }

private:
    void LayBars(const TRectLTRB &r);
    void ApplyColor();

    std::array<QFrame *, 4> FBars{};
    TColor FPenColor = 0;
    int FPenWidth = 2;
    TRectLTRB FFrameRect;
    bool FVisible = true;
};
