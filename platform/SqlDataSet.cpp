#include "SqlDataSet.h"

#include "JetDialect.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <optional>
#include <sqlite3.h>

namespace
{

const QString hiddenRowId = QStringLiteral("lexo_hidden_rowid__");

QString unquoteName(const QString &name)
{
    if (name.size() >= 2) {
        const QChar first = name.front();
        if ((first == u'"' && name.back() == u'"') || (first == u'`' && name.back() == u'`') ||
            (first == u'[' && name.back() == u']'))
            return name.mid(1, name.size() - 2);
    }
    return name;
}

QString quoteName(const QString &name)
{
    QString quoted = name;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isNumericType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Boolean text as the class library accepted it; nullopt when it is no Boolean.
std::optional<bool> parseBoolean(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1" || t == u"-1")
        return true;
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0")
        return false;
    return std::nullopt;
}

QString trimRight(const QString &text)
{
    int end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return end == text.size() ? text : text.left(end);
}

FieldKind kindFromDeclType(const QString &declType, int *size, bool *fixedChar)
{
    const QString t = declType.trimmed().toUpper();
    *size = 0;
    *fixedChar = false;
    static const QRegularExpression sizeRe(QStringLiteral("\\(\\s*(\\d+)"));
    const QRegularExpressionMatch m = sizeRe.match(t);
    if (m.hasMatch())
        *size = m.captured(1).toInt();
    if (t.contains(u"BOOL") || t == u"BIT" || t == u"YESNO" || t == u"LOGICAL")
        return FieldKind::Boolean;
    if (t.contains(u"INT") || t == u"COUNTER" || t == u"AUTOINCREMENT")
        return FieldKind::Integer;
    if (t.contains(u"CHAR") || t.contains(u"TEXT") || t.contains(u"CLOB") ||
        t.contains(u"STRING") || t.contains(u"MEMO")) {
        *fixedChar = (t.startsWith(u"CHAR") || t.startsWith(u"NCHAR")) && !t.contains(u"VARYING");
        if (*size == 0 && !t.contains(u"CHAR"))
            return FieldKind::Memo;
        return FieldKind::String;
    }
    if (t.contains(u"BLOB") || t.contains(u"BINARY") || t.contains(u"IMAGE"))
        return FieldKind::Blob;
    if (t.contains(u"REAL") || t.contains(u"FLOA") || t.contains(u"DOUB") ||
        t.contains(u"NUMERIC") || t.contains(u"DECIMAL") || t.contains(u"CURRENCY") ||
        t.contains(u"MONEY"))
        return FieldKind::Float;
    return FieldKind::String;
}

} // namespace

// ---- filter expressions ----

struct SqlFilterNode {
    enum Kind { And, Or, Not, Compare, Like, IsNull } kind = Compare;
    std::shared_ptr<SqlFilterNode> left, right;
    QString fieldName;
    int field = -1;
    QString op;     // = <> < > <= >=
    QVariant value; // QString, double, bool or null
    QRegularExpression like;
};

namespace
{

class FilterParser
{
public:
    using Node = std::shared_ptr<SqlFilterNode>;
    explicit FilterParser(const QString &text) : m_text(text)
    {
        for (const SqlToken &t : tokenizeSql(text)) {
            if (t.kind != SqlToken::Space)
                m_tokens.append(t);
        }
    }

