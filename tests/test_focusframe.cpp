/*
 * Tests TFocusFrame, which outlines a rectangle on an owner widget with four separate QFrame bars
 * rather than by painting. The fixture gives each test a white 200 by 100 owner with a frame
 * created on it, and helpers read the four bar geometries so tests can compare them together. The
 * tests cover the starting state, how SetFrameRect, SetOuterRect and SetPenWidth lay the bars,
 * that a repeated rectangle lays nothing again, the colour seen in a grab of the owner, and that
 * deleting the owner or the frame deletes the bars.
 */
#include "FocusFrame.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <gtest/gtest.h>
#include <ostream>

// Declared at global scope, where QRect lives, so gtest's argument-dependent lookup finds it and
// failures print position and size.
static void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "QRect(" << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height() << ')';
}

namespace
{

struct BarRects {
    QRect left, right, top, bottom;
};

BarRects barRects(const TFocusFrame &f)
{
    // Order left, right, top, bottom, matching the fields of BarRects.
    return {f.LeftBar()->geometry(), f.RightBar()->geometry(), f.TopBar()->geometry(),
            f.BottomBar()->geometry()};
}

void expectBars(const TFocusFrame &f, const BarRects &want)
{
    const BarRects got = barRects(f);
    EXPECT_EQ(got.left, want.left);
    EXPECT_EQ(got.right, want.right);
    EXPECT_EQ(got.top, want.top);
    EXPECT_EQ(got.bottom, want.bottom);
}

// For loops that treat all four bars alike, where their order does not matter.
QList<QFrame *> bars(const TFocusFrame &f)
{
    return {f.TopBar(), f.BottomBar(), f.LeftBar(), f.RightBar()};
}

class FocusFrameTest : public ::testing::Test
{
protected:
    // Owned by the fixture, so it outlives the frame in every test; the frame is its child and is
    // freed with it, so no delete is needed.
    QWidget owner;
    TFocusFrame *frame = nullptr;

    void SetUp() override
    {
        owner.resize(200, 100);
        // A white auto-filled background makes a grab show white wherever no bar covers the owner,
        // which the colour test checks inside the rectangle and in the band while the bars are
        // hidden.
        QPalette pal = owner.palette();
        pal.setColor(QPalette::Window, Qt::white);
        owner.setPalette(pal);
        owner.setAutoFillBackground(true);
        frame = new TFocusFrame(&owner);
    }
};

} // namespace

TEST_F(FocusFrameTest, StartsBlackTwoWideAroundTenTenFortyForty)
{
    EXPECT_EQ(frame->parent(), &owner);
    EXPECT_EQ(frame->PenColor(), clBlack);
    EXPECT_EQ(frame->PenWidth(), 2);
    EXPECT_TRUE(frame->Visible());
    EXPECT_EQ(frame->FrameRect(), (TRectLTRB{10, 10, 40, 40}));
    // With width 2 the bars are 1 pixel thick: the left bar sits at x=9, the right at x=40, and
    // both span y 9 to 40, which is 32 pixels.
    expectBars(*frame,
               {QRect(9, 9, 1, 32), QRect(40, 9, 1, 32), QRect(9, 9, 32, 1), QRect(9, 40, 32, 1)});
    for (QFrame *bar : bars(*frame)) {
        EXPECT_EQ(bar->parentWidget(), &owner);
        EXPECT_FALSE(bar->isHidden());
    }
}

TEST_F(FocusFrameTest, LaysTheBarsAroundTheRectangle)
{
    // Side bars run the full height; top and bottom bars reach one pixel into them.
    const struct {
        TRectLTRB rect;
        int width;
        BarRects bars;
    } cases[] = {
        {{20, 30, 120, 90},
         5,
         {QRect(16, 26, 4, 68), QRect(120, 26, 4, 68), QRect(19, 26, 102, 4),
          QRect(19, 90, 102, 4)}},
        {{0, 0, 10, 10},
         3,
         {QRect(-2, -2, 2, 14), QRect(10, -2, 2, 14), QRect(-1, -2, 12, 2), QRect(-1, 10, 12, 2)}},
        // Width 1 gives bars without thickness.
        {{5, 5, 50, 25},
         1,
         {QRect(5, 5, 0, 20), QRect(50, 5, 0, 20), QRect(4, 5, 47, 0), QRect(4, 25, 47, 0)}},
    };
    // From the first case: width 5 gives thickness 4, so the left bar starts at 20-4=16, 30-4=26
    // and is 90-30+2*4=68 high, while the top bar starts one pixel left of the rectangle, at 19,
    // and is 120-20+2=102 wide.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        frame->SetPenWidth(c.width);
        frame->SetFrameRect(c.rect);
        EXPECT_EQ(frame->FrameRect(), c.rect);
        expectBars(*frame, c.bars);
    }
}

