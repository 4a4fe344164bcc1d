/*
 * Builds the word data module: one connection and a set of named SqlDataSets over the Words,
 * FactorGroup and WordFactor tables, most with a DataSource for bound views. The constructor
 * creates the objects, connects the post and scroll handlers, publishes itself in Word_DM and then
 * writes the real password into the connection string. Scrolling Root_Q rebuilds RootWord_Q and
 * RootFactor_Q for the current group, and running off the end of RootWord_Q advances Root_Q. The
 * window is reached only through Main_FrmHost, which every use checks for null. SearchWords,
 * ImportWord and ClearUserList put one-off statements into Query_Q and InnerQuery_Q.
 */
#include "uWordDM.h"

#include "WaitCursor.h"
#include "uHandleIni.h"
#include "uTools.h"

#include <QApplication>
#include <QRegularExpression>

TWord_DM *Word_DM = nullptr;
WordDMHost *Main_FrmHost = nullptr;

// The placeholder that DataModuleCreate looks for; it appears verbatim in the connection string
// below.
const QString TWord_DM::DesignTimePassword = QStringLiteral("Ombrestaffelquint_42");

const QString TWord_DM::DesignTimeConnectionString =
    QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;"
                   "User ID=Admin;"
                   "Data Source=.\\Lexomantis.dll;"
                   "Mode=Share Deny None;"
                   "Extended Properties=\"\";"
                   "Jet OLEDB:System database=\"\";"
                   "Jet OLEDB:Registry Path=\"\";"
                   "Jet OLEDB:Database Password=Ombrestaffelquint_42;"
                   "Jet OLEDB:Engine Type=5;"
                   "Jet OLEDB:Database Locking Mode=0;"
                   "Jet OLEDB:Global Partial Bulk Ops=2;"
                   "Jet OLEDB:Global Bulk Transactions=1;"
                   "Jet OLEDB:New Database Password=\"\";"
                   "Jet OLEDB:Create System Database=False;"
                   "Jet OLEDB:Encrypt Database=False;"
                   "Jet OLEDB:Don't Copy Locale on Compact=False;"
                   "Jet OLEDB:Compact Without Replica Repair=False;"
                   "Jet OLEDB:SFP=False");

namespace
{

const QString CRLF = QStringLiteral("\r\n");

// Trims blanks and control characters, as the rest of the program's text handling does.
QString trimBlanks(const QString &text)
{
    // Every code unit at or below the space is trimmed, which includes tab, CR, LF and the other
    // C0 controls; unlike QString::trimmed, Unicode spaces above U+0020 stay.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ')
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ')
        --end;
    return text.mid(begin, end - begin);
}

// Lines of a text split at CR, LF or CR LF; a final line break ends the last line rather than
// starting an empty one.
QStringList splitLines(const QString &text)
{
    // "\r\n" is tried first, so a CR LF pair is one break rather than two with an empty line
    // between.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // Only one trailing empty entry is dropped: "a\n\n" gives "a" and "".
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

// Runs while a query's statement is replaced: bound controls stay detached until it is
// reopened, also when opening throws.
class ControlsDetached
{
public:
    explicit ControlsDetached(SqlDataSet *dataSet) : m_dataSet(dataSet)
    {
        m_dataSet->disableControls();
    }
    ~ControlsDetached() { m_dataSet->enableControls(); }
    ControlsDetached(const ControlsDetached &) = delete;
    ControlsDetached &operator=(const ControlsDetached &) = delete;

private:
    SqlDataSet *m_dataSet;
};

// The data set is closed before its SQL is replaced and opened afterwards; the guard re-enables
// the controls whether open() returns or throws.
void reopen(SqlDataSet *dataSet, const QString &statement)
{
    ControlsDetached detached(dataSet);
    dataSet->close();
    dataSet->clearSql();
    dataSet->addSql(statement);
    dataSet->open();
}

} // namespace

TWord_DM::TWord_DM(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("Word_DM"));

