#include "uRichWord.h"

#include "MarkupLabel.h"

#include <QFontMetrics>
#include <QLabel>
#include <QStringEncoder>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// To the nearest whole number, halves to the even neighbour (48 * 0.2 = 9.6 gives 10).
int RoundHalfEven(double value)
{
    double rounded = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5)
        rounded = 2.0 * std::round(value / 2.0);
    return static_cast<int>(rounded);
}

// A card far narrower than the word could ask for no size at all; one point is the least.
int DotSize(int size)
{
    return std::max(1, RoundHalfEven(size * 0.2));
}

// Only a to z change, as in the word's stored form.
QString UpperAscii(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    }
    return result;
}

bool IsBlankText(const QString &text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// Labels break lines at LF; a lone CR (as the word data and BreakLineInMiddle hold it) too.
QString ForDisplay(const QString &text)
{
    QString result = text;
    result.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return result;
}

// Length in the system's code page. Where that is UTF-8 a character outside ASCII counts two,
// as it does in the double-byte code pages the line break was meant for.
qsizetype AnsiLength(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    if (qstrcmp(encoder.name(), "UTF-8") != 0)
        return QByteArray(encoder(text)).size();
    qsizetype length = 0;
    for (QChar c : text) {
        if (c.unicode() < 0x80)
            length += 1;
        else if (!c.isLowSurrogate())
            length += 2;
    }
    return length;
}

bool IsChineseOrJapanese(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
        return true;
    default:
        return false;
    }
}

// Whether the character just before or just at pos is Chinese or Japanese.
bool BesideChineseOrJapanese(const QString &text, qsizetype pos)
{
    if (pos > 0) {
        qsizetype start = pos - 1;
        if (start > 0 && text.at(start).isLowSurrogate() && text.at(start - 1).isHighSurrogate())
            --start;
        if (IsChineseOrJapanese(QStringView(text).mid(start, pos - start).toUcs4().value(0)))
            return true;
    }
    if (pos < text.size()) {
        const qsizetype length = text.at(pos).isHighSurrogate() && pos + 1 < text.size() ? 2 : 1;
        if (IsChineseOrJapanese(QStringView(text).mid(pos, length).toUcs4().value(0)))
            return true;
    }
    return false;
}

// A text without blanks cut where its lines may break: Chinese and Japanese text between
// characters as the line-breaking rules allow; other scripts (a hyphen too) stay whole.
QStringList SplitAtCharacterBreaks(const QString &word)
{
    QStringList pieces;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Line, word);
    qsizetype start = 0;
    for (qsizetype pos = finder.toNextBoundary(); pos > 0 && pos < word.size();
         pos = finder.toNextBoundary()) {
        if (BesideChineseOrJapanese(word, pos)) {
            pieces.append(word.mid(start, pos - start));
            start = pos;
        }
    }
    pieces.append(word.mid(start));
    return pieces;
}

// Works on its own copies of the word and the format.
class WordMarkupBuilder
{
public:
    WordMarkupBuilder(const TRichWord &word, const TRichWordFormat &format)
        : m_word(word), m_format(format)
    {
    }

    // Width in pixels of the word drawn at the given size, its dots included.
    int MeasureWordWidth(int count, int size) const
    {
        const QString word = m_format.UppercaseWord ? UpperAscii(m_word.Word) : m_word.Word;
        int width = QFontMetrics(MarkupLabel::markupFont(m_format.EnglishFontName, size, true))
                        .horizontalAdvance(word);
        if (m_format.ShowRootDot && count > 1) {
            const QFont dotFont =
                MarkupLabel::markupFont(m_format.EnglishFontName, DotSize(size), true);
            width += (count - 1) * QFontMetrics(dotFont).horizontalAdvance(QLatin1Char('.'));
        }
        return width;
    }

    // The size at which a word of this width fits the label.
    int DrawingSize(int wordWidth, int labelWidth) const
    {
        if (wordWidth <= labelWidth)
            return m_format.FontSize;
        const double scaled = double(m_format.FontSize) * labelWidth / wordWidth;
        return std::max(1, RoundHalfEven(scaled) - 1);
    }

    TColor GetFactorColor(const QString &piece) const
    {
        for (int slot = 0; slot < FactorSlotCount; ++slot) {
            if (m_word.Factors[slot].Factor == piece)
                return m_format.Colors[slot];
        }
        // A root stored with the final letter the word drops (believe in believable).
        for (int slot = 0; slot < FactorSlotCount; ++slot) {
            const QString &factor = m_word.Factors[slot].Factor;
            if (!factor.isEmpty() && factor.chopped(1) == piece)
                return m_format.Colors[slot];
        }
        return clWhite;
    }

