// lexo_makedb: builds a word database file from SQL files (schema first, then data).
//
//   lexo_makedb [--force] [--password-file PATH | --password-env NAME] OUTPUT FILE.sql...
//
// The database is keyed with the password (SQLCipher); an empty password makes a plain SQLite
// file. The password never comes from the command line, which the process list shows to every
// user of a build machine: it is read from a file (one line, a final line break is not part of
// it) or from an environment variable. The file is built beside OUTPUT and renamed into place
// only when every statement ran, so a failed build never leaves a half-filled database behind.

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

struct Options {
    bool force = false;
    std::string password;
    fs::path output;
    std::vector<fs::path> inputs;
};

int usage()
{
    std::cerr << "usage: lexo_makedb [--force] [--password-file PATH | --password-env NAME] "
                 "OUTPUT FILE.sql...\n";
    return 2;
}

bool readFile(const fs::path &path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    text = buffer.str();
    return true;
}

bool parseArguments(int argc, char **argv, Options &options)
{
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--force") {
            options.force = true;
        } else if (arg == "--password-file" && i + 1 < argc) {
            if (!readFile(argv[++i], options.password)) {
                std::cerr << "lexo_makedb: cannot read the password file " << argv[i] << '\n';
                return false;
            }
            if (options.password.ends_with('\n'))
                options.password.pop_back();
            if (options.password.ends_with('\r'))
                options.password.pop_back();
        } else if (arg == "--password-env" && i + 1 < argc) {
            const char *value = std::getenv(argv[++i]);
            options.password = value ? value : "";
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.size() < 2)
        return false;
    options.output = positional.front();
    options.inputs.assign(positional.begin() + 1, positional.end());
    return true;
}

bool exec(sqlite3 *db, const std::string &sql, const std::string &what)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK)
        return true;
    std::cerr << "lexo_makedb: " << what << ": " << (error ? error : sqlite3_errmsg(db)) << '\n';
    sqlite3_free(error);
    return false;
}

void removeDatabaseFiles(const fs::path &path)
{
    std::error_code ignored;
    for (const char *suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(fs::path(path.string() + suffix), ignored);
}

bool build(const Options &options, const fs::path &target)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(target.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        std::cerr << "lexo_makedb: cannot create " << target << ": " << sqlite3_errmsg(db) << '\n';
        sqlite3_close(db);
        return false;
    }
    bool ok = true;
    if (!options.password.empty() &&
        sqlite3_key(db, options.password.data(), int(options.password.size())) != SQLITE_OK) {
        std::cerr << "lexo_makedb: cannot key the database\n";
        ok = false;
    }
    // The programs open word databases with 4 KB cipher pages.
    if (ok && !options.password.empty())
        ok = exec(db, "PRAGMA cipher_page_size = 4096", "set the cipher page size");
    ok = ok && exec(db, "BEGIN", "begin");
    for (const fs::path &input : options.inputs) {
        if (!ok)
            break;
        std::string sql;
        if (!readFile(input, sql)) {
            std::cerr << "lexo_makedb: cannot read " << input << '\n';
            ok = false;
            break;
        }
        ok = exec(db, sql, input.string());
    }
    ok = ok && exec(db, "COMMIT", "commit");
    // WAL is what the programs use; the checkpoint folds everything into the main file so the
    // result is one self-contained file.
    ok = ok && exec(db, "PRAGMA journal_mode=WAL", "journal mode") &&
         exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", "checkpoint");
    if (sqlite3_close(db) != SQLITE_OK) {
        std::cerr << "lexo_makedb: cannot close " << target << '\n';
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!parseArguments(argc, argv, options))
        return usage();

    std::error_code error;
    if (fs::exists(options.output, error) && !options.force) {
        std::cerr << "lexo_makedb: " << options.output << " exists; pass --force to replace it\n";
        return 1;
    }

    const fs::path partial = options.output.string() + ".part";
    removeDatabaseFiles(partial);
    if (!build(options, partial)) {
        removeDatabaseFiles(partial);
        return 1;
    }

    removeDatabaseFiles(options.output);
    fs::rename(partial, options.output, error);
    if (error) {
        std::cerr << "lexo_makedb: cannot rename " << partial << " to " << options.output << ": "
                  << error.message() << '\n';
        removeDatabaseFiles(partial);
        return 1;
    }
    return 0;
}
