/*
 * Checks the word database's table layout and the sample data built into it. SchemaTest gives each
 * test a fresh database in its own temporary folder. SampleDataTest builds one database with
 * sample data for the whole suite in SetUpTestSuite and removes its folder in TearDownTestSuite.
 * executeSql returns an empty string on success and an error text otherwise, while queryValue and
 * queryColumn return results as QVariants. The last test opens the built sample file with the key
 * from ReadDatabasePassword.
 */
#include "TestDatabase.h"
#include "uHandleIni.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace
{

// These are the expected columns of Words in table order. The test compares them joined into one
// string, so a failure prints both whole lists.
const QStringList WordsColumns = {"Word",
                                  "WaveFileName",
                                  "PhoneticSymbol",
                                  "IsMainWord",
                                  "MainWord",
                                  "NativeMeanings",
                                  "EnglishMeanings",
                                  "GREFrequency",
                                  "IsInCET_4",
                                  "IsInCET_6",
                                  "IsInTOEFL",
                                  "IsInTaiSha",
                                  "IsInRedBook",
                                  "IsInGREFrequency",
                                  "IsInBarronChinese",
                                  "IsInBarronEnglish",
                                  "IsInSAT5000Words",
                                  "IsInRainbowBible",
                                  "Prefix",
                                  "Prefix_",
                                  "Root",
                                  "Root_",
                                  "Suffix_",
                                  "Suffix",
                                  "LostChar",
                                  "MemoryHelp",
                                  "SynonymWords",
                                  "AnalogyItems",
                                  "AntonymItems",
                                  "ExampleItems",
                                  "TestItems",
                                  "IsSentenceCompletionWord",
                                  "Length",
                                  "LearnLevel",
                                  "ShowCount",
                                  "IsChanged",
                                  "IsInUserList1",
                                  "IsInUserList2",
                                  "IsInUserList3",
                                  "IsInUserList4",
                                  "WordFrequencyLevel",
                                  "IsInGMAT",
                                  "IsInAWL570",
                                  "HasClearedChinese",
                                  "ReverseWord"};

// The word lists the selection dialog offers, exam lists and the learner's own.
const QStringList ListColumns = {
    "IsInGMAT",      "IsInCET_4",     "IsInCET_6",         "IsInTOEFL",        "IsInSAT5000Words",
    "IsInRedBook",   "IsInTaiSha",    "IsInBarronEnglish", "IsInRainbowBible", "IsInUserList1",
    "IsInUserList2", "IsInUserList3", "IsInUserList4",     "IsInAWL570"};

// Morpheme slots in the order they stand in the word, with the group class each belongs to.
const struct {
    const char *column;
    // This is the Class a FactorGroup must have for this slot's morpheme to count as grouped. The
    // order of Slots matches fields 1 to 6 of the slot-order query, which indexes it as slot - 1.
    const char *groupClass;
} Slots[] = {{"Prefix", "P"}, {"Prefix_", "P"}, {"Root", "R"},
             {"Root_", "R"},  {"Suffix_", "S"}, {"Suffix", "S"}};

class SchemaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp ends the test before its body runs, and an empty db path means
        // makeTestDatabase failed.
        ASSERT_TRUE(dir.isValid());
        db = makeTestDatabase(dir.path());
        ASSERT_FALSE(db.isEmpty());
    }

    QTemporaryDir dir;
    QString db;
};

class SampleDataTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The folder is held by pointer so it lives across every test of the suite until
        // TearDownTestSuite. Unlike SchemaTest's call, this one passes true as its last argument,
        // and the tests below rely on the rows it yields.
        dir = new QTemporaryDir;
        db = makeTestDatabase(dir->path(), QString(), {}, true);
    }
    static void TearDownTestSuite()
    {
        delete dir;
        dir = nullptr;
    }
    // A failed build leaves db empty, so every test of the suite stops here instead of querying
    // nothing.
    void SetUp() override { ASSERT_FALSE(db.isEmpty()); }

    // The rows of sql as one line, so a failure names the offending words.
    static std::string words(const QString &sql)
    {
        QStringList result;
        for (const QVariant &value : queryColumn(db, QString(), sql))
            result << value.toString();
        return result.join(", ").toStdString();
    }

    static inline QTemporaryDir *dir = nullptr;
    static inline QString db;
};

} // namespace

TEST_F(SchemaTest, WordsHasTheFortyFiveColumnsInOrder)
{
    EXPECT_EQ(queryColumnNames(db, QString(), "SELECT * FROM Words").join(", "),
              WordsColumns.join(", "));
}

