// The word store against the plainest use of the SQLite C API, side by side on generated
// databases of 30,000 and 100,000 words with morphemes and groups.
//
//   bench_store [--words=30000,100000] [--benchmark_filter=...]
//   (LEXO_BENCH_WORDS=30000,100000 does the same as --words; LEXO_BENCH_KEEP=1 keeps the
//   generated databases; LEXO_SCHEMA names store/schema.sql when the source tree has moved)
//
// Each operation runs twice: "Store/<op>" through TWord_DM and the data layer, "Plain/<op>"
// with the same statements through the C API and rows copied into std:: containers. Both sides
// open the database with the same settings. The plain side keeps a prepared statement for each
// fixed text; a text built with a value inside (a group number, a morpheme) is prepared and
// finalised for each use, as hand-written code that builds it must. Each benchmark runs three
// times, interleaved at random with the others; after the usual tables comes a summary of the
// medians for every size, with the ratio of the two ways in wall-clock and in CPU time.
// Before the timings of each size, the memory of the whole word set held open is measured once
// each way: the heap it keeps (mallinfo2) and the peak growth of the resident set while it opens.

#include "BenchSqlite.h"
#include "uWordDM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

using bench::check;
using bench::exec;
using bench::median;

namespace
{

// Set by runSize before each size is generated; insertWords and measureWordSetMemory read it for
// the size currently being measured.
int WordCount = 30000; // of the database being measured
// Each StepAndPost iteration edits this many rows. The summary also divides by it to get the
// per-item time.
const int StepCount = 1000;
// runSize builds exactly this many import words: half existing, half new. With 10000 they are the
// existing rows 0, 5, …, 24995 plus "zz0" to "zz4999", which is why wordCounts refuses sizes below
// 25000.
const int ImportCount = 10000;
// The generated database is keyed with it, both sides open with it, and main exports it as
// LEXOMANTIS_DATABASE_PASSWORD before any store is created.
const QString Key = QStringLiteral("Quandrelpix_9");
// Uses '*' as the wildcard. The store side receives it unchanged; the plain side turns each '*'
// into '%' for LIKE.
const char *SearchPattern = "*ab*";

// ---- database generator ----

QString schemaPath()
{
    // A set, non-empty LEXO_SCHEMA wins. Otherwise the path is built under LEXO_SOURCE_DIR, which
    // the build supplies.
    const QByteArray fromEnv = qgetenv("LEXO_SCHEMA");
    if (!fromEnv.isEmpty())
        return QString::fromLocal8Bit(fromEnv);
    return QString::fromStdString(
        (std::filesystem::path(LEXO_SOURCE_DIR) / "store" / "schema.sql").string());
}

// Draws every text and number from one Mersenne Twister. As long as the calls come in the same
// order, the same seed yields the same database.
class Generator
{
public:
    explicit Generator(unsigned seed) : m_random(seed) {}

    // Both length bounds are inclusive, so letters(2, 5) gives 2 to 5 characters, each drawn
    // uniformly from 'a' to 'z'.
    std::string letters(int minLength, int maxLength)
    {
        std::uniform_int_distribution<int> length(minLength, maxLength);
        std::uniform_int_distribution<int> letter('a', 'z');
        std::string text(size_t(length(m_random)), 'a');
        for (char &c : text)
            c = char(letter(m_random));
        return text;
    }

    // A target length from 0 to maxLength is drawn, and words are appended until the text reaches
    // it. The result therefore ends with a space and can pass maxLength by up to ten characters (a
    // nine-letter word plus its space). A target of 0 gives an empty text.
    std::string sentence(int maxLength)
    {
        std::string text;
        const int target = number(0, maxLength);
        while (int(text.size()) < target)
            text += letters(2, 9) + ' ';
        return text;
    }

