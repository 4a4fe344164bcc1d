/*
 * Checks SqlDataSet, a cursor over the rows of one SQL statement with the navigation, editing,
 * locate, bookmark, filter and parameter calls of a class-library dataset. Each test builds a
 * fresh database from schema in a temporary folder, opens it on the fixture's connection and
 * points the set at it. What a post wrote is checked through scalar(), which reads through a
 * separate connection, so the file is compared rather than the set's buffer. Signal spies count
 * afterScroll, afterPost, currentChanged and dataSetChanged to pin down when each event fires. The
 * later tests follow the connection's statement cache through preparedCount() and check that
 * column facts follow schema changes.
 */
#include "QtPrinters.h"
#include "SqlDataSet.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Word is CHAR(8) NOCASE and 'apple   ' is stored padded, so reads can be checked for trimming;
// Note's CHECK limits it to 5 characters so a post can be refused; Memo has binary collation, so
// 'Sweet' and 'sweet' differ; the defaults 'C' and 0 appear in appended rows. Ordered by Word the
// rows are apple, Apricot, banana, cherry, date.
const char *const schema =
    "CREATE TABLE Words(Word CHAR(8) COLLATE NOCASE NOT NULL,"
    " LearnLevel CHAR(1) COLLATE NOCASE DEFAULT 'C', ShowCount INTEGER DEFAULT 0,"
    " IsChanged BOOLEAN DEFAULT 0, Note VARCHAR(5) COLLATE NOCASE CHECK(length(Note)<=5),"
    " Memo TEXT);"
    "INSERT INTO Words(Word, LearnLevel, ShowCount, IsChanged, Note, Memo) VALUES"
    " ('apple   ', 'A', 3, 0, NULL, 'Sweet'), ('banana', 'B', 0, 1, 'yel', 'long'),"
    " ('cherry', 'C', 1, 0, 'red', 'stone'), ('date', 'A', 0, 0, NULL, 'palm'),"
    " ('Apricot', 'C', 7, 0, 'or', 'sweet');"
    "CREATE TABLE Groups(GroupID INTEGER, Class CHAR(1));"
    "INSERT INTO Groups VALUES (1, 'P'), (2, 'R');";

class SqlDataSetTest : public ::testing::Test
{
protected:
    // The set uses the fixture's connection, which must be open before the set is opened.
    void SetUp() override
    {
        path = dir.filePath("t.db");
        SqlConnection::createDatabase(path, {}, QString::fromLatin1(schema));
        connection.open(path, {});
        set.setConnection(&connection);
    }
    // The set is closed before its text is replaced; clearSql followed by addSql makes sql the
    // whole statement.
    void openSql(const QString &sql)
    {
        set.close();
        set.clearSql();
        set.addSql(sql);
        set.open();
    }
    // A new connection for each call reads only what was committed to the file, never the set's
    // buffered values.
    QVariant scalar(const QString &sql)
    {
        SqlConnection other;
        other.open(path, {});
        SqlStatement stmt(other, sql);
        return stmt.step() ? stmt.value(0) : QVariant();
    }
    // Collects Word's display text for rows 0 to recordCount()-1 by row index.
    QStringList words()
    {
        QStringList list;
        for (int r = 0; r < set.recordCount(); ++r)
            list.append(set.displayTextAt(r, set.fieldIndex("Word")));
        return list;
    }

    QTemporaryDir dir;
    QString path;
    SqlConnection connection;
    SqlDataSet set;
};

} // namespace

TEST_F(SqlDataSetTest, ScrollEventsFollowTheClassLibraryCursor)
{
    QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
    openSql("Select * from Words order by Word"); // apple apricot banana cherry date
    // Worked path over 5 rows: moveBy 2 from row 2 lands on 4; next on row 5 sets eof, stays on 5
    // and still fires once, while next at eof fires nothing; moveBy -10 clamps to row 1 with bof;
    // last fires again even on the last row; moveBy 99 clamps to 5 with eof.
    const struct {
        const char *step;
        std::function<void(SqlDataSet &)> move;
        int recNo;
        bool bof, eof;
        int events; // after-scroll events this step raised
    } steps[] = {
        {"open", [](SqlDataSet &) {}, 1, true, false, 1},
        {"prior at first", [](SqlDataSet &s) { s.prior(); }, 1, true, false, 0},
        {"next", [](SqlDataSet &s) { s.next(); }, 2, false, false, 1},
        {"moveBy 2", [](SqlDataSet &s) { s.moveBy(2); }, 4, false, false, 1},
        {"next to last", [](SqlDataSet &s) { s.next(); }, 5, false, false, 1},
        {"next past last", [](SqlDataSet &s) { s.next(); }, 5, false, true, 1},
        {"next at end", [](SqlDataSet &s) { s.next(); }, 5, false, true, 0},
        {"prior", [](SqlDataSet &s) { s.prior(); }, 4, false, false, 1},
        {"moveBy -10", [](SqlDataSet &s) { s.moveBy(-10); }, 1, true, false, 1},
        {"moveBy 0", [](SqlDataSet &s) { s.moveBy(0); }, 1, true, false, 0},
        {"last", [](SqlDataSet &s) { s.last(); }, 5, false, true, 1},
        {"last again", [](SqlDataSet &s) { s.last(); }, 5, false, true, 1},
        {"moveBy 3 at end", [](SqlDataSet &s) { s.moveBy(3); }, 5, false, true, 0},
        {"first", [](SqlDataSet &s) { s.first(); }, 1, true, false, 1},
        {"moveBy 99", [](SqlDataSet &s) { s.moveBy(99); }, 5, false, true, 1},
    };
    // openSql already raised one event, so the spy is cleared and each step's own count starts at
    // zero.
    scrolls.clear();
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        // The open step is replayed as close then open so its single event can be counted.
        if (QLatin1String(s.step) == QLatin1String("open")) {
            set.close();
            set.open();
        } else {
            s.move(set);
        }
        EXPECT_EQ(set.recNo(), s.recNo);
        EXPECT_EQ(set.bof(), s.bof);
        EXPECT_EQ(set.eof(), s.eof);
        EXPECT_EQ(scrolls.count(), s.events);
        scrolls.clear();
    }
    EXPECT_EQ(set.recordCount(), 5);
}

