/*
 * Tests the user-data packet codec against bytes built by hand. Bytes writes little-endian fields,
 * and userDataColumns and header lay out the 24-byte header and the six column descriptors. decode
 * and decodeError run DataPacket::decode on those bytes under the file name Lexomantis.udf. The
 * tests cover a save-and-load round trip, the exact bytes written, packets with extra properties,
 * the error text for each kind of damage, surrogate checks, and that a failed load or save leaves
 * the table and the file as they were.
 */
#include "DataPacket.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace
{

// A width of 64 or 2 gets a one-byte length prefix in the packet and a width of 510 a two-byte
// one, as the byte-for-byte test and the too-long save show.
QList<MemoryColumn> userDataColumns()
{
    using T = MemoryFieldType;
    return {{"Word", T::UnicodeString, 64},
            {"LearnLevel", T::UnicodeString, 2},
            {"ShowCount", T::Int32, 0},
            {"EnglishMeanings", T::UnicodeString, 510},
            {"NativeMeanings", T::UnicodeString, 510},
            {"MemoryHelp", T::UnicodeString, 510}};
}

MemoryRow row(QVariant w, QVariant level, QVariant count, QVariant en, QVariant native,
              QVariant help)
{
    return {w, level, count, en, native, help};
}

// Little-endian bytes laid out by hand.
struct Bytes {
    QByteArray data;
    Bytes &u8(quint8 v)
    {
        data.append(char(v));
        return *this;
    }
    Bytes &u16(quint16 v)
    {
        // The low byte comes first: u16(0x0102) appends 02, then 01.
        u8(v & 0xFF);
        return u8(v >> 8);
    }
    Bytes &u32(quint32 v)
    {
        u16(v & 0xFFFF);
        return u16(v >> 16);
    }
    Bytes &raw(const QByteArray &b)
    {
        data.append(b);
        return *this;
    }
    Bytes &utf16(const QString &s)
    {
        for (QChar c : s)
            u16(c.unicode());
        return *this;
    }
    Bytes &column(const char *name, quint32 code)
    {
        // A descriptor is the name's length, the name, a four-byte type code, then two 16-bit
        // fields written as zero.
        u8(quint8(qstrlen(name))).raw(name).u32(code).u16(0).u16(0);
        return *this;
    }
};

// The six descriptors as the user data file lays them out.
Bytes &userDataColumns(Bytes &b)
{
    return b.column("Word", 0x004A0001)
        .column("LearnLevel", 0x004A0001)
        .column("ShowCount", 0x00010004)
        .column("EnglishMeanings", 0x004A0002)
        .column("NativeMeanings", 0x004A0002)
        .column("MemoryHelp", 0x004A0002);
}

Bytes header(quint32 rows, quint32 flags = 2, quint16 rowOffset = 0, quint16 columns = 6)
{
    Bytes b;
    // The fields sit at offsets 0, 4, 6, 8, 12 (column count), 14 (row count), 18 (flags) and 22
    // (offset of the first row), 24 bytes in all; the tests read offsets 14 and 22 directly.
    b.u32(0xBDE01996).u16(1).u16(0).u32(24).u16(columns).u32(rows).u32(flags).u16(rowOffset);
    return b;
}

QVector<MemoryRow> decode(const QByteArray &bytes)
{
    return DataPacket::decode(bytes, userDataColumns(), "Lexomantis.udf");
}

QString decodeError(const QByteArray &bytes)
{
    try {
        // A packet that decodes without throwing gives "no error", which then fails each test's
        // expectation on the message.
        decode(bytes);
    } catch (const DataPacketError &e) {
        return e.message();
    }
    return "no error";
}

class DataPacketTest : public ::testing::Test
{
protected:
    void SetUp() override { table.setColumns(userDataColumns()); }
    QString path(const QString &name = "Lexomantis.udf") const { return dir.filePath(name); }
    void writeFile(const QString &name, const QByteArray &bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir;
    MemoryTable table;
};

} // namespace

TEST_F(DataPacketTest, RoundTripKeepsNullsEmptyStringsChineseAndLongWords)
{
    // 32 characters are 64 bytes, the full Word width, and 255 Chinese characters fill the
    // 510-byte meaning columns.
    const QString longWord(32, u'x');
    const QString native = QString::fromUtf8("vt. 绑架，诱拐；使(肢体)外展");
    const QString maxMeaning(255, QChar(0x4E2D)); // 255 characters, 510 bytes
    const QVector<MemoryRow> rows = {
        row("abduct", "A", 12, "to take away by force", native, QVariant()),
        row(longWord, "", 0, QString(""), QVariant(), QString("")),
        row("benign", QVariant(), QVariant(), QVariant(), maxMeaning, "bene = good"),
        row("x", "C", -5, QVariant(), QVariant(), QVariant()),
    };
    table.open(rows);
    DataPacket::saveToFile(table, path());

    MemoryTable loaded;
    loaded.setColumns(userDataColumns());
    DataPacket::loadFromFile(loaded, path());
    ASSERT_EQ(loaded.recordCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < 6; ++c) {
            const QVariant want = rows.at(r).at(c);
            const QVariant got = loaded.valueAt(r, c);
            // A null and an empty string must stay apart; row 2 holds both, in different columns.
            EXPECT_EQ(got.isNull(), want.isNull()) << r << "," << c;
            if (!want.isNull()) {
                EXPECT_EQ(got.toString(), want.toString()) << r << "," << c;
            }
        }
    }
}

