/*
 * Simulates mouse-wheel input the way a platform delivers it, after checking that nothing covers
 * the target point.
 */
#include "Wheel.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qtestspontaneevent.h>

QPoint pointOver(QWidget *w)
{
    QWidget *window = w->window();
    const QPoint at = w->mapTo(window, w->rect().center());
    QWidget *hit = window->childAt(at);
    EXPECT_TRUE(hit == w || w->isAncestorOf(hit)) << w->objectName().toStdString();
    return at;
}

void wheelAt(QWidget *window, QPoint at, int notch)
{
    // A delta of 120 is one wheel notch in Qt, so notch -1 gives -120, one step down.
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notch), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(window->windowHandle(), &wheel);
}