TEST_F(SqlDataSetTest, EmptySetNeitherMovesNorScrolls)
{
    QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
    // No rows: every move is a no-op with no event, recNo is -1, bof and eof both hold, and a
    // field reads as null.
    openSql("Select * from Words where 1=0");
    set.first();
    set.next();
    set.last();
    set.prior();
    set.moveBy(3);
    EXPECT_EQ(scrolls.count(), 0);
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(set.recNo(), -1);
    EXPECT_TRUE(set.bof());
    EXPECT_TRUE(set.eof());
    EXPECT_TRUE(set.value("Word").isNull());
}

TEST_F(SqlDataSetTest, ScrollHandlerMayReopenTheSetItScrolls)
{
    openSql("Select * from Words order by Word");
    int reopened = 0;
    // On the first eof the handler closes and reopens; open fires the handler again for row 1,
    // where eof is false, so the reopen happens once.
    QObject::connect(&set, &SqlDataSet::afterScroll, &set, [&](SqlDataSet *s) {
        if (s->eof() && reopened++ == 0) {
            s->close();
            s->open(); // fires this handler again for the first row
        }
    });
    // last moves to eof, which sets off the reopen; the cursor ends on row 1 of the reopened set.
    set.last();
    EXPECT_EQ(reopened, 1);
    EXPECT_EQ(set.recNo(), 1);
    EXPECT_FALSE(set.eof());
}

TEST_F(SqlDataSetTest, FieldsReadTrimmedAndTyped)
{
    openSql("Select * from Words order by Word");
    // Word is declared NOCASE and Memo is not; fieldByName finds "word" too, so names are matched
    // whatever their letter case.
    EXPECT_TRUE(set.fieldByName("Word").isNoCase());
    EXPECT_FALSE(set.fieldByName("Memo").isNoCase());
    EXPECT_EQ(set.fieldNames(),
              QStringList({"Word", "LearnLevel", "ShowCount", "IsChanged", "Note", "Memo"}));
    EXPECT_EQ(set.asString("Word"), "apple"); // padded in the file
    EXPECT_TRUE(set.fieldByName("word").isFixedChar());
    EXPECT_EQ(set.fieldByName("Word").size(), 8);
    EXPECT_EQ(set.asInteger("ShowCount"), 3);
    // The BOOLEAN column reads as the text False and as false.
    EXPECT_EQ(set.asString("IsChanged"), "False");
    EXPECT_FALSE(set.asBoolean("IsChanged"));
    EXPECT_TRUE(set.isNull("Note"));
    // Note is null here and reads as an empty string.
    EXPECT_EQ(set.field(4).asString(), "");
    set.next();
    EXPECT_EQ(set.asString("Word"), "Apricot");
    EXPECT_FALSE(set.findField("Nope").isValid());
    // An unknown name gives an invalid field from findField but throws from fieldByName.
    EXPECT_THROW(set.fieldByName("Nope"), SqlError);
}

// A wide set finds its fields through a table of names; a narrow one by a scan. Both answer
// as Qt's case-insensitive compare does, the first of two equal names first.
TEST_F(SqlDataSetTest, FieldsOfWideAndNarrowSetsAreFoundInAnyLetterCase)
{
    // Fourteen columns: WORD at 12 repeats Word at 0, and Größe at 13 is a copy of Memo under a
    // non-ASCII name.
    openSql(QString::fromUtf8(
        "Select Word, LearnLevel, ShowCount, IsChanged, Note, Memo, 1 AS a1, 2 AS a2, 3 AS a3, "
        "4 AS a4, 5 AS a5, 6 AS K1, Word AS WORD, Memo AS Größe from Words order by Word"));
    ASSERT_EQ(set.fieldCount(), 14);
    const struct {
        const char *name;
        int index;
    } wide[] = {{"Word", 0},   {"word", 0},      {"SHOWCOUNT", 2},   {"memo", 5},
                {"A5", 10},    {"k1", 11},       {"\u212a1", 11} /* Kelvin sign folds to k */,
                {"Nope", -1},  {"Wor", -1},      {"Größe", 13},      {"grÖße", 13},
                {"", -1}};
    // "word" finds 0, not 12; the Kelvin sign matches K1 because Qt's case folding maps it to k; a
    // prefix such as "Wor" or an empty name finds nothing.
    for (const auto &c : wide)
        EXPECT_EQ(set.fieldIndex(QString::fromUtf8(c.name)), c.index) << c.name;
    // MEMO resolves to Memo, the first row's 'Sweet'.
    EXPECT_EQ(set.asString("MEMO"), "Sweet");

    // Another statement on the same set: the names are those of the new columns.
    openSql("Select ShowCount, Word from Words order by Word");
    // The new statement has two columns, so Word is now at 1 and Memo is unknown.
    EXPECT_EQ(set.fieldIndex("word"), 1);
    EXPECT_EQ(set.fieldIndex("Memo"), -1);
    // Thirteen columns: b7 is at 12, and a1 from the earlier wide statement no longer resolves.
    openSql("Select Word, LearnLevel, ShowCount, IsChanged, Note, Memo, 1 AS b1, 2 AS b2, "
            "3 AS b3, 4 AS b4, 5 AS b5, 6 AS b6, 7 AS b7 from Words order by Word");
    EXPECT_EQ(set.fieldIndex("B7"), 12);
    EXPECT_EQ(set.fieldIndex("a1"), -1);
    EXPECT_EQ(set.asInteger("showcount"), 3);
}