    Node parse()
    {
        Node node = orExpr();
        if (m_pos < m_tokens.size())
            fail();
        return node;
    }

private:
    [[noreturn]] void fail() const
    {
        throw SqlError(QStringLiteral("Invalid filter expression: %1").arg(m_text));
    }
    QString text(int i) const { return m_tokens.at(i).text(m_text); }
    bool isWord(const char *word) const
    {
        return m_pos < m_tokens.size() && m_tokens.at(m_pos).kind == SqlToken::Word &&
               text(m_pos).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isSymbol(const char *symbol) const
    {
        return m_pos < m_tokens.size() && m_tokens.at(m_pos).kind == SqlToken::Symbol &&
               text(m_pos) == QLatin1String(symbol);
    }
    Node make(SqlFilterNode::Kind kind, Node left = {}, Node right = {})
    {
        auto node = std::make_shared<SqlFilterNode>();
        node->kind = kind;
        node->left = std::move(left);
        node->right = std::move(right);
        return node;
    }
    Node orExpr()
    {
        Node node = andExpr();
        while (isWord("or")) {
            ++m_pos;
            node = make(SqlFilterNode::Or, node, andExpr());
        }
        return node;
    }
    Node andExpr()
    {
        Node node = unary();
        while (isWord("and")) {
            ++m_pos;
            node = make(SqlFilterNode::And, node, unary());
        }
        return node;
    }
    Node unary()
    {
        if (isWord("not")) {
            ++m_pos;
            return make(SqlFilterNode::Not, unary());
        }
        if (isSymbol("(")) {
            ++m_pos;
            Node node = orExpr();
            if (!isSymbol(")"))
                fail();
            ++m_pos;
            return node;
        }
        return comparison();
    }
    Node comparison()
    {
        if (m_pos >= m_tokens.size())
            fail();
        const SqlToken &name = m_tokens.at(m_pos);
        if (name.kind != SqlToken::Word && name.kind != SqlToken::QuotedName)
            fail();
        Node node = make(SqlFilterNode::Compare);
        node->fieldName = unquoteName(text(m_pos));
        ++m_pos;
        if (isWord("is")) {
            ++m_pos;
            bool negate = false;
            if (isWord("not")) {
                negate = true;
                ++m_pos;
            }
            if (!isWord("null"))
                fail();
            ++m_pos;
            node->kind = SqlFilterNode::IsNull;
            return negate ? make(SqlFilterNode::Not, node) : node;
        }
        if (isWord("like")) {
            ++m_pos;
            const QVariant pattern = literal();
            if (pattern.typeId() != QMetaType::QString)
                fail();
            QString re;
            for (const QChar c : pattern.toString()) {
                if (c == u'*' || c == u'%')
                    re += QStringLiteral(".*");
                else if (c == u'_' || c == u'?')
                    re += u'.';
                else
                    re += QRegularExpression::escape(QString(c));
            }
            node->kind = SqlFilterNode::Like;
            node->like = QRegularExpression(QRegularExpression::anchoredPattern(re),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
            return node;
        }
        static const QStringList ops = {
            QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<"),
            QStringLiteral(">"), QStringLiteral("<="), QStringLiteral(">=")};
        if (m_pos >= m_tokens.size() || m_tokens.at(m_pos).kind != SqlToken::Symbol ||
            !ops.contains(text(m_pos)))
            fail();
        node->op = text(m_pos) == u"!=" ? QStringLiteral("<>") : text(m_pos);
        ++m_pos;
        node->value = literal();
        return node;
    }
    QVariant literal()
    {
        if (m_pos >= m_tokens.size())
            fail();
        const SqlToken &tok = m_tokens.at(m_pos);
        QString t = text(m_pos);
        ++m_pos;
        if (tok.kind == SqlToken::String) {
            t = t.mid(1, t.size() - 2);
            t.replace(QStringLiteral("''"), QStringLiteral("'"));
            return t;
        }
        if (tok.kind == SqlToken::Number)
            return t.toDouble();
        if (tok.kind == SqlToken::Symbol && t == u"-" && m_pos < m_tokens.size() &&
            m_tokens.at(m_pos).kind == SqlToken::Number)
            return -text(m_pos++).toDouble();
        if (tok.kind == SqlToken::Word) {
            if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                return true;
            if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                return false;
            if (t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
                return QVariant();
        }
        fail();
    }

    QString m_text;
    QList<SqlToken> m_tokens;
    int m_pos = 0;
};

bool compareResult(int cmp, const QString &op)
{
    if (op == u"=")
        return cmp == 0;
    if (op == u"<>")
        return cmp != 0;
    if (op == u"<")
        return cmp < 0;
    if (op == u">")
        return cmp > 0;
    if (op == u"<=")
        return cmp <= 0;
    return cmp >= 0;
}

} // namespace

// ---- SqlField ----

QString SqlField::fieldName() const
{
    return isValid() && m_index < m_dataSet->m_fields.size() ? m_dataSet->m_fields.at(m_index).name
                                                              : QString();
}
FieldKind SqlField::kind() const
{
    return m_dataSet->fieldKind(m_index);
}
int SqlField::size() const
{
    return m_dataSet->fieldSize(m_index);
}
bool SqlField::isFixedChar() const
{
    return m_dataSet->fieldFixedChar(m_index);
}
bool SqlField::isReadOnly() const
{
    return m_dataSet->fieldReadOnly(m_index);
}
bool SqlField::isNoCase() const
{
    return m_dataSet->fieldNoCase(m_index);
}
QVariant SqlField::value() const
{
    return isValid() ? m_dataSet->fieldValue(m_index) : QVariant();
}
QVariant SqlField::oldValue() const
{
    return isValid() ? m_dataSet->fieldOldValue(m_index) : QVariant();
}
bool SqlField::isNull() const
{
    return isNullValue(value());
}
bool SqlField::isChanged() const
{
    // While editing, compare the held values in place (before-post handlers ask every field).
    const SqlDataSet *d = m_dataSet;
    if (isValid() && d->m_state == DataSetState::Edit && m_index < d->m_buffer.size() &&
        m_index < d->m_old.size())
        return !SqlDataSet::sameValue(d->m_buffer.at(m_index), d->m_old.at(m_index));
    return !SqlDataSet::sameValue(value(), oldValue());
}
QString SqlField::asString() const
{
    return isValid() ? SqlDataSet::textOf(kind(), value()) : QString();
}
QString SqlField::asTrimmedString() const
{
    return asString().trimmed();
}
qint64 SqlField::asInteger() const
{
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString)
        return v.toString().trimmed().toLongLong();
    return v.toLongLong();
}
double SqlField::asFloat() const
{
    return value().toDouble();
}
bool SqlField::asBoolean() const
{
    const QVariant v = value();
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString)
        return parseBoolean(v.toString()).value_or(false);
    return v.toBool();
}
void SqlField::setValue(const QVariant &value)
{
    if (!isValid())
        throw SqlError(QStringLiteral("Field not found"));
    m_dataSet->setFieldValue(m_index, value);
}

// ---- SqlDataSet ----

SqlDataSet::SqlDataSet(QObject *parent) : QObject(parent) {}

SqlDataSet::~SqlDataSet() = default;

void SqlDataSet::setConnection(SqlConnection *connection)
{
    if (isActive())
        close();
    m_connection = connection;
}

void SqlDataSet::setSql(const QString &sql)
{
    setSql(sql.split(u'\n'));
}

void SqlDataSet::setSql(const QStringList &lines)
{
    // Changing the statement closes the set, as the query it stands for would be another one.
    if (isActive())
        close();
    m_sql = lines;
    if (m_params.isEmpty())
        return; // nothing to forget
    const QStringList names = sqlParameterNames(sqlText());
    for (auto it = m_params.begin(); it != m_params.end();) {
        if (names.contains(it.key(), Qt::CaseInsensitive))
            ++it;
        else
            it = m_params.erase(it);
    }
}

void SqlDataSet::clearSql()
{
    setSql(QStringList());
}

void SqlDataSet::addSql(const QString &line)
{
    QStringList lines = m_sql;
    lines.append(line);
    setSql(lines);
}

QString SqlDataSet::sqlText() const
{
    return m_sql.join(u'\n');
}

void SqlDataSet::setParamCheck(bool on)
{
    m_paramCheck = on;
}

QStringList SqlDataSet::paramNames() const
{
    return m_paramCheck ? sqlParameterNames(sqlText()) : QStringList();
}

void SqlDataSet::setParam(const QString &name, const QVariant &value)
{
    for (auto it = m_params.begin(); it != m_params.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    m_params.insert(name, value);
}

QVariant SqlDataSet::param(const QString &name) const
{
    for (auto it = m_params.constBegin(); it != m_params.constEnd(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void SqlDataSet::checkActive(const char *what) const
{
    if (!isActive())
        throw SqlError(
            QStringLiteral("Cannot %1: the data set is closed").arg(QString::fromLatin1(what)));
}

void SqlDataSet::checkBrowseMode()
{
    if (isEditing())
        post();
}

// Finds the one table of a plain "select ... from T [alias] [where|order|limit ...]" so that
// rows can be identified by rowid; anything else is read-only.
void SqlDataSet::analyseStatement(const QString &text)
{
    m_table.clear();
    m_qualifier.clear();
    m_selectList.clear();
    m_fromClause.clear();
    m_fromAt = -1;
    QList<SqlToken> toks = tokenizeSql(text);
    toks.removeIf([](const SqlToken &t) { return t.kind == SqlToken::Space; });
    auto word = [&](int i, const char *w) {
        return i < toks.size() && toks.at(i).kind == SqlToken::Word &&
               QStringView(text).mid(toks.at(i).start, toks.at(i).length)
                       .compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    if (!word(0, "select") || word(1, "distinct"))
        return;
    static const QStringList refused = {QStringLiteral("union"),  QStringLiteral("intersect"),
                                        QStringLiteral("except"), QStringLiteral("group"),
                                        QStringLiteral("having"), QStringLiteral("join"),
                                        QStringLiteral("window")};
    int depth = 0;
    int from = -1;
    for (int i = 1; i < toks.size(); ++i) {
        const QStringView t = QStringView(text).mid(toks.at(i).start, toks.at(i).length);
        if (toks.at(i).kind == SqlToken::Symbol) {
            if (t == u"(")
                ++depth;
            else if (t == u")")
                --depth;
            continue;
        }
        if (depth != 0 || toks.at(i).kind != SqlToken::Word)
            continue;
        // Only words of the same length can match: most are passed over without comparing.
        for (const QString &r : refused) {
            if (t.size() == r.size() && t.compare(r, Qt::CaseInsensitive) == 0)
                return;
        }
        if (from < 0 && t.size() == 4 && t.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0)
            from = i;
    }
    if (from < 0 || from + 1 >= toks.size())
        return;
    int i = from + 1;
    if (toks.at(i).kind != SqlToken::Word && toks.at(i).kind != SqlToken::QuotedName)
        return;
    const QString table = toks.at(i).text(text);
    QString qualifier = table;
    int endOfClause = toks.at(i).start + toks.at(i).length;
    ++i;
    static const QStringList clauseEnd = {QStringLiteral("where"), QStringLiteral("order"),
                                          QStringLiteral("limit")};
    if (word(i, "as"))
        ++i;
    if (i < toks.size() && (toks.at(i).kind == SqlToken::QuotedName ||
                            (toks.at(i).kind == SqlToken::Word &&
                             !clauseEnd.contains(toks.at(i).text(text), Qt::CaseInsensitive)))) {
        qualifier = toks.at(i).text(text);
        endOfClause = toks.at(i).start + toks.at(i).length;
        ++i;
    }
    const bool ends = i >= toks.size() ||
                      (toks.at(i).kind == SqlToken::Word &&
                       clauseEnd.contains(toks.at(i).text(text), Qt::CaseInsensitive)) ||
                      (toks.at(i).kind == SqlToken::Symbol && toks.at(i).text(text) == u";");
    if (!ends)
        return;
    const int selectEnd = toks.at(0).start + toks.at(0).length;
    m_selectList = text.mid(selectEnd, toks.at(from).start - selectEnd);
    m_fromClause = text.mid(toks.at(from + 1).start, endOfClause - toks.at(from + 1).start);
    m_table = table;
    m_qualifier = qualifier;
    m_fromAt = toks.at(from).start;
}

// Widths that the table's schema gives its text columns as CHECK (length(Column) <= N).
static QHash<QString, int> checkedWidths(sqlite3 *db, const QString &table)
{
    QHash<QString, int> widths;
    sqlite3_stmt *stmt = nullptr;
    if (table.isEmpty() ||
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE",
                           -1, &stmt, nullptr) != SQLITE_OK)
        return widths;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(stmt, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(stmt) == SQLITE_ROW) {
        const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        static const QRegularExpression re(
            QStringLiteral("CHECK\\s*\\(\\s*length\\s*\\(\\s*[\"`\\[]?(\\w+)[\"`\\]]?\\s*\\)\\s*<=\\s*(\\d+)\\s*\\)"),
            QRegularExpression::CaseInsensitiveOption);
        for (auto it = re.globalMatch(sql); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            widths.insert(m.captured(1).toLower(), m.captured(2).toInt());
        }
    }
    sqlite3_finalize(stmt);
    return widths;
}

void SqlDataSet::loadFields(const SqlStatement &stmt, int hiddenColumn)
{
    m_fields.clear();
    m_fields.reserve(stmt.columnCount());
    const QString table = unquoteName(m_table);
    // The schema is read once per table and connection, not at every open: a shown word opens
    // the same few tables again and again.
    if (m_widthsConnection != m_connection->handle()) {
        m_widths.clear();
        m_widthsConnection = m_connection->handle();
    }
    auto known = m_widths.constFind(table);
    if (known == m_widths.constEnd())
        known = m_widths.insert(table, checkedWidths(m_connection->handle(), table));
    const QHash<QString, int> &widths = *known;
    sqlite3_stmt *handle = stmt.handle();
    for (int c = 0; c < stmt.columnCount(); ++c) {
        if (c == hiddenColumn)
            continue;
        FieldInfo f;
        f.name = QString::fromUtf8(sqlite3_column_name(handle, c));
        f.declType = QString::fromUtf8(sqlite3_column_decltype(handle, c));
        f.kind = kindFromDeclType(f.declType, &f.size, &f.fixedChar);
        const char *columnTable = sqlite3_column_table_name(handle, c);
        const char *origin = sqlite3_column_origin_name(handle, c);
        if (!table.isEmpty() && columnTable &&
            QString::fromUtf8(columnTable).compare(table, Qt::CaseInsensitive) == 0)
            f.origin = QString::fromUtf8(origin);
        if (f.size == 0 && !f.origin.isEmpty())
            f.size = widths.value(f.origin.toLower());
        if (origin && *origin) {
            const char *collation = nullptr;
            if (sqlite3_table_column_metadata(m_connection->handle(), nullptr, columnTable, origin,
                                              nullptr, &collation, nullptr, nullptr,
                                              nullptr) == SQLITE_OK &&
                collation)
                f.noCase = qstricmp(collation, "NOCASE") == 0;
        }
        m_fields.append(f);
    }
}

QVariant SqlDataSet::readColumn(const SqlStatement &stmt, int column, int fieldIndex) const
{
    const FieldInfo &f = m_fields.at(fieldIndex);
    // The common cells (NULL, text of a text column, an integer) without a second look.
    sqlite3_stmt *handle = stmt.handle();
    switch (sqlite3_column_type(handle, column)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_TEXT:
        if (f.kind == FieldKind::Memo || (f.kind == FieldKind::String && !f.fixedChar))
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(handle, column)),
                                     sqlite3_column_bytes(handle, column));
        break;
    case SQLITE_INTEGER:
        if (f.kind == FieldKind::Integer)
            return qlonglong(sqlite3_column_int64(handle, column));
        break;
    }
    QVariant v = stmt.value(column);
    if (isNullValue(v))
        return QVariant();
    switch (f.kind) {
    case FieldKind::Boolean:
        if (v.typeId() == QMetaType::QString) {
            const auto b = parseBoolean(v.toString());
            return b ? QVariant(*b) : v;
        }
        return QVariant(v.toLongLong() != 0);
    case FieldKind::String:
        if (f.fixedChar && v.typeId() == QMetaType::QString)
            return trimRight(v.toString());
        return v;
    default:
        return v;
    }
}

QVariant SqlDataSet::normalise(int index, const QVariant &value) const
{
    if (isNullValue(value))
        return QVariant();
    const FieldInfo &f = m_fields.at(index);
    const bool text = value.typeId() == QMetaType::QString;
    switch (f.kind) {
    case FieldKind::Boolean: {
        if (text) {
            if (value.toString().isEmpty())
                return QVariant();
            const auto b = parseBoolean(value.toString());
            if (!b)
                throw SqlError(QStringLiteral("'%1' is not a valid Boolean value for field '%2'")
                                   .arg(value.toString(), f.name));
            return *b;
        }
        return value.toBool();
    }
    case FieldKind::Integer: {
        if (value.typeId() == QMetaType::Bool)
            return qlonglong(value.toBool() ? 1 : 0);
        if (text && value.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        qlonglong n = text ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
        if (!ok && text) {
            // Booleans kept in integer columns take "True"/"False" like Boolean fields.
            if (const auto b = parseBoolean(value.toString())) {
                n = *b ? 1 : 0;
                ok = true;
            }
        }
        if (!ok)
            throw SqlError(QStringLiteral("'%1' is not a valid integer value for field '%2'")
                               .arg(value.toString(), f.name));
        return n;
    }
    case FieldKind::Float: {
        if (text && value.toString().trimmed().isEmpty())
            return QVariant();
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!ok)
            throw SqlError(QStringLiteral("'%1' is not a valid number for field '%2'")
                               .arg(value.toString(), f.name));
        return d;
    }
    case FieldKind::Blob:
        return value.toByteArray();
    case FieldKind::String:
    case FieldKind::Memo:
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return f.fixedChar ? trimRight(value.toString()) : value.toString();
    }
    return value;
}

void SqlDataSet::open()
{
    if (isActive())
        return;
    if (!m_connection)
        throw SqlError(QStringLiteral("The data set has no connection"));
    const QString text = jetToSqlite(sqlText());
    analyseStatement(text);
    m_connection->ensureOpen();

    std::unique_ptr<SqlStatement> stmt;
    int hidden = -1;
    if (!m_table.isEmpty()) {
        // Same text with the rowid selected as one more, hidden column before FROM.
        const int at = m_fromAt;
        const QString rewritten = text.left(at) + QStringLiteral(", ") + m_qualifier +
                                  QStringLiteral(".rowid AS ") + hiddenRowId + u' ' + text.mid(at);
        try {
            stmt = std::make_unique<SqlStatement>(*m_connection, rewritten);
            hidden = stmt->columnCount() - 1;
        } catch (const SqlError &) {
            // A view or a table without rowid: readable, not writable.
            m_table.clear();
        }
    }
    if (!stmt)
        stmt = std::make_unique<SqlStatement>(*m_connection, text);
    if (m_paramCheck)
        stmt->bindParams(m_params);
    if (stmt->columnCount() == 0)
        throw SqlError(QStringLiteral("The statement returns no rows"));

    // Columns are read after the first step: a kept statement that the engine prepares again
    // for a changed schema only then shows its new columns.
    QVector<Row> rows;
    bool more = stmt->step();
    if (hidden >= 0)
        hidden = stmt->columnCount() - 1;
    loadFields(*stmt, hidden);
    bool kindsKnown = false;
    const int columns = stmt->columnCount();
    for (; more; more = stmt->step()) {
        if (!kindsKnown) {
            // Expressions have no declared type: take the kind from the first row.
            for (int c = 0, f = 0; c < stmt->columnCount(); ++c) {
                if (c == hidden)
                    continue;
                if (m_fields[f].declType.isEmpty()) {
                    const int type = sqlite3_column_type(stmt->handle(), c);
                    m_fields[f].kind = type == SQLITE_INTEGER ? FieldKind::Integer
                                       : type == SQLITE_FLOAT ? FieldKind::Float
                                       : type == SQLITE_BLOB  ? FieldKind::Blob
                                                              : FieldKind::String;
                }
                ++f;
            }
            kindsKnown = true;
        }
        Row row;
        row.values.resize(m_fields.size());
        QVariant *values = row.values.data();
        for (int c = 0, f = 0; c < columns; ++c) {
            if (c == hidden) {
                row.rowid = sqlite3_column_int64(stmt->handle(), c);
            } else {
                values[f] = readColumn(*stmt, c, f);
                ++f;
            }
        }
        rows.append(std::move(row));
    }
    // Back to the cache before any handler runs: one that opens the same text reuses it.
    stmt = nullptr;
    m_rows = std::move(rows);
    m_locateIndex.reset();
    applyFilter(); // may throw on a filter naming a missing field
    ++m_session;
    m_cur = m_visible.isEmpty() ? -1 : 0;
    m_bof = true;
    m_eof = m_visible.isEmpty();
    m_buffer.clear();
    m_old.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled())
        emit dataSetChanged();
    emit afterOpen(this);
    if (isActive() && !m_visible.isEmpty())
        scrolled();
}

void SqlDataSet::close()
{
    if (!isActive())
        return;
    emit beforeClose(this);
    if (!isActive())
        return;
    m_rows.clear();
    m_locateIndex.reset();
    m_visible.clear();
    m_buffer.clear();
    m_old.clear();
    m_assigned.clear();
    m_cur = -1;
    m_bof = m_eof = true;
    ++m_session;
    setState(DataSetState::Inactive);
    if (!controlsDisabled())
        emit dataSetChanged();
}

int SqlDataSet::execSql()
{
    if (!m_connection)
        throw SqlError(QStringLiteral("The data set has no connection"));
    return m_connection->execute(sqlText(), m_paramCheck ? m_params : SqlParams());
}

bool SqlDataSet::isReadOnly() const
{
    return m_table.isEmpty();
}

int SqlDataSet::recordCount() const
{
    return isActive() ? int(m_visible.size()) : 0;
}

int SqlDataSet::recNo() const
{
    return isActive() && m_cur >= 0 ? m_cur + 1 : -1;
}

void SqlDataSet::scrolled()
{
    if (!controlsDisabled())
        emit currentChanged();
    emit afterScroll(this);
}

void SqlDataSet::first()
{
    checkActive("move");
    checkBrowseMode();
    if (m_visible.isEmpty())
        return;
    m_cur = 0;
    m_bof = true;
    m_eof = false;
    scrolled();
}

void SqlDataSet::last()
{
    checkActive("move");
    checkBrowseMode();
    if (m_visible.isEmpty())
        return;
    m_cur = int(m_visible.size()) - 1;
    m_bof = false;
    m_eof = true;
    scrolled();
}

int SqlDataSet::moveBy(int distance)
{
    checkActive("move");
    checkBrowseMode();
    if (distance == 0 || m_visible.isEmpty())
        return 0;
    // A set already standing at an end does not report another move towards that end.
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof))
        return 0;
    m_bof = m_eof = false;
    const int count = int(m_visible.size());
    qint64 target = qint64(m_cur) + distance;
    if (target >= count) {
        target = count - 1;
        m_eof = true;
    } else if (target < 0) {
        target = 0;
        m_bof = true;
    }
    const int moved = int(target) - m_cur;
    m_cur = int(target);
    scrolled();
    return moved;
}

bool SqlDataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    checkActive("locate");
    const int index = fieldIndex(fieldName);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(fieldName));
    checkBrowseMode();
    const FieldInfo &f = m_fields.at(index);
    const bool textual = options != LocateOptions() || f.kind == FieldKind::String ||
                         f.kind == FieldKind::Memo || value.typeId() == QMetaType::QString;
    const Qt::CaseSensitivity cs = options.testFlag(LocateOption::CaseInsensitive) || f.noCase
                                       ? Qt::CaseInsensitive
                                       : Qt::CaseSensitive;
    const QString key = value.toString();
    if (textual && options == LocateOptions() && !isNullValue(value)) {
        const int i = locateByIndex(index, key, cs);
        if (i >= 0) {
            m_cur = i;
            m_bof = m_eof = false;
            scrolled();
        }
        return i >= 0;
    }
    for (int i = 0; i < m_visible.size(); ++i) {
        const QVariant &v = m_rows.at(m_visible.at(i)).values.at(index);
        bool match;
        if (isNullValue(value))
            match = isNullValue(v);
        else if (isNullValue(v))
            match = false;
        else if (textual) {
            const QString s = textOf(f.kind, v);
            match = options.testFlag(LocateOption::PartialKey) ? s.startsWith(key, cs)
                                                               : s.compare(key, cs) == 0;
        } else
            match = sameValue(v, value);
        if (match) {
            m_cur = i;
            m_bof = m_eof = false;
            scrolled();
            return true;
        }
    }
    return false;
}

