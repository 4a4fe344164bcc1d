#pragma once

#include "SqlConnection.h"
#include "SqlRowStore.h"

#include <QFlags>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <string>
#include <unordered_map>

class SqlDataSet;
struct SqlFilterNode;

enum class DataSetState { Inactive, Browse, Edit, Insert };

enum class FieldKind { String, Memo, Integer, Float, Boolean, Blob };

enum class LocateOption { PartialKey = 0x1, CaseInsensitive = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// A remembered row of an open data set; valid until the set is closed.
struct SqlBookmark {
    int row = -1;        // index among all held rows
    quint64 session = 0; // which opening it belongs to
    bool isValid() const { return row >= 0; }
};

// Light handle on one field of a data set; reads and writes the current row.
// Text of fixed-width columns (CHAR(n)) comes back without trailing blanks.
class SqlField
{
public:
    SqlField() = default;
    SqlField(SqlDataSet *dataSet, int index) : m_dataSet(dataSet), m_index(index) {}

    bool isValid() const { return m_dataSet && m_index >= 0; }
    int index() const { return m_index; }
    QString fieldName() const;
    FieldKind kind() const;
    int size() const;         // width of text columns (declared or checked by the schema), 0 when none
    bool isFixedChar() const; // CHAR(n)
    bool isReadOnly() const;  // not a column of the set's updatable table
    bool isNoCase() const;    // the column compares text without regard to case (NOCASE)

    QVariant value() const;    // QVariant() for NULL; bool for Boolean columns
    QVariant oldValue() const; // value before the current edit (NULL while inserting)
    bool isNull() const;
    bool isChanged() const;   // new value differs from the old (null vs not null, or unequal)
    QString asString() const; // Booleans as "True"/"False", NULL as ""
    QString asTrimmedString() const; // blanks trimmed at both ends
    qint64 asInteger() const;
    double asFloat() const;
    bool asBoolean() const;

    // Only in the edit or insert state; values are converted to the column's kind.
    void setValue(const QVariant &value);
    void setAsString(const QString &value) { setValue(value); }
    void setAsInteger(qint64 value) { setValue(value); }
    void setAsBoolean(bool value) { setValue(value); }
    void clear() { setValue(QVariant()); }

private:
    SqlDataSet *m_dataSet = nullptr;
    int m_index = -1;
};

// A query over one statement with a static cursor: opening runs the statement and holds its
// rows. Rows of a single-table SELECT can be edited and appended; posts go to the database at
// once, rows identified by rowid (and by the value of setRowIdentity's column). The definitions
// are in one file per concern, named in the sections below; SqlDataSetShared.h holds what those
// files share.
class SqlDataSet : public QObject
{
    Q_OBJECT
public:
    explicit SqlDataSet(QObject *parent = nullptr);
    ~SqlDataSet() override;

    void setConnection(SqlConnection *connection);
    SqlConnection *connection() const { return m_connection; }

    // --- the statement and its parameters (SqlDataSet.cpp) ---

    // SQL text, as lines joined by line breaks.
    QStringList sql() const { return m_sql; }
    void setSql(const QString &sql);
    void setSql(const QStringList &lines);
    void clearSql();
    void addSql(const QString &line);
    QString sqlText() const;

    // With parameter checking on (default), :Name outside quotes is a named parameter.
    void setParamCheck(bool on);
    bool paramCheck() const { return m_paramCheck; }
    QStringList paramNames() const;
    void setParam(const QString &name, const QVariant &value);
    QVariant param(const QString &name) const;

    // --- opening and reading (SqlDataSetOpen.cpp; execSql and isReadOnly in SqlDataSet.cpp) ---
    void open();  // no-op when active
    void close(); // cancels a pending edit, never posts
    bool isActive() const { return m_state != DataSetState::Inactive; }
    void setActive(bool active) { active ? open() : close(); }
    int execSql(); // runs the statement, returns rows affected; the set's state is untouched
    bool isReadOnly() const; // rows cannot be identified (not a single-table SELECT)

    // --- navigation and bookmarks (SqlDataSetNavigate.cpp) ---
    // Cursor. Row numbers count from 1 among the rows the filter lets through.
    int recordCount() const;
    int recNo() const; // -1 with no current row
    void first();
    void last();
    void next() { moveBy(1); }
    void prior() { moveBy(-1); }
    int moveBy(int distance); // returns the rows actually moved
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty() const { return recordCount() == 0; }

    // --- locate (SqlDataSetLocate.cpp) ---
    // From the first row; text of NOCASE columns is always compared without regard to case.
    bool locate(const QString &fieldName, const QVariant &value, LocateOptions options = {});
    // (SqlDataSetNavigate.cpp)
    SqlBookmark bookmark() const;
    bool bookmarkValid(const SqlBookmark &bookmark) const;
    void gotoBookmark(const SqlBookmark &bookmark); // throws when the row is not present

