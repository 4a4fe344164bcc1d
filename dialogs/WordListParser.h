#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// The personal word list: one record per line, a word, then a blank (or "|" in a list of
// phrases), then an optional brief definition. Pure functions, shared by the import dialog,
// its tests and the fuzz target.

struct WordListRecord {
    QString Word;
    QString Definition; // possibly empty
};

// Longest definition taken from a line, in bytes of the system code page.
inline constexpr int MaxDefinitionBytes = 255;

// Removes blanks and control characters (codes 0 to 32) at both ends.
QString TrimBlanksAndControls(const QString &text);

// The longest start of text that fits in maxBytes bytes of the system code page; a character
// the cut would split is dropped whole.
QString CutToCodePageBytes(const QString &text, int maxBytes);

// Parses one line. No value when the line is skipped: an empty word, a word that does not
// begin with a character from 'A' through 'z', or a record holding bytes that were not text.
std::optional<WordListRecord> ParseWordListLine(const QString &line, bool phrases);

// A file's bytes read as text, split at CR LF, lone CR and lone LF. A file of UTF-8 (with or
// without a BOM) is read as UTF-8; in any other file each line that is UTF-8 is read as such
// and every other line as Windows-1252, the code page of word lists written on Windows.
struct WordListText {
    QStringList Lines;
    // Some bytes were not text (NUL, or one of the five bytes Windows-1252 leaves undefined);
    // they read as U+FFFD and the lines holding them are skipped by the parser.
    bool HasInvalidBytes = false;
    // False for a file that is not text at all: it holds NUL bytes, or more than half of its
    // non-empty lines hold bytes that are not text (undefined bytes or control characters other
    // than a tab). Such a file is no word list, whatever lines of it parse.
    bool IsText = true;
};
WordListText DecodeWordList(const QByteArray &bytes);
