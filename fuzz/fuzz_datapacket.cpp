// Feeds arbitrary bytes to the user data file reader: it must answer with rows or a
// DataPacketError, never crash, hang or allocate without bound. Rows it accepts must survive
// a write and a second read unchanged, and their texts are whole UTF-16 (what the store binds).
#include "DataPacket.h"
#include "importer/uDM.h"

#include <cstdint>
#include <cstdlib>

namespace
{

bool fitsInt32(const QVector<MemoryRow> &rows)
{
    for (const MemoryRow &row : rows) {
        const QVariant v = row.at(2);
        if (!v.isNull() && (v.toLongLong() < INT32_MIN || v.toLongLong() > INT32_MAX))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QList<MemoryColumn> columns = importer::TDM::UserDataColumns();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QVector<MemoryRow> rows;
    try {
        rows = DataPacket::decode(bytes, columns, QStringLiteral("fuzz.udf"));
    } catch (const DataPacketError &) {
        return 0;
    }
    if (!fitsInt32(rows))
        return 0;
    MemoryTable table;
    table.setColumns(columns);
    table.open(rows);
    QByteArray written;
    try {
        written = DataPacket::encode(table);
    } catch (const DataPacketError &) {
        return 0; // text longer than the file's own prefix can carry
    }
    const QVector<MemoryRow> again = DataPacket::decode(written, columns, QStringLiteral("again"));
    if (again.size() != rows.size())
        abort();
    for (qsizetype r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant a = rows.at(r).at(c);
            const QVariant b = again.at(r).at(c);
            if (a.isNull() != b.isNull() || (!a.isNull() && a.toString() != b.toString()))
                abort();
            if (a.typeId() == QMetaType::QString && !a.toString().isValidUtf16())
                abort();
        }
    }
    return 0;
}
