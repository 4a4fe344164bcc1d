#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <array>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

// Every failure of the data layer (engine errors, refused posts, misuse) is thrown as this.
class SqlError : public std::runtime_error
{
public:
    explicit SqlError(const QString &message, int code = 0);
    QString message() const { return m_message; }
    int code() const { return m_code; } // SQLite result code, 0 when not from the engine

private:
    QString m_message;
    int m_code;
};

// Parameter values by name (no colon); names are matched without regard to case.
using SqlParams = QHash<QString, QVariant>;

class SqlConnection : public QObject
{
    Q_OBJECT
public:
    explicit SqlConnection(QObject *parent = nullptr);
    ~SqlConnection() override;

    // Opens an existing database file read-write (never creates one). An empty password means
    // a plain SQLite file, otherwise it is the SQLCipher key. Throws SqlError naming the file,
    // also when the file cannot be written (read-only file or disk) unless read-only use is
    // allowed.
    void open(const QString &path, const QString &password);
    // For connections that only ever read: a database that cannot be written opens all the same.
    void setReadOnlyAllowed(bool allowed) { m_readOnlyAllowed = allowed; }
    bool readOnly() const; // the open database cannot be written
    void close();
    bool connected() const { return m_db != nullptr; }
    QString fileName() const { return m_fileName; } // absolute path while connected

    // Jet-style "Key=Value;Key=Value" text; "Data Source" and "Jet OLEDB:Database Password"
    // are used, the rest is kept as it is. Setting it closes an open connection.
    void setConnectionString(const QString &connectionString);
    QString connectionString() const { return m_connectionString; }
    // Opens from the connection string unless connected; a relative "Data Source" resolves
    // against the current directory at this moment ("\" counts as "/").
    void ensureOpen();

    // Value of one key of a connection string ("" when absent); quoted values are unquoted.
    static QString connectionStringValue(const QString &connectionString, const QString &key);
    // A value written so that it survives the parser above (quoted when it holds ; " or blanks).
    static QString quoteConnectionValue(const QString &value);

    // Runs one statement (after the dialect step), binding :Name parameters; returns the number
    // of rows it changed. Opens lazily like a data set does.
    int execute(const QString &sql, const SqlParams &params = {});

    qint64 lastInsertRowId() const;

    // For tools and tests that build databases: creates a new file (refuses an existing one)
    // with the given key and runs `script` (SQLite dialect, several statements) in it.
    static void createDatabase(const QString &path, const QString &password, const QString &script);
    sqlite3 *handle() const { return m_db; }

    // Statements prepared since the connection was made (cache hits do not count); for tests
    // and benchmarks.
    int preparedCount() const { return m_preparedCount; }

    // A database file open on a connection of this process: its absolute path, and the device and
    // inode it had when it was opened.
    struct OpenDatabase {
        QString path;
        quint64 device = 0;
        quint64 inode = 0;
    };
    // The database open on this connection; an empty path while it is closed.
    OpenDatabase opened() const { return m_opened; }
    // The databases open on every connection of this process but `except` (any thread).
    static QList<OpenDatabase> openDatabases(const SqlConnection *except = nullptr);

    // Changes whenever what the schema says may have changed: at open, at close, after each
    // CREATE, ALTER or DROP run through this connection, and when a SqlSchemaRead finds the
    // engine's schema version moved (by any connection, in any process). Never the same number
    // on two connections, so it also tells one database handle from the next.
    quint64 schemaStamp() const { return m_schemaStamp; }

private:
    friend class SqlStatement;
    friend class SqlSchemaRead;

    // Prepared statements kept for reuse, keyed by their SQL text; the least recently used
    // one goes when the cache is full. A statement handed out is no longer in the cache, so no
    // two users ever step the same one.
    struct CachedStatement {
        sqlite3_stmt *stmt = nullptr;
        int tail = 0; // characters of the text the statement took (the rest is other statements)
        quint64 lastUse = 0;
    };
    static const int statementCacheSize = 48;
    // A text with a '...' literal in it (the look-up of one word) seldom comes back: it is kept
    // only once it has come back, and finalised at once the first time, so that its memory is
    // the warm memory the next statement is prepared in. These are the hashes of the last such
    // texts seen once.
    std::array<size_t, 64> m_literalTextsSeen{};
    size_t m_literalTextsNext = 0;

