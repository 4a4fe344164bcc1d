/*
 * Checks SqlConnection, SqlStatement, SqlSchemaRead and the Jet dialect helpers against SQLite
 * files created in a temporary folder. Each database is made by SqlConnection::createDatabase from
 * wordsScript and a password, opened by path or lazily through a connection string, and read back
 * with SqlStatement. The cases cover how a keyed file looks on disk, errors that name the file,
 * opening relative to the current directory, two connections on one file, schema stamps across
 * connections and a disk that cannot be written. The last two tests cover the text rewriting that
 * turns bare True/False into numbers and finds named parameters.
 */
#include "JetDialect.h"
#include "ReadOnlyFolder.h"
#include "SqlConnection.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace
{

// Two rows are enough for firstWord to have a known answer ('apple' sorts before 'pear') in every
// database built from this script.
const char *const wordsScript = "CREATE TABLE Words(Word TEXT COLLATE NOCASE, Flag BOOLEAN);"
                                "INSERT INTO Words VALUES('apple', 1), ('pear', 0);";

// Reads the first row of the ordered query; an empty string means step() found no row.
QString firstWord(SqlConnection &c)
{
    SqlStatement stmt(c, QStringLiteral("SELECT Word FROM Words ORDER BY Word"));
    return stmt.step() ? stmt.value(0).toString() : QString();
}

// Opens a and b on one new keyed file in dir.
void openTwo(const QTemporaryDir &dir, SqlConnection &a, SqlConnection &b)
{
    // Both connections use the same password "k", so the file is keyed and each open has to supply
    // that key.
    const QString path = dir.filePath("shared.db");
    SqlConnection::createDatabase(path, "k", QString::fromLatin1(wordsScript));
    a.open(path, "k");
    b.open(path, "k");
}

} // namespace

TEST(SqlConnection, OpensPlainAndEncryptedFilesWithTheirPassword)
{
    QTemporaryDir dir;
    // The empty password makes a plain file; the second password holds a double quote and a
    // semicolon.
    for (const QString &password : {QString(), QStringLiteral("Qu\"and;rel pix")}) {
        SCOPED_TRACE(password.toStdString());
        const QString path = dir.filePath(password.isEmpty() ? "plain.db" : "secret.db");
        SqlConnection::createDatabase(path, password, QString::fromLatin1(wordsScript));
        SqlConnection c;
        c.open(path, password);
        EXPECT_TRUE(c.connected());
        EXPECT_EQ(firstWord(c), "apple");

        // A plain SQLite file begins with the 15 bytes "SQLite format 3"; a keyed one must not, so
        // the comparison must equal password.isEmpty().
        QFile raw(path);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(raw.read(15) == "SQLite format 3", password.isEmpty());
    }
}

TEST(SqlConnection, WrongPasswordOrMissingFileIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.db");
    const QString secret = dir.filePath("secret.db");
    SqlConnection::createDatabase(plain, {}, QString::fromLatin1(wordsScript));
    SqlConnection::createDatabase(secret, "right", QString::fromLatin1(wordsScript));
    // The three 'not a database' cases are a wrong key, no key for a keyed file, and a key for a
    // plain file; the last case is a path that does not exist.
    const struct {
        QString path;
        QString password;
        const char *reason;
    } cases[] = {
        {secret, "wrong", "not a database"},
        {secret, "", "not a database"},
        {plain, "right", "not a database"},
        {dir.filePath("missing.db"), "", "unable to open"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + " / " + c.password.toStdString());
        SqlConnection connection;
        try {
            connection.open(c.path, c.password);
            FAIL() << "opened";
        } catch (const SqlError &e) {
            EXPECT_TRUE(e.message().contains(c.path)) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.message().toStdString();
        }
        // A failed open must leave the connection closed, not half connected.
        EXPECT_FALSE(connection.connected());
    }
    // Opening a missing file must not create it, nor a -wal file beside it.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db")));
    EXPECT_FALSE(QFile::exists(dir.filePath("missing.db-wal")));
}

