#pragma once

#include <QMargins>
#include <QSize>

// The window's start size is its outer size, frame included; the client area gets what the frame
// leaves. The window manager tells the frame only once it has framed the window, and what it tells
// meanwhile can be nothing or nonsense (negative sides while it reparents). So a reading of the
// frame counts only when it is plausible, the client is fitted once, to the first real frame, and
// no size beyond the screen's free area is applied or kept.
class WindowFit
{
public:
    WindowFit() = default;
    // The outer size wanted, the screen's size and the part of it that panels leave free.
    WindowFit(QSize wantedOuter, QSize screen, QSize available);

    // No side negative, each narrower than a tenth of the screen.
    static bool plausible(const QMargins &frame, QSize screen);

    // Takes a reading of the frame; true when the client is to be fitted to it now.
    bool take(const QMargins &reading);
    bool fitted() const { return m_fitted; }
    // The frame last taken; none until a plausible reading came.
    QMargins frame() const { return m_frame; }
    // The wanted outer size cut to the free area, and the client size that gives it.
    QSize outer() const { return m_outer; }
    QSize client() const;
    // The outer size to store for the client size the window has: frame added, cut to the free area.
    QSize saved(QSize client) const;

private:
    QSize m_screen;
    QSize m_available;
    QSize m_outer;
    QMargins m_frame;
    bool m_fitted = false;
};
