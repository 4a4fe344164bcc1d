/*
 * Tests the importer's data module TDM against real word databases built in a temporary folder.
 * The module opens an old installation's database, exports its seen words to a user data file,
 * loads such a file, and imports it into a new installation's database, copying the columns the
 * options choose. The fixture records message boxes instead of showing them and installs a
 * recording host as the importer's global host. Tests can therefore check the warnings, the
 * per-row progress lines and the exceptions that are thrown. TearDown destroys the module before
 * it clears both hooks.
 */
#include "DataPacket.h"
#include "importer/ImporterHost.h"
#include "MessageBox.h"
#include "ReadOnlyFolder.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"
#include "importer/uDM.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using importer::TDM;
using importer::TImportOptions;

namespace
{

// Both keys come from the importer's own defaults. Old test databases are made with oldKey and new
// ones with newKey unless a test needs a mismatch.
const QString oldKey = QString::fromLatin1(importer::DefaultOldDatabasePassword);
const QString newKey = QString::fromLatin1(importer::DefaultDatabasePassword);
// The exact warning, spelling included, shown when a folder holds no word database; tests compare
// it verbatim.
const QString notLexomantisDir = QStringLiteral(
    "Can not find lexomantis.dll in this directory.\nThis is not a valid lexomantis dirctory!");

// One Words row; NULL where a value is "NULL".
QString word(const QString &w, const QString &level, int shown, const QString &en = "NULL",
             const QString &native = "NULL", const QString &help = "NULL", int changed = 0,
             int list2 = 0)
{
    // Quotes a value for SQL unless it is the literal "NULL". So "NULL" becomes SQL NULL while ""
    // becomes an empty string, a difference the export test relies on.
    auto q = [](const QString &v) { return v == "NULL" ? v : "'" + v + "'"; };
    // Length is w.size() in UTF-16 units, and ReverseWord is a fixed 'r', so rows made here do not
    // have their length or reversal checked.
    return QStringLiteral("INSERT INTO Words (Word, LearnLevel, ShowCount, EnglishMeanings, "
                          "NativeMeanings, MemoryHelp, IsChanged, IsInUserList2, Length, "
                          "ReverseWord) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, 'r')")
        .arg(q(w), q(level))
        .arg(shown)
        .arg(q(en), q(native), q(help))
        .arg(changed)
        .arg(list2)
        .arg(w.size());
}

struct Message {
    QString text;
    QString caption;
    platform::MsgIcon icon;
};

// Stands in for the main window. It records each progress line in counts and runs onCount right
// after, which lets a test change the database between two rows of an import.
class RecordingHost : public importer::ImporterHost
{
public:
    void ShowImportCount(const QString &text) override
    {
        counts.append(text);
        if (onCount)
            onCount(text);
    }
    QWidget *HostWindow() override { return nullptr; }
    QStringList counts;
    std::function<void(const QString &)> onCount; // between two rows of an import
};

class ImporterDMTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every message box is recorded and answered Ok at once, so no test waits for input.
        platform::setMessageResponder([this](const platform::MessageRequest &r) {
            messages.push_back({r.text, r.caption, r.icon});
            return platform::MsgAnswer::Ok;
        });
        // The importer reports progress through this global. TearDown clears it so no later test
        // is left pointing at this fixture's host.
        importer::Main_FrmHost = &host;
        for (const char *sub : {"old", "old2", "new", "out", "empty"})
            QDir(tmp.path()).mkpath(sub);
        // A fresh module for each test, so open connections and loaded files never carry over
        // between tests.
        dm = std::make_unique<TDM>();
    }
    void TearDown() override
    {
        // The module goes first, while the host and the responder it may use still exist.
        dm.reset();
        importer::Main_FrmHost = nullptr;
        platform::setMessageResponder({});
    }

    QString dir(const QString &sub) const { return tmp.filePath(sub); }
    // The database file name the importer looks for in an installation folder.
    QString db(const QString &sub) const { return dir(sub) + "/Lexomantis.dll"; }
    void makeDb(const QString &sub, const QString &key, const QStringList &rows)
    {
        // A fatal assertion in a helper returns only from the helper; the calling test carries on.
        ASSERT_FALSE(makeTestDatabase(dir(sub), key, rows).isEmpty());
    }
    // The standard old installation: three seen words of four.
    void makeOld(const QString &key = oldKey)
    {
        // Only benign has ShowCount 0, so it is the word left out of the export. Credible has a
        // NULL English meaning and an empty MemoryHelp, which tell null apart from empty after the
        // round trip.
        makeDb("old", key,
               {word("abduct", "A", 12, "to take away", "绑架", "ab + duct"),
                word("benign", "C", 0, "kind"), word("credible", "B", 3, "NULL", "可信的", ""),
                word("deduce", "C", 1)});
    }
    QString exportOld()
    {
        QString fileName;
        // ExportUserData sets fileName only when a file is written; otherwise the caller gets an
        // empty name.
        dm->ExportUserData(dir("out"), fileName);
        return fileName;
    }
    // Loads a user data file made from rows.
    void loadRows(const QVector<MemoryRow> &rows)
    {
        // Builds the file with the same column layout and packet writer that export uses, then
        // loads it, so import tests need no old database. Row fields are Word, LearnLevel,
        // ShowCount, EnglishMeanings, NativeMeanings and MemoryHelp.
        MemoryTable t;
        t.setColumns(TDM::UserDataColumns());
        t.open(rows);
        DataPacket::saveToFile(t, dir("out") + "/made.udf");
        dm->LoadUserDataFile(dir("out") + "/made.udf");
    }
    // Reads one value using the new key by default; pass oldKey for databases made with it.
    QVariant value(const QString &sub, const QString &sql, const QString &key = newKey) const
    {
        return queryValue(db(sub), key, sql);
    }
    QString lastMessage() const { return messages.empty() ? QString() : messages.back().text; }

    QTemporaryDir tmp;
    RecordingHost host;
    std::unique_ptr<TDM> dm;
    std::vector<Message> messages;
};

} // namespace

