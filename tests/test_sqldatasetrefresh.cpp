// The current row of a data set read again, and a count raised in the database itself, while
// another connection writes the same rows.
#include "QtPrinters.h"
#include "SqlDataSet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Word is a fixed-width, case-blind column, and each row starts with known values. The tests rely
// on banana starting at ShowCount 0 with Memo 'long', on cherry's NULL Memo, and on the starting
// ShowCount total of 3 + 0 + 1 = 4.
const char *const kSchema =
    "CREATE TABLE Words(Word CHAR(8) COLLATE NOCASE NOT NULL, LearnLevel CHAR(1) DEFAULT 'C',"
    " ShowCount INTEGER DEFAULT 0, IsChanged BOOLEAN DEFAULT 0, Memo TEXT);"
    "INSERT INTO Words(Word, LearnLevel, ShowCount, IsChanged, Memo) VALUES"
    " ('apple', 'B', 3, 1, 'sweet'), ('banana', 'C', 0, 0, 'long'), ('cherry', 'C', 1, 0, NULL);";

// The set is open on "banana"; `other` is a second connection to the same file.
class RowsWrittenElsewhere : public ::testing::Test
{
protected:
    // Both connections are opened on the same file. The set is only bound here, because each test
    // chooses its own SELECT through openOnBanana.
    void SetUp() override
    {
        path = dir.filePath(QStringLiteral("t.db"));
        SqlConnection::createDatabase(path, {}, QString::fromLatin1(kSchema));
        connection.open(path, {});
        other.open(path, {});
        set.setConnection(&connection);
    }
    // Opens the set on the given statement and moves to banana. A failed ASSERT here returns only
    // from this helper, so gtest goes on running the calling test.
    void openOnBanana(const QString &sql)
    {
        set.setSql(sql);
        set.open();
        ASSERT_TRUE(set.locate(QStringLiteral("Word"), QStringLiteral("banana")));
    }
    // Reads through `other`, never through the set's connection, so it shows what is stored. It
    // returns the first column of the first row, or a null QVariant when no row comes back.
    QVariant scalar(const QString &sql)
    {
        SqlStatement stmt(other, sql);
        return stmt.step() ? stmt.value(0) : QVariant();
    }
    // The column text is spliced into the SELECT, so callers can also pass expressions such as
    // count(*) or ShowCount||Memo.
    QVariant stored(const QString &column)
    {
        return scalar(QStringLiteral("SELECT %1 FROM Words WHERE Word='banana'").arg(column));
    }

    QTemporaryDir dir;
    QString path;
    SqlConnection connection, other;
    SqlDataSet set;
};

// name labels the instantiated test; sql is the statement the set opens.
struct Shape {
    const char *name;
    const char *sql;
};

class RefreshedRow : public RowsWrittenElsewhere, public ::testing::WithParamInterface<Shape>
{
};

} // namespace

// Another connection rewrites banana and also apple's ShowCount. A refresh must take in banana's
// new values and leave every other row as first read.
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
    // Only the WithAnExpression shape has MemoLength. length('written elsewhere') is 7 + 1 + 9 =
    // 17, which shows that computed columns are read again too.
    if (set.fieldIndex(QStringLiteral("MemoLength")) >= 0) {
        EXPECT_EQ(set.asInteger(QStringLiteral("MemoLength")), 17);
    }
    EXPECT_EQ(set.state(), DataSetState::Browse);
    // The refresh emits exactly one recordChanged, and its first argument is an empty string.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QString());
    // Only the current row is read again; locate finds it under its new name.
    set.first();
    // Apple still shows its 3, not the 99 stored by the other connection.
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 3);
    // The located field is NOCASE, so KIWI finds the stored 'kiwi'; the old name banana is no
    // longer in the index.
    EXPECT_TRUE(set.locate(QStringLiteral("Word"), QStringLiteral("KIWI")));
    EXPECT_FALSE(set.locate(QStringLiteral("Word"), QStringLiteral("banana")));

    // Opened on another statement, the set reads its new columns again.
    set.close();
    // Here the columns come in another order and apple is the row the set stands on, so the
    // refresh must match values to columns by the new statement.
    set.setSql(QStringLiteral("Select ShowCount, Word from Words order by Word"));
    set.open();
    other.execute(QStringLiteral("UPDATE Words SET ShowCount=5 WHERE Word='apple'"));
    ASSERT_TRUE(set.refreshRecord());
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 5);
    EXPECT_EQ(set.asString(QStringLiteral("Word")), QStringLiteral("apple"));
}

