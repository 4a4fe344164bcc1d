/*
 * Builds, checks and splits the word-set condition, a WHERE fragment over table Words.
 * BuildWordSetCondition appends pieces to an always-true start in a fixed order: the ticked lists
 * by number, then IsChanged, the numeric filters, the learn level, and last an order clause.
 * IsWellFormedCondition walks the same order with a Reader over the same tables, so a piece whose
 * text changes in one place must change in the other, or stored conditions stop being accepted.
 * The learning window picks its source with WordSetConditionSource and cuts it into filter and
 * order with SplitWordSetCondition.
 */
#include "WordSetCondition.h"

#include <QStringView>
#include <chrono>
#include <limits>

namespace
{

// One row per list number 0 to 13, the number that also names BookCheck_n and SelectCbo_n; the
// column is what ListTerm writes and what RestoreCondition searches for.
const std::array<WordListInfo, WordListCount> ListTable = {{
    {"GMAT800", WordListGroup::GRE, "IsInGMAT"},
    {"CET_4", WordListGroup::College, "IsInCET_4"},
    {"CET_6", WordListGroup::College, "IsInCET_6"},
    {"TOEFL", WordListGroup::College, "IsInTOEFL"},
    {"SAT", WordListGroup::College, "IsInSAT5000Words"},
    {"Red Book", WordListGroup::GRE, "IsInRedBook"},
    {"TaiSha", WordListGroup::GRE, "IsInTaiSha"},
    {"Barron", WordListGroup::GRE, "IsInBarronEnglish"},
    {"Rainbow", WordListGroup::GRE, "IsInRainbowBible"},
    {"List 1", WordListGroup::UserList, "IsInUserList1"},
    {"List 2", WordListGroup::UserList, "IsInUserList2"},
    {"List 3", WordListGroup::UserList, "IsInUserList3"},
    {"List 4", WordListGroup::UserList, "IsInUserList4"},
    {"AWL", WordListGroup::College, "IsInAWL570"},
}};

// Indexed by NumericFilter; the builder puts the operator right after the column, as in " and
// Length>=5".
const char *const NumericColumns[NumericFilterCount] = {"Length", "ShowCount", "GREFrequency",
                                                        "WordFrequencyLevel"};

// Indexed by the item of LearnLevel_Cbo; the reader tries them in this order and stops at the
// first that matches.
const char *const LearnLevelExpressions[LearnLevelItemCount] = {
    "LearnLevel='A'",  "LearnLevel='B'",  "LearnLevel='C'",
    "LearnLevel<>'A'", "LearnLevel<>'C'", "LearnLevel<>'B'",
};

// Clauses 2 and 3 end without a blank; conditions already stored hold them so.
const char *const RandomClauses[RandomOrderCount] = {
    " order by Root ",       " order by GREFrequency ", " order by Root desc",
    " order by Suffix,Root", " order by Suffix_ ",      " order by Root_ ",
};

// The clauses of A to Z, Z to A and Reverse, in that order; the first is a prefix of the second.
const char *const FixedOrderClauses[] = {" order by word ", " order by word desc ",
                                         " order by ReverseWord "};

// The three operators the filter labels cycle through; IsCompareOp and the reader accept no
// others.
const char *const CompareOps[] = {">=", "=", "<="};

// Every condition begins with this always-true term, so each further piece can start with " and ".
const QString Start = QStringLiteral(" 1 = 1 ");

// Booleans appear in SQL text as the words BoolToText writes.
QString BoolWord(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// A list term keeps its trailing blank: list 9 included gives " and IsInUserList1=True ".
QString ListTerm(int n, bool include)
{
    return QStringLiteral(" and ") + ListColumn(n) + QLatin1Char('=') + BoolWord(include) +
           QLatin1Char(' ');
}

// Reads the condition piece by piece, exactly as the builder writes the pieces.
class Reader
{
public:
    // The reader only moves forward through the view; copying it, as IsWellFormedCondition does
    // with probe, lets a match be tried without committing.
    explicit Reader(QStringView text) : rest(text) {}

    // Consumes the piece only when the remaining text starts with it exactly, case included; on a
    // miss the position stays where it was.
    bool eat(QStringView piece)
    {
        if (!rest.startsWith(piece))
            return false;
        rest = rest.mid(piece.size());
        return true;
    }
    bool eat(const char *piece) { return eat(QString::fromLatin1(piece)); }

    // A number as QString::number writes an int: "0", or digits without a leading zero, or "-"
    // and such digits.
    bool eatWholeNumber()
    {
        // Reads an optional minus, then the digits, keeping the value at most int's maximum plus
        // one so the accumulator never overflows and "-2147483648" can still pass.
        qsizetype i = 0;
        const bool negative = i < rest.size() && rest[i] == u'-';
        if (negative)
            ++i;
        const qsizetype first = i;
        qint64 value = 0;
        while (i < rest.size() && rest[i] >= u'0' && rest[i] <= u'9') {
            value = value * 10 + (rest[i].unicode() - u'0');
            if (value > qint64(std::numeric_limits<int>::max()) + 1)
                return false;
            ++i;
        }
        const qsizetype digits = i - first;
        if (digits == 0)
            return false;
        // A leading zero passes only as the lone "0"; "05" and "-0" are refused because
        // QString::number never writes them.
        if (rest[first] == u'0' && (digits > 1 || negative))
            return false;
        // Example: "-2147483648" gives value 2147483648, whose negation equals int's minimum and
        // passes; "2147483648" without a sign fails here.
        if (negative ? -value < std::numeric_limits<int>::min()
                     : value > std::numeric_limits<int>::max())
            return false;
        rest = rest.mid(i);
        return true;
    }

    bool eatCompareOp()
    {
        // At most one operator can match at a given place, since each begins with a different
        // character.
        for (const char *op : CompareOps)
            if (eat(op))
                return true;
        return false;
    }

    QStringView rest;
};

} // namespace

// Unlike the lookups below, an n outside 0..13 throws std::out_of_range from at() rather than
// giving an empty value.
const WordListInfo &WordList(int n)
{
    return ListTable.at(size_t(n));
}

QString ListColumn(int n)
{
    if (n < 0 || n >= WordListCount)
        return {};
    return QString::fromLatin1(ListTable[size_t(n)].column);
}

bool IsGREList(int n)
{
    return n >= 5 && n <= 8;
}

QString NumericFilterColumn(int filter)
{
    if (filter < 0 || filter >= NumericFilterCount)
        return {};
    return QString::fromLatin1(NumericColumns[filter]);
}

QString LearnLevelExpression(int item)
{
    if (item < 0 || item >= LearnLevelItemCount)
        return {};
    return QString::fromLatin1(LearnLevelExpressions[item]);
}

QString RandomOrderClause(int remainder)
{
    if (remainder < 0 || remainder >= RandomOrderCount)
        return {};
    return QString::fromLatin1(RandomClauses[remainder]);
}

// Random picks by remainder: a tickCount of 12345 leaves 12345 mod 6 = 3, giving " order by
// Suffix,Root". Any other item, including -1, gives no clause.
QString OrderClause(int item, quint64 tickCount)
{
    switch (item) {
    case OrderAtoZ:
        return QString::fromLatin1(FixedOrderClauses[0]);
    case OrderZtoA:
        return QString::fromLatin1(FixedOrderClauses[1]);
    case OrderRandom:
        return RandomOrderClause(int(tickCount % RandomOrderCount));
    case OrderReverse:
        return QString::fromLatin1(FixedOrderClauses[2]);
    default:
        return {};
    }
}

QString NextCompareOp(const QString &op)
{
    if (op == QLatin1String(">="))
        return QStringLiteral("=");
    if (op == QLatin1String("="))
        return QStringLiteral("<=");
    if (op == QLatin1String("<="))
        return QStringLiteral(">=");
    return QStringLiteral("=");
}

bool IsCompareOp(const QString &op)
{
    for (const char *known : CompareOps)
        if (op == QLatin1String(known))
            return true;
    return false;
}

bool ParseWholeNumber(const QString &text, int *value)
{
    // Unlike Reader::eatWholeNumber, this accepts surrounding blanks, a plus sign and leading
    // zeros such as "007"; the builder rewrites the value with QString::number, so the stored text
    // comes out in the reader's form either way.
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negative = t[i] == u'-';
        ++i;
    }
    // Empty text or a lone sign has no digits and is refused.
    if (i == t.size())
        return false;
    qint64 v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < u'0' || t[i] > u'9')
            return false;
        v = v * 10 + (t[i].unicode() - u'0');
        // Stops once the magnitude passes int's maximum plus one, so v cannot overflow; the exact
        // range is checked after the sign is applied.
        if (v > qint64(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    if (negative)
        v = -v;
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return false;
    // value may be null when only validity is wanted; it is written only on success.
    if (value)
        *value = int(v);
    return true;
}

// The operators are label captions and the values combo texts, in the form CurrentState reads
// them; every filter starts unticked.
WordSetState::WordSetState()
{
    numeric[WordLengthFilter] = {false, QStringLiteral(">="), QStringLiteral("5")};
    numeric[ShowCountFilter] = {false, QStringLiteral("<="), QStringLiteral("5")};
    numeric[GRETestTimesFilter] = {false, QStringLiteral(">="), QStringLiteral("5")};
    numeric[FrequencyLevelFilter] = {false, QStringLiteral("<="), QStringLiteral("2")};
}

void WordSetState::setMoreOptionsShown(bool shown)
{
    userListsShown = shown;
    filtersShown = shown;
    orderShown = shown;
}

// A list whose group is hidden is left out of the condition even while its box stays ticked; n
// must be 0..13, since WordList throws otherwise.
bool WordSetState::listShown(int n) const
{
    switch (WordList(n).group) {
    case WordListGroup::College:
        return collegeShown;
    case WordListGroup::GRE:
        return greShown;
    case WordListGroup::UserList:
        return userListsShown;
    }
    return false;
}

WordSetBuildResult BuildWordSetCondition(const WordSetState &state)
{
    WordSetBuildResult result;
    QString c = Start;
    // Overwritten by each list taken, so only the last one decides: lists 6 and 10 ticked leave it
    // false.
    bool gre = false;

    for (int n = 0; n < WordListCount; ++n) {
        const WordListState &list = state.lists[size_t(n)];
        if (!list.ticked || !state.listShown(n))
            continue;
        c += ListTerm(n, list.include);
        gre = IsGREList(n);
    }

    // IsChanged, the numeric filters and the learn level count only while the filters group is
    // shown; ticks in a hidden group are ignored.
    if (state.filtersShown) {
        if (state.hasBeenModified)
            c += QStringLiteral(" and IsChanged=") + BoolWord(true);
        for (int f = 0; f < NumericFilterCount; ++f) {
            const NumericFilterState &filter = state.numeric[size_t(f)];
            if (!filter.ticked)
                continue;
            int value = 0;
            // Only a whole number may enter the statement: the combo box text is free input.
            if (!IsCompareOp(filter.op) || !ParseWholeNumber(filter.value, &value)) {
                // The first bad filter ends the build with ok false and an empty condition; the
                // caller uses badFilter to point at that combo.
                result.badFilter = f;
                return result;
            }
            // The parsed value is written back: word length ticked with ">=" and " 007" gives "
            // and Length>=7".
            c += QStringLiteral(" and ") + NumericFilterColumn(f) + filter.op +
                 QString::number(value);
        }
        if (state.learnLevelTicked) {
            const QString expression = LearnLevelExpression(state.learnLevelItem);
            // An item of -1, nothing selected, gives an empty expression and adds nothing.
            if (!expression.isEmpty())
                c += QStringLiteral(" and ") + expression;
        }
    }

    // The order clause must come last: SplitWordSetCondition cuts at "order by" and
    // IsWellFormedCondition accepts nothing after it.
    if (state.orderShown)
        c += OrderClause(state.orderItem, state.tickCount);

    result.ok = true;
    result.condition = c;
    result.greListSelected = gre;
    return result;
}

bool IsWellFormedCondition(const QString &condition)
{
    const QString trimmed = condition.trimmed();
    if (trimmed.isEmpty())
        return true;

    // Put back the blanks that trimming took, so that every piece can be matched whole; the last
    // piece may or may not have ended in a blank.
    const QString text = QLatin1Char(' ') + trimmed + QLatin1Char(' ');
    Reader r(text);
    if (!r.eat(Start))
        return false;

    // Lists are tried in number order, each at most once, as the builder writes them; a list that
    // is absent is passed over.
    for (int n = 0; n < WordListCount; ++n)
        if (!r.eat(ListTerm(n, true)))
            r.eat(ListTerm(n, false));

    // Optional here, whether or not the builder's filters group was shown.
    r.eat(QStringLiteral(" and IsChanged=") + BoolWord(true));
    for (int f = 0; f < NumericFilterCount; ++f) {
        // The column name alone commits: once " and Length" matches, a bad operator or number
        // rejects the whole text instead of leaving it for later pieces.
        Reader probe = r;
        if (probe.eat(QStringLiteral(" and ") + NumericFilterColumn(f))) {
            if (!probe.eatCompareOp() || !probe.eatWholeNumber())
                return false;
            r = probe;
        }
    }
    // At most one learn-level expression is taken.
    for (int item = 0; item < LearnLevelItemCount; ++item)
        if (r.eat(QStringLiteral(" and ") + LearnLevelExpression(item)))
            break;

    // The order clause is the last piece; some clauses are prefixes of others ("word", "word
    // desc"), so each is tried against the whole remainder.
    const auto atEnd = [](QStringView rest) { return rest.isEmpty() || rest == u" "; };
    // A condition ending in a list term has nothing left, since the padding blank restores the
    // term's own; one ending in a number piece such as " and Length>=5" leaves just the padding
    // blank.
    if (atEnd(r.rest))
        return true;
    // Random's six clauses are reached by ticks 0 to 5, since OrderClause takes the tick modulo 6.
    for (int item = 0; item <= OrderReverse; ++item) {
        const int variants = item == OrderRandom ? RandomOrderCount : 1;
        for (quint64 tick = 0; tick < quint64(variants); ++tick) {
            const QString clause = OrderClause(item, tick);
            if (r.rest.startsWith(clause) && atEnd(r.rest.mid(clause.size())))
                return true;
        }
    }
    // Text that is no known clause, or anything after a clause besides one blank, makes the
    // condition ill-formed.
    return false;
}

QString WordSetConditionSource(bool wordQueryOpen, const QString &wordSetCondition,
                               const QString &lastWordSetCondition)
{
    if (wordQueryOpen)
        return wordSetCondition;
    // A saved condition of blanks only counts as none.
    if (!lastWordSetCondition.trimmed().isEmpty())
        return lastWordSetCondition;
    return QStringLiteral("1=1");
}

void SplitWordSetCondition(const QString &source, QString *filter, QString *order)
{
    const QString trimmed = source.trimmed();
    // Only the first "order by" counts: "1 = 1  and IsInUserList1=True  order by Root" gives
    // filter "1 = 1  and IsInUserList1=True  " and order "order by Root". Either pointer may be
    // null.
    const qsizetype at = trimmed.indexOf(QLatin1String("order by"), 0, Qt::CaseInsensitive);
    if (filter)
        *filter = at < 0 ? trimmed : trimmed.left(at);
    if (order)
        *order = at < 0 ? QString() : trimmed.mid(at);
}

QString WordSetFilterPart(const QString &source)
{
    QString filter;
    SplitWordSetCondition(source, &filter, nullptr);
    return filter;
}

QString WordSetOrderPart(const QString &source)
{
    QString order;
    SplitWordSetCondition(source, nullptr, &order);
    return order;
}

// Matches "reverse" anywhere, in any case; among the clauses here only " order by ReverseWord "
// holds it.
bool IsReverseOrderPart(const QString &order)
{
    return order.contains(QLatin1String("reverse"), Qt::CaseInsensitive);
}

// Only its value modulo 6 matters to the builder; a steady clock does not jump when the wall clock
// is set.
quint64 TickCount()
{
    using namespace std::chrono;
    return quint64(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