TEST_F(SchemaTest, RefusesTextTooLongForItsColumnButAcceptsTheFullWidth)
{
    const struct {
        const char *column;
        int width;
    } cases[] = {
        {"Word", 32},        {"WaveFileName", 16}, {"PhoneticSymbol", 30}, {"NativeMeanings", 255},
        {"MemoryHelp", 255}, {"Root", 16},         {"LearnLevel", 1},      {"ReverseWord", 32}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        // Widths count characters, not bytes: Chinese text gets the full width too.
        const QString fits = QString(c.width, QChar(0x8BCD));
        // fits fills the column exactly, and one character more must make the insert report an
        // error.
        const QString tooLong = fits + QLatin1Char('x');
        const QString insert = QStringLiteral("INSERT INTO Words (%1) VALUES ('%2')");
        EXPECT_EQ(executeSql(db, QString(), insert.arg(c.column, fits)), QString());
        EXPECT_NE(executeSql(db, QString(), insert.arg(c.column, tooLong)), QString());
    }
    // Length accepts 0 to 65535, so 65536 and -1 are refused.
    EXPECT_NE(executeSql(db, QString(), "INSERT INTO Words (Length) VALUES (65536)"), QString());
    EXPECT_NE(executeSql(db, QString(), "INSERT INTO Words (Length) VALUES (-1)"), QString());
    EXPECT_EQ(executeSql(db, QString(), "INSERT INTO Words (Length) VALUES (65535)"), QString());
}

TEST_F(SchemaTest, MinimalInsertTakesTheDefaults)
{
    ASSERT_EQ(executeSql(db, QString(), "INSERT INTO Words (Word) VALUES ('abate')"), QString());
    const QString where = QStringLiteral(" FROM Words WHERE Word = 'abate'");
    // An insert naming only Word gets LearnLevel C, zero counts and flags, and a NULL Root, which
    // queryValue returns as an invalid QVariant.
    EXPECT_EQ(queryValue(db, QString(), "SELECT LearnLevel" + where).toString(), "C");
    EXPECT_EQ(queryValue(db, QString(), "SELECT ShowCount" + where).toInt(), 0);
    EXPECT_EQ(queryValue(db, QString(), "SELECT IsChanged" + where).toInt(), 0);
    EXPECT_EQ(queryValue(db, QString(), "SELECT IsInTOEFL" + where).toInt(), 0);
    EXPECT_FALSE(queryValue(db, QString(), "SELECT Root" + where).isValid());
}

TEST_F(SchemaTest, ComparesWordsAndMorphemesWithoutRegardToCase)
{
    // The word is stored as 'Abate' and the factor as 'Bat', while the queries below use other
    // cases. Equality, LIKE and the IN subquery across WordFactor must therefore all ignore case
    // for each count to be 1.
    ASSERT_EQ(executeSql(db, QString(),
                         "INSERT INTO Words (Word, Root) VALUES ('Abate', 'bat');"
                         "INSERT INTO WordFactor (Factor, GroupID) VALUES ('Bat', 7)"),
              QString());
    EXPECT_EQ(queryValue(db, QString(), "SELECT count(*) FROM Words WHERE Word = 'aBATE'"), 1);
    EXPECT_EQ(queryValue(db, QString(), "SELECT count(*) FROM Words WHERE Word LIKE 'ab%'"), 1);
    EXPECT_EQ(queryValue(db, QString(),
                         "SELECT count(*) FROM Words WHERE Root IN "
                         "(SELECT Factor FROM WordFactor WHERE GroupID = 7)"),
              1);
}

TEST_F(SampleDataTest, EveryWordListOfTheSelectionDialogHasMembers)
{
    // There must be at least 100 words, and each column in ListColumns must mark one or more of
    // them with 1.
    EXPECT_GE(queryValue(db, QString(), "SELECT count(*) FROM Words").toInt(), 100);
    for (const QString &column : ListColumns) {
        SCOPED_TRACE(column.toStdString());
        EXPECT_GT(queryValue(db, QString(), "SELECT count(*) FROM Words WHERE " + column + " = 1")
                      .toInt(),
                  0);
    }
}

