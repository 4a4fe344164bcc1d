/*
 * Reads and writes the learner's settings record in an INI file, and parses the bracketed,
 * delimited text in which colours and fonts are kept. LoadBasicParams reads each key with a
 * default record's value as its fallback. It turns colour and font texts into values through
 * GetParamField, then replaces charset-1 fonts with a system face. SaveBasicParams gathers the
 * writes of WriteBasicParams between beginUpdate and commitUpdate. One shared static redirects the
 * file for tests.
 */
#include "uHandleIni.h"

#include "uTools.h"

#include <QCoreApplication>
#include <QDir>
#include <optional>

namespace
{

// Fields 1 to 3 are red, green and blue, so this text packs to 255 << 16 = 0xFF0000.
const QString DefaultColorText = QStringLiteral("(0,0,255)");
// Charset 0, face System, size 18, colour 0,0,255, and "-" for no style.
const QString DefaultFontText = QStringLiteral("(0,System,18,0,0,255,-)");
const QString DefaultDatabasePassword = QStringLiteral("Quandrelpix_9");

const QString RunSection = QStringLiteral("Run");
const QString FormSection = QStringLiteral("FormParam");
const QString FontSection = QStringLiteral("FontAndColor");
const QString ListSection = QStringLiteral("UserWordList");
const QString SitesSection = QStringLiteral("SearchWordOnWeb");

// This is a function-local static; empty means the real file beside the executable.
QString &testFileName()
{
    static QString name;
    return name;
}

// Code 32 and below covers the space, tab, line breaks and other control characters.
bool isLowChar(QChar c)
{
    return c.unicode() <= 32;
}

// Removes characters of code 0 to 32 at both ends.
QString trimLow(const QString &s)
{
    // For example, " \t(0,0,255)\r\n" gives "(0,0,255)", and a string of only low characters gives
    // an empty one.
    qsizetype b = 0, e = s.size();
    while (b < e && isLowChar(s[b]))
        ++b;
    while (e > b && isLowChar(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// Any of the six separates fields, so "(0_System*18)" splits like "(0,System,18)".
bool isDelimiter(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u';':
    case u'(':
    case u')':
    case u'_':
    case u'*':
        return true;
    default:
        return false;
    }
}

// Packs red into the low byte, after cutting each field to its low byte, so 300 becomes 44. Any
// field that parseWholeNumber rejects makes the whole colour nullopt.
std::optional<TColor> colorFromFields(const QString &text, int firstField)
{
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        if (!parseWholeNumber(GetParamField(text, firstField + i), rgb[i]))
            return std::nullopt;
    }
    return TColor(rgb[0] & 0xFF) | (TColor(rgb[1] & 0xFF) << 8) | (TColor(rgb[2] & 0xFF) << 16);
}

std::optional<TFontParam> fontFromText(const QString &text)
{
    TFontParam p;
    int charset = 0;
    if (!parseWholeNumber(GetParamField(text, 1), charset))
        return std::nullopt;
    p.Charset = quint8(charset & 0xFF);
    p.Name = GetParamField(text, 2);
    if (!parseWholeNumber(GetParamField(text, 3), p.Size))
        return std::nullopt;
    const auto color = colorFromFields(text, 4);
    if (!color)
        return std::nullopt;
    p.Color = *color;
    const QString style = GetParamField(text, 7);
    p.Style = {};
    if (style.contains(u'B'))
        p.Style |= fsBold;
    if (style.contains(u'U'))
        p.Style |= fsUnderline;
    if (style.contains(u'I'))
        p.Style |= fsItalic;
    if (style.contains(u'S'))
        p.Style |= fsStrikeOut;
    return p;
}

// Writes red first, from the low byte, which reverses colorFromFields' packing.
QString rgbText(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("%1,%2,%3")
        .arg(rgb & 0xFF)
        .arg((rgb >> 8) & 0xFF)
        .arg((rgb >> 16) & 0xFF);
}

void loadSearchSites(const IniFile &ini, QList<TURLItem> &sites)
{
    const QString scheme = QStringLiteral("http://");
    sites.clear();
    for (const auto &[key, rawValue] : ini.readSectionValues(SitesSection)) {
        Q_UNUSED(key);
        TURLItem item;
        const QString value = trimLow(rawValue);
        const qsizetype p = value.indexOf(scheme);
        if (p == 0) {
            item.URL = value;
            item.SiteName = ExtractSiteName(value);
        } else if (p > 0) {
            item.URL = value.mid(p, 255);
            item.SiteName = trimLow(value.left(p));
        }
        // Without "http://" the entry stays empty but keeps its place (and index).
        sites.append(item);
    }
}

} // namespace

QString SettingsFileName()
{
    if (!testFileName().isEmpty())
        return testFileName();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Lexomantis.Ini"));
}

void SetSettingsFileNameForTesting(const QString &path)
{
    testFileName() = path;
}

// For example, "ab;c" gives 3.
int FindFieldDelimiter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isDelimiter(text[i]))
            return int(i + 1);
    }
    return 0;
}

