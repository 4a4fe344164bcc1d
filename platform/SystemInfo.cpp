/*
 * Maps the POSIX locale environment to a Windows-style language identifier, lists the installed
 * font families and tells whether the machine is online. Each of the three answers first checks a
 * function-local static optional that the matching set…Override function writes; a value set there
 * is returned as is, and the environment, font database or network is not consulted. The locale
 * path drops encoding and modifier suffixes, then tries language plus country, then the language
 * alone, and then falls back to kEnglishUs. The network path asks a QNetworkInformation
 * reachability backend and scans the interfaces when there is no backend or it cannot tell.
 */
#include "SystemInfo.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QNetworkInformation>
#include <QNetworkInterface>

#include <cstdlib>

namespace platform
{

namespace
{

// Returned for an empty, "C" or "POSIX" locale and for any name the table does not hold.
constexpr int kEnglishUs = 1033;

struct LangEntry {
    const char *name; // "ll" for the language's default, "ll_CC" for a country
    int id;
};

// Windows language identifiers: primary language with its usual sublanguage.
constexpr LangEntry kLangTable[] = {
    {"zh", 2052},     {"zh_CN", 2052},  {"zh_TW", 1028}, {"zh_HK", 3076},  {"zh_SG", 4100},
    {"zh_MO", 5124},  {"en", 1033},     {"en_US", 1033}, {"en_GB", 2057},  {"en_AU", 3081},
    {"en_CA", 4105},  {"en_NZ", 5129},  {"en_IE", 6153}, {"en_ZA", 7177},  {"en_IN", 16393},
    {"en_SG", 18441}, {"de", 1031},     {"de_DE", 1031}, {"de_CH", 2055},  {"de_AT", 3079},
    {"de_LU", 4103},  {"de_LI", 5127},  {"fr", 1036},    {"fr_FR", 1036},  {"fr_BE", 2060},
    {"fr_CA", 3084},  {"fr_CH", 4108},  {"fr_LU", 5132}, {"es", 3082},     {"es_ES", 3082},
    {"es_MX", 2058},  {"es_AR", 11274}, {"es_CO", 9226}, {"es_CL", 13322}, {"es_US", 21514},
    {"it", 1040},     {"it_IT", 1040},  {"it_CH", 2064}, {"pt", 1046},     {"pt_BR", 1046},
    {"pt_PT", 2070},  {"nl", 1043},     {"nl_NL", 1043}, {"nl_BE", 2067},  {"sv", 1053},
    {"sv_SE", 1053},  {"sv_FI", 2077},  {"ja", 1041},    {"ko", 1042},     {"ru", 1049},
    {"ar", 1025},     {"ar_EG", 3073},  {"bg", 1026},    {"ca", 1027},     {"cs", 1029},
    {"da", 1030},     {"el", 1032},     {"fi", 1035},    {"he", 1037},     {"hu", 1038},
    {"is", 1039},     {"nb", 1044},     {"no", 1044},    {"nn", 2068},     {"pl", 1045},
    {"ro", 1048},     {"hr", 1050},     {"sk", 1051},    {"sq", 1052},     {"th", 1054},
    {"tr", 1055},     {"ur", 1056},     {"id", 1057},    {"uk", 1058},     {"be", 1059},
    {"sl", 1060},     {"et", 1061},     {"lv", 1062},    {"lt", 1063},     {"fa", 1065},
    {"vi", 1066},     {"hy", 1067},     {"eu", 1069},    {"mk", 1071},     {"af", 1078},
    {"ka", 1079},     {"hi", 1081},     {"ms", 1086},    {"kk", 1087},     {"sw", 1089},
    {"bn", 1093},     {"ta", 1097},     {"te", 1098},    {"gl", 1110},
};

// Linear scan with an exact, case-sensitive comparison, so the caller must pass a lower-case
// language and an upper-case country, as langIdFromLocaleName does. It returns 0 when nothing
// matches, and callers use that as false.
int lookUp(const QString &name)
{
    for (const LangEntry &e : kLangTable) {
        if (name == QLatin1String(e.name))
            return e.id;
    }
    return 0;
}

// Function-local statics are built on first use, so the overrides need no global initialisation
// order; an empty optional means no override.
std::optional<int> &langIdOverride()
{
    static std::optional<int> id;
    return id;
}

std::optional<QStringList> &familiesOverride()
{
    static std::optional<QStringList> families;
    return families;
}

std::optional<bool> &connectedOverride()
{
    static std::optional<bool> connected;
    return connected;
}

// The fallback test succeeds once any interface that is up, running and not a loopback has at
// least one address entry.
bool anyInterfaceUp()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &ni : interfaces) {
        const auto flags = ni.flags();
        if (flags.testFlag(QNetworkInterface::IsLoopBack) ||
            !flags.testFlag(QNetworkInterface::IsUp) ||
            !flags.testFlag(QNetworkInterface::IsRunning))
            continue;
        if (!ni.addressEntries().isEmpty())
            return true;
    }
    return false;
}

} // namespace

