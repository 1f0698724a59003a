/*
 * Keeps the settings in memory and mirrors them to one SQLite table. Reads are answered from
 * memory; setters change memory first and then queue an operation, which commit writes in a single
 * transaction. Opening checks the file and loads its rows; a file judged corrupt is moved aside
 * and replaced by an empty store, while other failures leave a session that lives in memory. When
 * a commit fails the queue is kept for the next one, and a file that vanished or was replaced is
 * written again from memory.
 */
#include "platform/desktop/SqliteStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <ostream>
#include <utility>

namespace kv {
namespace {

// Must equal the user_version literal in kCreateSchema. attach rejects any other version as
// corrupt, so raising it without a migration makes open move existing stores aside.
constexpr int kSchemaVersion = 1;
// These numbers are stored in the type column, so changing one would misread existing files.
enum TypeCode : int { kInt = 1, kFloat = 2, kText = 3 };
// Another process holding the write lock should delay a frame only briefly; a failed commit
// is retried on the next event anyway.
constexpr int kBusyTimeoutMs = 100;

// One transaction creates the table and sets the version together. A table left behind with
// version 0 would be refused at the next start as not being a settings store.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL,"
    " ival INTEGER, fval REAL, tval TEXT) WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Owns a statement for one scope, so it is finalized on each early return in attach. If preparing
// fails, stmt_ stays null, which sqlite3_finalize accepts.
class Query {
  public:
    Query(sqlite3* db, const char* sql) : rc_(sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr)) {}
    ~Query() { sqlite3_finalize(stmt_); }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    bool ok() const { return rc_ == SQLITE_OK; }
    int step() { return sqlite3_step(stmt_); }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3_stmt* stmt_ = nullptr;
    int rc_;
};

std::string columnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    // The length must be read after the text, which is what fixes the encoding.
    const auto n = static_cast<std::size_t>(sqlite3_column_bytes(s, col));
    // Building from pointer and length keeps zero bytes inside a text; a NULL column gives an
    // empty string.
    return p ? std::string(p, n) : std::string();
}

bool isCorruption(int rc) {
    // Extended result codes carry the primary code in their low byte, so SQLITE_CORRUPT_INDEX also
    // counts as corruption.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool pathFree(const std::string& p) {
    // lstat does not follow links, so a dangling symbolic link counts as a taken name. So does any
    // error other than ENOENT, such as a directory that cannot be searched.
    struct stat st;
    return ::lstat(p.c_str(), &st) != 0 && errno == ENOENT;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves `path` and its SQLite companions to an unused name next to it; never replaces a file.
bool moveAside(const std::string& path, std::string& movedTo, std::string& why) {
    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = path + ".corrupt-" + stamp;

    // A second file moved within the same second gets "-2" after the stamp. The companion names
    // must be free as well, because they move under the same new name.
    for (int n = 1; n < 1000; ++n) {
        const std::string cand = n == 1 ? base : base + "-" + std::to_string(n);
        bool free = pathFree(cand);
        for (const char* suffix : kCompanions)
            free = free && pathFree(cand + suffix);
        if (!free) continue;

        // link() fails rather than replace an existing name, unlike rename().
        if (::link(path.c_str(), cand.c_str()) == 0) {
            ::unlink(path.c_str());
        } else if (errno == EEXIST) {
            // Another process took the name between the check and the link, so the next number is
            // tried.
            continue;
        } else if (::rename(path.c_str(), cand.c_str()) != 0) {  // e.g. no hard links here
            why = std::strerror(errno);
            return false;
        }
        // A WAL left next to a fresh file would be replayed into it, so the companions go too.
        for (const char* suffix : kCompanions) {
            const std::string from = path + suffix;
            if (pathFree(from)) continue;
            if (::rename(from.c_str(), (cand + suffix).c_str()) != 0) {
                why = "cannot move " + from + ": " + std::strerror(errno);
                return false;
            }
        }
        movedTo = cand;
        return true;
    }
    why = "no free name next to it";
    return false;
}

// Checks the stored type of each value it uses, because SQLite columns accept values of other
// types than declared. Returning false makes attach treat the whole file as corrupt rather than
// drop one setting.
bool loadRow(sqlite3_stmt* s, MemoryStore& into) {
    if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER)
        return false;
    const std::string key = columnText(s, 0);
    switch (sqlite3_column_int64(s, 1)) {
        case kInt: {
            if (sqlite3_column_type(s, 2) != SQLITE_INTEGER) return false;
            const sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // SQLite integers have 64 bits; one outside the 32-bit range is refused rather than
            // cut down to a different number.
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max())
                return false;
            into.setInt(key, static_cast<std::int32_t>(v));
            return true;
        }
        case kFloat: {
            const int t = sqlite3_column_type(s, 3);
            if (t == SQLITE_NULL) {  // how SQLite keeps a NaN
                into.setFloat(key, std::numeric_limits<float>::quiet_NaN());
                return true;
            }
            if (t != SQLITE_FLOAT) return false;
            const double d = sqlite3_column_double(s, 3);
            // A finite double beyond the float range cannot be converted meaningfully, so the row
            // is refused. Infinities pass, since float has them too.
            if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
            into.setFloat(key, static_cast<float>(d));
            return true;
        }
        case kText:
            if (sqlite3_column_type(s, 4) != SQLITE_TEXT) return false;
            into.setText(key, columnText(s, 4));
            return true;
        default:
            return false;
    }
}