    QString BuildWordMarkup(const QStringList &pieces, int count, int labelWidth) const
    {
        const int size = DrawingSize(MeasureWordWidth(count, m_format.FontSize), labelWidth);
        QString markup;
        for (int i = 0; i < count; ++i) {
            const QString &piece = pieces.at(i);
            markup += MakeFontTag(m_format.UppercaseWord ? UpperAscii(piece) : piece,
                                  m_format.EnglishFontName, size, GetFactorColor(piece), fsBold);
            if (m_format.ShowRootDot && i < count - 1)
                markup += MakeFontTag(QStringLiteral("."), m_format.EnglishFontName, DotSize(size),
                                      clYellow, fsBold);
        }
        return markup;
    }

private:
    const TRichWord m_word;
    const TRichWordFormat m_format;
};

void SetAutoSizedText(QLabel *label, const QString &text)
{
    label->setText(ForDisplay(text));
    label->adjustSize();
}

void MoveLeft(QLabel *label, int left)
{
    label->move(left, label->y());
}

} // namespace

void InitRichWordFormat(TRichWordFormat &format)
{
    format = TRichWordFormat();
    format.EnglishFontName = QStringLiteral("Times New Roman");
    format.Colors.fill(clWhite);
    format.FontSize = 48;
    format.ShowRootDot = true;
}

void SplitAtFactor(const QString &text, const QString &factor, QString &before, QString &found,
                   QString &after)
{
    const qsizetype pos = factor.isEmpty() ? -1 : text.indexOf(factor, 0, Qt::CaseSensitive);
    if (pos < 0) {
        before.clear();
        found.clear();
        after = text;
        return;
    }
    before = text.left(pos);
    found = factor;
    after = text.mid(pos + factor.size());
}

QStringList SplitWordByFactors(const QString &word,
                               const std::array<TWordFactor, FactorSlotCount> &factors)
{
    QStringList pieces;
    QString rest = word;
    for (const TWordFactor &factor : factors) {
        if (factor.Factor.isEmpty())
            continue;
        QString before, found, after;
        SplitAtFactor(rest, factor.Factor, before, found, after);
        if (found.isEmpty())
            continue;
        if (!before.isEmpty())
            pieces.append(before);
        pieces.append(found);
        rest = after;
    }
    if (!rest.isEmpty())
        pieces.append(rest);
    return pieces;
}

QString ColorToMarkup(TColor color)
{
    const TColor value = ColorToRGB(color);
    for (const MarkupColorName &named : MarkupLabel::colorNames()) {
        if (named.color == value)
            return QString::fromLatin1(named.name);
    }
    const quint32 rgb = quint32(value);
    return QStringLiteral("#%1%2%3")
        .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

QString MakeFontTag(const QString &text, const QString &face, int size, TColor color,
                    TFontStyles styles)
{
    QString tag = QStringLiteral("<font face=\"%1\" size=\"%2\" color=\"%3\">")
                      .arg(face, QString::number(size), ColorToMarkup(color)) +
                  text + QStringLiteral("</font>");
    if (styles.testFlag(fsBold))
        tag = QStringLiteral("<b>") + tag + QStringLiteral("</b>");
    if (styles.testFlag(fsItalic))
        tag = QStringLiteral("<i>") + tag + QStringLiteral("</i>");
    if (styles.testFlag(fsUnderline))
        tag = QStringLiteral("<u>") + tag + QStringLiteral("</u>");
    return tag;
}

QString BreakLineInMiddle(const QString &text)
{
    QString result = text;
    const qsizetype start = std::min<qsizetype>(AnsiLength(text) / 2, text.size());
    for (qsizetype pos = start; pos >= 1; --pos) {
        if (result.at(pos - 1) == QLatin1Char(' ')) {
            result[pos - 1] = QLatin1Char('\r');
            break;
        }
    }
    return result;
}

QString BreakLinesToWidth(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    for (const QString &given : text.split(QLatin1Char('\r'))) {
        QString line;
        for (const QString &word : given.split(QLatin1Char(' '))) {
            QString joint = QStringLiteral(" ");
            for (const QString &piece : SplitAtCharacterBreaks(word)) {
                const QString longer = line.isEmpty() ? piece : line + joint + piece;
                if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                    lines.append(line);
                    line = piece;
                } else {
                    line = longer;
                }
                joint.clear();
            }
        }
        lines.append(line);
    }
    return lines.join(QLatin1Char('\r'));
}

