/*
 * Turns a marked-up string into styled pieces of text and draws them as laid-out runs. setText
 * normalizes the text and parses it into items: text pieces, each with the style in force, and
 * line breaks. Layout is lazy: runs() rebuilds m_runs when a text or margin change has marked it
 * stale, or when the width differs from the last layout. Each line is wrapped at blanks and its
 * runs share one baseline. paintEvent draws the runs. Clicks are accepted here, and a release
 * emits mouseUp.
 */
#include "MarkupLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cctype>

namespace
{

// Attributes stand as name="value"; the value runs to the next double quote.
QList<std::pair<QString, QString>> parseAttributes(const QString &text)
{
    // Each name is the text before a '=', trimmed and in lower case. For example, face="Arial"
    // size="10" gives (face, Arial), then (size, 10), and pos ends at 22, the end of the text.
    // Parsing stops at a name with no '=' or no opening quote. A value with no closing quote runs
    // to the end of the text.
    QList<std::pair<QString, QString>> attributes;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), pos);
        if (eq < 0)
            break;
        const QString name = text.mid(pos, eq - pos).trimmed().toLower();
        const qsizetype open = text.indexOf(QLatin1Char('"'), eq + 1);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('"'), open + 1);
        const qsizetype end = close < 0 ? text.size() : close;
        attributes.append({name, text.mid(open + 1, end - open - 1)});
        pos = end + 1;
    }
    return attributes;
}

} // namespace

QFont MarkupStyle::font() const
{
    return MarkupLabel::markupFont(face, size, bold, italic, underline);
}

MarkupLabel::MarkupLabel(QWidget *parent) : QWidget(parent) {}

MarkupLabel::~MarkupLabel() = default;

QFont MarkupLabel::markupFont(const QString &face, int size, bool bold, bool italic, bool underline)
{
    QFont font(face);
    // Sizes below 1 point are raised to 1, so a zero or negative size still gives a usable font.
    font.setPointSize(std::max(size, 1));
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

const std::array<MarkupColorName, 20> &MarkupLabel::colorNames()
{
    static const std::array<MarkupColorName, 20> names{{
        {"black", clBlack},
        {"maroon", clMaroon},
        {"green", clGreen},
        {"olive", clOlive},
        {"navy", clNavy},
        {"purple", clPurple},
        {"teal", clTeal},
        {"gray", clGray},
        {"silver", clSilver},
        {"red", clRed},
        {"lime", clLime},
        {"yellow", clYellow},
        {"blue", clBlue},
        {"fuchsia", clFuchsia},
        {"aqua", clAqua},
        {"white", clWhite},
        {"moneygreen", clMoneyGreen},
        {"skyblue", clSkyBlue},
        {"cream", clCream},
        {"medgray", clMedGray},
    }};
    return names;
}

bool MarkupLabel::parseMarkupColor(const QString &text, QColor *color)
{
    const QString value = text.trimmed();
    if (value.startsWith(QLatin1Char('#'))) {
        // Only the exact form '#' plus six hex digits is accepted. The digits read as 0xRRGGBB,
        // and QColor::fromRgb ignores the alpha byte, so the colour is opaque.
        if (value.size() != 7)
            return false;
        for (qsizetype i = 1; i < value.size(); ++i) {
            const char16_t c = value.at(i).unicode();
            // Non-ASCII characters are rejected before std::isxdigit sees them, keeping its
            // argument in the range it handles.
            if (c > 127 || !std::isxdigit(c))
                return false;
        }
        *color = QColor::fromRgb(value.mid(1).toUInt(nullptr, 16));
        return true;
    }
    for (const MarkupColorName &named : colorNames()) {
        if (value.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0) {
            *color = ToQColor(named.color);
            return true;
        }
    }
    return false;
}

void MarkupLabel::setText(const QString &text)
{
    QString normalized = text;
    // Only CR LF pairs become a blank; a lone CR or LF stays in the text. Only trailing spaces are
    // stripped, not tabs. The comparison is made after normalizing, so "x " after "x" does not
    // reparse.
    normalized.replace(QLatin1String("\r\n"), QLatin1String(" "));
    qsizetype end = normalized.size();
    while (end > 0 && normalized.at(end - 1) == QLatin1Char(' '))
        --end;
    normalized.truncate(end);
    if (normalized == m_text)
        return;
    m_text = normalized;
    parse();
    invalidateLayout();
}

void MarkupLabel::setMarginLeft(int margin)
{
    // Margins affect placement only, so a change relays the runs without reparsing.
    if (margin == m_marginLeft)
        return;
    m_marginLeft = margin;
    invalidateLayout();
}

void MarkupLabel::setMarginRight(int margin)
{
    if (margin == m_marginRight)
        return;
    m_marginRight = margin;
    invalidateLayout();
}

void MarkupLabel::setMarginTop(int margin)
{
    if (margin == m_marginTop)
        return;
    m_marginTop = margin;
    invalidateLayout();
}

void MarkupLabel::setBackColor(TColor color)
{
    // Colour and transparency change only the painting, so the layout is kept.
    if (color == m_backColor)
        return;
    m_backColor = color;
    update();
}

void MarkupLabel::setTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    update();
}

