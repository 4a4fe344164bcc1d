#pragma once

class QWidget;

// Combo boxes, spin boxes and sliders under root take the mouse wheel only while they have the
// focus, and the wheel no longer gives it to them: over one that has not, the wheel goes on to
// what holds it, so a scrolled page scrolls instead of changing the value under the pointer.
void TakeWheelOnlyWithFocus(QWidget *root);