TEST_F(SqlDataSetTest, PostWritesTheRowAndKeepsOldValuesWhileEditing)
{
    // Only banana is selected; while editing, oldValue keeps what was read (0) and isChanged marks
    // only the fields given a new value.
    openSql("Select * from Words where Word='banana'");
    set.edit();
    EXPECT_EQ(set.state(), DataSetState::Edit);
    set.setValue("ShowCount", 5);
    set.fieldByName("IsChanged").setAsString("False");
    EXPECT_EQ(set.value("ShowCount").toInt(), 5);
    EXPECT_EQ(set.oldValue("ShowCount").toInt(), 0);
    EXPECT_TRUE(set.fieldByName("ShowCount").isChanged());
    EXPECT_FALSE(set.fieldByName("Note").isChanged());
    // post writes the row and returns to Browse; the file then holds ShowCount 5 and IsChanged 0.
    set.post();
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(scalar("select ShowCount from Words where Word='banana'").toInt(), 5);
    EXPECT_EQ(scalar("select IsChanged from Words where Word='banana'").toInt(), 0);

    set.edit();
    set.setValue("Note", "green");
    // cancel drops the Note change in the set, and nothing reached the file.
    set.cancel();
    EXPECT_EQ(set.asString("Note"), "yel");
    EXPECT_EQ(scalar("select Note from Words where Word='banana'").toString(), "yel");
}

// Posted rows are kept over their old bytes when they fit and elsewhere when they grow: every
// row reads back as the database holds it, whichever way each post went.
TEST_F(SqlDataSetTest, PostedRowsReadBackWhetherTheyShrinkGrowOrKeepTheirLength)
{
    // After each post the whole set is walked and every row's Memo, ShowCount and Note is compared
    // with a fresh read of the file, so a row misplaced by any post would show up, not only the
    // edited one.
    openSql("Select * from Words order by Word");
    const struct {
        const char *word;
        const char *memo; // nullptr: NULL
        int count;
    } posts[] = {
        {"banana", "a much longer memo than before", 1}, // grows: placed anew
        {"banana", "short", 2},                          // shrinks: in place
        {"banana", nullptr, 3},                          // text to NULL
        {"banana", "again a long memo text here", 4},    // grows from NULL
        {"cherry", "stone", 5},                          // same length
        {"Apricot", "é", 6},                             // shorter, not ASCII
    };
    for (const auto &p : posts) {
        ASSERT_TRUE(set.locate("Word", QString::fromLatin1(p.word)));
        set.edit();
        set.setValue("Memo", p.memo ? QVariant(QString::fromUtf8(p.memo)) : QVariant());
        set.setValue("ShowCount", p.count);
        set.post();
        set.first();
        while (!set.eof()) {
            const QString word = set.asString("Word");
            SqlConnection other;
            // A fresh connection for each row reads the committed state; rtrim is needed because
            // apple is stored padded.
            other.open(path, {});
            SqlStatement stmt(other, "select Memo, ShowCount, Note from Words where rtrim(Word)='" +
                                         word + "'");
            ASSERT_TRUE(stmt.step()) << word.toStdString();
            EXPECT_EQ(set.fieldByName("Memo").value(), stmt.value(0)) << word.toStdString();
            EXPECT_EQ(set.asInteger("ShowCount"), stmt.value(1).toLongLong()) << word.toStdString();
            EXPECT_EQ(set.fieldByName("Note").value(), stmt.value(2)) << word.toStdString();
            set.next();
        }
    }
}

// The engine stores an unpaired surrogate as U+FFFD: the set holds the same text after the
// post as after reopening, for an edited and for an appended row.
TEST_F(SqlDataSetTest, PostedTextWithAnUnpairedSurrogateReadsBackAsStored)
{
    // 0xD800 on its own is an unpaired high surrogate; stored has U+FFFD in its place.
    const QString written = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b");
    const QString stored = QStringLiteral("a") + QChar(QChar::ReplacementCharacter) + u'b';
    // fig does not exist yet; it is named in the statement so that the appended row still belongs
    // to the set after reopening.
    openSql("Select * from Words where Word='date' or Word='fig' order by Word");
    set.edit();
    set.setValue("Memo", written);
    set.post();
    set.append();
    set.setValue("Word", "fig");
    set.setValue("Memo", written);
    set.post();
    // The same checks run on the posted buffer and then again after close and open; recordCount
    // must be 2 both times.
    for (const char *when : {"posted", "reopened"}) {
        SCOPED_TRACE(when);
        ASSERT_EQ(set.recordCount(), 2);
        for (const char *word : {"date", "fig"}) {
            ASSERT_TRUE(set.locate("Word", QString::fromLatin1(word)));
            EXPECT_EQ(set.asString("Memo"), stored) << word;
            EXPECT_EQ(scalar(QStringLiteral("select Memo from Words where Word='%1'")
                                 .arg(QLatin1String(word)))
                          .toString(),
                      set.asString("Memo"))
                << word;
        }
        set.close();
        set.open();
    }
}

TEST_F(SqlDataSetTest, BeforePostHandlerMaySetValues)
{
    openSql("Select * from Words where Word='cherry'");
    // The handler runs before the write, and the value it sets is part of the row that is posted.
    QObject::connect(&set, &SqlDataSet::beforePost, &set, [](SqlDataSet *s) {
        // The state check limits this to edits, and isChanged tells the field the user changed
        // from the others.
        if (s->state() == DataSetState::Edit && s->fieldByName("LearnLevel").isChanged())
            s->setValue("IsChanged", true);
    });
    set.edit();
    set.setValue("LearnLevel", "A");
    set.post();
    EXPECT_EQ(scalar("select IsChanged from Words where Word='cherry'").toInt(), 1);
    EXPECT_TRUE(set.asBoolean("IsChanged"));
}

