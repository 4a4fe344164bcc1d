/*
 * Tests the settings layer: LoadBasicParams and SaveBasicParams move a TBasicParams record to and
 * from an INI file, with helpers for colour and font fields, site lists, user list names and the
 * database password. Before each test HandleIniTest points the layer at a file in a temporary
 * directory and fixes the system language id, and afterwards it undoes both, so the real file is
 * never touched. Tests write raw bytes with put and then check either the loaded record or the
 * exact bytes read back with content. The later tests check that a whole save replaces the file
 * once, writes the same bytes as a key-by-key save, and keeps the old file whole when killed or
 * when the disk is full or read-only.
 */
#include "SafeFile.h"
#include "SmallDisk.h"
#include "SystemInfo.h"
#include "uHandleIni.h"
#include "uTools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

class HandleIniTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before any load or save; without it the path beside the executable is used.
        SetSettingsFileNameForTesting(file());
        // A fixed language id keeps the font defaults independent of the machine; the charset test
        // overrides it per case.
        platform::setSystemDefaultLangIdOverride(1033);
    }
    void TearDown() override
    {
        // An empty name restores the normal path, and nullopt drops the language override.
        SetSettingsFileNameForTesting(QString());
        platform::setSystemDefaultLangIdOverride(std::nullopt);
    }
    // A fixed file name, which the error-message and directory-listing checks match against.
    QString file() const { return dir.filePath(QStringLiteral("Lexomantis.Ini")); }
    void put(const QByteArray &bytes) const
    {
        QFile f(file());
        // ASSERT_TRUE only leaves this helper, so a failed open does not end the calling test.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray content() const
    {
        QFile f(file());
        // A missing or unreadable file yields empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static TBasicParams loaded()
    {
        // A fresh record each time, so no value can linger from an earlier load.
        TBasicParams p;
        LoadBasicParams(p);
        return p;
    }

    QTemporaryDir dir;
};

// The default of every font field: charset 0, face System, size 18, colour 0xFF0000 with red in
// the low byte and no style; it is saved as (0,System,18,0,0,255,-).
const TFontParam defaultFont{0, "System", 18, 0xFF0000, {}};

TEST_F(HandleIniTest, NoFileGivesEveryDefault)
{
    // Stale values are put in first to show that a load with no file overwrites every field,
    // clearing the site list too.
    TBasicParams p;
    p.RunTimes = 99;
    p.IsInternationalEdition = false;
    p.SearchSites.append(TURLItem{"stale", "http://stale/"});
    p.UserListName[2] = "stale";
    p.WordFont.Size = 5;
    LoadBasicParams(p);

    EXPECT_EQ(p.RunTimes, 0);
    EXPECT_TRUE(p.IsInternationalEdition);
    EXPECT_FALSE(p.UseNativeDefinition);
    EXPECT_FALSE(p.UppercaseWord);
    EXPECT_TRUE(p.ShowRootDot);
    EXPECT_FALSE(p.ShowPhoneticSymbol);
    EXPECT_TRUE(p.ShowWordMeanings);
    EXPECT_TRUE(p.ShowRootMeanings);
    EXPECT_TRUE(p.ShowWordLevelFrame);
    EXPECT_FALSE(p.ShowTestItemInProperty);
    EXPECT_EQ(p.SpeedSecondsPerWord, 3);
    EXPECT_EQ(p.SoundTimesPerWord, 1);
    EXPECT_EQ(p.DefinitionShowDealyIndex, 1);
    EXPECT_EQ(p.LastWordSetCondition, "");
    EXPECT_EQ(p.LastWord, "");
    EXPECT_TRUE(p.SearchSites.isEmpty());
    EXPECT_EQ(p.CurrentRequestURLIndex, 0);
    EXPECT_TRUE(p.UseInternetGoogleImages);
    EXPECT_TRUE(p.AutoScrollGooglePage);
    EXPECT_EQ(p.LocalGoogleImagesDirectory, "");
    EXPECT_EQ(p.WordWaveDirectory, "");
    EXPECT_EQ(p.WordBackgroundColor, clBlue);
    EXPECT_EQ(p.WordRootTextColor, clBlue);
    for (const TFontParam *f : {&p.PhoneticSymbolFont, &p.PhoneticBracketFont, &p.WordFont,
                                &p.WordMeaningsFont, &p.RootMeaningsFont})
        EXPECT_EQ(*f, defaultFont);
    for (int n = 1; n <= 4; ++n)
        EXPECT_EQ(p.UserListName[n], QStringLiteral("My List %1").arg(n));
    EXPECT_TRUE(p.ShowTipAtStartUp);
    EXPECT_EQ(p.Width, 917);
    EXPECT_EQ(p.Height, 600);
    // The loaded record equals a default-constructed one, so the defaults of the loader and of
    // TBasicParams agree.
    EXPECT_EQ(p, TBasicParams());
    // Loading never creates the file.
    EXPECT_FALSE(QFile::exists(file()));
}

TEST_F(HandleIniTest, FirstSaveWritesThreeSectionsInWriteOrder)
{
    SaveBasicParams(TBasicParams());
    // Three sections with CRLF line ends and keys in write order; IsInternationalEdition, the
    // search sites and the user list names are not written. Colours appear as (R,G,B), so clBlue
    // is (0,0,255), and a font adds charset, face, size, colour and styles, with - for none.
    const QByteArray expected = "[Run]\r\n"
                                "RunTimes=0\r\n"
                                "UseNativeDefinition=0\r\n"
                                "LastWordSetCondition=\r\n"
                                "LastWord=\r\n"
                                "UseInternetGoogleImages=1\r\n"
                                "AutoScrollGooglePage=1\r\n"
                                "LocalGoogleImagesDirectory=\r\n"
                                "WordWaveDirectory=\r\n"
                                "UppercaseWord=0\r\n"
                                "ShowRootDot=1\r\n"
                                "ShowPhoneticSymbol=0\r\n"
                                "ShowWordMeanings=1\r\n"
                                "ShowRootMeanings=1\r\n"
                                "ShowWordLevelFrame=1\r\n"
                                "ShowTestItemInProperty=0\r\n"
                                "SpeedSecondsPerWord=3\r\n"
                                "SoundTimesPerWord=1\r\n"
                                "DefinitionShowDealyIndex=1\r\n"
                                "ShowTipAtStartUp=1\r\n"
                                "CurrentRequestURLIndex=0\r\n"
                                "[FormParam]\r\n"
                                "Width=917\r\n"
                                "Height=600\r\n"
                                "[FontAndColor]\r\n"
                                "WordBackgroundColor=(0,0,255)\r\n"
                                "WordRootTextColor=(0,0,255)\r\n"
                                "PhoneticBracketFont=(0,System,18,0,0,255,-)\r\n"
                                "PhoneticSymbolFont=(0,System,18,0,0,255,-)\r\n"
                                "WordFont=(0,System,18,0,0,255,-)\r\n"
                                "WordMeaningsFont=(0,System,18,0,0,255,-)\r\n"
                                "RootMeaningsFont=(0,System,18,0,0,255,-)\r\n";
    EXPECT_EQ(content(), expected);
}

TEST_F(HandleIniTest, SaveAndLoadRoundTripAndLeaveUnsavedKeysAlone)
{
    // Keys the save does not write, both inside sections it writes and in other sections, to show
    // that they survive a save.
    put("[Run]\r\nIsInternationalEdition=0\r\nRunTimes=4\r\n"
        "[SearchWordOnWeb]\r\nS1=Dict http://dict.example/?q=\r\n"
        "[UserWordList]\r\nUserListName_2=Verbs\r\n"
        "[TipOfToday]\r\nT1=Keep going\r\n");
    TBasicParams p = loaded();
    p.RunTimes = 5;
    p.IsInternationalEdition = true; // never saved
    p.UseNativeDefinition = true;
    p.UppercaseWord = true;
    p.ShowRootDot = false;
    p.ShowPhoneticSymbol = true;
    p.ShowWordMeanings = false;
    p.ShowRootMeanings = false;
    p.ShowWordLevelFrame = false;
    p.ShowTestItemInProperty = true;
    p.SpeedSecondsPerWord = 7;
    p.SoundTimesPerWord = 2;
    // A negative index is stored and read back as it is.
    p.DefinitionShowDealyIndex = -1;
    p.LastWordSetCondition = " 1 = 1  and IsInTOEFL=True  order by word ";
    p.LastWord = "aloof";
    p.CurrentRequestURLIndex = 3;
    p.UseInternetGoogleImages = false;
    p.AutoScrollGooglePage = false;
    p.LocalGoogleImagesDirectory = "/opt/lexo/Google/";
    p.WordWaveDirectory = "/opt/lexo/Wave";
    p.WordBackgroundColor = 0x123456;
    p.WordRootTextColor = clYellow;
    p.WordFont = {134, "幼圆", 24, clRed, fsBold | fsItalic};
    p.RootMeaningsFont = {0, "Verdana", 9, clGreen, fsUnderline | fsStrikeOut};
    // The basic save leaves user list names alone, so after the load the default name for list 1
    // comes back.
    p.UserListName[1] = "not saved";
    SaveBasicParams(p);

    TBasicParams back = loaded();
    EXPECT_FALSE(back.IsInternationalEdition);
    EXPECT_EQ(back.UserListName[1], "My List 1");
    EXPECT_EQ(back.UserListName[2], "Verbs");
    ASSERT_EQ(back.SearchSites.size(), 1);
    EXPECT_EQ(back.SearchSites[0].SiteName, "Dict");
    // Leading and trailing blanks of a value do not survive the file.
    EXPECT_EQ(back.LastWordSetCondition, "1 = 1  and IsInTOEFL=True  order by word");
    // The three fields that differ for the reasons checked above are set back, so the rest of the
    // record can be compared whole.
    back.IsInternationalEdition = true;
    back.UserListName[1] = "not saved";
    back.LastWordSetCondition = p.LastWordSetCondition;
    EXPECT_EQ(back, p);

    const QByteArray text = content();
    // The existing IsInternationalEdition line keeps its place ahead of the rewritten RunTimes.
    EXPECT_TRUE(text.startsWith("[Run]\r\nIsInternationalEdition=0\r\nRunTimes=5\r\n"));
    EXPECT_TRUE(text.contains("[TipOfToday]\r\nT1=Keep going\r\n"));
}

TEST_F(HandleIniTest, ReadsValuesAsTheirTypeOrTheDefault)
{
    // LF-only line ends are read as well as CRLF, and the blanks around 12 do not stop the number
    // being read.
    put("[Run]\n"
        "ShowPhoneticSymbol=2\n" // any non-zero number is true
        "ShowRootDot=yes\n"      // a word is not a number: default true
        "UppercaseWord=no\n"     // default false
        "SpeedSecondsPerWord=\n" // empty number: default 3
        "ShowWordMeanings=\n"    // empty Boolean: default true
        "LastWord=\n"            // empty string stays empty
        "RunTimes= 12 \n"
        "[UserWordList]\n"
        "UserListName_3=\n");
    const TBasicParams p = loaded();
    EXPECT_TRUE(p.ShowPhoneticSymbol);
    EXPECT_TRUE(p.ShowRootDot);
    EXPECT_FALSE(p.UppercaseWord);
    EXPECT_EQ(p.SpeedSecondsPerWord, 3);
    EXPECT_TRUE(p.ShowWordMeanings);
    EXPECT_EQ(p.LastWord, "");
    EXPECT_EQ(p.RunTimes, 12);
    // An empty user list name reads as empty, while an absent key gives the default name.
    EXPECT_EQ(p.UserListName[3], "");
    EXPECT_EQ(p.UserListName[4], "My List 4");
}

TEST_F(HandleIniTest, ReadsColourValues)
{
    struct Case {
        const char *stored;
        TColor expected;
    };
    // Each part keeps its low 8 bits, so 300 gives 44 and -1 gives 255; a missing or non-numeric
    // field gives the default for the whole colour, and a fourth field is ignored, so (1,2,3,4)
    // gives 0x030201.
    const Case cases[] = {
        {"(255,0,0)", clRed},
        {"(300,0,0)", 44}, // low 8 bits of each part
        {"(-1,0,0)", 0xFF},
        {"(0,0)", clBlue}, // a field missing: the default as a whole
        {"(0,x,0)", clBlue},
        {"(0, 255 ,0)", clLime},
        {"255;255;0", clYellow}, // any delimiter, parentheses optional
        {"(1,2,3,4)", 0x030201},
        {"255", clBlue}, // no delimiter: no fields
        {"", clBlue},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case rewrites the whole file, so only one colour key is present.
        put(QByteArray("[FontAndColor]\nWordRootTextColor=") + c.stored + "\n");
        EXPECT_EQ(loaded().WordRootTextColor, c.expected);
    }
}

TEST_F(HandleIniTest, WritesSystemColoursAsTheirCurrentRgb)
{
    // Works on an IniFile directly, without the full save.
    IniFile ini(file());
    // A system colour such as clWindowText is resolved to RGB when written, so reading it back
    // never gives a system colour constant.
    WriteColorParam(ini, "S", "Text", clWindowText);
    WriteFontParam(ini, "S", "Font", {0, "Verdana", 10, clBtnFace, {}});
    const TColor text = ReadColorParam(ini, "S", "Text");
    EXPECT_FALSE(IsSystemColor(text));
    EXPECT_EQ(text, ColorToRGB(clWindowText));
    EXPECT_EQ(ReadFontParam(ini, "S", "Font").Color, ColorToRGB(clBtnFace));
    // Red lives in the low byte.
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    // 0x123456 yields red 0x56, green 0x34 and blue 0x12.
    EXPECT_EQ(ToQColor(0x123456), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(FromQColor(QColor(0, 0, 255)), clBlue);
    EXPECT_EQ(ToQColor(clWindowText), ToQColor(ColorToRGB(clWindowText)));
    // clNone has no RGB and maps to an invalid QColor.
    EXPECT_FALSE(ToQColor(clNone).isValid());
}

TEST_F(HandleIniTest, WritesAndReadsFontStyles)
{
    struct Case {
        TFontStyles style;
        const char *written;
    };
    // Styles are written as the letters B, U, I, S in that fixed order, or - for none; the colour
    // 0x030201 is written as 1,2,3.
    const Case cases[] = {
        {{}, "(0,Arial,10,1,2,3,-)"},
        {fsBold | fsItalic | fsUnderline, "(0,Arial,10,1,2,3,BUI)"},
        {fsBold | fsItalic | fsUnderline | fsStrikeOut, "(0,Arial,10,1,2,3,BUIS)"},
        {fsItalic | fsStrikeOut, "(0,Arial,10,1,2,3,IS)"},
    };
    IniFile ini(file());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written);
        WriteFontParam(ini, "S", "F", {0, "Arial", 10, 0x030201, c.style});
        EXPECT_EQ(ini.readString("S", "F", ""), c.written);
        EXPECT_EQ(ReadFontParam(ini, "S", "F").Style, c.style);
    }

    struct ReadCase {
        const char *stored;
        TFontStyles style;
    };
    // When reading, only upper-case letters count, in any order and among other characters, and a
    // missing style field gives no style.
    const ReadCase reads[] = {
        {"(0,Arial,10,0,0,0,IB)", fsBold | fsItalic},
        {"(0,Arial,10,0,0,0,bui)", {}},
        {"(0,Arial,10,0,0,0,xSx)", fsStrikeOut},
        {"(0,Arial,10,0,0,0)", {}},
    };
    for (const ReadCase &c : reads) {
        SCOPED_TRACE(c.stored);
        ini.writeString("S", "F", c.stored);
        EXPECT_EQ(ReadFontParam(ini, "S", "F").Style, c.style);
    }
}

