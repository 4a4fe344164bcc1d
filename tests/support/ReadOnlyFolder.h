#pragma once

#include <QString>

// A folder seen read-only, as on a write-protected disk: a read-only bind mount of it for root
// (whom file permissions do not stop), the folder and its files without write permission for
// other users. skipReason() says why a test cannot have one here.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    QString path() const { return m_path; } // the folder as seen read-only
    QString skipReason() const { return m_skipReason; }

private:
    QString m_folder, m_path, m_mountPoint, m_skipReason;
};
