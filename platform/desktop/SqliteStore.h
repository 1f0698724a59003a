#pragma once
// The desktop settings store: one SQLite 3 file, read entirely into memory at open.
//
// File layout (PRAGMA user_version = 1):
//   CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL,
//                   ival INTEGER, fval REAL, tval TEXT) WITHOUT ROWID
//   type 1 = int (ival, 32-bit range), 2 = float (fval), 3 = text (tval, UTF-8).
//   The columns a type does not use are NULL. SQLite keeps a NaN REAL as NULL, so a float row
//   with NULL fval reads back as NaN; it also drops the sign of -0.0f.
//   Columns after these five are allowed (writes name their columns and keep the others); a
//   row that does not read as one of the three types is left in the file as it is, and only a
//   write of its key replaces it.
//   A user_version above 1 is a newer game's: such a file is read if its kv table has the
//   shape above, and never written, moved or checkpointed.
// Next to it (next to what it points at, when PATH is a symbolic link): PATH.lock, held with
// flock() by the one process that writes the store, whatever name it was opened by (the
// kernel lets go when that process dies; the file itself may stay); SQLite's -wal and -shm;
// and PATH.corrupt-STAMP, with its own -wal, for a file that could not be read.
//
// Reads are served from memory. Writes change memory at once and are queued; commit() writes
// the queue in one transaction, so the file only ever holds whole events.
#include <chrono>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Store.h"
#include "platform/core/MemoryStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

// $XDG_DATA_HOME/kvelmo/kvelmo.db, else $HOME/.local/share/kvelmo/kvelmo.db, else ./kvelmo.db.
std::string defaultStorePath();

class SqliteStore : public SettingsStore {
  public:
    struct Options {
        // The SQLite VFS to open the file through; empty: SQLite's default.
        std::string vfs;
        // A store that cannot be written tries again at a commit at most this often.
        std::chrono::steady_clock::duration retryEvery = std::chrono::seconds(2);
    };

    // Never fails: problems are reported on `err` (which must outlive the store, as later
    // commit failures are reported there too) and state() tells what is being kept.
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::ostream& err);
    static std::unique_ptr<SqliteStore> open(const std::string& path, std::ostream& err,
                                             Options options);

    ~SqliteStore() override;  // commits what is pending, retrying once more if it must
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::string& path() const { return path_; }
    // Where an unreadable file was kept this session; empty when none was.
    const std::string& movedAside() const { return movedAside_; }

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
    // a later commit retries.
    void commit() override;

    StoreState state() const override { return state_; }
    bool takeOver() override;
    std::uint64_t generation() const override { return generation_; }

    // One stat(): when another file has been put at the path (a sync tool), reads it and
    // returns true. commit() does the same whenever it has something to write.
    bool reloadIfReplaced();

  private:
    struct Op {
        enum class Kind {
            Set,
            Erase,
            EraseAll,  // every row that reads: a row we could not read is not ours to delete
            Rewrite,   // EraseAll, then all of memory as it is when written
        } kind;
        std::string key;
        MemoryStore::Value value;
    };
    // What a file held when it was read.
    struct Loaded {
        MemoryStore values;
        std::set<std::string> unreadable;  // keys of the rows that did not read
        std::size_t skipped = 0;           // rows that did not read, of any key
        bool read = false;                 // the rows could be read at all
    };
    enum class Verdict { Ok, Corrupt, Newer, NotWritable };
    enum class Lock { Held, Taken, Unavailable };
    enum class Ready { Yes, No, Settled };  // Settled: the state changed, nothing to write now
    struct FileId {
        bool exists = false;
        std::uint64_t dev = 0, ino = 0;
        bool operator==(const FileId&) const = default;
    };

    SqliteStore(std::string path, std::ostream& err, Options options);
    Lock lock(std::string& why);
    void unlock();
    // With the lock held: reads the file at path_ and settles the state, moving an unreadable
    // file aside. Memory becomes what the file holds and the queue is dropped.
    void load();
    void reload(const std::string& what);
    // Opens path_ for writing; `check` runs SQLite's integrity check first, `into` gets the
    // rows (on NotWritable too, when they could be read).
    Verdict attach(bool check, Loaded* into, std::string& why);
    void detach();
    // Reads what can be read without writing anything; false when nothing could. `immutable`:
    // only as a file nothing else changes, which leaves no -shm or -wal behind.
    bool readOnly(Loaded& into, bool& newer, bool immutable = false);
    void dropOwnWal();
    void readWithoutWriting();
    void adopt(Loaded&& loaded);
    void startRetrying(const std::string& why);
    void becomeNewer();
    void becomeLooker();
    Ready readyToWrite(std::string& why);
    void save(bool force);
    bool writeQueue(std::string& why, bool& reopen);
    bool writeSet(const std::string& key, const MemoryStore::Value& value);
    bool eraseReadable();
    void enqueue(Op op);
    void written(std::string_view key);
    // `absent`: the path names nothing (rather than something that cannot be looked at).
    static FileId fileId(const std::string& name, bool* absent = nullptr);
    FileId currentFile(bool* absent = nullptr) const;
    void say(const std::string& what) const;

    std::string path_;
    std::ostream* err_;
    Options options_;
    StoreState state_ = StoreState::Saving;
    std::uint64_t generation_ = 0;
    MemoryStore mem_;
    std::set<std::string> unreadable_;
    std::vector<Op> queue_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* erase_ = nullptr;
    sqlite3_stmt* eraseAll_ = nullptr;
    int lockFd_ = -1;
    FileId file_;               // the file memory was read from, or the one made for it
    FileId wal_;                // the -wal of our connection
    bool readFile_ = false;     // memory was read from file_ (or there was none to read)
    bool checkedFile_ = false;  // file_ passed SQLite's integrity check
    std::string movedAside_;
    std::chrono::steady_clock::time_point nextTry_{};
    bool failing_ = false;  // a failure to save was reported and not yet followed by a success
};

}  // namespace kv