// Compares name, declared type and primary key flag of each column, in order. Type names are
// compared without regard to case.
bool tableShapeOk(sqlite3* db) {
    struct Column {
        const char* name;
        const char* type;
        int pk;
    };
    static constexpr Column kExpected[] = {{"key", "TEXT", 1},
                                           {"type", "INTEGER", 0},
                                           {"ival", "INTEGER", 0},
                                           {"fval", "REAL", 0},
                                           {"tval", "TEXT", 0}};
    Query q(db, "PRAGMA table_info(kv)");
    if (!q.ok()) return false;
    std::size_t i = 0;
    for (; q.step() == SQLITE_ROW; ++i) {
        if (i >= std::size(kExpected)) return false;
        const Column& c = kExpected[i];
        if (columnText(q.get(), 1) != c.name ||
            sqlite3_stricmp(columnText(q.get(), 2).c_str(), c.type) != 0 ||
            sqlite3_column_int(q.get(), 5) != c.pk)
            return false;
    }
    return i == std::size(kExpected);
}

}  // namespace

std::string defaultStorePath() {
    // XDG treats a relative XDG_DATA_HOME as unset.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/kvelmo/kvelmo.db";
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') return std::string(home) + "/.local/share/kvelmo/kvelmo.db";
    return "./kvelmo.db";
}

SqliteStore::SqliteStore(std::string path, std::ostream& err)
    : path_(std::move(path)), err_(&err) {}

// Makes a last attempt to save. commit empties the queue on success, so anything left in it is a
// loss worth reporting.
SqliteStore::~SqliteStore() {
    commit();
    if (!queue_.empty())
        *err_ << "kvelmo: settings store " << path_ << ": the latest changes could not be saved\n";
    detach();
}

// Always returns a usable store, and the outcome tells how far it can be trusted to persist. Only
// a corrupt file is moved aside; one that is locked or read-only, or whose directory cannot be
// made, is left in place for a later start.
std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::ostream& err) {
    std::unique_ptr<SqliteStore> s(new SqliteStore(path, err));
    const char* const noSave =
        "started with an in-memory store; nothing will be saved this session\n";
    std::string why;
    bool corrupt = false;
    if (s->attach(s->mem_, why, corrupt)) return s;

    // Set before the recovery is tried, so each early return below leaves a store that queues
    // nothing. Recovered replaces it once the new file is attached.
    s->outcome_ = Outcome::InMemory;
    if (!corrupt) {
        err << "kvelmo: settings store " << path << " cannot be opened (" << why << "); " << noSave;
        return s;
    }
    std::string movedTo, moveWhy;
    // The failed attach has already closed its connection, so the file is no longer open here when
    // it is renamed.
    if (!moveAside(path, movedTo, moveWhy)) {
        err << "kvelmo: settings store " << path << " is unreadable (" << why
            << ") and could not be moved aside (" << moveWhy << "); left it as it is and "
            << noSave;
        return s;
    }
    std::string freshWhy;
    if (!s->attach(s->mem_, freshWhy, corrupt)) {
        err << "kvelmo: settings store " << path << " is unreadable (" << why << "); kept it as "
            << movedTo << " but could not create a new one (" << freshWhy << "); " << noSave;
        return s;
    }
    s->outcome_ = Outcome::Recovered;
    err << "kvelmo: settings store " << path << " is unreadable (" << why << "); kept it as "
        << movedTo << " and started with an empty store\n";
    return s;
}

