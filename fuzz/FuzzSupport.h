#pragma once

// Shared by the fuzz targets: one offscreen application per process, quiet Qt messages, a
// scratch folder, and a way to stop with a message the fuzzer keeps with the crashing input.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace fuzz
{

inline void quietMessages(QtMsgType, const QMessageLogContext &, const QString &) {}

// Call from LLVMFuzzerInitialize; libFuzzer's own arguments never reach Qt.
inline void startApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Never destroyed: Qt's clean-up at exit runs after libFuzzer has torn down its own state.
    static QApplication *app = new QApplication(argc, argv);
    Q_UNUSED(app);
}

// In memory where the system has it: the settings writer syncs every file it saves.
inline QString scratchPath(const QString &fileName)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/lexo-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/lexo-fuzz-XXXXXX"));
    return dir.filePath(fileName);
}

inline void writeFile(const QString &path, const uint8_t *data, size_t size)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size)) {
        std::fprintf(stderr, "cannot write the scratch file %s\n", qPrintable(path));
        std::abort();
    }
}

[[noreturn]] inline void fail(const QString &what)
{
    std::fprintf(stderr, "property broken: %s\n", what.toUtf8().constData());
    std::abort();
}

inline void check(bool ok, const QString &what)
{
    if (!ok)
        fail(what);
}

} // namespace fuzz
