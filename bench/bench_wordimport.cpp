// A word list of 10,000 lines imported through the import dialog (parser, store, progress label
// and message pump, as the learner's "Import" runs it) against the plainest row-by-row use of
// the SQLite C API: split each line, look the word up, insert or update it, one autocommit
// statement per row. Half the words are in the database already, half are new.
//
// "Store" runs the same lines through the parser and the store without the dialog.
//
//   bench_wordimport [--benchmark_filter=...]

#include "BenchSqlite.h"
#include "WordListParser.h"
#include "uWordDM.h"
#include "uWordImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using bench::median;

namespace
{

// The database holds word1 to word30000, so every existing word the list names is found; the
// largest is word29998, from i = 9999.
const int DatabaseWords = 30000;
const int ListLines = 10000;
// The same key opens the plain connection, and main puts it in the environment for the store.
const char *const Password = "Wordlist_bench_3";

// One connection used by setup, the plain import and the cleanup before each run; main closes it
// at the end.
sqlite3 *PlainDb = nullptr;
std::vector<std::string> ListText; // the lines of the word list
// Wall-clock seconds of each timed run, keyed by "dialog", "store" or "plain"; main prints their
// medians.
std::map<std::string, std::vector<double>> Seconds;

void must(int rc, const char *what) { bench::check(PlainDb, rc, what); }

void run(const std::string &sql) { bench::exec(PlainDb, sql); }

// Builds the schema, then fills the table in one statement: a recursive CTE counts 1 to
// DatabaseWords, e.g. word42 gets Length 6, ShowCount 42 % 5 = 2 and IsChanged 0. Throws
// runtime_error when the schema cannot be read; main then exits with 1.
void createDatabase(const std::string &path)
{
    const std::filesystem::path schema =
        std::filesystem::path(LEXO_SOURCE_DIR) / "store" / "schema.sql"; // from any folder
    QFile file(QString::fromStdString(schema.string()));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + schema.string());
    PlainDb = bench::openKeyed(QString::fromStdString(path), Password, true);
    run(file.readAll().toStdString());
    run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
        std::to_string(DatabaseWords) +
        ") INSERT INTO Words (Word, Length, EnglishMeanings, NativeMeanings, LearnLevel, "
        "ShowCount, IsChanged) SELECT 'word' || i, length('word' || i), 'meaning of word ' || i, "
        "'释义', 'C', i % 5, 0 FROM n");
}

// Even i gives a new word (newword0, newword2, ...) and odd i an existing one (i = 1 gives word4),
// so 5000 lines insert and 5000 update.
void makeList()
{
    for (int i = 0; i < ListLines; ++i) {
        const std::string word = i % 2 ? "word" + std::to_string(i * 3 + 1)
                                       : "newword" + std::to_string(i);
        ListText.push_back(word + " an imported definition of " + word);
    }
}

// Drops the rows the previous run inserted and clears list 2, which every way marks, so each run
// starts from the same rows.
void removeNewWords()
{
    run("DELETE FROM Words WHERE Word LIKE 'newword%'");
    run("UPDATE Words SET IsInUserList2=0");
}

// Times body once per run, after prepare has put the database back, outside the timing.
template <typename Prepare, typename Body>
void timeRuns(benchmark::State &state, const char *way, Prepare prepare, Body body)
{
    // Each iteration is one whole import; QElapsedTimer covers only body, so the cleanup and
    // prepare stay out of Seconds.
    for (auto _ : state) {
        state.PauseTiming();
        removeNewWords();
        prepare();
        state.ResumeTiming();

        QElapsedTimer clock;
        clock.start();
        body();
        Seconds[way].push_back(clock.nsecsElapsed() / 1e9);
    }
    state.SetItemsProcessed(state.iterations() * ListLines);
}

// The list text is built once. open makes a fresh dialog for each run, outside the timing, and
// pumps events so that the window is shown before the click is timed.
void Dialog_Import(benchmark::State &state)
{
    QStringList lines;
    for (const std::string &line : ListText)
        lines << QString::fromStdString(line);
    const QString list = lines.join(u'\n');
    std::unique_ptr<TWordImport_Frm> dialog;
    const auto open = [&] {
        dialog = std::make_unique<TWordImport_Frm>(nullptr);
        dialog->SetUserListNames({"My List 1", "My List 2", "My List 3", "My List 4"});
        dialog->findChild<QRadioButton *>(QStringLiteral("UserListItem_2"))->setChecked(true);
        dialog->findChild<QCheckBox *>(QStringLiteral("EnglishMeanings_Chk"))->setChecked(true);
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("WordList_Memo"))->setPlainText(list);
        dialog->show();
        QApplication::processEvents();
    };
    timeRuns(state, "dialog", open, [&] { dialog->Import_BtnClick(); });
}

