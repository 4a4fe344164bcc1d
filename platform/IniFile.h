#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// A write the system refuses (read-only file, missing folder, full disk). The message names
// the file.
class IniWriteError : public std::runtime_error
{
public:
    IniWriteError(const QString &fileName, const QString &reason);
    QString fileName() const { return m_fileName; }
    QString reason() const { return m_reason; }
    QString message() const; // "Unable to write to <file>: <reason>"

private:
    QString m_fileName;
    QString m_reason;
};

// Reader and writer of Windows-style INI files.
//
// Follows the rules programs of that platform rely on: the file is opened anew for every
// read and write (nothing is cached, so edits by others show at once); section and key names
// compare case-insensitively; the first of duplicate keys wins; values are trimmed and read
// up to 2047 characters; a key that exists is replaced where it stands, a new key goes to the
// end of its section and a new section to the end of the file; all other lines are kept byte
// for byte. Text is in the system code page. Lines starting with ';' are comments.
//
// The file name is matched case-insensitively within its folder when no file of that exact
// name exists, as on a Windows file system.
class IniFile
{
public:
    static constexpr int MaxValueLength = 2047;

    explicit IniFile(const QString &fileName);
    ~IniFile();
    IniFile(IniFile &&) noexcept;
    IniFile &operator=(IniFile &&) noexcept;
    QString fileName() const;

    QString readString(const QString &section, const QString &key, const QString &def) const;
    // Decimal whole number with optional sign; anything else gives def.
    int readInteger(const QString &section, const QString &key, int def) const;
    // Read as a whole number, any value other than 0 is true.
    bool readBool(const QString &section, const QString &key, bool def) const;

    // Line breaks in a value become blanks so a value cannot add lines to the file.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value); // "1" / "0"

    // Gathers the writes that follow in memory, on the file as read now, until commitUpdate()
    // puts them into the file in one replacement. Each write follows the rules of a write on its
    // own, so the file ends as those writes one by one would have left it; but a failure or a
    // crash leaves the old file whole, and the disk sees one write instead of one per key.
    // Reads still go to the file. Throws IniWriteError when the file cannot be written.
    void beginUpdate();
    // Throws IniWriteError; the file then stays as it was. The update ends either way.
    void commitUpdate();

    // Reads the file once for the reads that follow, until endReading(): a record read key by
    // key then sees one state of the file, and parses it once instead of once per key.
    void beginReading();
    void endReading();

    // Key names of the section in file order (duplicates included, comments excluded).
    QStringList readSection(const QString &section) const;
    // Each key line with its own value, in file order; a line without '=' has an empty value.
    QList<QPair<QString, QString>> readSectionValues(const QString &section) const;
    QStringList readSections() const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;

    // The path reads and writes go to: the given name, or an existing file in its folder
    // whose name differs only in case.
    QString resolvedFileName() const;

private:
    struct Update;
    struct Held;
    Held current() const; // what reads read: the held content, else the file as it is now
    QString m_fileName;
    std::unique_ptr<Update> m_update;
    std::unique_ptr<Held> m_held;
};

// Strict decimal whole number: optional '+' or '-', then digits, within 32 bits.
bool parseWholeNumber(const QString &text, int &value);