void ShowRichWord(MarkupLabel *richWordLabel, QLabel *root1Label, QLabel *root2Label,
                  QLabel *meaningsLabel, const TRichWord &richWord, const TRichWordFormat &format,
                  bool englishOnly)
{
    const WordMarkupBuilder builder(richWord, format);
    const int W = richWordLabel->width();
    const int L = richWordLabel->x();

    const QStringList pieces = SplitWordByFactors(richWord.Word, richWord.Factors);
    const int count = int(pieces.size());

    const int width = builder.MeasureWordWidth(count, format.FontSize);
    const int size = builder.DrawingSize(width, W);
    const int drawnWidth = width > W ? builder.MeasureWordWidth(count, size) : width;
    richWordLabel->setMarginLeft((W - drawnWidth) / 2);
    richWordLabel->setMarginRight(0);
    richWordLabel->setText(builder.BuildWordMarkup(pieces, count, W));

    // A label without a buddy shows "&" as it is, so the meanings need no doubling here.
    const TWordFactor &root = richWord.Factors[RootSlot];
    const TWordFactor &root_ = richWord.Factors[Root_Slot];
    root1Label->setTextFormat(Qt::PlainText);
    root2Label->setTextFormat(Qt::PlainText);
    SetAutoSizedText(root1Label, root.ShortMeaning);
    SetAutoSizedText(root2Label, root_.ShortMeaning);
    root1Label->setToolTip(ForDisplay(root.Hint));
    root2Label->setToolTip(ForDisplay(root_.Hint));

    if (root_.Factor.isEmpty()) {
        MoveLeft(root1Label, L + (W - root1Label->width()) / 2);
    } else {
        MoveLeft(root1Label, L + W / 2 - 15 - root1Label->width());
        MoveLeft(root2Label, L + W / 2 + 15);
    }
    if (root1Label->x() < 5)
        MoveLeft(root1Label, 5);
    if (!root2Label->text().isEmpty() && root2Label->x() < root1Label->x() + root1Label->width())
        root1Label->resize(root2Label->x() - root1Label->x() - 4, root1Label->height());

    QString caption = richWord.EnglishMeanings;
    if (!englishOnly && !IsBlankText(richWord.NativeMeanings))
        caption = richWord.NativeMeanings;
    meaningsLabel->setTextFormat(Qt::PlainText);
    meaningsLabel->setToolTip(ForDisplay(richWord.EnglishMeanings));
    meaningsLabel->setProperty(MeaningsCaptionProperty, caption);
    LayOutMeanings(meaningsLabel, L, W);
}

void LayOutMeanings(QLabel *meaningsLabel, int L, int W)
{
    const QString caption = meaningsLabel->property(MeaningsCaptionProperty).toString();
    // Lines stay 5 pixels clear of each side, where the level frame lies.
    const int lineWidth = W - 10;
    auto layOut = [&] {
        SetAutoSizedText(meaningsLabel, caption);
        if (meaningsLabel->width() > lineWidth)
            SetAutoSizedText(meaningsLabel, BreakLineInMiddle(caption));
        if (meaningsLabel->width() > lineWidth)
            SetAutoSizedText(meaningsLabel,
                             BreakLinesToWidth(caption, meaningsLabel->fontMetrics(), lineWidth));
    };
    layOut();
    const QWidget *card = meaningsLabel->parentWidget();
    const int room = card ? card->height() - CardBottomMargin - meaningsLabel->y()
                          : std::numeric_limits<int>::max();
    // Lines still wider than the card (a long run without blanks) or running past its bottom
    // edge get smaller type, as far as it stays readable.
    QFont font = meaningsLabel->font();
    while ((meaningsLabel->width() > lineWidth || meaningsLabel->height() > room) &&
           font.pointSize() > MinMeaningsPointSize) {
        font.setPointSize(font.pointSize() - 1);
        meaningsLabel->setFont(font);
        layOut();
    }
    // Still too long at the smallest size: the lines that fit stay, the last one ending in an
    // ellipsis; the whole meaning is the label's hint and on the property page.
    const QFontMetrics metrics = meaningsLabel->fontMetrics();
    QStringList lines = meaningsLabel->text().split(QLatin1Char('\n'));
    while (meaningsLabel->height() > room && lines.size() > 1) {
        const QString dropped = lines.takeLast();
        // A break between Chinese characters took no blank away.
        const QString joint = BesideChineseOrJapanese(lines.last() + dropped, lines.last().size())
                                  ? QString()
                                  : QStringLiteral(" ");
        lines.last() =
            metrics.elidedText(lines.last() + joint + dropped, Qt::ElideRight, lineWidth);
        SetAutoSizedText(meaningsLabel, lines.join(QLatin1Char('\r')));
    }
    // A run that has no place to break and is wider than the card even at the smallest size.
    if (meaningsLabel->width() > lineWidth) {
        for (QString &line : lines)
            line = metrics.elidedText(line, Qt::ElideRight, lineWidth);
        SetAutoSizedText(meaningsLabel, lines.join(QLatin1Char('\r')));
    }
    MoveLeft(meaningsLabel, std::max(5, L + W / 2 - meaningsLabel->width() / 2));
}
