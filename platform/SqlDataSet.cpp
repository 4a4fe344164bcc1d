// The statement and its parameters.
#include "SqlDataSetShared.h"

#include "JetDialect.h"

#include <cstring>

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
    // Most statements are one line: that line serves as it is, without a copy.
    if (m_sql.size() == 1)
        return m_sql.first();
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
    m_analysedText.clear();
    m_selectListAt = m_selectListLength = m_fromClauseAt = m_fromClauseLength = 0;
    m_fromAt = -1;
    // One pass over the tokens, keeping only the few it needs: this runs at every open.
    // `w` in lower case. ASCII letters compare directly; any other character as Qt folds case.
    const auto isWord = [&](const SqlToken &t, QLatin1StringView w) {
        if (t.kind != SqlToken::Word || t.length != w.size())
            return false;
        const QChar *c = text.constData() + t.start;
        for (int k = 0; k < t.length; ++k) {
            const char16_t u = c[k].unicode();
            if (u >= 0x80)
                return QStringView(c, t.length).compare(w, Qt::CaseInsensitive) == 0;
            if ((u | 0x20) != w[k].unicode())
                return false;
        }
        return true;
    };
    static const QLatin1StringView refused[] = {
        QLatin1StringView("union"),  QLatin1StringView("intersect"), QLatin1StringView("except"),
        QLatin1StringView("group"),  QLatin1StringView("having"),    QLatin1StringView("join"),
        QLatin1StringView("window")};
    SqlToken select, from;
    SqlToken afterFrom[4]; // the table, then "as", an alias and what ends the clause
    int afterCount = 0;
    int fromIndex = -1;
    int count = 0;
    int depth = 0;
    SqlTokenReader reader(text);
    for (SqlToken t; reader.next(t);) {
        if (t.kind == SqlToken::Space)
            continue;
        const int index = count++;
        if (index == 0) {
            if (!isWord(t, QLatin1StringView("select")))
                return;
            select = t;
            continue;
        }
        if (index == 1 && isWord(t, QLatin1StringView("distinct")))
            return;
        if (fromIndex >= 0 && afterCount < 4)
            afterFrom[afterCount++] = t;
        if (t.kind == SqlToken::Symbol) {
            const QChar c = text.at(t.start);
            if (c == u'(')
                ++depth;
            else if (c == u')')
                --depth;
            continue;
        }
        if (depth != 0 || t.kind != SqlToken::Word)
            continue;
        // Only words that start as one of them can be one; a word outside ASCII is checked
        // against them all.
        const char16_t first = text.at(t.start).unicode();
        if (first >= 0x80 || std::memchr("uieghjw", int(first | 0x20), 7) != nullptr) {
            for (const QLatin1StringView r : refused) {
                if (isWord(t, r))
                    return;
            }
        }
        if (fromIndex < 0 && isWord(t, QLatin1StringView("from"))) {
            fromIndex = index;
            from = t;
        }
    }
    if (fromIndex < 0 || afterCount == 0)
        return;
    const SqlToken &tableToken = afterFrom[0];
    if (tableToken.kind != SqlToken::Word && tableToken.kind != SqlToken::QuotedName)
        return;
    const auto endsClause = [&](const SqlToken &t) {
        return isWord(t, QLatin1StringView("where")) || isWord(t, QLatin1StringView("order")) ||
               isWord(t, QLatin1StringView("limit"));
    };
    const QString table = tableToken.text(text);
    QString qualifier = table;
    int endOfClause = tableToken.start + tableToken.length;
    int i = 1;
    if (i < afterCount && isWord(afterFrom[i], QLatin1StringView("as")))
        ++i;
    if (i < afterCount && (afterFrom[i].kind == SqlToken::QuotedName ||
                           (afterFrom[i].kind == SqlToken::Word && !endsClause(afterFrom[i])))) {
        qualifier = afterFrom[i].text(text);
        endOfClause = afterFrom[i].start + afterFrom[i].length;
        ++i;
    }
    const bool ends = i >= afterCount || endsClause(afterFrom[i]) ||
                      (afterFrom[i].kind == SqlToken::Symbol && afterFrom[i].length == 1 &&
                       text.at(afterFrom[i].start) == u';');
    if (!ends)
        return;
    const int selectEnd = select.start + select.length;
    m_analysedText = text;
    m_selectListAt = selectEnd;
    m_selectListLength = from.start - selectEnd;
    m_fromClauseAt = tableToken.start;
    m_fromClauseLength = endOfClause - tableToken.start;
    m_table = table;
    m_qualifier = qualifier;
    m_fromAt = from.start;
}