    // Parented to this module, like every query and source below, so all of them are deleted with
    // it.
    Connection = new SqlConnection(this);
    Connection->setObjectName(QStringLiteral("Connection"));
    Connection->setConnectionString(DesignTimeConnectionString);

    Word_Q = makeQuery(QStringLiteral("Word_Q"), {QStringLiteral("Select  * from Words"),
                                                  QStringLiteral("where     Word like 'a%' "),
                                                  QStringLiteral("      and IsInTaiSha=1")});
    Word_DS = makeSource(QStringLiteral("Word_DS"), Word_Q);

    Query_Q = makeQuery(QStringLiteral("Query_Q"),
                        {QStringLiteral("Select * From Words where Word =''")});
    Query_DS = makeSource(QStringLiteral("Query_DS"), Query_Q);
    Query_DS->setAutoEdit(false);

    // A table the database need not have; the statement is replaced before every use.
    InnerQuery_Q = makeQuery(QStringLiteral("InnerQuery_Q"),
                             {QStringLiteral("Select * From M_W where Word =''")});

    Root_Q = makeQuery(QStringLiteral("Root_Q"), {});
    Root_Q->setParamCheck(false);
    Root_Q->setSql(QStringLiteral("Select * from FactorGroup "));
    Root_DS = makeSource(QStringLiteral("Root_DS"), Root_Q);

    RootWord_Q = makeQuery(QStringLiteral("RootWord_Q"),
                           {QStringLiteral("Select  * from Words where Root in (Select Factor "
                                           "From WordFactor Where GroupID=:GroupID  )")});
    // Starts at group 1; Root_QAfterScroll later replaces the whole statement with the current
    // group's number written in.
    RootWord_Q->setParam(QStringLiteral("GroupID"), 1);
    RootWord_DS = makeSource(QStringLiteral("RootWord_DS"), RootWord_Q);

    RootFactor_Q =
        makeQuery(QStringLiteral("RootFactor_Q"), {QStringLiteral("select * from WordFactor")});
    RootFactor_DS = makeSource(QStringLiteral("RootFactor_DS"), RootFactor_Q);

    SameRootWord_Q = makeQuery(QStringLiteral("SameRootWord_Q"),
                               {QStringLiteral("Select  * from Words where Root='0'")});
    SameRootWord_DS = makeSource(QStringLiteral("SameRootWord_DS"), SameRootWord_Q);

    // The handlers are connected before Word_DM is set and before DataModuleCreate runs; no query
    // is opened here.
    connectEvents();
    Word_DM = this;
    DataModuleCreate(this);
}

TWord_DM::~TWord_DM()
{
    // Clears the global only while it still points at this instance, so a newer module that has
    // replaced it stays published.
    if (Word_DM == this)
        Word_DM = nullptr;
}

SqlDataSet *TWord_DM::makeQuery(const QString &name, const QStringList &sql)
{
    auto *query = new SqlDataSet(this);
    query->setObjectName(name);
    query->setConnection(Connection);
    // Another program may delete a word and insert another that takes its rowid.
    query->setRowIdentity(QStringLiteral("Words"), QStringLiteral("Word"));
    if (!sql.isEmpty())
        query->setSql(sql);
    return query;
}

DataSource *TWord_DM::makeSource(const QString &name, SqlDataSet *dataSet)
{
    auto *source = new DataSource(dataSet, this);
    source->setObjectName(name);
    return source;
}

void TWord_DM::connectEvents()
{
    connect(Word_Q, &SqlDataSet::beforePost, this, &TWord_DM::Word_QBeforePost);
    connect(Word_Q, &SqlDataSet::afterScroll, this, &TWord_DM::Word_QAfterScroll);
    connect(Query_Q, &SqlDataSet::afterScroll, this, &TWord_DM::Query_QAfterScroll);
    connect(Root_Q, &SqlDataSet::afterScroll, this, &TWord_DM::Root_QAfterScroll);
    connect(RootWord_Q, &SqlDataSet::afterScroll, this, &TWord_DM::RootWord_QAfterScroll);
}

