/*
 * Installs one shared event filter on the combo boxes, spin boxes and non-scroll-bar sliders under
 * a widget, so that they ignore wheel events while they lack focus. The filter is parented to root
 * and goes with it, and it covers only the children that exist when the function is called.
 */
#include "WheelFocus.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QScrollBar>

namespace {
class WheelWithFocusOnly : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // watched is always one of the widgets the filter was installed on, so the cast holds.
        if (event->type() != QEvent::Wheel || static_cast<QWidget *>(watched)->hasFocus())
            return false;
        // Ignored, the event travels on to the parents.
        event->ignore();
        // Returning true keeps the widget from seeing the event; because it is marked ignored, Qt
        // hands it on to the parent.
        return true;
    }
};

bool holdsAValue(const QWidget *w)
{
    // A scroll bar is what the wheel is meant for.
    return qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           (qobject_cast<const QAbstractSlider *>(w) && !qobject_cast<const QScrollBar *>(w));
}
} // namespace

void TakeWheelOnlyWithFocus(QWidget *root)
{
    auto *filter = new WheelWithFocusOnly(root);
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!holdsAValue(w))
            continue;
        // Under WheelFocus the wheel would give the widget focus; StrongFocus keeps click and Tab
        // focus.
        if (w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
        w->installEventFilter(filter);
    }
}