TEST_F(FocusFrameTest, OuterRectWithWidthFiveFillsAFourPixelBandInside)
{
    frame->SetPenWidth(5);
    frame->SetOuterRect({0, 0, 200, 100});
    // SetOuterRect takes the outer edge, so with width 5 the frame rectangle is the outer one
    // shrunk by 4 on every side: 0,0,200,100 gives 4,4,196,96.
    EXPECT_EQ(frame->FrameRect(), (TRectLTRB{4, 4, 196, 96}));
    QRegion covered;
    for (QFrame *bar : bars(*frame))
        covered += bar->geometry();
    // Together the bars cover exactly the 4-pixel band: the whole owner minus the 192 by 92
    // inside.
    EXPECT_EQ(covered, QRegion(0, 0, 200, 100) - QRegion(4, 4, 192, 92));
}

TEST_F(FocusFrameTest, PenWidthAloneRelaysAroundTheSameRectAndIgnoresZeroOrLess)
{
    frame->SetPenWidth(5);
    // A width change keeps the frame rectangle and lays the bars again around it.
    EXPECT_EQ(frame->FrameRect(), (TRectLTRB{10, 10, 40, 40}));
    const BarRects five{QRect(6, 6, 4, 38), QRect(40, 6, 4, 38), QRect(9, 6, 32, 4),
                        QRect(9, 40, 32, 4)};
    expectBars(*frame, five);
    // Zero and negative widths are ignored: the width stays 5 and the bars do not move.
    for (int ignored : {0, -3}) {
        frame->SetPenWidth(ignored);
        EXPECT_EQ(frame->PenWidth(), 5);
        expectBars(*frame, five);
    }
}

TEST_F(FocusFrameTest, TheSameRectangleAgainChangesNothing)
{
    frame->SetFrameRect({20, 20, 60, 60});
    // A bar moved by someone else stays where it is: nothing is laid again.
    frame->LeftBar()->move(150, 50);
    frame->SetFrameRect({20, 20, 60, 60});
    EXPECT_EQ(frame->LeftBar()->pos(), QPoint(150, 50));
    // One coordinate differs, so the bars are laid again: the left bar returns to 19,19 and is
    // 61-20+2=43 high.
    frame->SetFrameRect({20, 20, 60, 61});
    EXPECT_EQ(frame->LeftBar()->geometry(), QRect(19, 19, 1, 43));
}

TEST_F(FocusFrameTest, BarsPaintInPenColourWhileVisible)
{
    frame->SetPenWidth(5);
    frame->SetOuterRect({0, 0, 200, 100});
    // x=2 lies in the 4-pixel band, while 50,50 is inside the rectangle and must stay the owner's
    // white.
    const QPoint inBand(2, 50), inside(50, 50);
    const struct {
        TColor color;
        bool visible;
        QColor band;
    } steps[] = {
        {clBlack, true, Qt::black},
        {0x008000, true, QColor(0, 128, 0)},
        {0x4080FF, true, QColor(255, 128, 64)},
        // Hidden bars keep their colour; shown again they paint it.
        {0x646464, false, Qt::white},
        {0x646464, true, QColor(100, 100, 100)},
    };
    for (const auto &s : steps) {
        // TColor keeps red in its low byte, so 0x4080FF paints as RGB 255,128,64.
        SCOPED_TRACE(s.color);
        frame->SetPenColor(s.color);
        frame->SetVisible(s.visible);
        EXPECT_EQ(frame->PenColor(), s.color);
        EXPECT_EQ(frame->Visible(), s.visible);
        for (QFrame *bar : bars(*frame))
            EXPECT_EQ(bar->isHidden(), !s.visible);
        // Grabbing renders the owner together with its child bars, so the pixels show what is
        // really drawn.
        const QImage shot = owner.grab().toImage();
        EXPECT_EQ(shot.pixelColor(inBand), s.band);
        EXPECT_EQ(shot.pixelColor(inside), QColor(Qt::white));
    }
}

TEST(FocusFrame, GoesWithItsOwnerAndTakesItsBarsWithIt)
{
    // Deleting the owner must delete the frame and its bars; a QPointer turns null when its object
    // is destroyed.
    auto *owner = new QWidget;
    QPointer<TFocusFrame> frame = new TFocusFrame(owner);
    QPointer<QFrame> bar = frame->TopBar();
    delete owner;
    EXPECT_TRUE(frame.isNull());
    EXPECT_TRUE(bar.isNull());

    // Here the owner lives on the stack and only the frame is deleted, which must still remove the
    // bars it placed on the owner.
    QWidget card;
    auto *own = new TFocusFrame(&card);
    QList<QPointer<QFrame>> owned;
    for (QFrame *b : bars(*own))
        owned << b;
    delete own;
    for (const auto &b : owned)
        EXPECT_TRUE(b.isNull());
}
