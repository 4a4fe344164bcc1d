// The current row of a data set read again, and a count raised in the database itself, while
// another connection writes the same rows.
#include "QtPrinters.h"
#include "SqlDataSet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const char *const kSchema =
    "CREATE TABLE Words(Word CHAR(8) COLLATE NOCASE NOT NULL, LearnLevel CHAR(1) DEFAULT 'C',"
    " ShowCount INTEGER DEFAULT 0, IsChanged BOOLEAN DEFAULT 0, Memo TEXT);"
    "INSERT INTO Words(Word, LearnLevel, ShowCount, IsChanged, Memo) VALUES"
    " ('apple', 'B', 3, 1, 'sweet'), ('banana', 'C', 0, 0, 'long'), ('cherry', 'C', 1, 0, NULL);";

// The set is open on "banana"; `other` is a second connection to the same file.
class RowsWrittenElsewhere : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("t.db"));
        SqlConnection::createDatabase(path, {}, QString::fromLatin1(kSchema));
        connection.open(path, {});
        other.open(path, {});
        set.setConnection(&connection);
    }
    void openOnBanana(const QString &sql)
    {
        set.setSql(sql);
        set.open();
        ASSERT_TRUE(set.locate(QStringLiteral("Word"), QStringLiteral("banana")));
    }
    QVariant scalar(const QString &sql)
    {
        SqlStatement stmt(other, sql);
        return stmt.step() ? stmt.value(0) : QVariant();
    }
    QVariant stored(const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Words WHERE Word='banana'").arg(column));
    }

    QTemporaryDir dir;
    QString path;
    SqlConnection connection, other;
    SqlDataSet set;
};

struct Shape {
    const char *name;
    const char *sql;
};

class RefreshedRow : public RowsWrittenElsewhere, public ::testing::WithParamInterface<Shape>
{
};

} // namespace

TEST_P(RefreshedRow, IsTheRowAsStoredAndTellsTheBoundControls)
{
    openOnBanana(QString::fromLatin1(GetParam().sql)); // the locate builds its index
    other.execute(QStringLiteral("UPDATE Words SET Word='kiwi    ', LearnLevel='A', ShowCount=15, "
                                 "Memo='written elsewhere' WHERE Word='banana'"));
    other.execute(QStringLiteral("UPDATE Words SET ShowCount=99 WHERE Word='apple'"));
    QSignalSpy changed(&set, &SqlDataSet::recordChanged);

    ASSERT_TRUE(set.refreshRecord());

    EXPECT_EQ(set.asString(QStringLiteral("Word")), QStringLiteral("kiwi")); // fixed width, trimmed
    EXPECT_EQ(set.asString(QStringLiteral("LearnLevel")), QStringLiteral("A"));
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 15);
    EXPECT_EQ(set.asString(QStringLiteral("Memo")), QStringLiteral("written elsewhere"));
    if (set.fieldIndex(QStringLiteral("MemoLength")) >= 0) {
        EXPECT_EQ(set.asInteger(QStringLiteral("MemoLength")), 17);
    }
    EXPECT_EQ(set.state(), DataSetState::Browse);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    // Only the current row is read again; locate finds it under its new name.
    set.first();
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 3);
    EXPECT_TRUE(set.locate(QStringLiteral("Word"), QStringLiteral("KIWI")));
    EXPECT_FALSE(set.locate(QStringLiteral("Word"), QStringLiteral("banana")));

    // Opened on another statement, the set reads its new columns again.
    set.close();
    set.setSql(QStringLiteral("Select ShowCount, Word from Words order by Word"));
    set.open();
    other.execute(QStringLiteral("UPDATE Words SET ShowCount=5 WHERE Word='apple'"));
    ASSERT_TRUE(set.refreshRecord());
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 5);
    EXPECT_EQ(set.asString(QStringLiteral("Word")), QStringLiteral("apple"));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RefreshedRow,
    ::testing::Values(Shape{"AllColumns", "Select * from Words order by Word"},
                      Shape{"SomeColumns", "select Memo, ShowCount, Word, LearnLevel from Words W "
                                           "where ShowCount < 10 order by Word"},
                      Shape{"WithAnExpression",
                            "Select Word, LearnLevel, ShowCount, Memo, "
                            "length(Memo) AS MemoLength from Words order by Word"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RowsWrittenElsewhere, AnIncrementAddsToTheStoredValueNotToTheOneRead)
{
    openOnBanana(QStringLiteral("Select * from Words order by Word"));
    const struct {
        const char *storedElsewhere; // SQL value another connection writes first; null: none
        qint64 amount;
        qint64 after;
    } cases[] = {{"15", 1, 16}, {nullptr, 1, 17}, {"NULL", 1, 1}, {"4", 3, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.storedElsewhere ? c.storedElsewhere : "none");
        if (c.storedElsewhere)
            other.execute(
                QStringLiteral("UPDATE Words SET ShowCount=%1, LearnLevel='A' WHERE Word='banana'")
                    .arg(QLatin1String(c.storedElsewhere)));
        ASSERT_TRUE(set.incrementField(QStringLiteral("ShowCount"), c.amount));
        EXPECT_EQ(stored(QStringLiteral("ShowCount")).toLongLong(), c.after);
        EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), c.after);
        EXPECT_EQ(set.asString(QStringLiteral("LearnLevel")),
                  stored(QStringLiteral("LearnLevel")).toString());
        EXPECT_EQ(stored(QStringLiteral("IsChanged")).toInt(), 0);
    }
    // A pending edit is posted first.
    set.edit();
    set.setValue(QStringLiteral("Memo"), QStringLiteral("edited"));
    ASSERT_TRUE(set.incrementField(QStringLiteral("ShowCount")));
    EXPECT_EQ(stored(QStringLiteral("Memo")).toString(), QStringLiteral("edited"));
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 8);
}

TEST_F(RowsWrittenElsewhere, ARowDeletedElsewhereStaysAsReadAndNothingIsWritten)
{
    openOnBanana(QStringLiteral("Select * from Words order by Word"));
    other.execute(QStringLiteral("DELETE FROM Words WHERE Word='banana'"));
    QSignalSpy changed(&set, &SqlDataSet::recordChanged);

    EXPECT_FALSE(set.refreshRecord());
    EXPECT_FALSE(set.incrementField(QStringLiteral("ShowCount")));

    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(set.recordCount(), 3);
    EXPECT_EQ(set.asString(QStringLiteral("Word")), QStringLiteral("banana"));
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 0);
    EXPECT_EQ(stored(QStringLiteral("count(*)")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT sum(ShowCount) FROM Words")).toInt(), 4);
}
