/*
 * Reads and writes a MemoryTable as a little-endian binary data packet. The packet holds a 24-byte
 * header, column descriptors and packet properties, then rows. Each row has a state byte, two bits
 * per column marking null or unchanged values, and then the values that remain. encode writes only
 * 4-byte signed integers and UTF-16 strings with a 1- or 2-byte byte-length prefix. decode accepts
 * integers of 1, 2, 4 or 8 bytes and ANSI or Unicode strings, as long as each column's name and
 * kind match the table's columns, and it skips all properties. Every read goes through Reader,
 * which checks bounds and throws DataPacketError naming the source.
 */
#include "DataPacket.h"

#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cstring>

namespace
{

const quint32 packetMagic = 0xBDE01996;
// The header holds: signature 4 bytes, major and minor version 2 bytes each, header size 4, column
// count 2, row count 4, flags 4 and row offset 2, which totals 24 bytes.
const int headerSize = 24;
// This flag, written at byte 18, says that the 16-bit row offset at byte 22 is valid.
const quint32 flagRowOffset = 2;
// A user data file of every word of a large database stays far below this.
const qint64 maxPacketSize = 256 * 1024 * 1024;

// A kind sits in bits 16 to 21 of a type code. The numbering skips 5, so knownKind accepts 1 to 4
// and 6 to 11.
enum Kind : quint32 {
    KindInt = 1,
    KindUInt = 2,
    KindBool = 3,
    KindFloat = 4,
    KindDate = 6,
    KindTime = 7,
    KindDateTime = 8,
    KindAnsi = 9,
    KindUnicode = 10,
    KindBytes = 11,
};
// Bit 22 marks a length-prefixed value, whose low 16 bits give the prefix size. Bit 23 marks an
// array of elements.
const quint32 varyingBit = 1u << 22;
const quint32 arrayBit = 1u << 23;

// For example, code 0x004A0001 gives kind 0x4A & 0x3F = 10 (Unicode) and size 1.
quint32 kindOf(quint32 code)
{
    return (code >> 16) & 0x3F;
}
quint32 sizeOf(quint32 code)
{
    return code & 0xFFFF;
}

bool knownKind(quint32 kind)
{
    return (kind >= KindInt && kind <= KindFloat) || (kind >= KindDate && kind <= KindBytes);
}

// Bytes are appended in little-endian order. The patch calls overwrite bytes already written at a
// given offset.
class Writer
{
public:
    void u8(quint8 v) { m_out.append(char(v)); }
    void u16(quint16 v) { put(qToLittleEndian(v)); }
    void u32(quint32 v) { put(qToLittleEndian(v)); }
    void bytes(const QByteArray &b) { m_out.append(b); }
    void patch16(int at, quint16 v) { qToLittleEndian(v, m_out.data() + at); }
    void patch32(int at, quint32 v) { qToLittleEndian(v, m_out.data() + at); }
    int size() const { return int(m_out.size()); }
    // The buffer is moved out, so the Writer is empty afterwards.
    QByteArray take() { return std::move(m_out); }

private:
    template <typename T> void put(T v)
    {
        m_out.append(reinterpret_cast<const char *>(&v), sizeof v);
    }
    QByteArray m_out;
};

// Bounds-checked reading; every overrun is a DataPacketError naming the source.
class Reader
{
public:
    // Only a reference to the data is kept, so the array must outlive the Reader.
    Reader(const QByteArray &data, const QString &source) : m_data(data), m_source(source) {}