TEST_F(HandleIniTest, ReadsFontFieldsOrTheDefaultAsAWhole)
{
    struct Case {
        const char *stored;
        TFontParam expected;
    };
    // The charset keeps its low 8 bits, so 390 gives 134; a negative size and an empty face are
    // taken as they are, while a missing or non-numeric field before the style makes the whole
    // font the default.
    const Case cases[] = {
        {"(134,Verdana,12,255,0,0,B)", {134, "Verdana", 12, clRed, fsBold}},
        {"(390,Verdana,-8,0,0,0,-)", {134, "Verdana", -8, 0, {}}},
        {"(0,,12,0,0,0,-)", {0, "", 12, 0, {}}},
        {"(x,Verdana,12,0,0,0,-)", defaultFont},
        {"(0,Verdana,big,0,0,0,-)", defaultFont},
        {"(0,Verdana,12,0,0)", defaultFont},
        // A delimiter in the face name shifts the fields: the size is then not a number.
        {"(0,Font_Name,12,0,0,0,-)", defaultFont},
        {"nonsense", defaultFont},
    };
    IniFile ini(file());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        ini.writeString("S", "F", c.stored);
        EXPECT_EQ(ReadFontParam(ini, "S", "F"), c.expected);
    }
}

// A stored charset of 1 is replaced on load by a charset and a face chosen from the system
// language id; size, colour and style are kept.
TEST_F(HandleIniTest, FixesCharsetOneFontsForTheSystemLanguage)
{
    struct Case {
        int langId;
        quint8 charset;
        const char *name;
    };
    const Case cases[] = {
        {2052, 134, "幼圆"},
        {1028, 134, "幼圆"},
        {1033, 0, "Times New Roman"},
        {1041, 0, "Times New Roman"},
    };
    put("[FontAndColor]\n"
        "PhoneticBracketFont=(1,Arial,11,1,2,3,B)\n"
        "PhoneticSymbolFont=(1,Arial,11,1,2,3,B)\n"
        "WordFont=(1,Arial,11,1,2,3,B)\n"
        "WordMeaningsFont=(1,Arial,11,1,2,3,B)\n"
        "RootMeaningsFont=(1,Arial,11,1,2,3,B)\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.langId);
        platform::setSystemDefaultLangIdOverride(c.langId);
        const TFontParam expected{c.charset, QString::fromUtf8(c.name), 11, 0x030201, fsBold};
        const TBasicParams p = loaded();
        for (const TFontParam *f : {&p.PhoneticSymbolFont, &p.PhoneticBracketFont, &p.WordFont,
                                    &p.WordMeaningsFont, &p.RootMeaningsFont})
            EXPECT_EQ(*f, expected);

        // FixDefaultFontParam leaves any other charset, here 0, 134 and 2, untouched.
        for (quint8 untouched : {quint8(0), quint8(134), quint8(2)}) {
            TFontParam f{untouched, "Arial", 11, 0, {}};
            const TFontParam before = f;
            FixDefaultFontParam(f);
            EXPECT_EQ(f, before);
        }
    }
}