TEST_F(ImporterDMTest, ConnectionStringsCarryTheChosenPasswordAndQuoteWhatNeedsIt)
{
    // The whole string is pinned here, including the field order and the final ';'.
    EXPECT_EQ(dm->MakeConnectionString("/a/Lexomantis.dll", true),
              "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=/a/Lexomantis.dll;"
              "Mode=Share Deny None;Jet OLEDB:Database Password=Quandrelpix_9;"
              "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=0;");
    EXPECT_TRUE(dm->MakeConnectionString("/a/Lexomantis.dll", false)
                    .contains(";Jet OLEDB:Database Password=Ombrestaffelquint_42;"));
    // A password containing ';' and '"' and a path containing ';' must be quoted so that
    // connectionStringValue reads them back unchanged. The string must still end with the
    // locking-mode field.
    dm->DatabasePassword = "p;w\"d";
    const QString s = dm->MakeConnectionString("/a;b/Lexomantis.dll", true);
    EXPECT_EQ(SqlConnection::connectionStringValue(s, "Data Source"), "/a;b/Lexomantis.dll");
    EXPECT_EQ(SqlConnection::connectionStringValue(s, "Jet OLEDB:Database Password"), "p;w\"d");
    EXPECT_TRUE(s.endsWith("Jet OLEDB:Database Locking Mode=0;"));
}

TEST_F(ImporterDMTest, PasswordsComeFromTheEnvironmentElseTheDefaults)
{
    EXPECT_EQ(dm->DatabasePassword, "Quandrelpix_9");
    EXPECT_EQ(dm->OldDatabasePassword, "Ombrestaffelquint_42");
    // The variables are read when a TDM is constructed. fromEnv is built while both are set.
    qputenv("LEXOMANTIS_DATABASE_PASSWORD", "current-from-env");
    qputenv("LEXOMANTIS_OLD_DATABASE_PASSWORD", "old-from-env");
    TDM fromEnv;
    qputenv("LEXOMANTIS_DATABASE_PASSWORD", "");
    qunsetenv("LEXOMANTIS_OLD_DATABASE_PASSWORD");
    // Here the current password variable is empty and the old one is unset. Both fall back to the
    // defaults, so an empty variable counts as unset.
    TDM emptyEnv;
    qunsetenv("LEXOMANTIS_DATABASE_PASSWORD");
    EXPECT_EQ(fromEnv.DatabasePassword, "current-from-env");
    EXPECT_EQ(fromEnv.OldDatabasePassword, "old-from-env");
    EXPECT_EQ(emptyEnv.DatabasePassword, "Quandrelpix_9");
    EXPECT_EQ(emptyEnv.OldDatabasePassword, "Ombrestaffelquint_42");
}

