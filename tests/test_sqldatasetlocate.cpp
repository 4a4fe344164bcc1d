#include "SqlDataSet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Exact-match locate answers from a hash kept up to date by posts; these cases compare it with
// what a scan from the first row finds.
namespace
{

class SqlDataSetLocateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath("t.db");
        SqlConnection::createDatabase(
            path, {},
            "CREATE TABLE Words(Word CHAR(8) COLLATE NOCASE, Level TEXT, Memo TEXT);"
            "INSERT INTO Words VALUES ('apple   ', 'A', 'x'), ('Banana', 'B', 'y'),"
            " ('banana', 'C', 'z'), (NULL, 'C', 'n'), ('cherry', 'B', 'Sweet');");
        connection.open(path, {});
        set.setConnection(&connection);
        set.setSql("Select * from Words");
        set.open();
    }
    // The row number found, 0 when none.
    int find(const QString &field, const QVariant &value)
    {
        return set.locate(field, value) ? set.recNo() : 0;
    }

    QTemporaryDir dir;
    QString path;
    SqlConnection connection;
    SqlDataSet set;
};

} // namespace

TEST_F(SqlDataSetLocateTest, FindsTheFirstMatchingRowAsAScanWould)
{
    EXPECT_EQ(find("Word", "apple"), 1);  // padding of a fixed-width column
    EXPECT_EQ(find("Word", "BANANA"), 2); // NOCASE: the first of two
    EXPECT_EQ(find("Word", "banan"), 0);
    EXPECT_EQ(find("Memo", "sweet"), 0); // binary collation
    EXPECT_EQ(find("Memo", "Sweet"), 5);
    EXPECT_EQ(find("Word", QVariant()), 4); // null still found by the scan
}

TEST_F(SqlDataSetLocateTest, FollowsPostsAppendsAndFilters)
{
    ASSERT_EQ(find("Word", "cherry"), 5);
    set.edit();
    set.setValue("Word", "damson");
    set.post();
    EXPECT_EQ(find("Word", "cherry"), 0);
    EXPECT_EQ(find("Word", "damson"), 5);

    ASSERT_EQ(find("Word", "Banana"), 2);
    set.edit();
    set.setValue("Level", "A"); // not the located field
    set.post();
    EXPECT_EQ(find("Word", "banana"), 2);
    set.edit();
    set.setValue("Word", QVariant());
    set.post();
    EXPECT_EQ(find("Word", "banana"), 3); // the other one now

    set.append();
    set.setValue("Word", "elder");
    set.post();
    set.append();
    set.setValue("Word", "Apple");
    set.setValue("Level", "C");
    set.post();
    EXPECT_EQ(find("Word", "elder"), 6);
    EXPECT_EQ(find("Word", "APPLE"), 1);

    set.setFilter("Level <> 'A'");
    set.setFiltered(true);
    EXPECT_EQ(find("Word", "apple"), set.recordCount()); // only the appended one passes
    EXPECT_EQ(find("Word", "banana"), 1);
    set.setFiltered(false);

    set.close();
    set.open(); // read again from the database
    EXPECT_EQ(find("Word", "damson"), 5);
    EXPECT_EQ(find("Word", "apple"), 1);
}
