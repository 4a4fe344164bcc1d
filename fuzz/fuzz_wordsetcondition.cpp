// The saved word-set condition check. A condition that IsWellFormedCondition accepts goes into
// the learning window's statements; prepared against the word database's schema, each statement
// must read table Words only, call no function, and attach, set a pragma or write nothing. An
// authorizer callback watches every action the engine plans.

#include "FuzzSupport.h"
#include "JetDialect.h"
#include "WordSetCondition.h"

#include <sqlite3.h>

namespace
{

sqlite3 *db = nullptr;
QString refused;
const char *allowedFunction = nullptr; // a function the program's own part of the statement calls

int authorize(void *, int action, const char *a1, const char *a2, const char *, const char *)
{
    if (action == SQLITE_SELECT)
        return SQLITE_OK;
    if (action == SQLITE_READ && a1 && qstricmp(a1, "Words") == 0)
        return SQLITE_OK;
    if (action == SQLITE_FUNCTION && allowedFunction && a2 && qstricmp(a2, allowedFunction) == 0)
        return SQLITE_OK;
    if (refused.isEmpty())
        refused = QStringLiteral("action %1 (%2, %3)")
                      .arg(action)
                      .arg(QString::fromUtf8(a1 ? a1 : ""), QString::fromUtf8(a2 ? a2 : ""));
    return SQLITE_DENY;
}

void openSchema()
{
    QFile f(QStringLiteral(LEXO_SOURCE_DIR "/store/schema.sql"));
    if (!f.open(QIODevice::ReadOnly))
        fuzz::fail("cannot read " + f.fileName());
    const QByteArray schema = f.readAll();
    char *error = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK ||
        sqlite3_exec(db, schema.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        fuzz::fail(QStringLiteral("schema: ") + QString::fromUtf8(error ? error : "open"));
    sqlite3_set_authorizer(db, authorize, nullptr);
}

// Prepares the statement as the data set does, after the dialect step.
// The dialog pads the conditions it builds with plain blanks; the check also accepts other
// spaces around a condition, which the engine would not take.
bool paddedOnlyWithEngineBlanks(const QString &condition)
{
    const QString core = condition.trimmed();
    const qsizetype at = core.isEmpty() ? condition.size() : condition.indexOf(core);
    const QString padding = condition.left(at) + condition.mid(at + core.size());
    for (QChar c : padding)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\f' && c != u'\r')
            return false;
    return true;
}

void checkStatement(const QString &condition, const QString &statement,
                    const char *programFunction = nullptr)
{
    const QByteArray sql = jetToSqlite(statement).toUtf8();
    refused.clear();
    allowedFunction = programFunction;
    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, &tail);
    const QString error = QString::fromUtf8(sqlite3_errmsg(db));
    const bool trailing = tail && !QByteArray(tail).trimmed().isEmpty();
    sqlite3_finalize(stmt);
    fuzz::check(refused.isEmpty(), "accepted condition \"" + condition + "\" does " + refused);
    fuzz::check(rc == SQLITE_OK,
                "accepted condition \"" + condition + "\" does not prepare: " + error);
    fuzz::check(!trailing, "accepted condition \"" + condition + "\" leaves a second statement");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    openSchema();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString condition =
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (!IsWellFormedCondition(condition))
        return 0;

    // The window opens a set the dialog built with the whole condition (never blank) ...
    if (!condition.trimmed().isEmpty() && paddedOnlyWithEngineBlanks(condition))
        checkStatement(condition, QStringLiteral("Select * from Words where 1=1   and ") + condition);

    // ... and a saved one, like any set it narrows, with the filter and order parts, which are
    // trimmed, around a first-letter filter.
    const QString source = WordSetConditionSource(true, condition, QString());
    QString filter = WordSetFilterPart(source);
    if (filter.trimmed().isEmpty())
        filter = QStringLiteral("1=1");
    checkStatement(condition, QStringLiteral("Select * from Words where 1=1   and ") + filter +
                                  QStringLiteral(" and  Word like 'a%'") + WordSetOrderPart(source),
                   "like");
    return 0;
}
