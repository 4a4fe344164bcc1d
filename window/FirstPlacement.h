#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <functional>

// At its first showing the window is centred, and centred again once it is fitted to the frame
// the window manager told. The window system carries a move out some time after it was asked
// for, and Qt's geometry of the window is the one asked for meanwhile: where the window's
// controls are on the screen is known once the window system has reported the geometry asked
// for last, or once nothing more is to be asked.
class FirstPlacement : public QObject
{
public:
    // Follows the window system's reports of the window's place and size.
    void watch(QWindow *window);
    // The window has just been asked for its final geometry: done once that is reported.
    void asked();
    // Nothing more is to be asked: done now.
    void finish();
    bool done() const { return m_done; }
    // Runs the action once done; at once when done already.
    void whenDone(std::function<void()> action);

private:
    void noteReport();

    QPointer<QWindow> m_window;
    QRect m_asked;
    QRect m_reported;
    bool m_done = false;
    std::function<void()> m_pending;
};
