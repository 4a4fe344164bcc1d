// "Clear Show Times" with both values on a set of 30,000 words, through the learning window, side
// by side with the plainest use of the SQLite C API for the same row-by-row work.
//
//   bench_reset [--benchmark_filter=...]   (QT_QPA_PLATFORM decides where the window is shown;
//                                            offscreen when it is not set)
//
// "Store/ResetBoth" clicks the button's handler on the shown window: the questions (answered Yes
// at once), the walk with its caption update and message pump about every 100 ms, one edit and
// post per row, and the return to the card word. "Plain/ResetBoth" runs one prepared UPDATE per
// row, each its own autocommit transaction, over the same rows. Each runs five times; the medians
// and their ratio follow the usual table, with what a caption and a pump at every row would cost.

#include "BenchWindow.h"
#include "SqlDataSet.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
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

// Every word shown five times and mastered, as a set worth resetting is.
void dirtyAllWords(sqlite3 *db) { exec(db, "UPDATE Words SET ShowCount=5, LearnLevel='A', IsChanged=0"); }

std::map<std::string, std::vector<double>> Seconds;

struct Bench {
    sqlite3 *db = nullptr;
    bench::LearningWindow *window = nullptr;
    TWord_DM *dm = nullptr;
    TMain_Frm *win = nullptr;
} B;

// The whole set opened at its first word, then the word that makes "Clear Show Times" offer
// both values.
void openSetForBothValues()
{
    B.window->openWholeSet();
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
        bench::timeIteration(state, Seconds["ResetBoth/Store"],
                             [] { B.win->ClearShowTimes_BtnClick(); });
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

        bench::timeIteration(state, Seconds["ResetBoth/Plain"], [&] {
            sqlite3_stmt *update = nullptr;
            // The same values the window writes, with its rule that a level change marks the row.
            check(B.db,
                  sqlite3_prepare_v2(
                      B.db,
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
        });
    }
    state.SetItemsProcessed(state.iterations() * WordCount);
}

// A caption update and a message pump at every row, which the walk does only about every 100 ms.
void Store_CaptionAndPump(benchmark::State &state)
{
    for (auto _ : state) {
        const QString caption = B.win->windowTitle();
        bench::timeIteration(state, Seconds["CaptionAndPump/Store"], [&] {
            for (int row = 1; row <= WordCount; ++row) {
                B.win->setWindowTitle(QStringLiteral("Lexomantis Has Processed ") +
                                      QString::number(row) + QStringLiteral(" Words"));
                QCoreApplication::processEvents();
            }
            B.win->setWindowTitle(caption);
        });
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
    const QString path = QDir(dir.path()).filePath(QStringLiteral("Lexomantis.dll"));
    std::printf("Generating %d words in %s ...\n", WordCount, qPrintable(path));
    bench::generateWords(path, Key, WordCount);
    B.db = bench::openKeyed(path, Key, false);
    B.window = new bench::LearningWindow(dir.path(), Key);
    B.dm = B.window->dm;
    B.win = B.window->win;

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
        std::printf(
            "a caption update and message pump at every row would cost: %.3f s (%.1f us/row)\n",
            pump, pump * 1e6 / WordCount);

    delete B.window;
    sqlite3_close(B.db);
    return 0;
}