void TWord_DM::DataModuleCreate(QObject *Sender)
{
    Q_UNUSED(Sender);
    QString connectionString = Connection->connectionString();
    // Exact, case-sensitive match; only the first occurrence is replaced, and a string without the
    // placeholder is left as it was.
    const qsizetype at = connectionString.indexOf(DesignTimePassword, 0, Qt::CaseSensitive);
    if (at >= 0) {
        // Quoted only when the password holds what the connection-string syntax reserves.
        const QString password = SqlConnection::quoteConnectionValue(ReadDatabasePassword());
        connectionString.replace(at, DesignTimePassword.size(), password);
    }
    Connection->setConnectionString(connectionString);
}

// Marks IsChanged true when, during an Edit, any field other than ShowCount has changed. Inserts
// are left alone, and a data set without an IsChanged field is unaffected. Example: an edit that
// only raises ShowCount leaves IsChanged as it was.
void TWord_DM::Word_QBeforePost(SqlDataSet *DataSet)
{
    if (DataSet->state() != DataSetState::Edit)
        return;
    for (int i = 0; i < DataSet->fieldCount(); ++i) {
        const SqlField field = DataSet->field(i);
        if (!field.isChanged())
            continue;
        // Show counting alone does not make a row "changed by the learner".
        if (field.fieldName() == QLatin1String("ShowCount"))
            continue;
        SqlField isChanged = DataSet->findField(QStringLiteral("IsChanged"));
        if (isChanged.isValid())
            isChanged.setAsBoolean(true);
        // One qualifying field is enough; returning also keeps the loop from reaching IsChanged
        // itself.
        return;
    }
}

// Each scroll of Word_Q counts one showing and tells the window that the current word changed.
void TWord_DM::Word_QAfterScroll(SqlDataSet *DataSet)
{
    Q_UNUSED(DataSet);
    if (!Main_FrmHost)
        return;
    Main_FrmHost->IncShowCounter();
    Main_FrmHost->WordChanged();
}

// The first character chooses the column: a code unit of 128 or more searches NativeMeanings,
// anything else searches Word. Examples: "apple" gives Word = 'apple'; "app*" gives Word Like
// 'app%'; a native "x" with no wildcard gives NativeMeanings Like '%x%'.
void TWord_DM::SearchWords(const QString &Pattern)
{
    const bool native = !Pattern.isEmpty() && Pattern.at(0).unicode() >= 128;
    const QString column = native ? QStringLiteral("NativeMeanings") : QStringLiteral("Word");

    Query_Q->close();
    Query_Q->clearSql();

    QString value = Pattern;
    // A native pattern always uses Like, even without wildcards.
    if (!value.contains(u'%') && !value.contains(u'*') && !native) {
        Query_Q->addSql(QStringLiteral("Select * from Words where 1=1   and ") + column +
                        QStringLiteral(" = :Pattern"));
    } else {
        value.replace(u'*', u'%');
        // Only a pattern without wildcards is wrapped in percent signs; "ab%" is used as given.
        if (!value.contains(u'%'))
            value = u'%' + value + u'%';
        Query_Q->addSql(QStringLiteral("Select * from Words where 1=1   and ") + column +
                        QStringLiteral(" Like :Pattern"));
    }
    // The learner's text is a value, never part of the statement.
    Query_Q->setParam(QStringLiteral("Pattern"), value);
    Query_Q->open();
}

void TWord_DM::Query_QAfterScroll(SqlDataSet *DataSet)
{
    Q_UNUSED(DataSet);
    // Each move in the search result plays the sound of the word found.
    if (Main_FrmHost)
        Main_FrmHost->PlayWordSound(Query_Q);
}