TEST_F(ImporterDMTest, ExportsTheSeenWordsOfTheOldDatabase)
{
    makeOld();
    dm->OpenOldDatabase(dir("old") + "/"); // a final separator finds the file too
    ASSERT_TRUE(dm->Old_Q->isActive());
    // Three of four rows, because benign was never shown.
    EXPECT_EQ(dm->Old_Q->recordCount(), 3);
    const QString file = exportOld();
    EXPECT_EQ(file, dir("out") + "/Lexomantis.udf");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "User Data File has been saved to " + file);
    // The caption is compared exactly as the program spells it.
    EXPECT_EQ(messages[0].caption, "Infomation");
    EXPECT_EQ(messages[0].icon, platform::MsgIcon::Information);

    MemoryTable t;
    t.setColumns(TDM::UserDataColumns());
    DataPacket::loadFromFile(t, file);
    // Rows come back as abduct, credible, deduce. Column 0 is Word, 2 ShowCount, 3 English, 4
    // Native and 5 MemoryHelp.
    ASSERT_EQ(t.recordCount(), 3);
    EXPECT_EQ(t.valueAt(0, 0).toString(), "abduct");
    EXPECT_EQ(t.valueAt(0, 4).toString(), QString::fromUtf8("绑架"));
    EXPECT_EQ(t.valueAt(1, 0).toString(), "credible");
    EXPECT_TRUE(t.valueAt(1, 3).isNull());
    EXPECT_FALSE(t.valueAt(1, 5).isNull()); // empty, not null
    EXPECT_EQ(t.valueAt(2, 0).toString(), "deduce");
    EXPECT_EQ(t.valueAt(2, 2).toInt(), 1);
}

TEST_F(ImporterDMTest, AnOldDatabaseWithNothingSeenExportsAnEmptyFile)
{
    makeDb("old", oldKey, {word("benign", "C", 0)});
    dm->OpenOldDatabase(dir("old"));
    EXPECT_EQ(dm->Old_Q->recordCount(), 0);
    const QString file = exportOld();
    ASSERT_FALSE(file.isEmpty());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The byte count of a packet with no rows is pinned, so any change in the file layout shows up
    // here.
    EXPECT_EQ(bytes.size(), 24 + 6 * 9 + 62 + 2);
    EXPECT_TRUE(DataPacket::decode(bytes, TDM::UserDataColumns(), file).isEmpty());
}

TEST_F(ImporterDMTest, ASecondOldFolderReplacesTheFirst)
{
    makeOld();
    makeDb("old2", oldKey, {word("zeal", "A", 2)});
    dm->OpenOldDatabase(dir("old"));
    // A second open replaces the first: Old_CDS holds only zeal.
    dm->OpenOldDatabase(dir("old2"));
    ASSERT_EQ(dm->Old_CDS->recordCount(), 1);
    EXPECT_EQ(dm->Old_CDS->valueAt(0, 0).toString(), "zeal");
}

TEST_F(ImporterDMTest, OldDatabasesOpenWithEitherPassword)
{
    makeOld(newKey); // an installation of the current version picked as the old one
    dm->OpenOldDatabase(dir("old"));
    EXPECT_EQ(dm->Old_CDS->recordCount(), 3);

    makeDb("old2", "neither", {word("zeal", "A", 2)});
    // Neither known key opens this database. OpenOldDatabase throws SqlError instead of warning,
    // leaves the query closed, keeps the earlier folder's rows and restores the cursor.
    EXPECT_THROW(dm->OpenOldDatabase(dir("old2")), SqlError);
    EXPECT_FALSE(dm->Old_Q->isActive());
    EXPECT_EQ(dm->Old_CDS->recordCount(), 3); // the rows of the earlier folder
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImporterDMTest, NewDatabasesOpenWithEitherPassword)
{
    makeDb("new", oldKey, {word("abduct", "C", 0)});
    loadRows({{"abduct", "A", 5, QVariant(), QVariant(), QVariant()}});
    // The first two options copy LearnLevel and ShowCount.
    dm->ImportUserData(dir("new"), {true, true});
    EXPECT_EQ(value("new", "SELECT ShowCount FROM Words", oldKey).toInt(), 5);

    makeDb("old2", "neither", {word("abduct", "C", 0)});
    // Refused with an exception; the database is left unwritten.
    EXPECT_THROW(dm->ImportUserData(dir("old2"), {true, true}), SqlError);
    EXPECT_EQ(value("old2", "SELECT ShowCount FROM Words", "neither").toInt(), 0);
}

