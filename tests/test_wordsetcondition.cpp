/*
 * Checks that BuildWordSetCondition turns a WordSetState into a condition text. The state holds
 * ticked word lists, numeric filters, a learn level, an order choice and a tick count. It also
 * checks that IsWellFormedCondition accepts exactly the grammar those texts follow, and that the
 * split and source helpers take a stored condition apart again. Most tests start from a default
 * WordSetState, change a few fields and compare the whole text, so the expected strings, doubled
 * spaces included, pin the exact output. The random test links builder and checker: every text
 * built from any state must pass the checker, plain, trimmed or padded.
 */
#include "WordSetCondition.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>

namespace
{

// Marks list n as ticked. With include false the list's clause becomes =False instead of =True.
void tick(WordSetState &s, int n, bool include = true)
{
    s.lists[size_t(n)].ticked = true;
    s.lists[size_t(n)].include = include;
}

// setUp may change any part of the default state. greListSelected is the flag the build is
// expected to report.
struct BuildCase {
    const char *name;
    std::function<void(WordSetState &)> setUp;
    const char *condition;
    bool greListSelected;
};

// Clauses come out in list-number order whatever order the lists were ticked in, so ticking 13, 0
// and 6 gives GMAT, TaiSha, AWL570. The user lists, the filters and the order clause enter only
// after setMoreOptionsShown(true). In the worked example TOEFL is included and Red Book excluded.
// The length filter keeps its default >= 5, and OrderZtoA gives order by word desc. Going by its
// case name, the GRE flag follows the last list taken, so adding user list 12 after Red Book
// leaves it false.
const BuildCase BuildCases[] = {
    {"nothing ticked", [](WordSetState &) {}, " 1 = 1 ", false},
    {"Barron alone", [](WordSetState &s) { tick(s, 7); }, " 1 = 1  and IsInBarronEnglish=True ",
     true},
    {"Red Book and AWL", [](WordSetState &s) { tick(s, 13), tick(s, 5); },
     " 1 = 1  and IsInRedBook=True  and IsInAWL570=True ", false},
    {"TOEFL and Barron", [](WordSetState &s) { tick(s, 7), tick(s, 3); },
     " 1 = 1  and IsInTOEFL=True  and IsInBarronEnglish=True ", true},
    {"list number order, exclude",
     [](WordSetState &s) { tick(s, 13, false), tick(s, 0), tick(s, 6, false); },
     " 1 = 1  and IsInGMAT=True  and IsInTaiSha=False  and IsInAWL570=False ", false},
    {"user list while options hidden", [](WordSetState &s) { tick(s, 10), tick(s, 1); },
     " 1 = 1  and IsInCET_4=True ", false},
    {"user list while options shown",
     [](WordSetState &s) { tick(s, 10), tick(s, 8), s.setMoreOptionsShown(true); },
     " 1 = 1  and IsInRainbowBible=True  and IsInUserList2=True  order by word ", false},
    {"filters ticked but hidden",
     [](WordSetState &s) {
         // Filters are hidden in a default state, so none of these three settings reaches the
         // text.
         s.hasBeenModified = true;
         s.numeric[WordLengthFilter].ticked = true;
         s.learnLevelTicked = true;
     },
     " 1 = 1 ", false},
    {"worked example",
     [](WordSetState &s) {
         tick(s, 3), tick(s, 5, false), s.setMoreOptionsShown(true);
         s.numeric[WordLengthFilter].ticked = true;
         s.orderItem = OrderZtoA;
     },
     " 1 = 1  and IsInTOEFL=True  and IsInRedBook=False  and Length>=5 order by word desc ", true},
    {"every filter, reverse order",
     [](WordSetState &s) {
         s.setMoreOptionsShown(true);
         s.hasBeenModified = true;
         for (auto &f : s.numeric)
             f.ticked = true;
         // Only ShowCount's operator changes, and the other filters keep their defaults. Learn
         // level item 3 gives LearnLevel<>'A'.
         s.numeric[ShowCountFilter].op = "=";
         s.learnLevelTicked = true;
         s.learnLevelItem = 3;
         s.orderItem = OrderReverse;
     },
     " 1 = 1  and IsChanged=True and Length>=5 and ShowCount=5 and GREFrequency>=5 and "
     "WordFrequencyLevel<=2 and LearnLevel<>'A' order by ReverseWord ",
     false},
    {"learn level with no item",
     [](WordSetState &s) {
         s.setMoreOptionsShown(true);
         s.learnLevelTicked = true;
         // An item of -1 chooses no learn level, so the ticked box adds no clause, while the
         // default order still appears.
         s.learnLevelItem = -1;
     },
     " 1 = 1  order by word ", false},
    {"values written as whole numbers",
     [](WordSetState &s) {
         s.setMoreOptionsShown(true);
         // Hiding the order after showing more options drops the order clause and the trailing
         // space it would bring.
         s.orderShown = false;
         for (auto &f : s.numeric)
             f.ticked = true;
         // Values are rewritten in plain form: " 12 " gives 12, "+7" and "007" both give 7, and
         // "-3" keeps its sign.
         s.numeric[WordLengthFilter].value = " 12 ";
         s.numeric[ShowCountFilter].value = "+7";
         s.numeric[GRETestTimesFilter].value = "-3";
         s.numeric[FrequencyLevelFilter].value = "007";
     },
     " 1 = 1  and Length>=12 and ShowCount<=7 and GREFrequency>=-3 and WordFrequencyLevel<=7",
     false},
    {"GRE flag follows the last list taken, user list last",
     [](WordSetState &s) { tick(s, 5), tick(s, 12), s.setMoreOptionsShown(true); },
     " 1 = 1  and IsInRedBook=True  and IsInUserList4=True  order by word ", false},
};

} // namespace