TEST_F(HandleIniTest, ReadsLookUpSitesInFileOrder)
{
    // 307 characters, longer than the 255-character cut seen below.
    const QString longUrl = "http://" + QString(300, u'u');
    put("[SearchWordOnWeb]\n"
        "z=Dictionary \t  http://dict.example.com/?q=\n"
        "a=http://www.Wordsmith.org/words?w=\n"
        "b=https://secure.example.com/?q=\n"
        "c=Caps HTTP://caps.example.com/\n"
        "d=Long " +
        longUrl.toUtf8() +
        "\n"
        "e=" +
        longUrl.toUtf8() +
        "\n"
        "f=\n"
        "[Run]\n"
        "CurrentRequestURLIndex=9\n");
    const TBasicParams p = loaded();
    // Entries come in file order, not key order. A site with no name takes its name from the URL
    // through ExtractSiteName. An https, upper-case HTTP or empty value still gives an empty
    // entry, and a URL after a name is cut to 255 characters while a bare URL is kept whole.
    const QList<TURLItem> expected{
        {"Dictionary", "http://dict.example.com/?q="},
        {"Wordsmith", "http://www.Wordsmith.org/words?w="},
        {"", ""},
        {"", ""},
        {"Long", longUrl.left(255)},
        {ExtractSiteName(longUrl), longUrl},
        {"", ""},
    };
    EXPECT_EQ(p.SearchSites, expected);
    // The index is not checked against the sites.
    EXPECT_EQ(p.CurrentRequestURLIndex, 9);
}

