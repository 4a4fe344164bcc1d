// db_peer: another process on a word database, for tests of two processes sharing one file.
//
//   LEXO_PEER_KEY=KEY db_peer DATABASE SQL...
//
// Opens DATABASE with a connection of its own (keyed when LEXO_PEER_KEY is set and not empty),
// runs each statement in order, prints the first column of every row (one a line, NULL as an
// empty line) and closes. Exit status 0 when every statement ran, else 1 with the engine's message
// on stderr.

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int printRow(void *, int columns, char **values, char **)
{
    std::printf("%s\n", columns > 0 && values[0] ? values[0] : "");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: db_peer DATABASE SQL...\n");
        return 2;
    }
    sqlite3 *db = nullptr;
    int rc = sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE, nullptr);
    const char *key = std::getenv("LEXO_PEER_KEY");
    if (rc == SQLITE_OK && key && *key) {
        rc = sqlite3_key(db, key, int(std::strlen(key)));
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(db, 10000);
    for (int i = 2; rc == SQLITE_OK && i < argc; ++i)
        rc = sqlite3_exec(db, argv[i], printRow, nullptr, nullptr);
    if (rc != SQLITE_OK)
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
    const int closed = sqlite3_close(db);
    return rc == SQLITE_OK && closed == SQLITE_OK ? 0 : 1;
}