namespace
{

// The text with the insides of its '...' literals left out, and where the first literal
// starts. False for a text whose shape could hide what matters: a comment or a quoted name,
// which may hold a quote, or a literal left open.
bool statementShape(const QString &sql, QString *shape, qsizetype *firstLiteral)
{
    // QString's search for one character looks at many at a time: this runs at every open.
    if (sql.contains(u'"') || sql.contains(u'`') || sql.contains(u'['))
        return false;
    for (const QChar opener : {QChar(u'-'), QChar(u'/')}) {
        const QChar second = opener == u'-' ? QChar(u'-') : QChar(u'*');
        for (qsizetype at = sql.indexOf(opener); at >= 0; at = sql.indexOf(opener, at + 1)) {
            if (at + 1 < sql.size() && sql.at(at + 1) == second)
                return false;
        }
    }
    shape->clear();
    *firstLiteral = sql.indexOf(u'\'');
    if (*firstLiteral < 0) {
        *firstLiteral = sql.size();
        *shape = sql; // no literal: the text is its own shape
        return true;
    }
    const QStringView view(sql);
    shape->reserve(sql.size());
    qsizetype copied = 0; // what is in the shape so far
    for (qsizetype open = *firstLiteral; open >= 0; open = sql.indexOf(u'\'', copied + 1)) {
        // A doubled quote stands for itself.
        qsizetype close = sql.indexOf(u'\'', open + 1);
        while (close >= 0 && close + 1 < sql.size() && sql.at(close + 1) == u'\'')
            close = sql.indexOf(u'\'', close + 2);
        if (close < 0)
            return false; // a literal left open
        shape->append(view.mid(copied, open + 1 - copied)); // up to the opening quote
        copied = close;
    }
    shape->append(view.mid(copied));
    return true;
}

} // namespace

QString SqlDataSet::prepareText()
{
    const QString sql = sqlText();
    QString shape;
    qsizetype firstLiteral = 0;
    const bool shaped = statementShape(sql, &shape, &firstLiteral);
    m_openingShape = nullptr;
    if (shaped) {
        const auto kept = m_keptAnalyses.find(shape);
        if (kept != m_keptAnalyses.end()) {
            m_openingShape = &*kept;
            // The same shape: the same tokens outside the literals, so the same table, and
            // the same text up to the first literal, where all the places it keeps lie.
            m_table = kept->table;
            m_qualifier = kept->qualifier;
            m_analysedText = m_table.isEmpty() ? QString() : sql;
            m_selectListAt = kept->selectListAt;
            m_selectListLength = kept->selectListLength;
            m_fromClauseAt = kept->fromClauseAt;
            m_fromClauseLength = kept->fromClauseLength;
            m_fromAt = kept->fromAt;
            return sql; // True and False are words outside the literals: none here
        }
    }
    const QString text = jetToSqlite(sql);
    analyseStatement(text);
    const bool placesBeforeLiterals = m_table.isEmpty() ||
        (m_fromClauseAt + m_fromClauseLength <= firstLiteral &&
         m_selectListAt + m_selectListLength <= firstLiteral && m_fromAt < firstLiteral);
    if (shaped && placesBeforeLiterals && text == sql) {
        if (m_keptAnalyses.size() >= 32)
            m_keptAnalyses.clear();
        KeptAnalysis kept;
        kept.table = m_table;
        kept.qualifier = m_qualifier;
        kept.selectListAt = m_selectListAt;
        kept.selectListLength = m_selectListLength;
        kept.fromClauseAt = m_fromClauseAt;
        kept.fromClauseLength = m_fromClauseLength;
        kept.fromAt = m_fromAt;
        m_openingShape = &*m_keptAnalyses.insert(shape, std::move(kept));
    }
    return text;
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