TEST_F(HandleIniTest, SaveUserListNameChangesOneKeyOnly)
{
    const QByteArray before = "[Run]\r\nIsInternationalEdition=0\r\n"
                              "[UserWordList]\r\nUserListName_1=Nouns\r\nUserListName_3=Old\r\n"
                              "[SearchWordOnWeb]\r\nS=http://a.example/\r\n";
    put(before);
    SaveUserListName(3, "Verbs");
    QByteArray after = before;
    after.replace("UserListName_3=Old", "UserListName_3=Verbs");
    // The byte-for-byte comparison shows that only the one key changes, and that other sections,
    // key order and CRLF ends are kept.
    EXPECT_EQ(content(), after);

    SaveUserListName(4, "Idioms");
    // A new key goes right after the last key of its section.
    after.replace("UserListName_3=Verbs\r\n", "UserListName_3=Verbs\r\nUserListName_4=Idioms\r\n");
    EXPECT_EQ(content(), after);

    QFile::remove(file());
    SaveUserListName(2, "Mine");
    // With no file, the new file holds only that section and key.
    EXPECT_EQ(content(), "[UserWordList]\r\nUserListName_2=Mine\r\n");
}

TEST_F(HandleIniTest, NonsenseInEveryKeyLoadsDefaults)
{
    QByteArray text = "[Run]\n";
    for (const char *key :
         {"RunTimes", "IsInternationalEdition", "UseNativeDefinition", "UppercaseWord",
          "ShowRootDot", "ShowPhoneticSymbol", "ShowWordMeanings", "ShowRootMeanings",
          "ShowWordLevelFrame", "ShowTestItemInProperty", "SpeedSecondsPerWord",
          "SoundTimesPerWord", "DefinitionShowDealyIndex", "ShowTipAtStartUp",
          "CurrentRequestURLIndex", "UseInternetGoogleImages", "AutoScrollGooglePage"})
        text += QByteArray(key) + "=@#(nonsense)_*;\n";
    // Every key of the three saved sections gets unparsable text, and 1e3 is not read as a number.
    text += "[FormParam]\nWidth=wide\nHeight=1e3\n[FontAndColor]\n";
    for (const char *key :
         {"WordBackgroundColor", "WordRootTextColor", "PhoneticBracketFont", "PhoneticSymbolFont",
          "WordFont", "WordMeaningsFont", "RootMeaningsFont"})
        text += QByteArray(key) + "=@#(nonsense)_*;\n";
    text += "[SearchWordOnWeb]\nx=@#(nonsense)_*;\n";
    put(text);

    TBasicParams expected;
    // The nonsense site line still yields one empty site entry.
    expected.SearchSites = {TURLItem()};
    EXPECT_EQ(loaded(), expected);
}

