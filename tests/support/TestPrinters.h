#pragma once

#include <QString>
#include <ostream>

// Readable test output (found by argument-dependent lookup): texts in quotes, and the rows of
// parameter tables by their names instead of byte dumps.
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }

template <typename Case>
requires requires(const Case &c) { c.name; }
void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Tables kept in a file's unnamed namespace are looked up there.
namespace
{
using ::PrintTo;
}