// The same lines through the parser and the store alone: what the dialog adds is the rest.
void Store_Import(benchmark::State &state)
{
    QStringList lines;
    for (const std::string &line : ListText)
        lines << QString::fromStdString(line);
    // There is nothing to prepare; each line the parser accepts goes to ImportWord with list
    // number 2 and an empty native meaning.
    timeRuns(state, "store", [] {}, [&] {
        for (const QString &line : lines)
            if (const auto record = ParseWordListLine(line, false))
                benchmark::DoNotOptimize(
                    Word_DM->ImportWord(record->Word, 2, record->Definition, QString()));
    });
}

// Statements are prepared once before the runs and finalized after them; each row runs as its own
// autocommit statement.
void Plain_Import(benchmark::State &state)
{
    sqlite3_stmt *find = nullptr, *add = nullptr, *update = nullptr;
    must(sqlite3_prepare_v2(PlainDb, "SELECT rowid FROM Words WHERE Word=?", -1, &find, nullptr),
         "find");
    must(sqlite3_prepare_v2(PlainDb,
                            "INSERT INTO Words (Word, Length, EnglishMeanings, LearnLevel, "
                            "ShowCount, IsChanged, IsInUserList2) VALUES (?, ?, ?, 'C', 0, 1, 1)",
                            -1, &add, nullptr),
         "add");
    must(sqlite3_prepare_v2(PlainDb,
                            "UPDATE Words SET IsInUserList2=1, EnglishMeanings=?, IsChanged=1 "
                            "WHERE rowid=?",
                            -1, &update, nullptr),
         "update");
    timeRuns(state, "plain", [] {}, [&] {
        for (const std::string &line : ListText) {
            // Splits at the first blank: "word4 an imported definition of word4" gives word4 and
            // the rest, and a line without a blank gets an empty definition.
            const size_t blank = line.find(' ');
            const std::string word = line.substr(0, blank);
            const std::string definition = blank == std::string::npos ? "" : line.substr(blank + 1);
            if (word.empty() || word[0] < 'A' || word[0] > 'z')
                continue;
            sqlite3_reset(find);
            // SQLITE_STATIC suffices because word and definition outlive the step that reads them,
            // and each step follows a fresh bind.
            sqlite3_bind_text(find, 1, word.c_str(), int(word.size()), SQLITE_STATIC);
            if (sqlite3_step(find) == SQLITE_ROW) {
                const sqlite3_int64 rowid = sqlite3_column_int64(find, 0);
                // Resetting find first leaves no statement active, so the update commits by
                // itself.
                sqlite3_reset(find);
                sqlite3_reset(update);
                sqlite3_bind_text(update, 1, definition.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(update, 2, rowid);
                must(sqlite3_step(update), "update");
            } else {
                sqlite3_reset(find);
                sqlite3_reset(add);
                sqlite3_bind_text(add, 1, word.c_str(), int(word.size()), SQLITE_STATIC);
                sqlite3_bind_int(add, 2, int(word.size()));
                sqlite3_bind_text(add, 3, definition.c_str(), -1, SQLITE_STATIC);
                must(sqlite3_step(add), "insert");
            }
        }
    });
    for (sqlite3_stmt *s : {find, add, update})
        sqlite3_finalize(s);
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen lets the dialog be created without a display, unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The three ways take turns, so that they meet the same load of a shared machine.
    std::vector<char *> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    // args holds pointers into argv and into interleave, which lives until main returns.
    args.insert(args.begin() + 1, interleave.data());
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("Lexomantis.dll")).toStdString();
    try {
        createDatabase(path);
        makeList();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The store is made only after the database exists, the current folder is its folder and the
    // key is in the variable that ReadDatabasePassword reads first.
    QDir::setCurrent(dir.path());
    qputenv("LEXOMANTIS_DATABASE_PASSWORD", Password);
    TWord_DM store;

    // Iterations(1) with Repetitions(5) gives five one-run repetitions per way, so each way adds
    // five entries to Seconds.
    for (auto [name, function] : {std::pair{"Dialog/Import10000Lines", &Dialog_Import},
                                  std::pair{"Store/Import10000Lines", &Store_Import},
                                  std::pair{"Plain/Import10000Lines", &Plain_Import}})
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();

    std::printf("\n%d-line word list into a %d-word database, medians:\n", ListLines,
                DatabaseWords);
    // A 2.5 s median is 250 us per line, and against a plain median of 0.5 s it shows 5.00x. plain
    // > 0 keeps the ratio at 0 when plain has no positive median.
    const double plain = median(Seconds["plain"]);
    for (const char *way : {"dialog", "store", "plain"}) {
        const double s = median(Seconds[way]);
        std::printf("  %-7s %8.3f s  %7.1f us per line  %5.2fx plain  (%zu runs)\n", way, s,
                    s * 1e6 / ListLines, plain > 0 ? s / plain : 0.0, Seconds[way].size());
    }
    sqlite3_close(PlainDb);
    return 0;
}