// Each instance is named after its Shape's name.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RefreshedRow,
    ::testing::Values(Shape{"AllColumns", "Select * from Words order by Word"},
                      Shape{"SomeColumns", "select Memo, ShowCount, Word, LearnLevel from Words W "
                                           "where ShowCount < 10 order by Word"},
                      Shape{"WithAnExpression",
                            "Select Word, LearnLevel, ShowCount, Memo, "
                            "length(Memo) AS MemoLength from Words order by Word"}),
    [](const auto &info) { return std::string(info.param.name); });

// Each case runs in turn on banana, which starts at 0. With 15 written elsewhere, +1 gives 16 and
// not 1; with no write, +1 gives 17; a stored NULL plus 1 gives 1; a stored 4 plus 3 gives 7. The
// set then shows the stored value and the LearnLevel written elsewhere, so the increment reads the
// row back.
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
        // The stored IsChanged stays at its 0 across every increment.
        EXPECT_EQ(stored(QStringLiteral("IsChanged")).toInt(), 0);
    }
    // A pending edit is posted first.
    set.edit();
    set.setValue(QStringLiteral("Memo"), QStringLiteral("edited"));
    ASSERT_TRUE(set.incrementField(QStringLiteral("ShowCount")));
    EXPECT_EQ(stored(QStringLiteral("Memo")).toString(), QStringLiteral("edited"));
    EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 8);
}

// After banana is deleted elsewhere, both calls return false and no recordChanged is emitted. The
// set keeps its three rows and the values it read. The stored total stays at apple's 3 plus
// cherry's 1, so nothing was inserted in banana's place.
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

namespace
{

// A write to the current row; whether it reports the row written.
struct StoredRowWrite {
    // name labels the test; run returns whether the row was written or read again.
    const char *name;
    bool (*run)(SqlDataSet &set);
};

// What another connection puts under banana's rowid after deleting it.
struct Replacement {
    // word is spliced into the INSERT as written, padding included.
    const char *name;
    const char *word;
    bool sameWord; // the word read, written anew: still the row the set read
};

// These are the same statements as RefreshedRow's, except that SomeColumns has no ShowCount
// filter.
const Shape kShapes[] = {
    {"AllColumns", "Select * from Words order by Word"},
    {"SomeColumns", "select Memo, ShowCount, Word, LearnLevel from Words W order by Word"},
    {"WithAnExpression", "Select Word, LearnLevel, ShowCount, Memo, length(Memo) AS MemoLength "
                         "from Words order by Word"}};

// Every write is crossed with every replacement and every shape, giving 3 × 2 × 3 = 18 cases.
class ReplacedRow
    : public RowsWrittenElsewhere,
      public ::testing::WithParamInterface<std::tuple<StoredRowWrite, Replacement, Shape>>
{
protected:
    // Each column is quoted and the results are concatenated, so a NULL and the text 'NULL' stay
    // distinct. The whole stored row then compares as one string.
    QVariant storedRow(qint64 rowid)
    {
        return scalar(QStringLiteral("SELECT quote(Word)||quote(LearnLevel)||quote(ShowCount)||"
                                     "quote(IsChanged)||quote(Memo) FROM Words WHERE rowid=%1")
                          .arg(rowid));
    }
};

} // namespace