    // A reset, unbound statement for the first statement of `sql` (null when `sql` holds none);
    // `tail` gets the characters it took. Throws SqlError when it does not prepare.
    sqlite3_stmt *takeStatement(const QString &sql, int *tail);
    // Gives a statement back for reuse; `generation` is the one it was taken in.
    void returnStatement(const QString &sql, sqlite3_stmt *stmt, int tail, quint64 generation);
    bool literalTextCameBack(const QString &sql); // and notes it as seen when it did not
    void clearStatementCache();

    // The engine's message for `code`, with the file it concerns.
    QString engineError(int code) const;

    sqlite3 *m_db = nullptr;
    bool m_readOnlyAllowed = false;
    QString m_fileName;
    OpenDatabase m_opened; // what openDatabases() lists for this connection while it is open
    QString m_connectionString;
    QHash<QString, CachedStatement> m_statements;
    quint64 m_useCounter = 0;
    quint64 m_generation = 0; // changes whenever the database handle goes
    int m_preparedCount = 0;
    quint64 m_schemaStamp = 0;
    void schemaMayHaveChanged();
    // PRAGMA schema_version, kept prepared: it is read at every open of a data set.
    sqlite3_stmt *m_schemaVersion = nullptr;
    int m_schemaReads = 0;       // SqlSchemaRead objects alive
    qint64 m_schemaCookie = -1;  // the version last read
    quint64 beginSchemaRead();
    void endSchemaRead();
};

// Reads the engine's schema version, which a schema change by any connection moves, and keeps
// the read transaction it starts open while it lives: a statement first stepped meanwhile runs
// on that version, and what is read of the schema meanwhile belongs to it. A read made while
// another lives shares its transaction.
class SqlSchemaRead
{
public:
    explicit SqlSchemaRead(SqlConnection &connection)
        : m_connection(connection), m_stamp(connection.beginSchemaRead())
    {
    }
    ~SqlSchemaRead() { m_connection.endSchemaRead(); }
    SqlSchemaRead(const SqlSchemaRead &) = delete;
    SqlSchemaRead &operator=(const SqlSchemaRead &) = delete;

    quint64 stamp() const { return m_stamp; } // the connection's schema stamp, brought up to date

private:
    SqlConnection &m_connection;
    quint64 m_stamp;
};

// One prepared statement on a connection; thin RAII over sqlite3_stmt. It comes from the
// connection's statement cache and goes back to it, reset and unbound, when destroyed.
class SqlStatement
{
public:
    // `sql` must already be in the SQLite dialect. Throws SqlError when it does not prepare.
    SqlStatement(SqlConnection &connection, const QString &sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement &) = delete;
    SqlStatement &operator=(const SqlStatement &) = delete;

    // Binds every named parameter of the statement from `params` (missing ones stay NULL).
    void bindParams(const SqlParams &params);
    void bind(int index, const QVariant &value); // 1-based
    bool step(); // true: a row is ready; false: done. Throws SqlError.
    void reset();

    int columnCount() const;
    QString columnName(int column) const;
    QString columnDeclType(int column) const;
    QString columnTable(int column) const;  // origin table, "" for expressions
    QString columnOrigin(int column) const; // origin column, "" for expressions
    QVariant value(int column) const;       // NULL -> QVariant()
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    friend class SqlConnection;
    // With `allowEmpty` a text of blanks or comments gives a null statement instead of an error.
    SqlStatement(SqlConnection &connection, const QString &sql, bool allowEmpty);

    SqlConnection &m_connection;
    QPointer<SqlConnection> m_owner; // gone when the connection was destroyed first
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    int m_tail = 0;
    quint64 m_generation = 0;
};

// Binds a QVariant the way the layer stores values (bool as 0/1, null as NULL). Text goes in
// as well-formed UTF-8: an unpaired surrogate becomes U+FFFD, so the characters around it
// are stored as they are.
void bindSqlValue(sqlite3_stmt *stmt, int index, const QVariant &value);

// The integer types a QVariant may hold (not char, not bool).
bool isIntegerType(int typeId);

// Characters of a text as the engine's length() counts them: code points, a surrogate pair
// being one character. Every width the data layer checks is counted this way.
qsizetype textLength(QStringView text);
// The first `width` characters (as above) of `text`; a pair is never split.
QString textLeft(const QString &text, qsizetype width);
// `text` spelled backwards character by character (as above): a pair stays in its order.
QString textReversed(QStringView text);
// `text` with every unpaired surrogate replaced by U+FFFD (the text itself when it has none).
QString wellFormedText(const QString &text);
