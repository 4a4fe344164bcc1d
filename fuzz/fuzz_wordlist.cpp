// The personal word list as it comes from a file: any bytes are read, split into lines and
// parsed without a crash, and what the parser accepts is a word the store may be given.

#include "WordListParser.h"

#include <QStringEncoder>
#include <cstdint>
#include <cstdlib>

namespace
{

void require(bool condition)
{
    if (!condition)
        std::abort();
}

qsizetype codePageBytes(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return QByteArray(encoder.encode(text)).size();
}

void checkRecord(const WordListRecord &record)
{
    require(!record.Word.isEmpty());
    const char16_t first = record.Word[0].unicode();
    require(first >= u'A' && first <= u'z');
    for (QChar c : record.Word)
        require(c.unicode() >= 32 && c.unicode() != 127 && c != QChar::ReplacementCharacter);
    require(record.Word == TrimBlanksAndControls(record.Word));
    require(record.Definition == TrimBlanksAndControls(record.Definition));
    require(codePageBytes(record.Definition) <= MaxDefinitionBytes);
    require(!record.Definition.contains(QChar::ReplacementCharacter));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const bool phrases = data[0] & 1;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const WordListText text = DecodeWordList(bytes);
    for (const QString &line : text.Lines) {
        require(!line.contains(u'\r') && !line.contains(u'\n'));
        if (const auto record = ParseWordListLine(line, phrases))
            checkRecord(*record);
    }

    // The cut on arbitrary text, including lone surrogates from UTF-16 input.
    const QString utf16(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    const QString cut = CutToCodePageBytes(utf16, MaxDefinitionBytes);
    require(utf16.startsWith(cut));
    require(codePageBytes(cut) <= MaxDefinitionBytes);
    return 0;
}
