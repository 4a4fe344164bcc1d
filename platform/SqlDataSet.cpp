// The statement and its parameters.
#include "SqlDataSetShared.h"

#include "JetDialect.h"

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
