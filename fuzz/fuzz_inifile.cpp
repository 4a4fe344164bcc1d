// The settings file reader: every section and key of a fuzzed file is read, one value is
// written back, and every other value must read as before. That write and two more, one by one
// and gathered in one update, must leave the same bytes.

#include "FuzzSupport.h"
#include "IniFile.h"

#include <QRegularExpression>

namespace
{

struct Entry {
    QString section;
    QString key;
    QString value;
};

const QString Missing = QStringLiteral("\x01missing");

// At most this many keys are compared; each read opens the file anew.
constexpr int MaxEntries = 200;

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QList<Entry> readAll(const IniFile &ini)
{
    QList<Entry> entries;
    for (const QString &section : ini.readSections()) {
        for (const QString &key : ini.readSection(section)) {
            if (entries.size() >= MaxEntries)
                return entries;
            entries.append({section, key, ini.readString(section, key, Missing)});
        }
    }
    return entries;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Names the program itself writes: letters, digits and '_'.
bool plainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_]+$"));
    return plain.match(name).hasMatch();
}

// What a read gives back after writeString(value): line breaks are blanks, blanks at both
// ends go, and the reader stops at MaxValueLength characters.
QString expectedRead(QString value)
{
    value.replace(u'\r', u' ').replace(u'\n', u' ');
    qsizetype b = 0, e = value.size();
    const auto blank = [](QChar c) {
        return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
    };
    while (b < e && blank(value[b]))
        ++b;
    while (e > b && blank(value[e - 1]))
        --e;
    return value.mid(b, e - b).left(IniFile::MaxValueLength);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzz::scratchPath(QStringLiteral("fuzz.ini"));
    fuzz::writeFile(path, data, size);
    IniFile ini(path);
    const QList<Entry> before = readAll(ini);
    // Exercise the other readers too; they must not disagree with readString.
    for (const Entry &e : before) {
        fuzz::check(ini.sectionExists(e.section), "sectionExists: " + e.section);
        fuzz::check(ini.valueExists(e.section, e.key), "valueExists: " + e.key);
    }

    // The first byte picks the key written: one of the file's own or a new one; the last bytes
    // are the value.
    QList<Entry> plain;
    for (const Entry &e : before)
        if (plainName(e.section) && plainName(e.key))
            plain.append(e);
    const int pick = size > 0 ? data[0] : 0;
    Entry target{QStringLiteral("Run"), QStringLiteral("FuzzWrittenKey"), QString()};
    if (!plain.isEmpty() && pick % 4 != 0)
        target = plain.at(pick % plain.size());
    const size_t tail = std::min<size_t>(size, 40);
    const QString value =
        QString::fromUtf8(reinterpret_cast<const char *>(data + size - tail), qsizetype(tail));
    try {
        ini.writeString(target.section, target.key, value);
    } catch (const IniWriteError &e) {
        fuzz::fail(e.message());
    }

    // The same write and two more, one by one and in one update. The names come from the input
    // as they are (line breaks, '=', brackets: a line one write adds may read as a section header
    // for the next): the fields between unit separators (0x1F) where the input has four, else
    // fixed slices.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList fields = text.split(u'\x1f');
    const QList<Entry> named =
        fields.size() >= 5
            ? QList<Entry>{{fields[1], fields[2], QStringLiteral("one")},
                           {fields[3], fields[4], QStringLiteral("two")}}
            : QList<Entry>{{text.left(6), text.mid(6, 6), text.mid(12, 8)},
                           {text.mid(12, 6), text.mid(18, 6), text.left(4)}};
    QList<Entry> more;
    for (const Entry &e : named)
        if (!e.section.isEmpty() && !e.key.isEmpty())
            more.append(e);
    const QString gathered = fuzz::scratchPath(QStringLiteral("gathered.ini"));
    fuzz::writeFile(gathered, data, size);
    IniFile update(gathered);
    try {
        update.beginUpdate();
        update.writeString(target.section, target.key, value);
        for (const Entry &e : more)
            update.writeString(e.section, e.key, e.value);
        update.commitUpdate();
    } catch (const IniWriteError &e) {
        fuzz::fail(e.message());
    }

    fuzz::check(ini.readString(target.section, target.key, Missing) == expectedRead(value),
                "the written value reads back otherwise: " + target.key);
    for (const Entry &e : before) {
        if (sameName(e.section, target.section) && sameName(e.key, target.key))
            continue;
        const QString now = ini.readString(e.section, e.key, Missing);
        fuzz::check(now == e.value, QStringLiteral("[%1] %2 was \"%3\", now \"%4\"")
                                        .arg(e.section, e.key, e.value, now));
    }

    try {
        for (const Entry &e : more)
            ini.writeString(e.section, e.key, e.value);
    } catch (const IniWriteError &e) {
        fuzz::fail(e.message());
    }
    fuzz::check(bytesOf(path) == bytesOf(gathered),
                "one update left other bytes than the writes one by one");
    return 0;
}
