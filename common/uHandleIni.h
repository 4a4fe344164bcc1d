#pragma once

#include "Color.h"
#include "IniFile.h"

#include <QFlags>
#include <QFont>
#include <QList>
#include <QString>
#include <array>

// The learning program's settings record and its INI file "Lexomantis.Ini", which lies in the
// folder of the executable whatever the current directory is.

enum TFontStyle { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

// One font setting; the defaults are those of "(0,System,18,0,0,255,-)".
struct TFontParam {
    quint8 Charset = 0; // 0 ANSI, 1 default charset, 134 GB2312, ...
    QString Name = QStringLiteral("System");
    qint32 Size = 18;      // points
    TColor Color = clBlue; // may hold a system-colour constant
    TFontStyles Style;

    bool operator==(const TFontParam &) const = default;
};

// One look-up site: the word is appended to URL.
struct TURLItem {
    QString SiteName;
    QString URL;

    bool operator==(const TURLItem &) const = default;
};

// The four personal list names, indexed by list number 1 to 4 as everywhere else.
struct TUserListNames {
    std::array<QString, 4> Names{QStringLiteral("My List 1"), QStringLiteral("My List 2"),
                                 QStringLiteral("My List 3"), QStringLiteral("My List 4")};

    QString &operator[](int listNo) { return Names[index(listNo)]; }
    const QString &operator[](int listNo) const { return Names[index(listNo)]; }
    bool operator==(const TUserListNames &) const = default;

private:
    static size_t index(int listNo)
    {
        Q_ASSERT(listNo >= 1 && listNo <= 4);
        return size_t(qBound(1, listNo, 4) - 1);
    }
};

// The settings record; a default-constructed record holds every key's default.
struct TBasicParams {
    qint32 RunTimes = 0;
    bool IsInternationalEdition = true;
    bool UseNativeDefinition = false;
    bool UppercaseWord = false;
    bool ShowRootDot = true;
    bool ShowPhoneticSymbol = false;
    bool ShowWordMeanings = true;
    bool ShowRootMeanings = true;
    bool ShowWordLevelFrame = true;
    bool ShowTestItemInProperty = false;
    qint32 SpeedSecondsPerWord = 3;
    qint32 SoundTimesPerWord = 1;
    qint32 DefinitionShowDealyIndex = 1; // -1: no delay
    QString LastWordSetCondition;
    QString LastWord;
    QList<TURLItem> SearchSites;
    qint32 CurrentRequestURLIndex = 0; // not checked against SearchSites
    bool UseInternetGoogleImages = true;
    bool AutoScrollGooglePage = true;
    QString LocalGoogleImagesDirectory;
    QString WordWaveDirectory;
    TColor WordBackgroundColor = clBlue;
    TColor WordRootTextColor = clBlue;
    TFontParam PhoneticSymbolFont;
    TFontParam PhoneticBracketFont;
    TFontParam WordFont;
    TFontParam WordMeaningsFont;
    TFontParam RootMeaningsFont;
    TUserListNames UserListName;
    bool ShowTipAtStartUp = true;
    qint32 Width = 917;
    qint32 Height = 600;

    bool operator==(const TBasicParams &) const = default;
};

// Full path of the settings file: "Lexomantis.Ini" beside the executable.
QString SettingsFileName();
// Tests point the settings at a file of their own; an empty path restores the real one.
void SetSettingsFileNameForTesting(const QString &path);

// Reads every field, missing or unreadable keys giving their defaults; never reports.
void LoadBasicParams(TBasicParams &params);
// Writes every saved field in one replacement of the file; throws IniWriteError when the file
// cannot be written, and the file then stays as it was.
void SaveBasicParams(TBasicParams params);
// The writes of a save, key by key in the write order, into ini.
void WriteBasicParams(IniFile &ini, const TBasicParams &params);
// Writes UserWordList/UserListName_<listNo> at once.
void SaveUserListName(quint16 listNo, const QString &name);

// QFont knows neither colour nor charset, so the caller passes them; a system-colour
// constant stays a constant.
TFontParam FontToFontParam(const QFont &font, TColor color, quint8 charset);
// Face, point size and style of a font setting (colour and charset are the caller's).
QFont FontParamToQFont(const TFontParam &param);

TColor ReadColorParam(const IniFile &ini, const QString &section, const QString &key);
void WriteColorParam(IniFile &ini, const QString &section, const QString &key, TColor color);
TFontParam ReadFontParam(const IniFile &ini, const QString &section, const QString &key);
void WriteFontParam(IniFile &ini, const QString &section, const QString &key,
                    const TFontParam &param);
// A font setting of charset 1 becomes the system's default face for the word card.
void FixDefaultFontParam(TFontParam &param);

// 1-based position of the first of , ; ( ) _ * in text, 0 when there is none.
int FindFieldDelimiter(const QString &text);
// The n-th field (from 1) of a colour or font value, trimmed.
QString GetParamField(const QString &text, int n);

// The word database's password: environment LEXOMANTIS_DATABASE_PASSWORD when set and not
// empty, else Database/DatabasePassword of the settings file, else the built-in default.
// The program never writes this key.
QString ReadDatabasePassword();
