#include "MessageBox.h"
#include "SystemInfo.h"
#include "uTools.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace platform;

namespace
{

// Pins the language and font list for one test and lets them go afterwards.
class PinnedSystem : public ::testing::Test
{
protected:
    void TearDown() override
    {
        setSystemDefaultLangIdOverride(std::nullopt);
        setInstalledFontFamiliesOverride(std::nullopt);
        setNetworkConnectedOverride(std::nullopt);
    }
};

QString dots(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QStringLiteral(".");
    return list.join(QLatin1Char(' '));
}

} // namespace

TEST(BoolToText, GivesCapitalisedSqlLiterals)
{
    EXPECT_EQ(BoolToText(true), "True");
    EXPECT_EQ(BoolToText(false), "False");
}

TEST(StripNonAscii, ReducesToTidiedAscii)
{
    struct Case {
        QString input;
        QByteArray expected;
    };
    const Case cases[] = {
        {QStringLiteral("中文词语"), ""},
        {QString(), ""},
        {QStringLiteral("abandon 放弃"), "abandon"},
        // the brackets go in the passes, after trimming, so the blank before them stays
        {QStringLiteral("to give up [放弃]"), "to give up "},
        {QStringLiteral("give up, 放弃. leave"), "give up. leave"},
        {QStringLiteral(", ."), "."},
        {dots(17), ". ."},
        {dots(9), "."},
        {QStringLiteral("\t\r\nword\tone\nline\r\n "), "word\tone\nline"},
        {QStringLiteral("\x01word\x1f"), "word"},
        {QStringLiteral("a ,放 , b; 和; c? 吗? d! 啊! e"), "a , b; c? d! e"},
        {QStringLiteral("x, 一, 二, y"), "x, y"},
        {QStringLiteral("see [/] and [] here"), "see  and  here"},
        {QStringLiteral("[[]]"), ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StripNonAscii(c.input), c.expected) << c.input.toStdString();
}

TEST_F(PinnedSystem, ChineseSystemsAreTheFourChineseIdentifiersOnly)
{
    struct Case {
        int id;
        bool chinese;
        bool simplified;
    };
    const Case cases[] = {
        {2052, true, true},   {1028, true, false},  {3076, true, false},
        {4100, true, false},  {5124, false, false}, // Macao is not one of them
        {1033, false, false}, {1041, false, false}, {4, false, false},
    };
    for (const Case &c : cases) {
        setSystemDefaultLangIdOverride(c.id);
        EXPECT_EQ(IsChineseSystem(), c.chinese) << c.id;
        EXPECT_EQ(IsSimplifiedChineseSystem(), c.simplified) << c.id;
    }
}

TEST_F(PinnedSystem, ChineseFontsAreFoundByFaceNameOrCapitalGB)
{
    struct Case {
        QStringList families;
        bool expected;
    };
    const Case cases[] = {
        {{"Arial", "DejaVu Sans"}, false},
        {{"Arial", "宋体", "Verdana"}, true},
        {{"微软雅黑", "黑体"}, true},
        {{"AR PL UMing GB"}, true},
        {{"ar pl uming gb", "Gbk Sans"}, false},
        {{"NSimSun", "SimHei"}, false},
        {{}, false},
    };
    setSystemDefaultLangIdOverride(1033);
    for (const Case &c : cases) {
        setInstalledFontFamiliesOverride(c.families);
        EXPECT_EQ(HasChineseFonts(), c.expected) << c.families.join(',').toStdString();
    }
}

TEST_F(PinnedSystem, ChineseSystemHasChineseFontsWhateverIsInstalled)
{
    setInstalledFontFamiliesOverride(QStringList{"Arial"});
    setSystemDefaultLangIdOverride(1028);
    EXPECT_TRUE(HasChineseFonts());
}

TEST_F(PinnedSystem, InternetConnectionFollowsTheSystem)
{
    setNetworkConnectedOverride(false);
    EXPECT_FALSE(IsInternetConnected());
    setNetworkConnectedOverride(true);
    EXPECT_TRUE(IsInternetConnected());
}

TEST(SystemInfo, LanguageIdentifierFromLocaleName)
{
    struct Case {
        const char *locale;
        int id;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8", 2052}, {"zh_TW.Big5", 1028},
        {"zh_HK.UTF-8", 3076}, {"zh_SG", 4100},
        {"zh", 2052},          {"zh_CN.GB2312", 2052},
        {"en_US.UTF-8", 1033}, {"en_GB", 2057},
        {"de_DE@euro", 1031},  {"de_DE.UTF-8@euro", 1031},
        {"fr_FR", 1036},       {"ja_JP.eucJP", 1041},
        {"ko_KR", 1042},       {"es_ES", 3082},
        {"it_IT", 1040},       {"ru_RU", 1049},
        {"pt_BR", 1046},       {"pt_PT", 2070},
        {"de_XX", 1031},       {"zh-TW", 1028},
        {"C", 1033},           {"C.UTF-8", 1033},
        {"POSIX", 1033},       {"", 1033},
        {"xx_YY", 1033},
    };
    for (const Case &c : cases)
        EXPECT_EQ(langIdFromLocaleName(QString::fromLatin1(c.locale)), c.id) << c.locale;
}

TEST(SystemInfo, LanguageComesFromFirstSetLocaleVariable)
{
    const char *vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    QByteArray saved[3];
    bool had[3];
    for (int i = 0; i < 3; ++i) {
        had[i] = qEnvironmentVariableIsSet(vars[i]);
        saved[i] = qgetenv(vars[i]);
    }
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        int id;
    };
    const Case cases[] = {
        {"", "zh_TW.UTF-8", "en_US.UTF-8", 1028},
        {"de_DE.UTF-8", "zh_TW.UTF-8", "en_US.UTF-8", 1031},
        {"", "", "zh_CN.UTF-8", 2052},
        {"", "", "", 1033},
    };
    for (const Case &c : cases) {
        qputenv("LC_ALL", c.lcAll);
        qputenv("LC_MESSAGES", c.lcMessages);
        qputenv("LANG", c.lang);
        EXPECT_EQ(systemDefaultLangId(), c.id) << c.lcAll << "|" << c.lcMessages << "|" << c.lang;
    }
    for (int i = 0; i < 3; ++i) {
        if (had[i])
            qputenv(vars[i], saved[i]);
        else
            qunsetenv(vars[i]);
    }
}

