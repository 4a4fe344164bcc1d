#pragma once

// Small helpers that several parts of the learning window share.

#include "WaitCursor.h"

#include <cmath>

namespace lexo_window_detail {

inline int RoundHalfEven(double v) { return int(std::nearbyint(v)); }

} // namespace lexo_window_detail

using lexo_window_detail::RoundHalfEven;