    // --- the filter (SqlDataSetFilter.cpp) ---
    // Filter over the held rows: comparisons (= <> < > <= >= like) of a field with a quoted
    // text, a number, True/False or Null, joined by and/or/not and parentheses.
    void setFilter(const QString &filter);
    QString filter() const { return m_filter; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // --- editing and posting (SqlDataSetEdit.cpp) ---
    DataSetState state() const { return m_state; }
    void edit();   // no-op when already editing or inserting
    void append(); // posts a pending edit first
    void post();   // throws SqlError and keeps state and values when the database refuses
    void cancel();
    bool isEditing() const
    {
        return m_state == DataSetState::Edit || m_state == DataSetState::Insert;
    }

    // --- the current row as stored now (SqlDataSetRefresh.cpp) ---
    // Another process may have written the row since the set was opened. Both post a pending
    // edit first; false, with the row left as it was read, when the row is gone.
    bool refreshRecord(); // reads the row again
    // Adds `amount` to the stored value in the database itself, then reads the row again.
    bool incrementField(const QString &name, qint64 amount = 1);
    // A row of `table` is the one read only while its `column` still holds the value read (as
    // the column compares): a post, a count and a re-read find the row by its rowid and that
    // value, so a row another program deleted and replaced under the same rowid is gone and
    // never written. Without it, or for the rows of another table, the rowid alone finds them.
    void setRowIdentity(const QString &table, const QString &column);

    // --- fields and values (SqlDataSetFields.cpp; setFieldValue in SqlDataSetEdit.cpp) ---
    int fieldCount() const { return m_fields.size(); }
    QStringList fieldNames() const;
    int fieldIndex(const QString &name) const; // -1 when absent; case-insensitive
    SqlField field(int index);
    SqlField fieldByName(const QString &name); // throws SqlError when absent
    SqlField findField(const QString &name);   // invalid handle when absent
    QVariant value(const QString &name) const;
    QVariant oldValue(const QString &name) const;
    void setValue(const QString &name, const QVariant &value);
    QString asString(const QString &name) const;
    qint64 asInteger(const QString &name) const;
    bool asBoolean(const QString &name) const;
    bool isNull(const QString &name) const;

    // Read access to any row without moving (for grids); row counts from 0 among visible rows.
    QVariant valueAt(int row, int fieldIndex) const;
    QString displayTextAt(int row, int fieldIndex) const;
    int currentRow() const { return m_cur; } // 0-based, -1 with no current row

    // While controls are disabled bound widgets stop following; events still fire.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Used by SqlField.
    FieldKind fieldKind(int index) const;
    int fieldSize(int index) const;
    bool fieldFixedChar(int index) const;
    bool fieldReadOnly(int index) const;
    bool fieldNoCase(int index) const;
    QVariant fieldValue(int index) const;
    QVariant fieldOldValue(int index) const;
    void setFieldValue(int index, const QVariant &value);
    static QString textOf(FieldKind kind, const QVariant &value);
    static bool sameValue(const QVariant &a, const QVariant &b);

signals:
    // Events (fire whether or not controls are disabled).
    void afterOpen(SqlDataSet *dataSet);
    void beforeClose(SqlDataSet *dataSet);
    void afterScroll(SqlDataSet *dataSet);
    void beforePost(SqlDataSet *dataSet); // may set values; runs in the edit or insert state
    void afterPost(SqlDataSet *dataSet);
    void afterCancel(SqlDataSet *dataSet);

    // For bound controls (suppressed while controls are disabled).
    void dataSetChanged();                        // rows, fields or activity changed
    void currentChanged();                        // another row became current
    void recordChanged(const QString &fieldName); // values of the current row ("" = all)
    void stateChanged(DataSetState state);

private:
    friend class SqlField;

    struct FieldInfo {
        QString name;
        QString declType;
        FieldKind kind = FieldKind::String;
        int size = 0;
        bool fixedChar = false;
        QString origin;      // column of m_table it comes from; "" when not writable
        bool noCase = false; // declared COLLATE NOCASE: locate ignores case as the engine does
    };
    struct Row { // a row being appended
        qint64 rowid = 0;
        QVector<QVariant> values;
    };

    // SqlDataSet.cpp
    void checkActive(const char *what) const;
    void checkBrowseMode(); // posts a pending edit
    void analyseStatement(const QString &text); // text in the SQLite dialect
    // The statement in the SQLite dialect, analysed. A look-up of one word opens the same
    // statement again and again with another literal in it, so what the analysis found is kept
    // by the statement's shape: its text with the insides of its '...' literals left out.
    QString prepareText();
    struct KeptAnalysis {
        QString table, qualifier;
        int selectListAt = 0, selectListLength = 0, fromClauseAt = 0, fromClauseLength = 0;
        int fromAt = -1;
        // The fields the shape's statement gave at its last open, while the schema stamp and
        // every column's name, table, origin and declared type (in columnsUtf8, each ended by
        // a \0) stay what they were.
        QVector<FieldInfo> fields;
        bool fieldsKept = false;
        quint64 schemaStamp = 0;
        int columnCount = 0, hidden = -1;
        bool writable = false;
        std::string columnsUtf8;
    };
    QHash<QString, KeptAnalysis> m_keptAnalyses;
    KeptAnalysis *m_openingShape = nullptr; // of the open under way; null when not kept

    // SqlDataSetOpen.cpp
    // What the schema says of each column read so far, by "table\0column\0declared type",
    // while the connection's schema stamp stays the same.
    struct ColumnFacts {
        QString declType;
        FieldKind kind = FieldKind::String;
        int size = 0; // from the declared type
        bool fixedChar = false;
        int checkedWidth = 0; // from CHECK (length(Column) <= N)
        bool noCase = false;
        std::string nameUtf8; // the name the column had in the last statement, and as text
        QString name;
        QString origin; // the column's own name, once needed
    };
    std::unordered_map<std::string, ColumnFacts> m_columnFacts;
    std::string m_factsKey; // reused, so that a look-up allocates nothing
    QHash<QString, QHash<QString, int>> m_widths; // by table: its text columns' widths
    quint64 m_schemaStamp = 0;
    SqlRowStore::RowWriter m_rowWriter; // kept, so that its buffer is not made at every open
    QVariant readColumn(const SqlStatement &stmt, int column, int fieldIndex) const;
    void storeColumn(SqlRowStore::RowWriter &row, const SqlStatement &stmt, int column,
                     int fieldIndex) const; // what readColumn gives, without the QVariant
    // `schemaStamp`: the connection's, read in the statement's own read transaction.
    void loadFields(const SqlStatement &stmt, int hiddenColumn, quint64 schemaStamp);

    // SqlDataSetFields.cpp
    // Field names by their ASCII letters folded, for sets of many fields whose names are all
    // ASCII: a shown word reads a dozen fields of forty by name. Made on first use after an open.
    mutable std::vector<int> m_nameSlots; // open addressing: field index + 1, 0 for empty
    mutable bool m_nameSlotsMade = false;
    void makeNameSlots() const;

    // SqlDataSetFilter.cpp
    void applyFilter();
    bool rowPasses(int row) const; // index into m_rows

    // SqlDataSetEdit.cpp
    void checkWidths() const; // throws when a text is longer than its column's width
    void setState(DataSetState state);
    QVariant normalise(int index, const QVariant &value) const;
    void rereadRow(Row &row);

    // SqlDataSetRefresh.cpp
    void checkStoredRow(const char *what); // open, posted, writable, on a row
    // The field holding the row identity's column; -1 when the set's table has none. Throws
    // when the statement leaves that column out: its rows could not be told from others.
    int identityField(const char *what) const;
    // " AND <column> IS <placeholder>" for that field, "" for -1.
    QString identityCondition(int field, QStringView qualifier, QStringView placeholder) const;
    QString m_identityTable, m_identityColumn;
    QString m_refreshSql; // reads the current row again; made for the opening m_refreshSession
    quint64 m_refreshSession = 0;

    // SqlDataSetNavigate.cpp
    void scrolled(); // control signal + after-scroll event

    // SqlDataSetLocate.cpp

    // Exact-match locate on a text field answers from a hash built on first use and kept up
    // to date by posts, so locating every row of a large set in turn is not quadratic.
    struct LocateIndex {
        int field = -1;
        Qt::CaseSensitivity cs = Qt::CaseSensitive;
        QHash<QString, QVector<int>> rows; // key -> indexes into m_rows, ascending
    };
    int locateByIndex(int fieldIndex, const QString &key, Qt::CaseSensitivity cs);
    // `oldKey`: the row's value of the indexed field before a post, null for a new row.
    void locateIndexRowStored(int rowIndex, const QVariant *oldKey);
    QVariant storedValue(int index) const; // of the current row, as read or last posted
    std::unique_ptr<LocateIndex> m_locateIndex;

    QPointer<SqlConnection> m_connection;
    QStringList m_sql;
    bool m_paramCheck = true;
    SqlParams m_params;

    DataSetState m_state = DataSetState::Inactive;
    QVector<FieldInfo> m_fields;
    SqlRowStore m_rows;
    QVector<int> m_visible; // indexes into m_rows that the filter lets through
    int m_cur = -1;         // index into m_visible
    bool m_bof = true;
    bool m_eof = true;
    quint64 m_session = 0;

    // Statement analysis: the one table rows come from, for posting.
    QString m_table;      // "" when rows cannot be identified
    QString m_qualifier;  // alias or table name
    // Where the select list (between SELECT and FROM) and the from clause (table [alias]) lie
    // in the analysed text; made into strings only when a post needs them.
    QString m_analysedText;
    int m_selectListAt = 0, m_selectListLength = 0;
    int m_fromClauseAt = 0, m_fromClauseLength = 0;
    QString selectList() const { return m_analysedText.mid(m_selectListAt, m_selectListLength); }
    QString fromClause() const { return m_analysedText.mid(m_fromClauseAt, m_fromClauseLength); }
    int m_fromAt = -1;    // where FROM starts in the statement's text

    QVector<QVariant> m_buffer; // editing: the assigned fields; inserting: every field
    QVector<bool> m_assigned;

    QString m_filter;
    bool m_filtered = false;
    std::shared_ptr<SqlFilterNode> m_filterTree;

    int m_disableCount = 0;
};
