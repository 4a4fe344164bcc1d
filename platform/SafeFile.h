#pragma once

#include <QByteArray>
#include <QString>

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
// temporary file is left behind.
[[nodiscard]] QString writeFileWhole(const QString &fileName, const QByteArray &bytes);

} // namespace platform
