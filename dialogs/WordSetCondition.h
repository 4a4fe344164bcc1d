#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The word-set condition: a WHERE fragment over table Words that the selection dialog builds,
// the learning window stores in the settings and opens. Everything here is free of widgets.

inline constexpr int WordListCount = 14;

enum class WordListGroup { College, GRE, UserList };

struct WordListInfo {
    const char *caption; // the check box's caption as laid out
    WordListGroup group;
    const char *column; // Boolean column of Words
};

// Indexed by the list number that also names BookCheck_n and SelectCbo_n.
const WordListInfo &WordList(int n);
QString ListColumn(int n);
// The GRE lists 5 to 8: the last list taken decides whether the set counts as a GRE set.
bool IsGREList(int n);

enum NumericFilter { WordLengthFilter, ShowCountFilter, GRETestTimesFilter, FrequencyLevelFilter };
inline constexpr int NumericFilterCount = 4;
QString NumericFilterColumn(int filter);

// The six learn-level expressions by item of LearnLevel_Cbo; empty outside 0..5.
QString LearnLevelExpression(int item);
inline constexpr int LearnLevelItemCount = 6;

enum OrderItem { OrderAtoZ = 0, OrderZtoA = 1, OrderRandom = 2, OrderReverse = 3 };
inline constexpr int RandomOrderCount = 6;
// Clause of the order item; Random picks by tickCount modulo 6. Empty for an unknown item.
QString OrderClause(int item, quint64 tickCount);
QString RandomOrderClause(int remainder);

// The operator labels cycle ">=" -> "=" -> "<=" -> ">="; anything else becomes "=".
QString NextCompareOp(const QString &op);
bool IsCompareOp(const QString &op);

// A whole number written in decimal digits (blanks around it and a sign allowed), within int.
bool ParseWholeNumber(const QString &text, int *value);

struct WordListState {
    bool ticked = false;
    bool include = true; // combo shows "Include"; anything else counts as Exclude
};

struct NumericFilterState {
    bool ticked = false;
    QString op;    // caption of the operator label
    QString value; // text of the value combo box
};

// Everything of the dialog that the condition depends on.
struct WordSetState {
    WordSetState();

    std::array<WordListState, WordListCount> lists{};
    bool collegeShown = true;
    bool greShown = true;
    bool userListsShown = false;
    bool filtersShown = false;
    bool orderShown = false;

    bool hasBeenModified = false;
    std::array<NumericFilterState, NumericFilterCount> numeric{};
    bool learnLevelTicked = false;
    int learnLevelItem = 0; // -1 when nothing is selected

    int orderItem = OrderAtoZ;
    quint64 tickCount = 0; // milliseconds since start-up, for the Random order

    // The "More Options" switch shows or hides the user lists, the filters and the order alike.
    void setMoreOptionsShown(bool shown);
    bool listShown(int n) const;
};

struct WordSetBuildResult {
    bool ok = false;
    QString condition;
    bool greListSelected = false;
    int badFilter = -1; // NumericFilter whose value is not a whole number (or whose op is unknown)
};

WordSetBuildResult BuildWordSetCondition(const WordSetState &state);

// True exactly when the text (blanks around it not counted) is one that the builder produces for
// some state; blank text counts as well-formed (the empty condition, all words).
bool IsWellFormedCondition(const QString &condition);

// The learning window's source for the filter and order parts: the open set's condition, else the
// saved one when not blank, else "1=1".
QString WordSetConditionSource(bool wordQueryOpen, const QString &wordSetCondition,
                               const QString &lastWordSetCondition);
// Trims the source and splits it at its first "order by" (any case): the filter keeps the blank in
// front of it, the order runs to the end as written; without one the filter is the whole text.
void SplitWordSetCondition(const QString &source, QString *filter, QString *order);
QString WordSetFilterPart(const QString &source);
QString WordSetOrderPart(const QString &source);
// "Reverse" order only, not Z--A.
bool IsReverseOrderPart(const QString &order);

// Milliseconds since the system started; the Random order picks its clause by it.
quint64 TickCount();
