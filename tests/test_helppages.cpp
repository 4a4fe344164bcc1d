/*
 * Checks the help pages that ship in the source tree's data/Help folder as plain text. The checks
 * look for strings each page must contain and strings it must not contain, and make sure every
 * settings line a page quotes is a key the settings loader really reads. The three tests share
 * only page(). The last test points the settings file at a temporary folder and clears that
 * override at its end, so the tests after it read the normal file.
 */
#include "uHandleIni.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <gtest/gtest.h>

// The help pages ship beside the program: each is one self-contained page that covers every key
// and every export keyword.
namespace
{

// Reads the whole page as UTF-8 from LEXO_SOURCE_DIR, which is fixed at build time, so the tests
// see the files in the source tree and not an installed copy. If the open fails, the failure is
// recorded with the page name and readAll gives an empty array. The caller then gets an empty
// string, and its content checks fail instead of crashing.
QString page(const char *name)
{
    QFile f(QStringLiteral(LEXO_SOURCE_DIR "/data/Help/") + QLatin1String(name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return QString::fromUtf8(f.readAll());
}

TEST(HelpPages, CoverEveryKeyAndExportKeywordAndLoadNothingFromOutside)
{
    // Each entry must appear literally in the page source, so markup counts. The angle brackets of
    // IsChanged are written as HTML entities because that is how the page encodes them.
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
    // Both language versions get the same checks. SCOPED_TRACE tags every failure inside the loop
    // with the page name.
    for (const char *name : {"LexomantisHelp_EN.htm", "LexomantisHelp_CN.htm"}) {
        SCOPED_TRACE(name);
        const QString html = page(name);
        // The meta tag must have exactly this spelling with double quotes; an equivalent tag
        // written with single quotes would fail.
        EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
        for (const QString &text : covered)
            EXPECT_TRUE(html.contains(text)) << text.toStdString();
        // Nothing may be loaded from outside the page. The \b needs a word boundary after the tag
        // name, so "<img " and "<script>" match but "<imgs" does not.
        EXPECT_FALSE(
            html.contains(QRegularExpression(QStringLiteral("<(script|link|img|iframe)\\b"))));
    }
    // A Chinese word must appear, so a CN file that is a copy of the English one fails.
    EXPECT_TRUE(page("LexomantisHelp_CN.htm").contains(QStringLiteral("帮助")));
    // The not-found page is checked only for its own sentence, not for the key list.
    EXPECT_TRUE(page("FileNotFound.htm").contains(QStringLiteral("No saved page for this word")));
}

// The text of one section of a page: from its heading to the next heading of any level.
QString section(const QString &html, const QString &heading)
{
    // The first occurrence of heading anywhere in the page starts the section. The search for its
    // end begins after the heading text, so the heading's own tag does not end it. Only <h2 or <h3
    // followed by a space or '>' ends a section; <h1 and <h4 do not. For example, a heading of 13
    // characters at index 100 with the next <h3> at 400 searches from 113 and returns mid(100,
    // 300). With no later heading the section runs to the end of the page. A missing heading
    // returns an empty string.
    const qsizetype start = html.indexOf(heading);
    if (start < 0)
        return QString();
    const qsizetype end = html.indexOf(QRegularExpression(QStringLiteral("<h[23][ >]")),
                                       start + heading.size());
    return html.mid(start, end < 0 ? -1 : end - start);
}

// One claim a page must make. The fields are C strings, and the Chinese text in them is turned
// into a QString by fromUtf8.
struct Statement {
    const char *what;
    const char *page;
    const char *heading; // empty: the whole page
    const char *says;    // must be there; may be empty
    const char *never;   // must not be there; may be empty
};

// What the pages say about start-up, the position label, the test items, saving and the web page,
// as the program does it.
TEST(HelpPages, StateWhatTheProgramDoes)
{
    // Each fact is listed once per language under the same label, so a claim dropped from one
    // translation fails on its own. The last entry uses a paragraph tag as its heading; because
    // section() stops only at h2 or h3, that text runs from the paragraph to the next heading or
    // the end of the page.
    const Statement statements[] = {
        {"no set open after start-up", "LexomantisHelp_EN.htm", "", "no word set is open",
         "whole word database is open"},
        {"no set open after start-up", "LexomantisHelp_CN.htm", "", "没有打开任何词集",
         "打开的是整个单词库"},
        {"position label", "LexomantisHelp_EN.htm", "", "18/150 = 11.99%", "position:total"},
        {"position label", "LexomantisHelp_CN.htm", "", "18/150 = 11.99%", "位置:总数"},
        {"view counter", "LexomantisHelp_EN.htm", "", "Counter: n", ""},
        {"view counter", "LexomantisHelp_CN.htm", "", "Counter: n", ""},
        {"test items page", "LexomantisHelp_EN.htm", "<h3>TestItems</h3>", "shows at start-up",
         "Shown only for a GRE word set"},
        {"test items page", "LexomantisHelp_CN.htm", "<h3>TestItems</h3>", "启动时此页是显示的",
         "只在 GRE 词集中显示"},
        {"edit page saves on Post", "LexomantisHelp_EN.htm", "<h3>Edit</h3>", "<b>Post</b>",
         "saved at once"},
        {"edit page saves on Post", "LexomantisHelp_CN.htm", "<h3>Edit</h3>", "<b>Post</b>",
         "立即保存"},
        {"image look-up setting", "LexomantisHelp_EN.htm", "<h3>The web page", "UseInternetGoogleImages=0",
         ""},
        {"image look-up setting", "LexomantisHelp_CN.htm", "<h3>网页", "UseInternetGoogleImages=0", ""},
        {"typed site", "LexomantisHelp_EN.htm", "", "[SearchWordOnWeb]", "used only once chosen"},
        {"typed site", "LexomantisHelp_CN.htm", "", "[SearchWordOnWeb]", "只有从列表中选定的网站才会使用"},
        {"position label before a set", "LexomantisHelp_EN.htm", "", "<code>0:0&nbsp; Counter: 0</code>", ""},
        {"position label before a set", "LexomantisHelp_CN.htm", "", "<code>0:0&nbsp; Counter: 0</code>", ""},
        {"options button caption", "LexomantisHelp_EN.htm", "", "<b>--&gt;</b> button", "<b>More</b> button"},
        {"options button caption", "LexomantisHelp_CN.htm", "", "<b>--&gt;</b> 按钮", "<b>More</b> 按钮"},
        {"site not reached", "LexomantisHelp_EN.htm", "<h3>The web page", "browser's own error page",
         "without Internet access you get a message"},
        {"site not reached", "LexomantisHelp_CN.htm", "<h3>网页", "浏览器自己的出错页面", "不能上网时打开此页会给出提示"},
        {"keypad with NumLock off", "LexomantisHelp_EN.htm", "",
         "keypad <kbd>1</kbd> is <kbd>End</kbd> and goes to the last word", ""},
        {"keypad with NumLock off", "LexomantisHelp_CN.htm", "", "小键盘 <kbd>1</kbd> 是 <kbd>End</kbd>，跳到最后一个单词",
         ""},
        {"image look-up setting", "FileNotFound.htm", "", "UseInternetGoogleImages=1",
         "turn on Internet look-up"},
        {"image look-up setting in Chinese", "FileNotFound.htm", "<p class=\"cn\"",
         "UseInternetGoogleImages", ""},
    };
    for (const Statement &st : statements) {
        SCOPED_TRACE(std::string(st.page) + ": " + st.what);
        const QString html = page(st.page);
        // Testing the first character of heading picks the whole page when the field is empty.
        const QString text = *st.heading ? section(html, QString::fromUtf8(st.heading)) : html;
        // ASSERT ends the test at the first missing page or heading, so the statements after it
        // are not checked in that run.
        ASSERT_FALSE(text.isEmpty());
        if (*st.says) {
            EXPECT_TRUE(text.contains(QString::fromUtf8(st.says)));
        }
        if (*st.never) {
            EXPECT_FALSE(text.contains(QString::fromUtf8(st.never)));
        }
    }
}

// Every "Key=value" a page tells the learner to write into the settings file is a key the
// program reads, and the value given has the effect the page describes.
TEST(HelpPages, SettingsTheyNameAreReadByTheProgram)
{
    // Maps each key a page may quote to a function that reads the loaded parameter back as text. A
    // page quoting a key that is not listed here fails, so every newly documented key needs an
    // entry.
    const std::map<QString, std::function<QString(const TBasicParams &)>> keys = {
        {QStringLiteral("UseInternetGoogleImages"),
         [](const TBasicParams &p) { return QString::number(p.UseInternetGoogleImages); }},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Lexomantis.Ini"));
    // All LoadBasicParams calls in the loop read this temporary file, not the user's settings.
    SetSettingsFileNameForTesting(ini);
    int named = 0;
    for (const char *name : {"LexomantisHelp_EN.htm", "LexomantisHelp_CN.htm", "FileNotFound.htm"}) {
        const QString html = page(name);
        // Only <code>Key=value</code> with word characters on both sides is matched, so a value
        // with spaces or punctuation, or one outside <code>, is not checked.
        auto it = QRegularExpression(QStringLiteral("<code>(\\w+)=(\\w+)</code>")).globalMatch(html);
        while (it.hasNext()) {
            const auto m = it.next();
            SCOPED_TRACE(std::string(name) + ": " + m.captured(0).toStdString());
            const auto key = keys.find(m.captured(1));
            ASSERT_NE(key, keys.end()) << "not a setting of section [Run] that the program reads";
            QFile f(ini);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The file is rewritten for each match with only a [Run] section holding that one
            // line. Truncate drops the previous match's line, so each load sees a single key.
            f.write(QStringLiteral("[Run]\n%1\n").arg(m.captured(1) + '=' + m.captured(2)).toUtf8());
            f.close();
            TBasicParams params;
            LoadBasicParams(params);
            // The reader's text must equal the page's value exactly. A page value of 0 reads back
            // as "0", but "01" would fail because QString::number gives "1".
            EXPECT_EQ(key->second(params), m.captured(2));
            ++named;
        }
    }
    // Clears the override so later tests read the normal settings file.
    SetSettingsFileNameForTesting(QString());
    // The statements test already requires the value 0 in both main pages and 1 in the not-found
    // page, which makes at least three quotations.
    EXPECT_GE(named, 3);
}

} // namespace
