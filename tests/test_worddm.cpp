#include "RecordingHost.h"
#include "TestDatabase.h"
#include "QtPrinters.h"
#include "uWordDM.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

namespace
{

const QString Key = QStringLiteral("Test key 7");
const char *PasswordVariable = "LEXOMANTIS_DATABASE_PASSWORD";

// Eleven words, morpheme groups of each class (two of them without words) and one group of a
// class that the store does not know.
const QStringList WordData = {
    QStringLiteral(
        "INSERT INTO Words (Word, NativeMeanings, EnglishMeanings, Prefix, Root, Suffix, "
        "LearnLevel, ShowCount, IsChanged, IsInUserList2) VALUES "
        "('apple', '苹果', 'a round fruit', NULL, 'appl', NULL, 'C', 0, 0, 1),"
        "('book', '书', 'printed pages', NULL, 'book', NULL, 'B', 3, 1, 1),"
        "('bookcase', '书架', 'shelves for books', NULL, 'book', NULL, 'C', 0, 0, 0),"
        "('don''t', '不要', 'do not', NULL, NULL, NULL, 'C', 0, 0, 0),"
        "('inspect', '检查', 'look at closely', 'in', 'spect', NULL, 'C', 0, 0, 0),"
        "('respect', '尊敬', 'esteem', 're', 'spect', NULL, 'A', 0, 0, 0),"
        "('export', '出口', 'send abroad', 'ex', 'port', NULL, 'C', 0, 0, 0),"
        "('import', '进口', 'bring in', 'im', 'port', NULL, 'C', 0, 0, 0),"
        "('report', '报告', 'tell about', 're', 'port', NULL, 'C', 0, 0, 0),"
        "('portable', '便携的', 'easy to carry', NULL, 'port', 'able', 'C', 0, 0, 0),"
        "('reaction', '反应', 'a response', 're', 'act', 'tion', 'C', 0, 0, 0)"),
    QStringLiteral("INSERT INTO FactorGroup (GroupID, Class, FactorString) VALUES "
                   "(1, 'R', 'spect, spic'), (2, 'R', 'xyz'), (3, 'R', 'port'), (4, 'R', 'qqq'),"
                   "(5, 'P', 're'), (6, 'S', 'tion'), (7, 'X', 'odd')"),
    QStringLiteral("INSERT INTO WordFactor (Factor, GroupID) VALUES ('spect', 1), ('spic', 1),"
                   "('xyz', 2), ('port', 3), ('qqq', 4), ('re', 5), ('tion', 6), ('re', 7)"),
};
const int WordRows = 11;

QStringList wordsOf(SqlDataSet *dataSet)
{
    QStringList words;
    if (!dataSet->isActive())
        return words;
    for (int row = 0; row < dataSet->recordCount(); ++row)
        words << dataSet->valueAt(row, dataSet->fieldIndex(QStringLiteral("Word"))).toString();
    return words;
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// The environment password is what the store reads; each test sets its own.
class PasswordEnvironment
{
public:
    explicit PasswordEnvironment(const QString &password)
        : m_hadValue(qEnvironmentVariableIsSet(PasswordVariable)),
          m_saved(qgetenv(PasswordVariable))
    {
        qputenv(PasswordVariable, password.toUtf8());
    }
    ~PasswordEnvironment()
    {
        if (m_hadValue)
            qputenv(PasswordVariable, m_saved);
        else
            qunsetenv(PasswordVariable);
    }

private:
    bool m_hadValue;
    QByteArray m_saved;
};

class CurrentDirectory
{
public:
    explicit CurrentDirectory(const QString &dir) : m_saved(QDir::currentPath())
    {
        QDir::setCurrent(dir);
    }
    ~CurrentDirectory() { QDir::setCurrent(m_saved); }

private:
    QString m_saved;
};

class WordStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        db = makeTestDatabase(dir.path(), Key, WordData);
        ASSERT_FALSE(db.isEmpty());
        cwd = std::make_unique<CurrentDirectory>(dir.path());
        dm = std::make_unique<TWord_DM>();
    }

    void TearDown() override
    {
        dm.reset();
        cwd.reset();
    }

    // A column value as text, "<null>" for NULL, read with a connection of its own.
    QString text(const QString &sql) const
    {
        const QVariant v = queryValue(db, Key, sql);
        return v.isValid() ? v.toString() : QStringLiteral("<null>");
    }