SqlBookmark SqlDataSet::bookmark() const
{
    if (!isActive() || m_cur < 0)
        return {};
    return {m_visible.at(m_cur), m_session};
}

bool SqlDataSet::bookmarkValid(const SqlBookmark &bookmark) const
{
    if (!isActive() || !bookmark.isValid() || bookmark.session != m_session)
        return false;
    return std::binary_search(m_visible.cbegin(), m_visible.cend(), bookmark.row);
}

void SqlDataSet::gotoBookmark(const SqlBookmark &bookmark)
{
    checkActive("go to a bookmark");
    checkBrowseMode();
    if (!bookmarkValid(bookmark))
        throw SqlError(QStringLiteral("Record not found"));
    m_cur = int(std::lower_bound(m_visible.cbegin(), m_visible.cend(), bookmark.row) -
                m_visible.cbegin());
    m_bof = m_eof = false;
    scrolled();
}

void SqlDataSet::setFilter(const QString &filter)
{
    std::shared_ptr<SqlFilterNode> tree;
    if (!filter.trimmed().isEmpty())
        tree = FilterParser(filter).parse();
    m_filter = filter;
    m_filterTree = tree;
    if (isActive() && m_filtered) {
        checkBrowseMode();
        applyFilter();
        m_cur = m_visible.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.isEmpty();
        if (!controlsDisabled())
            emit dataSetChanged();
    }
}

void SqlDataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    if (isActive())
        checkBrowseMode();
    m_filtered = on;
    if (isActive()) {
        applyFilter();
        // Like the recordset it stands for, a new filter makes the first row current.
        m_cur = m_visible.isEmpty() ? -1 : 0;
        m_bof = true;
        m_eof = m_visible.isEmpty();
        if (!controlsDisabled())
            emit dataSetChanged();
    }
}

void SqlDataSet::applyFilter()
{
    m_visible.clear();
    const bool use = m_filtered && m_filterTree;
    if (use) {
        // Resolve field names now: the filter may have been set before the fields were known.
        std::function<void(SqlFilterNode *)> resolve = [&](SqlFilterNode *node) {
            if (!node)
                return;
            if (node->kind == SqlFilterNode::Compare || node->kind == SqlFilterNode::Like ||
                node->kind == SqlFilterNode::IsNull) {
                node->field = fieldIndex(node->fieldName);
                if (node->field < 0)
                    throw SqlError(
                        QStringLiteral("Field '%1' not found in the filter").arg(node->fieldName));
            }
            resolve(node->left.get());
            resolve(node->right.get());
        };
        resolve(m_filterTree.get());
    }
    m_visible.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!use || rowPasses(m_rows.at(i)))
            m_visible.append(i);
    }
}