TEST(SystemInfo, OverriddenFamiliesAndLanguageAreReturnedAsSet)
{
    setInstalledFontFamiliesOverride(QStringList{"B", "A"});
    EXPECT_EQ(installedFontFamilies(), (QStringList{"B", "A"}));
    setInstalledFontFamiliesOverride(std::nullopt);
    const QStringList real = installedFontFamilies();
    QStringList sorted = real;
    sorted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(real, sorted);

    setSystemDefaultLangIdOverride(3076);
    EXPECT_EQ(systemDefaultLangId(), 3076);
    setSystemDefaultLangIdOverride(std::nullopt);
}

TEST(ShowInfoMessage, ShowsInformationBoxCaptionedWithExecutableName)
{
    MessageRequest seen;
    int calls = 0;
    setMessageResponder([&](const MessageRequest &r) {
        seen = r;
        ++calls;
        return MsgAnswer::Ok;
    });
    ShowInfoMessage(QStringLiteral("3 words imported."));
    setMessageResponder({});

    EXPECT_EQ(calls, 1);
    EXPECT_EQ(seen.text, "3 words imported.");
    EXPECT_EQ(seen.caption, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(seen.caption, "test_tools");
    EXPECT_EQ(seen.buttons, MsgButtons::Ok);
    EXPECT_EQ(seen.icon, MsgIcon::Information);
}

TEST(PointEdges, NearEdgeWithinTwoPixelsOrOutside)
{
    const TRect r{100, 100, 200, 180};
    for (int x = 90; x <= 210; ++x) {
        for (int y = 90; y <= 190; ++y) {
            const bool outside = x < 100 || x > 200 || y < 100 || y > 180;
            if (outside) {
                EXPECT_TRUE(IsPointNearEdge({x, y}, r)) << x << "," << y;
            }
        }
    }
    struct Case {
        QPoint p;
        bool near;
    };
    const Case cases[] = {
        {{103, 103}, false}, {{197, 177}, false}, {{150, 140}, false}, {{102, 140}, true},
        {{198, 140}, true},  {{150, 102}, true},  {{150, 178}, true},  {{100, 100}, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(IsPointNearEdge(c.p, r), c.near) << c.p.x() << "," << c.p.y();
}

TEST(PointEdges, SideAndCornerBands)
{
    const TRect r{0, 0, 100, 100};
    struct Case {
        QPoint p;
        int side;
        bool corner;
    };
    const Case cases[] = {
        {{10, 50}, 1, false}, {{11, 50}, 0, false}, {{90, 50}, 2, false}, {{89, 50}, 0, false},
        {{50, 10}, 3, false}, {{50, 11}, 0, false}, {{50, 90}, 4, false}, {{50, 89}, 0, false},
        {{5, 5}, 0, true},    {{95, 5}, 0, true},   {{5, 95}, 0, true},   {{95, 95}, 0, true},
        {{10, 10}, 0, true},  {{11, 10}, 3, false}, {{-5, 50}, 1, false}, {{50, 50}, 0, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetPointSide(c.p, r), c.side) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(IsPointInCorner(c.p, r), c.corner) << c.p.x() << "," << c.p.y();
    }
}

TEST(PointEdges, NarrowRectangleGivesLeftBeforeRight)
{
    const TRect narrow{0, 0, 20, 100};
    EXPECT_EQ(GetPointSide({10, 50}, narrow), 1);
    EXPECT_EQ(GetPointSide({12, 50}, narrow), 2);
}

TEST(PointEdges, QRectConvertsToExclusiveRightAndBottom)
{
    const TRect t = ToTRect(QRect(10, 20, 30, 40));
    EXPECT_EQ(t.Left, 10);
    EXPECT_EQ(t.Top, 20);
    EXPECT_EQ(t.Right, 40);
    EXPECT_EQ(t.Bottom, 60);
}

TEST(UrlHelpers, HostAndSiteName)
{
    struct Case {
        QString url;
        QString host;
        QString site;
    };
    const Case cases[] = {
        {"http://www.dict.cn/search?q=", "www.dict.cn", "dict"},
        {"http://www.example.com:8080/path", "www.example.com", "example"},
        {"http://user:secret@www.example.com/", "user", "user"},
        {"HTTP://WWW.Google.com/", "WWW.Google.com", "Google"},
        {"http://Www.Yahoo.com", "Www.Yahoo.com", "Yahoo"},
        {"https://dictionary.cambridge.org/x", "dictionary.cambridge.org", "dictionary"},
        {"iciba.com/word", "iciba.com", "iciba"},
        {"localhost", "localhost", "localhost"},
        {"http://a.b/c://d", "a.b", "a"},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ExtractUrlHost(c.url), c.host) << c.url.toStdString();
        EXPECT_EQ(ExtractSiteName(c.url), c.site) << c.url.toStdString();
    }
}