TEST_F(HandleIniTest, RefusedSaveRaisesNamingTheFile)
{
    put("[Run]\r\nRunTimes=1\r\n");
    // A file the owner may only read makes the write fail; the error must name the file, and the
    // content must stay as it was.
    QFile::setPermissions(file(), QFileDevice::ReadOwner);
    try {
        SaveBasicParams(TBasicParams());
        ADD_FAILURE() << "no IniWriteError";
    } catch (const IniWriteError &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("Lexomantis.Ini")) << e.what();
    }
    // SaveUserListName fails on the same file in the same way.
    EXPECT_THROW(SaveUserListName(1, "x"), IniWriteError);
    QFile::setPermissions(file(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(content(), "[Run]\r\nRunTimes=1\r\n");
}

TEST_F(HandleIniTest, SplitsParamFields)
{
    struct Case {
        const char *text;
        int n;
        const char *field;
    };
    // Fields count from 1, and a missing field, or one past the end, is empty; ((1,2) gives an
    // empty first field and 1 as its second.
    const Case cases[] = {
        {"(0,0,255)", 1, "0"}, {"(0,0,255)", 3, "255"},  {"(0,0,255)", 4, ""},
        {"0;0;255", 3, "255"}, {" \t(1, 2 ,3)", 2, "2"}, {"((1,2)", 1, ""},
        {"((1,2)", 2, "1"},    {"abc", 1, ""},           {"abc", 2, ""},
        {"a,,b", 2, ""},       {"a,,b", 3, "b"},         {"a*b_c)d", 4, "d"},
        {"", 1, ""},           {"(a,b)", 9, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.text).arg(c.n).toStdString());
        EXPECT_EQ(GetParamField(c.text, c.n), c.field);
    }
    // Returns the 1-based position of the first delimiter, with * and _ counted, or 0 when there
    // is none.
    EXPECT_EQ(FindFieldDelimiter("ab*c,d"), 3);
    EXPECT_EQ(FindFieldDelimiter("abc"), 0);
    EXPECT_EQ(FindFieldDelimiter("_"), 1);
}