    void openWordQ(const QString &condition)
    {
        dm->Word_Q->close();
        dm->Word_Q->clearSql();
        dm->Word_Q->addSql(QStringLiteral("Select * from Words where 1=1   and ") + condition);
        dm->Word_Q->open();
    }

    void openGroups(const QString &ids)
    {
        dm->Root_Q->close();
        dm->Root_Q->setSql(
            QStringLiteral("Select * from FactorGroup where GroupID in (%1) order by GroupID")
                .arg(ids));
        dm->Root_Q->open();
    }

    // Words the card showed, in order.
    QStringList shownWords() const
    {
        QStringList words;
        for (const QString &call : host.callsStartingWith(QStringLiteral("ShowCurrentWord ")))
            words << call.section(u' ', 1);
        return words;
    }

    QTemporaryDir dir;
    QString db;
    PasswordEnvironment password{Key};
    RecordingHost host;
    std::unique_ptr<CurrentDirectory> cwd;
    std::unique_ptr<TWord_DM> dm;
};

// ---- the module itself ----

TEST_F(WordStore, PublishesItselfAndItsComponentsByName)
{
    EXPECT_EQ(Word_DM, dm.get());
    for (const char *name : {"Connection", "Word_Q", "Word_DS", "Query_Q", "Query_DS",
                             "InnerQuery_Q", "Root_Q", "Root_DS", "RootWord_Q", "RootWord_DS",
                             "RootFactor_Q", "RootFactor_DS", "SameRootWord_Q", "SameRootWord_DS"})
        EXPECT_NE(dm->findChild<QObject *>(QLatin1String(name)), nullptr) << name;
    EXPECT_FALSE(dm->Query_DS->autoEdit());
    EXPECT_FALSE(dm->Root_Q->paramCheck());
    EXPECT_EQ(dm->RootWord_Q->param(QStringLiteral("GroupID")).toInt(), 1);
    EXPECT_EQ(dm->Word_DS->dataSet(), dm->Word_Q);
    EXPECT_FALSE(dm->Connection->connected()); // opens with the first query
    dm.reset();
    EXPECT_EQ(Word_DM, nullptr);
}

struct PasswordCase {
    const char *name;
    QString password;
    QString written; // as it stands in the connection string
};

class ConnectionPassword : public ::testing::TestWithParam<PasswordCase>
{
};

TEST_P(ConnectionPassword, ReplacesTheDesignTimePasswordAndKeepsTheRest)
{
    const PasswordCase &c = GetParam();
    PasswordEnvironment environment(c.password);
    TWord_DM dm;
    const QString expected =
        QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;User ID=Admin;"
                       "Data Source=.\\Lexomantis.dll;Mode=Share Deny None;"
                       "Extended Properties=\"\";Jet OLEDB:System database=\"\";"
                       "Jet OLEDB:Registry Path=\"\";Jet OLEDB:Database Password=%1;"
                       "Jet OLEDB:Engine Type=5;Jet OLEDB:Database Locking Mode=0;"
                       "Jet OLEDB:Global Partial Bulk Ops=2;"
                       "Jet OLEDB:Global Bulk Transactions=1;"
                       "Jet OLEDB:New Database Password=\"\";"
                       "Jet OLEDB:Create System Database=False;"
                       "Jet OLEDB:Encrypt Database=False;"
                       "Jet OLEDB:Don't Copy Locale on Compact=False;"
                       "Jet OLEDB:Compact Without Replica Repair=False;Jet OLEDB:SFP=False")
            .arg(c.written);
    EXPECT_EQ(dm.Connection->connectionString(), expected);
    EXPECT_EQ(SqlConnection::connectionStringValue(dm.Connection->connectionString(),
                                                   QStringLiteral("Jet OLEDB:Database Password")),
              c.password);
    EXPECT_EQ(SqlConnection::connectionStringValue(dm.Connection->connectionString(),
                                                   QStringLiteral("Data Source")),
              QStringLiteral(".\\Lexomantis.dll"));
}