    [[noreturn]] void fail(const QString &what) const
    {
        throw DataPacketError(QStringLiteral("%1: %2").arg(m_source, what));
    }
    qint64 pos() const { return m_pos; }
    qint64 remaining() const { return m_data.size() - m_pos; }
    void need(qint64 n, const char *what) const
    {
        // A negative count is rejected as well as one longer than what remains.
        if (n < 0 || n > remaining())
            fail(QStringLiteral("the file is truncated (%1 at byte %2 runs past the end)")
                     .arg(QLatin1String(what))
                     .arg(m_pos));
    }
    const char *take(qint64 n, const char *what)
    {
        need(n, what);
        const char *p = m_data.constData() + m_pos;
        m_pos += n;
        return p;
    }
    quint8 u8(const char *what) { return quint8(*take(1, what)); }
    quint16 u16(const char *what) { return qFromLittleEndian<quint16>(take(2, what)); }
    quint32 u32(const char *what) { return qFromLittleEndian<quint32>(take(4, what)); }
    void seek(qint64 at) { m_pos = at; }

    // A length-prefixed value: prefix of 1, 2 or 4 bytes giving the number of bytes after it.
    QByteArray varying(quint32 prefix, const char *what)
    {
        // The prefix is read first. A huge 4-byte length then fails in take() rather than
        // allocating.
        quint32 n = prefix == 1 ? u8(what) : prefix == 2 ? u16(what) : u32(what);
        return QByteArray(take(n, what), n);
    }
    // Skips one value of type `code` (a property value or an unwanted field).
    void skipValue(quint32 code, const char *what)
    {
        checkCode(code, what);
        // An array is a 32-bit count followed by its elements. Fixed-size elements are skipped in
        // one step, and the product is computed in 64 bits: at most 0xFFFFFFFF × 0xFFFF, which
        // cannot overflow.
        if (code & arrayBit) {
            const quint32 count = u32(what);
            const quint32 element = code & ~arrayBit;
            if (!(element & varyingBit)) {
                need(qint64(count) * sizeOf(element), what);
                m_pos += qint64(count) * sizeOf(element);
                return;
            }
            // Each varying element takes at least its prefix, so this ends within the data.
            for (quint32 i = 0; i < count; ++i)
                skipValue(element, what);
            return;
        }
        if (code & varyingBit)
            varying(sizeOf(code), what);
        else
            take(sizeOf(code), what);
    }
    void checkCode(quint32 code, const char *what) const
    {
        const quint32 size = sizeOf(code);
        // Fixed-size values may take 1 to 16 bytes. Varying ones need a 1-, 2- or 4-byte prefix.
        // Bits 24 and up must be zero.
        const bool sizeOk =
            (code & varyingBit) ? (size == 1 || size == 2 || size == 4) : (size > 0 && size <= 16);
        if (!knownKind(kindOf(code)) || !sizeOk || (code >> 24) != 0)
            fail(QStringLiteral("unknown type code 0x%1 (%2)")
                     .arg(code, 8, 16, QLatin1Char('0'))
                     .arg(QLatin1String(what)));
    }

private:
    const QByteArray &m_data;
    QString m_source;
    qint64 m_pos = 0;
};

// Only single, length-prefixed Unicode or ANSI values count as text.
bool isStringCode(quint32 code)
{
    return (code & varyingBit) && !(code & arrayBit) &&
           (kindOf(code) == KindUnicode || kindOf(code) == KindAnsi);
}

// Only single, fixed-size signed or unsigned values of 1, 2, 4 or 8 bytes count as integers.
bool isIntegerCode(quint32 code)
{
    const quint32 size = sizeOf(code);
    return !(code & (varyingBit | arrayBit)) &&
           (kindOf(code) == KindInt || kindOf(code) == KindUInt) &&
           (size == 1 || size == 2 || size == 4 || size == 8);
}

QVariant readInteger(Reader &in, quint32 code)
{
    const quint32 size = sizeOf(code);
    const char *p = in.take(size, "an integer value");
    // Smaller sizes are sign- or zero-extended by kind. For example, byte 0xFF reads as -1 when
    // signed and 255 when unsigned. Eight-byte values are read as signed 64-bit for both kinds.
    const bool sign = kindOf(code) == KindInt;
    switch (size) {
    case 1:
        return sign ? qint64(qint8(*p)) : qint64(quint8(*p));
    case 2:
        return sign ? qint64(qFromLittleEndian<qint16>(p)) : qint64(qFromLittleEndian<quint16>(p));
    case 4:
        return sign ? qint64(qFromLittleEndian<qint32>(p)) : qint64(qFromLittleEndian<quint32>(p));
    default:
        return qint64(qFromLittleEndian<qint64>(p));
    }
}

// `column` and `row` (counting from 1) name the value when it is not text.
QVariant readString(Reader &in, quint32 code, const QString &column, quint32 row)
{
    const QByteArray bytes = in.varying(sizeOf(code), "a text value");
    // ANSI bytes are decoded with the local 8-bit encoding.
    if (kindOf(code) == KindAnsi)
        return QString::fromLocal8Bit(bytes);
    // A Unicode value's prefix counts bytes, so each pair of bytes is one little-endian UTF-16
    // unit.
    if (bytes.size() % 2 != 0)
        in.fail(QStringLiteral("a text value has an odd number of bytes"));
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (int i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
    // A surrogate without its pair is no character: stored, it would become another word.
    if (!text.isValidUtf16())
        in.fail(QStringLiteral("the %1 of row %2 is not valid text (a UTF-16 surrogate without "
                               "its pair)")
                    .arg(column)
                    .arg(row));
    return text;
}

} // namespace

DataPacketError::DataPacketError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

namespace DataPacket
{

quint32 typeCode(const MemoryColumn &column)
{
    // Int32 columns get code 0x00010004 (kind 1, size 4). Every other column is written as Unicode
    // text.
    if (column.type == MemoryFieldType::Int32)
        return (KindInt << 16) | 4;
    // A string column's prefix is one byte while its widest value fits in one.
    return (KindUnicode << 16) | varyingBit | (column.size < 255 ? 1 : 2);
}

QByteArray encode(const MemoryTable &table, const QString &target)
{
    const QList<MemoryColumn> &columns = table.columns();
    // An inactive table is written with its columns and zero rows.
    const QVector<MemoryRow> rows = table.isActive() ? table.rows() : QVector<MemoryRow>();
    Writer out;
    out.u32(packetMagic);
    out.u16(1); // major version
    out.u16(0); // minor version
    out.u32(headerSize);
    out.u16(quint16(columns.size()));
    out.u32(quint32(rows.size()));
    out.u32(0); // flags and row offset, patched below
    out.u16(0);
    for (const MemoryColumn &c : columns) {
        // The name is stored as Latin-1 after a length byte.
        const QByteArray name = c.name.toLatin1();
        out.u8(quint8(name.size()));
        out.bytes(name);
        out.u32(typeCode(c));
        out.u16(c.attributes);
        out.u16(0); // column properties
    }
    out.u16(0);                 // packet properties
    // The flag and the offset are set only when the start of the rows fits in 16 bits. Otherwise
    // both stay zero, and decode does not read them.
    if (out.size() <= 0xFFFF) { // the flag says the offset is there
        out.patch32(18, flagRowOffset);
        out.patch16(22, quint16(out.size()));
    }
    // There are two bits per column and four columns per byte. For example, 5 columns need 2 state
    // bytes.
    const int stateBytes = (int(columns.size()) + 3) / 4;
    for (int r = 0; r < rows.size(); ++r) {
        const MemoryRow &row = rows.at(r);
        out.u8(0); // row state: unchanged
        QByteArray states(stateBytes, '\0');
        for (int j = 0; j < columns.size(); ++j) {
            // Bit 0 of a column's pair marks a null. Column j uses bits 2*(j%4) of byte j/4, so
            // column 5 sets bit 2 of byte 1.
            if (row.value(j).isNull())
                states[j / 4] = char(states.at(j / 4) | (1 << (2 * (j % 4))));
        }
        out.bytes(states);
        for (int j = 0; j < columns.size(); ++j) {
            const QVariant v = row.value(j);
            if (v.isNull())
                continue;
            const quint32 code = typeCode(columns.at(j));
            if (columns.at(j).type == MemoryFieldType::Int32) {
                // The value is cut to 32 bits and stored as a signed integer.
                out.u32(quint32(qint32(v.toLongLong())));
                continue;
            }
            const QString text = v.toString();
            // The length counts bytes, two per UTF-16 unit. With a 1-byte prefix this allows at
            // most 127 units, and with a 2-byte prefix 32767 units.
            const qint64 bytes = qint64(text.size()) * 2;
            if (bytes > (sizeOf(code) == 1 ? 0xFF : 0xFFFF))
                throw DataPacketError(
                    QStringLiteral("%1: the %2 of row %3 is too long for a user data file")
                        .arg(target, columns.at(j).name)
                        .arg(r + 1));
            if (sizeOf(code) == 1)
                out.u8(quint8(bytes));
            else
                out.u16(quint16(bytes));
            // Each unit is written little-endian, matching readString.
            for (qsizetype i = 0; i < text.size(); ++i)
                out.u16(text.at(i).unicode());
        }
    }
    return out.take();
}

QVector<MemoryRow> decode(const QByteArray &packet, const QList<MemoryColumn> &columns,
                          const QString &source)
{
    Reader in(packet, source);
    // An empty file gets its own message before the signature check.
    if (packet.isEmpty())
        in.fail(QStringLiteral("the file is empty"));
    if (packet.size() < 4 || qFromLittleEndian<quint32>(packet.constData()) != packetMagic)
        in.fail(QStringLiteral("not a user data file (no data packet signature)"));
    char head[headerSize];
    std::memcpy(head, in.take(headerSize, "the header"), headerSize);
    // Offsets follow the header layout: major at 4, header size at 8, column count at 12, row
    // count at 14.
    const quint16 major = qFromLittleEndian<quint16>(head + 4); // the minor version may be any
    const quint32 headerBytes = qFromLittleEndian<quint32>(head + 8);
    const quint16 columnCount = qFromLittleEndian<quint16>(head + 12);
    const quint32 rowCount = qFromLittleEndian<quint32>(head + 14);
    // The flags and the row offset are not needed: rows follow the packet properties.
    if (major != 1)
        in.fail(QStringLiteral("unsupported data packet version %1").arg(major));
    // The header size is where the columns start. It must be at least 24 bytes and lie inside the
    // packet. Any extra header bytes are skipped by the seek.
    if (headerBytes < quint32(headerSize) || headerBytes > quint32(packet.size()))
        in.fail(QStringLiteral("bad header size %1").arg(headerBytes));
    // The packet must have exactly as many columns as the table expects.
    if (columnCount != columns.size())
        in.fail(QStringLiteral("the file has %1 columns, a user data file has %2")
                    .arg(columnCount)
                    .arg(columns.size()));
    in.seek(headerBytes);

    QVector<quint32> codes;
    for (int j = 0; j < columnCount; ++j) {
        const quint8 nameLength = in.u8("a column name");
        const QString name = QString::fromLatin1(in.take(nameLength, "a column name"), nameLength);
        const quint32 code = in.u32("a column type");
        in.checkCode(code, "a column type");
        in.u16("column attributes");
        const quint16 props = in.u16("column properties");
        // Each property is a name length byte, the name, a type code and a value, and all of it is
        // skipped.
        for (int p = 0; p < props; ++p) {
            const quint8 n = in.u8("a column property");
            in.take(n, "a column property");
            in.skipValue(in.u32("a column property"), "a column property");
        }
        const MemoryColumn &want = columns.at(j);
        const bool typeOk =
            want.type == MemoryFieldType::Int32 ? isIntegerCode(code) : isStringCode(code);
        // Names match without regard to case, and the columns must come in the table's order.
        if (name.compare(want.name, Qt::CaseInsensitive) != 0 || !typeOk)
            in.fail(
                QStringLiteral("column %1 is \"%2\" (type 0x%3), a user data file has \"%4\" there")
                    .arg(j + 1)
                    .arg(name)
                    .arg(code, 8, 16, QLatin1Char('0'))
                    .arg(want.name));
        codes.append(code);
    }
    // Packet-wide properties use the same form as column properties and are skipped the same way.
    const quint16 packetProps = in.u16("packet properties");
    for (int p = 0; p < packetProps; ++p) {
        const quint8 n = in.u8("a packet property");
        in.take(n, "a packet property");
        in.skipValue(in.u32("a packet property"), "a packet property");
    }

    const int stateBytes = (columnCount + 3) / 4;
    // Every row takes at least its state bytes: a count beyond that cannot be true.
    if (qint64(rowCount) * (1 + stateBytes) > in.remaining())
        in.fail(QStringLiteral("the row count %1 runs past the end of the file").arg(rowCount));
    QVector<MemoryRow> rows;
    rows.reserve(qsizetype(rowCount));
    for (quint32 r = 0; r < rowCount; ++r) {
        // The row state byte is read but not used.
        in.u8("a row"); // row state: rows of any state are taken
        const char *states = in.take(stateBytes, "a row");
        MemoryRow row(columnCount);
        for (int j = 0; j < columnCount; ++j) {
            // This column's two state bits are taken from its byte.
            const int bits = (quint8(states[j / 4]) >> (2 * (j % 4))) & 3;
            if (bits & 1)
                continue; // null
            // Bit 1 means the value was not sent and is copied from the previous row. In the first
            // row the value stays null.
            if (bits & 2) {
                // Unchanged: no value follows; it is the one of the row this one updates.
                if (!rows.isEmpty())
                    row[j] = rows.constLast().at(j);
                continue;
            }
            // Non-null values follow in column order and are read with each column's own type
            // code.
            row[j] = isIntegerCode(codes.at(j))
                         ? readInteger(in, codes.at(j))
                         : readString(in, codes.at(j), columns.at(j).name, r + 1);
        }
        rows.append(std::move(row));
    }
    return rows;
}

bool isPacketFile(const QString &fileName)
{
    // Directories, missing paths and FIFOs are all rejected before anything is opened.
    if (!QFileInfo(fileName).isFile())
        return false; // a FIFO would wait for a writer
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the signature and major version 1 are checked, which is enough to pick the format
    // without reading the whole file.
    const QByteArray head = file.read(6);
    return head.size() == 6 && qFromLittleEndian<quint32>(head.constData()) == packetMagic &&
           qFromLittleEndian<quint16>(head.constData() + 4) == 1;
}

void loadFromFile(MemoryTable &table, const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DataPacketError(
            QStringLiteral("%1: cannot open the file: %2").arg(fileName, file.errorString()));
    // The size is checked before readAll(), so an oversized file is never read into memory.
    if (file.size() > maxPacketSize)
        throw DataPacketError(
            QStringLiteral("%1: the file is too large to be a user data file").arg(fileName));
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DataPacketError(
            QStringLiteral("%1: cannot read the file: %2").arg(fileName, file.errorString()));
    QVector<MemoryRow> rows = decode(data, table.columns(), fileName);
    // The table is opened only after the whole packet has decoded, so a failing file leaves the
    // table as it was.
    table.open(std::move(rows));
}

void saveToFile(const MemoryTable &table, const QString &fileName)
{
    // The packet is built first, so a value too long for the format throws before the file is
    // touched.
    const QByteArray data = encode(table, fileName);
    const QString reason = platform::writeFileWhole(fileName, data);
    // An empty reason means the write succeeded. Any other reason is reported with the file name.
    if (!reason.isEmpty())
        throw DataPacketError(QStringLiteral("%1: cannot write the file: %2").arg(fileName, reason));
}

} // namespace DataPacket
