#include "SqlRowStore.h"

#include "SqlConnection.h"

#include <algorithm>

namespace
{

qsizetype slotsStart(int fieldCount)
{
    return (qsizetype(fieldCount) + 7) & ~qsizetype(7);
}

} // namespace

QVariant SqlRowStore::Cell::toVariant() const
{
    switch (tag) {
    case Null:
        return QVariant();
    case Integer:
        return QVariant(qlonglong(integer));
    case Boolean:
        return QVariant(integer != 0);
    case Float:
        return QVariant(real);
    case Text:
        return QVariant(QString::fromUtf8(bytes, size));
    case Blob:
        return QVariant(QByteArray(bytes, size));
    }
    return QVariant();
}

void SqlRowStore::RowWriter::start(int fieldCount)
{
    m_fields = fieldCount;
    m_slots = slotsStart(fieldCount);
    m_buffer.assign(size_t(m_slots + 8 * qsizetype(fieldCount)), 0);
}

void SqlRowStore::RowWriter::setNumber(int field, Tag tag, qint64 bits)
{
    m_buffer[size_t(field)] = char(tag);
    std::memcpy(m_buffer.data() + m_slots + 8 * field, &bits, 8);
}

void SqlRowStore::RowWriter::setFloat(int field, double value)
{
    qint64 bits;
    std::memcpy(&bits, &value, 8);
    setNumber(field, Float, bits);
}

void SqlRowStore::RowWriter::setBytes(int field, Tag tag, const char *data, qsizetype size)
{
    // Where the bytes start within the row, and how many: two 32-bit halves of the slot.
    const auto at = quint32(m_buffer.size());
    const auto count = quint32(size);
    m_buffer.insert(m_buffer.end(), data, data + size);
    m_buffer[size_t(field)] = char(tag);
    std::memcpy(m_buffer.data() + m_slots + 8 * field, &at, 4);
    std::memcpy(m_buffer.data() + m_slots + 8 * field + 4, &count, 4);
}

void SqlRowStore::RowWriter::setValue(int field, const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        setNull(field);
        return;
    }
    const int type = value.typeId();
    if (isIntegerType(type)) {
        setInteger(field, value.toLongLong());
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        setBoolean(field, value.toBool());
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        setFloat(field, value.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        setBlob(field, bytes.constData(), bytes.size());
        break;
    }
    default: {
        // As bound: the engine holds an unpaired surrogate as U+FFFD.
        const QByteArray text = wellFormedText(value.toString()).toUtf8();
        setText(field, text.constData(), text.size());
        break;
    }
    }
}

void SqlRowStore::RowWriter::setCell(int field, const Cell &cell)
{
    switch (cell.tag) {
    case Null:
    case Integer:
    case Boolean:
        setNumber(field, cell.tag, cell.integer);
        break;
    case Float:
        setFloat(field, cell.real);
        break;
    case Text:
    case Blob:
        setBytes(field, cell.tag, cell.bytes, cell.size);
        break;
    }
}

void SqlRowStore::reset(int fieldCount)
{
    m_fieldCount = fieldCount;
    m_rows.clear();
    // A set reopened again and again (a look-up) keeps its small row index; a large one goes.
    if (m_rows.capacity() > 1024)
        m_rows.shrink_to_fit();
    m_blocks.clear();
    m_free = nullptr;
    m_freeSize = 0;
    m_blockCapacity = firstBlockSize / 2;
}

SqlRowStore::Cell SqlRowStore::cell(int row, int field) const
{
    const char *data = m_rows[size_t(row)].data;
    Cell c;
    c.tag = Tag(data[field]);
    if (c.tag == Null)
        return c;
    const char *slot = data + slotsStart(m_fieldCount) + 8 * field;
    switch (c.tag) {
    case Integer:
    case Boolean:
        std::memcpy(&c.integer, slot, 8);
        break;
    case Float:
        std::memcpy(&c.real, slot, 8);
        break;
    default: {
        quint32 at, count;
        std::memcpy(&at, slot, 4);
        std::memcpy(&count, slot + 4, 4);
        c.bytes = data + at;
        c.size = count;
        break;
    }
    }
    return c;
}

QVector<QVariant> SqlRowStore::values(int row) const
{
    QVector<QVariant> v(m_fieldCount);
    for (int f = 0; f < m_fieldCount; ++f)
        v[f] = value(row, f);
    return v;
}

const char *SqlRowStore::place(const RowWriter &writer)
{
    const qsizetype size = (qsizetype(writer.m_buffer.size()) + 7) & ~qsizetype(7);
    if (size > m_freeSize) {
        // Blocks grow from small ones, as most sets hold a few rows (the look-ups of a shown
        // word); their bytes are not cleared, every row is written whole.
        m_blockCapacity = std::min(blockSize, m_blockCapacity * 2);
        const qsizetype capacity = std::max(m_blockCapacity, size);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size_t(capacity)]));
        m_free = m_blocks.back().get();
        m_freeSize = capacity;
    }
    char *at = m_free;
    std::memcpy(at, writer.m_buffer.data(), writer.m_buffer.size());
    m_free += size;
    m_freeSize -= size;
    return at;
}

void SqlRowStore::append(qint64 rowid, const RowWriter &writer)
{
    m_rows.push_back({place(writer), rowid});
}

qsizetype SqlRowStore::rowBytes(int row) const
{
    // The row's bytes end with its last text or blob, or with its slots when it has none.
    const char *data = m_rows[size_t(row)].data;
    const qsizetype header = slotsStart(m_fieldCount);
    qsizetype end = header + 8 * qsizetype(m_fieldCount);
    for (int f = 0; f < m_fieldCount; ++f) {
        if (Tag(data[f]) != Text && Tag(data[f]) != Blob)
            continue;
        quint32 at, count;
        std::memcpy(&at, data + header + 8 * f, 4);
        std::memcpy(&count, data + header + 8 * f + 4, 4);
        end = std::max(end, qsizetype(at) + qsizetype(count));
    }
    return (end + 7) & ~qsizetype(7); // as place() took them
}

void SqlRowStore::replace(int row, const RowWriter &writer)
{
    // A row that still fits (a changed count, a word edited to one no longer) is written over
    // in place, so showing word after word does not make the store grow. Otherwise the old
    // bytes stay unused in their block until the store is reset.
    const qsizetype size = qsizetype(writer.m_buffer.size());
    if (size <= rowBytes(row)) {
        std::memcpy(const_cast<char *>(m_rows[size_t(row)].data), writer.m_buffer.data(),
                    size_t(size));
        return;
    }
    m_rows[size_t(row)].data = place(writer);
}

namespace
{

void write(SqlRowStore::RowWriter &writer, int fieldCount, const QVector<QVariant> &values)
{
    writer.start(fieldCount);
    for (int f = 0; f < fieldCount; ++f)
        writer.setValue(f, f < values.size() ? values.at(f) : QVariant());
}

} // namespace

void SqlRowStore::append(qint64 rowid, const QVector<QVariant> &values)
{
    RowWriter writer;
    write(writer, m_fieldCount, values);
    append(rowid, writer);
}

void SqlRowStore::replace(int row, const QVector<QVariant> &values)
{
    RowWriter writer;
    write(writer, m_fieldCount, values);
    replace(row, writer);
}