TEST_F(HandleIniTest, FontToFontParamKeepsSystemColourConstant)
{
    QFont font("Verdana");
    font.setPointSize(14);
    font.setBold(true);
    font.setUnderline(true);
    // Unlike the writer, this keeps a system colour constant as given, and the charset comes from
    // the argument.
    const TFontParam p = FontToFontParam(font, clWindowText, 134);
    EXPECT_EQ(p, (TFontParam{134, "Verdana", 14, clWindowText, fsBold | fsUnderline}));

    const QFont back = FontParamToQFont({0, "Verdana", 11, clRed, fsItalic | fsStrikeOut});
    EXPECT_EQ(back.family(), "Verdana");
    EXPECT_EQ(back.pointSize(), 11);
    EXPECT_FALSE(back.bold());
    EXPECT_TRUE(back.italic());
    EXPECT_TRUE(back.strikeOut());
}

TEST_F(HandleIniTest, SettingsFileLiesBesideTheExecutable)
{
    // The test name is cleared so the real path is computed, and moving the current directory
    // shows that the path follows the executable, not the working directory.
    SetSettingsFileNameForTesting(QString());
    const QString saved = QDir::currentPath();
    QDir::setCurrent(dir.path());
    EXPECT_EQ(SettingsFileName(),
              QDir(QCoreApplication::applicationDirPath()).filePath("Lexomantis.Ini"));
    // The working directory is restored for later tests.
    QDir::setCurrent(saved);
}

TEST_F(HandleIniTest, DatabasePasswordComesFromEnvironmentFileOrDefault)
{
    struct Case {
        const char *what;
        const char *env; // nullptr: unset
        QByteArray fileText;
        const char *expected;
    };
    // A non-empty environment variable wins, then the Database key in the file, even when empty,
    // and only then the built-in default.
    const Case cases[] = {
        {"default", nullptr, "", "Quandrelpix_9"},
        {"file", nullptr, "[Database]\nDatabasePassword=from file\n", "from file"},
        {"empty in file means no password", nullptr, "[Database]\nDatabasePassword=\n", ""},
        {"environment first", "from env", "[Database]\nDatabasePassword=from file\n", "from env"},
        {"empty environment is ignored", "", "[Database]\nDatabasePassword=from file\n",
         "from file"},
    };
    // The caller's value, and whether it was set at all, are kept for restoring afterwards, since
    // an unset variable and an empty one are read differently.
    const QByteArray previous = qgetenv("LEXOMANTIS_DATABASE_PASSWORD");
    const bool hadPrevious = qEnvironmentVariableIsSet("LEXOMANTIS_DATABASE_PASSWORD");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without a file unless it supplies text.
        QFile::remove(file());
        if (!c.fileText.isEmpty())
            put(c.fileText);
        if (c.env)
            qputenv("LEXOMANTIS_DATABASE_PASSWORD", c.env);
        else
            qunsetenv("LEXOMANTIS_DATABASE_PASSWORD");
        EXPECT_EQ(ReadDatabasePassword(), c.expected);
    }
    if (hadPrevious)
        qputenv("LEXOMANTIS_DATABASE_PASSWORD", previous);
    else
        qunsetenv("LEXOMANTIS_DATABASE_PASSWORD");
}

