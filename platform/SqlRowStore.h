#pragma once

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVector>
#include <cstring>
#include <memory>
#include <vector>

// The rows a data set holds, kept as the engine returned them: integers and doubles as they
// are, text as its UTF-8 bytes and blobs as theirs, NULL as a tag, every row in one piece of a
// large block. A QVariant or a QString is made only when a value is read; a set of many rows
// thus costs a few large allocations instead of one per value.
//
// A row: one tag byte per field, padded to 8 bytes, then 8 bytes per field (the number, or
// where the row's bytes of a text or blob start and how many there are), then those bytes.
class SqlRowStore
{
public:
    enum Tag : unsigned char { Null, Integer, Float, Boolean, Text, Blob };

    // One value as stored; text and blob bytes stay in the store.
    struct Cell {
        Tag tag = Null;
        qint64 integer = 0; // Integer, Boolean (0 or 1)
        double real = 0;    // Float
        const char *bytes = nullptr; // Text (UTF-8), Blob
        qsizetype size = 0;

        bool isNull() const { return tag == Null; }
        // The text when it is plain ASCII, which compares as Latin-1 without a conversion.
        bool isAscii() const
        {
            for (qsizetype i = 0; i < size; ++i) {
                if (static_cast<unsigned char>(bytes[i]) >= 0x80)
                    return false;
            }
            return true;
        }
        QLatin1StringView latin1() const { return QLatin1StringView(bytes, size); }
        QVariant toVariant() const;
    };

    // Gathers one row's values, then stores it as a new row or in place of one.
    class RowWriter
    {
    public:
        void start(int fieldCount);
        void setNull(int field) { setNumber(field, Null, 0); }
        void setInteger(int field, qint64 value) { setNumber(field, Integer, value); }
        void setBoolean(int field, bool value) { setNumber(field, Boolean, value ? 1 : 0); }
        void setFloat(int field, double value);
        void setText(int field, const char *utf8, qsizetype size) { setBytes(field, Text, utf8, size); }
        void setBlob(int field, const char *data, qsizetype size) { setBytes(field, Blob, data, size); }
        void setValue(int field, const QVariant &value); // as the data set holds values
        void setCell(int field, const Cell &cell);        // a value as another row stores it

    private:
        friend class SqlRowStore;
        void setNumber(int field, Tag tag, qint64 bits);
        void setBytes(int field, Tag tag, const char *data, qsizetype size);
        std::vector<char> m_buffer;
        int m_fields = 0;
        qsizetype m_slots = 0; // where the 8-byte slots start
    };

    void reset(int fieldCount); // no rows, `fieldCount` fields in each
    int size() const { return int(m_rows.size()); }
    int fieldCount() const { return m_fieldCount; }
    void reserve(qsizetype rows) { m_rows.reserve(size_t(rows)); }

    qint64 rowid(int row) const { return m_rows[size_t(row)].rowid; }
    Cell cell(int row, int field) const;
    bool isNull(int row, int field) const { return tagAt(row, field) == Null; }
    QVariant value(int row, int field) const { return cell(row, field).toVariant(); }
    QVector<QVariant> values(int row) const;

    void append(qint64 rowid, const RowWriter &writer);
    void replace(int row, const RowWriter &writer); // the row keeps its rowid
    void append(qint64 rowid, const QVector<QVariant> &values);
    void replace(int row, const QVector<QVariant> &values);

private:
    struct RowRef {
        const char *data;
        qint64 rowid;
    };
    Tag tagAt(int row, int field) const { return Tag(m_rows[size_t(row)].data[field]); }
    const char *place(const RowWriter &writer);
    qsizetype rowBytes(int row) const; // what the row took when it was placed

    static constexpr qsizetype firstBlockSize = 1024;
    static constexpr qsizetype blockSize = 64 * 1024; // below the heap's threshold for mmap
    int m_fieldCount = 0;
    std::vector<RowRef> m_rows;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr; // in the last block
    qsizetype m_freeSize = 0;
    qsizetype m_blockCapacity = firstBlockSize / 2; // of the last block made
};
