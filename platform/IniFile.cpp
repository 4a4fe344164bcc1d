/*
 * Reads and writes INI-style files and keeps every byte of the lines it does not touch. parse
 * splits the bytes into lines, each with its own line break, and classifies each line as blank,
 * comment, section or key. Section and key names match regardless of case, and the first matching
 * section, and the first matching key within it, win. Each read loads the file again unless
 * beginReading holds a parsed copy until endReading. Each write reads, edits and stores the whole
 * file, unless beginUpdate holds the content so that writes gather in memory until commitUpdate
 * stores them once.
 */
#include "IniFile.h"

#include "SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>
#include <optional>

IniWriteError::IniWriteError(const QString &fileName, const QString &reason)
    : std::runtime_error(
          QStringLiteral("Unable to write to %1: %2").arg(fileName, reason).toStdString()),
      m_fileName(fileName), m_reason(reason)
{
}

QString IniWriteError::message() const
{
    return QString::fromUtf8(what());
}

// Accepts only an optional sign followed by decimal digits, so spaces, empty text or a lone sign
// fail. The loop stops once the magnitude passes 2^31, which keeps qint64 from overflowing on long
// input. This lets "-2147483648" pass while "2147483648" fails the int range check. value is left
// unchanged on failure.
bool parseWholeNumber(const QString &text, int &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i >= text.size())
        return false;
    qint64 n = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        n = n * 10 + (c - u'0');
        if (n > qint64(1) << 31)
            return false;
    }
    if (negative)
        n = -n;
    if (n > std::numeric_limits<int>::max() || n < std::numeric_limits<int>::min())
        return false;
    value = int(n);
    return true;
}

namespace
{

bool isIniSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || u == '\t' || u == '\v' || u == '\f' || u == '\r' || u == '\n';
}

// Trims only the six ASCII space characters of isIniSpace, not other Unicode spaces.
QString trimIniSpace(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isIniSpace(s[b]))
        ++b;
    while (e > b && isIniSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b).toString();
}

enum class LineKind { Blank, Comment, Section, Key };

struct Line {
    QByteArray raw; // bytes as in the file, without the line break
    QByteArray eol; // the line break that followed, empty on an unterminated last line
    LineKind kind = LineKind::Blank;
    QString name;  // section or key name
    QString value; // key value
    bool hasValue = false;
};

struct Content {
    QList<Line> lines;
    QByteArray eol = "\r\n"; // the file's own line break, for lines we add
};

// Decodes with the system codec and resets it after each line, so a broken byte sequence cannot
// spill into the next line. A leading ';' marks a comment. '[' with a later ']' marks a section,
// and any text after ']' is ignored. Anything else is a key, with or without '=': for example, "
// Name = x " gives the name "Name" and the value "x". A '[' line with no ']' becomes a key.
void classify(Line &line, QStringDecoder &decoder)
{
    const QString text = decoder.decode(line.raw);
    decoder.resetState();
    qsizetype i = 0;
    while (i < text.size() && isIniSpace(text[i]))
        ++i;
    if (i == text.size()) {
        line.kind = LineKind::Blank;
        return;
    }
    if (text[i] == u';') {
        line.kind = LineKind::Comment;
        return;
    }
    if (text[i] == u'[') {
        const qsizetype close = text.indexOf(u']', i + 1);
        if (close >= 0) {
            line.kind = LineKind::Section;
            line.name = trimIniSpace(QStringView(text).mid(i + 1, close - i - 1));
            return;
        }
    }
    line.kind = LineKind::Key;
    // The first '=' splits the line, so a value may itself contain '='.
    const qsizetype eq = text.indexOf(u'=', i);
    if (eq < 0) {
        line.name = trimIniSpace(QStringView(text).mid(i));
    } else {
        line.name = trimIniSpace(QStringView(text).mid(i, eq - i));
        line.value = trimIniSpace(QStringView(text).mid(eq + 1));
        line.hasValue = true;
    }
    // A line of only "=value" names no key.
    if (line.name.isEmpty())
        line.kind = LineKind::Comment;
}

