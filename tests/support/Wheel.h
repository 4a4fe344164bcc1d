#pragma once

#include <QPoint>

class QWidget;

// The middle of w in its window's coordinates; the widget found there is w or one of its children
// (an editable list's own edit).
QPoint pointOver(QWidget *w);

// One notch of the mouse wheel (down when negative) at `at`, delivered as the platform delivers
// it: to the window at the pointer, which hands it to the widget there and on to its parents.
void wheelAt(QWidget *window, QPoint at, int notch);
