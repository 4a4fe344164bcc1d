#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A small tmpfs of its own, to be filled up. Mounting needs root: where the system refuses it,
// mounted() is false and whyNot() says why. Unmounted when destroyed.
class SmallDisk
{
public:
    explicit SmallDisk(const char *size = "256k");
    ~SmallDisk();
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool mounted() const { return m_mounted; }
    QString whyNot() const { return m_whyNot; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Writes a filler file until not one more byte fits, then gives `room` bytes back, so that
    // a write may begin and fail halfway.
    void fill(qint64 room = 0);
    // Removes the filler again.
    void empty();
    void remountReadOnly();
    // The names of the files on the disk, hidden ones included, sorted.
    QStringList files() const;

    static void put(const QString &fileName, const QByteArray &bytes);
    static QByteArray bytes(const QString &fileName);

    static constexpr const char *FillerName = "filler";

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};