    int number(int low, int high)
    {
        return std::uniform_int_distribution<int>(low, high)(m_random);
    }
    // The range 1..100 is inclusive, so chance(30) is true for 30 of the 100 outcomes.
    bool chance(int percent) { return number(1, 100) <= percent; }

private:
    std::mt19937 m_random;
};

// Collects the morpheme forms of each class so that insertWords can give words prefixes, roots and
// suffixes that exist in WordFactor.
struct Morphemes {
    std::vector<std::string> prefixes, roots, suffixes;
};

// Writes 100 prefix, 200 root and 60 suffix groups with GroupIDs 1 to 360 in that order. Each
// group gets 1 to 3 forms, and each form also becomes a WordFactor row pointing at its group. The
// set `used` keeps every form unique across all three classes.
Morphemes insertGroups(sqlite3 *db, Generator &gen)
{
    Morphemes forms;
    sqlite3_stmt *group = nullptr;
    sqlite3_stmt *factor = nullptr;
    check(db,
          sqlite3_prepare_v2(db,
                             "INSERT INTO FactorGroup (GroupID, Class, FactorString, "
                             "EnglishMeanings, NativeMeanings) VALUES (?,?,?,?,?)",
                             -1, &group, nullptr),
          "prepare");
    check(db,
          sqlite3_prepare_v2(db, "INSERT INTO WordFactor (Factor, GroupID) VALUES (?,?)", -1,
                             &factor, nullptr),
          "prepare");
    const struct {
        const char *cls;
        int groups;
        std::vector<std::string> *out;
    } classes[] = {
        {"P", 100, &forms.prefixes}, {"R", 200, &forms.roots}, {"S", 60, &forms.suffixes}};
    std::set<std::string> used;
    int id = 0;
    for (const auto &c : classes) {
        for (int g = 0; g < c.groups; ++g) {
            ++id;
            std::string shown;
            const int count = gen.number(1, 3);
            for (int f = 0; f < count; ++f) {
                std::string form;
                do {
                    form = gen.letters(2, 5);
                } while (!used.insert(form).second);
                c.out->push_back(form);
                // Forms "ab" and "cde" give FactorString "ab, cde"; only the first form goes in
                // without a leading separator.
                shown += (f ? ", " : "") + form;
                sqlite3_bind_text(factor, 1, form.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(factor, 2, id);
                check(db, sqlite3_step(factor), "factor");
                // The reset lets the same statement run again. Every parameter is bound anew on
                // the next pass.
                sqlite3_reset(factor);
            }
            const std::string english = gen.sentence(40);
            sqlite3_bind_int(group, 1, id);
            sqlite3_bind_text(group, 2, c.cls, -1, SQLITE_STATIC);
            sqlite3_bind_text(group, 3, shown.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(group, 4, english.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(group, 5, "\xe8\xaf\x8d\xe6\xa0\xb9", -1, SQLITE_STATIC);
            check(db, sqlite3_step(group), "group");
            sqlite3_reset(group);
        }
    }
    sqlite3_finalize(group);
    sqlite3_finalize(factor);
    return forms;
}

// Inserts WordCount rows with distinct words of 3 to 12 letters, each with its reversed text. A
// root is always set, while a prefix and a suffix are each set in 40% of rows and left NULL
// otherwise.
void insertWords(sqlite3 *db, Generator &gen, const Morphemes &forms)
{
    sqlite3_stmt *word = nullptr;
    check(db,
          sqlite3_prepare_v2(
              db,
              "INSERT INTO Words (Word, WaveFileName, PhoneticSymbol, NativeMeanings, "
              "EnglishMeanings, GREFrequency, IsInTOEFL, IsInGREFrequency, Prefix, Root, "
              "Suffix, MemoryHelp, SynonymWords, AnalogyItems, AntonymItems, ExampleItems, "
              "TestItems, Length, LearnLevel, ShowCount, IsChanged, IsInUserList1, "
              "IsInUserList2, WordFrequencyLevel, ReverseWord) VALUES "
              "(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
              -1, &word, nullptr),
          "prepare");
    auto pick = [&](const std::vector<std::string> &list) {
        // The form lists are never empty, because every class has at least one group with at least
        // one form.
        return list[size_t(gen.number(0, int(list.size()) - 1))];
    };
    std::set<std::string> used;
    for (int i = 0; i < WordCount; ++i) {
        std::string text;
        do {
            text = gen.letters(3, 12);
        } while (!used.insert(text).second);
        const std::string reverse(text.rbegin(), text.rend());
        const std::string native =
            "\xe4\xb8\xad\xe6\x96\x87\xe9\x87\x8a\xe4\xb9\x89 " + gen.letters(2, 6);
        sqlite3_bind_text(word, 1, text.c_str(), -1, SQLITE_TRANSIENT);
        // The wave file name is built from the first 11 letters of the word followed by ".wav".
        sqlite3_bind_text(word, 2, (text.substr(0, 11) + ".wav").c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(word, 3, ("'" + text + "'").c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(word, 4, native.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(word, 5, gen.sentence(60).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(word, 6, gen.number(0, 50));
        sqlite3_bind_int(word, 7, gen.chance(30));
        sqlite3_bind_int(word, 8, gen.chance(20));
        if (gen.chance(40))
            sqlite3_bind_text(word, 9, pick(forms.prefixes).c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(word, 9);
        sqlite3_bind_text(word, 10, pick(forms.roots).c_str(), -1, SQLITE_TRANSIENT);
        if (gen.chance(40))
            sqlite3_bind_text(word, 11, pick(forms.suffixes).c_str(), -1, SQLITE_TRANSIENT);
        else
            sqlite3_bind_null(word, 11);
        // Parameters 12 to 17 are the six text columns from MemoryHelp to TestItems. The first two
        // get up to about 60 characters, the rest up to about 200.
        for (int memo = 12; memo <= 17; ++memo) {
            const std::string t = gen.sentence(memo <= 13 ? 60 : 200);
            sqlite3_bind_text(word, memo, t.c_str(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_int(word, 18, int(text.size()));
        // "C" is listed twice, so C is drawn half the time and A and B a quarter each.
        const char *levels[] = {"A", "B", "C", "C"};
        sqlite3_bind_text(word, 19, levels[gen.number(0, 3)], -1, SQLITE_STATIC);
        sqlite3_bind_int(word, 20, gen.number(0, 40));
        sqlite3_bind_int(word, 21, gen.chance(5));
        sqlite3_bind_int(word, 22, gen.chance(10));
        sqlite3_bind_int(word, 23, gen.chance(10));
        sqlite3_bind_int(word, 24, gen.number(1, 20));
        sqlite3_bind_text(word, 25, reverse.c_str(), -1, SQLITE_TRANSIENT);
        check(db, sqlite3_step(word), "word");
        sqlite3_reset(word);
        sqlite3_clear_bindings(word);
    }
    sqlite3_finalize(word);
}

// Reads the schema, creates the keyed database in `dir`, and runs the schema and every insert
// inside one transaction before closing. It throws runtime_error when the schema cannot be read;
// runSize catches it and skips that size.
QString generateDatabase(const QString &dir)
{
    QFile schemaFile(schemaPath());
    if (!schemaFile.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + schemaPath().toStdString() +
                                 " (set LEXO_SCHEMA)");
    const QString path = QDir(dir).filePath(QStringLiteral("Lexomantis.dll"));
    // The other opens in this file pass the same key and the same last argument; only the third
    // argument differs (true here, false elsewhere).
    sqlite3 *db = bench::openKeyed(path, Key.toUtf8(), true, 131072);
    // The seed is fixed, so each run and each size draws the same sequence of values.
    Generator gen(20260101);
    // Wrapping the schema and all inserts in a single transaction means everything is committed
    // once at the end.
    exec(db, "BEGIN");
    exec(db, schemaFile.readAll().toStdString());
    const Morphemes forms = insertGroups(db, gen);
    insertWords(db, gen, forms);
    exec(db, "COMMIT");
    sqlite3_close(db);
    return path;
}

// ---- the plain way ----

using Cell = std::variant<std::monostate, qint64, double, std::string>;
using Rows = std::vector<std::vector<Cell>>;

// Holds the plain side's connection and a cache of prepared statements keyed by their exact SQL
// text. close finalises every cached statement before closing the connection.
struct Plain {
    sqlite3 *db = nullptr;
    std::map<std::string, sqlite3_stmt *> statements;

    sqlite3_stmt *prepared(const std::string &sql)
    {
        // operator[] adds a null entry for a text not seen before, so each distinct text is
        // prepared once per connection and reused afterwards.
        sqlite3_stmt *&stmt = statements[sql];
        if (!stmt)
            check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), sql.c_str());
        // The reset runs on every fetch, so a statement left mid-rows or finished by its last use
        // comes back ready to step. Its old bindings stay until the caller binds again.
        sqlite3_reset(stmt);
        return stmt;
    }

    // Prepares a text built for one use; the caller finalises it.
    sqlite3_stmt *once(const std::string &sql)
    {
        sqlite3_stmt *stmt = nullptr;
        check(db, sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), sql.c_str());
        return stmt;
    }

    // Copies every column of the row a statement stands on into the first cells of `row`.
    static void copyRow(sqlite3_stmt *stmt, std::vector<Cell> &row)
    {
        // The row must already have at least this many cells; only the first `columns` cells are
        // written.
        const int columns = sqlite3_column_count(stmt);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_INTEGER:
                row[size_t(c)] = qint64(sqlite3_column_int64(stmt, c));
                break;
            case SQLITE_FLOAT:
                row[size_t(c)] = sqlite3_column_double(stmt, c);
                break;
            case SQLITE_NULL:
                row[size_t(c)] = std::monostate();
                break;
            // Any other storage class (text or blob) is copied as bytes, and the length comes from
            // sqlite3_column_bytes. Reading the text before the byte count gives the length of
            // that same conversion, and embedded zero bytes are kept.
            default:
                row[size_t(c)] =
                    std::string(reinterpret_cast<const char *>(sqlite3_column_text(stmt, c)),
                                size_t(sqlite3_column_bytes(stmt, c)));
            }
        }
    }

    // Steps a bound statement and copies every column of every row.
    static void readAll(sqlite3_stmt *stmt, Rows &rows)
    {
        // The vector is cleared so that one Rows object can be reused across iterations.
        rows.clear();
        const int columns = sqlite3_column_count(stmt);
        // The loop stops at the first result that is not SQLITE_ROW, whether that is DONE or an
        // error; an error is not reported here. The statement is left finished until its next
        // reset.
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<Cell> row(static_cast<size_t>(columns));
            copyRow(stmt, row);
            rows.push_back(std::move(row));
        }
    }

    void close()
    {
        // Every statement has to be finalised before the close; sqlite3_close refuses a connection
        // that still has unfinalised statements.
        for (auto &[sql, stmt] : statements)
            sqlite3_finalize(stmt);
        statements.clear();
        sqlite3_close(db);
        db = nullptr;
    }
};

// runSize sets these for each size. Store points at the TWord_DM on runSize's stack and is null
// outside it.
QString DatabasePath;
TWord_DM *Store = nullptr;
Plain PlainDb;
std::vector<std::string> ImportWords; // half present, half new ("zz" + number)

// The data set appends its row identity to a single-table statement as one more column; the
// plain side reads the same column.
const char *const RowIdColumn = ", Words.rowid AS lexo_hidden_rowid__ ";

// Rebuilds Word_Q's SQL from two parts and reopens it, so all words are held in Word order.
// ShowWord's row indexes and ShownWords both rely on that order.
void openWordSet()
{
    Store->Word_Q->close();
    Store->Word_Q->clearSql();
    Store->Word_Q->addSql(QStringLiteral("Select * from Words where 1=1  "));
    Store->Word_Q->addSql(QStringLiteral(" and  1 = 1  order by Word"));
    Store->Word_Q->open();
}

// Runs the same clauses as openWordSet, with the row-id column added. The row id is therefore the
// last cell of each row, and Plain_ShowWord uses it as the row's identity.
const char *const PlainWordSet = "Select * , Words.rowid AS lexo_hidden_rowid__ from Words "
                                 "where 1=1  \n and  1 = 1  order by Word";

// Deletes the imported new words and gives the present ones other values again, so that every
// run of the import changes the same rows in the same way.
void resetImportedWords()
{
    // Removes every word that an earlier import pass inserted new, so on the next pass they take
    // the insert path again.
    exec(PlainDb.db, "DELETE FROM Words WHERE Word LIKE 'zz%'");
    sqlite3_stmt *stmt = PlainDb.prepared(
        "UPDATE Words SET IsInUserList2=0, EnglishMeanings='old', NativeMeanings='old', "
        "IsChanged=0 WHERE Word=?");
    for (const std::string &word : ImportWords) {
        // The "zz" words were just deleted, so only the existing import words have their fields
        // set back.
        if (word.compare(0, 2, "zz") == 0)
            continue;
        // SQLITE_STATIC is enough because `word` outlives the step that reads it.
        sqlite3_bind_text(stmt, 1, word.c_str(), int(word.size()), SQLITE_STATIC);
        check(PlainDb.db, sqlite3_step(stmt), "reset");
        sqlite3_reset(stmt);
    }
}

// ---- benchmarks ----

void Store_FirstOpen(benchmark::State &state)
{
    for (auto _ : state) {
        // The loop builds a whole TWord_DM every iteration, so its setup is timed along with the
        // open.
        TWord_DM dm; // a new connection: the key derivation is part of it
        dm.Word_Q->setSql(QStringLiteral("Select * from Words where 1=1   order by Word"));
        dm.Word_Q->open();
        benchmark::DoNotOptimize(dm.Word_Q->recordCount());
    }
    // After the loop, the global Word_DM is set to this size's long-lived store, whatever the
    // local instances in the loop did to it.
    Word_DM = Store;
}

void Plain_FirstOpen(benchmark::State &state)
{
    for (auto _ : state) {
        // The plain side also opens, reads every row and closes a new connection on each
        // iteration, to match the store side.
        sqlite3 *db = bench::openKeyed(DatabasePath, Key.toUtf8(), false, 131072);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db,
                           "Select * , Words.rowid AS lexo_hidden_rowid__ from Words where 1=1 "
                           "  order by Word",
                           -1, &stmt, nullptr);
        Rows rows;
        Plain::readAll(stmt, rows);
        benchmark::DoNotOptimize(rows.size());
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
}

void Store_OpenAll(benchmark::State &state)
{
    // Each iteration closes and reopens the set, so every pass reads all words again.
    for (auto _ : state) {
        openWordSet();
        benchmark::DoNotOptimize(Store->Word_Q->recordCount());
    }
}

void Plain_OpenAll(benchmark::State &state)
{
    Rows rows;
    for (auto _ : state) {
        // The cached statement is reused, and readAll clears `rows` before filling it.
        Plain::readAll(PlainDb.prepared(PlainWordSet), rows);
        benchmark::DoNotOptimize(rows.size());
    }
}

void Store_StepAndPost(benchmark::State &state)
{
    // Each iteration starts at the first row and walks 1000 rows in Word order. ShowCount keeps
    // rising across iterations because each post is written to the database.
    openWordSet();
    for (auto _ : state) {
        Store->Word_Q->first();
        for (int i = 0; i < StepCount; ++i) {
            Store->Word_Q->edit();
            Store->Word_Q->setValue(QStringLiteral("ShowCount"),
                                    Store->Word_Q->asInteger(QStringLiteral("ShowCount")) + 1);
            Store->Word_Q->post();
            Store->Word_Q->next();
        }
    }
    state.SetItemsProcessed(state.iterations() * StepCount);
}

// A row is written only while it still holds the word read, as the store's sets do.
const char *const PlainShowCountPost =
    "UPDATE Words SET \"ShowCount\"=? WHERE rowid=? AND \"Word\" IS ?";
// ifnull counts a NULL ShowCount as 0, so the increment always produces a number.
const char *const PlainShowCountIncrement =
    "UPDATE Words SET \"ShowCount\"=ifnull(\"ShowCount\",0)+? WHERE rowid=? AND \"Word\" IS ?";

void bindText(sqlite3_stmt *stmt, int index, const Cell &cell)
{
    // Only string cells are bound as text, and SQLITE_TRANSIENT makes SQLite copy them. Every
    // other cell, an integer included, is bound as NULL, which the "IS ?" check can still match
    // against a NULL Word.
    if (const auto *text = std::get_if<std::string>(&cell))
        sqlite3_bind_text(stmt, index, text->data(), int(text->size()), SQLITE_TRANSIENT);
    else
        sqlite3_bind_null(stmt, index);
}

void Plain_StepAndPost(benchmark::State &state)
{
    Rows rows;
    // Read once before timing, in the same Word order as the store's set: ShowCount, rowid and
    // Word of every row.
    Plain::readAll(PlainDb.prepared("SELECT ShowCount, rowid, Word FROM Words ORDER BY Word"),
                   rows);
    for (auto _ : state) {
        for (int i = 0; i < StepCount; ++i) {
            auto &row = rows[size_t(i)];
            // std::get requires an integer here; the generator always sets ShowCount to a number
            // from 0 to 40.
            const qint64 count = std::get<qint64>(row[0]) + 1;
            // The statement is not reset after its step; the next prepared() call resets it.
            sqlite3_stmt *stmt = PlainDb.prepared(PlainShowCountPost);
            sqlite3_bind_int64(stmt, 1, count);
            sqlite3_bind_int64(stmt, 2, std::get<qint64>(row[1]));
            bindText(stmt, 3, row[2]);
            check(PlainDb.db, sqlite3_step(stmt), "update");
            // The in-memory row is kept current, so the next iteration writes count+1 against the
            // value now in the database, just as the store does.
            row[0] = count;
        }
    }
    state.SetItemsProcessed(state.iterations() * StepCount);
}

void Store_ClearUserList(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Store->ClearUserList(1));
}

void Plain_ClearUserList(benchmark::State &state)
{
    for (auto _ : state) {
        // sqlite3_changes reports the rows changed by this step, which here is every word in the
        // table.
        check(PlainDb.db, sqlite3_step(PlainDb.prepared(" update Words set IsInUserList1=0")),
              "clear");
        benchmark::DoNotOptimize(sqlite3_changes(PlainDb.db));
    }
}

void Store_ImportWord(benchmark::State &state)
{
    // The words are converted to QString once, outside the timed loop.
    std::vector<QString> words;
    for (const std::string &w : ImportWords)
        words.push_back(QString::fromStdString(w));
    const QString english = QStringLiteral("an imported definition");
    const QString native = QStringLiteral("导入的释义");
    for (auto _ : state) {
        // The reset runs with timing paused, so only the import is measured. Without it, the 5000
        // new words would already exist on later passes and would go down the update path.
        state.PauseTiming();
        resetImportedWords();
        state.ResumeTiming();
        for (const QString &word : words)
            benchmark::DoNotOptimize(Store->ImportWord(word, 2, english, native));
    }
    state.SetItemsProcessed(state.iterations() * ImportCount);
}

// For each word, looks it up by Word. If there is no row it inserts one with Length set to the
// word's size, LearnLevel "C", ShowCount 0 and both flags 1. Otherwise it updates the meanings and
// flags of the first match, found by its row id.
void Plain_ImportWord(benchmark::State &state)
{
    const std::string english = "an imported definition";
    const std::string native = "\xe5\xaf\xbc\xe5\x85\xa5\xe7\x9a\x84\xe9\x87\x8a\xe4\xb9\x89";
    Rows rows;
    for (auto _ : state) {
        state.PauseTiming();
        resetImportedWords();
        state.ResumeTiming();
        for (const std::string &word : ImportWords) {
            sqlite3_stmt *find = PlainDb.prepared(
                "Select Word,EnglishMeanings,NativeMeanings,Length,LearnLevel,ShowCount,"
                "IsChanged ,IsInUserList2 , Words.rowid AS lexo_hidden_rowid__  from Words "
                "where Word=:Word");
            // The named parameter :Word is parameter index 1.
            sqlite3_bind_text(find, 1, word.c_str(), int(word.size()), SQLITE_STATIC);
            Plain::readAll(find, rows);
            if (rows.empty()) {
                sqlite3_stmt *add = PlainDb.prepared(
                    "INSERT INTO Words (\"Word\",\"EnglishMeanings\",\"NativeMeanings\","
                    "\"Length\",\"LearnLevel\",\"ShowCount\",\"IsChanged\",\"IsInUserList2\") "
                    "VALUES (?,?,?,?,?,?,?,?)");
                sqlite3_bind_text(add, 1, word.c_str(), int(word.size()), SQLITE_STATIC);
                sqlite3_bind_text(add, 2, english.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(add, 3, native.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int(add, 4, int(word.size()));
                sqlite3_bind_text(add, 5, "C", -1, SQLITE_STATIC);
                sqlite3_bind_int(add, 6, 0);
                sqlite3_bind_int(add, 7, 1);
                sqlite3_bind_int(add, 8, 1);
                check(PlainDb.db, sqlite3_step(add), "insert");
            } else {
                sqlite3_stmt *update = PlainDb.prepared(
                    "UPDATE Words SET \"EnglishMeanings\"=?,\"NativeMeanings\"=?,"
                    "\"IsChanged\"=?,\"IsInUserList2\"=? WHERE rowid=?");
                sqlite3_bind_text(update, 1, english.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_text(update, 2, native.c_str(), -1, SQLITE_STATIC);
                sqlite3_bind_int(update, 3, 1);
                sqlite3_bind_int(update, 4, 1);
                // The row id is the last column of the look-up's select, so rows[0].back() holds
                // it.
                sqlite3_bind_int64(update, 5, std::get<qint64>(rows[0].back()));
                check(PlainDb.db, sqlite3_step(update), "update");
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * ImportCount);
}

void Store_PatternSearch(benchmark::State &state)
{
    for (auto _ : state) {
        // The store receives the '*' pattern unchanged.
        Store->SearchWords(QString::fromLatin1(SearchPattern));
        benchmark::DoNotOptimize(Store->Query_Q->recordCount());
    }
    // The count comes from the last search, which matches the number of rows the plain side
    // reports.
    state.counters["hits"] = Store->Query_Q->recordCount();
}

void Plain_PatternSearch(benchmark::State &state)
{
    Rows rows;
    std::string pattern = SearchPattern;
    // "*ab*" becomes "%ab%". LIKE then matches words containing "ab" anywhere, ignoring ASCII
    // case.
    for (char &c : pattern)
        c = c == '*' ? '%' : c;
    for (auto _ : state) {
        sqlite3_stmt *stmt = PlainDb.prepared("Select * , Words.rowid AS lexo_hidden_rowid__ "
                                              "from Words where 1=1   and Word Like :Pattern");
        sqlite3_bind_text(stmt, 1, pattern.c_str(), -1, SQLITE_STATIC);
        Plain::readAll(stmt, rows);
        benchmark::DoNotOptimize(rows.size());
    }
    state.counters["hits"] = double(rows.size());
}

void Store_LoadGroup(benchmark::State &state)
{
    Store->Root_Q->close();
    // Holds only the root groups (Class 'R'). Each iteration moves one group on and counts the
    // words that RootWord_Q then holds.
    Store->Root_Q->setSql(
        QStringLiteral("Select * from FactorGroup where Class='R' order by GroupID"));
    Store->Root_Q->open();
    qint64 words = 0;
    for (auto _ : state) {
        // At eof, first() starts again from the first group, so the iterations keep cycling
        // through the 200 root groups.
        if (Store->Root_Q->eof())
            Store->Root_Q->first(); // loads the first group again
        else
            Store->Root_Q->next(); // loads the next group
        words += Store->RootWord_Q->recordCount();
    }
    // The average number of words per group loaded over all iterations.
    state.counters["words/group"] = double(words) / double(state.iterations());
}

void Plain_LoadGroup(benchmark::State &state)
{
    Rows groups, words, forms;
    Plain::readAll(
        PlainDb.prepared("Select * , FactorGroup.rowid AS lexo_hidden_rowid__ from FactorGroup "
                         "where Class='R' order by GroupID"),
        groups);
    // Cycles through the groups by index: with 200 root groups, iteration 201 loads the first
    // group again.
    size_t at = 0;
    qint64 total = 0;
    for (auto _ : state) {
        // The group number is spliced into the SQL text, so each text is prepared with once() and
        // finalised right after use instead of being cached.
        const std::string id = std::to_string(std::get<qint64>(groups[at][0]));
        at = (at + 1) % groups.size();
        // Selects the words whose Root is any of this group's forms.
        sqlite3_stmt *stmt = PlainDb.once(
            "Select Word,WaveFileName,PhoneticSymbol, EnglishMeanings,NativeMeanings, "
            "Prefix,Prefix_,Root,Root_,Suffix,Suffix_ " +
            std::string(RowIdColumn) +
            "from Words where Root in (Select Factor From WordFactor Where GroupID=" + id +
            " ) and  1 = 1 ");
        Plain::readAll(stmt, words);
        sqlite3_finalize(stmt);
        stmt = PlainDb.once(
            "Select * , WordFactor.rowid AS lexo_hidden_rowid__ from WordFactor where GroupID=" +
            id);
        Plain::readAll(stmt, forms);
        sqlite3_finalize(stmt);
        // Only the words are counted; the group's forms are read but not added to the total.
        total += qint64(words.size());
    }
    state.counters["words/group"] = double(total) / double(state.iterations());
}

// ---- one shown word: its count raised, its row read again, the look-ups of its six slots ----

const char *const SlotColumns[6] = {"Prefix", "Prefix_", "Root", "Root_", "Suffix_", "Suffix"};
std::vector<int> ShownWords; // rows (from 0, in Word order) with a prefix, a root and a suffix

QString sqlQuoted(const QString &text)
{
    // Works on a copy and doubles each single quote, so "o'k" becomes "o''k" and can sit inside an
    // SQL string literal.
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

// The learning window's look-up of one morpheme, call for call on the store's inner query.
void storeLookup(const QString &morpheme, QString &shortMeaning, QString &longMeaning)
{
    // Both outputs are cleared first. An empty morpheme returns at once with both left empty and
    // runs no query.
    shortMeaning.clear();
    longMeaning.clear();
    if (morpheme.isEmpty())
        return;
    const QString quoted = sqlQuoted(morpheme);
    SqlDataSet *q = Store->InnerQuery_Q;
    q->close();
    q->clearSql();
    // Only root groups (Class 'R') match, whatever slot the morpheme came from.
    q->addSql(QStringLiteral("Select F.Factor,G.FactorString,G.EnglishMeanings,G.NativeMeanings  "
                             "from WordFactor F, FactorGroup G where G.Class='R' and "
                             "F.GroupID=G.GroupID and F.Factor='") +
              quoted + QStringLiteral("'"));
    q->open();
    q->first();
    while (!q->eof()) {
        const QString n = q->asString(QStringLiteral("NativeMeanings")).trimmed();
        const QString e = q->asString(QStringLiteral("EnglishMeanings")).trimmed();
        const QString f = q->asString(QStringLiteral("FactorString")).trimmed();
        // For FactorString "ab, cd", English "x" and native "y" this appends "ab, cd = x [ y ]".
        // Several matches are joined with no separator between them.
        longMeaning += f + QStringLiteral(" = ") + e + QStringLiteral(" [ ") + n +
                       QStringLiteral(" ]");
        shortMeaning += n;
        q->next();
    }
    q->close();
    q->clearSql();
    q->addSql(QStringLiteral("Select Word,EnglishMeanings, NativeMeanings From Words where Word='") +
              quoted + QStringLiteral("'"));
    q->open();
    // Only when a word equal to the morpheme exists is "morpheme: native meaning" appended.
    if (!q->isEmpty()) {
        q->first();
        longMeaning += morpheme + QStringLiteral(": ") +
                       q->asString(QStringLiteral("NativeMeanings")).trimmed();
    }
}

void Store_ShowWord(benchmark::State &state)
{
    openWordSet();
    SqlDataSet *words = Store->Word_Q;
    // The bookmark is taken once, and only its row is changed on each iteration.
    SqlBookmark mark = words->bookmark();
    size_t at = 0;
    QString shortMeaning, longMeaning;
    for (auto _ : state) {
        // The bookmark's row is set to an index from ShownWords, which is valid for Word_Q because
        // both use Word order.
        mark.row = ShownWords[at];
        at = (at + 1) % ShownWords.size();
        words->gotoBookmark(mark);
        // The ShowCount increment is applied to the row the set now stands on.
        words->incrementField(QStringLiteral("ShowCount"));
        for (const char *column : SlotColumns) {
            storeLookup(words->asString(QLatin1String(column)).trimmed(), shortMeaning,
                        longMeaning);
            benchmark::DoNotOptimize(longMeaning.size());
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void Plain_ShowWord(benchmark::State &state)
{
    Rows all, factors, word;
    // `all` holds every word in Word order with the row id as its last cell, so an index from
    // ShownWords selects the same word as on the store side.
    Plain::readAll(PlainDb.prepared(PlainWordSet), all);
    // Finds a column's position by case-insensitive name from a statement that returns no rows,
    // and throws if the name is missing. runSize catches that and reports it.
    auto columnIndex = [](const char *name) {
        sqlite3_stmt *names = PlainDb.prepared("SELECT * FROM Words LIMIT 0");
        for (int c = 0; c < sqlite3_column_count(names); ++c) {
            if (qstricmp(sqlite3_column_name(names, c), name) == 0)
                return c;
        }
        throw std::runtime_error(std::string("no column ") + name);
    };
    std::vector<int> slotIndexes;
    for (const char *column : SlotColumns)
        slotIndexes.push_back(columnIndex(column));
    // The count is raised in the database and the row read again, every column by its name,
    // as the store does, since another process may have written it.
    std::string reread = "SELECT ";
    {
        sqlite3_stmt *names = PlainDb.prepared("SELECT * FROM Words LIMIT 0");
        // Columns Word and WaveFileName, for example, give `SELECT
        // Words."Word",Words."WaveFileName" FROM …`. The row-id column is not selected, so copyRow
        // later refills every cell except the last and the row id stays in row.back().
        for (int c = 0; c < sqlite3_column_count(names); ++c)
            reread += std::string(c > 0 ? "," : "") + "Words.\"" + sqlite3_column_name(names, c) + '"';
        reread += " FROM Words WHERE Words.rowid=? AND Words.\"Word\" IS ?";
    }
    const int wordIndex = columnIndex("Word");
    auto text = [](const Cell &cell) {
        const auto *value = std::get_if<std::string>(&cell);
        return value ? *value : std::string();
    };
    size_t at = 0;
    std::string longMeaning;
    for (auto _ : state) {
        auto &row = all[size_t(ShownWords[at])];
        at = (at + 1) % ShownWords.size();
        // The last cell holds the row id from PlainWordSet's extra column, and the reread never
        // overwrites it.
        const qint64 rowid = std::get<qint64>(row.back());
        sqlite3_stmt *post = PlainDb.prepared(PlainShowCountIncrement);
        sqlite3_bind_int64(post, 1, 1);
        sqlite3_bind_int64(post, 2, rowid);
        bindText(post, 3, row[size_t(wordIndex)]);
        check(PlainDb.db, sqlite3_step(post), "update");
        sqlite3_stmt *read = PlainDb.prepared(reread);
        sqlite3_bind_int64(read, 1, rowid);
        bindText(read, 2, row[size_t(wordIndex)]);
        // When no row still holds that word, the cached row is kept unchanged.
        if (sqlite3_step(read) == SQLITE_ROW)
            Plain::copyRow(read, row);
        // The reset happens right away because the statement still stands on a row, which would
        // otherwise keep its read open.
        sqlite3_reset(read);
        for (int slot : slotIndexes) {
            const std::string morpheme = text(row[size_t(slot)]);
            // Empty and NULL slots are skipped, in the same way storeLookup returns early for an
            // empty morpheme.
            if (morpheme.empty())
                continue;
            // Quotes are doubled exactly as sqlQuoted does, so the SQL text is the same as the
            // store side's.
            const std::string quoted =
                QString::fromStdString(morpheme).replace(u'\'', QStringLiteral("''")).toStdString();
            sqlite3_stmt *stmt = PlainDb.once(
                "Select F.Factor,G.FactorString,G.EnglishMeanings,G.NativeMeanings  from "
                "WordFactor F, FactorGroup G where G.Class='R' and F.GroupID=G.GroupID and "
                "F.Factor='" +
                quoted + "'");
            Plain::readAll(stmt, factors);
            sqlite3_finalize(stmt);
            stmt = PlainDb.once("Select Word,EnglishMeanings, NativeMeanings " +
                                std::string(RowIdColumn) + "From Words where Word='" + quoted +
                                "'");
            Plain::readAll(stmt, word);
            sqlite3_finalize(stmt);
            longMeaning.clear();
            // Builds the same text as storeLookup does from FactorString, English and native
            // meanings. The short meaning is not built here.
            for (const auto &f : factors)
                longMeaning += text(f[1]) + " = " + text(f[2]) + " [ " + text(f[3]) + " ]";
            if (!word.empty())
                longMeaning += morpheme + ": " + text(word[0][2]);
            benchmark::DoNotOptimize(longMeaning.size());
        }
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- memory of the open word set ----

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
double statusBytes(const char *key)
{
    // Each line looks like "VmRSS:   51200 kB". stod reads the number and stops at " kB", and
    // multiplying by 1024 gives 52428800 bytes.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        // The key must be followed directly by ':', so a key that is only the start of a longer
        // name does not match.
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
            return std::stod(line.substr(keyLength + 1)) * 1024.0;
    }
    return 0;
}

struct MemoryFigure {
    double heldMb = 0; // heap in use after opening, less the heap in use before
    double peakMb = 0; // highest resident set while opening, less the resident set before
};

// Measures `open` (which must leave the rows held) after `release` dropped the last ones. The
// first round warms the page cache and the statement cache; the second one is measured.
template<typename Open, typename Release>
MemoryFigure measureMemory(Open open, Release release)
{
    open();
    release();
    // Hands freed heap pages back to the system, so the resident set measured next does not
    // include memory left over from the warm-up.
    malloc_trim(0);
    const double heapBefore = double(mallinfo2().uordblks);
    const double rssBefore = statusBytes("VmRSS");
    // Writing 5 to clear_refs resets VmHWM to the current resident set on Linux, so the peak read
    // afterwards covers only the second open.
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    open();
    MemoryFigure figure;
    figure.heldMb = (double(mallinfo2().uordblks) - heapBefore) / 1048576.0;
    const double peak = statusBytes("VmHWM");
    // The peak is left at 0 when either reading is missing (statusBytes returned 0), so no
    // difference is computed from an absent figure.
    figure.peakMb = peak > 0 && rssBefore > 0 ? (peak - rssBefore) / 1048576.0 : 0;
    release();
    return figure;
}

std::map<int, std::pair<MemoryFigure, MemoryFigure>> MemoryFigures; // store, plain by size

void measureWordSetMemory()
{
    const MemoryFigure store = measureMemory([] { openWordSet(); },
                                             [] { Store->Word_Q->close(); });
    Rows rows;
    const MemoryFigure plain = measureMemory(
        [&] { Plain::readAll(PlainDb.prepared(PlainWordSet), rows); },
        [&] { Rows().swap(rows); });
    // Stored under the current WordCount, where printSummary looks it up by size.
    MemoryFigures[WordCount] = {store, plain};
}

std::vector<std::string> Operations; // in the order they were registered

// Keeps the medians (or the single runs) of every size for the summary at the end.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    int size = 0; // word count of the runs being reported

    // Forwards each run to the console, then keeps one figure for each side and each (operation,
    // size) pair.
    void ReportRuns(const std::vector<Run> &reports) override
    {
        ConsoleReporter::ReportRuns(reports);
        for (const Run &run : reports) {
            if (run.error_occurred)
                continue;
            // Of the aggregates, only the median is kept; mean, standard deviation and the rest
            // are skipped.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            // A name like "Store/OpenAll" splits into the side "Store" and the operation
            // "OpenAll". Any prefix other than "Store" is filed as plain.
            const std::string &name = run.run_name.function_name;
            const auto slash = name.find('/');
            auto &figures = name.substr(0, slash) == "Store" ? m_store : m_plain;
            Figure &figure = figures[{name.substr(slash + 1), size}];
            // Once a median is recorded for a key, later single runs of that key no longer replace
            // it.
            if (figure.median && !median)
                continue;
            // Converts to milliseconds: microseconds ×1e-3, nanoseconds ×1e-6, and the remaining
            // unit, seconds, ×1e3.
            const double toMs = run.time_unit == benchmark::kMillisecond   ? 1.0
                                : run.time_unit == benchmark::kMicrosecond ? 1e-3
                                : run.time_unit == benchmark::kNanosecond  ? 1e-6
                                                                           : 1e3;
            // Adjusted times are per iteration, so a figure is the time of one pass over the
            // operation.
            figure = {run.GetAdjustedRealTime() * toMs, run.GetAdjustedCPUTime() * toMs, median};
        }
    }

    // Prints operations in registration order, each for every size that has both sides. The ratio
    // is store over plain, so store 12 ms and plain 4 ms print 3.00x.
    void printSummary(const std::vector<int> &sizes)
    {
        std::printf("\n%-14s %7s %12s %12s %7s %9s  %s\n", "operation", "words", "store ms",
                    "plain ms", "ratio", "cpu ratio", "per item (store / plain)");
        for (const std::string &op : Operations) {
            for (int words : sizes) {
                const SizedOp key{op, words};
                if (!m_store.count(key) || !m_plain.count(key))
                    continue;
                const Figure s = m_store[key], p = m_plain[key];
                // Only three operations get a per-item time: StepAndPost 12 ms over 1000 items
                // prints 0.0120 ms. Any other operation leaves items at 0 and prints no per-item
                // time.
                const int items = op == "StepAndPost"  ? StepCount
                                  : op == "ImportWord" ? ImportCount
                                  : op == "ShowWord"   ? 1
                                                       : 0;
                std::printf("%-14s %7d %12.3f %12.3f %6.2fx %8.2fx", op.c_str(), words, s.ms,
                            p.ms, p.ms > 0 ? s.ms / p.ms : 0.0, p.cpu > 0 ? s.cpu / p.cpu : 0.0);
                if (items)
                    std::printf("  %.4f ms / %.4f ms", s.ms / items, p.ms / items);
                std::printf("\n");
            }
        }
        std::printf("\n%-14s %7s %12s %12s %12s %12s\n", "word set held", "words",
                    "store MB", "plain MB", "store peak", "plain peak");
        // Sizes whose memory was never measured, because their generation failed, are left out of
        // the table.
        for (int words : sizes) {
            const auto it = MemoryFigures.find(words);
            if (it == MemoryFigures.end())
                continue;
            const auto &[s, p] = it->second;
            std::printf("%-14s %7d %12.1f %12.1f %12.1f %12.1f\n", "OpenAll", words, s.heldMb,
                        p.heldMb, s.peakMb, p.peakMb);
        }
        std::fflush(stdout);
    }

private:
    struct Figure {
        double ms = 0;
        double cpu = 0;
        bool median = false;
    };
    using SizedOp = std::pair<std::string, int>;
    std::map<SizedOp, Figure> m_store, m_plain;
};

// Each operation name goes into Operations once, although runSize registers the pair again for
// every size. An iterations value of 0 leaves the iteration count to the library.
void registerPair(const char *op, void (*store)(benchmark::State &),
                  void (*plain)(benchmark::State &), int iterations = 0)
{
    if (std::find(Operations.begin(), Operations.end(), op) == Operations.end())
        Operations.push_back(op);
    auto *a = benchmark::RegisterBenchmark((std::string("Store/") + op).c_str(), store);
    auto *b = benchmark::RegisterBenchmark((std::string("Plain/") + op).c_str(), plain);
    for (auto *bench : {a, b}) {
        bench->Unit(benchmark::kMillisecond);
        if (iterations)
            bench->Iterations(iterations);
    }
}

// Word counts from --words=N,M (taken out of the arguments) or LEXO_BENCH_WORDS.
std::vector<int> wordCounts(std::vector<char *> &args)
{
    // The default list is "30000,100000". A --words= flag overrides both that default and the
    // environment variable.
    std::string list = qEnvironmentVariable("LEXO_BENCH_WORDS", QStringLiteral("30000,100000"))
                           .toStdString();
    for (auto it = args.begin(); it != args.end(); ++it) {
        // The flag is removed from args, so benchmark::Initialize never sees it. The +8 skips the
        // length of "--words=".
        if (std::string(*it).rfind("--words=", 0) == 0) {
            list = *it + 8;
            args.erase(it);
            break;
        }
    }
    std::vector<int> counts;
    // "30000, 100000" gives 30000 and 100000, and empty parts are skipped. A part such as "20000"
    // or "abc" makes the whole list fail.
    for (const QString &part : QString::fromStdString(list).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // The import takes every fifth of the first 25,000 rows.
        if (!ok || n < 25000)
            throw std::runtime_error("word counts must be numbers of at least 25000: " + list);
        counts.push_back(n);
    }
    return counts;
}

// Generates a database of `words` words and runs every pair on it.
int runSize(int words, const QString &root, SummaryReporter &reporter)
{
    WordCount = words;
    const QString dir = QDir(root).filePath(QString::number(words));
    QDir().mkpath(dir);
    try {
        std::fprintf(stderr, "Generating %d words in %s ...\n", WordCount, qPrintable(dir));
        DatabasePath = generateDatabase(dir);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    // The working directory is the database's folder while this size's store exists, and the last
    // line moves it back to root.
    QDir::setCurrent(dir);
    TWord_DM store;
    Store = &store;
    PlainDb.db = bench::openKeyed(DatabasePath, Key.toUtf8(), false, 131072);

    // Half of the imported words are present, half are new.
    ImportWords.clear();
    {
        Rows rows;
        // Row 5·i for i < 5000 reaches row 24995, which is why sizes must be at least 25000.
        Plain::readAll(PlainDb.prepared("SELECT Word FROM Words ORDER BY rowid"), rows);
        for (int i = 0; i < ImportCount / 2; ++i)
            ImportWords.push_back(std::get<std::string>(rows[size_t(i * 5)][0]));
        for (int i = 0; i < ImportCount / 2; ++i)
            ImportWords.push_back("zz" + std::to_string(i));
    }
    ShownWords.clear();
    {
        Rows rows;
        // The expression gives 1 or 0 for each word in Word order, the order both word sets use,
        // so index i is that word's position on both sides. Every word has a root, so these rows
        // have all three morphemes.
        Plain::readAll(PlainDb.prepared("SELECT Prefix IS NOT NULL AND Suffix IS NOT NULL "
                                        "FROM Words ORDER BY Word"),
                       rows);
        for (size_t i = 0; i < rows.size(); ++i) {
            if (std::get<qint64>(rows[i][0]))
                ShownWords.push_back(int(i));
        }
    }

    measureWordSetMemory();
    // Registrations from the previous size are cleared, so each run covers only the database just
    // generated.
    benchmark::ClearRegisteredBenchmarks();
    // FirstOpen is fixed at 5 iterations and ImportWord at 3; the other pairs leave the count to
    // the library.
    registerPair("FirstOpen", Store_FirstOpen, Plain_FirstOpen, 5);
    registerPair("OpenAll", Store_OpenAll, Plain_OpenAll);
    registerPair("StepAndPost", Store_StepAndPost, Plain_StepAndPost);
    registerPair("ClearUserList", Store_ClearUserList, Plain_ClearUserList);
    registerPair("ImportWord", Store_ImportWord, Plain_ImportWord, 3);
    registerPair("PatternSearch", Store_PatternSearch, Plain_PatternSearch);
    registerPair("LoadGroup", Store_LoadGroup, Plain_LoadGroup);
    registerPair("ShowWord", Store_ShowWord, Plain_ShowWord);

    reporter.size = words;
    std::printf("\n==== %d words ====\n", words);
    int result = 0;
    try {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        result = 1;
    }
    // The plain connection is closed before `store` is destroyed at return, and Store is cleared
    // so it cannot point at the dead instance.
    PlainDb.close();
    Store = nullptr;
    QDir::setCurrent(root);
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    // An offscreen platform is used unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Repeated and interleaved by default: the two ways of one operation then meet the same
    // machine load. Flags given on the command line come later and win.
    std::vector<char *> args(argv, argv + argc);
    std::vector<int> sizes;
    try {
        // --words= is taken out here, before the library parses the arguments. An invalid list
        // ends the program with status 2.
        sizes = wordCounts(args);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::string defaults[] = {"--benchmark_repetitions=3",
                              "--benchmark_enable_random_interleaving=true",
                              "--benchmark_display_aggregates_only=true"};
    // The defaults go right after the program name, and they point into `defaults`, which lives
    // until main returns.
    args.insert(args.begin() + 1, {defaults[0].data(), defaults[1].data(), defaults[2].data()});
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());

    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("LEXO_BENCH_KEEP")); // to look at it afterwards
    qputenv("LEXOMANTIS_DATABASE_PASSWORD", Key.toUtf8());
    SummaryReporter reporter;
    int result = 0;
    for (int words : sizes)
        result |= runSize(words, dir.path(), reporter);
    reporter.printSummary(sizes);
    benchmark::Shutdown();
    return result;
}