// ------------------------------------------------------------------------------------------------
// One save, one replacement of the file

// A record that differs from the defaults in keys of every section and kind.
TBasicParams changedRecord()
{
    TBasicParams p;
    p.RunTimes = 12;
    p.UseNativeDefinition = true;
    p.LastWordSetCondition = "IsInGRE=True order by Word";
    p.LastWord = "aloof";
    p.ShowRootDot = false;
    p.SpeedSecondsPerWord = 9;
    p.DefinitionShowDealyIndex = -1;
    p.CurrentRequestURLIndex = 2;
    p.WordWaveDirectory = "/opt/lexo/Wave";
    p.Width = 1024;
    p.Height = 700;
    p.WordRootTextColor = clYellow;
    p.WordFont = {134, "幼圆", 24, clRed, fsBold | fsItalic};
    return p;
}

QByteArray defaultSettingsFile()
{
    // The default settings file kept with the sources; when it is missing, fixed text comes back,
    // so the comparisons fail instead of matching an empty file.
    QFile f(QStringLiteral(LEXO_SOURCE_DIR "/data/Lexomantis.Ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing default settings");
}

struct SaveCase {
    const char *name;
    std::optional<QByteArray> before; // nullopt: no file
};

void PrintTo(const SaveCase &c, std::ostream *os)
{
    *os << c.name;
}

class SettingsSaveTest : public HandleIniTest, public ::testing::WithParamInterface<SaveCase>
{
protected:
    // The file after a save, done key by key or as the program saves, and how many times the
    // file was replaced.
    std::pair<QByteArray, int> saved(bool keyByKey)
    {
        // Each run starts from the case's starting file, or none, so both saves in one test see
        // the same input.
        QFile::remove(file());
        if (GetParam().before)
            put(*GetParam().before);
        int replaced = 0;
        // Counts every replacement of the file that the layer reports.
        platform::setWriteObserverForTesting([&](const QString &) { ++replaced; });
        if (keyByKey) {
            IniFile ini(file());
            // Written through a bare IniFile, each key write is reported as its own replacement.
            WriteBasicParams(ini, changedRecord());
        } else {
            SaveBasicParams(changedRecord());
        }
        // Cleared before the return, because the lambda holds a reference to a local counter.
        platform::setWriteObserverForTesting({});
        return {content(), replaced};
    }
};

TEST_P(SettingsSaveTest, WritesWhatTheKeyByKeyWritesWouldInOneReplacement)
{
    const auto [keyByKey, replacements] = saved(true);
    EXPECT_EQ(replacements, 29);
    const auto [oneSave, replacedOnce] = saved(false);
    // The program's save must give the same bytes with a single replacement.
    EXPECT_EQ(oneSave, keyByKey);
    EXPECT_EQ(replacedOnce, 1);

    TBasicParams back = loaded();
    TBasicParams expected = changedRecord();
    // Fields the basic save leaves alone take whatever the starting file held.
    expected.IsInternationalEdition = back.IsInternationalEdition; // never saved
    expected.SearchSites = back.SearchSites;
    expected.UserListName = back.UserListName;
    EXPECT_EQ(back, expected);
}

// Starting files: none, the shipped defaults, keys in another order, LF ends with missing keys and
// an empty value, sections the save does not write, and odd lines such as a lone CR, lower-case
// and repeated section names, blanks around keys, lines with no key or no =, and an unclosed
// section header.
INSTANTIATE_TEST_SUITE_P(
    StartingFiles, SettingsSaveTest,
    ::testing::Values(
        SaveCase{"NoFile", std::nullopt}, SaveCase{"DefaultSettings", defaultSettingsFile()},
        SaveCase{"KeysInAnotherOrder", "[FontAndColor]\r\nWordFont=(0,Arial,9,0,0,0,-)\r\n"
                                       "WordBackgroundColor=(1,2,3)\r\n[FormParam]\r\nHeight=5\r\n"
                                       "Width=6\r\n[Run]\r\nLastWord=x\r\nRunTimes=3\r\n"},
        SaveCase{"MissingKeysLf",
                 "[Run]\nRunTimes=3\nShowRootDot=1\n\n[FontAndColor]\nWordFont=\n"},
        SaveCase{"ExtraSections",
                 "[TipOfToday]\r\nTip1=t\r\n[Run]\r\nIsInternationalEdition=0\r\n"
                 "[UserWordList]\r\nUserListName_2=Verbs\r\n[Database]\r\n"
                 "DatabasePassword=p\r\n[SearchWordOnWeb]\r\nS=http://a.example/\r\n"},
        SaveCase{"OddLines",
                 "; hand-edited\r[run]\r\n  runtimes = 3 \n=no key\nno equals\n[Run]\n"
                 "RunTimes=duplicate section\n[FormParam\nWidth=1\n[FORMPARAM]\nwidth=2"}),
    [](const ::testing::TestParamInfo<SaveCase> &info) { return std::string(info.param.name); });

// The program killed at any moment of its save, before each replacement of the file in turn:
// the old file or the new one, whole, and nothing else beside it.
TEST_F(HandleIniTest, AKillDuringTheSaveLeavesTheOldOrTheNewFileAndNoTemporaryFile)
{
    const QByteArray old = defaultSettingsFile();
    put(old);
    SaveBasicParams(changedRecord());
    // The result of a whole save, taken once as the expected new content.
    const QByteArray saved = content();
    // kill picks the replacement at which the child ends; a child that finishes its save before
    // reaching that count exits with 1, which ends the loop.
    for (int kill = 1; kill <= 40; ++kill) {
        SCOPED_TRACE(kill);
        put(old);
        // The child has its own copy of the process state, so the parent sees only what reached
        // the disk.
        const pid_t child = ::fork();
        if (child == 0) {
            int replacements = 0;
            platform::setWriteObserverForTesting([&](const QString &) {
                // _exit skips destructors and the flushing of buffers, like an abrupt end; the old
                // content expected below shows that the observer runs before the replacement takes
                // effect.
                if (++replacements == kill)
                    ::_exit(0);
            });
            SaveBasicParams(changedRecord());
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        // Only the settings file may remain, hidden and system entries included, so no temporary
        // file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{"Lexomantis.Ini"});
        const bool killed = WEXITSTATUS(status) == 0;
        EXPECT_EQ(content(), killed ? old : saved);
        if (!killed)
            break;
    }
}

// A full disk, with no room or with room for part of the file, and a read-only one: the old file
// stays whole, and the error names the file and the system's reason.
TEST(SettingsSaveDisk, AFullOrReadOnlyDiskKeepsTheOldFileWholeAndSaysWhy)
{
    struct Case {
        const char *what;
        // Either how many bytes of free space fill leaves on the disk, or -1 to remount it
        // read-only.
        qint64 room; // -1: the disk is read-only
        QString reason;
    };
    const Case cases[] = {{"full", 0, "No space left on device"},
                          {"room for a part", 8 * 1024, "No space left on device"},
                          {"read-only", -1, "Read-only file system"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SmallDisk disk;
        // SmallDisk gives a small mounted filesystem that can be filled or remounted read-only;
        // the test is skipped where it cannot be mounted.
        if (!disk.mounted())
            GTEST_SKIP() << disk.whyNot().toStdString();
        const QString file = disk.filePath("Lexomantis.Ini");
        // Padding of 64 KiB makes the new file larger than 8 KiB of room, so that case fails
        // partway through writing.
        const QByteArray old = defaultSettingsFile() +
                               "[TipOfToday]\r\nTipMore=" + QByteArray(64 * 1024, 't') + "\r\n";
        SmallDisk::put(file, old);
        SetSettingsFileNameForTesting(file);
        if (c.room < 0)
            disk.remountReadOnly();
        else
            disk.fill(c.room);
        try {
            SaveBasicParams(changedRecord());
            ADD_FAILURE() << "no IniWriteError";
        } catch (const IniWriteError &e) {
            // The message carries the path and the system's error text.
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to %1: %2").arg(file, c.reason));
        }
        // The normal path is restored before the next case.
        SetSettingsFileNameForTesting(QString());
        EXPECT_EQ(SmallDisk::bytes(file), old);
        const QStringList expectedFiles =
            c.room < 0 ? QStringList{"Lexomantis.Ini"} : QStringList{"Lexomantis.Ini", "filler"};
        // The filler file made by fill stays, and no temporary file is left beside it.
        EXPECT_EQ(disk.files(), expectedFiles);
    }
}

} // namespace
