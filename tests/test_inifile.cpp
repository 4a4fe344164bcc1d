/*
 * Tests IniFile against files in a temporary folder. The fixture puts raw bytes into a file, one
 * IniFile call reads or writes, and the test compares the values or exact bytes that result.
 * Table-driven cases cover where a write lands, case-insensitive names, trimming, the
 * 2047-character cut, strict number parsing, the system code page and garbage input. Other tests
 * check that each call opens the file anew unless beginReading and endReading hold one state, that
 * beginUpdate and commitUpdate gather writes into one replacement counted through the platform
 * write observer, and that refused writes throw IniWriteError and leave the file unchanged.
 */
#include "IniFile.h"
#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

namespace
{

// Each test gets its own QTemporaryDir, which is removed together with the fixture, so files never
// carry over between tests.
class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("test.ini")) const
    {
        return dir.filePath(name);
    }
    // Opening WriteOnly truncates, so the file holds exactly these bytes. ASSERT_TRUE inside a
    // void helper only returns from the helper; the calling test goes on.
    void put(const QByteArray &bytes, const QString &name = QStringLiteral("test.ini")) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A missing or unreadable file reads as an empty array, so this cannot tell an absent file
    // from an empty one.
    QByteArray content(const QString &name = QStringLiteral("test.ini")) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

// One row: the starting bytes, a single writeString call, and the exact bytes expected afterwards.
struct WriteCase {
    const char *what;
    QByteArray before; // empty: no file
    const char *section;
    const char *key;
    const char *value;
    QByteArray after;
};

// The rows show that a new line follows the file's own line breaks and that a new file gets CRLF.
// In the last row, CR and LF each become one blank: "one\r\n[B]\nx=2" is stored as "one  [B] x=2",
// with two blanks where CRLF stood.
const WriteCase writeCases[] = {
    {"existing key replaced where it stands", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n", "A", "x", "9",
     "[A]\r\nx=9\r\ny=2\r\n[B]\r\nz=3\r\n"},
    {"new key at the end of its section", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n", "A", "w", "5",
     "[A]\r\nx=1\r\ny=2\r\nw=5\r\n[B]\r\nz=3\r\n"},
    {"new key before the blank lines that separate sections", "[A]\nx=1\n\n[B]\nz=3\n", "A", "w",
     "5", "[A]\nx=1\nw=5\n\n[B]\nz=3\n"},
    {"new key in an empty last section", "[A]\r\nx=1\r\n[B]", "B", "k", "v",
     "[A]\r\nx=1\r\n[B]\r\nk=v\r\n"},
    {"new section at the end of the file", "[A]\r\nx=1", "C", "k", "v",
     "[A]\r\nx=1\r\n[C]\r\nk=v\r\n"},
    {"new file", "", "Run", "RunTimes", "1", "[Run]\r\nRunTimes=1\r\n"},
    {"names match whatever their case, the file's spelling stays", "[Run]\nRunTimes=5\n", "RUN",
     "runtimes", "6", "[Run]\nRunTimes=6\n"},
    {"first of duplicate keys is the one replaced", "[S]\nk=1\nk=2\n", "S", "k", "3",
     "[S]\nk=3\nk=2\n"},
    {"first of duplicate sections takes the new key", "[S]\na=1\n[T]\n[S]\nb=2\n", "S", "c", "3",
     "[S]\na=1\nc=3\n[T]\n[S]\nb=2\n"},
    {"comments, blanks and untouched lines kept byte for byte",
     "; note\r\n[A]\r\n  x = 1 \r\n;c=2\r\n", "A", "y", "2",
     "; note\r\n[A]\r\n  x = 1 \r\n;c=2\r\ny=2\r\n"},
    {"line breaks in a value cannot add lines", "", "A", "k", "one\r\n[B]\nx=2",
     "[A]\r\nk=one  [B] x=2\r\n"},
};

TEST_F(IniFileTest, WritesFollowTheFileRules)
{
    for (const WriteCase &c : writeCases) {
        SCOPED_TRACE(c.what);
        // All rows share one fixture, so the file is removed first and each row starts from its
        // own before bytes; an empty before means no file at all.
        QFile::remove(path());
        if (!c.before.isEmpty())
            put(c.before);
        // A temporary IniFile is used for each row, so nothing read for one row can carry into the
        // next.
        IniFile(path()).writeString(c.section, c.key, QString::fromUtf8(c.value));
        EXPECT_EQ(content(), c.after);
    }
}

