/*
 * Keeps the wanted outer size cut to the free area and the last plausible frame, and derives the
 * client and stored sizes by shrinking or growing by that frame.
 */
#include "WindowFit.h"

WindowFit::WindowFit(QSize wantedOuter, QSize screen, QSize available)
    : m_screen(screen), m_available(available), m_outer(wantedOuter.boundedTo(available))
{
}

bool WindowFit::plausible(const QMargins &frame, QSize screen)
{
    // On a screen 1280 wide, a side of 127 passes (1270 < 1280) and 128 fails.
    const auto fits = [](int side, int extent) { return side >= 0 && side * 10 < extent; };
    return fits(frame.left(), screen.width()) && fits(frame.right(), screen.width()) &&
           fits(frame.top(), screen.height()) && fits(frame.bottom(), screen.height());
}

bool WindowFit::take(const QMargins &reading)
{
    if (!plausible(reading, m_screen))
        return false;
    // A plausible frame is stored even after fitting, so saved() uses the latest one; a null frame
    // never triggers the fit.
    m_frame = reading;
    if (m_fitted || reading.isNull())
        return false;
    m_fitted = true;
    return true;
}

QSize WindowFit::client() const
{
    return m_outer.shrunkBy(m_frame);
}

QSize WindowFit::saved(QSize client) const
{
    return client.grownBy(m_frame).boundedTo(m_available);
}
