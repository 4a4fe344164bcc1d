#pragma once

#include "MemoryTable.h"

#include <QByteArray>
#include <QString>
#include <stdexcept>

// A data packet that cannot be read or written; the message names the file and the fault.
class DataPacketError : public std::runtime_error
{
public:
    explicit DataPacketError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The binary data packet of a client data set: a 24-byte header, column descriptors, packet
// properties and rows (little-endian). We write no properties; the reader skips any it meets.
namespace DataPacket
{

// Type codes: bits 0-15 size (or length-prefix size), 16-21 kind, 22 varying, 23 array.
quint32 typeCode(const MemoryColumn &column);

// The packet of the table's rows (an inactive table gives a packet with no rows). A text too
// long for its length prefix throws DataPacketError naming `target`.
QByteArray encode(const MemoryTable &table, const QString &target = QStringLiteral("packet"));

// Rows of a packet whose columns are those of `columns` (same names in order, compatible
// types). Throws DataPacketError with `source` (a file name) in front of the fault.
QVector<MemoryRow> decode(const QByteArray &packet, const QList<MemoryColumn> &columns,
                          const QString &source);

// True when `fileName` is a regular file (links followed) that begins with a data packet's header:
// its signature and major version. Only a regular file is opened, and only its header read.
bool isPacketFile(const QString &fileName);

// Loads a file into the table; on any error the table keeps what it held.
void loadFromFile(MemoryTable &table, const QString &fileName);
// Writes beside the file and renames it into place, so a failed save leaves the old file.
void saveToFile(const MemoryTable &table, const QString &fileName);

} // namespace DataPacket