TEST_F(DataPacketTest, WritesThePacketByteForByte)
{
    table.open({row("ab", "A", 258, QVariant(), QString(""), QString::fromUtf8("中"))});
    Bytes expected = header(1, 2, 0);
    userDataColumns(expected).u16(0); // no packet properties
    // The offset of the first row is known only after the descriptors are written, so it is
    // patched into bytes 22 and 23 of the header.
    const quint16 rowOffset = quint16(expected.data.size());
    qToLittleEndian<quint16>(rowOffset, expected.data.data() + 22);
    // Row state, field states (EnglishMeanings, column 3, is null: first byte, bit 6), values.
    expected.u8(0).u8(0x40).u8(0x00);
    // Lengths count bytes. "ab" is 4 and is followed by the Int32 258. NativeMeanings' empty
    // string is a two-byte 0, and MemoryHelp is 2 bytes of text. The null EnglishMeanings has no
    // value written at all.
    expected.u8(4).utf16("ab").u8(2).utf16("A").u32(258).u16(0).u16(2).utf16(
        QString::fromUtf8("中"));
    EXPECT_EQ(DataPacket::encode(table).toHex(' '), expected.data.toHex(' '));
    // 24 header bytes, plus 6 descriptors of 9 fixed bytes, plus 62 name bytes, plus the 2-byte
    // property count make 142.
    EXPECT_EQ(rowOffset, 24 + 6 * (1 + 4 + 2 + 2) + 4 + 10 + 9 + 15 + 14 + 10 + 2);
}

TEST_F(DataPacketTest, AnEmptyTableIsAHeaderAndSixColumns)
{
    table.open({});
    const QByteArray bytes = DataPacket::encode(table);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 14), 0u);
    // With no rows, the first-row offset equals the length of the whole packet.
    EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 22), bytes.size());
    EXPECT_TRUE(decode(bytes).isEmpty());
}

