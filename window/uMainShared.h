#pragma once

// Small helpers that several parts of the learning window share.

#include <QApplication>
#include <cmath>

namespace lexo_window_detail {

inline int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

// Shows the hourglass until the scope ends, however it ends.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace lexo_window_detail

using lexo_window_detail::RoundHalfEven;
using lexo_window_detail::WaitCursor;
