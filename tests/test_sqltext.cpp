// Text as the engine sees it: widths counted in characters, as length() counts them, and text
// that is not well-formed UTF-16 repaired before it is bound.
#include "SqlDataSet.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

const QString emoji = QString::fromUtf16(u"\U0001F600"); // outside the Basic Multilingual Plane

class SqlTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        path = dir.filePath("t.db");
        SqlConnection::createDatabase(
            path, {},
            QStringLiteral("CREATE TABLE Words(Word VARCHAR(64) NOT NULL,"
                           " EnglishMeanings VARCHAR(255) CHECK(length(EnglishMeanings)<=255));"));
        connection.open(path, {});
        set.setConnection(&connection);
        set.setSql("select * from Words");
        set.open();
    }
    QVariant scalar(const QString &sql)
    {
        SqlStatement stmt(connection, sql);
        return stmt.step() ? stmt.value(0) : QVariant();
    }

    QTemporaryDir dir;
    QString path;
    SqlConnection connection;
    SqlDataSet set;
};

} // namespace

TEST_F(SqlTextTest, WidthsCountCharactersAsTheSchemaDoes)
{
    const struct {
        const char *name;
        QString meaning;
        bool posts;
    } cases[] = {
        {"255 characters of the basic plane", QString(255, u'e'), true},
        {"254 and an emoji", QString(254, u'e') + emoji, true},
        {"255 emoji", emoji.repeated(255), true},
        {"255 and an emoji", QString(255, u'e') + emoji, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        set.append();
        set.setValue("Word", QString::fromLatin1(c.name));
        set.setValue("EnglishMeanings", c.meaning);
        if (c.posts) {
            set.post();
            EXPECT_EQ(scalar(QStringLiteral("select EnglishMeanings from Words where Word='%1'")
                                 .arg(QString::fromLatin1(c.name))),
                      c.meaning);
        } else {
            try {
                set.post();
                FAIL() << "posted";
            } catch (const SqlError &e) {
                EXPECT_EQ(e.message(),
                          "EnglishMeanings takes at most 255 characters; the value has 256");
            }
            EXPECT_EQ(set.state(), DataSetState::Insert);
            set.cancel();
        }
    }
    EXPECT_EQ(scalar("select count(*) from Words").toInt(), 3);
}

TEST_F(SqlTextTest, UnpairedSurrogatesAreStoredAsReplacementCharacters)
{
    const struct {
        const char *name;
        QString text;
        QString stored;
    } cases[] = {
        {"high in the middle", QString::fromUtf16(u"ab\xD800" u"cd"), QString::fromUtf16(u"ab\xFFFD" u"cd")},
        {"low in the middle", QString::fromUtf16(u"ab\xDC00" u"cd"), QString::fromUtf16(u"ab\xFFFD" u"cd")},
        {"high at the end", QString::fromUtf16(u"abc\xD800"), QString::fromUtf16(u"abc\xFFFD")},
        {"pair the wrong way round", QString::fromUtf16(u"a\xDC00\xD800" u"b"),
         QString::fromUtf16(u"a\xFFFD\xFFFD" u"b")},
        {"a pair is left alone", "a" + emoji + "b", "a" + emoji + "b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        connection.execute("delete from Words");
        // A posted field...
        set.close();
        set.open();
        set.append();
        set.setValue("Word", c.text);
        set.post();
        EXPECT_EQ(scalar("select Word from Words").toString(), c.stored);
        EXPECT_EQ(scalar("select length(Word) from Words").toLongLong(), textLength(c.stored));
        // ...and a parameter.
        connection.execute("update Words set EnglishMeanings=:Meaning", {{"Meaning", c.text}});
        EXPECT_EQ(scalar("select EnglishMeanings from Words").toString(), c.stored);
        SqlDataSet found;
        found.setConnection(&connection);
        found.setSql("select Word from Words where Word=:Word");
        found.setParam("Word", c.text);
        found.open();
        EXPECT_EQ(found.recordCount(), 1);
    }
}