// Opens, checks and loads the file, then prepares the statements that writeQueue uses. On failure
// it closes everything and leaves `into` untouched; `corrupt` tells open whether moving the file
// aside makes sense.
bool SqliteStore::attach(MemoryStore& into, std::string& why, bool& corrupt) {
    corrupt = false;
    MemoryStore loaded;
    // The reason arrives as a std::string, so a message taken from the connection is copied before
    // detach closes it.
    auto fail = [&](std::string reason, bool isCorrupt) {
        why = std::move(reason);
        corrupt = isCorrupt;
        detach();
        return false;
    };
    auto sqlFail = [&]() {
        return fail(sqlite3_errmsg(db_), isCorruption(sqlite3_extended_errcode(db_)));
    };

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // With a bare file name there is no parent to create and ec stays clear.
    if (ec) return fail("cannot create " + parent.string() + ": " + ec.message(), false);

    const int rc =
        sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand out a connection even when opening fails; its message is used if there is
    // one, and detach closes it.
    if (rc != SQLITE_OK) return fail(db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc), false);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known good, closing must not checkpoint a WAL into it: a file moved
    // aside should keep exactly the bytes it had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    {
        Query check(db_, "PRAGMA quick_check");
        // SQLite reads the file lazily, so one that is not a database may open without error and
        // fail only at this first query.
        if (!check.ok() || check.step() != SQLITE_ROW) return sqlFail();
        const std::string verdict = columnText(check.get(), 0);
        if (verdict != "ok") return fail("integrity check failed: " + verdict, true);
    }
    int version = 0, objects = 0;
    {
        Query q(db_, "PRAGMA user_version");
        if (!q.ok() || q.step() != SQLITE_ROW) return sqlFail();
        version = sqlite3_column_int(q.get(), 0);
        Query n(db_, "SELECT count(*) FROM sqlite_master");
        if (!n.ok() || n.step() != SQLITE_ROW) return sqlFail();
        objects = sqlite3_column_int(n.get(), 0);
    }
    // A new or empty file has version 0 and no schema objects. Version 0 with tables in it belongs
    // to something else and is refused.
    const bool fresh = version == 0 && objects == 0;
    if (!fresh) {
        if (version == 0) return fail("not a kvelmo settings store", true);
        if (version != kSchemaVersion)
            return fail("schema version " + std::to_string(version) + ", expected " +
                            std::to_string(kSchemaVersion),
                        true);
        if (!tableShapeOk(db_)) return fail("table kv is missing or has the wrong columns", true);
        Query rows(db_, "SELECT key, type, ival, fval, tval FROM kv");
        if (!rows.ok()) return sqlFail();
        int r;
        while ((r = rows.step()) == SQLITE_ROW) {
            if (!loadRow(rows.get(), loaded))
                return fail("bad row for key \"" + columnText(rows.get(), 0) + "\"", true);
        }
        // The loop also ends on an error; without this check a partly read file would pass as
        // complete and its remaining settings would be missing.
        if (r != SQLITE_DONE) return sqlFail();
    }
    // Tested after the content checks, so a damaged read-only file is still reported as corrupt. A
    // sound one is left where it is.
    if (sqlite3_db_readonly(db_, "main") == 1) return fail("the file is read-only", false);
    // The file has passed its checks, so closing may again fold the WAL into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL + synchronous=NORMAL: a commit is complete once its frames are written to the WAL,
    // which the OS keeps when the process is killed, and WAL recovery drops any partly written
    // transaction. Only a power loss can cost the last few events, never consistency, and no
    // fsync per event is needed. Without WAL (some file systems) use FULL for the same safety.
    {
        Query wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || wal.step() != SQLITE_ROW) return sqlFail();
        const bool isWal = columnText(wal.get(), 0) == "wal";
        const char* sync = isWal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
        if (sqlite3_exec(db_, sync, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlFail();
    }
    if (fresh && sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::string reason = sqlite3_errmsg(db_);
        return fail("cannot create the table: " + reason, false);
    }

    // These statements live as long as the connection and run at each commit; the persistent flag
    // tells SQLite to expect that.
    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) ==
               SQLITE_OK;
    };
    if (!prepare(
            "INSERT OR REPLACE INTO kv(key, type, ival, fval, tval) VALUES (?1, ?2, ?3, ?4, ?5)",
            &upsert_) ||
        !prepare("DELETE FROM kv WHERE key = ?1", &erase_) ||
        !prepare("DELETE FROM kv", &eraseAll_))
        return sqlFail();

    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
        // Device and inode identify the file behind the path, so fileGone can notice when another
        // file has taken its name.
        fileDev_ = static_cast<std::uint64_t>(st.st_dev);
        fileIno_ = static_cast<std::uint64_t>(st.st_ino);
    }
    // Assigned last, so a failure halfway through the rows cannot leave the caller with half a
    // store.
    into = std::move(loaded);
    return true;
}

