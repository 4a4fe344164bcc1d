// Navigation and bookmarks.
#include "SqlDataSetShared.h"

#include <algorithm>

int SqlDataSet::recordCount() const
{
    // Counts only the rows in m_visible, so rows the filter hides are left out; an inactive set
    // counts 0.
    return isActive() ? int(m_visible.size()) : 0;
}

int SqlDataSet::recNo() const
{
    // One-based: a current index of 0 reports 1. No current row, or an inactive set, reports -1.
    return isActive() && m_cur >= 0 ? m_cur + 1 : -1;
}

void SqlDataSet::scrolled()
{
    // Bound controls hear nothing while disabled, but afterScroll is emitted on every move.
    if (!controlsDisabled())
        emit currentChanged();
    emit afterScroll(this);
}

void SqlDataSet::first()
{
    checkActive("move");
    checkBrowseMode();
    if (m_visible.isEmpty())
        return;
    m_cur = 0;
    m_bof = true;
    m_eof = false;
    scrolled();
}

void SqlDataSet::last()
{
    checkActive("move");
    checkBrowseMode();
    if (m_visible.isEmpty())
        return;
    m_cur = int(m_visible.size()) - 1;
    m_bof = false;
    m_eof = true;
    scrolled();
}

int SqlDataSet::moveBy(int distance)
{
    checkActive("move");
    checkBrowseMode();
    if (distance == 0 || m_visible.isEmpty())
        return 0;
    // A set already standing at an end does not report another move towards that end.
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    m_bof = m_eof = false;
    const int count = int(m_visible.size());
    // Widened to 64 bits so a distance near the int limit cannot overflow. With 5 rows, current 3
    // and distance 4, the target 7 is cut to 4, eof is set and 1 is returned.
    qint64 target = qint64(m_cur) + distance;
    if (target >= count) {
        target = count - 1;
        m_eof = true;
    } else if (target < 0) {
        target = 0;
        m_bof = true;
    }
    const int moved = int(target) - m_cur;
    m_cur = int(target);
    scrolled();
    return moved;
}

SqlBookmark SqlDataSet::bookmark() const
{
    if (!isActive() || m_cur < 0)
        return {};
    return {m_visible.at(m_cur), m_session};
}

bool SqlDataSet::bookmarkValid(const SqlBookmark &bookmark) const
{
    if (!isActive() || !bookmark.isValid() || bookmark.session != m_session)
        return false;
    // Needs m_visible sorted ascending. A bookmark taken before the set was closed or reopened
    // carries an older session and fails.
    return std::binary_search(m_visible.cbegin(), m_visible.cend(), bookmark.row);
}

void SqlDataSet::gotoBookmark(const SqlBookmark &bookmark)
{
    checkActive("go to a bookmark");
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        throw SqlError(QStringLiteral("Record not found"));
    // This is the same search that bookmarkValid just passed, so the row is there.
    m_cur = int(std::lower_bound(m_visible.cbegin(), m_visible.cend(), bookmark.row) -
                m_visible.cbegin());
    m_bof = m_eof = false;
    scrolled();
}
