// The settings record: load a fuzzed settings file, save the record, load again: the same
// record.

#include "FuzzSupport.h"
#include "uHandleIni.h"

namespace
{

// Formats a font as (Charset,Name,Size,Color,Style), with Style as its integer, so a font mismatch
// in the crash report shows both values.
QString describe(const TFontParam &f)
{
    return QStringLiteral("(%1,%2,%3,%4,%5)")
        .arg(f.Charset)
        .arg(f.Name)
        .arg(f.Size)
        .arg(f.Color)
        .arg(int(f.Style.toInt()));
}

// Names the first field that differs, for the crash report.
QString firstDifference(const TBasicParams &a, const TBasicParams &b)
{
// Returns the name of the field at the first field whose two values differ under ==. Fields are
// tested in the order below, so the report names the earliest one, and the macro is undefined
// before the end.
#define LEXO_FIELD(name)                                                                       \
    if (!(a.name == b.name))                                                                   \
        return QStringLiteral(#name);
    // If first == second fails but none of the fields tested here differs, the report reads
    // "(none)".
    LEXO_FIELD(RunTimes)
    LEXO_FIELD(IsInternationalEdition)
    LEXO_FIELD(UseNativeDefinition)
    LEXO_FIELD(UppercaseWord)
    LEXO_FIELD(ShowRootDot)
    LEXO_FIELD(ShowPhoneticSymbol)
    LEXO_FIELD(ShowWordMeanings)
    LEXO_FIELD(ShowRootMeanings)
    LEXO_FIELD(ShowWordLevelFrame)
    LEXO_FIELD(ShowTestItemInProperty)
    LEXO_FIELD(SpeedSecondsPerWord)
    LEXO_FIELD(SoundTimesPerWord)
    LEXO_FIELD(DefinitionShowDealyIndex)
    if (a.LastWordSetCondition != b.LastWordSetCondition)
        return "LastWordSetCondition \"" + a.LastWordSetCondition + "\" / \"" +
               b.LastWordSetCondition + '"';
    // The two text fields are reported with both values quoted, so a lost blank at either end can
    // be seen.
    if (a.LastWord != b.LastWord)
        return "LastWord \"" + a.LastWord + "\" / \"" + b.LastWord + '"';
    LEXO_FIELD(SearchSites)
    LEXO_FIELD(CurrentRequestURLIndex)
    LEXO_FIELD(UseInternetGoogleImages)
    LEXO_FIELD(AutoScrollGooglePage)
    LEXO_FIELD(LocalGoogleImagesDirectory)
    LEXO_FIELD(WordWaveDirectory)
    LEXO_FIELD(WordBackgroundColor)
    LEXO_FIELD(WordRootTextColor)
    const std::pair<const char *, const TFontParam TBasicParams::*> fonts[] = {
        {"PhoneticSymbolFont", &TBasicParams::PhoneticSymbolFont},
        {"PhoneticBracketFont", &TBasicParams::PhoneticBracketFont},
        {"WordFont", &TBasicParams::WordFont},
        {"WordMeaningsFont", &TBasicParams::WordMeaningsFont},
        {"RootMeaningsFont", &TBasicParams::RootMeaningsFont},
    };
    // Each font is reached through a member pointer from the table and compared as a whole. On the
    // first mismatch, the font's name and both described values are returned.
    for (const auto &[name, field] : fonts)
        if (!(a.*field == b.*field))
            return QString::fromLatin1(name) + ' ' + describe(a.*field) + " / " +
                   describe(b.*field);
    LEXO_FIELD(UserListName)
    LEXO_FIELD(ShowTipAtStartUp)
    LEXO_FIELD(Width)
    LEXO_FIELD(Height)
#undef LEXO_FIELD
    return QStringLiteral("(none)");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    // Set once for the whole run, so every input is written to, and read back from, the same
    // scratch file.
    SetSettingsFileNameForTesting(fuzz::scratchPath(QStringLiteral("Lexomantis.Ini")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fuzzed bytes become the settings file as they are, and the first load makes what it can
    // of them.
    fuzz::writeFile(SettingsFileName(), data, size);
    TBasicParams first;
    LoadBasicParams(first);
    try {
        // A failed write is reported as a fuzz failure instead of leaving the fuzzer as an
        // exception.
        SaveBasicParams(first);
    } catch (const IniWriteError &e) {
        fuzz::fail(e.message());
    }
    TBasicParams second;
    LoadBasicParams(second);
    // The record saved from the first load must come back unchanged, and the message names the
    // first field that differs.
    fuzz::check(first == second, "load, save, load changed " + firstDifference(first, second));
    return 0;
}
