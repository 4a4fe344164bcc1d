#include "JetDialect.h"

#include <gtest/gtest.h>

// The parts of a qualified name stay names, the dot written tight or with blanks and comments.
TEST(JetDialect, KeepsPartsOfQualifiedNames)
{
    const struct {
        const char *jet;
        const char *sqlite;
    } cases[] = {
        {"select True.Word, True from Words", "select True.Word, 1 from Words"},
        {"where T . True=True", "where T . True=1"},
        {"where False /* table */ . Flag and W./**/False", "where False /* table */ . Flag and W./**/False"},
        {"where x=True. y", "where x=True. y"},
        {"where x=1.5 and y=True", "where x=1.5 and y=1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(jetToSqlite(QString::fromLatin1(c.jet)), QString::fromLatin1(c.sqlite)) << c.jet;
}
