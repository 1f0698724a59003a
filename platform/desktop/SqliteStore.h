#pragma once
// The desktop settings store: one SQLite 3 file, read entirely into memory at open.
//
// File layout (PRAGMA user_version = 1):
//   CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL,
//                   ival INTEGER, fval REAL, tval TEXT) WITHOUT ROWID
//   type 1 = int (ival, 32-bit range), 2 = float (fval), 3 = text (tval, UTF-8).
//   The columns a type does not use are NULL. SQLite keeps a NaN REAL as NULL, so a float row
//   with NULL fval reads back as NaN; it also drops the sign of -0.0f.
//
// Reads are served from memory. Writes change memory at once and are queued; commit() writes
// the queue in one transaction, so the file only ever holds whole events.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"
#include "platform/headless/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

// $XDG_DATA_HOME/kvelmo/kvelmo.db, else $HOME/.local/share/kvelmo/kvelmo.db, else ./kvelmo.db.
std::string defaultStorePath();

class SqliteStore : public SettingsStore {
  public:
    enum class Outcome {
        Opened,     // the file was read (or created) normally
        Recovered,  // the file was unreadable; it was moved aside and a fresh one started
        InMemory,   // no file could be used; nothing this session is saved
    };

    // Never fails: problems are reported on `err` (which must outlive the store, as later
    // commit failures are reported there too) and the store falls back as described above.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::ostream& err);

    ~SqliteStore() override;  // commits what is pending
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    Outcome outcome() const { return outcome_; }
    bool persistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    int getInt(std::string_view key, int def) const override;
    float getFloat(std::string_view key, float def) const override;
    std::string getText(std::string_view key, std::string_view def) const override;
    bool has(std::string_view key) const override;

    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setText(std::string_view key, std::string_view value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;

    // On failure the error is reported once, memory keeps the data and the queue is kept so
    // the next commit retries.
    void commit() override;

  private:
    struct Op {
        enum class Kind { Set, Erase, EraseAll } kind;
        std::string key;
        MemoryStore::Value value;
    };

    SqliteStore(std::string path, std::ostream& err);
    // Opens and checks the file at path_, loading its rows into `into`. On failure the
    // connection is closed and `corrupt` tells whether the file itself is at fault.
    bool attach(MemoryStore& into, std::string& why, bool& corrupt);
    void detach();
    bool writeQueue(std::string& why);
    void enqueue(Op op);
    std::vector<Op> snapshot() const;
    bool fileGone() const;

    std::string path_;
    std::ostream* err_;
    Outcome outcome_ = Outcome::Opened;
    MemoryStore mem_;
    std::vector<Op> queue_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    std::uint64_t fileDev_ = 0, fileIno_ = 0;
    bool failing_ = false;  // a commit failure was reported and not yet followed by a success
};

}  // namespace kv