// Worked example: "de-AT.UTF-8" is cut to "de-AT", becomes "de_AT" and splits into "de" and "AT",
// and the "de_AT" entry is tried first. For "de_XX" that look-up fails and the "de" entry answers.
int langIdFromLocaleName(const QString &localeName)
{
    QString name = localeName.trimmed();
    // "zh_CN.UTF-8", "de_DE@euro": the language and country are what counts.
    for (qsizetype i = 0; i < name.size(); ++i) {
        // Cut at whichever of '.' or '@' comes first.
        if (name[i] == QLatin1Char('.') || name[i] == QLatin1Char('@')) {
            name.truncate(i);
            break;
        }
    }
    // A hyphenated name such as "en-GB" is read the same as "en_GB".
    name.replace(QLatin1Char('-'), QLatin1Char('_'));

    const QStringList parts = name.split(QLatin1Char('_'));
    // An empty name gives an empty language, which takes the English default below; toLower lets
    // "C" and "POSIX" match.
    const QString language = parts.value(0).toLower();
    if (language.isEmpty() || language == QLatin1String("c") || language == QLatin1String("posix"))
        return kEnglishUs;
    // Only the second part is used as the country; any further parts are ignored.
    if (parts.size() > 1) {
        if (const int id = lookUp(language + QLatin1Char('_') + parts.value(1).toUpper()))
            return id;
    }
    if (const int id = lookUp(language))
        return id;
    return kEnglishUs;
}

// The first non-empty variable decides, even when it names an unknown locale: that locale maps to
// English instead of falling through to the next variable.
int systemDefaultLangId()
{
    if (langIdOverride())
        return *langIdOverride();
    for (const char *var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(var);
        if (!value.isEmpty())
            return langIdFromLocaleName(value);
    }
    return kEnglishUs;
}

void setSystemDefaultLangIdOverride(std::optional<int> id)
{
    langIdOverride() = id;
}

QStringList installedFontFamilies()
{
    // An override list is returned exactly as set, without sorting.
    if (familiesOverride())
        return *familiesOverride();
    // The font database needs a GUI application; without one there are no screen fonts.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    QStringList families = QFontDatabase::families();
    // Case-insensitive, so a lower-case family name sorts among the others rather than after all
    // capitalised ones.
    families.sort(Qt::CaseInsensitive);
    return families;
}

void setInstalledFontFamiliesOverride(std::optional<QStringList> families)
{
    familiesOverride() = std::move(families);
}

bool isNetworkConnected()
{
    if (connectedOverride())
        return *connectedOverride();

    // A static local, so loading is tried once per process and a failure is not retried on later
    // calls.
    static const bool backendLoaded =
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    if (backendLoaded) {
        if (const QNetworkInformation *info = QNetworkInformation::instance()) {
            switch (info->reachability()) {
            case QNetworkInformation::Reachability::Online:
            // Online and Site count as connected; Local and Disconnected do not.
            case QNetworkInformation::Reachability::Site:
                return true;
            case QNetworkInformation::Reachability::Disconnected:
            case QNetworkInformation::Reachability::Local:
                return false;
            case QNetworkInformation::Reachability::Unknown:
                break; // the backend cannot tell: ask the interfaces
            }
        }
    }
    // Reached when no backend loaded, when there is no instance, or when it reports Unknown.
    return anyInterfaceUp();
}

void setNetworkConnectedOverride(std::optional<bool> connected)
{
    connectedOverride() = connected;
}

} // namespace platform
