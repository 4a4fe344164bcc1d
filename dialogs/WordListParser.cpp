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
    QStringDecoder decoder(QStringConverter::System);
    QString text = decoder.decode(bytes);
    result.HasInvalidBytes = decoder.hasError();
    if (text.contains(QChar(0))) {
        text.replace(QChar(0), QChar::ReplacementCharacter);
        result.HasInvalidBytes = true;
        result.IsText = false;
    }

    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        result.Lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        result.Lines.append(text.mid(start));

    if (result.IsText) {
        qsizetype filled = 0, unreadable = 0;
        for (const QString &line : std::as_const(result.Lines)) {
            if (line.isEmpty())
                continue;
            ++filled;
            if (!isReadableText(line))
                ++unreadable;
        }
        result.IsText = unreadable * 2 <= filled;
    }
    return result;
}