// Drops one leading delimiter and then records delimiter positions up to n. Field n runs from
// after delimiter n-1 to delimiter n, or to the end of the text when there is no delimiter n. A
// text with no delimiter, n below 1, or n beyond the last field gives an empty string.
QString GetParamField(const QString &text, int n)
{
    QString s = trimLow(text);
    if (!s.isEmpty() && isDelimiter(s[0]))
        s.remove(0, 1);
    if (n < 1)
        return QString();
    QList<qsizetype> delimiters;
    for (qsizetype i = 0; i < s.size() && delimiters.size() < n; ++i) {
        if (isDelimiter(s[i]))
            delimiters.append(i);
    }
    if (delimiters.isEmpty())
        return QString();
    if (n - 1 > delimiters.size())
        return QString();
    // For "(0,0,255)" the text becomes "0,0,255)" with delimiters at 1, 3 and 7, so field 3 runs
    // from 4 to 7 and is "255".
    const qsizetype start = n == 1 ? 0 : delimiters[n - 2] + 1;
    const qsizetype end = n - 1 < delimiters.size() ? delimiters[n - 1] : s.size();
    return trimLow(s.mid(start, end - start));
}

// A missing key reads as the default text, and a value that does not parse also gives the default
// colour.
TColor ReadColorParam(const IniFile &ini, const QString &section, const QString &key)
{
    if (const auto color = colorFromFields(ini.readString(section, key, DefaultColorText), 1))
        return *color;
    return *colorFromFields(DefaultColorText, 1);
}

void WriteColorParam(IniFile &ini, const QString &section, const QString &key, TColor color)
{
    // The brackets match the read format: GetParamField drops the opening one, and the closing one
    // ends field 3.
    ini.writeString(section, key, u'(' + rgbText(color) + u')');
}

TFontParam ReadFontParam(const IniFile &ini, const QString &section, const QString &key)
{
    // A malformed value gives the whole default font, not a mix of stored and default fields.
    if (const auto font = fontFromText(ini.readString(section, key, DefaultFontText)))
        return *font;
    return *fontFromText(DefaultFontText);
}

void WriteFontParam(IniFile &ini, const QString &section, const QString &key,
                    const TFontParam &param)
{
    // Letters go in the order B, U, I, S, and "-" marks none. rgbText adds two commas, so a bold
    // italic 12-point Arial with colour text 255,0,0 is written "(0,Arial,12,255,0,0,BI)".
    QString style;
    if (param.Style.testFlag(fsBold))
        style += u'B';
    if (param.Style.testFlag(fsUnderline))
        style += u'U';
    if (param.Style.testFlag(fsItalic))
        style += u'I';
    if (param.Style.testFlag(fsStrikeOut))
        style += u'S';
    if (style.isEmpty())
        style = QStringLiteral("-");
    ini.writeString(section, key,
                    QStringLiteral("(%1,%2,%3,%4,%5)")
                        .arg(QString::number(param.Charset), param.Name,
                             QString::number(param.Size), rgbText(param.Color), style));
}

// Only charset 1 is replaced; every other charset stays as stored.
void FixDefaultFontParam(TFontParam &param)
{
    if (param.Charset != 1)
        return;
    if (IsChineseSystem()) {
        param.Charset = 134;
        param.Name = QStringLiteral("幼圆");
    } else {
        param.Charset = 0;
        param.Name = QStringLiteral("Times New Roman");
    }
}

// A font with 16 px and no point size gives 12 pt; with neither set, Size keeps the default 18.
TFontParam FontToFontParam(const QFont &font, TColor color, quint8 charset)
{
    TFontParam p;
    p.Charset = charset;
    p.Name = font.family();
    if (font.pointSizeF() > 0)
        p.Size = qRound(font.pointSizeF());
    else if (font.pixelSize() > 0)
        p.Size = qRound(font.pixelSize() * 72.0 / 96.0);
    p.Color = color;
    p.Style = {};
    if (font.bold())
        p.Style |= fsBold;
    if (font.italic())
        p.Style |= fsItalic;
    if (font.underline())
        p.Style |= fsUnderline;
    if (font.strikeOut())
        p.Style |= fsStrikeOut;
    return p;
}