void MarkupLabel::parse()
{
    // Each opening b, i, u or font tag pushes the current style onto saved, and each closing tag
    // pops one. For example, "a<b>c</b>d" gives three items: plain "a", bold "c" and plain "d".
    // Tags with other names produce nothing, and their text is dropped.
    m_items.clear();
    MarkupStyle style;
    QList<MarkupStyle> saved;
    QString pending;

    auto flush = [&] {
        if (!pending.isEmpty())
            m_items.append({false, pending, style});
        pending.clear();
    };
    auto restore = [&] {
        if (!saved.isEmpty())
            style = saved.takeLast();
    };

    const QString &t = m_text;
    qsizetype i = 0;
    while (i < t.size()) {
        if (t.at(i) != QLatin1Char('<')) {
            pending.append(t.at(i++));
            continue;
        }
        // A tag ends at the first '>' after the '<', so a '>' cannot appear inside an attribute
        // value.
        const qsizetype close = t.indexOf(QLatin1Char('>'), i + 1);
        if (close < 0) {
            // An unclosed "<" is ordinary text.
            pending.append(t.mid(i));
            break;
        }
        // Text gathered so far is emitted before the tag changes the style, so it keeps the style
        // that was in force.
        flush();
        const QString content = t.mid(i + 1, close - i - 1).trimmed();
        i = close + 1;
        const qsizetype blank = content.indexOf(QLatin1Char(' '));
        const QString name = (blank < 0 ? content : content.left(blank)).toLower();
        const QString rest = blank < 0 ? QString() : content.mid(blank + 1);

        if (name == QLatin1String("b") || name == QLatin1String("i") ||
            name == QLatin1String("u")) {
            saved.append(style);
            if (name == QLatin1String("b"))
                style.bold = true;
            else if (name == QLatin1String("i"))
                style.italic = true;
            else
                style.underline = true;
        } else if (name == QLatin1String("font")) {
            saved.append(style);
            for (const auto &[attr, value] : parseAttributes(rest)) {
                if (attr == QLatin1String("face")) {
                    style.face = value;
                } else if (attr == QLatin1String("size")) {
                    bool ok = false;
                    // A size that does not parse, or is not positive, leaves the current size in
                    // place.
                    const int size = value.trimmed().toInt(&ok);
                    if (ok && size > 0)
                        style.size = size;
                } else if (attr == QLatin1String("color")) {
                    QColor color;
                    if (parseMarkupColor(value, &color))
                        style.color = color;
                }
            }
        } else if (name == QLatin1String("/b")) {
            // The switch is cleared before restore, so it goes off even when nothing is saved.
            // restore pops the most recent saved style, whichever tag pushed it.
            style.bold = false;
            restore();
        } else if (name == QLatin1String("/i")) {
            style.italic = false;
            restore();
        } else if (name == QLatin1String("/u")) {
            style.underline = false;
            restore();
        } else if (name == QLatin1String("/font")) {
            restore();
        } else if (name == QLatin1String("br")) {
            // A line break carries the current style so that an empty line gets that font's
            // height.
            Item lineBreak;
            lineBreak.lineBreak = true;
            lineBreak.style = style;
            m_items.append(lineBreak);
        }
    }
    flush();
}

QList<MarkupRun> MarkupLabel::runs() const
{
    // A hidden widget gets no resize event, so the width is compared on every call instead.
    if (!m_layoutValid || m_layoutWidth != width())
        layoutRuns();
    return m_runs;
}

