#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <gtest/gtest.h>

// The help pages ship beside the program: each is one self-contained page that covers every key
// and every export keyword.
namespace
{

QString page(const char *name)
{
    QFile f(QStringLiteral(LEXO_SOURCE_DIR "/data/Help/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

TEST(HelpPages, CoverEveryKeyAndExportKeywordAndLoadNothingFromOutside)
{
    const QStringList covered = {"Esc",
                                 "PgUp",
                                 "PgDn",
                                 "Home",
                                 "End",
                                 "F1",
                                 "F5",
                                 "F6",
                                 "F9",
                                 "F10",
                                 "F11",
                                 "F12",
                                 "EnglishDefinition",
                                 "LocalDefinition",
                                 "TestItems",
                                 "MemoryHelp",
                                 "&lt;IsChanged&gt;",
                                 "Import My Word List",
                                 "LexomantisUserDataImporter",
                                 "Lexomantis.udf"};
    for (const char *name : {"LexomantisHelp_EN.htm", "LexomantisHelp_CN.htm"}) {
        SCOPED_TRACE(name);
        const QString html = page(name);
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        for (const QString &text : covered)
            EXPECT_TRUE(html.contains(text)) << text.toStdString();
        EXPECT_FALSE(
            html.contains(QRegularExpression(QStringLiteral("<(script|link|img|iframe)\\b"))));
    }
    EXPECT_TRUE(page("LexomantisHelp_CN.htm").contains(QStringLiteral("帮助")));
    EXPECT_TRUE(page("FileNotFound.htm").contains(QStringLiteral("No saved page for this word")));
}

} // namespace
