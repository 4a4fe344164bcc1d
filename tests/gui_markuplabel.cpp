/*
 * Tests for MarkupLabel, which turns a small tag markup into styled runs, lays them out on lines
 * and paints them. The parser cases check the style each run gets and the line it is on. The text
 * cases check how CR LF and trailing blanks are handled and that setting the same text again
 * causes no repaint. The layout cases check baselines, margins and wrapping, and the paint cases
 * check the background fill and transparency. The last case checks the mouse-up signal. makeLabel
 * builds a sized label, EventCounter counts events from outside the label, and hasPixel looks for
 * a colour inside a rectangle.
 */
#include "MarkupLabel.h"

#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace
{

// One run as the parser should produce it, with its colour as 24-bit RGB and line as the 0-based
// line index that a br tag increments.
struct ExpectedRun {
    QString text;
    QString face;
    int size;
    QRgb color;
    bool bold, italic, underline;
    int line;
};

// The name is fed to SCOPED_TRACE, so a failed expectation reports which markup produced it.
struct ParseCase {
    const char *name;
    QString markup;
    QList<ExpectedRun> runs;
};

// The width matters because layout breaks runs that do not fit, while the 200 height is not
// checked by the parser cases.
std::unique_ptr<MarkupLabel> makeLabel(const QString &text, int width = 600)
{
    auto label = std::make_unique<MarkupLabel>();
    label->resize(width, 200);
    label->setText(text);
    return label;
}

// Counts events of one type without touching the label's code.
class EventCounter : public QObject
{
public:
    explicit EventCounter(QEvent::Type type) : m_type(type) {}
    int count = 0;
    // Returning false lets every event go on to the label, so counting never changes its
    // behaviour.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return false;
    }

private:
    QEvent::Type m_type;
};

bool hasPixel(const QImage &image, const QRect &area, QRgb rgb)
{
    // The area is clamped to the image, so a rectangle reaching outside it (for example a run
    // starting at x = -20) is scanned only from x = 0. Alpha is masked off before comparing.
    for (int y = std::max(0, area.top()); y <= std::min(image.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(image.width() - 1, area.right()); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == rgb)
                return true;
    return false;
}

} // namespace

TEST(MarkupLabelParser, GivesEachRunTheStyleOfItsTags)
{
    // Every unstyled run in these cases expects face arial, size 12, black, and no bold, italic or
    // underline.
    const QString a = QStringLiteral("arial");
    const QList<ParseCase> cases = {
        {"start style", "plain", {{"plain", a, 12, 0x000000, false, false, false, 0}}},
        {"nesting restores the saved style",
         "<b>a<i>b</i>c</b>d",
         {{"a", a, 12, 0, true, false, false, 0},
          {"b", a, 12, 0, true, true, false, 0},
          {"c", a, 12, 0, true, false, false, 0},
          {"d", a, 12, 0, false, false, false, 0}}},
        {"font attributes, upper-case tags",
         "<U><FONT FACE=\"Verdana\" Size=\"20\" color=\"#FF8040\">x</FONT>y</U>z",
         {{"x", "Verdana", 20, 0xFF8040, false, false, true, 0},
          {"y", a, 12, 0, false, false, true, 0},
          {"z", a, 12, 0, false, false, false, 0}}},
        {"named colours in any case",
         "<font color=\"YeLLow\">x</font><font color=\"skyblue\">y</font>",
         {{"x", a, 12, 0xFFFF00, false, false, false, 0},
          {"y", a, 12, 0xA6CAF0, false, false, false, 0}}},
        {"bad size and colour keep the style",
         "<font size=\"20\" color=\"red\"><font size=\"12.5\" color=\"#12345g\">x</font>"
         "<font size=\"big\" color=\"clRed\">y</font><font color=\"#fff\">z</font></font>",
         {{"x", a, 20, 0xFF0000, false, false, false, 0},
          {"y", a, 20, 0xFF0000, false, false, false, 0},
          {"z", a, 20, 0xFF0000, false, false, false, 0}}},
        {"closing tag with nothing saved only drops its style",
         "</b></font>x",
         {{"x", a, 12, 0, false, false, false, 0}}},
        {"other tags are ignored",
         "<p>a</p><img src=\"x\">b",
         {{"a", a, 12, 0, false, false, false, 0}, {"b", a, 12, 0, false, false, false, 0}}},
        {"br starts a new line",
         "a<br>b<BR>",
         {{"a", a, 12, 0, false, false, false, 0}, {"b", a, 12, 0, false, false, false, 1}}},
        {"an unclosed < is text", "a<b", {{"a<b", a, 12, 0, false, false, false, 0}}},
        {"CR LF becomes a blank", "a\r\nb", {{"a b", a, 12, 0, false, false, false, 0}}},
    };
    // An ASSERT inside this loop returns from the whole test, so a run-count mismatch skips all
    // later cases.
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto label = makeLabel(c.markup);
        const QList<MarkupRun> runs = label->runs();
        ASSERT_EQ(runs.size(), c.runs.size());
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const ExpectedRun &e = c.runs[i];
            const MarkupRun &r = runs[i];
            EXPECT_EQ(r.text, e.text);
            EXPECT_EQ(r.style.face, e.face);
            EXPECT_EQ(r.style.size, e.size);
            // The alpha byte is masked off, so only the colour is compared.
            EXPECT_EQ(r.style.color.rgb() & 0xFFFFFF, e.color);
            EXPECT_EQ(r.style.bold, e.bold);
            EXPECT_EQ(r.style.italic, e.italic);
            EXPECT_EQ(r.style.underline, e.underline);
            EXPECT_EQ(r.line, e.line);
        }
    }
}

TEST(MarkupLabelText, ReplacesCrLfAndDropsTrailingBlanks)
{
    MarkupLabel label;
    // "a\r\nb \r\n  " becomes "a b  " after CR LF turns into blanks, and then "a b" once the
    // trailing blanks are dropped.
    label.setText("a\r\nb \r\n  ");
    EXPECT_EQ(label.text(), "a b");
}

TEST(MarkupLabelText, SameTextAgainDoesNotRepaint)
{
    QWidget window;
    window.resize(300, 100);
    auto *label = new MarkupLabel(&window);
    label->resize(300, 100);
    label->setText("<b>word</b>");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Flushes the initial show and paint so the counter below sees only paints caused by the next
    // setText.
    QCoreApplication::processEvents();

    EventCounter counter(QEvent::Paint);
    label->installEventFilter(&counter);
    // After trailing blanks are dropped this equals the current text, so no paint is expected.
    label->setText("<b>word</b>  ");
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.count, 0);

    // Text that differs must schedule at least one repaint.
    label->setText("<b>other</b>");
    QCoreApplication::processEvents();
    EXPECT_GT(counter.count, 0);
}

TEST(MarkupLabelLayout, RunsOfALineShareTheBaseline)
{
    const auto label = makeLabel("<font size=\"40\">Big</font><font size=\"8\">.</font>"
                                 "<font size=\"20\">mid</font><br>next");
    label->setMarginTop(7);
    const QList<MarkupRun> runs = label->runs();
    ASSERT_EQ(runs.size(), 4);
    // Run 0 is the tallest (size 40), so its top plus ascent defines the line's baseline. Runs 1
    // and 2 must sit on that baseline and follow each other without a gap.
    const int baseline = runs[0].rect.top() + runs[0].ascent;
    EXPECT_EQ(runs[0].rect.top(), 7); // the tallest run starts at the top margin
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(runs[i].rect.top() + runs[i].ascent, baseline);
        EXPECT_EQ(runs[i].rect.left(), runs[i - 1].rect.left() + runs[i - 1].rect.width());
    }
    // The size-8 run sits lower than the size-40 run because it shares the baseline but has a
    // smaller ascent.
    EXPECT_GT(runs[1].rect.top(), runs[0].rect.top());
    // The second line starts one line height (the tallest run's height) below the top margin, at
    // the default left margin of 0.
    EXPECT_EQ(runs[3].rect.top(), 7 + runs[0].rect.height());
    EXPECT_EQ(runs[3].rect.left(), 0);
}

TEST(MarkupLabelLayout, LinesStartAtTheLeftMarginEvenWhenNegative)
{
    const auto label = makeLabel("abc<br>def");
    // A negative left margin is kept as given, not clamped to zero.
    label->setMarginLeft(-10);
    const QList<MarkupRun> runs = label->runs();
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].rect.left(), -10);
    EXPECT_EQ(runs[1].rect.left(), -10);
}

TEST(MarkupLabelLayout, BreaksARunThatDoesNotFitAtABlank)
{
    // With width 120 and margins 4 and 6, each line has 110 px. Every piece must start at x = 4
    // and end by x = 114, and joining the pieces with single blanks must give the text back, so
    // each break consumes exactly one blank.
    const QString text = "alpha beta gamma delta epsilon zeta eta theta";
    const auto label = makeLabel(text, 120);
    label->setMarginLeft(4);
    label->setMarginRight(6);
    const QList<MarkupRun> runs = label->runs();
    ASSERT_GT(runs.size(), 2);
    QStringList parts;
    for (const MarkupRun &run : runs) {
        EXPECT_EQ(run.line, parts.size());
        EXPECT_EQ(run.rect.left(), 4);
        EXPECT_LE(run.rect.left() + run.rect.width(), 120 - 6) << run.text.toStdString();
        parts.append(run.text);
    }
    EXPECT_EQ(parts.join(' '), text);

    // A run without a blank is not broken, even when too wide.
    label->setText("<font size=\"30\">incomprehensibilities</font>");
    // The word has no blank, so it stays one run even though it is wider than 120.
    ASSERT_EQ(label->runs().size(), 1);
    EXPECT_GT(label->runs()[0].rect.width(), 120);

    // Widening the label lays the text out again on one line.
    label->setText(text);
    // Resizing alone must trigger a new layout, with no further setText.
    label->resize(2000, 100);
    EXPECT_EQ(label->runs().size(), 1);
}

TEST(MarkupLabelPaint, FillsWithBackColorUnlessTransparent)
{
    QWidget parent;
    parent.resize(200, 100);
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::red);
    parent.setPalette(palette);
    auto *label = new MarkupLabel(&parent);
    label->setGeometry(0, 0, 200, 100);
    label->setBackColor(clBlue);
    label->setMarginLeft(-20); // the text starts left of the label and is cut there
    label->setMarginTop(10);
    label->setText("<font size=\"40\" color=\"#ff8040\">MMMM</font>");

    QImage opaque = parent.grab().toImage();
    // Pixel (190, 95) is away from the text, so it shows the fill: blue while opaque, then the
    // parent's red once transparent.
    EXPECT_EQ(opaque.pixel(190, 95) & 0xFFFFFF, 0x0000FFu);
    // This rectangle begins at x = -20. hasPixel clips it, so only the visible part of the text is
    // searched.
    const QRect textArea = label->runs()[0].rect;
    EXPECT_TRUE(hasPixel(opaque, textArea, 0xFF8040));

    label->setTransparent(true);
    QImage transparent = parent.grab().toImage();
    EXPECT_EQ(transparent.pixel(190, 95) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(hasPixel(transparent, textArea, 0xFF8040));
}

TEST(MarkupLabelMouse, ReportsMouseUpInItsOwnCoordinates)
{
    QWidget parent;
    parent.resize(300, 200);
    auto *label = new MarkupLabel(&parent);
    label->setGeometry(50, 40, 200, 100);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The signal carries the button, the modifiers and the position in the label's own
    // coordinates, so (7, 9) and not (57, 49).
    QSignalSpy spy(label, &MarkupLabel::mouseUp);
    EventCounter parentReleases(QEvent::MouseButtonRelease);
    parent.installEventFilter(&parentReleases);
    QTest::mousePress(label, Qt::RightButton, Qt::ShiftModifier, QPoint(7, 9));
    QTest::mouseRelease(label, Qt::RightButton, Qt::ShiftModifier, QPoint(7, 9));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<Qt::MouseButton>(), Qt::RightButton);
    EXPECT_EQ(spy[0][1].value<Qt::KeyboardModifiers>(), Qt::ShiftModifier);
    EXPECT_EQ(spy[0][2].toPoint(), QPoint(7, 9));
    // A count of zero means the release was not passed on to the parent.
    EXPECT_EQ(parentReleases.count, 0); // the click is the label's alone
}