TEST_F(SqlDataSetTest, PostWritesOnlyTheChangedColumns)
{
    // Another connection changes Note first; if the post wrote every column, Note would go back to
    // 'red' in the file.
    openSql("Select * from Words where Word='cherry'");
    SqlConnection other;
    other.open(path, {});
    other.execute("update Words set Note='pink' where Word='cherry'");
    set.edit();
    set.setValue("ShowCount", 2);
    set.setValue("LearnLevel", "C"); // unchanged value
    set.post();
    // The post changed ShowCount only, and setting LearnLevel to its current 'C' did not bring
    // Note back.
    EXPECT_EQ(scalar("select Note from Words where Word='cherry'").toString(), "pink");
    // A static cursor keeps the row as it read it; the other writer's change stays in the file.
    EXPECT_EQ(set.asString("Note"), "red");
}

TEST_F(SqlDataSetTest, AppendedRowGetsTheDatabaseDefaults)
{
    openSql("Select * from Words order by Word");
    QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
    // append enters Insert without firing afterScroll, and the post does not fire it either.
    set.append();
    EXPECT_EQ(set.state(), DataSetState::Insert);
    set.setValue("Word", "elder");
    set.setValue("IsChanged", true);
    set.post();
    EXPECT_EQ(scrolls.count(), 0);
    // The new row ends the set at recNo 6 and is read back, so LearnLevel and ShowCount show the
    // table defaults 'C' and 0 though the test never set them.
    EXPECT_EQ(set.recordCount(), 6);
    EXPECT_EQ(set.recNo(), 6);
    EXPECT_EQ(set.asString("Word"), "elder");
    EXPECT_EQ(set.asString("LearnLevel"), "C");
    EXPECT_EQ(set.asInteger("ShowCount"), 0);
    EXPECT_EQ(scalar("select count(*) from Words where Word='elder' and IsChanged=1").toInt(), 1);
    // The new row is an ordinary row now.
    set.edit();
    set.setValue("ShowCount", 9);
    set.post();
    EXPECT_EQ(scalar("select ShowCount from Words where Word='elder'").toInt(), 9);
}

TEST_F(SqlDataSetTest, RefusedPostKeepsStateAndValues)
{
    openSql("Select * from Words where Word='banana'");
    set.edit();
    // 'toolong' has 7 characters, over Note's CHECK limit of 5.
    set.setValue("Note", "toolong");
    EXPECT_THROW(set.post(), SqlError);
    EXPECT_EQ(set.state(), DataSetState::Edit);
    EXPECT_EQ(set.asString("Note"), "toolong");
    EXPECT_THROW(set.next(), SqlError); // moving posts first, and the post still fails
    EXPECT_EQ(set.state(), DataSetState::Edit);
    set.setValue("Note", "ok");
    set.post();
    EXPECT_EQ(scalar("select Note from Words where Word='banana'").toString(), "ok");

    set.append(); // Word is NOT NULL
    EXPECT_THROW(set.post(), SqlError);
    EXPECT_EQ(set.state(), DataSetState::Insert);
    set.cancel();
    // cancel drops the refused insert: the set still holds its one row and the file still has 5.
    EXPECT_EQ(set.recordCount(), 1);
    EXPECT_EQ(scalar("select count(*) from Words").toInt(), 5);
}

TEST_F(SqlDataSetTest, MovingWhileEditingPostsFirst)
{
    openSql("Select * from Words order by Word");
    QSignalSpy posts(&set, &SqlDataSet::afterPost);
    set.edit();
    set.setValue("ShowCount", 42);
    // next while editing posts first, raising afterPost once and leaving the set in Browse.
    set.next();
    EXPECT_EQ(posts.count(), 1);
    EXPECT_EQ(set.state(), DataSetState::Browse);
    EXPECT_EQ(scalar("select ShowCount from Words where rtrim(Word)='apple'").toInt(), 42);
    set.edit();
    set.setValue("ShowCount", 43);
    set.close(); // closing discards
    // The discarded edit was on Apricot, whose ShowCount in the file stays 7.
    EXPECT_EQ(scalar("select ShowCount from Words where Word='Apricot'").toInt(), 7);
}

TEST_F(SqlDataSetTest, BadValuesAndReadOnlySetsAreRefused)
{
    openSql("Select * from Words order by Word");
    EXPECT_THROW(set.setValue("ShowCount", 1), SqlError); // browse state
    set.edit();
    // An integer column refuses 'many' and a boolean one refuses 'perhaps' at setValue, before any
    // post.
    EXPECT_THROW(set.setValue("ShowCount", "many"), SqlError);
    EXPECT_THROW(set.setValue("IsChanged", "perhaps"), SqlError);
    set.cancel();

    // distinct, a join, a group by and a union each yield rows that are not one row of one table,
    // so the set is read-only and edit throws.
    for (const char *sql :
         {"Select distinct LearnLevel from Words", "Select W.Word, G.Class from Words W, Groups G",
          "Select LearnLevel, count(*) from Words group by LearnLevel",
          "Select Word from Words union Select Class from Groups"}) {
        SCOPED_TRACE(sql);
        openSql(sql);
        EXPECT_TRUE(set.isReadOnly());
        EXPECT_THROW(set.edit(), SqlError);
    }
    // One table with an alias and renamed columns stays writable: W writes back to Word, while the
    // expression column Next is read-only.
    openSql("Select Word as W, ShowCount+1 as Next from Words G where Word='date'");
    EXPECT_FALSE(set.isReadOnly());
    EXPECT_TRUE(set.fieldByName("Next").isReadOnly());
    set.edit();
    set.setValue("W", "dates");
    set.post();
    EXPECT_EQ(scalar("select count(*) from Words where Word='dates'").toInt(), 1);
}

