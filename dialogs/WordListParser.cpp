#include "WordListParser.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace
{

bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

// Words are single tokens or phrases typed on one line: a control character or an unreadable
// byte inside one means the line was not text, and such a word must not reach the database.
bool isCleanWord(const QString &word)
{
    for (QChar c : word)
        if (c.unicode() < 32 || c.unicode() == 127 || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

// A definition may hold a tab (it is text the learner reads), nothing else of the kind.
// Text as a file of lines may hold it: no unreadable bytes, no control characters but a tab.
bool isReadableText(const QString &text)
{
    for (QChar c : text)
        if ((c.unicode() < 32 && c != u'\t') || c == QChar::ReplacementCharacter)
            return false;
    return true;
}

// Calls f with each line of text, split at CR LF, a lone CR and a lone LF; a last line end
// starts no further line.
template <typename View, typename F> void forEachLine(View text, F f)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        f(text.sliced(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        f(text.sliced(start));
}

// False when bytes are not UTF-8, a sequence cut short at their end included. A BOM is text
// here: the caller drops the file's own.
bool readUtf8(QByteArrayView bytes, QString &text)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    text = utf8.decode(bytes);
    return !utf8.hasError();
}

// Windows-1252: Latin-1 but for 0x80 to 0x9F, where five bytes have no character; those read
// as U+FFFD and set `undefined`.
QString decodeWindows1252(QByteArrayView bytes, bool &undefined)
{
    static constexpr char16_t High[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = uchar(bytes[i]);
        const char16_t c = b >= 0x80 && b <= 0x9F ? High[b - 0x80] : char16_t(b);
        if (c == 0xFFFD)
            undefined = true;
        text[i] = QChar(c);
    }
    return text;
}

} // namespace

QString TrimBlanksAndControls(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString CutToCodePageBytes(const QString &text, int maxBytes)
{
    // No code page needs more than four bytes for one UTF-16 unit.
    if (text.size() * 4 <= maxBytes)
        return text;
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    if (QByteArray(encoder.encode(text)).size() <= maxBytes)
        return text;

    QStringEncoder stepper(QStringConverter::System, QStringConverter::Flag::Stateless);
    qsizetype bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const qsizetype width =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                              : 1;
        bytes += QByteArray(stepper.encode(QStringView(text).mid(i, width))).size();
        if (bytes > maxBytes)
            break;
        i += width;
    }
    return text.left(i);
}

std::optional<WordListRecord> ParseWordListLine(const QString &line, bool phrases)
{
    const QString trimmed = TrimBlanksAndControls(line);
    qsizetype separator = phrases ? trimmed.indexOf(u'|') : -1;
    if (separator < 0)
        separator = trimmed.indexOf(u' ');

    WordListRecord record;
    if (separator < 0) {
        record.Word = trimmed;
    } else {
        record.Word = TrimBlanksAndControls(trimmed.left(separator));
        // The cut comes first: blanks right after the separator count towards it.
        record.Definition = TrimBlanksAndControls(
            CutToCodePageBytes(trimmed.mid(separator + 1), MaxDefinitionBytes));
    }

    if (record.Word.isEmpty())
        return std::nullopt;
    const char16_t first = record.Word[0].unicode();
    if (first < u'A' || first > u'z')
        return std::nullopt;
    if (!isCleanWord(record.Word) || !isReadableText(record.Definition))
        return std::nullopt;
    return record;
}

WordListText DecodeWordList(const QByteArray &bytes)
{
    WordListText result;
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xef\xbb\xbf"))
        rest = rest.sliced(3);

    // A file of UTF-8 is read as such. Otherwise each line is read as UTF-8 when it is, else as
    // Windows-1252, so that lines added in another editor keep their letters. CR and LF are
    // never part of a multi-byte UTF-8 sequence, so the bytes may be split first.
    QString whole;
    if (readUtf8(rest, whole)) {
        forEachLine(QStringView(whole),
                    [&](QStringView line) { result.Lines.append(line.toString()); });
    } else {
        forEachLine(rest, [&](QByteArrayView line) {
            QString text;
            if (!readUtf8(line, text))
                text = decodeWindows1252(line, result.HasInvalidBytes);
            result.Lines.append(std::move(text));
        });
    }

    if (rest.contains('\0')) {
        for (QString &line : result.Lines)
            line.replace(QChar(0), QChar::ReplacementCharacter);
        result.HasInvalidBytes = true;
        result.IsText = false;
        return result;
    }

    qsizetype filled = 0, unreadable = 0;
    for (const QString &line : std::as_const(result.Lines)) {
        if (line.isEmpty())
            continue;
        ++filled;
        if (!isReadableText(line))
            ++unreadable;
    }
    result.IsText = unreadable * 2 <= filled;
    return result;
}
