// "Clear Show Times" with both values on a set of 30,000 words, through the learning window, side
// by side with the plainest use of the SQLite C API for the same row-by-row work.
//
//   bench_reset [--benchmark_filter=...]   (QT_QPA_PLATFORM decides where the window is shown;
//                                            offscreen when it is not set)
//
// "Store/ResetBoth" clicks the button's handler on the shown window: the questions (answered Yes
// at once), the walk with its caption update and message pump per row, one edit and post per
// row, and the return to the card word. "Plain/ResetBoth" runs one prepared UPDATE per row, each
// its own autocommit transaction, over the same rows. Each runs five times; the medians and their
// ratio follow the usual table, with what the caption and the pump alone cost.

#include "BenchSqlite.h"
#include "MessageBox.h"
#include "SoundPlayer.h"
#include "SqlDataSet.h"
#include "uHandleIni.h"
#include "uMain.h"
#include "uWordDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using bench::check;
using bench::exec;
using bench::median;

namespace
{

const int WordCount = 30000;
const char *Key = "bench-reset-key";

// Words of 5 to 12 letters with meanings, test items and notes of everyday lengths.
void generateDatabase(const QString &path)
{
    const std::filesystem::path schema =
        std::filesystem::path(LEXO_SOURCE_DIR) / "store" / "schema.sql"; // from any folder
    QFile schemaFile(QString::fromStdString(schema.string()));
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + schema.string());
    sqlite3 *db = bench::openKeyed(path, Key, true);
    exec(db, "BEGIN");
    exec(db, schemaFile.readAll().toStdString());
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
                 std::to_string(WordCount) +
                 ") INSERT INTO Words (Word, Length, ReverseWord, EnglishMeanings, NativeMeanings, "
                 "MemoryHelp, ExampleItems, TestItems, LearnLevel, ShowCount, IsChanged) "
                 "SELECT w, length(w), w, lower(hex(randomblob(30))), lower(hex(randomblob(10))), "
                 "lower(hex(randomblob(20))), lower(hex(randomblob(90))), lower(hex(randomblob(80))), "
                 "'A', 5, 0 FROM (SELECT lower(hex(randomblob(3))) || printf('%05d', i) AS w FROM n)");
    exec(db, "COMMIT");
    sqlite3_close(db);
}

// Every word shown five times and mastered, as a set worth resetting is.
void dirtyAllWords(sqlite3 *db) { exec(db, "UPDATE Words SET ShowCount=5, LearnLevel='A', IsChanged=0"); }

std::map<std::string, std::vector<double>> Seconds;

struct Bench {
    QString folder;
    sqlite3 *db = nullptr;
    TWord_DM *dm = nullptr;
    TMain_Frm *win = nullptr;
} B;

// The whole set opened through the jump box at its first word, then the word that makes
// "Clear Show Times" offer both values.
void openSetForBothValues()
{
    B.win->JumpTo_Edt->setText(QStringLiteral("1"));
    // Press and release, as a key reaches the box: the window acts only on releases it saw pressed.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(B.win->JumpTo_Edt, &press);
    QCoreApplication::sendEvent(B.win->JumpTo_Edt, &release);
    B.win->JumpTo_Edt->setText(QStringLiteral("GxovnSdqgSrswy"));
}

void Store_ResetBoth(benchmark::State &state)
{
    for (auto _ : state) {
        dirtyAllWords(B.db);
        B.dm->Word_Q->close();
        openSetForBothValues();
        if (B.dm->Word_Q->recordCount() != WordCount)
            throw std::runtime_error("the set did not open whole");
        const auto start = std::chrono::steady_clock::now();
        B.win->ClearShowTimes_BtnClick();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        Seconds["ResetBoth/Store"].push_back(took.count());
        // Every word reset, the card word counted once on the return.
        sqlite3_stmt *count = nullptr;
        check(B.db, sqlite3_prepare_v2(B.db, "SELECT count(*) FROM Words WHERE ShowCount=0 AND LearnLevel='C'",
                                       -1, &count, nullptr),
              "prepare");
        check(B.db, sqlite3_step(count), "count");
        const int reset = sqlite3_column_int(count, 0);
        sqlite3_finalize(count);
        if (reset != WordCount - 1)
            throw std::runtime_error("the reset left " + std::to_string(WordCount - 1 - reset) + " words");
    }
    state.SetItemsProcessed(state.iterations() * WordCount);
}

