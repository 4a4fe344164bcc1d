// The user data importer against the plainest use of the SQLite C API, on a generated word
// database of 30,000 words:
//   Merge:  a user data file of 20,000 rows (16,000 known words, 4,000 new) merged with all five
//           options, through TDM.ImportUserData / with an UPDATE and, when it changed nothing,
//           an INSERT per row.
//   Shown:  the same merge with the importer's window shown on its import page, the grid
//           following the rows and the label counting them; its ratio is to the merge without
//           a window (the store work alone). Offscreen unless QT_QPA_PLATFORM says otherwise
//           (QT_QPA_PLATFORM=xcb DISPLAY=:N for a real X server).
//   Export: the 10,000 seen words of an old database read and saved, through
//           TDM.OpenOldDatabase + ExportUserData / with one SELECT and a file write.
// Each merge starts from a fresh copy of the database. A summary of the medians and the ratio
// of the two ways follows the usual table.
//
//   bench_importer [--benchmark_filter=...]

#include "BenchSqlite.h"
#include "DataPacket.h"
#include "MessageBox.h"
#include "importer/uDM.h"
#include "importer/uMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

using bench::check;
using bench::exec;
using bench::median;

namespace
{

const int WordCount = 30000;
const int SeenCount = 10000;
// The file holds 20,000 rows; the last 4,000 are new words, so 16,000 of them match words already
// in the database.
const int FileRows = 20000;
const int NewWords = 4000;
// The same password is used to create the database, to open it in both plain benchmarks, and
// (through the environment in main) by the data module.
const QString Key = QString::fromLatin1(importer::DefaultDatabasePassword);

// BaseDir keeps the generated database untouched, WorkDir gets a fresh copy of it before each
// merge, and OutDir holds the user data file and both exports.
QString BaseDir, WorkDir, OutDir, FilePath;
// Filled by timed and read by main for the medians; a name that never ran gives an empty vector,
// whose median is 0.
std::map<std::string, std::vector<double>> Seconds; // per benchmark, every timed run

// Owns one prepared statement; a failed prepare throws with the SQL text as the message, and the
// destructor finalizes it.
struct Statement {
    Statement(sqlite3 *db, const char *sql) : db(db)
    {
        check(db, sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr), sql);
    }
    ~Statement() { sqlite3_finalize(stmt); }
    void text(int i, const std::string &s)
    {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string such as randomText's
        // result can be bound.
        sqlite3_bind_text(stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    int step()
    {
        // SQLITE_ROW and SQLITE_DONE pass check; any other code throws, so callers only ever see
        // those two.
        const int rc = sqlite3_step(stmt);
        check(db, rc, "step");
        return rc;
    }
    // Resetting keeps the bound values, which Plain_Merge relies on when it binds the insert
    // before it knows whether the insert will run.
    void reset() { sqlite3_reset(stmt); }
    sqlite3 *db;
    sqlite3_stmt *stmt = nullptr;
};

std::string randomText(std::mt19937 &random, int minLength, int maxLength, bool chinese)
{
    // The length counts characters, not bytes: a Chinese character takes three bytes in the UTF-8
    // string.
    std::uniform_int_distribution<int> length(minLength, maxLength);
    std::string s;
    const int n = length(random);
    for (int i = 0; i < n; ++i) {
        // Chinese text uses the 2,000 code points from U+4E00 upward; Latin text is lowercase
        // letters with a space as every seventh character.
        if (chinese)
            s += QString(QChar(0x4E00 + int(random() % 2000))).toStdString();
        else
            s += char(i % 7 == 6 ? ' ' : 'a' + random() % 26);
    }
    return s;
}

std::string wordName(int i, std::mt19937 &random)
{
    // The index suffix keeps names unique even when the random part repeats, e.g. "qwe" + 42 gives
    // "qwe42"; names of seven or more letters contain a space.
    return randomText(random, 3, 10, false).substr(0, 10) + std::to_string(i);
}

// 30,000 words, the first 10,000 of them seen.
void generateDatabase(const QString &path, std::vector<std::string> &words)
{
    // The source tree's, wherever the program runs (__FILE__ may be relative to the build).
    QFile schema(QString::fromStdString(
        (std::filesystem::path(LEXO_SOURCE_DIR) / "store" / "schema.sql").string()));
    // The schema runs before BEGIN; only the inserts share the one transaction.
    if (!schema.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read store/schema.sql");
    sqlite3 *db = bench::openKeyed(path, Key.toUtf8(), true);
    check(db, sqlite3_exec(db, schema.readAll().constData(), nullptr, nullptr, nullptr), "schema");
    check(db, sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), "begin");
    {
        Statement insert(db, "INSERT INTO Words (Word, Length, ReverseWord, EnglishMeanings, "
                             "NativeMeanings, MemoryHelp, LearnLevel, ShowCount) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        // A fixed seed gives the same words and texts on every run, so the user data file always
        // matches the database.
        std::mt19937 random(7);
        for (int i = 0; i < WordCount; ++i) {
            const std::string w = wordName(i, random);
            words.push_back(w);
            insert.text(1, w);
            sqlite3_bind_int(insert.stmt, 2, int(w.size()));
            insert.text(3, std::string(w.rbegin(), w.rend()));
            insert.text(4, randomText(random, 20, 120, false));
            insert.text(5, randomText(random, 5, 30, true));
            insert.text(6, randomText(random, 0, 60, false));
            // Learn levels cycle A, B, C by index.
            insert.text(7, std::string(1, "ABC"[i % 3]));
            // Only the first 10,000 words get a ShowCount of 1 to 40; both export benchmarks
            // depend on exactly these being the rows with ShowCount > 0.
            sqlite3_bind_int(insert.stmt, 8, i < SeenCount ? 1 + i % 40 : 0);
            insert.step();
            insert.reset();
        }
    }
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "commit");
    sqlite3_close(db);
}

// The rows a learner brings: known words spread over the database, then new ones.
QVector<MemoryRow> fileRows(const std::vector<std::string> &words)
{
    std::mt19937 random(11);
    QVector<MemoryRow> rows;
    for (int i = 0; i < FileRows; ++i) {
        // Every third word, then the ones after them: no word twice.
        const size_t known = (size_t(i) * 3 + size_t(i) * 3 / words.size()) % words.size();
        // Rows from 16,000 on are "newword16000" to "newword19999", none of which is in the
        // database.
        const QString w = i < FileRows - NewWords ? QString::fromStdString(words[known])
                                                  : QStringLiteral("newword%1").arg(i);
        // A value only on every third, fourth or fifth row, otherwise a null QVariant, so the
        // merge meets both filled and empty fields.
        auto maybe = [&](int every, bool chinese) {
            return i % every ? QVariant()
                             : QVariant(QString::fromStdString(randomText(random, 5, 80, chinese)));
        };
        // Columns in the order Plain_Merge binds them: word, level, show count, English meanings,
        // native meanings, memory help.
        rows.append({w, QString(QChar(u"ABC"[i % 3])), 1 + i % 50, maybe(3, false), maybe(4, true),
                     maybe(5, false)});
    }
    return rows;
}

void freshCopy()
{
    // The -wal and -shm files are removed as well, so a log left by the last merge is not applied
    // to the new copy; QFile::copy also fails when the target exists.
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(WorkDir + "/Lexomantis.dll" + suffix);
    if (!QFile::copy(BaseDir + "/Lexomantis.dll", WorkDir + "/Lexomantis.dll"))
        throw std::runtime_error("cannot copy the database");
}

// Times one run of `body`, with `prepare` outside the clock.
template <typename Prepare, typename Body>
void timed(benchmark::State &state, const std::string &name, Prepare prepare, Body body)
{
    // Seconds gets only the body's steady-clock time per iteration, while benchmark's own timer is
    // paused only around prepare.
    for (auto _ : state) {
        state.PauseTiming();
        prepare();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        body();
        Seconds[name].push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void Importer_Merge(benchmark::State &state)
{
    importer::TDM dm;
    // The user data file is loaded once, outside the timed runs; each run merges it into a fresh
    // copy.
    dm.LoadUserDataFile(FilePath);
    timed(state, "Importer/Merge", freshCopy, [&] {
        dm.ImportUserData(WorkDir, {true, true, true, true, true});
    });
    state.counters["rows"] = FileRows;
}

void Importer_Shown(benchmark::State &state)
{
    importer::TMain_Frm window;
    importer::TDM dm;
    window.BindDataModule(&dm);
    // Index 1 is the import page, whose grid and label follow the rows during the merge.
    window.UserData_PC->setCurrentIndex(1);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        throw std::runtime_error("the window was not shown");
    dm.LoadUserDataFile(FilePath);
    timed(state, "Importer/Shown", freshCopy, [&] {
        dm.ImportUserData(WorkDir, {true, true, true, true, true});
        // The label shows the count and the last row's word: 20,000 rows, the last being row
        // 19,999, "newword19999".
        const QString last = QStringLiteral("%1  newword%2").arg(FileRows).arg(FileRows - 1);
        if (window.ImportCount_Lab->text() != last)
            throw std::runtime_error("the label did not reach the last row");
    });
}

void Plain_Merge(benchmark::State &state)
{
    MemoryTable table;
    table.setColumns(importer::TDM::UserDataColumns());
    DataPacket::loadFromFile(table, FilePath);
    timed(state, "Plain/Merge", freshCopy, [&] {
        // Opening and keying the connection is inside the clock, as the importer's merge also
        // opens the database.
        sqlite3 *db = bench::openKeyed(WorkDir + "/Lexomantis.dll", Key.toUtf8(), false);
        {
            Statement update(db, "UPDATE Words SET LearnLevel = ?2, ShowCount = ?3, "
                                 "EnglishMeanings = ifnull(?4, EnglishMeanings), "
                                 "NativeMeanings = ifnull(?5, NativeMeanings), "
                                 "MemoryHelp = ifnull(?6, MemoryHelp) WHERE Word = ?1");
            Statement insert(db, "INSERT INTO Words (Word, Length, ReverseWord, LearnLevel, "
                                 "ShowCount, EnglishMeanings, NativeMeanings, MemoryHelp) "
                                 "VALUES (?1, ?7, ?8, ?2, ?3, ?4, ?5, ?6)");
            // No BEGIN is issued, so each UPDATE and INSERT commits on its own in autocommit mode.
            for (const MemoryRow &row : table.rows()) {
                const std::string w = row[0].toString().toStdString();
                // Both statements get the same six values; the insert's Length and ReverseWord are
                // bound only when it is needed.
                for (Statement *s : {&update, &insert}) {
                    s->text(1, w);
                    s->text(2, row[1].toString().toStdString());
                    sqlite3_bind_int(s->stmt, 3, row[2].toInt());
                    for (int c = 3; c < 6; ++c) {
                        // A null field binds NULL, and the update's ifnull then keeps the stored
                        // text.
                        if (row[c].isNull())
                            sqlite3_bind_null(s->stmt, c + 1);
                        else
                            s->text(c + 1, row[c].toString().toStdString());
                    }
                }
                update.step();
                update.reset();
                // No row changed means the word is not in the database, so it is inserted; its
                // length is the UTF-8 byte count.
                if (sqlite3_changes(db) == 0) {
                    sqlite3_bind_int(insert.stmt, 7, int(w.size()));
                    insert.text(8, std::string(w.rbegin(), w.rend()));
                    insert.step();
                    insert.reset();
                }
            }
        }
        sqlite3_close(db);
    });
}

void Importer_Export(benchmark::State &state)
{
    importer::TDM dm;
    timed(
        state, "Importer/Export", [] {},
        [&] {
            // Reads the untouched base database, so each of the five runs exports the same 10,000
            // seen words.
            dm.OpenOldDatabase(BaseDir);
            QString fileName;
            dm.ExportUserData(OutDir, fileName);
            if (dm.Old_CDS->recordCount() != SeenCount || fileName.isEmpty())
                throw std::runtime_error("the export missed rows");
        });
}

void Plain_Export(benchmark::State &state)
{
    timed(
        state, "Plain/Export", [] {},
        [&] {
            sqlite3 *db = bench::openKeyed(BaseDir + "/Lexomantis.dll", Key.toUtf8(), false);
            std::string out;
            {
                Statement select(db, "SELECT Word, LearnLevel, ShowCount, EnglishMeanings, "
                                     "NativeMeanings, MemoryHelp FROM Words WHERE ShowCount > 0");
                // Each column is written as a two-byte length (taken from the int's first two
                // bytes in memory) followed by its UTF-16 bytes; a NULL column writes only a zero
                // length.
                while (select.step() == SQLITE_ROW) {
                    for (int c = 0; c < 6; ++c) {
                        const int n = sqlite3_column_bytes16(select.stmt, c);
                        out.append(reinterpret_cast<const char *>(&n), 2);
                        if (const void *p = sqlite3_column_text16(select.stmt, c))
                            out.append(static_cast<const char *>(p), size_t(n));
                    }
                }
            }
            sqlite3_close(db);
            QFile file(OutDir + "/plain.udf");
            if (!file.open(QIODevice::WriteOnly) || file.write(out.data(), qint64(out.size())) < 0)
                throw std::runtime_error("cannot write the plain export");
        });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The data module opens the new and the old database with the password from these variables.
    qputenv("LEXOMANTIS_DATABASE_PASSWORD", Key.toUtf8());
    qputenv("LEXOMANTIS_OLD_DATABASE_PASSWORD", Key.toUtf8());
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The data module reports each result in a box; nobody is there to close it.
    platform::setMessageResponder(
        [](const platform::MessageRequest &) { return platform::MsgAnswer::Ok; });

    QTemporaryDir dir;
    BaseDir = dir.filePath("base");
    WorkDir = dir.filePath("work");
    OutDir = dir.filePath("out");
    // All three folders sit in the temporary directory and are removed when dir goes out of scope
    // at the end of main.
    for (const QString &d : {BaseDir, WorkDir, OutDir})
        QDir().mkpath(d);
    // Any failure while generating the data ends the program with exit code 1 before a benchmark
    // runs.
    try {
        std::fprintf(stderr, "Generating %d words in %s ...\n", WordCount, qPrintable(dir.path()));
        std::vector<std::string> words;
        generateDatabase(BaseDir + "/Lexomantis.dll", words);
        MemoryTable table;
        table.setColumns(importer::TDM::UserDataColumns());
        table.open(fileRows(words));
        FilePath = OutDir + "/merge.udf";
        DataPacket::saveToFile(table, FilePath);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    using Fn = void (*)(benchmark::State &);
    const struct {
        const char *name;
        Fn fn;
        int iterations;
    } benches[] = {{"Importer/Merge", Importer_Merge, 3},
                   {"Plain/Merge", Plain_Merge, 3},
                   {"Importer/Shown", Importer_Shown, 3},
                   {"Importer/Export", Importer_Export, 5},
                   {"Plain/Export", Plain_Export, 5}};
    for (const auto &b : benches)
        benchmark::RegisterBenchmark(b.name, b.fn)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(b.iterations);
    // The benchmark bodies throw when a result is wrong, so this catch turns such a throw into
    // exit code 1.
    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();

    std::printf("\n%-8s %14s %14s %8s\n", "medians", "importer ms", "plain ms", "ratio");
    for (const char *op : {"Merge", "Export"}) {
        const double a = median(Seconds[std::string("Importer/") + op]) * 1e3;
        const double b = median(Seconds[std::string("Plain/") + op]) * 1e3;
        // The ratio is printed as 0 when the plain side has no time, for example when a filter
        // skipped it.
        std::printf("%-8s %14.1f %14.1f %7.2fx\n", op, a, b, b > 0 ? a / b : 0.0);
    }
    const double shown = median(Seconds["Importer/Shown"]) * 1e3;
    const double alone = median(Seconds["Importer/Merge"]) * 1e3;
    std::printf("\n%-8s %14s %14s %8s\n", "medians", "shown ms", "no window ms", "ratio");
    // Shown over alone gives the cost the window adds to the same merge.
    std::printf("%-8s %14.1f %14.1f %7.2fx\n", "Merge", shown, alone,
                alone > 0 ? shown / alone : 0.0);
    return 0;
}