bool SqlDataSet::rowPasses(const Row &row) const
{
    std::function<bool(const SqlFilterNode *)> eval = [&](const SqlFilterNode *n) -> bool {
        switch (n->kind) {
        case SqlFilterNode::And:
            return eval(n->left.get()) && eval(n->right.get());
        case SqlFilterNode::Or:
            return eval(n->left.get()) || eval(n->right.get());
        case SqlFilterNode::Not:
            return !eval(n->left.get());
        case SqlFilterNode::IsNull:
            return isNullValue(row.values.at(n->field));
        case SqlFilterNode::Like: {
            const QVariant &v = row.values.at(n->field);
            return !isNullValue(v) &&
                   n->like.match(textOf(m_fields.at(n->field).kind, v)).hasMatch();
        }
        case SqlFilterNode::Compare:
            break;
        }
        const QVariant &v = row.values.at(n->field);
        if (isNullValue(n->value))
            return n->op == u"=" ? isNullValue(v) : (n->op == u"<>" && !isNullValue(v));
        if (isNullValue(v))
            return false;
        const FieldKind kind = m_fields.at(n->field).kind;
        const bool numericField = kind == FieldKind::Integer || kind == FieldKind::Float ||
                                  kind == FieldKind::Boolean || isNumericType(v) ||
                                  v.typeId() == QMetaType::Bool;
        if (numericField) {
            bool ok = true;
            const double rhs = n->value.typeId() == QMetaType::Bool
                                   ? (n->value.toBool() ? 1.0 : 0.0)
                                   : n->value.toDouble(&ok);
            if (ok) {
                const double lhs =
                    v.typeId() == QMetaType::Bool ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
                return compareResult(lhs < rhs ? -1 : (lhs > rhs ? 1 : 0), n->op);
            }
        }
        const QString rhs = n->value.typeId() == QMetaType::Double
                                ? QString::number(n->value.toDouble(), 'g', 15)
                                : n->value.toString();
        return compareResult(textOf(kind, v).compare(rhs, Qt::CaseInsensitive), n->op);
    };
    return eval(m_filterTree.get());
}

