#pragma once

#include "Color.h"
#include "uHandleIni.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>
#include <array>

class MarkupLabel;
class QLabel;

// The six morpheme slots, in the order in which the morphemes stand in a word.
enum TFactorSlot {
    PrefixSlot = 0,
    Prefix_Slot = 1,
    RootSlot = 2,
    Root_Slot = 3,
    Suffix_Slot = 4,
    SuffixSlot = 5,
};
constexpr int FactorSlotCount = 6;
// The columns of table Words that hold the slots, in slot order.
constexpr std::array<const char *, FactorSlotCount> FactorSlotColumns{
    "Prefix", "Prefix_", "Root", "Root_", "Suffix_", "Suffix"};

// One morpheme slot of the word on the card.
struct TWordFactor {
    QString Factor;       // empty when the word has no morpheme in this slot
    QString ShortMeaning; // shown in a root-meaning label
    QString Hint;         // the long meaning, that label's hint
};

// The word to draw.
struct TRichWord {
    QString Word;
    QString NativeMeanings;
    QString EnglishMeanings;
    std::array<TWordFactor, FactorSlotCount> Factors;
};

// How the word is drawn; starts cleared, InitRichWordFormat gives the start values.
struct TRichWordFormat {
    QString EnglishFontName;
    std::array<TColor, FactorSlotCount> Colors{};
    int FontSize = 0; // points
    bool ShowRootDot = false;
    bool UppercaseWord = false;
};

void InitRichWordFormat(TRichWordFormat &format);

// Draws the word on the markup label and fills and places the two root-meaning labels and the
// meaning label (which size themselves to their captions). Holds no state.
void ShowRichWord(MarkupLabel *richWordLabel, QLabel *root1Label, QLabel *root2Label,
                  QLabel *meaningsLabel, const TRichWord &richWord, const TRichWordFormat &format,
                  bool englishOnly);

// The meaning label keeps the caption that ShowRichWord chose under this property.
constexpr const char *MeaningsCaptionProperty = "meaningsCaption";
// A long meaning is made smaller down to this size, and kept this far above the card's bottom
// edge (where the level frame lies).
constexpr int MinMeaningsPointSize = 9;
constexpr int CardBottomMargin = 5;
// Fits the meaning under the word (whose left is L and width W), 5 pixels clear of each side:
// broken in the middle where one line is too wide, at blanks (and between Chinese or Japanese
// characters) where the halves still are, in a smaller font step by step where its lines are
// still too wide or run below the card, and at the smallest size cut to the lines that end inside
// the card, a line still too wide ending in an ellipsis at the card's side. The caller gives the
// label its own font first.
void LayOutMeanings(QLabel *meaningsLabel, int L, int W);

// Not found: before and found empty, after the whole text.
void SplitAtFactor(const QString &text, const QString &factor, QString &before, QString &found,
                   QString &after);
// The pieces that, joined, give the word back: at most 13.
QStringList SplitWordByFactors(const QString &word,
                               const std::array<TWordFactor, FactorSlotCount> &factors);
// A named colour's lower-case name, else "#rrggbb".
QString ColorToMarkup(TColor color);
QString MakeFontTag(const QString &text, const QString &face, int size, TColor color,
                    TFontStyles styles);
// Turns the last blank in the first half (length counted as in the system code page) into a CR.
QString BreakLineInMiddle(const QString &text);
// Breaks at blanks, and between Chinese or Japanese characters where the line-breaking rules
// allow (lines joined by CR), so that each line fits the width where its text allows.
QString BreakLinesToWidth(const QString &text, const QFontMetrics &metrics, int width);