QFont FontParamToQFont(const TFontParam &param)
{
    QFont font(param.Name);
    // A hand-edited size of 0 or less keeps the family's default size.
    if (param.Size > 0)
        font.setPointSize(param.Size);
    font.setBold(param.Style.testFlag(fsBold));
    font.setItalic(param.Style.testFlag(fsItalic));
    font.setUnderline(param.Style.testFlag(fsUnderline));
    font.setStrikeOut(param.Style.testFlag(fsStrikeOut));
    return font;
}

void LoadBasicParams(TBasicParams &params)
{
    // The default record supplies each fallback, so a missing key leaves its field at the
    // TBasicParams default.
    const TBasicParams d;
    IniFile ini(SettingsFileName());
    ini.beginReading();
    const auto b = [&ini](const QString &section, const char *key, bool def) {
        return ini.readBool(section, QLatin1String(key), def);
    };
    const auto i = [&ini](const QString &section, const char *key, int def) {
        return ini.readInteger(section, QLatin1String(key), def);
    };
    const auto s = [&ini](const QString &section, const char *key, const QString &def) {
        return ini.readString(section, QLatin1String(key), def);
    };

    params.RunTimes = i(RunSection, "RunTimes", d.RunTimes);
    params.IsInternationalEdition =
        b(RunSection, "IsInternationalEdition", d.IsInternationalEdition);
    params.UseNativeDefinition = b(RunSection, "UseNativeDefinition", d.UseNativeDefinition);
    params.LastWordSetCondition = s(RunSection, "LastWordSetCondition", d.LastWordSetCondition);
    params.LastWord = s(RunSection, "LastWord", d.LastWord);
    params.UppercaseWord = b(RunSection, "UppercaseWord", d.UppercaseWord);
    params.ShowRootDot = b(RunSection, "ShowRootDot", d.ShowRootDot);
    params.ShowPhoneticSymbol = b(RunSection, "ShowPhoneticSymbol", d.ShowPhoneticSymbol);
    params.ShowWordMeanings = b(RunSection, "ShowWordMeanings", d.ShowWordMeanings);
    params.ShowRootMeanings = b(RunSection, "ShowRootMeanings", d.ShowRootMeanings);
    params.ShowWordLevelFrame = b(RunSection, "ShowWordLevelFrame", d.ShowWordLevelFrame);
    params.ShowTestItemInProperty =
        b(RunSection, "ShowTestItemInProperty", d.ShowTestItemInProperty);
    params.SpeedSecondsPerWord = i(RunSection, "SpeedSecondsPerWord", d.SpeedSecondsPerWord);
    params.SoundTimesPerWord = i(RunSection, "SoundTimesPerWord", d.SoundTimesPerWord);
    params.DefinitionShowDealyIndex =
        i(RunSection, "DefinitionShowDealyIndex", d.DefinitionShowDealyIndex);
    params.ShowTipAtStartUp = b(RunSection, "ShowTipAtStartUp", d.ShowTipAtStartUp);

    loadSearchSites(ini, params.SearchSites);

    params.CurrentRequestURLIndex =
        i(RunSection, "CurrentRequestURLIndex", d.CurrentRequestURLIndex);
    params.UseInternetGoogleImages =
        b(RunSection, "UseInternetGoogleImages", d.UseInternetGoogleImages);
    params.AutoScrollGooglePage = b(RunSection, "AutoScrollGooglePage", d.AutoScrollGooglePage);
    params.LocalGoogleImagesDirectory =
        s(RunSection, "LocalGoogleImagesDirectory", d.LocalGoogleImagesDirectory);
    params.WordWaveDirectory = s(RunSection, "WordWaveDirectory", d.WordWaveDirectory);

    params.Width = i(FormSection, "Width", d.Width);
    params.Height = i(FormSection, "Height", d.Height);

    // The names go through TUserListNames' 1-based index, using the keys UserListName_1 to
    // UserListName_4.
    for (int n = 1; n <= 4; ++n)
        params.UserListName[n] = ini.readString(
            ListSection, QStringLiteral("UserListName_%1").arg(n), d.UserListName[n]);

    params.WordBackgroundColor =
        ReadColorParam(ini, FontSection, QStringLiteral("WordBackgroundColor"));
    params.WordRootTextColor =
        ReadColorParam(ini, FontSection, QStringLiteral("WordRootTextColor"));
    params.PhoneticBracketFont =
        ReadFontParam(ini, FontSection, QStringLiteral("PhoneticBracketFont"));
    params.PhoneticSymbolFont =
        ReadFontParam(ini, FontSection, QStringLiteral("PhoneticSymbolFont"));
    params.WordFont = ReadFontParam(ini, FontSection, QStringLiteral("WordFont"));
    params.WordMeaningsFont = ReadFontParam(ini, FontSection, QStringLiteral("WordMeaningsFont"));
    params.RootMeaningsFont = ReadFontParam(ini, FontSection, QStringLiteral("RootMeaningsFont"));

    // Applied after reading, so a stored charset 1 changes only in the record until a save writes
    // it back.
    FixDefaultFontParam(params.PhoneticBracketFont);
    FixDefaultFontParam(params.PhoneticSymbolFont);
    FixDefaultFontParam(params.WordFont);
    FixDefaultFontParam(params.WordMeaningsFont);
    FixDefaultFontParam(params.RootMeaningsFont);
}