TEST(SqlConnection, ConnectionStringOpensLazilyRelativeToTheCurrentDirectoryThen)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("prog");
    SqlConnection::createDatabase(dir.filePath("prog/Lexomantis.dll"), "pw;\"x\"",
                                  QString::fromLatin1(wordsScript));
    // The password holds ';' and '"', so it goes through quoteConnectionValue;
    // connectionStringValue has to undo that quoting, and it matches keys whatever their letter
    // case, as the lower-case key shows.
    const QString cs =
        QStringLiteral(
            "Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;Data Source=.\\Lexomantis.dll;"
            "Extended Properties=\"\";Jet OLEDB:Database Password=") +
        SqlConnection::quoteConnectionValue("pw;\"x\"") +
        QStringLiteral(";Jet OLEDB:Engine Type=5;Jet OLEDB:SFP=False");
    EXPECT_EQ(SqlConnection::connectionStringValue(cs, "jet oledb:database password"), "pw;\"x\"");
    // A value written as "" reads back as an empty string, not as the two quote characters.
    EXPECT_EQ(SqlConnection::connectionStringValue(cs, "Extended Properties"), "");
    EXPECT_EQ(SqlConnection::connectionStringValue(cs, "Jet OLEDB:SFP"), "False");

    const QString saved = QDir::currentPath();
    SqlConnection c;
    // Setting the connection string does not open anything; the file is opened only by ensureOpen.
    c.setConnectionString(cs);
    EXPECT_FALSE(c.connected());
    // Data Source is relative, so it resolves against the current directory at the moment
    // ensureOpen runs: here the file is absent, the open throws, and no empty file is left behind.
    QDir::setCurrent(dir.path()); // not the program folder: the file is not found there
    EXPECT_THROW(c.ensureOpen(), SqlError);
    EXPECT_FALSE(QFile::exists(dir.filePath("Lexomantis.dll")));
    QDir::setCurrent(dir.filePath("prog"));
    EXPECT_NO_THROW(c.ensureOpen());
    QDir::setCurrent(saved);
    // The resolved name is absolute, so restoring the current directory does not change it.
    EXPECT_EQ(c.fileName(), QDir(dir.filePath("prog")).absoluteFilePath("Lexomantis.dll"));
    EXPECT_EQ(firstWord(c), "apple");
}

TEST(SqlConnection, TwoConnectionsShareOneFile)
{
    QTemporaryDir dir;
    SqlConnection a, b;
    openTwo(dir, a, b);
    // The parameter :w binds the map key "W", so names match whatever their letter case; execute
    // returns rows changed (1), and True reaches the file as 1, as b's count of 2 shows.
    EXPECT_EQ(a.execute("update Words set Flag=True where Word=:w", {{"W", "pear"}}), 1);
    SqlStatement stmt(b, "SELECT count(*) FROM Words WHERE Flag=1");
    ASSERT_TRUE(stmt.step());
    EXPECT_EQ(stmt.value(0).toInt(), 2);
    // The leading space does not stop the statement from reporting its row count; both rows
    // change, giving 2.
    EXPECT_EQ(b.execute(" update Words set Flag=False"), 2);
}

// The schema stamp follows the engine's schema version: a schema change by another connection
// moves it, a change of rows does not. While a read lives, the connection reads the database as
// it was when the read began; afterwards it sees what was committed meanwhile.
TEST(SqlConnection, SchemaReadFollowsChangesByAnyConnection)
{
    QTemporaryDir dir;
    SqlConnection a, b;
    openTwo(dir, a, b);
    const auto count = [&a] {
        SqlStatement stmt(a, "SELECT count(*) FROM Words");
        return stmt.step() ? stmt.value(0).toInt() : -1;
    };
    quint64 first = 0;
    {
        // While read lives, a keeps the view it had when the read began: b's insert is not
        // counted, and a nested read reports the same stamp.
        const SqlSchemaRead read(a);
        first = read.stamp();
        b.execute("INSERT INTO Words VALUES('plum', 0)");
        EXPECT_EQ(count(), 2);
        const SqlSchemaRead inner(a);
        EXPECT_EQ(inner.stamp(), first);
    }
    // With the read gone, a sees b's committed row, so the count is 3.
    EXPECT_EQ(count(), 3);
    // Adding a row does not move the stamp.
    EXPECT_EQ(SqlSchemaRead(a).stamp(), first);
    // A new index made by b is a schema change; the next read on a reports a new stamp, and
    // schemaStamp() gives the same value.
    b.execute("CREATE INDEX WordsFlag ON Words(Flag)");
    const quint64 second = SqlSchemaRead(a).stamp();
    EXPECT_NE(second, first);
    EXPECT_EQ(a.schemaStamp(), second);
    EXPECT_EQ(SqlSchemaRead(a).stamp(), second);
}

