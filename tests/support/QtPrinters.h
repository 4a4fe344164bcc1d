#pragma once

#include <QRect>
#include <QString>
#include <ostream>

// Readable failure messages for the Qt values the window tests compare.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << p.x() << ',' << p.y();
}