INSTANTIATE_TEST_SUITE_P(
    WordDM, ConnectionPassword,
    ::testing::Values(PasswordCase{"Default", "Quandrelpix_9", "Quandrelpix_9"},
                      PasswordCase{"SameAsDesignTime", "Ombrestaffelquint_42",
                                   "Ombrestaffelquint_42"},
                      PasswordCase{"InnerBlank", "two words", "two words"},
                      PasswordCase{"Semicolon", "a;b=c", "\"a;b=c\""},
                      PasswordCase{"DoubleQuote", "say \"hi\"", "\"say \"\"hi\"\"\""},
                      PasswordCase{"OuterBlanks", " padded ", "\" padded \""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(WordDMConnection, SameAsDesignTimePasswordLeavesTheStringUnchanged)
{
    PasswordEnvironment environment(TWord_DM::DesignTimePassword);
    TWord_DM dm;
    EXPECT_EQ(dm.Connection->connectionString(), TWord_DM::DesignTimeConnectionString);
}

TEST(WordDMConnection, RelativeDataSourceResolvesAgainstTheCurrentDirectoryAtFirstOpen)
{
    QTemporaryDir programDir, otherDir;
    makeTestDatabase(programDir.path(), Key,
                     {QStringLiteral("INSERT INTO Words (Word) VALUES ('program')")});
    makeTestDatabase(otherDir.path(), Key,
                     {QStringLiteral("INSERT INTO Words (Word) VALUES ('other')")});
    PasswordEnvironment environment(Key);
    CurrentDirectory cwd(programDir.path()); // current when the module is created
    TWord_DM dm;
    QDir::setCurrent(otherDir.path());
    dm.Word_Q->setSql(QStringLiteral("Select * from Words"));
    dm.Word_Q->open();
    EXPECT_EQ(wordsOf(dm.Word_Q), QStringList{QStringLiteral("other")});
    EXPECT_EQ(dm.Connection->fileName(), QDir(otherDir.path()).filePath("Lexomantis.dll"));
}

struct OpenFailureCase {
    const char *name;
    bool fileThere;
    QString configured;
    qint64 keptBytes = -1; // the file cut to so many bytes; -1 whole, -2 its last page cut off
};


class OpenFailure : public ::testing::TestWithParam<OpenFailureCase>
{
};

TEST_P(OpenFailure, NamesTheFileAndLeavesNoNewFile)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("Lexomantis.dll");
    if (GetParam().fileThere)
        makeTestDatabase(dir.path(), Key, WordData);
    if (GetParam().keptBytes >= 0)
        QFile::resize(file, GetParam().keptBytes);
    else if (GetParam().keptBytes == -2)
        QFile::resize(file, QFileInfo(file).size() - 4096);
    const auto bytes = [&file] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray bytesBefore = bytes();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    PasswordEnvironment environment(GetParam().configured);
    CurrentDirectory cwd(dir.path());
    TWord_DM dm;
    dm.Word_Q->setSql(QStringLiteral("Select * from Words"));
    try {
        dm.Word_Q->open();
        FAIL() << "opened";
    } catch (const SqlError &e) {
        EXPECT_TRUE(e.message().contains(QDir(dir.path()).filePath("Lexomantis.dll")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(dm.Word_Q->isActive());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), before);
    EXPECT_TRUE(bytes() == bytesBefore) << "the file was changed";

    // Nothing is retried, but the next open tries again.
    makeTestDatabase(dir.path(), GetParam().configured, WordData);
    dm.Word_Q->open();
    EXPECT_EQ(dm.Word_Q->recordCount(), WordRows);
}

INSTANTIATE_TEST_SUITE_P(WordDM, OpenFailure,
                         ::testing::Values(OpenFailureCase{"WrongPassword", true, "not the key"},
                                           OpenFailureCase{"MissingFile", false, Key},
                                           OpenFailureCase{"EmptyFile", true, Key, 0},
                                           OpenFailureCase{"CutInsideTheFirstPage", true, Key, 1000},
                                           OpenFailureCase{"CutAfterTheFirstPage", true, Key, 4096 * 3},
                                           OpenFailureCase{"CutShortOfItsEnd", true, Key, -2}),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Word_Q: changed-row rule and view counting ----

struct ChangeCase {
    const char *name;
    bool changedBefore;
    QList<QPair<QString, QVariant>> values;
    bool changedAfter;
};

class ChangedRowRule : public WordStore, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangedRowRule, MarksRowsTheLearnerChanged)
{
    const ChangeCase &c = GetParam();
    ASSERT_EQ(executeSql(db, Key,
                         QStringLiteral("update Words set IsChanged=%1 where Word='book'")
                             .arg(c.changedBefore ? 1 : 0)),
              QString());
    openWordQ(QStringLiteral("Word='book'"));
    dm->Word_Q->edit();
    for (const auto &[field, value] : c.values)
        dm->Word_Q->setValue(field, value);
    dm->Word_Q->post();
    EXPECT_EQ(text(QStringLiteral("select IsChanged from Words where Word='book'")),
              c.changedAfter ? "1" : "0");
    for (const auto &[field, value] : c.values) {
        EXPECT_EQ(text(QStringLiteral("select %1 from Words where Word='book'").arg(field)),
                  value.isValid() ? value.toString() : QStringLiteral("<null>"))
            << field.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    WordDM, ChangedRowRule,
    ::testing::Values(
        ChangeCase{"ShowCountAlone", false, {{"ShowCount", 4}}, false},
        ChangeCase{"ShowCountAndLevel", false, {{"ShowCount", 4}, {"LearnLevel", "A"}}, true},
        ChangeCase{"NullToValue", false, {{"MemoryHelp", "shelf of books"}}, true},
        ChangeCase{"ValueToNull", false, {{"EnglishMeanings", QVariant()}}, true},
        ChangeCase{"SameValue", false, {{"LearnLevel", "B"}, {"ShowCount", 9}}, false},
        ChangeCase{"ListMembership", false, {{"IsInUserList1", 1}}, true},
        ChangeCase{"AlreadyChangedShowCountAlone", true, {{"ShowCount", 4}}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordStore, AppendedRowIsPostedWithoutTheChangedRowRule)
{
    openWordQ(QStringLiteral("Word='book'"));
    dm->Word_Q->append();
    dm->Word_Q->setValue(QStringLiteral("Word"), QStringLiteral("quill"));
    dm->Word_Q->setValue(QStringLiteral("LearnLevel"), QStringLiteral("A"));
    dm->Word_Q->post();
    EXPECT_EQ(text(QStringLiteral("select IsChanged from Words where Word='quill'")), "0");
}

TEST_F(WordStore, WordQAfterScrollCountsEveryScrollAndThenLetsTheWindowRedraw)
{
    openWordQ(QStringLiteral("Word like 'book%' order by Word"));
    EXPECT_EQ(host.calls, (QStringList{"IncShowCounter", "WordChanged"}));

    dm->Word_Q->next();
    EXPECT_EQ(host.showCounter, 2);
    dm->Word_Q->next(); // past the last row: still reported, the row stays the last one
    EXPECT_EQ(host.showCounter, 3);
    EXPECT_TRUE(dm->Word_Q->eof());
    EXPECT_EQ(dm->Word_Q->recNo(), 2);
    dm->Word_Q->next(); // already at the end: no move, no report
    EXPECT_EQ(host.showCounter, 3);
    dm->Word_Q->first();
    EXPECT_EQ(host.showCounter, 4);
    EXPECT_EQ(host.callsStartingWith("WordChanged").size(), 4);
}

TEST_F(WordStore, WordQAfterScrollStaysSilentOnAnEmptySet)
{
    openWordQ(QStringLiteral("Word='nothing'"));
    dm->Word_Q->next();
    dm->Word_Q->last();
    EXPECT_TRUE(host.calls.isEmpty());
}

TEST_F(WordStore, ShowCountPostedFromWordChangedLeavesTheRowUnmarked)
{
    // What the window does for every shown word: post the show count inside the scroll.
    host.onWordChanged = [this] {
        dm->Word_Q->edit();
        dm->Word_Q->setValue(QStringLiteral("ShowCount"),
                             dm->Word_Q->asInteger(QStringLiteral("ShowCount")) + 1);
        dm->Word_Q->post();
    };
    openWordQ(QStringLiteral("Word like 'book%' order by Word"));
    dm->Word_Q->next();
    EXPECT_EQ(text("select ShowCount || '/' || IsChanged from Words where Word='book'"), "4/1");
    EXPECT_EQ(text("select ShowCount || '/' || IsChanged from Words where Word='bookcase'"), "1/0");
}

// ---- search ----

struct SearchCase {
    const char *name;
    QString pattern;
    QString sql;
    QString value; // the parameter
    QStringList hits;
};

class Search : public WordStore, public ::testing::WithParamInterface<SearchCase>
{
};

TEST_P(Search, BuildsTheStatementAndFindsTheWords)
{
    const SearchCase &c = GetParam();
    dm->SearchWords(c.pattern);
    EXPECT_EQ(dm->Query_Q->sqlText(), c.sql);
    EXPECT_EQ(dm->Query_Q->param(QStringLiteral("Pattern")).toString(), c.value);
    ASSERT_TRUE(dm->Query_Q->isActive());
    EXPECT_EQ(sorted(wordsOf(dm->Query_Q)), c.hits);
    // The first hit is pronounced once; no hits, nothing.
    const QStringList played = host.callsStartingWith(QStringLiteral("PlayWordSound"));
    if (c.hits.isEmpty())
        EXPECT_TRUE(played.isEmpty());
    else
        EXPECT_EQ(played, QStringList{"PlayWordSound Query_Q " + wordsOf(dm->Query_Q).first()});
}

const QString ExactSql = QStringLiteral("Select * from Words where 1=1   and Word = :Pattern");
const QString LikeSql = QStringLiteral("Select * from Words where 1=1   and Word Like :Pattern");
const QString NativeSql =
    QStringLiteral("Select * from Words where 1=1   and NativeMeanings Like :Pattern");

INSTANTIATE_TEST_SUITE_P(
    WordDM, Search,
    ::testing::Values(
        SearchCase{"Exact", "book", ExactSql, "book", {"book"}},
        SearchCase{"ExactIgnoresCase", "BOOK", ExactSql, "BOOK", {"book"}},
        SearchCase{"UnderscoreAloneIsExact", "b_ok", ExactSql, "b_ok", {}},
        SearchCase{"TrailingStar", "book*", LikeSql, "book%", {"book", "bookcase"}},
        SearchCase{"LeadingStar", "*port", LikeSql, "%port", {"export", "import", "report"}},
        SearchCase{
            "PercentKept", "%por%", LikeSql, "%por%", {"export", "import", "portable", "report"}},
        SearchCase{"NativeText", "书", NativeSql, "%书%", {"book", "bookcase"}},
        SearchCase{"Apostrophe", "don't", ExactSql, "don't", {"don't"}},
        SearchCase{"QuoteCannotChangeTheStatement", "x' or '1'='1", ExactSql, "x' or '1'='1", {}},
        SearchCase{"NoHits", "zebra", ExactSql, "zebra", {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordStore, QueryQAfterScrollPronouncesEachFoundWordUnderTheCursor)
{
    dm->SearchWords(QStringLiteral("book*"));
    dm->Query_Q->next();
    EXPECT_EQ(host.callsStartingWith("PlayWordSound"),
              (QStringList{"PlayWordSound Query_Q book", "PlayWordSound Query_Q bookcase"}));
}

// ---- morpheme groups ----

TEST_F(WordStore, GroupChangeRequeriesWordsAndFormsOfTheCurrentGroup)
{
    host.wordSetFilter = QStringLiteral(" 1 = 1  and LearnLevel='C' ");
    openGroups(QStringLiteral("1"));
    EXPECT_EQ(dm->RootWord_Q->sqlText(),
              QStringLiteral("Select Word,WaveFileName,PhoneticSymbol, EnglishMeanings,"
                             "NativeMeanings, Prefix,Prefix_,Root,Root_,Suffix,Suffix_ from Words "
                             "where Root in (Select Factor From WordFactor Where GroupID=1 ) and "
                             " 1 = 1  and LearnLevel='C' "));
    EXPECT_EQ(wordsOf(dm->RootWord_Q), QStringList{"inspect"}); // respect is mastered
    EXPECT_EQ(dm->RootFactor_Q->sqlText(),
              QStringLiteral("Select * from WordFactor where GroupID=1"));
    EXPECT_EQ(dm->RootFactor_Q->recordCount(), 2);
    EXPECT_EQ(host.calls, QStringList{"ShowWordPosition 1/1"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dm->RootWord_Q->controlsDisabled());
    EXPECT_FALSE(dm->RootFactor_Q->controlsDisabled());
}

struct ClassCase {
    const char *name;
    int groupID;
    QStringList words;
};

class GroupClass : public WordStore, public ::testing::WithParamInterface<ClassCase>
{
};

TEST_P(GroupClass, ComparesTheMorphemeColumnOfTheGroupsClass)
{
    openGroups(QString::number(GetParam().groupID));
    EXPECT_EQ(sorted(wordsOf(dm->RootWord_Q)), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    WordDM, GroupClass,
    ::testing::Values(ClassCase{"Prefix", 5, {"reaction", "report", "respect"}},
                      ClassCase{"Root", 3, {"export", "import", "portable", "report"}},
                      ClassCase{"Suffix", 6, {"reaction"}},
                      ClassCase{"UnknownClassHasNoWords", 7, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordStore, GroupChangeWithABadFilterRaisesAndRestoresCursorAndControls)
{
    host.wordSetFilter = QStringLiteral(" NoSuchColumn = 1 ");
    EXPECT_THROW(openGroups(QStringLiteral("1")), SqlError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_FALSE(dm->RootWord_Q->controlsDisabled());
}

TEST_F(WordStore, WithoutARunAnEmptyFirstGroupStaysCurrent)
{
    dm->Word_DS->setDataSet(dm->RootWord_Q);
    openGroups(QStringLiteral("2,3"));
    EXPECT_EQ(dm->Root_Q->recNo(), 1);
    EXPECT_EQ(dm->RootWord_Q->recordCount(), 0);
    EXPECT_EQ(host.calls, QStringList{"ShowWordPosition 1/2"});
}

TEST_F(WordStore, DuringARunTheFirstGroupWithWordsBecomesCurrent)
{
    host.wordTimerEnabled = true;
    dm->Word_DS->setDataSet(dm->RootWord_Q);
    openGroups(QStringLiteral("2,3"));
    EXPECT_EQ(dm->Root_Q->recNo(), 2);
    // The inner call reports first, then the outer one the group current at its end.
    EXPECT_EQ(host.calls, (QStringList{"IncShowCounter", "ShowCurrentWord export",
                                       "PlayCurrentWordSound export", "ShowWordPosition 2/2",
                                       "ShowWordPosition 2/2"}));
}

TEST_F(WordStore, DuringARunTrailingEmptyGroupsEndWithRootQAtItsEnd)
{
    host.wordTimerEnabled = true;
    dm->Word_DS->setDataSet(dm->RootWord_Q);
    openGroups(QStringLiteral("1,2,4"));
    dm->RootWord_Q->next(); // respect
    dm->RootWord_Q->next(); // past the group's end
    EXPECT_EQ(shownWords(), (QStringList{"inspect", "respect"}));
    EXPECT_EQ(dm->Root_Q->recNo(), 3);
    EXPECT_TRUE(dm->Root_Q->eof());
    EXPECT_EQ(dm->RootWord_Q->recordCount(), 0);
    EXPECT_EQ(host.calls.last(), QStringLiteral("ShowWordPosition 3/3"));
}

class GroupWalk : public WordStore, public ::testing::WithParamInterface<bool>
{
};

TEST_P(GroupWalk, MovingPastAGroupsLastWordShowsTheNextGroupsFirstWord)
{
    host.wordTimerEnabled = GetParam();
    dm->Word_DS->setDataSet(dm->RootWord_Q);
    openGroups(QStringLiteral("1,3"));
    dm->RootWord_Q->next();
    dm->RootWord_Q->next();
    EXPECT_EQ(shownWords(), (QStringList{"inspect", "respect", "export"}));
    EXPECT_EQ(dm->Root_Q->recNo(), 2);
    EXPECT_EQ(host.calls.last(), QStringLiteral("ShowWordPosition 2/2"));
    EXPECT_EQ(host.showCounter, 3);
}

INSTANTIATE_TEST_SUITE_P(WordDM, GroupWalk, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Run" : "NoRun"; });

TEST_F(WordStore, TheLastGroupIsWalkedTwiceThenTheWordsStayAtTheirEnd)
{
    dm->Word_DS->setDataSet(dm->RootWord_Q);
    openGroups(QStringLiteral("3"));
    for (int step = 0; step < 10; ++step)
        dm->RootWord_Q->next();
    const QStringList group{"export", "import", "report", "portable"};
    EXPECT_EQ(shownWords(), group + group);
    EXPECT_TRUE(dm->Root_Q->eof());
    EXPECT_TRUE(dm->RootWord_Q->eof());
    EXPECT_EQ(dm->RootWord_Q->recNo(), 4);
}

class RootWordPage : public WordStore, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RootWordPage, CountsShowsAndPronouncesOnlyWhileTheCardFollowsTheGroupWords)
{
    const bool onGroupPage = GetParam();
    if (onGroupPage)
        dm->Word_DS->setDataSet(dm->RootWord_Q);
    openGroups(QStringLiteral("1,3"));
    dm->RootWord_Q->next();
    dm->RootWord_Q->next(); // past the end moves the groups on either way
    EXPECT_EQ(dm->Root_Q->recNo(), 2);
    if (onGroupPage) {
        EXPECT_EQ(host.callsStartingWith("PlayCurrentWordSound"),
                  (QStringList{"PlayCurrentWordSound inspect", "PlayCurrentWordSound respect",
                               "PlayCurrentWordSound export"}));
        EXPECT_EQ(host.showCounter, 3);
    } else {
        EXPECT_EQ(host.calls, (QStringList{"ShowWordPosition 1/2", "ShowWordPosition 2/2"}));
    }
    // Nothing is written back for a word shown from a group.
    EXPECT_EQ(text("select sum(ShowCount) from Words"), "3");
}

INSTANTIATE_TEST_SUITE_P(WordDM, RootWordPage, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "GroupPage" : "OtherPage"; });

// ---- test items ----

struct TestItemsCase {
    const char *name;
    bool englishOnly;
    bool hasChineseFonts;
    QString testItems;
    QString expected;
};

class TestItemsText : public WordStore, public ::testing::WithParamInterface<TestItemsCase>
{
};

TEST_P(TestItemsText, FillsTheDisplayText)
{
    const TestItemsCase &c = GetParam();
    host.englishOnly = c.englishOnly;
    host.hasChineseFonts = c.hasChineseFonts;
    openWordQ(QStringLiteral("Word='book'"));
    dm->Word_Q->edit();
    dm->Word_Q->setValue(QStringLiteral("TestItems"), c.testItems);
    dm->Word_Q->setValue(QStringLiteral("AnalogyItems"), QStringLiteral("page : book"));
    dm->Word_Q->setValue(QStringLiteral("AntonymItems"), QStringLiteral("scroll"));
    QString text = QStringLiteral("left over");
    dm->GetTestItemsText(dm->Word_Q->fieldByName(QStringLiteral("TestItems")), text, true);
    EXPECT_EQ(text, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    WordDM, TestItemsText,
    ::testing::Values(
        TestItemsCase{"EnglishOnlyBlanksShortLines", true, true,
                      "abcde\r\n   abcdefghijk   \r\nabcdefghijkl", "\r\n\r\n\r\nabcdefghijkl\r\n"},
        TestItemsCase{"EnglishOnlySplitsAtCrOrLf", true, true,
                      "abcdefghijklm\nxy\rabcdefghijklmn\r\n",
                      "\r\nabcdefghijklm\r\n\r\nabcdefghijklmn\r\n"},
        TestItemsCase{"EnglishOnlyStripsNativeText", true, true, "答案 The answer is here",
                      "\r\nThe answer is here\r\n"},
        TestItemsCase{"EnglishOnlyHasNoFallback", true, true, "", ""},
        TestItemsCase{"EnglishOnlyNativeOnlyIsEmpty", true, true, "只有中文", ""},
        TestItemsCase{"NoChineseFontsIsEnglishOnly", false, false, "abcde", "\r\n\r\n"},
        TestItemsCase{"NormalKeepsTheText", false, true, "选择 A\r\nB", "选择 A\r\nB"},
        TestItemsCase{"NormalFallsBackToAnalogyAndAntonym", false, true, "",
                      "\r\npage : book\r\nscroll"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordStore, TestItemsFallbackWithoutItemsIsTwoLineBreaks)
{
    openWordQ(QStringLiteral("Word='book'"));
    QString text;
    dm->GetTestItemsText(dm->Word_Q->fieldByName(QStringLiteral("TestItems")), text, true);
    EXPECT_EQ(text, QStringLiteral("\r\n\r\n"));
}

// ---- import and personal lists ----

struct ImportCase {
    const char *name;
    QString word;
    quint16 listNo;
    QString english;
    QString native;
    bool appended;
    QList<QPair<QString, QString>> checks; // select ..., expected text
};

class ImportWord : public WordStore, public ::testing::WithParamInterface<ImportCase>
{
};

TEST_P(ImportWord, AddsOrUpdatesTheWord)
{
    const ImportCase &c = GetParam();
    EXPECT_EQ(dm->ImportWord(c.word, c.listNo, c.english, c.native), c.appended);
    for (const auto &[sql, expected] : c.checks)
        EXPECT_EQ(text(sql), expected) << sql.toStdString();
    EXPECT_EQ(text("select count(*) from Words"), QString::number(WordRows + (c.appended ? 1 : 0)));
    EXPECT_FALSE(dm->InnerQuery_Q->isActive());
}

const QString BookRow = QStringLiteral(
    "select EnglishMeanings||'|'||NativeMeanings||'|'||IsChanged||'|'||IsInUserList3||'|'||"
    "LearnLevel||'|'||ShowCount from Words where Word='book'");
const QString QuillRow = QStringLiteral(
    "select ifnull(EnglishMeanings,'-')||'|'||ifnull(NativeMeanings,'-')||'|'||IsChanged||'|'||"
    "IsInUserList1||IsInUserList2||IsInUserList3||IsInUserList4||'|'||LearnLevel||'|'||"
    "ShowCount||'|'||Length from Words where Word='quill'");

INSTANTIATE_TEST_SUITE_P(
    WordDM, ImportWord,
    ::testing::Values(
        ImportCase{"ExistingShortEnglishOnlyClearsTheMark",
                   "book",
                   0,
                   "ok",
                   "",
                   false,
                   {{BookRow, "printed pages|书|0|0|B|3"}}},
        ImportCase{
            "ExistingIntoList3", "book", 3, "", "", false, {{BookRow, "printed pages|书|0|1|B|3"}}},
        ImportCase{"ExistingLongEnglishIsTrimmedAndWritten",
                   "book",
                   0,
                   "  a volume ",
                   "",
                   false,
                   {{BookRow, "a volume|书|1|0|B|3"}}},
        ImportCase{"ExistingNativeIsWritten",
                   "book",
                   0,
                   "abc",
                   "书本",
                   false,
                   {{BookRow, "printed pages|书本|1|0|B|3"}}},
        ImportCase{"ExistingFoundWithoutRegardToCase", "BOOK", 0, "", "", false, {}},
        ImportCase{"ExistingWithApostrophe",
                   "don't",
                   0,
                   "do not ever",
                   "",
                   false,
                   {{"select EnglishMeanings from Words where Word='don''t'", "do not ever"}}},
        ImportCase{
            "NewWithShortEnglish", "quill", 0, "ok", "", true, {{QuillRow, "ok|-|1|0000|C|0|5"}}},
        ImportCase{"NewOneCharacterDefinitionsAreDropped",
                   "quill",
                   0,
                   "x",
                   "笔",
                   true,
                   {{QuillRow, "-|-|1|0000|C|0|5"}}},
        ImportCase{"NewInList3",
                   "quill",
                   3,
                   "a feather pen",
                   "羽毛笔",
                   true,
                   {{QuillRow, "a feather pen|羽毛笔|1|0010|C|0|5"}}},
        ImportCase{"NewWithApostrophe",
                   "o'clock",
                   1,
                   "",
                   "",
                   true,
                   {{"select IsInUserList1 from Words where Word='o''clock'", "1"}}},
        ImportCase{"NewLongDefinitionIsCut",
                   "quill",
                   0,
                   QString(300, u'e'),
                   "",
                   true,
                   {{"select length(EnglishMeanings) from Words where Word='quill'", "255"}}},
        ImportCase{"NewLongDefinitionIsCutInCharacters",
                   "quill",
                   0,
                   QString(254, u'e') + QString::fromUtf16(u"\U0001F600") + "e",
                   "",
                   true,
                   {{"select length(EnglishMeanings)||'|'||hex(substr(EnglishMeanings,255)) "
                     "from Words where Word='quill'",
                     "255|F09F9880"}}},
        ImportCase{
            "ListFiveChangesNothing", "quill", 5, "a pen", "", false, {{QuillRow, "<null>"}}},
        ImportCase{"BlankWordChangesNothing", "   ", 1, "a pen", "", false, {}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(WordStore, ImportOfAnOverlongWordFailsAndTheNextImportStillWorks)
{
    EXPECT_THROW(dm->ImportWord(QString(33, u'w'), 1, "too long", ""), SqlError);
    EXPECT_TRUE(dm->ImportWord(QStringLiteral("quill"), 1, "a pen", ""));
    EXPECT_EQ(text("select count(*) from Words"), QString::number(WordRows + 1));
}

TEST_F(WordStore, ClearUserListEmptiesTheListAndReportsTheRowsTheUpdateTouched)
{
    EXPECT_EQ(dm->ClearUserList(2), WordRows); // no WHERE clause: every row is touched
    EXPECT_EQ(text("select count(*) from Words where IsInUserList2<>0"), "0");
    EXPECT_FALSE(dm->InnerQuery_Q->isActive());
}

TEST_F(WordStore, ClearUserListOutsideOneToFourRunsNothing)
{
    const QString before = dm->InnerQuery_Q->sqlText();
    for (quint8 listNo : {0, 5, 7}) {
        EXPECT_EQ(dm->ClearUserList(listNo), 0);
        EXPECT_EQ(dm->InnerQuery_Q->sqlText(), before);
    }
    EXPECT_EQ(text("select count(*) from Words where IsInUserList2<>0"), "2");
}

} // namespace