// On a disk that cannot be written: refused by name, unless the connection only reads; a
// refused write names the file too. Both journal modes, since WAL needs files beside the
// database.
TEST(SqlConnection, ADatabaseThatCannotBeWrittenIsRefusedUnlessOnlyRead)
{
    QTemporaryDir dir;
    SqlConnection::createDatabase(dir.filePath("rollback.db"), "k",
                                  QString::fromLatin1(wordsScript));
    SqlConnection::createDatabase(dir.filePath("wal.db"), "k", QString::fromLatin1(wordsScript));
    {
        SqlConnection used; // a database the programs have opened is in WAL mode
        used.open(dir.filePath("wal.db"), "k");
    }
    // A non-empty skipReason() ends the test as skipped, with that text as the message.
    ReadOnlyFolder readOnly(dir.path());
    if (!readOnly.skipReason().isEmpty())
        GTEST_SKIP() << readOnly.skipReason().toStdString();

    for (const char *name : {"rollback.db", "wal.db"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(readOnly.path()).absoluteFilePath(name);
        SqlConnection c;
        try {
            c.open(path, "k");
            ADD_FAILURE() << "opened";
        } catch (const SqlError &e) {
            // The refusal carries SQLITE_READONLY and this exact message, naming the absolute
            // path.
            EXPECT_EQ(e.code(), SQLITE_READONLY);
            EXPECT_EQ(e.message(), "Cannot open database \"" + path +
                                       "\": the file cannot be written (it is read-only, or on a "
                                       "read-only disk)");
        }
        EXPECT_FALSE(c.connected());

        // Once read-only is allowed, the same open succeeds and reads work, but a write fails with
        // the engine's read-only text followed by the path in parentheses.
        c.setReadOnlyAllowed(true);
        ASSERT_NO_THROW(c.open(path, "k"));
        EXPECT_TRUE(c.readOnly());
        EXPECT_EQ(firstWord(c), "apple");
        try {
            c.execute("update Words set Flag=False");
            ADD_FAILURE() << "written";
        } catch (const SqlError &e) {
            EXPECT_EQ(e.message(), "attempt to write a readonly database (" + path + ")");
        }
    }
}

TEST(JetDialect, TurnsBareTrueAndFalseIntoNumbers)
{
    const struct {
        const char *jet;
        const char *sqlite;
    } cases[] = {
        {"update Words set IsInUserList2=False", "update Words set IsInUserList2=0"},
        {"where IsChanged=TRUE and x=false", "where IsChanged=1 and x=0"},
        {"where Note='True' and \"False\"=1", "where Note='True' and \"False\"=1"},
        {"where Word='it''s true' or [True]=1", "where Word='it''s true' or [True]=1"},
        {"where TrueValue=1 and IsTrue=Falsely", "where TrueValue=1 and IsTrue=Falsely"},
        {"where T.True=1 -- True", "where T.True=1 -- True"},
        {"(True)", "(1)"},
    };
    // Only the bare words True and False change, in any letter case: text in single or double
    // quotes, bracketed names, longer identifiers, a qualified column such as T.True and comment
    // text stay as written.
    for (const auto &c : cases)
        EXPECT_EQ(jetToSqlite(QString::fromLatin1(c.jet)), QString::fromLatin1(c.sqlite)) << c.jet;
}

TEST(JetDialect, FindsParametersOutsideQuotes)
{
    // Names inside quotes are skipped, and a name that differs only in letter case from an earlier
    // one is listed once, with the first spelling.
    EXPECT_EQ(sqlParameterNames("select * from T where a=:GroupID and b=':no' and c=:groupid "
                                "and d=\":no\" and e=:Other"),
              QStringList({"GroupID", "Other"}));
}
