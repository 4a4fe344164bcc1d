#include "QtPrinters.h"
#include "SharedDatabase.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// What a data set knows of a column (its collation, a width a CHECK gives it) follows a change
// another program makes to the schema, at the next open: of a statement the set has run before
// and of one it runs for the first time.
namespace
{

struct SchemaChange {
    const char *name;
    const char *before; // table T, with the row 'abc' in the column looked at
    QStringList change; // run by the other program
    const char *column;
    bool noCase; // after the change; a locate of "ABC" finds 'abc' then
    int width;
    const char *appended; // a value posted into the column after the change
    bool accepted;
};

QStringList madeAnew(const char *column)
{
    return {QStringLiteral("DROP TABLE T"),
            QStringLiteral("CREATE TABLE T(Word TEXT %1)").arg(QLatin1String(column)),
            QStringLiteral("INSERT INTO T VALUES ('abc')")};
}

class SchemaChangedElsewhere : public ::testing::TestWithParam<SchemaChange>
{
};

TEST_P(SchemaChangedElsewhere, IsSeenAtTheNextOpen)
{
    const SchemaChange &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("t.db");
    SqlConnection::createDatabase(path, {}, QString::fromLatin1(c.before));
    SqlConnection connection;
    connection.open(path, {});
    SqlDataSet set;
    set.setConnection(&connection);
    const QString runBefore = QStringLiteral("select * from T");
    set.setSql(runBefore);
    set.open();
    set.close();

    runPeer(path, {}, c.change);

    const QString column = QLatin1String(c.column);
    for (const QString &sql : {runBefore, QStringLiteral("select * from T where rowid > 0")}) {
        SCOPED_TRACE(sql.toStdString());
        set.setSql(sql);
        set.open();
        EXPECT_EQ(set.fieldByName(column).isNoCase(), c.noCase);
        EXPECT_EQ(set.fieldByName(column).size(), c.width);
        EXPECT_EQ(set.locate(column, QStringLiteral("ABC")), c.noCase);
        const qint64 rows = queryValue(path, {}, QStringLiteral("select count(*) from T")).toLongLong();
        set.append();
        set.setValue(column, QLatin1String(c.appended));
        if (c.accepted) {
            EXPECT_NO_THROW(set.post());
            EXPECT_EQ(queryValue(path, {}, QStringLiteral("select count(*) from T")).toLongLong(),
                      rows + 1);
        } else {
            // Refused by the set itself, which names the column and its width.
            try {
                set.post();
                ADD_FAILURE() << "posted";
            } catch (const SqlError &e) {
                EXPECT_TRUE(e.message().startsWith(
                    QStringLiteral("%1 takes at most %2 characters").arg(column).arg(c.width)))
                    << e.message().toStdString();
            }
            set.cancel();
        }
        set.close();
    }
}

INSTANTIATE_TEST_SUITE_P(
    SqlDataSet, SchemaChangedElsewhere,
    ::testing::Values(
        SchemaChange{"NoCaseRemoved",
                     "CREATE TABLE T(Word TEXT COLLATE NOCASE CHECK (length(Word) <= 4));"
                     "INSERT INTO T VALUES ('abc')",
                     madeAnew("CHECK (length(Word) <= 8)"), "Word", false, 8, "abcdefgh", true},
        SchemaChange{"NoCaseAdded",
                     "CREATE TABLE T(Word TEXT CHECK (length(Word) <= 8));"
                     "INSERT INTO T VALUES ('abc')",
                     madeAnew("COLLATE NOCASE CHECK (length(Word) <= 8)"), "Word", true, 8,
                     "abcdefgh", true},
        SchemaChange{"WidthWidened",
                     "CREATE TABLE T(Word TEXT CHECK (length(Word) <= 4));"
                     "INSERT INTO T VALUES ('abc')",
                     madeAnew("CHECK (length(Word) <= 8)"), "Word", false, 8, "abcdefgh", true},
        SchemaChange{"WidthNarrowed",
                     "CREATE TABLE T(Word TEXT CHECK (length(Word) <= 8));"
                     "INSERT INTO T VALUES ('abc')",
                     madeAnew("CHECK (length(Word) <= 4)"), "Word", false, 4, "abcdefgh", false},
        SchemaChange{"ColumnAddedWithACheck",
                     "CREATE TABLE T(Word TEXT); INSERT INTO T VALUES ('x')",
                     {QStringLiteral("ALTER TABLE T ADD COLUMN Note TEXT CHECK (length(Note) <= 3)"),
                      QStringLiteral("UPDATE T SET Note = 'abc'")},
                     "Note", false, 3, "abcd", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