// Statements are finalized before the connection closes. The pointers are then reset, so a second
// call does nothing and commit can see from db_ that it must attach again.
void SqliteStore::detach() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(erase_);
    sqlite3_finalize(eraseAll_);
    upsert_ = erase_ = eraseAll_ = nullptr;
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool SqliteStore::fileGone() const {
    struct stat st;
    // Other stat errors do not count as gone: a passing permission problem should not drop a
    // working connection.
    if (::stat(path_.c_str(), &st) != 0) return errno == ENOENT;
    return static_cast<std::uint64_t>(st.st_dev) != fileDev_ ||
           static_cast<std::uint64_t>(st.st_ino) != fileIno_;
}

// Replaying this list on any earlier contents gives exactly what memory holds. The erase comes
// first, to remove keys that memory no longer has.
std::vector<SqliteStore::Op> SqliteStore::snapshot() const {
    std::vector<Op> ops;
    ops.reserve(mem_.entries().size() + 1);
    ops.push_back({Op::Kind::EraseAll, {}, {}});
    for (const auto& [key, value] : mem_.entries())
        ops.push_back({Op::Kind::Set, key, value});
    return ops;
}

// Callers change memory before queueing, because the collapse below rebuilds the queue from
// memory. With 10 keys the limit is 84, so the 85th operation shrinks the queue to 11: one erase
// and ten sets.
void SqliteStore::enqueue(Op op) {
    if (outcome_ == Outcome::InMemory) return;
    queue_.push_back(std::move(op));
    // While commits keep failing the queue would grow without end; memory already holds the
    // result of every queued op, so "erase all, then write memory" is equivalent and bounded.
    if (queue_.size() > 2 * mem_.entries().size() + 64) queue_ = snapshot();
}