void MarkupLabel::invalidateLayout()
{
    m_layoutValid = false;
    update();
}

void MarkupLabel::layoutRuns() const
{
    // Runs are first placed with top 0. finishLine then moves each run so all baselines fall at
    // lineTop + the line's largest ascent. With ascents 10 and 14 and lineTop 0, the tops become 4
    // and 0. The line then advances by its tallest run.
    m_layoutValid = true;
    m_layoutWidth = width();
    m_runs.clear();
    const int right = width() - m_marginRight;
    int x = m_marginLeft;
    int lineTop = m_marginTop;
    int line = 0;
    QList<MarkupRun> current;

    auto finishLine = [&](const MarkupStyle &style) {
        int maxAscent = 0;
        int maxHeight = 0;
        for (const MarkupRun &run : std::as_const(current)) {
            maxAscent = std::max(maxAscent, run.ascent);
            maxHeight = std::max(maxHeight, run.rect.height());
        }
        if (current.isEmpty()) // an empty line is as high as the style it stands in
            maxHeight = QFontMetrics(style.font()).height();
        for (MarkupRun &run : current) {
            run.rect.moveTop(lineTop + maxAscent - run.ascent);
            m_runs.append(run);
        }
        current.clear();
        lineTop += maxHeight;
        x = m_marginLeft;
        ++line;
    };

    for (const Item &item : std::as_const(m_items)) {
        if (item.lineBreak) {
            finishLine(item.style);
            continue;
        }
        const QFontMetrics metrics(item.style.font());
        auto place = [&](const QString &text) {
            const int advance = metrics.horizontalAdvance(text);
            current.append(
                {text, item.style, QRect(x, 0, advance, metrics.height()), metrics.ascent(), line});
            x += advance;
        };
        auto fits = [&](const QString &text) {
            return x + metrics.horizontalAdvance(text) <= right;
        };

        // A run too long for its line is broken at a blank; a run without one stays whole.
        QString rest = item.text;
        // The whole rest is tried first. Next comes the longest prefix that ends before a blank
        // and fits, searching backwards from the last blank. For example, with right 100, x 0,
        // rest "aa bb cc" measuring 120 and "aa bb" measuring 80, "aa bb" ends the line and "cc"
        // starts the next. A blank at index 0 is never a cut.
        while (!rest.isEmpty()) {
            if (fits(rest)) {
                place(rest);
                break;
            }
            qsizetype cut = -1;
            for (qsizetype b = rest.lastIndexOf(QLatin1Char(' ')); b > 0;
                 b = rest.lastIndexOf(QLatin1Char(' '), b - 1)) {
                if (fits(rest.left(b))) {
                    cut = b;
                    break;
                }
            }
            if (cut > 0) {
                place(rest.left(cut));
                finishLine(item.style);
                // The blank at the cut is dropped, so the next line does not start with it.
                rest = rest.mid(cut + 1);
                continue;
            }
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            // With no blank left there is nowhere to break, so the text is placed whole and may
            // run past the right margin.
            if (blank < 0) {
                place(rest);
                break;
            }
            if (!current.isEmpty()) {
                // Try the run on a fresh line; the blank it starts with is the break.
                finishLine(item.style);
                if (rest.startsWith(QLatin1Char(' ')))
                    rest.remove(0, 1);
                continue;
            }
            // Nothing fits even on an empty line: break at the first blank and let it overflow.
            if (blank > 0) {
                place(rest.left(blank));
                finishLine(item.style);
            }
            rest = rest.mid(blank + 1);
        }
    }
    if (!current.isEmpty())
        finishLine(MarkupStyle());
}

void MarkupLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Unless transparent, the whole widget is filled first, margins included.
    if (!m_transparent)
        painter.fillRect(rect(), ToQColor(m_backColor));
    for (const MarkupRun &run : runs()) {
        painter.setFont(run.style.font());
        painter.setPen(run.style.color);
        // drawText takes the baseline point, which is rect.top() + ascent.
        painter.drawText(QPoint(run.rect.left(), run.rect.top() + run.ascent), run.text);
    }
}

// The label handles its own clicks; they do not reach the widget below it.
void MarkupLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void MarkupLabel::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // The event is accepted before mouseUp is emitted, so the release does not also reach the
    // widget below.
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
}