TEST_F(SampleDataTest, MorphemesStandInTheWordInSlotOrder)
{
    // ifnull turns NULL slots into empty strings, so each row splits into exactly seven fields:
    // the word and its six morphemes in slot order.
    const QVariantList rows = queryColumn(
        db, QString(),
        "SELECT Word || '|' || ifnull(Prefix, '') || '|' || ifnull(Prefix_, '') || '|' || "
        "ifnull(Root, '') || '|' || ifnull(Root_, '') || '|' || ifnull(Suffix_, '') || '|' || "
        "ifnull(Suffix, '') FROM Words");
    ASSERT_FALSE(rows.isEmpty());
    for (const QVariant &row : rows) {
        const QStringList fields = row.toString().split(QLatin1Char('|'));
        ASSERT_EQ(fields.size(), 7);
        const QString &word = fields[0];
        qsizetype from = 0;
        for (int slot = 1; slot < fields.size(); ++slot) {
            if (fields[slot].isEmpty())
                continue;
            // Each morpheme is searched case-sensitively from just past the previous one found.
            // For "unbelievable" with un, believ and able, "un" is at 0, the search resumes at 2
            // and finds "believ", then at 8 finds "able". A morpheme that is not found leaves from
            // unchanged.
            const qsizetype at = word.indexOf(fields[slot], from, Qt::CaseSensitive);
            EXPECT_GE(at, 0) << word.toStdString() << ": " << Slots[slot - 1].column << " "
                             << fields[slot].toStdString() << " not found in slot order";
            if (at >= 0)
                from = at + fields[slot].size();
        }
    }
}

TEST_F(SampleDataTest, EveryMorphemeHasAGroupOfItsClass)
{
    for (const auto &slot : Slots) {
        SCOPED_TRACE(slot.column);
        // For each slot this lists the words whose morpheme has no WordFactor row in a group of
        // that slot's class, and words() joins them so a failure names them.
        const QString sql =
            QStringLiteral("SELECT Word FROM Words W WHERE ifnull(W.%1, '') <> '' AND NOT "
                           "EXISTS (SELECT 1 FROM WordFactor F JOIN FactorGroup G ON "
                           "F.GroupID = G.GroupID WHERE F.Factor = W.%1 AND G.Class = '%2')")
                .arg(slot.column, slot.groupClass);
        EXPECT_EQ(words(sql), "");
    }
    // Every group must have class P, R or S and at least one factor, and every factor must point
    // at an existing group.
    EXPECT_EQ(words("SELECT FactorString FROM FactorGroup WHERE Class NOT IN ('P', 'R', 'S') "
                    "OR GroupID NOT IN (SELECT GroupID FROM WordFactor)"),
              "");
    EXPECT_EQ(words("SELECT Factor FROM WordFactor WHERE GroupID NOT IN "
                    "(SELECT GroupID FROM FactorGroup)"),
              "");
}

TEST_F(SampleDataTest, DerivedColumnsMatchTheWord)
{
    EXPECT_EQ(words("SELECT Word FROM Words GROUP BY Word HAVING count(*) > 1"), "");
    // Words must be unique. Length must equal the word's length, LearnLevel must be A, B or C,
    // ShowCount must be 0, WordFrequencyLevel must lie between 1 and 20, and both meanings must be
    // non-empty.
    EXPECT_EQ(words("SELECT Word FROM Words WHERE Length <> length(Word) OR LearnLevel NOT IN "
                    "('A', 'B', 'C') OR ShowCount <> 0 OR WordFrequencyLevel NOT BETWEEN 1 AND 20 "
                    "OR ifnull(NativeMeanings, '') = '' OR ifnull(EnglishMeanings, '') = ''"),
              "");
    const QVariantList rows =
        queryColumn(db, QString(), "SELECT Word || '|' || ReverseWord FROM Words");
    for (const QVariant &row : rows) {
        const QStringList pair = row.toString().split(QLatin1Char('|'));
        QString reversed = pair[0];
        // std::reverse swaps QChars, so ReverseWord must equal Word reversed one UTF-16 unit at a
        // time.
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(pair.value(1), reversed) << pair[0].toStdString();
    }
}

TEST(SampleDatabase, OpensWithTheConfiguredKeyOnly)
{
    const QString path = QStringLiteral(LEXO_PROGRAM_DIR "/sample/Lexomantis.dll");
    if (!QFile::exists(path))
        GTEST_SKIP() << "sample database not built";
    EXPECT_FALSE(QFile::exists(path + "-wal")) << "the file should be self-contained";

    const QString password = ReadDatabasePassword();
    EXPECT_GT(queryValue(path, password, "SELECT count(*) FROM Words").toInt(), 0);
    EXPECT_EQ(queryValue(path, password, "PRAGMA journal_mode").toString(), "wal");
    // executeSql returns error text on failure, so a non-empty result shows that the same count
    // fails without the configured key.
    EXPECT_NE(executeSql(path, QString(), "SELECT count(*) FROM Words"), QString());
}