TEST_F(DataPacketTest, ReadsPacketsWithPropertiesFlagsAndRowStatesOfTheOldLibrary)
{
    // Column properties (WIDTH), packet properties (LCID, an array CHANGE_LOG, a text), flags
    // 3, a row state of 4 and the unchanged-value bit.
    Bytes b = header(2, 3, 0);
    auto columnWithWidth = [&](const char *name, quint32 code, quint16 width) {
        // Here the descriptor's two 16-bit fields are 4 and 1, and one WIDTH property follows it.
        b.u8(quint8(qstrlen(name))).raw(name).u32(code).u16(4).u16(1);
        b.u8(5).raw("WIDTH").u32(0x00020002).u16(width);
    };
    columnWithWidth("Word", 0x004A0001, 64);
    columnWithWidth("LearnLevel", 0x004A0001, 2);
    b.column("ShowCount", 0x00010004);
    columnWithWidth("EnglishMeanings", 0x004A0002, 510);
    columnWithWidth("NativeMeanings", 0x004A0002, 510);
    columnWithWidth("MemoryHelp", 0x004A0002, 510);
    // Three packet properties follow, and the decoder must step over each, the array CHANGE_LOG by
    // its count of three 32-bit entries.
    b.u16(3);
    b.u8(4).raw("LCID").u32(0x00010004).u32(2052);
    b.u8(10).raw("CHANGE_LOG").u32(0x00820004).u32(3).u32(1).u32(2).u32(8);
    b.u8(4).raw("NOTE").u32(0x00490001).u8(3).raw("abc");
    // Native meaning and memory help null.
    b.u8(4).u8(0x00).u8(0x05).u8(2).utf16("w").u8(2).utf16("B").u32(3).u16(2).utf16("e");
    // Everything but Word left unchanged.
    b.u8(8).u8(0xA8).u8(0x0A).u8(2).utf16("v");
    // Field-state bytes hold two bits per column, four columns to a byte. 0x05 sets the low bit of
    // columns 4 and 5 (null), and 0xA8, 0x0A set the high bit of columns 1 to 5 (unchanged). So
    // row 2 carries only its Word and takes B and e from row 1.
    const QVector<MemoryRow> rows = decode(b.data);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].toString(), "w");
    EXPECT_EQ(rows[0][2].toLongLong(), 3);
    EXPECT_EQ(rows[0][3].toString(), "e");
    EXPECT_TRUE(rows[0][4].isNull());
    EXPECT_TRUE(rows[0][5].isNull());
    EXPECT_EQ(rows[1][0].toString(), "v");
    EXPECT_EQ(rows[1][1].toString(), "B");
    EXPECT_EQ(rows[1][3].toString(), "e");
}

TEST_F(DataPacketTest, BadPacketsNameTheFileAndTheFault)
{
    table.open({row("abduct", "A", 1, "e", "n", "m")});
    const QByteArray good = DataPacket::encode(table);
    Bytes hugeRows = header(0x7FFFFFFF);
    userDataColumns(hugeRows).u16(0);
    Bytes hugeString = header(1);
    // A length prefix of 200 bytes with only 4 bytes behind it.
    userDataColumns(hugeString).u16(0).u8(0).u8(0).u8(0).u8(200).utf16("ab");
    Bytes unknownType = header(0);
    unknownType.column("Word", 0x007F0001);
    Bytes fiveColumns = header(0, 2, 0, 5);
    Bytes wrongColumn = header(0);
    wrongColumn.column("Word", 0x004A0001).column("Level", 0x004A0001);
    Bytes hugeProperty = header(0);
    // One property whose array count is 0xFFFFFFFF.
    userDataColumns(hugeProperty).u16(1).u8(1).raw("X").u32(0x00810004).u32(0xFFFFFFFF);
    Bytes oddText = header(1);
    // A three-byte text cannot be UTF-16.
    userDataColumns(oddText).u16(0).u8(0).u8(0).u8(0).u8(3).raw("abc");

    const struct {
        const char *name;
        QByteArray bytes;
        const char *fault;
    } cases[] = {
        {"empty", QByteArray(), "the file is empty"},
        {"foreign", QByteArray("PK\x03\x04 a zip file"), "not a user data file"},
        {"header cut", good.left(20), "truncated"},
        {"descriptors cut", good.left(60), "truncated"},
        {"rows cut", good.left(good.size() - 3), "truncated"},
        {"row count", hugeRows.data, "row count 2147483647 runs past the end"},
        {"length prefix", hugeString.data, "truncated"},
        {"type code", unknownType.data, "unknown type code 0x007f0001"},
        {"five columns", fiveColumns.data, "the file has 5 columns, a user data file has 6"},
        {"wrong column", wrongColumn.data, "column 2 is \"Level\""},
        {"array past end", hugeProperty.data, "truncated"},
        {"odd text", oddText.data, "odd number of bytes"},
    };
    for (const auto &c : cases) {
        const QString error = decodeError(c.bytes);
        // Every message starts with the file name handed to decode, then names the fault.
        EXPECT_TRUE(error.startsWith("Lexomantis.udf: ")) << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String(c.fault)))
            << c.name << ": " << error.toStdString();
    }
}