void SqlDataSet::setState(DataSetState state)
{
    if (m_state == state)
        return;
    m_state = state;
    if (!controlsDisabled())
        emit stateChanged(state);
}

void SqlDataSet::edit()
{
    checkActive("edit");
    if (isEditing())
        return;
    if (isReadOnly())
        throw SqlError(QStringLiteral("Cannot modify a read-only data set"));
    if (m_cur < 0)
        throw SqlError(QStringLiteral("Cannot edit: the data set has no current record"));
    m_old = m_rows.at(m_visible.at(m_cur)).values;
    m_buffer = m_old;
    m_assigned = QVector<bool>(m_fields.size(), false);
    setState(DataSetState::Edit);
}

void SqlDataSet::append()
{
    checkActive("append");
    checkBrowseMode();
    if (isReadOnly())
        throw SqlError(QStringLiteral("Cannot modify a read-only data set"));
    m_old = QVector<QVariant>(m_fields.size());
    m_buffer = m_old;
    m_assigned = QVector<bool>(m_fields.size(), false);
    setState(DataSetState::Insert);
    if (!controlsDisabled())
        emit recordChanged(QString());
}

void SqlDataSet::checkWidths() const
{
    // Refused here rather than by the engine, whose message names the table but not the column.
    for (int i = 0; i < m_fields.size(); ++i) {
        const FieldInfo &f = m_fields.at(i);
        if (f.size <= 0 || (f.kind != FieldKind::String && f.kind != FieldKind::Memo) || !m_assigned.at(i))
            continue;
        const qsizetype length = textLength(m_buffer.at(i).toString());
        if (length > f.size)
            throw SqlError(QStringLiteral("%1 takes at most %2 characters; the value has %3")
                               .arg(f.name)
                               .arg(f.size)
                               .arg(length));
    }
}