// Each CR LF, lone CR or lone LF ends a line, so "a\r\n\rb" gives "a" (CR LF), "" (CR) and "b" (no
// break). The first break found becomes the break for added lines; a file with no breaks keeps CR
// LF.
Content parse(const QByteArray &bytes)
{
    Content c;
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    bool eolSeen = false;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && bytes[end] != '\n' && bytes[end] != '\r')
            ++end;
        Line line;
        line.raw = bytes.mid(start, end - start);
        qsizetype next = end;
        if (end < n) {
            if (bytes[end] == '\r' && end + 1 < n && bytes[end + 1] == '\n')
                next = end + 2;
            else
                next = end + 1;
            line.eol = bytes.mid(end, next - end);
            if (!eolSeen) {
                c.eol = line.eol;
                eolSeen = true;
            }
        }
        classify(line, decoder);
        c.lines.append(std::move(line));
        start = next;
    }
    return c;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Lines [first, last) of the first section of that name; header is the header line.
struct SectionRange {
    qsizetype header = -1;
    qsizetype first = -1;
    qsizetype last = -1;
};

// Later sections with the same name are never reached. The range runs from the header to the next
// header or the end of the file.
std::optional<SectionRange> findSection(const Content &c, const QString &section)
{
    for (qsizetype i = 0; i < c.lines.size(); ++i) {
        if (c.lines[i].kind != LineKind::Section || !sameName(c.lines[i].name, section))
            continue;
        SectionRange r{i, i + 1, i + 1};
        while (r.last < c.lines.size() && c.lines[r.last].kind != LineKind::Section)
            ++r.last;
        return r;
    }
    return std::nullopt;
}

qsizetype findKey(const Content &c, const SectionRange &r, const QString &key)
{
    for (qsizetype i = r.first; i < r.last; ++i) {
        if (c.lines[i].kind == LineKind::Key && sameName(c.lines[i].name, key))
            return i;
    }
    return -1;
}

// Searches only when the exact name does not exist but its folder does, and takes the first entry
// in name order that matches regardless of case. Otherwise the name is returned unchanged.
QString resolvePath(const QString &fileName)
{
    QFileInfo fi(fileName);
    if (fi.exists() || fileName.isEmpty())
        return fileName;
    const QDir dir = fi.absoluteDir();
    if (!dir.exists())
        return fileName;
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries) {
        if (sameName(entry, fi.fileName()))
            return dir.filePath(entry);
    }
    return fileName;
}

// Reads the file as it is now; a missing or unreadable file reads as one without keys.
Content load(const QString &path)
{
    QFileInfo fi(path);
    if (!fi.isFile())
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parse(f.readAll());
}

QString cut(const QString &value)
{
    // Reads cap values at MaxValueLength; writes store the value at its full length.
    return value.left(IniFile::MaxValueLength);
}

QByteArray bytesOf(const Content &c)
{
    QByteArray out;
    for (const Line &l : c.lines) {
        out += l.raw;
        out += l.eol;
    }
    return out;
}

QString shownName(const QString &path)
{
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
}

// The file as a write finds it; a missing file is one without lines.
Content readForWrite(const QString &path, const QString &shown)
{
    QFileInfo fi(path);
    if (!fi.exists())
        return {};
    // A folder or other non-file throws instead of reading as empty, so a write never replaces it.
    if (!fi.isFile())
        throw IniWriteError(shown, QStringLiteral("not a regular file"));
    // A file without write permission is read-only for everyone, the owner included, as a
    // read-only file is on Windows.
    if (!(fi.permissions() & QFileDevice::WriteOwner))
        throw IniWriteError(shown, QStringLiteral("the file is read-only"));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw IniWriteError(shown, f.errorString());
    return parse(f.readAll());
}

