/*
 * Table-driven GoogleTest checks of the word list reader. DecodeWordList turns raw file bytes into
 * lines and reports whether bytes are unreadable and whether the whole input counts as text.
 * ParseWordListLine splits one decoded line into a word and a definition, or gives no record. Each
 * case carries a name that the INSTANTIATE lambdas turn into the test name and that PrintTo
 * prints, so failures show the case name rather than its fields. The binary test runs a generated
 * byte stream through both functions in turn, the same path a loaded file takes.
 */
#include "WordListParser.h"

#include <gtest/gtest.h>
#include <ostream>

// Lets GoogleTest failure messages show a QString as quoted text, converted through toStdString,
// instead of raw object bytes.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace
{

// The phrases field is passed straight to ParseWordListLine. The word and definition fields are
// compared only when accepted is true.
struct LineCase {
    const char *name;
    QString line;
    bool phrases;
    bool accepted;
    QString word;
    QString definition;
};

void PrintTo(const LineCase &c, std::ostream *os)
{
    *os << c.name;
}

// 120 copies are 360 bytes, so the 255-byte cut keeps 85 whole characters. Behind the single byte
// "a" only 84 fit, because an 85th would end at byte 256, and it is dropped rather than split.
const QString Chinese = QStringLiteral("中"); // three bytes in the system code page

// A word must start with an ASCII letter or one of the signs between Z and a; digits, @, {, |, ~
// and non-ASCII starts are refused. The first space splits word from definition, or the first bar
// when phrases is set, and both parts are trimmed. The definition is cut to 255 bytes before
// trimming: with eleven blanks after word, the first separates and the other ten take ten of the
// 255 bytes, leaving 245 x's; 252 x's plus three blanks fill the cut, so tail is lost and trimming
// leaves 252.
const LineCase LineCases[] = {
    {"WordAndDefinition", "abandon to give up completely", false, true, "abandon",
     "to give up completely"},
    {"WordAlone", "abandon", false, true, "abandon", ""},
    {"TrimmedBothEndsAndBothParts", " \t abate   lessen \x1a", false, true, "abate", "lessen"},
    {"FirstBlankSeparates", "a  b c", false, true, "a", "b c"},
    {"Apostrophe", "don't do not", false, true, "don't", "do not"},
    {"UpperCaseA", "Apple fruit", false, true, "Apple", "fruit"},
    {"LowerCaseZ", "zebra striped horse", false, true, "zebra", "striped horse"},
    {"BetweenTheAlphabets", "[sic] thus", false, true, "[sic]", "thus"},
    {"Underscore", "_x", false, true, "_x", ""},
    {"GraveAccent", "`quoted", false, true, "`quoted", ""},
    {"Digit", "9lives nine", false, false, "", ""},
    {"AtSign", "@home at home", false, false, "", ""},
    {"OpeningBrace", "{brace} x", false, false, "", ""},
    {"Bar", "|bar", false, false, "", ""},
    {"Tilde", "~tilde", false, false, "", ""},
    {"AccentedLetter", QStringLiteral("éclair pastry"), false, false, "", ""},
    {"ChineseFirst", QStringLiteral("中文 Chinese"), false, false, "", ""},
    {"Empty", "", false, false, "", ""},
    {"OnlyBlanks", "   \t  ", false, false, "", ""},
    {"DefinitionTrimmedAwayLeavesWord", "word     ", false, true, "word", ""},
    // A tab is no separator, and a word holding one is not a word.
    {"TabInsideWord", "abandon\tto give up", false, false, "", ""},
    {"TabOnlySeparator", "abandon\tleave", false, false, "", ""},
    {"TabInsideDefinition", "abandon to\tleave", false, true, "abandon", "to\tleave"},
    {"TabsAroundTrimmed", "\tabandon leave\t", false, true, "abandon", "leave"},
    {"PhraseAtBar", "make up|to invent", true, true, "make up", "to invent"},
    {"PhraseBarTrimmed", "look after | care for", true, true, "look after", "care for"},
    {"PhraseWithoutBarSplitsAtBlank", "break down collapse", true, true, "break",
     "down collapse"},
    {"BarIgnoredWithoutPhrases", "make up|to invent", false, true, "make", "up|to invent"},
    {"PhraseOfOneWordWithBar", "word|", true, true, "word", ""},
    {"PhraseEmptyBeforeBar", "|definition", true, false, "", ""},
    {"PhraseFirstBarOnly", "a b|c|d", true, true, "a b", "c|d"},
    {"Definition300CutTo255", "word " + QString(300, u'x'), false, true, "word",
     QString(255, u'x')},
    {"BlanksAfterSeparatorCountTowardsTheCut", "word" + QString(11, u' ') + QString(300, u'x'),
     false, true, "word", QString(245, u'x')},
    {"CutThenTrimmed", "word " + QString(252, u'x') + "   tail", false, true, "word",
     QString(252, u'x')},
    {"MultiByteCountsItsBytes", "word " + Chinese.repeated(120), false, true, "word",
     Chinese.repeated(85)},
    {"SplitCharacterDropped", "word a" + Chinese.repeated(120), false, true, "word",
     "a" + Chinese.repeated(84)},
    {"UnreadableByteInWord", QStringLiteral("caf\uFFFD coffee"), false, false, "", ""},
    {"UnreadableByteInDefinition", QStringLiteral("cafe caf\uFFFD"), false, false, "", ""},
    {"ControlCharacterInWord", QStringLiteral("wo\u0001rd x"), false, false, "", ""},
};

// Empty fixture that exists only to carry the LineCase parameter.
class ParseLine : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(ParseLine, GivesTheWordAndDefinitionOrSkips)
{
    const LineCase &c = GetParam();
    const auto record = ParseWordListLine(c.line, c.phrases);
    // ASSERT stops the test when acceptance differs, so the field checks below run only when a
    // record was both expected and produced.
    ASSERT_EQ(record.has_value(), c.accepted);
    if (record) {
        EXPECT_EQ(record->Word, c.word);
        EXPECT_EQ(record->Definition, c.definition);
    }
}

// The case name becomes the GoogleTest name, so each name must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(WordListParser, ParseLine, ::testing::ValuesIn(LineCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The invalid field is the expected HasInvalidBytes. The text field defaults to true, and only the
// last cases override it.
struct DecodeCase {
    const char *name;
    QByteArray bytes;
    QStringList lines;
    bool invalid;
    bool text = true;
};

void PrintTo(const DecodeCase &c, std::ostream *os)
{
    *os << c.name;
}

// CR LF, lone CR and lone LF each end a line, and a final line end adds no empty line. A leading
// UTF-8 byte order mark is dropped. Lines that are not valid UTF-8 are read as Windows-1252 one
// line at a time, while the rest stay UTF-8. Undefined bytes and NUL become U+FFFD and set the
// invalid flag. One unreadable line among two non-empty ones is still text, and so are tabs. Two
// of three unreadable or control-filled lines, or a NUL in one of two lines, make the input not
// text.
const DecodeCase DecodeCases[] = {
    {"Empty", "", {}, false},
    {"AllThreeLineEnds", "a\r\nb\rc\nd", {"a", "b", "c", "d"}, false},
    {"LastLineEndEndsNoExtraLine", "a\r\n", {"a"}, false},
    {"EmptyLinesKept", "\r\n\r\n", {"", ""}, false},
    {"LfThenCrAreTwoEnds", "a\n\rb", {"a", "", "b"}, false},
    {"CrThenCrLf", "a\r\r\nb", {"a", "", "b"}, false},
    {"ByteOrderMarkDropped", "\xef\xbb\xbfword", {"word"}, false},
    {"Utf8Kept", "zebra \xe6\x96\x91\xe9\xa9\xac", {QStringLiteral("zebra 斑马")}, false},
    {"TabsAreText", "word\tdefinition\n\tindented", {"word\tdefinition", "\tindented"}, false},
    // Not UTF-8: Windows-1252, whose 0x80 to 0x9F are letters and signs, not controls.
    {"Windows1252",
     "abduct enlever de force\r\nbenign b\xe9nin\r\nelude s\x92" "esquiver\r\n",
     {"abduct enlever de force", QStringLiteral("benign bénin"),
      QStringLiteral("elude s\u2019esquiver")},
     false},
    {"Windows1252HighRange", "\x80\x8a\x9f \xa0\xff",
     {QStringLiteral("\u20AC\u0160\u0178 \u00A0\u00FF")}, false},
    {"Utf8WithOneWindows1252Line",
     "zebra \xe6\x96\x91\xe9\xa9\xac\ncaf\xe9 coffee\nna\xc3\xafve",
     {QStringLiteral("zebra 斑马"), QStringLiteral("café coffee"), QStringLiteral("naïve")},
     false},
    {"Utf8WithByteOrderMarkAndOneWindows1252Line", "\xef\xbb\xbf" "caf\xc3\xa9\nd\xe9j\xe0",
     {QStringLiteral("café"), QStringLiteral("déjà")}, false},
    // The five bytes Windows-1252 leaves undefined are not text.
    {"UndefinedByte", "caf\x81 x\nok", {QStringLiteral("caf\uFFFD x"), "ok"}, true},
    {"HalfTheLinesUnreadableIsStillText",
     "caf\x8d x\n\nok\n\n",
     {QStringLiteral("caf\uFFFD x"), "", "ok", ""},
     true},
    {"NulByte",
     QByteArray("ok\0nul\nfine", 11),
     {QStringLiteral("ok\uFFFDnul"), "fine"},
     true,
     false},
    {"MostLinesUnreadable",
     "\x81\x8f\nab\x90\x9d\nfine",
     {QStringLiteral("\uFFFD\uFFFD"), QStringLiteral("ab\uFFFD\uFFFD"), "fine"},
     true,
     false},
    {"MostLinesControls",
     "\x01\x02\nx\x1b[0m\nfine",
     {"\x01\x02", "x\x1b[0m", "fine"},
     false,
     false},
};

class DecodeFile : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(DecodeFile, SplitsLinesAndFlagsBytesThatAreNotText)
{
    const DecodeCase &c = GetParam();
    const WordListText text = DecodeWordList(c.bytes);
    EXPECT_EQ(text.Lines, c.lines);
    EXPECT_EQ(text.HasInvalidBytes, c.invalid);
    EXPECT_EQ(text.IsText, c.text);
}

INSTANTIATE_TEST_SUITE_P(WordListParser, DecodeFile, ::testing::ValuesIn(DecodeCases),
                         [](const auto &info) { return std::string(info.param.name); });

// withNul decides whether zero bytes stay in the generated stream.
struct BinaryCase {
    const char *name;
    bool withNul;
};

void PrintTo(const BinaryCase &c, std::ostream *os)
{
    *os << c.name;
}

class BinaryFile : public ::testing::TestWithParam<BinaryCase>
{
};

// Every byte value, over and over; without NUL the control characters and undefined bytes
// still make it no text.
TEST_P(BinaryFile, IsNotTextAndNeverGivesAWord)
{
    // 73 is odd and so coprime to 256, so i*73+41 runs through all 256 byte values once every 256
    // steps. The 4096 steps therefore give each value 16 times.
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i) {
        const char b = char((i * 73 + 41) % 256);
        // In the WithoutNul case each zero byte becomes x, so only the other control and undefined
        // bytes are left to make the stream not text.
        bytes.append(b == 0 && !GetParam().withNul ? 'x' : b);
    }
    // Confirms that the generator matches the case name before anything is decoded.
    ASSERT_EQ(bytes.contains('\0'), GetParam().withNul);
    const WordListText text = DecodeWordList(bytes);
    EXPECT_TRUE(text.HasInvalidBytes);
    EXPECT_FALSE(text.IsText);
    // Lines from binary input may still parse into records. None of them may carry a replacement
    // character, so unreadable bytes never reach a word or a definition.
    for (const QString &line : text.Lines)
        if (const auto record = ParseWordListLine(line, false)) {
            for (QChar c : record->Word + record->Definition)
                EXPECT_NE(c, QChar::ReplacementCharacter) << line.toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(WordListParser, BinaryFile,
                         ::testing::Values(BinaryCase{"WithNul", true},
                                           BinaryCase{"WithoutNul", false}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
