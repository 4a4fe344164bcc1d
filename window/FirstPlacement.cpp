#include "FirstPlacement.h"

#include <utility>

void FirstPlacement::watch(QWindow *window)
{
    m_window = window;
    m_reported = window->geometry();
    // The window's own position and size change only by the window system's reports.
    for (auto changed :
         {&QWindow::xChanged, &QWindow::yChanged, &QWindow::widthChanged, &QWindow::heightChanged})
        connect(window, changed, this, &FirstPlacement::noteReport);
}

void FirstPlacement::asked()
{
    if (!m_window)
        return finish();
    m_asked = m_window->geometry();
    // Asked for where it stands already: no report will come.
    if (m_reported == m_asked)
        finish();
}

void FirstPlacement::noteReport()
{
    m_reported = m_window->geometry();
    if (!m_asked.isNull() && m_reported == m_asked)
        finish();
}

void FirstPlacement::finish()
{
    if (std::exchange(m_done, true))
        return;
    if (auto action = std::exchange(m_pending, {}))
        action();
}

void FirstPlacement::whenDone(std::function<void()> action)
{
    if (m_done)
        action();
    else
        m_pending = std::move(action);
}