void SqlDataSet::post()
{
    checkActive("post");
    if (!isEditing())
        throw SqlError(QStringLiteral("Cannot post: the data set is not in edit or insert state"));
    emit beforePost(this);
    if (!isEditing())
        return; // the handler cancelled or closed
    checkWidths();
    const QString table = m_table;
    QStringList columns;
    QVector<QVariant> values;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).origin.isEmpty() || !m_assigned.at(i))
            continue;
        if (m_state == DataSetState::Edit && sameValue(m_buffer.at(i), m_old.at(i)))
            continue;
        columns.append(quoteName(m_fields.at(i).origin));
        values.append(m_buffer.at(i));
    }
    const bool inserting = m_state == DataSetState::Insert;
    Row newRow;
    if (inserting) {
        QString sql = QStringLiteral("INSERT INTO %1 ").arg(table);
        if (columns.isEmpty()) {
            sql += QStringLiteral("DEFAULT VALUES");
        } else {
            sql += u'(' + columns.join(u',') + QStringLiteral(") VALUES (") +
                   QStringList(columns.size(), QStringLiteral("?")).join(u',') + u')';
        }
        SqlStatement stmt(*m_connection, sql);
        for (int i = 0; i < values.size(); ++i)
            stmt.bind(i + 1, values.at(i));
        stmt.step();
        newRow.rowid = m_connection->lastInsertRowId();
        newRow.values = m_buffer;
    } else if (!columns.isEmpty()) {
        const qint64 rowid = m_rows.at(m_visible.at(m_cur)).rowid;
        QStringList sets;
        for (const QString &c : columns)
            sets.append(c + QStringLiteral("=?"));
        SqlStatement stmt(
            *m_connection,
            QStringLiteral("UPDATE %1 SET %2 WHERE rowid=?").arg(table, sets.join(u',')));
        for (int i = 0; i < values.size(); ++i)
            stmt.bind(i + 1, values.at(i));
        stmt.bind(int(values.size()) + 1, rowid);
        stmt.step();
        if (sqlite3_changes(m_connection->handle()) == 0)
            throw SqlError(QStringLiteral("Row cannot be located for updating; it may have been "
                                          "deleted or changed since it was read"));
    }
    if (inserting) {
        rereadRow(newRow);
        m_rows.append(std::move(newRow));
        m_visible.append(int(m_rows.size()) - 1);
        locateIndexRowStored(int(m_rows.size()) - 1, nullptr);
        m_cur = int(m_visible.size()) - 1;
        m_bof = m_eof = false;
    } else {
        // The buffer holds the values as written (already converted to the columns' kinds), so an
        // update needs no read-back; an insert does, for the defaults the database filled in.
        Row &row = m_rows[m_visible.at(m_cur)];
        std::swap(row.values, m_buffer); // m_buffer now holds the old values
        locateIndexRowStored(m_visible.at(m_cur), &m_buffer);
    }
    m_buffer.clear();
    m_old.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled()) {
        if (inserting)
            emit dataSetChanged();
        else
            emit recordChanged(QString());
    }
    emit afterPost(this);
}

// Shows what the database filled in for an inserted row: the columns the post left to it
// (defaults, the rowid alias) and the expressions of the select list.
void SqlDataSet::rereadRow(Row &row)
{
    QVector<int> needed;
    bool expressions = false;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_assigned.at(i) && !isNullValue(m_buffer.at(i)))
            continue;
        needed.append(i);
        expressions = expressions || m_fields.at(i).origin.isEmpty();
    }
    if (needed.isEmpty())
        return;
    try {
        if (expressions) {
            SqlStatement stmt(*m_connection,
                              QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid=:%4")
                                  .arg(m_selectList, m_fromClause, m_qualifier, hiddenRowId));
            SqlParams params = m_paramCheck ? m_params : SqlParams();
            params.insert(hiddenRowId, row.rowid);
            stmt.bindParams(params);
            if (stmt.step() && stmt.columnCount() == m_fields.size()) {
                for (int c = 0; c < m_fields.size(); ++c)
                    row.values[c] = readColumn(stmt, c, c);
            }
            return;
        }
        QStringList columns;
        for (int i : std::as_const(needed))
            columns.append(m_qualifier + u'.' + quoteName(m_fields.at(i).origin));
        SqlStatement stmt(*m_connection, QStringLiteral("SELECT %1 FROM %2 WHERE %3.rowid=?")
                                             .arg(columns.join(u','), m_fromClause, m_qualifier));
        stmt.bind(1, row.rowid);
        if (stmt.step() && stmt.columnCount() == needed.size()) {
            for (int c = 0; c < needed.size(); ++c)
                row.values[needed.at(c)] = readColumn(stmt, c, needed.at(c));
        }
    } catch (const SqlError &) {
        // The row is posted; showing the values as set is the best we can do.
    }
}

void SqlDataSet::cancel()
{
    if (!isEditing())
        return;
    m_buffer.clear();
    m_old.clear();
    m_assigned.clear();
    setState(DataSetState::Browse);
    if (!controlsDisabled())
        emit recordChanged(QString());
    emit afterCancel(this);
}