// The old installation is only read, so a read-only disk is no obstacle; the new one is
// written, and one that cannot be is refused by name before anything is imported.
TEST_F(ImporterDMTest, ReadOnlyDisksServeOldInstallationsButNotNewOnes)
{
    makeOld();
    makeDb("new", newKey, {word("abduct", "C", 0)});
    const ReadOnlyFolder oldDisk(dir("old")), newDisk(dir("new"));
    // When the folders cannot be made read-only here, skipReason says why and the test is skipped.
    if (!oldDisk.skipReason().isEmpty())
        GTEST_SKIP() << oldDisk.skipReason().toStdString();

    dm->OpenOldDatabase(oldDisk.path());
    EXPECT_EQ(dm->Old_CDS->recordCount(), 3);
    EXPECT_FALSE(exportOld().isEmpty());

    loadRows({{"abduct", "A", 5, QVariant(), QVariant(), QVariant()}});
    try {
        dm->ImportUserData(newDisk.path(), {true, true});
        ADD_FAILURE() << "imported";
    } catch (const SqlError &e) {
        // The refusal names the file and the cause and comes before any row is written.
        EXPECT_EQ(e.message(), "Cannot open database \"" + newDisk.path() +
                                   "/Lexomantis.dll\": the file cannot be written (it is "
                                   "read-only, or on a read-only disk)");
    }
    EXPECT_EQ(value("new", "SELECT ShowCount FROM Words").toInt(), 0);
    dm.reset(); // the connections go before the disks do
}

TEST_F(ImporterDMTest, WarningsOfTheFailureTable)
{
    makeOld();
    // Seeding fileName shows that a refused export clears it even when no old database was opened.
    QString fileName = "untouched";
    dm->ExportUserData(dir("out"), fileName);
    EXPECT_EQ(fileName, "");
    EXPECT_EQ(lastMessage(), "Please select Lexomantis old version directory first !");
    dm->ImportUserData(dir("new"), {true, true});
    EXPECT_EQ(lastMessage(), "Please load user data file first!");

    // A folder without a database warns, and Old_CDS stays inactive.
    dm->OpenOldDatabase(dir("empty"));
    EXPECT_EQ(lastMessage(), notLexomantisDir);
    EXPECT_FALSE(dm->Old_CDS->isActive());
    dm->OpenOldDatabase(dir("old"));
    // A failed open after a good one keeps the good state.
    dm->OpenOldDatabase(dir("empty"));
    EXPECT_EQ(dm->Old_CDS->recordCount(), 3); // earlier state kept
    EXPECT_TRUE(dm->Old_Q->isActive());

    // A null path and a folder that does not exist get the same warning.
    for (const QString &out : {QString(), dir("missing")}) {
        messages.clear();
        dm->ExportUserData(out, fileName);
        EXPECT_EQ(lastMessage(), "User data file output directory does not exist!");
        EXPECT_EQ(messages.back().icon, platform::MsgIcon::Warning);
        EXPECT_EQ(messages.back().caption, "Infomation");
    }
    loadRows({{"abduct", "A", 5, QVariant(), QVariant(), QVariant()}});
    // Importing into a folder without a database warns with the same text as opening one.
    dm->ImportUserData(dir("empty"), {true, true});
    EXPECT_EQ(lastMessage(), notLexomantisDir);
}

