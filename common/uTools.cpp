/*
 * Stateless helpers that turn text into display-ready ASCII, report the system language, fonts and
 * network through the platform layer, classify a point against a rectangle's edges, and cut a host
 * or site name out of a URL. The three rectangle tests share one distance computation, so the
 * edge, corner and side rules all measure from the same four bounds. StripNonAscii relies on a
 * local replaceAll that rebuilds the array only when something matched.
 */
#include "uTools.h"

#include "MessageBox.h"
#include "SystemInfo.h"

#include <QApplication>
#include <QFileInfo>

QString BoolToText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

namespace
{

// Every occurrence, left to right, without overlap; what was put in is not scanned again.
void replaceAll(QByteArray &text, const char *before, const char *after)
{
    const QByteArray from(before);
    const QByteArray to(after);
    QByteArray result;
    qsizetype start = 0;
    for (qsizetype at = text.indexOf(from, start); at >= 0; at = text.indexOf(from, start)) {
        result.append(text.constData() + start, at - start);
        result.append(to);
        start = at + from.size();
    }
    // start stays 0 only when nothing matched, and then the text is left untouched; every caller
    // passes a non-empty pattern, which the loop needs in order to move forward.
    if (start == 0)
        return;
    result.append(text.constData() + start, text.size() - start);
    text = result;
}

} // namespace

QByteArray StripNonAscii(const QString &text)
{
    QByteArray ascii;
    ascii.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 128)
            ascii.append(char(c.unicode()));
    }

    // Blanks and control bytes, values 0 to 32, are trimmed from both ends; an all-blank text
    // becomes empty.
    qsizetype first = 0;
    qsizetype last = ascii.size();
    while (first < last && uchar(ascii[first]) <= 32)
        ++first;
    while (last > first && uchar(ascii[last - 1]) <= 32)
        --last;
    ascii = ascii.mid(first, last - first);

    // Each pass halves a run such as ". . . ."; four passes are what the display needs.
    for (int pass = 0; pass < 4; ++pass) {
        // Order matters within a pass: ", ." is folded before ". .", so ", . ." becomes ". ." and
        // then "." in the same pass.
        replaceAll(ascii, ", .", ".");
        replaceAll(ascii, ". .", ".");
        replaceAll(ascii, ", ,", ",");
        replaceAll(ascii, "; ;", ";");
        replaceAll(ascii, "? ?", "?");
        replaceAll(ascii, "! !", "!");
        // Bracket pairs left empty once their contents were stripped are dropped.
        replaceAll(ascii, "[]", "");
        replaceAll(ascii, "[/]", "");
    }
    return ascii;
}

bool IsChineseSystem()
{
    switch (platform::systemDefaultLangId()) {
    case 1028: // Taiwan
    case 2052: // People's Republic
    case 3076: // Hong Kong SAR
    case 4100: // Singapore
        return true;
    default:
        return false;
    }
}

bool IsSimplifiedChineseSystem()
{
    return platform::systemDefaultLangId() == 2052;
}

bool HasChineseFonts()
{
    if (IsChineseSystem())
        return true;
    // Families are scanned from the end of the list, and the scan stops at the first name that
    // contains one of the three substrings.
    const QStringList families = platform::installedFontFamilies();
    for (auto it = families.crbegin(); it != families.crend(); ++it) {
        if (it->contains(QStringLiteral("宋体")) || it->contains(QStringLiteral("黑体")) ||
            it->contains(QLatin1String("GB")))
            return true;
    }
    return false;
}

bool IsInternetConnected()
{
    return platform::isNetworkConnected();
}

void ShowInfoMessage(const QString &message)
{
    // The caption is the executable's file name without its directory.
    const QString caption = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    platform::messageBox(QApplication::activeWindow(), message, caption, platform::MsgButtons::Ok,
                         platform::MsgIcon::Information);
}

namespace
{

struct Distances {
    int top, bottom, left, right;
};

// Each distance is positive inside the rectangle and negative outside it, so a point beyond an
// edge also counts as near that edge.
Distances distances(QPoint p, const TRect &r)
{
    return {p.y() - r.Top, r.Bottom - p.y(), p.x() - r.Left, r.Right - p.x()};
}

constexpr int kEdgeBand = 2;    // under 3 pixels
constexpr int kCornerBand = 10; // sizing band along an edge

bool nearVertical(const Distances &d)
{
    return d.left <= kCornerBand || d.right <= kCornerBand;
}
bool nearHorizontal(const Distances &d)
{
    return d.top <= kCornerBand || d.bottom <= kCornerBand;
}

} // namespace

bool IsPointNearEdge(QPoint p, const TRect &r)
{
    const Distances d = distances(p, r);
    return d.top <= kEdgeBand || d.bottom <= kEdgeBand || d.left <= kEdgeBand ||
           d.right <= kEdgeBand;
}

bool IsPointInCorner(QPoint p, const TRect &r)
{
    const Distances d = distances(p, r);
    return nearVertical(d) && nearHorizontal(d);
}

// Returns 1 left, 2 right, 3 top, 4 bottom. It returns 0 in a corner or when the point is more
// than 10 pixels from every side; for example, 5 from the left and 5 from the top gives 0. Left
// and right are tried first.
int GetPointSide(QPoint p, const TRect &r)
{
    const Distances d = distances(p, r);
    if (d.left <= kCornerBand && !nearHorizontal(d))
        return 1;
    if (d.right <= kCornerBand && !nearHorizontal(d))
        return 2;
    if (d.top <= kCornerBand && !nearVertical(d))
        return 3;
    if (d.bottom <= kCornerBand && !nearVertical(d))
        return 4;
    return 0;
}

TRect ToTRect(const QRect &r)
{
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QString ExtractUrlHost(const QString &url)
{
    QString host = url;
    const qsizetype scheme = host.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        host = host.mid(scheme + 3, 255);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    const qsizetype colon = host.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        host.truncate(colon);
    return host;
}

QString ExtractSiteName(const QString &url)
{
    QString name = ExtractUrlHost(url);
    const qsizetype www = name.indexOf(QLatin1String("WWW."), 0, Qt::CaseInsensitive);
    if (www >= 0)
        name = name.mid(www + 4, 255);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}