void TWord_DM::Root_QAfterScroll(SqlDataSet *DataSet)
{
    Q_UNUSED(DataSet);
    WaitCursor waitCursor;

    // The class is compared after trimming, so a padded "R " still selects the Root column.
    const QString groupClass = trimBlanks(Root_Q->asString(QStringLiteral("Class")));
    const QString groupID = QString::number(Root_Q->asInteger(QStringLiteral("GroupID")));
    QString column;
    if (groupClass == QLatin1String("P"))
        column = QStringLiteral("Prefix");
    else if (groupClass == QLatin1String("R"))
        column = QStringLiteral("Root");
    else if (groupClass == QLatin1String("S"))
        column = QStringLiteral("Suffix");

    // Without a window every word passes the filter.
    const QString filter =
        Main_FrmHost ? Main_FrmHost->GetWordSetFilter() : QStringLiteral(" 1 = 1 ");

    static const QString columns =
        QStringLiteral("Select Word,WaveFileName,PhoneticSymbol, EnglishMeanings,NativeMeanings, "
                       "Prefix,Prefix_,Root,Root_,Suffix,Suffix_ from Words where ");
    // A group of an unknown class has no words.
    const QString wordStatement =
        column.isEmpty() ? columns + QStringLiteral("1=0")
                         : columns + column +
                               QStringLiteral(" in (Select Factor From WordFactor Where GroupID=") +
                               groupID + QStringLiteral(" )") + QStringLiteral(" and ") + filter;
    // groupID comes from asInteger, so the text written into both statements is always a number.
    reopen(RootWord_Q, wordStatement);
    reopen(RootFactor_Q, QStringLiteral("Select * from WordFactor where GroupID=") + groupID);

    // A timed run skips groups without words; the move re-enters this handler.
    if (Main_FrmHost && Main_FrmHost->IsWordTimerEnabled() && RootWord_Q->recordCount() == 0)
        Root_Q->next();

    // Read after any next() above, so the position shown is that of the group now current.
    if (Main_FrmHost)
        Main_FrmHost->ShowWordPosition(Root_Q->recNo(), Root_Q->recordCount());
}

void TWord_DM::RootWord_QAfterScroll(SqlDataSet *DataSet)
{
    Q_UNUSED(DataSet);
    // Running off the end of a group's words moves to the next group, whose scroll handler
    // rebuilds RootWord_Q.
    if (RootWord_Q->eof()) {
        if (Root_Q->isActive())
            Root_Q->next();
        return;
    }
    // The word is shown and played only while the word source is bound to RootWord_Q.
    if (Word_DS->dataSet() != RootWord_Q || !Main_FrmHost)
        return;
    Main_FrmHost->IncShowCounter();
    Main_FrmHost->ShowCurrentWord();
    Main_FrmHost->PlayCurrentWordSound();
}

// In English-only mode the field is stripped to ASCII, every line shorter than 12 characters after
// trimming becomes an empty line, and the result starts with CRLF. Example: "comparison item
// one\nab" becomes CRLF "comparison item one" CRLF CRLF. Otherwise the field is used as it is.
void TWord_DM::GetTestItemsText(SqlField Sender, QString &Text, bool DisplayText)
{
    Q_UNUSED(DisplayText);
    // Without a host, englishOnly is false and the native text is kept.
    const bool englishOnly =
        Main_FrmHost && (Main_FrmHost->IsEnglishOnly() || !Main_FrmHost->HasChineseFontsFlag());
    const QString fieldText = Sender.isValid() ? Sender.asString() : QString();

    if (englishOnly) {
        Text = QString::fromLatin1(StripNonAscii(fieldText));
        // An empty result stays empty rather than becoming a lone CRLF.
        if (Text.isEmpty())
            return;
        QString result = CRLF;
        for (const QString &line : splitLines(Text)) {
            // Fragments too short to be a test item are what stripping the native text left.
            if (trimBlanks(line).size() >= 12)
                result += line;
            result += CRLF;
        }
        Text = result;
        return;
    }

    Text = fieldText;
    // An empty field falls back to Word_Q's analogy and antonym items; with no current row both
    // are empty and the text is CRLF CRLF.
    if (Text.isEmpty()) {
        const bool onRow = Word_Q->isActive() && Word_Q->recNo() > 0;
        const QString analogy =
            onRow ? Word_Q->asString(QStringLiteral("AnalogyItems")) : QString();
        const QString antonym =
            onRow ? Word_Q->asString(QStringLiteral("AntonymItems")) : QString();
        Text = CRLF + analogy + CRLF + antonym;
    }
}