TEST(WordSetCondition, BuildsTheExactTexts)
{
    // SCOPED_TRACE tags each failure with the case name. The ASSERT ends the whole test at the
    // first case that fails to build.
    for (const BuildCase &c : BuildCases) {
        SCOPED_TRACE(c.name);
        WordSetState state;
        c.setUp(state);
        const WordSetBuildResult r = BuildWordSetCondition(state);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.condition, QString::fromLatin1(c.condition));
        EXPECT_EQ(r.greListSelected, c.greListSelected);
        // Every exact text must also pass the checker, which keeps the checker's grammar in step
        // with the builder.
        EXPECT_TRUE(IsWellFormedCondition(r.condition));
    }
}

TEST(WordSetCondition, LearnLevelItemsGiveTheirExpressions)
{
    // Indexed by learn level item, 0 to 5.
    const char *expected[] = {"LearnLevel='A'",  "LearnLevel='B'",  "LearnLevel='C'",
                              "LearnLevel<>'A'", "LearnLevel<>'C'", "LearnLevel<>'B'"};
    for (int item = 0; item < LearnLevelItemCount; ++item) {
        WordSetState s;
        // Showing filters alone is enough here, and with the order hidden the text ends right
        // after the learn level clause.
        s.filtersShown = true;
        s.learnLevelTicked = true;
        s.learnLevelItem = item;
        EXPECT_EQ(BuildWordSetCondition(s).condition,
                  QStringLiteral(" 1 = 1  and ") + QString::fromLatin1(expected[item]));
    }
}

TEST(WordSetCondition, RandomOrderPicksOneOfSixByTickCount)
{
    // The clause index is tickCount % 6. For example, 11 % 6 = 5 picks order by Root_, and
    // 123456789 % 6 = 3 picks order by Suffix,Root.
    const char *clauses[] = {" order by Root ",     " order by GREFrequency ",
                             " order by Root desc", " order by Suffix,Root",
                             " order by Suffix_ ",  " order by Root_ "};
    std::set<QString> seen;
    for (quint64 t : {0ull, 1ull, 2ull, 3ull, 4ull, 5ull, 6ull, 11ull, 123456789ull}) {
        WordSetState s;
        s.orderShown = true;
        s.orderItem = OrderRandom;
        s.tickCount = t;
        const QString c = BuildWordSetCondition(s).condition;
        EXPECT_EQ(c, QStringLiteral(" 1 = 1 ") + QString::fromLatin1(clauses[t % 6]));
        seen.insert(c);
    }
    // Two OKs a few milliseconds apart can give different orders.
    EXPECT_EQ(seen.size(), 6u);
}

TEST(WordSetCondition, RefusesValuesThatAreNotWholeNumbers)
{
    // Covers decimals, exponents, hex, embedded text and quotes, doubled signs, a lone sign, a
    // non-ASCII digit, and values past int range such as 2147483648, one past the int maximum.
    const char *bad[] = {"",    " ",    "5.5",        "abc",    "5;delete from Words",
                         "1e3", "0x10", "5 5",        "--5",    "99999999999",
                         "-",   "+",    "2147483648", "\u0663", "5'"};
    // Every filter index is tried with every bad value. The failed build names that filter in
    // badFilter and returns an empty condition, so nothing partial is used.
    for (int f = 0; f < NumericFilterCount; ++f) {
        for (const char *value : bad) {
            SCOPED_TRACE(std::string(value) + " in filter " + std::to_string(f));
            WordSetState s;
            s.filtersShown = true;
            s.numeric[size_t(f)].ticked = true;
            s.numeric[size_t(f)].value = QString::fromUtf8(value);
            const WordSetBuildResult r = BuildWordSetCondition(s);
            EXPECT_FALSE(r.ok);
            EXPECT_EQ(r.badFilter, f);
            EXPECT_TRUE(r.condition.isEmpty());
        }
    }
}

