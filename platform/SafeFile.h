#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform {

// Replaces the file `fileName` with `bytes`, or leaves it as it was.
//
// The bytes go to a new file beside the target, every write checked, flushed to the disk, and
// that file is renamed over the target only then; a new file gets the usual rights (0666 less the
// umask), a replaced one keeps its mode. When the folder refuses new files but the file itself is
// writable, the file is rewritten in place after its space was reserved, and its old bytes are put
// back should the rewrite fail.
//
// Returns an empty text on success, else the system's reason ("No space left on device"); no
// temporary file is left behind. Where the file system has files without a name (O_TMPFILE),
// the new bytes have no name until they are complete, so not even a kill leaves one.
[[nodiscard]] QString writeFileWhole(const QString &fileName, const QByteArray &bytes);

// Tests watch the replacements: the observer gets the target's path each time a new file for it
// is complete on the disk, just before it takes the old one's place (not for in-place rewrites).
void setWriteObserverForTesting(std::function<void(const QString &fileName)> observer);

} // namespace platform