void Plain_ResetBoth(benchmark::State &state)
{
    for (auto _ : state) {
        dirtyAllWords(B.db);
        std::vector<sqlite3_int64> rowids;
        sqlite3_stmt *select = nullptr;
        check(B.db, sqlite3_prepare_v2(B.db, "SELECT rowid FROM Words", -1, &select, nullptr), "prepare");
        while (sqlite3_step(select) == SQLITE_ROW)
            rowids.push_back(sqlite3_column_int64(select, 0));
        sqlite3_finalize(select);

        const auto start = std::chrono::steady_clock::now();
        sqlite3_stmt *update = nullptr;
        // The same values the window writes, with its rule that a level change marks the row.
        check(B.db,
              sqlite3_prepare_v2(B.db,
                                 "UPDATE Words SET ShowCount=0, LearnLevel='C', IsChanged=CASE WHEN "
                                 "LearnLevel<>'C' THEN 1 ELSE IsChanged END WHERE rowid=?",
                                 -1, &update, nullptr),
              "prepare");
        for (sqlite3_int64 rowid : rowids) {
            sqlite3_bind_int64(update, 1, rowid);
            check(B.db, sqlite3_step(update), "update");
            sqlite3_reset(update);
        }
        sqlite3_finalize(update);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        Seconds["ResetBoth/Plain"].push_back(took.count());
    }
    state.SetItemsProcessed(state.iterations() * WordCount);
}

// What the store's figure spends on the caption and the message pump alone, row by row.
void Store_CaptionAndPump(benchmark::State &state)
{
    for (auto _ : state) {
        const QString caption = B.win->windowTitle();
        const auto start = std::chrono::steady_clock::now();
        for (int row = 1; row <= WordCount; ++row) {
            B.win->setWindowTitle(QStringLiteral("Lexomantis Has Processed ") + QString::number(row) +
                                  QStringLiteral(" Words"));
            QCoreApplication::processEvents();
        }
        B.win->setWindowTitle(caption);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        Seconds["CaptionAndPump/Store"].push_back(took.count());
    }
    state.SetItemsProcessed(state.iterations() * WordCount);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    B.folder = dir.path();
    const QString path = QDir(B.folder).filePath(QStringLiteral("Lexomantis.dll"));
    std::printf("Generating %d words in %s ...\n", WordCount, qPrintable(path));
    generateDatabase(path);
    B.db = bench::openKeyed(path, Key, false);

    qputenv("LEXOMANTIS_DATABASE_PASSWORD", Key);
    const QString settings = QDir(B.folder).filePath(QStringLiteral("Lexomantis.Ini"));
    {
        // No tip of the day when the window is shown.
        QFile ini(settings);
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Run]\nShowTipAtStartUp=0\n") < 0)
            throw std::runtime_error("cannot write " + settings.toStdString());
    }
    SetSettingsFileNameForTesting(settings);
    SetProgramFolderForTesting(B.folder);
    platform::setMessageResponder([](const platform::MessageRequest &r) {
        return r.buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::Yes : platform::MsgAnswer::Ok;
    });
    platform::setSoundObserver([](const QString &) {});
    B.dm = new TWord_DM;
    B.win = new TMain_Frm;
    B.win->SoundPauseMs = 0;
    B.win->show();
    QCoreApplication::processEvents();

    benchmark::RegisterBenchmark("Store/ResetBoth", Store_ResetBoth)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Plain/ResetBoth", Plain_ResetBoth)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Store/CaptionAndPump", Store_CaptionAndPump)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double store = median(Seconds["ResetBoth/Store"]);
    const double plain = median(Seconds["ResetBoth/Plain"]);
    if (store > 0 && plain > 0)
        std::printf("\nReset of %d words, both values (median of %zu): store %.3f s (%.1f us/row), "
                    "plain %.3f s (%.1f us/row), store/plain %.2f\n",
                    WordCount, Seconds["ResetBoth/Store"].size(), store, store * 1e6 / WordCount, plain,
                    plain * 1e6 / WordCount, store / plain);
    if (const double pump = median(Seconds["CaptionAndPump/Store"]); pump > 0)
        std::printf("of which caption update and message pump alone: %.3f s (%.1f us/row)\n", pump,
                    pump * 1e6 / WordCount);

    delete B.win;
    delete B.dm;
    sqlite3_close(B.db);
    platform::setMessageResponder({});
    return 0;
}