QStringList SqlDataSet::fieldNames() const
{
    QStringList names;
    for (const FieldInfo &f : m_fields)
        names.append(f.name);
    return names;
}

int SqlDataSet::fieldIndex(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        // Names that differ in length never match: most are skipped without comparing.
        const QString &field = m_fields.at(i).name;
        if (field.size() == name.size() && field.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

SqlField SqlDataSet::field(int index)
{
    if (index < 0 || index >= m_fields.size())
        throw SqlError(QStringLiteral("Field index %1 out of range").arg(index));
    return SqlField(this, index);
}

SqlField SqlDataSet::fieldByName(const QString &name)
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
    return SqlField(this, index);
}

SqlField SqlDataSet::findField(const QString &name)
{
    const int index = fieldIndex(name);
    return index < 0 ? SqlField() : SqlField(this, index);
}

QVariant SqlDataSet::value(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
    return fieldValue(index);
}

QVariant SqlDataSet::oldValue(const QString &name) const
{
    const int index = fieldIndex(name);
    if (index < 0)
        throw SqlError(QStringLiteral("Field '%1' not found").arg(name));
    return fieldOldValue(index);
}

void SqlDataSet::setValue(const QString &name, const QVariant &value)
{
    fieldByName(name).setValue(value);
}

QString SqlDataSet::asString(const QString &name) const
{
    return const_cast<SqlDataSet *>(this)->fieldByName(name).asString();
}

qint64 SqlDataSet::asInteger(const QString &name) const
{
    return const_cast<SqlDataSet *>(this)->fieldByName(name).asInteger();
}

bool SqlDataSet::asBoolean(const QString &name) const
{
    return const_cast<SqlDataSet *>(this)->fieldByName(name).asBoolean();
}

bool SqlDataSet::isNull(const QString &name) const
{
    return isNullValue(value(name));
}

QVariant SqlDataSet::valueAt(int row, int fieldIndex) const
{
    if (!isActive() || row < 0 || row >= m_visible.size() || fieldIndex < 0 ||
        fieldIndex >= m_fields.size())
        return {};
    if (row == m_cur && m_state == DataSetState::Edit)
        return m_buffer.at(fieldIndex);
    return m_rows.at(m_visible.at(row)).values.at(fieldIndex);
}

QString SqlDataSet::displayTextAt(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= m_fields.size())
        return {};
    return textOf(m_fields.at(fieldIndex).kind, valueAt(row, fieldIndex));
}

void SqlDataSet::disableControls()
{
    ++m_disableCount;
}

void SqlDataSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0)
        emit dataSetChanged();
}

FieldKind SqlDataSet::fieldKind(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields.at(index).kind : FieldKind::String;
}

int SqlDataSet::fieldSize(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields.at(index).size : 0;
}

bool SqlDataSet::fieldFixedChar(int index) const
{
    return index >= 0 && index < m_fields.size() && m_fields.at(index).fixedChar;
}

bool SqlDataSet::fieldNoCase(int index) const
{
    return index >= 0 && index < m_fields.size() && m_fields.at(index).noCase;
}

bool SqlDataSet::fieldReadOnly(int index) const
{
    return index < 0 || index >= m_fields.size() || m_fields.at(index).origin.isEmpty();
}

QVariant SqlDataSet::fieldValue(int index) const
{
    if (index < 0 || index >= m_fields.size() || !isActive())
        return {};
    if (isEditing())
        return m_buffer.at(index);
    if (m_cur < 0)
        return {};
    return m_rows.at(m_visible.at(m_cur)).values.at(index);
}

QVariant SqlDataSet::fieldOldValue(int index) const
{
    if (m_state == DataSetState::Edit && index >= 0 && index < m_old.size())
        return m_old.at(index);
    if (m_state == DataSetState::Insert)
        return {};
    return fieldValue(index);
}

void SqlDataSet::setFieldValue(int index, const QVariant &value)
{
    if (!isEditing())
        throw SqlError(QStringLiteral("Cannot set a value: the data set is not in edit or "
                                      "insert state"));
    if (index < 0 || index >= m_fields.size())
        throw SqlError(QStringLiteral("Field index %1 out of range").arg(index));
    if (fieldReadOnly(index))
        throw SqlError(
            QStringLiteral("Field '%1' cannot be modified").arg(m_fields.at(index).name));
    m_buffer[index] = normalise(index, value);
    m_assigned[index] = true;
    if (!controlsDisabled())
        emit recordChanged(m_fields.at(index).name);
}

QString SqlDataSet::textOf(FieldKind kind, const QVariant &value)
{
    if (isNullValue(value))
        return {};
    if (kind == FieldKind::Boolean || value.typeId() == QMetaType::Bool) {
        if (value.typeId() == QMetaType::QString)
            return value.toString();
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    }
    if (value.typeId() == QMetaType::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

bool SqlDataSet::sameValue(const QVariant &a, const QVariant &b)
{
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an == bn;
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return *static_cast<const QString *>(a.constData()) ==
               *static_cast<const QString *>(b.constData());
    if (a.typeId() == QMetaType::Bool || b.typeId() == QMetaType::Bool) {
        auto asBool = [](const QVariant &v) {
            return v.typeId() == QMetaType::QString ? parseBoolean(v.toString()).value_or(false)
                                                    : v.toBool();
        };
        return asBool(a) == asBool(b);
    }
    if (isNumericType(a) && isNumericType(b)) {
        if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double ||
            a.typeId() == QMetaType::Float || b.typeId() == QMetaType::Float)
            return a.toDouble() == b.toDouble();
        return a.toLongLong() == b.toLongLong();
    }
    if (a.typeId() == QMetaType::QByteArray || b.typeId() == QMetaType::QByteArray)
        return a.toByteArray() == b.toByteArray();
    return a.toString() == b.toString();
}