TEST_F(ImporterDMTest, AnUnwritableOutputFolderRaisesAndRestoresTheCursor)
{
    makeOld();
    dm->OpenOldDatabase(dir("old"));
    QDir(dir("out")).mkdir("Lexomantis.udf"); // a folder where the file should go
    QString fileName;
    // Writing over a folder fails. DataPacketError reaches the caller, fileName stays empty and
    // the override cursor is removed.
    EXPECT_THROW(dm->ExportUserData(dir("out"), fileName), DataPacketError);
    EXPECT_EQ(fileName, "");
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(ImporterDMTest, EachOptionCopiesItsColumnOnly)
{
    // One file row whose every column differs from the database row.
    const QVector<MemoryRow> file = {{"abduct", "A", 9, "new en", "new native", "new help"}};
    const struct {
        TImportOptions options;
        const char *expected; // LearnLevel|ShowCount|English|Native|Help
    } cases[] = {
        {{true, false, false, false, false}, "A|1|old en|old native|old help"},
        {{false, true, false, false, false}, "C|9|old en|old native|old help"},
        {{false, false, true, false, false}, "C|1|new en|old native|old help"},
        {{false, false, false, true, false}, "C|1|old en|new native|old help"},
        {{false, false, false, false, true}, "C|1|old en|old native|new help"},
    };
    for (const auto &c : cases) {
        // The database is rebuilt for each case, so the cases are independent. IsChanged is 0 and
        // IsInUserList2 is 1.
        makeDb("new", newKey, {word("abduct", "C", 1, "old en", "old native", "old help", 0, 1)});
        loadRows(file);
        dm->ImportUserData(dir("new"), c.options);
        EXPECT_EQ(value("new", "SELECT LearnLevel || '|' || ShowCount || '|' || EnglishMeanings "
                               "|| '|' || NativeMeanings || '|' || MemoryHelp FROM Words")
                      .toString(),
                  c.expected);
        // No option touches these two flags, so they stay "0" and "1".
        EXPECT_EQ(value("new", "SELECT IsChanged || IsInUserList2 FROM Words").toString(), "01");
    }
    EXPECT_EQ(lastMessage(),
              "User data has been imported to lexomantis new version in \n" + dir("new"));
    // A progress line is the 1-based row number, two spaces, then the word.
    EXPECT_EQ(host.counts.back(), "1  abduct");
}

TEST_F(ImporterDMTest, NullsNeverOverwriteButEmptyStringsDo)
{
    makeDb(
        "new", newKey,
        {word("abduct", "A", 4, "en", "native", "help"), word("benign", "B", 4, "en", "nat", "h")});
    // Abduct carries nulls in every column and benign carries empty strings. Only the three
    // meaning columns keep their old values under a null; LearnLevel and ShowCount are written
    // even from a null.
    loadRows({{"abduct", QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
              {"benign", "", 2, "", "", ""}});
    dm->ImportUserData(dir("new"), {true, true, true, true, true});
    EXPECT_EQ(value("new", "SELECT LearnLevel || '|' || ShowCount || '|' || EnglishMeanings || '|' "
                           "|| NativeMeanings || '|' || MemoryHelp FROM Words WHERE Word='abduct'")
                  .toString(),
              "|0|en|native|help"); // level and count take the empty value and 0
    EXPECT_EQ(value("new", "SELECT LearnLevel || '|' || ShowCount || '|' || EnglishMeanings || '|' "
                           "|| NativeMeanings || '|' || MemoryHelp FROM Words WHERE Word='benign'")
                  .toString(),
              "|2|||");
}

TEST_F(ImporterDMTest, UnknownWordsAreAppendedAndImportingTwiceImportsAgain)
{
    makeDb("new", newKey, {word("abduct", "C", 0)});
    // A known word, an unknown one, and a word of spaces only.
    loadRows({{"abduct", "B", 3, QVariant(), QVariant(), QVariant()},
              {"serendipity", "A", 7, "luck", QVariant(), "note"},
              {"  ", "A", 1, QVariant(), QVariant(), QVariant()}});
    dm->ImportUserData(dir("new"), {true, true, false, false, true});
    // Serendipity is appended and the blank word is not added, so the count is 2.
    EXPECT_EQ(value("new", "SELECT count(*) FROM Words").toInt(), 2);
    // The appended row gets Length 11, its reversal, IsChanged 0 and the chosen columns. "luck" is
    // not copied because the English option is off, so ifnull gives '-'.
    EXPECT_EQ(value("new", "SELECT Length || ReverseWord || LearnLevel || ShowCount || "
                           "ifnull(EnglishMeanings, '-') || MemoryHelp || IsChanged "
                           "FROM Words WHERE Word='serendipity'")
                  .toString(),
              "11ytipidneresA7-note0");
    // Every file row gets a progress line, including the blank word that was skipped.
    EXPECT_EQ(host.counts, (QStringList{"1  abduct", "2  serendipity", "3  "}));

    // Changed in the database meanwhile, the second import brings it back again.
    executeSql(db("new"), newKey, "UPDATE Words SET ShowCount = 0, LearnLevel = 'C'");
    // A second import writes level and count again without appending the words twice.
    dm->ImportUserData(dir("new"), {true, true});
    EXPECT_EQ(value("new", "SELECT count(*) FROM Words").toInt(), 2);
    EXPECT_EQ(
        value("new", "SELECT group_concat(LearnLevel || ShowCount, ',') FROM Words").toString(),
        "B3,A7");
    // The query is closed once the import ends.
    EXPECT_FALSE(dm->New_Q->isActive());
}

TEST_F(ImporterDMTest, ARowThatCannotBePostedEndsTheImportKeepingTheRowsBeforeIt)
{
    makeDb("new", newKey, {word("abduct", "C", 0), word("benign", "C", 0), word("credit", "C", 0)});
    // Row 2 carries a 300-character MemoryHelp that the database refuses to post.
    loadRows({{"abduct", "A", 1, QVariant(), QVariant(), QVariant()},
              {"benign", "A", 2, QVariant(), QVariant(), QString(300, u'x')},
              {"credit", "A", 3, QVariant(), QVariant(), QVariant()}});
    try {
        dm->ImportUserData(dir("new"), {true, true, false, false, true});
        FAIL() << "no error";
    } catch (const SqlError &e) {
        // The error names the word and its 1-based row in the file.
        EXPECT_TRUE(e.message().startsWith(
            "The word \"benign\" (row 2 of the user data file) could not be imported: "))
            << e.message().toStdString();
    }
    // On the failure the query and the connection are closed and the cursor is restored. Abduct
    // keeps its imported 1 and the later rows stay 0, and no message box is shown.
    EXPECT_FALSE(dm->New_Q->isActive());
    EXPECT_FALSE(dm->New_Conn->connected());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(value("new", "SELECT group_concat(ShowCount, ',') FROM Words").toString(), "1,0,0");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImporterDMTest, AWordReplacedElsewhereUnderItsRowidDuringTheImportIsNotWritten)
{
    makeDb("new", newKey, {word("abduct", "C", 0), word("benign", "C", 0)});
    loadRows({{"abduct", "A", 1, QVariant(), QVariant(), QVariant()},
              {"benign", "A", 2, QVariant(), QVariant(), "note"}});
    // Benign's rowid is taken before the import starts.
    const QString rowid = value("new", "SELECT rowid FROM Words WHERE Word='benign'").toString();
    // Runs after row 1's progress line and puts vortex under benign's rowid before row 2 is
    // posted.
    host.onCount = [&](const QString &count) {
        if (count == "1  abduct") {
            // executeSql returns an empty string on success.
            EXPECT_EQ(executeSql(db("new"), newKey,
                                 "DELETE FROM Words WHERE Word='benign'; INSERT INTO Words(rowid, "
                                 "Word, LearnLevel, ShowCount) VALUES (" +
                                     rowid + ", 'vortex', 'C', 5)"),
                      QString());
        }
    };
    try {
        dm->ImportUserData(dir("new"), {true, true, false, false, true});
        FAIL() << "no error";
    } catch (const SqlError &e) {
        // The import finds that the rowid no longer holds benign and stops with "Row cannot be
        // located".
        EXPECT_TRUE(e.message().startsWith("The word \"benign\" (row 2 of the user data file) "
                                           "could not be imported: Row cannot be located"))
            << e.message().toStdString();
    }
    // Vortex keeps its own values, while abduct, posted before the swap, keeps its import.
    EXPECT_EQ(value("new", "SELECT LearnLevel || ShowCount || ifnull(MemoryHelp, '-') FROM Words "
                           "WHERE Word='vortex'")
                  .toString(),
              "C5-");
    EXPECT_EQ(
        value("new", "SELECT LearnLevel || ShowCount FROM Words WHERE Word='abduct'").toString(),
        "A1");
}

namespace
{

struct CharacterCase {
    const char *name;
    QString word;
    int length;
    QString reversed;
};

// gtest prints a parameter through this, so failures show the case name.
void PrintTo(const CharacterCase &c, std::ostream *os)
{
    *os << c.name;
}

class AppendedWord : public ImporterDMTest, public ::testing::WithParamInterface<CharacterCase>
{
};

const QString emoji = QStringLiteral("\U0001F600"); // outside the Basic Multilingual Plane

// A character outside the Basic Multilingual Plane is one character, counted and reversed whole.
TEST_P(AppendedWord, CountsAndReversesCharactersAsTheEngineDoes)
{
    const CharacterCase &c = GetParam();
    makeDb("new", newKey, {word("abduct", "C", 0)});
    loadRows({{c.word, "B", 2, QVariant(), QVariant(), QVariant()}});
    dm->ImportUserData(dir("new"), {true, true});
    ASSERT_EQ(lastMessage(),
              "User data has been imported to lexomantis new version in \n" + dir("new"));
    const QString where = " FROM Words WHERE Word <> 'abduct'";
    // The Length column, SQL length(Word) and length(ReverseWord) must all agree. "smile" plus an
    // emoji is 6 characters, not the 7 UTF-16 units QString::size would give, and the reversal
    // keeps the emoji whole.
    EXPECT_EQ(value("new", "SELECT Word" + where).toString(), c.word);
    EXPECT_EQ(
        value("new", "SELECT Length || '/' || length(Word) || '/' || length(ReverseWord)" + where)
            .toString(),
        QStringLiteral("%1/%1/%1").arg(c.length));
    EXPECT_EQ(value("new", "SELECT ReverseWord" + where).toString(), c.reversed);
}

INSTANTIATE_TEST_SUITE_P(
    , AppendedWord,
    ::testing::Values(CharacterCase{"Ascii", "serendipity", 11, "ytipidneres"},
                      CharacterCase{"LatinLetter", QStringLiteral("é"), 1, QStringLiteral("é")},
                      CharacterCase{"Emoji", "smile" + emoji, 6, emoji + "elims"},
                      CharacterCase{"ThirtyTwoEndingInEmoji", QString(31, u'a') + emoji, 32,
                                    emoji + QString(31, u'a')}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

// The importer never opens a database it has open already as the other one: the old database
// as the new one, or (while an import has it) the new one as the old one. The database it closes
// to open the next is no obstacle, and the new one is closed once its import is done.
TEST_F(ImporterDMTest, ADatabaseOpenAsTheOtherOneIsRefusedByName)
{
    makeOld();
    makeDb("new", newKey, {word("abduct", "C", 0)});
    dm->OpenOldDatabase(dir("old"));
    // Picking the same folder again reopens it without a warning.
    dm->OpenOldDatabase(dir("old")); // picked again: reopened
    EXPECT_TRUE(dm->Old_Q->isActive());
    EXPECT_TRUE(messages.empty());
    loadRows({{"abduct", "A", 5, QVariant(), QVariant(), QVariant()}});

    // Importing into the folder of the open old database is refused with a warning. Abduct stays
    // at 12 and New_Conn stays closed.
    dm->ImportUserData(dir("old"), {true, true});
    EXPECT_EQ(lastMessage(), "The file \"" + db("old") + "\" is the word database that this program has "
                             "open: nothing was imported into it.\nChoose another new version directory.");
    EXPECT_EQ(messages.back().icon, platform::MsgIcon::Warning);
    EXPECT_EQ(value("old", "SELECT ShowCount FROM Words WHERE Word = 'abduct'", oldKey).toInt(), 12);
    EXPECT_FALSE(dm->New_Conn->connected());

    dm->ImportUserData(dir("new"), {true, true});
    EXPECT_EQ(value("new", "SELECT ShowCount FROM Words").toInt(), 5);
    // The new database is closed after its import, so the next line may open it as the old one.
    EXPECT_FALSE(dm->New_Conn->connected()) << "the new database stays open after its import";
    dm->OpenOldDatabase(dir("new")); // so it may be the old one next
    EXPECT_EQ(dm->Old_Conn->fileName(), db("new"));

    // As during an import: the new database open, and its folder picked as the old one.
    dm->New_Conn->open(db("old"), oldKey);
    messages.clear();
    // Refused: Old_Conn stays on the new database, and Old_CDS keeps the one row read from it.
    dm->OpenOldDatabase(dir("old"));
    EXPECT_EQ(lastMessage(), "The file \"" + db("old") + "\" is the word database that this program has "
                             "open: it cannot be opened as the old version's database as well.\nChoose "
                             "another directory.");
    EXPECT_EQ(dm->Old_Conn->fileName(), db("new"));
    EXPECT_EQ(dm->Old_CDS->recordCount(), 1);
}