// One write by the file rules. Afterwards the lines are what reading the written bytes back
// would give, so that the next write of an update finds what it would find in the file.
void applyWrite(Content &c, const QString &section, const QString &key, const QString &value)
{
    // Line breaks in the value become spaces so it stays on one line. Section and key names are
    // not cleaned; the reread below deals with them.
    QString clean = value;
    clean.replace(u'\r', u' ').replace(u'\n', u' ');
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    const auto encode = [&encoder](const QString &s) {
        QByteArray b = encoder.encode(s);
        encoder.resetState();
        return b;
    };

    const auto newLine = [&](const QString &text) {
        Line l;
        l.raw = encode(text);
        l.eol = c.eol;
        return l;
    };
    // Anything appended goes on a line of its own.
    const auto terminateLast = [&c]() {
        if (!c.lines.isEmpty() && c.lines.last().eol.isEmpty())
            c.lines.last().eol = c.eol;
    };

    qsizetype first = 0, last = 0; // the lines written, [first, last)
    const auto r = findSection(c, section);
    if (r) {
        const qsizetype i = findKey(c, *r, key);
        if (i >= 0) {
            // Keep the key as the file spells it and the line break it had.
            Line &l = c.lines[i];
            // The whole line is rewritten from the file's spelling of the name and the new value,
            // so "  Port = 80" becomes "Port=8080" and its indent is lost.
            l.raw = encode(l.name + u'=' + clean);
            first = i;
        } else {
            // After the section's last non-blank line, so blank separators stay before the
            // next section.
            qsizetype at = r->last;
            // For a section whose lines are a key, a blank and a blank, the new key goes straight
            // after that key and the blanks stay before the next header.
            while (at > r->first && c.lines[at - 1].kind == LineKind::Blank)
                --at;
            // The line the new key follows gets a break if it lacks one, so the key starts a line
            // of its own.
            if (at == c.lines.size())
                terminateLast();
            else if (c.lines[at - 1].eol.isEmpty())
                c.lines[at - 1].eol = c.eol;
            c.lines.insert(at, newLine(key + u'=' + clean));
            first = at;
        }
        last = first + 1;
    } else {
        // A missing section is appended at the end of the file, with its key.
        terminateLast();
        first = c.lines.size();
        c.lines.append(newLine(u'[' + section + u']'));
        c.lines.append(newLine(key + u'=' + clean));
        last = c.lines.size();
    }

    // A line break inside a name splits the line when read, and a lone CR before an empty LF
    // line reads as one CR LF: then only reading the bytes again gives the same lines.
    bool reread = false;
    for (qsizetype i = first; i < last; ++i)
        reread = reread || c.lines[i].raw.contains('\r') || c.lines[i].raw.contains('\n');
    if (last < c.lines.size() && c.lines[last - 1].eol == "\r" && c.lines[last].raw.isEmpty() &&
        c.lines[last].eol.startsWith('\n'))
        reread = true;
    if (reread) {
        c = parse(bytesOf(c));
        return;
    }
    // Otherwise only the written lines are classified again. They are cleared first because
    // classify sets only the fields its kind uses.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    for (qsizetype i = first; i < last; ++i) {
        Line &l = c.lines[i];
        l.name.clear();
        l.value.clear();
        l.hasValue = false;
        classify(l, decoder);
    }
}

void store(const QString &path, const QString &shown, const Content &c)
{
    // An empty reason means the whole file was written; any other reason throws, naming the file.
    const QString reason = platform::writeFileWhole(path, bytesOf(c));
    if (!reason.isEmpty())
        throw IniWriteError(shown, reason);
}

} // namespace

// The pending writes of beginUpdate: path and shown are fixed when the update begins.
struct IniFile::Update {
    QString path;
    QString shown;
    Content content;
};

struct IniFile::Held {
    Content content;
};