// The engine gives a view's rows a rowid but no table to write them to: read-only.
TEST_F(SqlDataSetTest, SetOverAViewIsReadOnly)
{
    // The view is made on the fixture's connection, the one the set reads through.
    connection.execute("CREATE VIEW Levels AS SELECT Word, LearnLevel FROM Words");
    openSql("Select * from Levels order by Word");
    EXPECT_EQ(set.recordCount(), 5);
    EXPECT_EQ(set.asString("Word"), "apple");
    EXPECT_TRUE(set.isReadOnly());
    // edit and append are both refused with the same message, and the state stays Browse after
    // each.
    for (const auto &change : {&SqlDataSet::edit, &SqlDataSet::append}) {
        try {
            (set.*change)();
            FAIL() << "editable";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.message(), "Cannot modify a read-only data set");
        }
        EXPECT_EQ(set.state(), DataSetState::Browse);
    }
}

TEST_F(SqlDataSetTest, LocateFindsRowsWithTheRequestedOptions)
{
    openSql("Select * from Words order by Word");
    // Each case starts on the last row, date, so a miss is seen as the cursor staying on date with
    // no event. Without options the column's collation decides: NOCASE Word finds CHERRY, binary
    // Memo finds only Apricot's 'sweet'. CaseInsensitive finds apple's 'Sweet' first; PartialKey
    // matches a prefix, so 'St' finds cherry's 'stone' only when case is ignored. A null value
    // finds the first null Note, apple.
    const struct {
        const char *field;
        QVariant value;
        LocateOptions options;
        const char *found; // "" = not found
    } cases[] = {
        {"Word", "cherry", {}, "cherry"},
        {"Word", "CHERRY", {}, "cherry"}, // NOCASE column
        {"Word", "Ap", LocateOption::PartialKey, "apple"},
        {"Word", "ch", {}, ""},
        {"Memo", "sweet", {}, "Apricot"}, // column of binary collation
        {"Memo", "sweet", LocateOption::CaseInsensitive, "apple"},
        {"Memo", "St", LocateOption::PartialKey, ""},
        {"Memo", "St", LocateOption::PartialKey | LocateOption::CaseInsensitive, "cherry"},
        {"ShowCount", 7, {}, "Apricot"},
        {"Note", QVariant(), {}, "apple"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value.toString().toStdString());
        set.last();
        QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
        const bool found = set.locate(c.field, c.value, c.options);
        EXPECT_EQ(found, *c.found != 0);
        EXPECT_EQ(scrolls.count(), found ? 1 : 0);
        EXPECT_EQ(set.asString("Word"), found ? QString::fromLatin1(c.found) : "date");
    }
}

TEST_F(SqlDataSetTest, BookmarkReturnsToTheRememberedRow)
{
    openSql("Select * from Words order by Word");
    // moveBy 2 from row 1 lands on row 3, banana.
    set.moveBy(2);
    const SqlBookmark mark = set.bookmark();
    // Every later row is edited, posted and passed; none of this invalidates the bookmark.
    while (!set.eof()) {
        set.edit();
        set.setValue("ShowCount", 0);
        set.post();
        set.next();
    }
    QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
    set.gotoBookmark(mark);
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(set.asString("Word"), "banana");
    EXPECT_FALSE(set.eof());
    // After close and open the bookmark is no longer valid, and gotoBookmark throws.
    set.close();
    set.open();
    EXPECT_FALSE(set.bookmarkValid(mark));
    EXPECT_THROW(set.gotoBookmark(mark), SqlError);
}

