/*
 * Checks how a word card is drawn: cutting a word into morpheme pieces, turning colours and styles
 * into markup, breaking meaning text into lines, and ShowRichWord filling one MarkupLabel and
 * three QLabels. The helpers build a TRichWord from six factor strings and a format like the
 * window's starting one. They also build the expected markup and pixel widths, measured with
 * MarkupLabel::markupFont so the widths match what the label measures. Card places the labels at
 * known spots on its panel, so each test can tell which positions ShowRichWord changed.
 */
#include "MarkupLabel.h"
#include "uRichWord.h"

#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>

namespace
{

// Only Word and each slot's Factor are set; ShortMeaning, Hint and both meaning fields keep their
// defaults, so tests that need them fill them in afterwards.
TRichWord makeWord(const QString &word, const std::array<QString, FactorSlotCount> &factors)
{
    TRichWord rich;
    rich.Word = word;
    for (int slot = 0; slot < FactorSlotCount; ++slot)
        rich.Factors[slot].Factor = factors[slot];
    return rich;
}

// The window's start format: white slots, yellow roots.
TRichWordFormat startFormat()
{
    TRichWordFormat format;
    // InitRichWordFormat overwrites every colour and flag, including a preset UppercaseWord, so
    // the yellow roots must be set after it, not before.
    InitRichWordFormat(format);
    format.Colors[RootSlot] = clYellow;
    format.Colors[Root_Slot] = clYellow;
    return format;
}

QString tag(const QString &text, int size, const QString &color)
{
    // The expected markup for one drawn piece is the font tag inside a bold tag, the order
    // MakeFontTag gives for fsBold, with the colour already written as its markup name, such as
    // white or yellow.
    return QStringLiteral(
               "<b><font face=\"Times New Roman\" size=\"%1\" color=\"%2\">%3</font></b>")
        .arg(size)
        .arg(color, text);
}

int advance(const QString &text, int size)
{
    // Measures with the bold Times New Roman font the label draws with, so sums of these advances
    // equal the width ShowRichWord centres, for example the word at size 48 plus two dots at size
    // 10.
    return QFontMetrics(MarkupLabel::markupFont("Times New Roman", size, true))
        .horizontalAdvance(text);
}

// The word card: a markup label and the three plain labels on one panel.
struct Card {
    QWidget panel;
    MarkupLabel *word;
    QLabel *root1;
    QLabel *root2;
    QLabel *meanings;

    // The word label sits at x = left with the given width, and that width is what ShowRichWord
    // centres within. Both root labels start at (0, 130) and meanings at (0, 160), so the tests
    // can check that only the x positions change.
    Card(int left, int width)
    {
        panel.resize(left + width + 40, 300);
        word = new MarkupLabel(&panel);
        word->setGeometry(left, 0, width, 120);
        root1 = new QLabel(&panel);
        root1->move(0, 130);
        root2 = new QLabel(&panel);
        root2->move(0, 130);
        meanings = new QLabel(&panel);
        meanings->move(0, 160);
    }

    void show(const TRichWord &rich, const TRichWordFormat &format, bool englishOnly = false)
    {
        ShowRichWord(word, root1, root2, meanings, rich, format, englishOnly);
    }
};

} // namespace

TEST(RichWordFormat, StartsAsTheCardFirstDrawsIt)
{
    // UppercaseWord is set before the call to show that InitRichWordFormat puts it back to false.
    TRichWordFormat format;
    format.UppercaseWord = true;
    InitRichWordFormat(format);
    EXPECT_EQ(format.EnglishFontName, "Times New Roman");
    for (TColor color : format.Colors)
        EXPECT_EQ(color, clWhite);
    EXPECT_EQ(format.FontSize, 48);
    EXPECT_TRUE(format.ShowRootDot);
    EXPECT_FALSE(format.UppercaseWord);
}

