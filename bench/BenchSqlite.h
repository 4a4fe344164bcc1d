#pragma once

// The plain SQLite C API side of the benchmarks: a database opened as the program opens its
// own (keyed, 4 KB cipher pages, WAL, synchronous=NORMAL, a busy timeout), so that both sides of
// a pair run with the same settings.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

inline void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

inline void exec(sqlite3 *db, const std::string &sql)
{
    check(db, sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), sql.c_str());
}

// cacheKiB > 0 sets the page cache as the store's connection does.
inline sqlite3 *openKeyed(const QString &path, const QByteArray &key, bool create, int cacheKiB = 0)
{
    sqlite3 *db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + path.toStdString());
    check(db, sqlite3_key(db, key.constData(), int(key.size())), "key");
    exec(db, "PRAGMA cipher_page_size = 4096");
    sqlite3_busy_timeout(db, 5000);
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    if (cacheKiB > 0)
        exec(db, "PRAGMA cache_size=-" + std::to_string(cacheKiB));
    return db;
}

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace bench