// Packets of two rows whose second Word is given as UTF-16 code units.
QByteArray twoRowsWithWord(const QList<quint16> &units)
{
    Bytes b = header(2);
    userDataColumns(b).u16(0);
    // Values only for Word and LearnLevel.
    b.u8(0).u8(0x50).u8(0x05).u8(4).utf16("ok").u8(2).utf16("A");
    // The length prefix counts bytes, two per unit.
    b.u8(0).u8(0x50).u8(0x05).u8(quint8(2 * units.size()));
    for (quint16 unit : units)
        b.u16(unit);
    b.u8(2).utf16("B");
    return b.data;
}

TEST_F(DataPacketTest, TextThatIsNotUtf16IsRefusedNamingTheRow)
{
    const struct {
        const char *name;
        QList<quint16> units;
        bool valid;
    } cases[] = {
        {"lone high surrogate inside", {'a', 'b', 0xD800, 'c', 'd'}, false},
        {"lone high surrogate at the end", {'a', 'b', 0xD83D}, false},
        {"lone low surrogate", {0xDC00, 'x'}, false},
        {"pair the wrong way round", {0xDE00, 0xD83D}, false},
        {"pair", {'a', 0xD83D, 0xDE00}, true},
        {"Chinese", {0x82F9, 0x679C}, true},
    };
    for (const auto &c : cases) {
        const QByteArray bytes = twoRowsWithWord(c.units);
        if (c.valid) {
            const QVector<MemoryRow> rows = decode(bytes);
            ASSERT_EQ(rows.size(), 2) << c.name;
            const QString word = rows[1][0].toString();
            // Valid text must come back unit for unit, a surrogate pair included.
            EXPECT_EQ(QList<quint16>(word.utf16(), word.utf16() + word.size()), c.units) << c.name;
        } else {
            // Row numbers in the message start at 1, so the second row is row 2.
            EXPECT_EQ(decodeError(bytes), "Lexomantis.udf: the Word of row 2 is not valid text (a "
                                          "UTF-16 surrogate without its pair)")
                << c.name;
        }
    }
}

TEST_F(DataPacketTest, ABadFileLeavesTheLoadedRowsAsTheyWere)
{
    table.open({row("abduct", "A", 1, "e", "n", "m")});
    writeFile("bad.udf", "not a packet at all");
    try {
        DataPacket::loadFromFile(table, path("bad.udf"));
        FAIL() << "no error";
    } catch (const DataPacketError &e) {
        // loadFromFile puts the full path it was given, not only the file name, in front of the
        // message.
        EXPECT_TRUE(e.message().startsWith(path("bad.udf"))) << e.message().toStdString();
    }
    ASSERT_EQ(table.recordCount(), 1);
    EXPECT_EQ(table.valueAt(0, 0).toString(), "abduct");
    // A file that does not exist also throws and also leaves the loaded row in place.
    EXPECT_THROW(DataPacket::loadFromFile(table, path("missing.udf")), DataPacketError);
    EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(DataPacketTest, AFailedSaveKeepsTheFileThatWasThere)
{
    table.open({row("abduct", "A", 1, "e", "n", "m")});
    DataPacket::saveToFile(table, path());
    const QByteArray before = [&] {
        QFile f(path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // 200 characters are 400 bytes, more than a one-byte prefix can hold, so encoding fails.
    table.open({row(QString(200, u'w'), "A", 1, "e", "n", "m")}); // too long for a 1-byte prefix
    EXPECT_THROW(DataPacket::saveToFile(table, path()), DataPacketError);
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // No temporary or partial file is left beside the kept one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"Lexomantis.udf"});
}