TEST(SplitWordByFactors, CutsTheWordAtItsMorphemesInSlotOrder)
{
    struct Case {
        const char *name;
        QString word;
        std::array<QString, FactorSlotCount> factors;
        QStringList pieces;
    };
    // Each factor is searched once, in slot order, from where the last found factor ended, and the
    // text between matches stays as plain pieces. In the first case "un" is found at 0 and
    // "believe" matches as "believ", one letter shorter, at 2. In "ableun", "un" is found at 4, so
    // "able" before it is a plain piece and the later search for "able" starts at 6 and finds
    // nothing. In "Unit", "un" does not match "Un", so the only cut is at "it".
    const Case cases[] = {
        {"prefix, shortened root, suffix",
         "unbelievable",
         {"un", "", "believe", "", "", "able"},
         {"un", "believ", "able"}},
        {"no factors", "cat", {}, {"cat"}},
        {"factor not in the word", "cat", {"", "", "dog", "", "", ""}, {"cat"}},
        {"a factor twice: first occurrence, the rest stays whole",
         "tomtom",
         {"", "", "tom", "", "", ""},
         {"tom", "tom"}},
        {"search goes on after the last factor found",
         "ableun",
         {"un", "", "", "", "", "able"},
         {"able", "un"}},
        {"case-sensitive", "Unit", {"un", "", "it", "", "", ""}, {"Un", "it"}},
        {"all six slots",
         "abcdefghijklm",
         {"b", "d", "f", "h", "j", "l"},
         {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m"}},
        {"empty word", "", {"un", "", "", "", "", ""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitWordByFactors(c.word, makeWord(c.word, c.factors).Factors), c.pieces);
    }

    // The "x" values show that SplitAtFactor overwrites its outputs. It matches only the whole
    // factor: "believe" is not in "believable", so all of the text goes to after, and the
    // one-letter-shorter match seen above is not SplitAtFactor's own.
    QString before = "x", found = "x", after;
    SplitAtFactor("believable", "believe", before, found, after);
    EXPECT_TRUE(before.isEmpty());
    EXPECT_TRUE(found.isEmpty());
    EXPECT_EQ(after, "believable");
}

TEST(ColorToMarkup, WritesNamedColoursByNameAndOthersAsRgbHex)
{
    // TColor keeps red in its low byte, so the hex output reverses the byte order: 0x004080FF
    // gives #ff8040. 0x00FFFFFE, one step off white, has no name and comes out as #feffff.
    const std::pair<TColor, QString> cases[] = {
        {clWhite, "white"},           {clYellow, "yellow"},
        {clMaroon, "maroon"},         {clNavy, "navy"},
        {clSkyBlue, "skyblue"},       {clMedGray, "medgray"},
        {clMoneyGreen, "moneygreen"}, {clCream, "cream"},
        {0x004080FF, "#ff8040"},      {0x00010203, "#030201"},
        {0x00FFFFFE, "#feffff"},
    };
    for (const auto &[color, text] : cases)
        EXPECT_EQ(ColorToMarkup(color), text) << std::hex << color;
}

TEST(MakeFontTag, WrapsBoldThenItalicThenUnderline)
{
    // With no style the bare font tag comes back. Bold is wrapped first, so it sits innermost, and
    // underline sits outermost.
    const QString font = "<font face=\"Arial\" size=\"9\" color=\"#ff8040\">x</font>";
    EXPECT_EQ(MakeFontTag("x", "Arial", 9, 0x4080FF, {}), font);
    EXPECT_EQ(MakeFontTag("x", "Arial", 9, 0x4080FF, fsBold), "<b>" + font + "</b>");
    EXPECT_EQ(MakeFontTag("x", "Arial", 9, 0x4080FF, fsBold | fsItalic | fsUnderline),
              "<u><i><b>" + font + "</b></i></u>");
}

TEST(BreakLineInMiddle, TurnsTheLastBlankOfTheFirstHalfIntoCr)
{
    // Only a blank inside the first half becomes \r. In "abcdefgh ij" the one blank is at index 8
    // of 11, in the second half, so the text stays unchanged.
    const std::pair<QString, QString> cases[] = {
        {"aaa bbb ccc ddd", "aaa\rbbb ccc ddd"},
        {"a b c d e f g h", "a b c\rd e f g h"},
        {"abcdefgh ij", "abcdefgh ij"}, // no blank in the first half
        {"", ""},
        // Non-ASCII characters count two, as in a double-byte code page.
        {QString::fromUtf8("中文 中文 中文"), QString::fromUtf8("中文 中文\r中文")},
    };
    for (const auto &[text, broken] : cases)
        EXPECT_EQ(BreakLineInMiddle(text), broken) << text.toStdString();
}

TEST(BreakLinesToWidth, BreaksAtBlanksAndBetweenChineseOrJapaneseCharacters)
{
    // One named font at one size gives all cases the same metrics. Each width is the advance of
    // widest, so exactly that text fits on a line.
    const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 10));
    struct Case {
        QString text;
        QString widest; // the line width is this text's
        QString broken;
    };
    // "well-known" is wider than the line but stays whole, since Latin text breaks only at blanks.
    // Chinese breaks between any two characters. In "ですね。" the full stop may not start a line, so
    // "ね" goes down with it, leaving two characters where three would fit.
    const Case cases[] = {
        {"aaa bbb", "aaa", "aaa\rbbb"},
        {"well-known fact", "well-", "well-known\rfact"}, // a hyphen is no place to break here
        {QString::fromUtf8("谨慎的小心的"), QString::fromUtf8("谨慎的"),
         QString::fromUtf8("谨慎的\r小心的")},
        // A closing mark never starts a line.
        {QString::fromUtf8("ですね。"), QString::fromUtf8("ですね"),
         QString::fromUtf8("です\rね。")},
    };
    for (const auto &[text, widest, broken] : cases)
        EXPECT_EQ(BreakLinesToWidth(text, metrics, metrics.horizontalAdvance(widest)), broken)
            << text.toStdString();
}

TEST(ShowRichWord, DrawsUnbelievableInColouredPiecesWithDots)
{
    Card card(0, 700);
    const TRichWord rich = makeWord("unbelievable", {"un", "", "believe", "", "", "able"});
    card.show(rich, startFormat());

    // Prefix and suffix take the white slot colours and the root takes yellow. A yellow dot at
    // size 10, which is 48 × 0.2, stands on each side of the root.
    EXPECT_EQ(card.word->text(), tag("un", 48, "white") + tag(".", 10, "yellow") +
                                     tag("believ", 48, "yellow") + tag(".", 10, "yellow") +
                                     tag("able", 48, "white"));
    const int width = advance("unbelievable", 48) + 2 * advance(".", 10);
    // The left margin is half the spare width of the 700-pixel card, and no right margin is set.
    EXPECT_EQ(card.word->marginLeft(), (700 - width) / 2);
    EXPECT_EQ(card.word->marginRight(), 0);
}

TEST(ShowRichWord, ColoursPiecesOnlyByTheirOwnSlots)
{
    struct Case {
        const char *name;
        QString word;
        std::array<QString, FactorSlotCount> factors;
        bool uppercase;
        bool dots;
        QString markup;
    };
    // Each slot gets its own colour, so a piece's colour shows which slot matched it. With
    // uppercase, pieces are matched in the word as written and only then raised, keeping their
    // slot colours; in café only a to z are raised.
    const Case cases[] = {
        {"no factors: one white piece, no dot", "cat", {}, false, true, tag("cat", 48, "white")},
        {"one-letter factor never colours by the shortened rule",
         "xab",
         {"", "", "a", "", "", ""},
         false,
         false,
         tag("x", 48, "white") + tag("a", 48, "yellow") + tag("b", 48, "white")},
        {"upper case coloured by the piece as it stands in the word",
         "unbelievable",
         {"un", "", "believe", "", "", "able"},
         true,
         false,
         tag("UN", 48, "lime") + tag("BELIEV", 48, "yellow") + tag("ABLE", 48, "aqua")},
        {"only a to z go to capitals",
         QString::fromUtf8("café"),
         {},
         true,
         false,
         tag(QString::fromUtf8("CAFé"), 48, "white")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TRichWordFormat format = startFormat();
        format.Colors = {clLime, clRed, clYellow, clYellow, clRed, clAqua};
        format.UppercaseWord = c.uppercase;
        format.ShowRootDot = c.dots;
        Card card(0, 1000);
        card.show(makeWord(c.word, c.factors), format);
        EXPECT_EQ(card.word->text(), c.markup);
    }

    // Without dots none is counted in the width either.
    TRichWordFormat format = startFormat();
    format.ShowRootDot = false;
    Card card(0, 700);
    card.show(makeWord("unbelievable", {"un", "", "believe", "", "", "able"}), format);
    EXPECT_EQ(card.word->marginLeft(), (700 - advance("unbelievable", 48)) / 2);
}

TEST(ShowRichWord, ShrinksAWordWiderThanTheCardAndCentresIt)
{
    const int cardWidth = 200;
    Card card(0, cardWidth);
    card.show(makeWord("unbelievable", {"un", "", "believe", "", "", "able"}), startFormat());

    const int width = advance("unbelievable", 48) + 2 * advance(".", 10);
    ASSERT_GT(width, cardWidth);
    // To shrink, 48 is scaled by card width over drawn width, rounded, and reduced by one point,
    // and each dot is a fifth of that, rounded. If the word measured 400 pixels, the size would be
    // 24 − 1 = 23 and the dot round(4.6) = 5.
    const int size = int(std::nearbyint(48.0 * cardWidth / width)) - 1;
    const int dot = int(std::nearbyint(size * 0.2));
    EXPECT_EQ(card.word->text(), tag("un", size, "white") + tag(".", dot, "yellow") +
                                     tag("believ", size, "yellow") + tag(".", dot, "yellow") +
                                     tag("able", size, "white"));
    const int drawn = advance("unbelievable", size) + 2 * advance(".", dot);
    EXPECT_EQ(card.word->marginLeft(), (cardWidth - drawn) / 2);

    // The label lays the pieces out on one line inside the card.
    const QList<MarkupRun> runs = card.word->runs();
    ASSERT_EQ(runs.size(), 5);
    for (const MarkupRun &run : runs)
        EXPECT_EQ(run.line, 0);
    EXPECT_GE(runs.first().rect.left(), 0);
    EXPECT_LE(runs.last().rect.left() + runs.last().rect.width(), cardWidth);
}

TEST(ShowRichWord, DrawsAnEmptyWordAsNothing)
{
    Card card(0, 300);
    // Old markup is set first to show that an empty word clears it rather than leaving it on the
    // card.
    card.word->setText("<b>old</b>");
    card.show(TRichWord(), startFormat());
    EXPECT_TRUE(card.word->text().isEmpty());
    EXPECT_TRUE(card.word->runs().isEmpty());
}

TEST(ShowRichWord, PlacesTheRootMeaningsUnderTheWord)
{
    const int L = 20, W = 400;
    {
        SCOPED_TRACE("one root: centred under the word");
        Card card(L, W);
        TRichWord rich = makeWord("believer", {"", "", "believ", "", "", ""});
        rich.Factors[RootSlot].ShortMeaning = "trust & faith & hope";
        // The \r in the hint becomes \n in the tooltip. root2 is moved to 77 beforehand to show
        // that, with one root, it stays where it was and gets no text.
        rich.Factors[RootSlot].Hint = "believ = trust\rbelief = faith";
        card.root2->move(77, 130);
        card.show(rich, startFormat());
        EXPECT_EQ(card.root1->text(), "trust & faith & hope"); // every ampersand shows
        EXPECT_EQ(card.root1->toolTip(), "believ = trust\nbelief = faith");
        EXPECT_EQ(card.root1->x(), L + (W - card.root1->width()) / 2);
        EXPECT_EQ(card.root1->y(), 130);
        EXPECT_EQ(card.root2->x(), 77); // not moved
        EXPECT_TRUE(card.root2->text().isEmpty());
    }
    {
        SCOPED_TRACE("two roots: 15 pixels either side of the centre");
        Card card(L, W);
        TRichWord rich = makeWord("photograph", {"", "", "photo", "graph", "", ""});
        rich.Factors[RootSlot].ShortMeaning = "light";
        rich.Factors[Root_Slot].ShortMeaning = "write";
        card.show(rich, startFormat());
        // With L = 20 and W = 400 the centre is 220, so root1 ends at 205 and root2 starts at 235.
        EXPECT_EQ(card.root1->x() + card.root1->width(), L + W / 2 - 15);
        EXPECT_EQ(card.root2->x(), L + W / 2 + 15);
    }
    {
        SCOPED_TRACE("a long first meaning: moved to 5 and cut 4 pixels before the second");
        Card card(0, 200);
        TRichWord rich = makeWord("photograph", {"", "", "photo", "graph", "", ""});
        rich.Factors[RootSlot].ShortMeaning = "light, brightness, radiance, illumination";
        rich.Factors[Root_Slot].ShortMeaning = "write";
        card.show(rich, startFormat());
        // A centre of 100 puts root2 at 115, while root1 is moved to x = 5 and cut to 115 − 5 − 4
        // = 106 pixels wide.
        EXPECT_EQ(card.root1->x(), 5);
        EXPECT_EQ(card.root2->x(), 100 + 15);
        EXPECT_EQ(card.root1->width(), 115 - 5 - 4);
    }
}

TEST(ShowRichWord, ChoosesTheMeaningByLanguage)
{
    struct Case {
        const char *name;
        QString native;
        bool englishOnly;
        QString caption;
    };
    // Native meanings show unless englishOnly is set or they hold nothing or only whitespace. The
    // tooltip holds the English meanings in every case.
    const Case cases[] = {
        {"native", QString::fromUtf8("相信"), false, QString::fromUtf8("相信")},
        {"English only", QString::fromUtf8("相信"), true, "to trust"},
        {"blank native falls back to English", " \t\r\n", false, "to trust"},
        {"empty native falls back to English", "", false, "to trust"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Card card(0, 400);
        TRichWord rich = makeWord("believe", {});
        rich.NativeMeanings = c.native;
        rich.EnglishMeanings = "to trust";
        card.show(rich, startFormat(), c.englishOnly);
        EXPECT_EQ(card.meanings->text(), c.caption);
        EXPECT_EQ(card.meanings->toolTip(), "to trust");
        // The caption is centred on 200, the card's middle, but never starts left of x = 5.
        EXPECT_EQ(card.meanings->x(), std::max(5, 200 - card.meanings->width() / 2));
        EXPECT_EQ(card.meanings->y(), 160);
    }
}

TEST(ShowRichWord, BreaksAMeaningWiderThanTheCard)
{
    // Where both halves fit, the meaning is broken once, at the last blank of its first half.
    const int halfWidth =
        QLabel().fontMetrics().horizontalAdvance(QStringLiteral("without proof or evidence"));
    // The card is 20 pixels wider than the longer half, so one break at the middle suffices, and
    // the label text holds \n where the break falls.
    Card wide(0, halfWidth + 20);
    TRichWord rich = makeWord("word", {});
    rich.EnglishMeanings = "to hold as true without proof or evidence";
    wide.show(rich, startFormat());
    EXPECT_EQ(wide.meanings->text(), "to hold as true\nwithout proof or evidence");
    EXPECT_EQ(wide.meanings->x(), std::max(5, (halfWidth + 20) / 2 - wide.meanings->width() / 2));

    Card card(0, 150);

    // No blank in the first half: broken at the blanks after it.
    rich.EnglishMeanings = "incomprehensibilities and more";
    // The first blank is at index 21 of 30, past the middle at 15.
    card.show(rich, startFormat());
    EXPECT_EQ(card.meanings->text(), "incomprehensibilities\nand more");
    EXPECT_LE(card.meanings->width(), 150);

    // A single word wider than the card even at the smallest size is cut with an ellipsis,
    // 5 pixels clear of each side.
    rich.EnglishMeanings = "pneumonoultramicroscopicsilicovolcanoconiosis";
    card.show(rich, startFormat());
    const QString shown = card.meanings->text();
    ASSERT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    // The shown text is the start of the word followed by the ellipsis, drawn at
    // MinMeaningsPointSize once no larger size fits.
    EXPECT_TRUE(rich.EnglishMeanings.startsWith(shown.chopped(1))) << shown.toStdString();
    EXPECT_EQ(card.meanings->font().pointSize(), MinMeaningsPointSize);
    EXPECT_GE(card.meanings->x(), 5);
    EXPECT_LE(card.meanings->x() + card.meanings->width(), 150 - 5);
}

TEST(ShowRichWord, BreaksALongMeaningIntoAsManyLinesAsTheCardNeeds)
{
    Card card(0, 150);
    TRichWord rich = makeWord("word", {});
    rich.EnglishMeanings =
        "to take someone away illegally by force or by deception, especially in order to "
        "demand money for their return";
    card.show(rich, startFormat());
    // Joining the lines with single spaces gives back the whole meaning, so each break replaced
    // exactly one blank. The limit of 140 is the card's 150 pixels less 5 on each side.
    const QStringList lines = card.meanings->text().split(u'\n');
    EXPECT_GT(lines.size(), 2);
    EXPECT_EQ(lines.join(u' '), rich.EnglishMeanings); // no text lost
    // Every line on the card, 5 pixels clear of its edges.
    EXPECT_LE(card.meanings->width(), 150);
    EXPECT_GE(card.meanings->x(), 5);
    EXPECT_LE(card.meanings->x() + card.meanings->width(), 150);
    for (const QString &line : lines)
        EXPECT_LE(card.meanings->fontMetrics().horizontalAdvance(line), 140) << line.toStdString();
}