TEST(WordSetCondition, IgnoresBadValuesThatDoNotEnterTheCondition)
{
    WordSetState s;
    s.numeric[WordLengthFilter].value = "junk"; // ticked but filters hidden
    s.numeric[WordLengthFilter].ticked = true;
    s.numeric[ShowCountFilter].value = "junk"; // shown but not ticked
    EXPECT_TRUE(BuildWordSetCondition(s).ok);
    // Once filters show, the junk sits only in unticked filters, so the build still succeeds.
    s.filtersShown = true;
    s.numeric[WordLengthFilter].ticked = false;
    EXPECT_TRUE(BuildWordSetCondition(s).ok);
}

TEST(WordSetCondition, WholeNumberBoundsOfInt)
{
    int v = 0;
    // ParseWholeNumber accepts exactly the int range, and the checker likewise refuses a value one
    // past the maximum.
    EXPECT_TRUE(ParseWholeNumber("-2147483648", &v));
    EXPECT_EQ(v, std::numeric_limits<int>::min());
    EXPECT_TRUE(ParseWholeNumber("2147483647", &v));
    EXPECT_FALSE(ParseWholeNumber("-2147483649", &v));
    EXPECT_TRUE(IsWellFormedCondition(" 1 = 1  and Length>=-2147483648"));
    EXPECT_TRUE(IsWellFormedCondition(" 1 = 1  and Length>=2147483647"));
    EXPECT_FALSE(IsWellFormedCondition(" 1 = 1  and Length>=2147483648"));
}

TEST(WordSetCondition, OperatorLabelsCycle)
{
    // The labels cycle through >=, = and <=. Any other text, including an empty one or <>,
    // restarts the cycle at =.
    EXPECT_EQ(NextCompareOp(">="), "=");
    EXPECT_EQ(NextCompareOp("="), "<=");
    EXPECT_EQ(NextCompareOp("<="), ">=");
    EXPECT_EQ(NextCompareOp(""), "=");
    EXPECT_EQ(NextCompareOp("<>"), "=");
}

TEST(WordSetCondition, WellFormedAcceptsEveryBuiltCondition)
{
    // A fixed seed makes the 5000 states the same on every run.
    std::mt19937 rng(20261214);
    auto coin = [&] { return rng() % 2 == 0; };
    const QString ops[] = {">=", "=", "<="};
    for (int i = 0; i < 5000; ++i) {
        WordSetState s;
        for (auto &list : s.lists)
            list = {coin() && coin(), coin()};
        s.collegeShown = rng() % 8 != 0;
        s.greShown = rng() % 8 != 0;
        s.userListsShown = coin();
        s.filtersShown = coin();
        s.orderShown = coin();
        s.hasBeenModified = coin();
        for (auto &f : s.numeric) {
            f.ticked = coin();
            f.op = ops[rng() % 3];
            f.value = QString::number(int(rng() % 41) - 20);
        }
        // About every 97th state puts a large generated value into one of the first four filters,
        // testing numbers far from the usual -20 to 20.
        if (i % 97 == 0)
            s.numeric[rng() % 4].value = QString::number(int(rng()));
        s.learnLevelTicked = coin();
        // Learn level items run from -1 to 6 and order items from -1 to 3, so the random states
        // include the "no item" value -1.
        s.learnLevelItem = int(rng() % 8) - 1;
        s.orderItem = int(rng() % 5) - 1;
        s.tickCount = rng();
        const WordSetBuildResult r = BuildWordSetCondition(s);
        ASSERT_TRUE(r.ok);
        ASSERT_TRUE(IsWellFormedCondition(r.condition)) << r.condition.toStdString();
        // The checker must accept the text whether it is trimmed or padded with blanks and a tab.
        ASSERT_TRUE(IsWellFormedCondition(r.condition.trimmed())) << r.condition.toStdString();
        ASSERT_TRUE(IsWellFormedCondition("  " + r.condition + "\t ")) << r.condition.toStdString();
    }
}

TEST(WordSetCondition, WellFormedCountsBlankAsEmpty)
{
    // Blank text counts as an empty condition. A bare "1 = 1" passes, while "1=1" without its
    // spaces is refused.
    EXPECT_TRUE(IsWellFormedCondition(""));
    EXPECT_TRUE(IsWellFormedCondition("   "));
    EXPECT_TRUE(IsWellFormedCondition("1 = 1"));
}