TEST_F(SqlDataSetTest, FilterNarrowsCountsAndPositions)
{
    openSql("Select * from Words order by Word");
    // Filters use their own syntax: True is the boolean constant, like takes * as its wildcard,
    // and rows keep the statement's order. Names match in any letter case, and the NOCASE columns
    // LearnLevel and Word match 'c' and 'DATE'.
    const struct {
        const char *filter;
        QStringList words;
    } cases[] = {
        {"LearnLevel='A'", {"apple", "date"}},
        {"LearnLevel<>'A'", {"Apricot", "banana", "cherry"}},
        {"learnlevel = 'c'", {"Apricot", "cherry"}},
        {"ShowCount>=1 and LearnLevel<>'C'", {"apple"}},
        {"ShowCount > 2 or Word = 'DATE'", {"apple", "Apricot", "date"}},
        {"not (LearnLevel='A' or LearnLevel='B')", {"Apricot", "cherry"}},
        {"Note is null", {"apple", "date"}},
        {"IsChanged = True", {"banana"}},
        {"Word like 'a*'", {"apple", "Apricot"}},
        {"", {"apple", "Apricot", "banana", "cherry", "date"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.filter);
        // Filtering is turned off around each change of filter text; turning it on places the
        // cursor on the first visible row.
        set.setFiltered(false);
        set.setFilter(c.filter);
        set.setFiltered(true);
        EXPECT_EQ(words(), c.words);
        EXPECT_EQ(set.recordCount(), c.words.size());
        EXPECT_EQ(set.recNo(), 1);
        EXPECT_EQ(set.asString("Word"), c.words.first());
    }
    // A filter that does not parse is refused already at setFilter.
    EXPECT_THROW(set.setFilter("LearnLevel=="), SqlError);
    // Turning filtering off brings back all five rows.
    set.setFiltered(false);
    EXPECT_EQ(set.recordCount(), 5);
}

TEST_F(SqlDataSetTest, FilterSurvivesReopeningAndKeepsPostedRowsInView)
{
    // The filter is set before the statement and takes effect when the set opens.
    set.setFilter("LearnLevel='A'");
    set.setFiltered(true);
    openSql("Select * from Words order by Word");
    EXPECT_EQ(words(), QStringList({"apple", "date"}));
    // A walk that changes the filtered column still visits every row it started with.
    int visited = 0;
    // Each row leaves the filter as its LearnLevel becomes C, yet the walk still visits both rows
    // and the count stays 2 until the set is reopened.
    while (!set.eof()) {
        ++visited;
        set.edit();
        set.setValue("LearnLevel", "C");
        set.post();
        set.next();
    }
    EXPECT_EQ(visited, 2);
    EXPECT_EQ(set.recordCount(), 2);
    set.close();
    set.open();
    // After reopening, the filter excludes both rows, which are now at level C.
    EXPECT_TRUE(set.isEmpty());
}

TEST_F(SqlDataSetTest, ParametersBindByNameUnlessParamCheckIsOff)
{
    // The text is added in two parts; ':Level' in quotes is not a parameter, so only Level is
    // listed, and setParam("level") binds it whatever the letter case.
    set.addSql("Select * from Words where LearnLevel=:Level");
    set.addSql("  and Word <> ':Level' order by Word");
    EXPECT_EQ(set.paramNames(), QStringList({"Level"}));
    set.setParam("level", "A");
    set.open();
    EXPECT_EQ(words(), QStringList({"apple", "date"}));

    SqlDataSet plain;
    plain.setConnection(&connection);
    // With ParamCheck off nothing is parsed as a parameter, so ':x' stays text and both Groups
    // rows match.
    plain.setParamCheck(false);
    plain.setSql("Select * from Groups where Class <> ':x'");
    EXPECT_TRUE(plain.paramNames().isEmpty());
    plain.open();
    EXPECT_EQ(plain.recordCount(), 2);
}

TEST_F(SqlDataSetTest, ExecSqlReturnsRowsAffected)
{
    // A statement without rows returns the number it changed (all 5, despite the leading space)
    // and leaves the set inactive.
    set.setSql(" update Words set IsChanged=False");
    EXPECT_EQ(set.execSql(), 5);
    set.setSql("update Words set IsChanged=True where LearnLevel=:L");
    set.setParam("L", "C");
    // LearnLevel C holds for cherry and Apricot, so 2 rows change.
    EXPECT_EQ(set.execSql(), 2);
    EXPECT_FALSE(set.isActive());
    set.setSql("update Words set Nope=1");
    EXPECT_THROW(set.execSql(), SqlError);
}

TEST_F(SqlDataSetTest, OpeningFailuresLeaveTheSetClosed)
{
    // A missing table and an update that returns no rows both fail to open, and the set stays
    // inactive.
    for (const char *sql : {"Select * from Nowhere", "update Words set ShowCount=1"}) {
        SCOPED_TRACE(sql);
        set.setSql(sql);
        EXPECT_THROW(set.open(), SqlError);
        EXPECT_FALSE(set.isActive());
    }
    SqlConnection closed;
    // This connection is only given a string naming a missing file; the set's open has to open it,
    // fails, and the set stays inactive.
    closed.setConnectionString("Data Source=" + dir.filePath("missing.dll"));
    SqlDataSet lazy;
    lazy.setConnection(&closed);
    lazy.setSql("Select * from Words");
    EXPECT_THROW(lazy.open(), SqlError);
    EXPECT_FALSE(lazy.isActive());
}

TEST_F(SqlDataSetTest, DisabledControlsStopControlSignalsButNotEvents)
{
    openSql("Select * from Words order by Word");
    QSignalSpy scrolls(&set, &SqlDataSet::afterScroll);
    QSignalSpy current(&set, &SqlDataSet::currentChanged);
    QSignalSpy changed(&set, &SqlDataSet::dataSetChanged);
    // Called twice, so it takes two enableControls to re-enable: disabling nests.
    set.disableControls();
    set.disableControls();
    set.next();
    set.close();
    set.open();
    set.enableControls();
    EXPECT_TRUE(set.controlsDisabled());
    EXPECT_EQ(changed.count(), 0);
    set.enableControls();
    EXPECT_FALSE(set.controlsDisabled());
    // afterScroll is never silenced: one event from next and one from the reopen.
    EXPECT_EQ(scrolls.count(), 2);
    EXPECT_EQ(current.count(), 0);
    // currentChanged never fired while disabled, and dataSetChanged fires once, only when the last
    // enableControls runs.
    EXPECT_EQ(changed.count(), 1); // one resync at the end
}

TEST_F(SqlDataSetTest, TextWidthsCheckedByTheSchemaAreKnownAndARefusalNamesTheColumn)
{
    // A CHECK on length(Word) gives the column size 4; Free has no such check and size 0.
    connection.execute("CREATE TABLE Widths(Word TEXT COLLATE NOCASE CHECK (length(Word) <= 4), Free TEXT)");
    connection.execute("INSERT INTO Widths VALUES ('abc', 'x')");
    openSql("select * from Widths");
    EXPECT_EQ(set.fieldByName("Word").size(), 4);
    EXPECT_EQ(set.fieldByName("Free").size(), 0);

    set.edit();
    set.setValue("Word", "abcde");
    try {
        set.post();
        FAIL() << "posted";
    } catch (const SqlError &e) {
        // The refusal names the column and its width of 4.
        EXPECT_TRUE(e.message().contains("Word")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains("4")) << e.message().toStdString();
    }
    EXPECT_EQ(set.state(), DataSetState::Edit);
    set.setValue("Word", "abcd");
    set.post();
    EXPECT_EQ(scalar("select Word from Widths").toString(), "abcd");
}

// What a set knows of its columns follows the schema: a table made anew through the set's own
// connection, or with other declared types by another program.
TEST_F(SqlDataSetTest, ColumnFactsFollowTheTableMadeAnew)
{
    // With the NOCASE column, locate finds 'abc' from 'ABC' with or without CaseInsensitive.
    connection.execute("CREATE TABLE Widths(Word TEXT COLLATE NOCASE CHECK (length(Word) <= 4), N INTEGER)");
    connection.execute("INSERT INTO Widths VALUES ('abc', 1)");
    openSql("select * from Widths");
    EXPECT_EQ(set.fieldByName("Word").size(), 4);
    EXPECT_TRUE(set.locate("Word", "ABC", LocateOption::CaseInsensitive));
    EXPECT_TRUE(set.locate("Word", "ABC"));

    set.close();
    // The table is dropped and made anew through the set's own connection; the leading blanks and
    // comment must not stop the set from learning the new columns.
    connection.execute("  /* wider */ DROP TABLE Widths");
    connection.execute("create table Widths(Word TEXT CHECK (length(Word) <= 8), N TEXT)");
    connection.execute("INSERT INTO Widths VALUES ('abc', '01')");
    set.open();
    // The new CHECK gives size 8, and the column has binary collation, so the plain locate fails.
    EXPECT_EQ(set.fieldByName("Word").size(), 8);
    EXPECT_FALSE(set.locate("Word", "ABC")); // the column is no longer NOCASE
    // N is now declared TEXT, which gives the Memo kind.
    EXPECT_EQ(set.fieldByName("N").kind(), FieldKind::Memo);
    set.edit();
    set.setValue("Word", "abcdefgh");
    set.post();
    EXPECT_EQ(scalar("select Word from Widths").toString(), "abcdefgh");

    set.close();
    {
        // This time another connection replaces the table; the next open still reports N as
        // Integer and reads 7.
        SqlConnection other;
        other.open(path, {});
        other.execute("DROP TABLE Widths");
        other.execute("CREATE TABLE Widths(Word TEXT, N INTEGER)");
        other.execute("INSERT INTO Widths VALUES ('abc', 7)");
    }
    set.open();
    EXPECT_EQ(set.fieldByName("N").kind(), FieldKind::Integer);
    EXPECT_EQ(set.asInteger("N"), 7);
}

TEST_F(SqlDataSetTest, StatementsAreReusedButNeverSharedWhileStepped)
{
    const QString sql = "Select Word, ShowCount from Words order by Word";
    openSql(sql);
    // preparedCount counts statements the connection has prepared; taking a kept statement adds
    // nothing to it.
    const int prepared = connection.preparedCount();
    // Reopening and a second set on the same text take the kept statement.
    set.close();
    set.open();
    SqlDataSet other;
    other.setConnection(&connection);
    other.setSql(sql);
    other.open();
    // The reopen and a second set on the same text both took the kept statement.
    EXPECT_EQ(connection.preparedCount(), prepared);
    // other stepping to its last row leaves set's rows and position as they were.
    other.last();
    EXPECT_EQ(other.asString("Word"), "date");
    EXPECT_EQ(set.recordCount(), 5);
    EXPECT_EQ(set.recNo(), 1);
    // The post of the same columns runs the same statement again.
    set.edit();
    set.setValue("ShowCount", 10);
    set.post();
    // The first post may prepare an update; the second writes the same columns and runs the same
    // one again.
    const int afterFirstPost = connection.preparedCount();
    set.next();
    set.edit();
    set.setValue("ShowCount", 11);
    set.post();
    EXPECT_EQ(connection.preparedCount(), afterFirstPost);
    // apple went from 3 to 10 and Apricot from 7 to 11; banana 0, cherry 1 and date 0 are
    // untouched, a sum of 22.
    EXPECT_EQ(scalar("select sum(ShowCount) from Words").toInt(), 10 + 11 + 0 + 1 + 0);

    // A set opened while a statement on its text is half stepped gets a statement of its own.
    const QString readOnly = "Select distinct Word from Words order by Word";
    // stepping holds a statement part way through its rows; third must get one of its own, or
    // stepping would lose its place.
    SqlStatement stepping(connection, readOnly);
    ASSERT_TRUE(stepping.step());
    EXPECT_EQ(stepping.value(0).toString().trimmed(), "apple");
    SqlDataSet third;
    third.setConnection(&connection);
    third.setSql(readOnly);
    third.open();
    EXPECT_EQ(third.recordCount(), 5);
    EXPECT_EQ(third.asString("Word"), "apple");
    ASSERT_TRUE(stepping.step());
    EXPECT_EQ(stepping.value(0).toString(), "Apricot");
    // While stepping is still in use, a new statement on the same text gets a different handle.
    SqlStatement twin(connection, readOnly);
    EXPECT_NE(twin.handle(), stepping.handle());

    // The cache is bounded: the least recently used text is prepared again, a recent one not.
    for (int i = 0; i < 100; ++i)
        connection.execute(QStringLiteral("select %1").arg(i));
    // The 100 texts fill the cache: select 99 ran last and is still kept, while select 0 ran first
    // and has been evicted, so it is prepared once more.
    const int beforeRepeat = connection.preparedCount();
    connection.execute("select 99");
    EXPECT_EQ(connection.preparedCount(), beforeRepeat);
    connection.execute("select 0");
    EXPECT_EQ(connection.preparedCount(), beforeRepeat + 1);
}

TEST_F(SqlDataSetTest, KeptStatementsFollowSchemaChanges)
{
    // Another connection adds a column; the reopen shows 3 fields with the default 'x', and a post
    // to the new column reaches the file.
    openSql("Select * from Groups order by GroupID");
    EXPECT_EQ(set.fieldCount(), 2);
    SqlConnection other;
    other.open(path, {});
    other.execute("alter table Groups add column Note TEXT default 'x'");
    set.close();
    set.open();
    ASSERT_EQ(set.fieldCount(), 3);
    EXPECT_EQ(set.asString("Note"), "x");
    set.edit();
    set.setValue("Note", "y");
    set.post();
    EXPECT_EQ(scalar("select Note from Groups where GroupID=1").toString(), "y");
}

TEST_F(SqlDataSetTest, AppendedRowReadsBackExpressionsAndDefaults)
{
    // After the post the appended row is read back from the file, so length(Word) gives 3 and
    // LearnLevel shows its default 'C'.
    openSql("Select Word, length(Word) AS Letters, LearnLevel from Words order by Word");
    set.append();
    set.setValue("Word", "fig");
    set.post();
    EXPECT_EQ(set.asInteger("Letters"), 3);
    EXPECT_EQ(set.asString("LearnLevel"), "C");
}

// Opens of one statement with other literals in it, one after another on the same set, as a
// look-up of one word does: each reads, posts and appends as its own text says.
TEST_F(SqlDataSetTest, OneStatementWithOtherLiteralsReadsAndWritesAsItsOwnText)
{
    // The texts differ only in literals, comments or aliases, and each open must judge rows and
    // read-only from its own text. 'it''s' and 'union' inside quotes neither break it nor make it
    // read-only, while a union outside the quotes does; the apostrophe in the comment ends with
    // the line.
    const struct {
        const char *sql;
        bool readOnly;
        QStringList words;
    } cases[] = {
        {"Select Word, ShowCount from Words where Word='banana'", false, {"banana"}},
        {"Select Word, ShowCount from Words where Word='cherry'", false, {"cherry"}},
        {"Select Word, ShowCount from Words where Word='it''s'", false, {}},
        {"Select Word, ShowCount from Words where Word='union'", false, {}},
        {"Select Word, ShowCount from Words where Word='date' union select Word, ShowCount "
         "from Words where Word='fig'",
         true, {"date"}},
        {"Select Word, ShowCount from Words where Word='date'", false, {"date"}},
        // The word True outside the literal is the constant, whatever the literal holds.
        {"Select Word, ShowCount from Words where IsChanged=True and Word<>'x'", false,
         {"banana"}},
        {"Select Word, ShowCount from Words where IsChanged=True and Word<>'True'", false,
         {"banana"}},
        {"Select Word, ShowCount from Words -- it's\n where Word='date'", false, {"date"}},
        {"Select Word, ShowCount from Words W where W.Word='cherry'", false, {"cherry"}},
        {"Select Word, ShowCount from Words W, Groups G where W.Word='cherry' and "
         "G.Class='P'",
         true, {"cherry"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        openSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(set.isReadOnly(), c.readOnly);
        EXPECT_EQ(words(), c.words);
        // Rows that can be written get ShowCount + 10, checked in the file through trim because
        // apple is stored padded.
        if (c.readOnly || set.isEmpty())
            continue;
        const QString count =
            "select ShowCount from Words where trim(Word)='" + set.asString("Word") + "'";
        const qint64 before = scalar(count).toLongLong();
        set.edit();
        set.setValue("ShowCount", before + 10);
        set.post();
        EXPECT_EQ(scalar(count).toLongLong(), before + 10);
    }
    // A literal before FROM: an appended row reads back this statement's literal.
    for (const char *tag : {"one", "a longer tag"}) {
        // The tag literal changes length between opens, and the appended row must read back this
        // open's tag.
        openSql(QStringLiteral("Select Word, '%1' AS Tag, LearnLevel from Words where Word='apple'")
                    .arg(QLatin1String(tag)));
        EXPECT_FALSE(set.isReadOnly());
        set.append();
        // The new words are w3 and w12, from the tag lengths.
        set.setValue("Word", QStringLiteral("w%1").arg(qsizetype(std::strlen(tag))));
        set.post();
        EXPECT_EQ(set.asString("Tag"), QLatin1String(tag));
        EXPECT_EQ(set.asString("LearnLevel"), "C");
    }
    // Columns named by their text, and kinds taken from the first row, are each open's own.
    const struct {
        const char *column;
        const char *name;
        FieldKind kind;
    } columns[] = {{"'ab'", "'ab'", FieldKind::String},
                   {"'abc'", "'abc'", FieldKind::String},
                   {"'7' + 1 AS N", "N", FieldKind::Integer},
                   {"'7.5' + 1 AS N", "N", FieldKind::Float}};
    // '7' + 1 yields an integer and '7.5' + 1 a float; a column without an alias is named by its
    // text, quotes included.
    for (const auto &c : columns) {
        SCOPED_TRACE(c.column);
        openSql(QStringLiteral("Select Word, %1 from Words where Word='banana'")
                    .arg(QLatin1String(c.column)));
        EXPECT_EQ(set.fieldNames(), QStringList({"Word", QLatin1String(c.name)}));
        EXPECT_EQ(set.field(1).kind(), c.kind);
        EXPECT_EQ(set.fieldByName("Word").kind(), FieldKind::String);
    }
}

// A text with a literal in it (the look-up of one word) is kept once it comes back; the
// others are kept from their first run, however many of the former come.
TEST_F(SqlDataSetTest, TextsWithLiteralsAreKeptOnceTheyComeBack)
{
    // plain has no literal and is kept from its first run; lookUp builds texts that differ only in
    // their literal.
    const QString plain = "select count(*) from Words where ShowCount > 0";
    const auto lookUp = [](int i) {
        return QStringLiteral("select count(*) from Words where Word = 'w%1'").arg(i);
    };
    connection.execute(plain);
    for (int i = 0; i < 20; ++i)
        connection.execute(lookUp(i));
    // After one run of plain and twenty different look-ups, running plain again prepares nothing.
    int prepared = connection.preparedCount();
    connection.execute(plain);
    EXPECT_EQ(connection.preparedCount(), prepared);
    // lookUp(19) already ran once, so this second run prepares it and keeps it, and the next run
    // adds nothing (+1).
    connection.execute(lookUp(19)); // came back: prepared once more, then kept
    connection.execute(lookUp(19));
    EXPECT_EQ(connection.preparedCount(), prepared + 1);
    // lookUp(21) is new: the first run prepares it without keeping it, the second prepares it
    // again and keeps it, and the third reuses it, for +3 in all.
    connection.execute(lookUp(21)); // new: prepared each time until it has come back
    connection.execute(lookUp(21));
    connection.execute(lookUp(21));
    EXPECT_EQ(connection.preparedCount(), prepared + 3);
}