// Writes the queue in order as one transaction, so the file holds all of it or none. The queue
// itself is left alone; commit clears it after success.
bool SqliteStore::writeQueue(std::string& why) {
    auto failed = [&]() {
        why = sqlite3_errmsg(db_);  // before ROLLBACK replaces it
        // Some errors make SQLite roll back on its own. Autocommit is then on again and a second
        // ROLLBACK would fail.
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    // Takes the write lock at the start, so a competing writer shows up here, after the busy
    // timeout, instead of midway through the queue.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    for (const Op& op : queue_) {
        sqlite3_stmt* s = nullptr;
        switch (op.kind) {
            case Op::Kind::EraseAll:
                s = eraseAll_;
                break;
            case Op::Kind::Erase:
                s = erase_;
                sqlite3_bind_text64(s, 1, op.key.data(), op.key.size(), SQLITE_STATIC, SQLITE_UTF8);
                break;
            case Op::Kind::Set: {
                s = upsert_;
                sqlite3_bind_text64(s, 1, op.key.data(), op.key.size(), SQLITE_STATIC, SQLITE_UTF8);
                // All three value columns start as NULL and one is then filled, so a key that
                // changes type keeps no value in its old column.
                sqlite3_bind_null(s, 3);
                sqlite3_bind_null(s, 4);
                sqlite3_bind_null(s, 5);
                if (const auto* i = std::get_if<std::int32_t>(&op.value)) {
                    sqlite3_bind_int(s, 2, kInt);
                    sqlite3_bind_int(s, 3, *i);
                } else if (const auto* f = std::get_if<float>(&op.value)) {
                    sqlite3_bind_int(s, 2, kFloat);
                    sqlite3_bind_double(s, 4, static_cast<double>(*f));
                } else {
                    const auto& t = std::get<std::string>(op.value);
                    sqlite3_bind_int(s, 2, kText);
                    sqlite3_bind_text64(s, 5, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
                }
                break;
            }
        }
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        // Called before the reset, while the connection still holds the error from this step.
        if (!done) failed();
        sqlite3_reset(s);
        // The bound strings belong to the queue, which is about to be cleared.
        sqlite3_clear_bindings(s);
        if (!done) return false;
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    return true;
}

// Does nothing with an empty queue. Otherwise it makes sure the path still leads to the open file,
// attaches again if not, and writes; a failure keeps the queue, so the next commit retries it.
void SqliteStore::commit() {
    if (queue_.empty() || outcome_ == Outcome::InMemory) return;
    std::string why;
    if (db_ && fileGone()) {
        // Writing on would go to a file no longer reachable by its name, lost at exit.
        detach();
        why = "the file was removed or replaced";
    }
    if (!db_) {
        // Takes the rows that attach loads and is then dropped: what the game holds in memory wins
        // over whatever file now has the name.
        MemoryStore ignored;
        bool corrupt = false;
        std::string attachWhy;
        if (attach(ignored, attachWhy, corrupt)) {
            // The new file lacks everything saved earlier, so the queued changes alone would not
            // be enough and the whole of memory is written.
            queue_ = snapshot();
            *err_ << "kvelmo: settings store " << path_
                  << " was removed or replaced while the game ran; wrote it again from memory\n";
        } else {
            why += "; cannot create it again: " + attachWhy;
        }
    }
    if (db_ && writeQueue(why)) {
        queue_.clear();
        // failing_ limits the log to one line when saving starts to fail and one when it works
        // again, however many commits fail between.
        if (failing_) *err_ << "kvelmo: settings store " << path_ << " is being saved again\n";
        failing_ = false;
    } else if (!failing_) {
        *err_ << "kvelmo: cannot save settings to " << path_ << " (" << why
              << "); keeping them in memory and retrying\n";
        failing_ = true;
    }
}

int SqliteStore::getInt(std::string_view key, int def) const {
    return mem_.getInt(key, def);
}
float SqliteStore::getFloat(std::string_view key, float def) const {
    return mem_.getFloat(key, def);
}
std::string SqliteStore::getText(std::string_view key, std::string_view def) const {
    return mem_.getText(key, def);
}
bool SqliteStore::has(std::string_view key) const {
    return mem_.has(key);
}

void SqliteStore::setInt(std::string_view key, int value) {
    // Memory goes first here and in the other setters, so a read sees the new value at once,
    // before any commit.
    mem_.setInt(key, value);
    enqueue({Op::Kind::Set, std::string(key), MemoryStore::Value(std::in_place_index<0>, value)});
}

void SqliteStore::setFloat(std::string_view key, float value) {
    mem_.setFloat(key, value);
    enqueue({Op::Kind::Set, std::string(key), MemoryStore::Value(std::in_place_index<1>, value)});
}

void SqliteStore::setText(std::string_view key, std::string_view value) {
    mem_.setText(key, value);
    enqueue({Op::Kind::Set, std::string(key), MemoryStore::Value(std::in_place_index<2>, value)});
}

void SqliteStore::deleteKey(std::string_view key) {
    // Memory is disk plus the queue, so a key absent here is absent after the queue too.
    if (!mem_.has(key)) return;
    mem_.deleteKey(key);
    // The Erase carries an empty value, which writeQueue does not look at.
    enqueue({Op::Kind::Erase, std::string(key), {}});
}

void SqliteStore::deleteAll() {
    mem_.deleteAll();
    if (outcome_ == Outcome::InMemory) return;
    // Erasing everything makes every earlier queued op moot.
    queue_.clear();
    // Queued directly rather than through enqueue: the queue now holds a single operation, and
    // later sets follow it in order.
    queue_.push_back({Op::Kind::EraseAll, {}, {}});
}

}  // namespace kv