TEST_F(IniFileTest, ReadsNamesCaseInsensitivelyAndTrimsValues)
{
    // Blanks around names and values are trimmed. "Name=" is present with an empty value, so it
    // reads as "" and not as the default.
    put("[Run]\r\n  RunTimes =  5  \r\n[Empty]\r\nName=\r\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readInteger("run", "RUNTIMES", 0), 5);
    EXPECT_EQ(ini.readString("RUN", "runtimes", "d"), "5");
    EXPECT_EQ(ini.readString("Empty", "Name", "d"), "");
    EXPECT_EQ(ini.readString("Empty", "Missing", "d"), "d");
    EXPECT_EQ(ini.readString("Missing", "Name", "d"), "d");
    EXPECT_TRUE(ini.sectionExists("empty"));
    EXPECT_FALSE(ini.sectionExists("Missing"));
    EXPECT_TRUE(ini.valueExists("EMPTY", "name"));
    // The key exists only in [Empty], so asking for it in [Run] is false.
    EXPECT_FALSE(ini.valueExists("Run", "Name"));
}

TEST_F(IniFileTest, ListsKeysInFileOrder)
{
    // The ';' line is a comment and is not listed. "bare line" has no '=', so it is listed as a
    // key with an empty value.
    put("[T]\r\nb=2\r\n;comment=x\r\na=1\r\nbare line\r\nc=3\r\nb=again\r\n[U]\r\nd=4\r\n");
    const IniFile ini(path());
    // Keys come back in file order, and duplicates are repeated, so "b" appears twice.
    EXPECT_EQ(ini.readSection("t"), QStringList({"b", "a", "bare line", "c", "b"}));
    const QList<QPair<QString, QString>> expected{
        {"b", "2"}, {"a", "1"}, {"bare line", ""}, {"c", "3"}, {"b", "again"}};
    EXPECT_EQ(ini.readSectionValues("T"), expected);
    // The first of duplicate keys wins; a line without '=' holds no value.
    EXPECT_EQ(ini.readString("T", "b", "d"), "2");
    // Though readSection lists it, a line without '=' gives readString nothing, so the default
    // comes back.
    EXPECT_EQ(ini.readString("T", "bare line", "d"), "d");
    EXPECT_EQ(ini.readSections(), QStringList({"T", "U"}));
    EXPECT_TRUE(ini.readSection("Missing").isEmpty());
}

TEST_F(IniFileTest, CutsValuesAt2047Characters)
{
    // 3000 characters are stored; both readString and readSectionValues return only the first
    // 2047.
    const QByteArray longValue(3000, 'v');
    put("[S]\nk=" + longValue + "\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.readString("S", "k", ""), QString(2047, u'v'));
    EXPECT_EQ(ini.readSectionValues("S").value(0).second.size(), 2047);
}

TEST_F(IniFileTest, ReadsNumbersAndBooleansStrictly)
{
    struct Case {
        const char *stored;
        int asInteger; // default 42
        bool asBool;   // default true
    };
    // Only a whole decimal int32 with an optional sign parses; hex, fractions, trailing letters, a
    // lone sign and overflow such as 2147483648 all give the default 42. readBool follows the
    // parsed integer, zero false and anything else true, and falls back to its default when
    // parsing fails.
    const Case cases[] = {
        {"7", 7, true},
        {"0", 0, false},
        {"2", 2, true},
        {"-3", -3, true},
        {"+4", 4, true},
        {"", 42, true},
        {"abc", 42, true},
        {"1.5", 42, true},
        {"0x10", 42, true},
        {"12abc", 42, true},
        {"-", 42, true},
        {"2147483647", 2147483647, true},
        {"-2147483648", int(-2147483648LL), true},
        {"2147483648", 42, true},
        {"99999999999999999999", 42, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        put(QByteArray("[S]\nk=") + c.stored + "\n");
        const IniFile ini(path());
        EXPECT_EQ(ini.readInteger("S", "k", 42), c.asInteger);
        EXPECT_EQ(ini.readBool("S", "k", true), c.asBool);
    }
    put("[S]\nk=word\n");
    // With default false, an unparsable value reads false, which shows the true results above come
    // from the default.
    EXPECT_FALSE(IniFile(path()).readBool("S", "k", false));
}

// Integers are stored in decimal and booleans as 1 and 0. The file starts absent, so the new file
// gets CRLF breaks.
TEST_F(IniFileTest, WritesIntegersAndBooleansInDecimal)
{
    IniFile ini(path());
    ini.writeInteger("S", "i", -17);
    ini.writeBool("S", "t", true);
    ini.writeBool("S", "f", false);
    EXPECT_EQ(content(), "[S]\r\ni=-17\r\nt=1\r\nf=0\r\n");
}

TEST_F(IniFileTest, OpensTheFileAnewForEveryCall)
{
    // The reader is made before the file exists. Its later reads see a write by another IniFile
    // and a hand edit, so nothing is cached between calls.
    const IniFile reader(path());
    EXPECT_EQ(reader.readString("S", "k", "none"), "none");
    IniFile(path()).writeString("S", "k", "one");
    EXPECT_EQ(reader.readString("S", "k", "none"), "one");
    put("[S]\nk=edited by hand\n");
    EXPECT_EQ(reader.readString("S", "k", "none"), "edited by hand");
}

// A record read key by key sees one state of the file, however the file changes meanwhile.
TEST_F(IniFileTest, ReadsHeldForARecordSeeOneStateOfTheFile)
{
    put("[S]\nk=one\n[T]\nm=1\n");
    IniFile reader(path());
    // From here to endReading, every read uses the state the file had here, even after put
    // rewrites it.
    reader.beginReading();
    put("[S]\nk=two\n");
    EXPECT_EQ(reader.readString("S", "k", "none"), "one");
    EXPECT_EQ(reader.readInteger("T", "m", 0), 1);
    EXPECT_EQ(reader.readSections(), QStringList({"S", "T"}));
    EXPECT_TRUE(reader.valueExists("T", "m"));
    reader.endReading();
    // After endReading, reads see the rewritten file, which no longer has [T].
    EXPECT_EQ(reader.readString("S", "k", "none"), "two");
    EXPECT_FALSE(reader.sectionExists("T"));
}

TEST_F(IniFileTest, StoresTextInTheSystemCodePage)
{
    const QString name = QStringLiteral("幼圆 Größe");
    IniFile(path()).writeString("S", "k", name);
    // The expected bytes are built with the same system encoder, so the comparison holds whatever
    // that code page is.
    QStringEncoder encoder(QStringConverter::System);
    EXPECT_EQ(content(), "[S]\r\nk=" + QByteArray(encoder.encode(name)) + "\r\n");
    EXPECT_EQ(IniFile(path()).readString("S", "k", ""), name);
}

TEST_F(IniFileTest, FindsAFileWhoseNameDiffersOnlyInCase)
{
    // The file on disk is lower case, and the IniFile is given a mixed-case name.
    put("[S]\nk=1\n", "lexomantis.ini");
    IniFile ini(path("Lexomantis.INI"));
    EXPECT_EQ(ini.readInteger("S", "k", 0), 1);
    ini.writeInteger("S", "k", 2);
    // The write goes into the existing file and keeps its LF breaks; no second file with the given
    // spelling is made.
    EXPECT_EQ(content("lexomantis.ini"), "[S]\nk=2\n");
    EXPECT_FALSE(QFile::exists(path("Lexomantis.INI")));
}

TEST_F(IniFileTest, SurvivesBadInput)
{
    QByteArray garbage(4096, '\0');
    // A fixed seed makes the garbage the same on every run.
    QRandomGenerator gen(20261214);
    for (char &b : garbage)
        b = char(gen.bounded(256));
    const QByteArray hugeLine = "[S]\nk=" + QByteArray(100000, 'x') + "\n" +
                                QByteArray(100000, '[') + "\n" + QByteArray(100000, '=');
    struct Case {
        const char *what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"binary garbage", garbage},
        {"garbage then a section", garbage + "\n[S]\nk=v\n"},
        {"lines without =", "[S]\nno equals\n[\n]\n[S\nk\n"},
        {"duplicate keys", "[S]\nk=1\nK=2\nk=3\n"},
        {"no final newline", "[S]\nk=v"},
        {"lines of 100000 characters", hugeLine},
        {"carriage returns only", "[S]\rk=v\r[T]\rj=w"},
        {"key before any section", "k=v\n[S]\n"},
        {"nul bytes", QByteArray("[S]\0\nk=\0v\n", 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        put(c.bytes);
        IniFile ini(path());
        // The results of these reads are not checked; they only have to return.
        ini.readString("S", "k", "d");
        ini.readSection("S");
        ini.readSectionValues("S");
        ini.readSections();
        ini.writeString("Lexo", "Key", "written");
        EXPECT_EQ(ini.readString("Lexo", "Key", "d"), "written");
        // The bytes we did not touch are still there.
        EXPECT_TRUE(content().startsWith(c.bytes));
    }
}

TEST_F(IniFileTest, RefusedWriteNamesTheFileAndKeepsEarlierKeys)
{
    IniFile ini(path());
    ini.writeString("S", "first", "kept");
    // After the first write succeeds, the file is made read-only so that the second write is
    // refused.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::ReadUser));
    try {
        ini.writeString("S", "second", "refused");
        ADD_FAILURE() << "no IniWriteError";
    } catch (const IniWriteError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("test.ini")) << e.what();
        EXPECT_TRUE(e.fileName().endsWith("test.ini"));
    }
    // The refused write changed nothing: the earlier key is still there and the refused one is
    // absent.
    EXPECT_EQ(ini.readString("S", "first", ""), "kept");
    EXPECT_FALSE(ini.valueExists("S", "second"));
    // Write permission is restored for the owner.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // A path in a folder that does not exist and a path that is a folder both refuse a single
    // write.
    IniFile nowhere(dir.filePath("missing-folder/settings.ini"));
    EXPECT_THROW(nowhere.writeString("S", "k", "v"), IniWriteError);
    IniFile folder(dir.path());
    EXPECT_THROW(folder.writeString("S", "k", "v"), IniWriteError);
}

TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    const IniFile ini(path("absent.ini"));
    EXPECT_EQ(ini.readString("S", "k", "d"), "d");
    EXPECT_EQ(ini.readInteger("S", "k", 3), 3);
    EXPECT_TRUE(ini.readSection("S").isEmpty());
    EXPECT_FALSE(ini.sectionExists("S"));
    // Reading a missing file gives defaults and does not create the file.
    EXPECT_FALSE(QFile::exists(path("absent.ini")));
}

// ------------------------------------------------------------------------------------------------
// An update: the writes of one save gathered, and the file replaced once

struct UpdateCase {
    // Used as the test name suffix and printed by PrintTo.
    const char *name;
    std::optional<QByteArray> before; // nullopt: no file
};

// gtest calls this to print the parameter in failure messages instead of its raw bytes.
void PrintTo(const UpdateCase &c, std::ostream *os)
{
    *os << c.name;
}

// One writeString call from the updateWrites list.
struct Write {
    const char *section;
    const char *key;
    const char *value;
};

// Existing keys, new keys, new sections, one key twice, and names that read back otherwise
// than they were written.
const Write updateWrites[] = {
    {"A", "x", "new x"},         {"A", "w", "added to A"},     {"C", "k", "new section"},
    {"a", "X", "x again"},       {"B", "z", " blanks "},       {"C", "k2", "second in C"},
    {"A", "eq=key", "v"},        {"A", "eq=key", "v2"},        {"A", "[D]", "a section now"},
    {"D", "after", "in D"},      {"E\nF", "k", "broken"},      {"F", "k", "after the break"},
    {"A", "multi\r\nline", "v"}, {"B", "v", "line\r\nbreaks"},
};

// Runs the same writes against each starting file from INSTANTIATE_TEST_SUITE_P.
class IniUpdateTest : public IniFileTest, public ::testing::WithParamInterface<UpdateCase>
{
protected:
    // The file after the writes, one write after another or all in one update, and the number
    // of times the file was replaced.
    std::pair<QByteArray, int> written(bool inOneUpdate)
    {
        QFile::remove(path());
        if (GetParam().before)
            put(*GetParam().before);
        int replaced = 0;
        // The observer counts each replacement of the file. It captures the local counter by
        // reference, so it is cleared before returning, while that counter still exists.
        platform::setWriteObserverForTesting([&](const QString &) { ++replaced; });
        IniFile ini(path());
        if (inOneUpdate)
            ini.beginUpdate();
        for (const Write &w : updateWrites)
            ini.writeString(w.section, w.key, QString::fromUtf8(w.value));
        if (inOneUpdate)
            ini.commitUpdate();
        platform::setWriteObserverForTesting({});
        return {content(), replaced};
    }
};

TEST_P(IniUpdateTest, LeavesTheBytesOfOneWriteAfterAnotherInOneReplacement)
{
    const auto [oneByOne, replacements] = written(false);
    // Each write on its own replaces the file, even a write that repeats a key, so the count
    // equals the number of writes.
    EXPECT_EQ(replacements, int(std::size(updateWrites)));
    const auto [inOneUpdate, replacedOnce] = written(true);
    // One update must give exactly the bytes of the writes made one after another, and replace the
    // file only once.
    EXPECT_EQ(inOneUpdate, oneByOne);
    EXPECT_EQ(replacedOnce, 1);
}

// Each starting file becomes one test instance, named by its name field.
INSTANTIATE_TEST_SUITE_P(
    StartingFiles, IniUpdateTest,
    ::testing::Values(
        UpdateCase{"NoFile", std::nullopt}, UpdateCase{"EmptyFile", QByteArray()},
        UpdateCase{"Crlf", "[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n"},
        UpdateCase{"Lf", "[A]\nx=1\ny=2\n[B]\nz=3\n"}, UpdateCase{"LoneCr", "[A]\rx=1\r[B]\rz=3"},
        // A line added after x ends in CR and meets the empty LF line: read back, they are one.
        UpdateCase{"CrThenEmptyLfLines", "[A]\rx=1\n\n[B]\nz=3\n"},
        UpdateCase{"MixedBreaksNoFinalBreak", "; c\n[A]\r\nx=1\n\r\n[B]\rz=3"},
        UpdateCase{"OddLines", "k=before any section\n=no name\n[A\nno equals\n[A]\n  X = 1 \n"
                               ";x=comment\n[B]\n[A]\nx=duplicate section\n"},
        UpdateCase{"DuplicateKeysAndCase", "[a]\r\nX=1\r\nx=2\r\n[b]\r\n"},
        UpdateCase{"KeysInAnotherOrderAndExtraSections",
                   "[Z]\r\nq=1\r\n[B]\r\nv=1\r\nz=3\r\n\r\n[A]\r\ny=2\r\nx=1\r\n\r\n[Y]\r\n"}),
    [](const ::testing::TestParamInfo<UpdateCase> &info) { return std::string(info.param.name); });

TEST_F(IniFileTest, AFailedUpdateLeavesTheFileAsItWas)
{
    put("[S]\r\nk=old\r\n");
    IniFile ini(path());
    // While the update is open, these writes are only gathered and the file keeps its old bytes.
    ini.beginUpdate();
    ini.writeString("S", "k", "new");
    ini.writeString("S", "other", "new");
    // The folder is gone by the time the update is written.
    IniFile gone(dir.filePath("missing-folder/settings.ini"));
    // beginUpdate does not fail for the missing folder here; the failure comes at commitUpdate,
    // with the reason given below.
    gone.beginUpdate();
    gone.writeString("S", "k", "v");
    try {
        gone.commitUpdate();
        ADD_FAILURE() << "no IniWriteError";
    } catch (const IniWriteError &e) {
        EXPECT_TRUE(e.fileName().endsWith("settings.ini"));
        EXPECT_EQ(e.reason(), "No such file or directory");
    }
    // The failed commit does not create the missing folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("missing-folder")));

    // Made read-only meanwhile: nothing reaches the file, and it says why.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    // The first update is committed only now, after the file was made read-only, so the commit is
    // refused.
    EXPECT_THROW(ini.commitUpdate(), IniWriteError);
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(content(), "[S]\r\nk=old\r\n");
    // Listing hidden files as well shows that the failed commit left no other file in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"test.ini"});

    // A read-only file refuses the update at its start, as it refuses a single write.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    IniFile refused(path());
    // Unlike the missing folder above, a read-only file already makes beginUpdate throw.
    EXPECT_THROW(refused.beginUpdate(), IniWriteError);
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace
