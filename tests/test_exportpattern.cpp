/*
 * Checks two static helpers of the main form: ApplyExportPattern, which fills the keywords of an
 * export pattern with the columns of one row, and TakeChangedRowsMarker, which reports whether a
 * pattern holds the exact-case marker and strips it. A table of PatternCase values drives one
 * parameterised test, and each case names its generated test through the name lambda and PrintTo.
 * Expected strings are built with L and R, so the sixteen-character padding of the word, left or
 * right by the reverse flag, is spelled out in one place. The marker test runs a plain table in a
 * loop and checks both the return value and the edited pattern.
 */
#include "QtPrinters.h"
#include "uMain.h"

#include <gtest/gtest.h>

namespace
{

using Row = TMain_Frm::TExportRow;

// A row with every column named, the ones not given empty.
Row row(const QString &word = {}, const QString &english = {}, const QString &native = {},
        const QString &testItems = {}, const QString &memoryHelp = {})
{
    // Arguments follow the field order of TExportRow; defaulted ones are null QStrings, which the
    // null_columns_are_empty case relies on.
    return Row{word, english, native, testItems, memoryHelp};
}

// Definition and memory help carry outer blanks and the test items are CRLF-separated, so the
// cases can show that the definition and memory help come out trimmed and how line breaks are
// handled.
const Row kAbduct{QStringLiteral("abduct"), QStringLiteral(" to take someone away "),
                  QStringLiteral("绑架"), QStringLiteral("first item\r\nsecond item\r\nthird item"),
                  QStringLiteral(" ab + duct ")};

// One table entry: name becomes the generated test name, and reverse selects right-justified
// padding of the word.
struct PatternCase {
    const char *name;
    QString pattern;
    Row row;
    bool reverse;
    QString expected;
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const PatternCase &c, std::ostream *os) { *os << c.name; }

class ExportPattern : public ::testing::TestWithParam<PatternCase>
{
};

TEST_P(ExportPattern, AppliesTheKeywordsToTheRow)
{
    const PatternCase &c = GetParam();
    // Compared as std::string so that a mismatch prints readable text.
    EXPECT_EQ(TMain_Frm::ApplyExportPattern(c.pattern, c.row, c.reverse).toStdString(),
              c.expected.toStdString());
}

// The word filled to 16 characters: blanks after it (word order) or before it (reverse order).
QString L(const char *word) { return QString::fromUtf8(word).leftJustified(16); }
QString R(const char *word) { return QString::fromUtf8(word).rightJustified(16); }

// Longer than sixteen characters, to show that the padding leaves a longer word whole rather than
// cutting it.
const QString kLongWord = QStringLiteral("incomprehensibility"); // 19 characters
// Exactly sixteen characters, so neither justification adds a blank.
const QString kSixteen = QStringLiteral("abcdefghijklmnop");

// The cases show that Word is replaced at every occurrence and padded, EnglishDefinition,
// LocalDefinition and MemoryHelp only at their first, and TestItems at every occurrence; keywords
// match in any letter case, even inside other text. When the pattern holds both < and >, each CRLF
// in the test items becomes "<BR> " and a trailing blank is trimmed, so "a\r\nb\r\n" gives "a<BR>
// b<BR>".
INSTANTIATE_TEST_SUITE_P(
    Cases, ExportPattern,
    ::testing::Values(
        PatternCase{"word_order", "Word  EnglishDefinition", kAbduct, false,
                    L("abduct") + "  to take someone away"},
        PatternCase{"reverse_order", "Word  EnglishDefinition", kAbduct, true,
                    R("abduct") + "  to take someone away"},
        PatternCase{"sixteen_characters_get_no_blanks", "[Word]", row(kSixteen), true, "[" + kSixteen + "]"},
        PatternCase{"longer_word_is_not_cut", "[Word]", row(kLongWord), false, "[" + kLongWord + "]"},
        PatternCase{"word_is_trimmed_before_filling", "[Word]", row("  cat  "), false, "[" + L("cat") + "]"},
        PatternCase{"word_twice_both_replaced", "Word|Word", row("cat"), true,
                    R("cat") + "|" + R("cat")},
        PatternCase{"definition_twice_first_only", "EnglishDefinition/EnglishDefinition", kAbduct, false,
                    "to take someone away/EnglishDefinition"},
        PatternCase{"local_and_memory_help_first_only", "LocalDefinition MemoryHelp LocalDefinition MemoryHelp",
                    kAbduct, false, "绑架 ab + duct LocalDefinition MemoryHelp"},
        PatternCase{"any_letter_case", "WORD:englishdefinition", kAbduct, false,
                    L("abduct") + ":to take someone away"},
        PatternCase{"keyword_inside_other_text", "Words:", row("cat"), false, L("cat") + "s:"},
        PatternCase{"markup_joins_test_items", "<B>Word</B><BR>TestItems<BR>", kAbduct, false,
                    "<B>" + L("abduct") + "</B><BR>first item<BR> second item<BR> third item<BR>"},
        PatternCase{"no_angle_brackets_keeps_line_breaks", "Word TestItems", kAbduct, false,
                    L("abduct") + " first item\r\nsecond item\r\nthird item"},
        PatternCase{"one_bracket_is_not_markup", "Word > TestItems", kAbduct, false,
                    L("abduct") + " > first item\r\nsecond item\r\nthird item"},
        PatternCase{"test_items_all_occurrences", "<TestItems|testitems>", row("", "", "", "a\r\nb"), false,
                    "<a<BR> b|a<BR> b>"},
        PatternCase{"trailing_break_trimmed_after_markup", "<i>TestItems", row("", "", "", "a\r\nb\r\n"), false,
                    "<i>a<BR> b<BR>"},
        PatternCase{"null_columns_are_empty", "Word|EnglishDefinition|LocalDefinition|TestItems|MemoryHelp",
                    row(), false, L("") + "||||"},
        // Each step works on the text of the step before: a value put in for "Word" is not
        // looked at again for "Word", but a definition is not scanned for "Word" either.
        PatternCase{"values_are_not_rescanned_for_word", "Word EnglishDefinition",
                    row("cat", "a Word for it"), false, L("cat") + " a Word for it"},
        PatternCase{"markup_and_other_text_copied", "<B>Word</B>\r\n-- EnglishDefinition --", kAbduct, false,
                    "<B>" + L("abduct") + "</B>\r\n-- to take someone away --"},
        PatternCase{"empty_pattern", "", kAbduct, false, ""}),
    [](const ::testing::TestParamInfo<PatternCase> &info) { return std::string(info.param.name); });

// Only the exact-case <IsChanged> selects. Once it is found, every occurrence in any case is
// removed, but a pattern holding only other-case markers comes back unchanged, and the bare word
// without brackets is no marker.
TEST(ExportChangedRowsMarker, ExactCaseSelectsAndAnyCaseIsRemoved)
{
    struct Case {
        QString pattern;
        bool selects;
        QString after;
    };
    const Case cases[] = {
        {"<IsChanged>Word", true, "Word"},
        {"Word<IsChanged>", true, "Word"},
        {"<IsChanged>Word<ISCHANGED> <ischanged>", true, "Word "},
        {"<ischanged>Word", false, "<ischanged>Word"},
        {"<ISCHANGED>Word", false, "<ISCHANGED>Word"},
        {"IsChanged Word", false, "IsChanged Word"},
        {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        // A copy, because the helper edits the pattern it is given and the edited text is checked
        // next.
        QString pattern = c.pattern;
        EXPECT_EQ(TMain_Frm::TakeChangedRowsMarker(pattern), c.selects);
        EXPECT_EQ(pattern, c.after);
    }
}

} // namespace
