#pragma once
// Helpers of the store tests: a scratch data directory, a log recorder and a second
// connection that reads the store file as another process would.
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace prefs_test {

// A fresh directory under /tmp, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/sc-prefs-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names in the directory that start with `prefix`.
    std::vector<std::string> Entries(const std::string& prefix) const {
        std::vector<std::string> names;
        for (auto& e : std::filesystem::directory_iterator(path_)) {
            std::string n = e.path().filename().string();
            if (n.rfind(prefix, 0) == 0) names.push_back(n);
        }
        return names;
    }

private:
    std::string path_;
};

// Records warnings and info lines while it lives.
class LogCapture {
public:
    LogCapture() {
        id_ = eng::LogSink::Add([this](eng::LogLevel level, std::string_view line) {
            (level == eng::LogLevel::Info ? infos : warnings).emplace_back(line);
        });
    }
    ~LogCapture() { eng::LogSink::Remove(id_); }
    int WarningsContaining(const std::string& part) const {
        int n = 0;
        for (auto& w : warnings) n += w.find(part) != std::string::npos;
        return n;
    }
    std::vector<std::string> warnings, infos;

private:
    int id_ = 0;
};

// The value column of `key` as a second connection sees it (text form), or nullopt when absent.
inline std::optional<std::string> DiskValue(const std::string& dbPath, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<std::string> result;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                result = t ? reinterpret_cast<const char*>(t) : "";
            }
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return result;
}

// The value column of `key` as a double, read by a second connection.
inline std::optional<double> DiskDouble(const std::string& dbPath, const std::string& key) {
    sqlite3* db = nullptr;
    std::optional<double> result;
    if (sqlite3_open_v2(dbPath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) result = sqlite3_column_double(st, 0);
            sqlite3_finalize(st);
        }
    }
    sqlite3_close(db);
    return result;
}

// Runs SQL on the store file through its own connection (to plant bad rows).
inline bool ExecOn(const std::string& dbPath, const std::string& sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(dbPath.c_str(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace prefs_test
