#pragma once

// The learning window over a generated word database, as the window benchmarks use it: the
// database, a settings file without the tip of the day, every question answered Yes, no sound.

#include "BenchSqlite.h"
#include "MessageBox.h"
#include "SoundPlayer.h"
#include "uHandleIni.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench
{

// Words of 5 to 12 letters with meanings, test items and notes of everyday lengths.
inline void generateWords(const QString &path, const char *key, int count)
{
    const std::filesystem::path schema =
        std::filesystem::path(LEXO_SOURCE_DIR) / "store" / "schema.sql"; // from any folder
    QFile schemaFile(QString::fromStdString(schema.string()));
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + schema.string());
    sqlite3 *db = openKeyed(path, key, true);
    exec(db, "BEGIN");
    exec(db, schemaFile.readAll().toStdString());
    exec(db,
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
             std::to_string(count) +
             ") INSERT INTO Words (Word, Length, ReverseWord, EnglishMeanings, NativeMeanings, "
             "MemoryHelp, ExampleItems, TestItems, LearnLevel, ShowCount, IsChanged) "
             "SELECT w, length(w), w, lower(hex(randomblob(30))), lower(hex(randomblob(10))), "
             "lower(hex(randomblob(20))), lower(hex(randomblob(90))), lower(hex(randomblob(80))), "
             "'A', 5, 0 FROM (SELECT lower(hex(randomblob(3))) || printf('%05d', i) AS w FROM n)");
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Runs Work as the timed part of one iteration; its time is also kept in Seconds.
template <class Work>
void timeIteration(benchmark::State &state, std::vector<double> &Seconds, Work &&work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(took.count());
    Seconds.push_back(took.count());
}

// The data module and the shown window over the database `Lexomantis.dll` in `folder`.
struct LearningWindow {
    TWord_DM *dm = nullptr;
    TMain_Frm *win = nullptr;

    LearningWindow(const QString &folder, const char *key)
    {
        qputenv("LEXOMANTIS_DATABASE_PASSWORD", key);
        const QString settings = QDir(folder).filePath(QStringLiteral("Lexomantis.Ini"));
        {
            // No tip of the day when the window is shown.
            QFile ini(settings);
            if (!ini.open(QIODevice::WriteOnly) || ini.write("[Run]\nShowTipAtStartUp=0\n") < 0)
                throw std::runtime_error("cannot write " + settings.toStdString());
        }
        SetSettingsFileNameForTesting(settings);
        SetProgramFolderForTesting(folder);
        platform::setMessageResponder([](const platform::MessageRequest &r) {
            return r.buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::Yes
                                                            : platform::MsgAnswer::Ok;
        });
        platform::setSoundObserver([](const QString &) {});
        dm = new TWord_DM;
        win = new TMain_Frm;
        win->SoundPauseMs = 0;
        win->show();
        QCoreApplication::processEvents();
    }
    ~LearningWindow()
    {
        delete win;
        delete dm;
        platform::setMessageResponder({});
    }
    LearningWindow(const LearningWindow &) = delete;
    LearningWindow &operator=(const LearningWindow &) = delete;

    // The whole set opened through the jump box at its first word.
    void openWholeSet()
    {
        win->JumpTo_Edt->setText(QStringLiteral("1"));
        // Press and release, as a key reaches the box: the window acts only on releases it saw
        // pressed.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(win->JumpTo_Edt, &press);
        QCoreApplication::sendEvent(win->JumpTo_Edt, &release);
    }
};

} // namespace bench
