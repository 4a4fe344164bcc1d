#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>

// Value types an in-memory table column can hold (those of the user data file).
enum class MemoryFieldType { Int32, UnicodeString };

struct MemoryColumn {
    QString name;
    MemoryFieldType type = MemoryFieldType::UnicodeString;
    int size = 0;           // width in bytes of a string column (2 per character); 0 for integers
    quint16 attributes = 0; // packet column attributes (hidden, read-only, required, link)
};

// One row: a value per column; QVariant() is null, an empty QString is an empty string.
using MemoryRow = QVector<QVariant>;

// A client-side table held in memory: fixed columns, rows, and a forward cursor. Bound grids
// follow it through the signals, which stop while controls are disabled.
class MemoryTable : public QObject
{
    Q_OBJECT
public:
    explicit MemoryTable(QObject *parent = nullptr);

    void setColumns(const QList<MemoryColumn> &columns); // closes the table
    const QList<MemoryColumn> &columns() const { return m_columns; }
    int fieldIndex(const QString &name) const; // -1 when absent; case-insensitive

    // Opening replaces every row at once, so a failed load can leave the old rows untouched.
    void open(QVector<MemoryRow> rows);
    void close();
    bool isActive() const { return m_active; }
    const QVector<MemoryRow> &rows() const { return m_rows; }

    int recordCount() const { return m_active ? int(m_rows.size()) : 0; }
    int recNo() const { return m_active && m_cur >= 0 ? m_cur + 1 : -1; } // from 1
    int currentRow() const { return m_cur; }
    void first();
    void next(); // past the last row sets eof and stays there
    bool eof() const { return m_eof; }

    QVariant value(const QString &fieldName) const; // current row; QVariant() when null/no row
    QVariant valueAt(int row, int column) const;
    QString asString(const QString &fieldName) const; // null gives ""
    qint64 asInteger(const QString &fieldName) const; // null gives 0
    bool isNull(const QString &fieldName) const;

    void disableControls();
    void enableControls(); // bound grids catch up when the last disable ends
    bool controlsDisabled() const { return m_disableCount > 0; }

signals:
    void tableChanged();   // opened, closed or its rows replaced
    void currentChanged(); // another row became current

private:
    void changed();
    int columnOf(const QString &fieldName) const; // throws std::invalid_argument when absent

    QList<MemoryColumn> m_columns;
    QVector<MemoryRow> m_rows;
    bool m_active = false;
    int m_cur = -1;
    bool m_eof = true;
    int m_disableCount = 0;
    bool m_pending = false;
};