// Rows are identified by Word in Words. Banana is deleted and a new row is inserted under the same
// rowid. The write may succeed only when that row still holds the word the set read; 'BANANA  '
// counts as the same word in capitals and padded to eight.
TEST_P(ReplacedRow, IsWrittenOnlyWhileItIsStillTheWordRead)
{
    const auto &[write, replacement, shape] = GetParam();
    set.setRowIdentity(QStringLiteral("Words"), QStringLiteral("Word"));
    openOnBanana(QString::fromLatin1(shape.sql));
    const qint64 rowid =
        scalar(QStringLiteral("SELECT rowid FROM Words WHERE Word='banana'")).toLongLong();
    other.execute(QStringLiteral("DELETE FROM Words WHERE rowid=%1").arg(rowid));
    other.execute(QStringLiteral("INSERT INTO Words(rowid, Word, LearnLevel, ShowCount, IsChanged, "
                                 "Memo) VALUES (%1, '%2', 'C', 7, 0, 'replacement')")
                      .arg(rowid)
                      .arg(QLatin1String(replacement.word)));
    // Taken before the write, so the failing cases can prove the row was left untouched.
    const QVariant before = storedRow(rowid);

    EXPECT_EQ(write.run(set), replacement.sameWord);

    EXPECT_EQ(set.state(), DataSetState::Browse);
    // After a post Memo reads 'noted'; after a count or a reread it reads 'replacement'. Either
    // way it is not the 'long' first read.
    if (replacement.sameWord) {
        // Written, or read again: the set shows the row as stored.
        EXPECT_NE(set.asString(QStringLiteral("Memo")), QStringLiteral("long"));
        EXPECT_EQ(
            set.asString(QStringLiteral("LearnLevel")) + set.asString(QStringLiteral("Memo")),
            scalar(QStringLiteral("SELECT LearnLevel||Memo FROM Words WHERE rowid=%1").arg(rowid))
                .toString());
    } else {
        EXPECT_EQ(storedRow(rowid), before);
        // Shown as it was read.
        EXPECT_EQ(set.asString(QStringLiteral("Word")), QStringLiteral("banana"));
        EXPECT_EQ(set.asString(QStringLiteral("Memo")), QStringLiteral("long"));
        EXPECT_EQ(set.asInteger(QStringLiteral("ShowCount")), 0);
    }
    // Apple and cherry must be untouched whichever write ran.
    EXPECT_EQ(scalar(QStringLiteral("SELECT group_concat(ShowCount||Memo) FROM Words WHERE Word "
                                    "IN ('apple', 'cherry')"))
                  .toString(),
              QStringLiteral("3sweet")); // cherry's NULL note drops it from the list
}

INSTANTIATE_TEST_SUITE_P(
    Writes, ReplacedRow,
    ::testing::Combine(
        ::testing::Values(
            StoredRowWrite{"Post",
                           [](SqlDataSet &set) {
                               set.edit();
                               set.setValue(QStringLiteral("Memo"), QStringLiteral("noted"));
                               set.setValue(QStringLiteral("LearnLevel"), QStringLiteral("B"));
                               // When post refuses the row it throws, and the set stays in Edit.
                               // Cancelling returns the set to Browse, which the test checks after
                               // every write.
                               try {
                                   set.post();
                               } catch (const SqlError &e) {
                                   EXPECT_TRUE(e.message().startsWith(
                                       QStringLiteral("Row cannot be located for updating")))
                                       << e.message().toStdString();
                                   EXPECT_EQ(set.state(), DataSetState::Edit);
                                   set.cancel();
                                   return false;
                               }
                               return true;
                           }},
            StoredRowWrite{
                "Count",
                [](SqlDataSet &set) { return set.incrementField(QStringLiteral("ShowCount")); }},
            StoredRowWrite{"Reread", [](SqlDataSet &set) { return set.refreshRecord(); }}),
        ::testing::Values(Replacement{"AnotherWord", "kiwi", false},
                          Replacement{"TheSameWordInCapitalsAndPadded", "BANANA  ", true}),
        ::testing::ValuesIn(kShapes)),
    [](const auto &info) {
        // This gives names such as Post_AnotherWord_AllColumns.
        return std::string(std::get<0>(info.param).name) + '_' + std::get<1>(info.param).name +
               '_' + std::get<2>(info.param).name;
    });

// The SELECT leaves out Word, the identity column. Each of the three writes throws SqlError, and
// banana stays stored as 0 and 'long'.
TEST_F(RowsWrittenElsewhere, ASetThatLeavesOutItsRowIdentityWritesNothing)
{
    set.setRowIdentity(QStringLiteral("Words"), QStringLiteral("Word"));
    set.setSql(QStringLiteral("Select ShowCount, Memo from Words where Memo='long'"));
    set.open();
    EXPECT_THROW(set.incrementField(QStringLiteral("ShowCount")), SqlError);
    EXPECT_THROW(set.refreshRecord(), SqlError);
    set.edit();
    set.setValue(QStringLiteral("Memo"), QStringLiteral("noted"));
    EXPECT_THROW(set.post(), SqlError);
    EXPECT_EQ(stored(QStringLiteral("ShowCount||Memo")).toString(), QStringLiteral("0long"));
}
