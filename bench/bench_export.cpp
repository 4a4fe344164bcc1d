// Export of a whole word set of 30,000 and then 100,000 words through the learning window, side by
// side with the bare walk over the same rows with the pattern applied.
//
//   bench_export [--benchmark_filter=...]   (QT_QPA_PLATFORM decides where the window is shown;
//                                             offscreen when it is not set)
//
// "Window/Export" clicks the Export page's button handler on the shown window: the walk over the
// open set, the result box filled, the counter and the painting along the way, and the return to
// the card word. "Bare/Export" reads the same columns of the same rows with the plain SQLite C API
// and applies the same pattern to each row into one text. Each runs three times per size; the
// medians per row and their ratio follow the usual table.

#include "BenchWindow.h"
#include "SqlDataSet.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using bench::check;
using bench::median;

namespace
{

const char *Key = "bench-export-key";
const QString Pattern = QStringLiteral("<B>Word</B>EnglishDefinition<BR>TestItems<BR>");
const int Sizes[] = {30000, 100000};

std::map<std::string, std::vector<double>> Seconds;

// One generated database and the window over it, for the size being measured.
struct Bench {
    int words = 0;
    std::unique_ptr<QTemporaryDir> dir;
    sqlite3 *db = nullptr;
    std::unique_ptr<bench::LearningWindow> window;
    QString bareText; // what the bare walk made, the text the window must end with

    void ensureSize(int count)
    {
        if (words == count)
            return;
        window.reset();
        if (db)
            sqlite3_close(db);
        dir = std::make_unique<QTemporaryDir>();
        const QString path = QDir(dir->path()).filePath(QStringLiteral("Lexomantis.dll"));
        std::printf("Generating %d words in %s ...\n", count, qPrintable(path));
        bench::generateWords(path, Key, count);
        db = bench::openKeyed(path, Key, false);
        window = std::make_unique<bench::LearningWindow>(dir->path(), Key);
        window->openWholeSet();
        if (window->dm->Word_Q->recordCount() != count)
            throw std::runtime_error("the set did not open whole");
        TMain_Frm *win = window->win;
        win->Word_PC->setCurrentWidget(win->Export_TS);
        win->ExportPattern_Memo->setPlainText(Pattern);
        bareText.clear();
        words = count;
    }
} B;

QString bareWalk()
{
    QString text;
    sqlite3_stmt *select = nullptr;
    check(B.db,
          sqlite3_prepare_v2(
              B.db,
              "SELECT Word, EnglishMeanings, NativeMeanings, TestItems, MemoryHelp FROM Words "
              "ORDER BY rowid", // the order the whole set opens in
              -1, &select, nullptr),
          "prepare");
    auto column = [select](int i) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(select, i)),
                                 sqlite3_column_bytes(select, i));
    };
    while (sqlite3_step(select) == SQLITE_ROW) {
        const TMain_Frm::TExportRow row{column(0), column(1), column(2), column(3), column(4)};
        text += TMain_Frm::ApplyExportPattern(Pattern, row, false);
        text += QLatin1Char('\n');
    }
    sqlite3_finalize(select);
    return text;
}

void Window_Export(benchmark::State &state)
{
    const int words = int(state.range(0));
    B.ensureSize(words);
    TMain_Frm *win = B.window->win;
    for (auto _ : state) {
        win->Export_Memo->clear();
        bench::timeIteration(state, Seconds["Window/" + std::to_string(words)],
                             [win] { win->Export_BtnClick(); });
        if (win->OutPourtCounter_Lab->text() != QString::number(words))
            throw std::runtime_error("the counter shows " +
                                     win->OutPourtCounter_Lab->text().toStdString());
        if (B.bareText.isEmpty())
            B.bareText = bareWalk();
        if (win->Export_Memo->toPlainText() != B.bareText)
            throw std::runtime_error("the result box does not hold the bare walk's text");
    }
    state.SetItemsProcessed(state.iterations() * words);
}

void Bare_Export(benchmark::State &state)
{
    const int words = int(state.range(0));
    B.ensureSize(words);
    for (auto _ : state) {
        QString text;
        bench::timeIteration(state, Seconds["Bare/" + std::to_string(words)],
                             [&] { text = bareWalk(); });
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * words);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    using Run = void (*)(benchmark::State &);
    for (int words : Sizes) {
        for (const auto &[name, run] :
             {std::pair<const char *, Run>{"Window/Export", Window_Export},
              std::pair<const char *, Run>{"Bare/Export", Bare_Export}})
            benchmark::RegisterBenchmark(name, run)
                ->Arg(words)
                ->UseManualTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-8s %12s %12s %12s %12s %9s\n", "words", "window s", "window us/row", "bare s",
                "bare us/row", "window/bare");
    for (int words : Sizes) {
        const double window = median(Seconds["Window/" + std::to_string(words)]);
        const double bare = median(Seconds["Bare/" + std::to_string(words)]);
        if (window > 0 && bare > 0)
            std::printf("%-8d %12.3f %12.1f %12.3f %12.1f %9.1fx\n", words, window,
                        window * 1e6 / words, bare, bare * 1e6 / words, window / bare);
    }

    B.window.reset();
    if (B.db)
        sqlite3_close(B.db);
    return 0;
}