// Returns true only when a new row was appended. It returns false for a blank word, for a ListNo
// above 4 and for an existing word that was updated. ListNo 0 adds to no list; 1 to 4 select the
// columns IsInUserList1 to IsInUserList4.
bool TWord_DM::ImportWord(const QString &Word, quint16 ListNo, const QString &English,
                          const QString &Native)
{
    // ListNo is unsigned, so an upper bound is all it needs.
    if (trimBlanks(Word).isEmpty() || ListNo > 4)
        return false;
    // Definitions longer than their columns are cut, as the import dialog does with its own;
    // an over-long word is refused by the engine rather than stored as another word.
    const QString english = textLeft(trimBlanks(English), 255);
    const QString native = textLeft(trimBlanks(Native), 255);
    const QString listColumn =
        ListNo > 0 ? QStringLiteral("IsInUserList") + QString::number(ListNo) : QString();

    InnerQuery_Q->close();
    InnerQuery_Q->clearSql();
    InnerQuery_Q->addSql(
        QStringLiteral("Select Word,EnglishMeanings,NativeMeanings,Length,LearnLevel,ShowCount,"
                       "IsChanged") +
        (listColumn.isEmpty() ? QString() : QStringLiteral(" ,") + listColumn + u' ') +
        QStringLiteral(" from Words where Word=:Word"));
    // The word is bound as a value; the list column is only selected when a list was asked for.
    InnerQuery_Q->setParam(QStringLiteral("Word"), Word);
    InnerQuery_Q->open();

    bool appended = false;
    if (InnerQuery_Q->isEmpty()) {
        InnerQuery_Q->append();
        InnerQuery_Q->setValue(QStringLiteral("Word"), Word);
        InnerQuery_Q->setValue(QStringLiteral("Length"), textLength(Word));
        // A new row takes an English definition of 2 or more characters, but an existing row only
        // one of 4 or more; shorter definitions are not written.
        if (english.size() >= 2)
            InnerQuery_Q->setValue(QStringLiteral("EnglishMeanings"), english);
        if (native.size() >= 2)
            InnerQuery_Q->setValue(QStringLiteral("NativeMeanings"), native);
        InnerQuery_Q->setValue(QStringLiteral("LearnLevel"), QStringLiteral("C"));
        InnerQuery_Q->setValue(QStringLiteral("ShowCount"), 0);
        InnerQuery_Q->setValue(QStringLiteral("IsChanged"), true);
        if (!listColumn.isEmpty())
            InnerQuery_Q->setValue(listColumn, true);
        InnerQuery_Q->post();
        appended = true;
    } else {
        InnerQuery_Q->edit();
        if (!listColumn.isEmpty())
            InnerQuery_Q->setValue(listColumn, true);
        if (english.size() >= 4)
            InnerQuery_Q->setValue(QStringLiteral("EnglishMeanings"), english);
        if (native.size() >= 2)
            InnerQuery_Q->setValue(QStringLiteral("NativeMeanings"), native);
        // On an update, IsChanged records whether a definition was written, so adding a word to a
        // list alone sets it false.
        InnerQuery_Q->setValue(QStringLiteral("IsChanged"),
                               english.size() >= 4 || native.size() >= 2);
        InnerQuery_Q->post();
    }
    // Closed after posting, so InnerQuery_Q is not left open between calls.
    InnerQuery_Q->close();
    return appended;
}

int TWord_DM::ClearUserList(quint8 ListNo)
{
    // A ListNo outside 1 to 4 returns 0 without touching the database.
    if (ListNo == 0 || ListNo > 4)
        return 0;
    InnerQuery_Q->close();
    InnerQuery_Q->clearSql();
    // ListNo has been checked above, so the column name is always one of the four list columns.
    InnerQuery_Q->addSql(QStringLiteral(" update Words set IsInUserList") +
                         QString::number(ListNo) + u'=' + BoolToText(false));
    // The count of rows that execSql reports is returned to the caller.
    const int rows = InnerQuery_Q->execSql();
    InnerQuery_Q->close();
    return rows;
}