IniFile::IniFile(const QString &fileName) : m_fileName(fileName) {}
IniFile::~IniFile() = default;
IniFile::IniFile(IniFile &&) noexcept = default;
IniFile &IniFile::operator=(IniFile &&) noexcept = default;

QString IniFile::fileName() const
{
    return m_fileName;
}

QString IniFile::resolvedFileName() const
{
    return resolvePath(m_fileName);
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    // An empty section or key gives def without reading the file. A key line with no '=' also
    // gives def, while "key=" gives "".
    if (section.isEmpty() || key.isEmpty())
        return def;
    const Content c = current().content;
    const auto r = findSection(c, section);
    if (!r)
        return def;
    const qsizetype i = findKey(c, *r, key);
    if (i < 0 || !c.lines[i].hasValue)
        return def;
    return cut(c.lines[i].value);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    int value = 0;
    // "12" gives 12; "1.5", " 12" or a missing key give def.
    if (parseWholeNumber(readString(section, key, QString()), value))
        return value;
    return def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    // Any non-zero whole number reads as true; text that does not parse gives def.
    return readInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // During an update, writes change only the held content, and nothing reaches the disk until
    // commitUpdate.
    if (m_update) {
        if (section.isEmpty() || key.isEmpty())
            throw IniWriteError(m_update->shown, QStringLiteral("empty section or key name"));
        applyWrite(m_update->content, section, key, value);
        return;
    }
    const QString path = resolvedFileName();
    const QString shown = shownName(path);
    if (section.isEmpty() || key.isEmpty())
        throw IniWriteError(shown, QStringLiteral("empty section or key name"));
    Content c = readForWrite(path, shown);
    applyWrite(c, section, key, value);
    store(path, shown, c);
}

void IniFile::beginUpdate()
{
    // Read errors throw before m_update is assigned, so a failed begin keeps any earlier update; a
    // successful one discards its pending writes.
    auto update = std::make_unique<Update>();
    update->path = resolvedFileName();
    update->shown = shownName(update->path);
    update->content = readForWrite(update->path, update->shown);
    m_update = std::move(update);
}

void IniFile::commitUpdate()
{
    Q_ASSERT(m_update);
    if (!m_update)
        return;
    // The update is moved out first, so a failed store still ends the update and drops its writes.
    const std::unique_ptr<Update> update = std::move(m_update);
    store(update->path, update->shown, update->content);
}

IniFile::Held IniFile::current() const
{
    // Each read works on its own copy, either of the held content or of a fresh load.
    return m_held ? *m_held : Held{load(resolvedFileName())};
}

void IniFile::beginReading()
{
    m_held = std::make_unique<Held>(Held{load(resolvedFileName())});
}

void IniFile::endReading()
{
    m_held.reset();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Key names come back in file order, duplicates included.
QStringList IniFile::readSection(const QString &section) const
{
    QStringList keys;
    const Content c = current().content;
    if (const auto r = findSection(c, section)) {
        for (qsizetype i = r->first; i < r->last; ++i) {
            if (c.lines[i].kind == LineKind::Key)
                keys.append(c.lines[i].name);
        }
    }
    return keys;
}

QList<QPair<QString, QString>> IniFile::readSectionValues(const QString &section) const
{
    QList<QPair<QString, QString>> values;
    const Content c = current().content;
    if (const auto r = findSection(c, section)) {
        for (qsizetype i = r->first; i < r->last; ++i) {
            if (c.lines[i].kind == LineKind::Key)
                values.append({c.lines[i].name, cut(c.lines[i].value)});
        }
    }
    return values;
}

QStringList IniFile::readSections() const
{
    QStringList sections;
    const Content c = current().content;
    for (const Line &l : c.lines) {
        if (l.kind == LineKind::Section)
            sections.append(l.name);
    }
    return sections;
}

bool IniFile::sectionExists(const QString &section) const
{
    return findSection(current().content, section).has_value();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Content c = current().content;
    const auto r = findSection(c, section);
    return r && findKey(c, *r, key) >= 0;
}