TEST(WordSetCondition, WellFormedRejectsForeignText)
{
    // These texts break the grammar. They bring in subqueries, extra statements, comments or
    // unknown columns. Some write numbers that are not plain, such as 05, -0 or +5. Others repeat
    // clauses or put them out of order, use the wrong letter case, add trailing words, or put a
    // newline in place of a blank.
    const char *hostile[] = {
        " 1 = 1  and IsInGMAT=True  and Word in (select Word from Words) ",
        " 1 = 1  and Length>=(select count(*) from Words)",
        " 1 = 1 ; delete from Words",
        " 1 = 1  and IsInGMAT=True ; drop table Words",
        " 1 = 1  order by word ; update Words set LearnLevel='A'",
        " 1 = 1 -- all words",
        " 1 = 1  and IsInGMAT=True -- ",
        " 1 = 1  order by word -- ",
        " 1 = 1 /* */",
        " 1 = 1  and IsInBogus=True ",
        " 1 = 1  and Bogus>=5",
        " 1 = 1  and IsInBarronChinese=True ",
        " 1 = 1  and Length>=5.5",
        " 1 = 1  and Length>=5e3",
        " 1 = 1  and Length>=05",
        " 1 = 1  and Length>=-0",
        " 1 = 1  and Length>=+5",
        " 1 = 1  and Length>=",
        " 1 = 1  and Length<>5",
        " 1 = 1  and Length>=5 5",
        " 1 = 1  and LearnLevel='A' or 'x'='x'",
        " 1 = 1  and LearnLevel='D'",
        " 1 = 1 ' ",
        " 1 = 1  and IsInGMAT='True' ",
        " 1 = 1  and IsInGMAT=\"True\" ",
        " 1 = 1  order by word  order by word desc ",
        " 1 = 1  order by word order by Root ",
        " 1 = 1  order by Root desc order by Root ",
        " 1 = 1  order by word garbage",
        " 1 = 1  order by Root desc, (select 1)",
        " 1 = 1  order by Word ",
        " 1 = 1  ORDER BY word ",
        " 1 = 1  and IsInGMAT=True garbage",
        " 1 = 1 x",
        "x 1 = 1 ",
        "1=1",
        " 1 = 1  and IsInTOEFL=True  and IsInGMAT=True ",
        " 1 = 1  and IsInGMAT=True  and IsInGMAT=True ",
        " 1 = 1  and ShowCount<=5 and Length>=5",
        " 1 = 1  and LearnLevel='A' and Length>=5",
        " 1 = 1  order by word  and IsInGMAT=True ",
        " 1 = 1  and IsChanged=False",
        " 1 = 1  and IsChanged=True and IsChanged=True",
        " 1 = 1 \n and IsInGMAT=True ",
        " 1 = 1  and Length>=\u0665",
    };
    for (const char *text : hostile)
        EXPECT_FALSE(IsWellFormedCondition(QString::fromUtf8(text))) << text;
}

struct SplitCase {
    const char *source;
    const char *filter;
    const char *order;
};

TEST(WordSetCondition, SplitsAtTheFirstOrderBy)
{
    // The whole source is trimmed first, then split before the first order by, matched without
    // regard to case. The filter part keeps the blanks that came before it, so "1 = 1 ORDER BY
    // word" gives "1 = 1 " and "ORDER BY word".
    const SplitCase cases[] = {
        {" 1 = 1  and IsInTOEFL=True  order by word ", "1 = 1  and IsInTOEFL=True  ",
         "order by word"},
        {" 1 = 1  and Length>=5 order by Root desc", "1 = 1  and Length>=5 ", "order by Root desc"},
        {" 1 = 1 ", "1 = 1", ""},
        {"1 = 1 ORDER BY word", "1 = 1 ", "ORDER BY word"},
        {"", "", ""},
    };
    for (const SplitCase &c : cases) {
        QString filter, order;
        SplitWordSetCondition(c.source, &filter, &order);
        EXPECT_EQ(filter, QString::fromLatin1(c.filter)) << c.source;
        EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.source;
        // The single-part helpers must give the same parts as the two-output split.
        EXPECT_EQ(WordSetFilterPart(c.source), filter);
        EXPECT_EQ(WordSetOrderPart(c.source), order);
    }
}

TEST(WordSetCondition, ReverseOrderIsOnlyReverseWord)
{
    EXPECT_TRUE(IsReverseOrderPart("order by ReverseWord"));
    EXPECT_FALSE(IsReverseOrderPart("order by word desc"));
    EXPECT_FALSE(IsReverseOrderPart(""));
}

TEST(WordSetCondition, SourceFallsBackToSavedThenAllWords)
{
    // With the first argument true, the second is returned even when it is empty. With it false,
    // the third is returned, and a blank third gives 1=1.
    EXPECT_EQ(WordSetConditionSource(true, "", " 1 = 1  order by word "), "");
    EXPECT_EQ(WordSetConditionSource(false, " 1 = 1 ", " 1 = 1  order by word "),
              " 1 = 1  order by word ");
    EXPECT_EQ(WordSetConditionSource(false, " 1 = 1 ", "   "), "1=1");
}