// IsInternationalEdition, the search sites and the list names are read by LoadBasicParams but not
// written here; SaveUserListName writes list names.
void WriteBasicParams(IniFile &ini, const TBasicParams &params)
{
    const auto b = [&ini](const QString &section, const char *key, bool value) {
        ini.writeBool(section, QLatin1String(key), value);
    };
    const auto i = [&ini](const QString &section, const char *key, int value) {
        ini.writeInteger(section, QLatin1String(key), value);
    };
    const auto s = [&ini](const QString &section, const char *key, const QString &value) {
        ini.writeString(section, QLatin1String(key), value);
    };

    i(RunSection, "RunTimes", params.RunTimes);
    b(RunSection, "UseNativeDefinition", params.UseNativeDefinition);
    s(RunSection, "LastWordSetCondition", params.LastWordSetCondition);
    s(RunSection, "LastWord", params.LastWord);
    b(RunSection, "UseInternetGoogleImages", params.UseInternetGoogleImages);
    b(RunSection, "AutoScrollGooglePage", params.AutoScrollGooglePage);
    s(RunSection, "LocalGoogleImagesDirectory", params.LocalGoogleImagesDirectory);
    s(RunSection, "WordWaveDirectory", params.WordWaveDirectory);
    b(RunSection, "UppercaseWord", params.UppercaseWord);
    b(RunSection, "ShowRootDot", params.ShowRootDot);
    b(RunSection, "ShowPhoneticSymbol", params.ShowPhoneticSymbol);
    b(RunSection, "ShowWordMeanings", params.ShowWordMeanings);
    b(RunSection, "ShowRootMeanings", params.ShowRootMeanings);
    b(RunSection, "ShowWordLevelFrame", params.ShowWordLevelFrame);
    b(RunSection, "ShowTestItemInProperty", params.ShowTestItemInProperty);
    i(RunSection, "SpeedSecondsPerWord", params.SpeedSecondsPerWord);
    i(RunSection, "SoundTimesPerWord", params.SoundTimesPerWord);
    i(RunSection, "DefinitionShowDealyIndex", params.DefinitionShowDealyIndex);
    b(RunSection, "ShowTipAtStartUp", params.ShowTipAtStartUp);
    i(RunSection, "CurrentRequestURLIndex", params.CurrentRequestURLIndex);

    i(FormSection, "Width", params.Width);
    i(FormSection, "Height", params.Height);

    WriteColorParam(ini, FontSection, QStringLiteral("WordBackgroundColor"),
                    params.WordBackgroundColor);
    WriteColorParam(ini, FontSection, QStringLiteral("WordRootTextColor"),
                    params.WordRootTextColor);
    WriteFontParam(ini, FontSection, QStringLiteral("PhoneticBracketFont"),
                   params.PhoneticBracketFont);
    WriteFontParam(ini, FontSection, QStringLiteral("PhoneticSymbolFont"),
                   params.PhoneticSymbolFont);
    WriteFontParam(ini, FontSection, QStringLiteral("WordFont"), params.WordFont);
    WriteFontParam(ini, FontSection, QStringLiteral("WordMeaningsFont"), params.WordMeaningsFont);
    WriteFontParam(ini, FontSection, QStringLiteral("RootMeaningsFont"), params.RootMeaningsFont);
}

void SaveBasicParams(TBasicParams params)
{
    IniFile ini(SettingsFileName());
    ini.beginUpdate();
    WriteBasicParams(ini, params);
    ini.commitUpdate();
}

void SaveUserListName(quint16 listNo, const QString &name)
{
    IniFile ini(SettingsFileName());
    // Writes this one key directly, without beginUpdate; listNo is not limited to 1 to 4 here.
    ini.writeString(ListSection, QStringLiteral("UserListName_%1").arg(listNo), name);
}

QString ReadDatabasePassword()
{
    // The variable is read anew on each call, and nothing is cached.
    const QString fromEnv = qEnvironmentVariable("LEXOMANTIS_DATABASE_PASSWORD");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return IniFile(SettingsFileName())
        .readString(QStringLiteral("Database"), QStringLiteral("DatabasePassword"),
                    DefaultDatabasePassword);
}
