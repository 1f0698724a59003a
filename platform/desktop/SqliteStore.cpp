#include "platform/desktop/SqliteStore.h"

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstdio>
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
// is retried later anyway.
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

// Errors after which the connection is better opened again than used on.
bool needsReopen(int rc) {
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_PERM:
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return true;
        default:
            return false;
    }
}

// What a symbolic link points at, where SQLite keeps the file and its -wal, and where the lock
// goes, so that every name of one file shares one writer.
std::string resolved(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = path;
    // Followed by hand, so that a link to a file not made yet still leads to its name.
    for (int hops = 0; hops < 40 && fs::is_symlink(p, ec); ++hops) {
        const fs::path to = fs::read_symlink(p, ec);
        if (ec) break;
        p = to.is_absolute() ? to : p.parent_path() / to;
    }
    const fs::path full = fs::weakly_canonical(p, ec);
    return ec ? p.string() : full.string();
}

// The user_version in the file's header, -1 when it has no SQLite header.
long headerVersion(const std::string& path) {
    unsigned char h[100];
    std::FILE* f = std::fopen(path.c_str(), "rb");
    const bool got = f && std::fread(h, 1, sizeof h, f) == sizeof h;
    if (f) std::fclose(f);
    if (!got || std::memcmp(h, "SQLite format 3", 16) != 0) return -1;
    // Big-endian and signed, as PRAGMA user_version reads it.
    return static_cast<std::int32_t>((std::uint32_t{h[60]} << 24) | (std::uint32_t{h[61]} << 16) |
                                     (std::uint32_t{h[62]} << 8) | std::uint32_t{h[63]});
}

bool hasWal(const std::string& target) {
    struct stat st;
    return ::stat((target + "-wal").c_str(), &st) == 0 && st.st_size > 0;
}

// 0: the name is free; else why it cannot be used.
int nameTaken(const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) == 0) return EEXIST;
    return errno == ENOENT ? 0 : errno;
}

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

// Moves `path` (what it points at, when it is a symbolic link: the link stays) and its SQLite
// companions to an unused name next to it; never replaces a file.
bool moveAside(const std::string& path, std::string& movedTo, std::string& why) {
    // SQLite resolves links too, so the -wal of a linked store sits next to its target.
    const std::string target = resolved(path);

    char stamp[32];
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    const std::string base = target + ".corrupt-" + stamp;

    // A -wal must never be left next to a file it does not belong to, nor without a file
    // (SQLite deletes the -wal of an empty file), so the companions move while the file still
    // has its name; a kill at any point leaves every byte under some name.
    auto moveCompanions = [&](const std::string& to) {
        for (const char* suffix : kCompanions) {
            const std::string from = target + suffix;
            if (nameTaken(from) == 0) continue;
            if (::rename(from.c_str(), (to + suffix).c_str()) != 0) {
                why = "cannot move " + from + ": " + std::strerror(errno);
                return false;
            }
        }
        return true;
    };
    for (int n = 1; n < 1000; ++n) {
        const std::string cand = n == 1 ? base : base + "-" + std::to_string(n);
        int taken = nameTaken(cand);
        for (const char* suffix : kCompanions)
            taken = taken ? taken : nameTaken(cand + suffix);
        if (taken == EEXIST) continue;
        if (taken != 0) {
            why = std::strerror(taken);
            return false;
        }
        // link() fails rather than replace an existing name, unlike rename().
        if (::link(target.c_str(), cand.c_str()) == 0) {
            if (!moveCompanions(cand)) return false;
            if (::unlink(target.c_str()) != 0) {
                why = "cannot remove " + target + ": " + std::strerror(errno);
                return false;
            }
        } else if (errno == EEXIST) {
            continue;
        } else {  // e.g. no hard links here
            if (!moveCompanions(cand)) return false;
            if (::rename(target.c_str(), cand.c_str()) != 0) {
                why = std::strerror(errno);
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

// Our five columns first; a later version or a hand may add columns, as long as a row of
// ours can still be written without them.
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
        sqlite3_stmt* s = q.get();
        if (i >= std::size(kExpected)) {
            const bool required =
                sqlite3_column_int(s, 3) != 0 && sqlite3_column_type(s, 4) == SQLITE_NULL;
            if (required || sqlite3_column_int(s, 5) != 0) return false;
            continue;
        }
        const Column& c = kExpected[i];
        if (columnText(s, 1) != c.name || sqlite3_stricmp(columnText(s, 2).c_str(), c.type) != 0 ||
            sqlite3_column_int(s, 5) != c.pk)
            return false;
    }
    return i >= std::size(kExpected);
}

// Every row that reads goes into `values`; the text keys of those that do not, into
// `unreadable`, and their count into `skipped`. Returns SQLITE_DONE or the error that stopped
// the reading.
int loadRows(sqlite3* db, MemoryStore& values, std::set<std::string>& unreadable,
             std::size_t& skipped) {
    Query rows(db, "SELECT key, type, ival, fval, tval FROM kv");
    if (!rows.ok()) return sqlite3_extended_errcode(db);
    int r;
    while ((r = rows.step()) == SQLITE_ROW) {
        if (loadRow(rows.get(), values)) continue;
        ++skipped;
        // A key that is not text is none the game could write, nor delete.
        if (sqlite3_column_type(rows.get(), 0) == SQLITE_TEXT)
            unreadable.insert(columnText(rows.get(), 0));
    }
    return r;
}

// A file: URI for `path`, for the query parameters only a URI can carry.
std::string fileUri(const std::string& path) {
    // An empty authority, so that a path starting "//" is not read as a host.
    std::string uri = path.starts_with('/') ? "file://" : "file:";
    for (const char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char hex[] = "0123456789abcdef";
            const auto b = static_cast<unsigned char>(c);
            uri += '%';
            uri += hex[b >> 4];
            uri += hex[b & 15];
        } else {
            uri += c;
        }
    }
    return uri;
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

SqliteStore::SqliteStore(std::string path, std::ostream& err, Options options)
    : path_(std::move(path)), err_(&err), options_(std::move(options)) {}

SqliteStore::~SqliteStore() {
    save(true);
    if (!queue_.empty() && (state_ == StoreState::Saving || state_ == StoreState::Retrying))
        say("the latest changes could not be saved");
    detach();
    unlock();
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::ostream& err) {
    return open(path, err, Options{});
}

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, std::ostream& err,
                                               Options options) {
    // A write past the file size limit raises SIGXFSZ, which ends the game unless handled; the
    // store would rather see the write fail, as on a full disk, and retry it later.
    struct sigaction was {};
    if (::sigaction(SIGXFSZ, nullptr, &was) == 0 && was.sa_handler == SIG_DFL)
        std::signal(SIGXFSZ, SIG_IGN);

    std::unique_ptr<SqliteStore> s(new SqliteStore(path, err, std::move(options)));
    std::string why;
    switch (s->lock(why)) {
        case Lock::Held:
            s->load();
            break;
        case Lock::Taken:
            s->readWithoutWriting();
            if (s->state_ != StoreState::Newer) s->becomeLooker();
            break;
        case Lock::Unavailable:
            s->readWithoutWriting();
            if (s->state_ != StoreState::Newer) s->startRetrying(why);
            break;
    }
    s->nextTry_ = std::chrono::steady_clock::now() + s->options_.retryEvery;
    return s;
}

SqliteStore::Lock SqliteStore::lock(std::string& why) {
    if (lockFd_ >= 0) return Lock::Held;
    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);

    const std::string name = resolved(path_) + ".lock";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        why = "cannot create " + name + ": " + std::strerror(errno);
        return Lock::Unavailable;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno == EWOULDBLOCK) {
            ::close(fd);
            return Lock::Taken;
        }
        // A file system without locks cannot keep a second writer out; saving is still better
        // than not saving.
        break;
    }
    lockFd_ = fd;
    return Lock::Held;
}

void SqliteStore::unlock() {
    if (lockFd_ >= 0) ::close(lockFd_);  // closing lets go of the lock
    lockFd_ = -1;
}

void SqliteStore::say(const std::string& what) const {
    *err_ << "kvelmo: settings store " << path_ << ' ' << what << '\n';
}

SqliteStore::FileId SqliteStore::fileId(const std::string& name, bool* absent) {
    struct stat st;
    FileId id;
    if (::stat(name.c_str(), &st) == 0) {
        id.exists = true;
        id.dev = static_cast<std::uint64_t>(st.st_dev);
        id.ino = static_cast<std::uint64_t>(st.st_ino);
    }
    if (absent) *absent = !id.exists && (errno == ENOENT || errno == ENOTDIR);
    return id;
}

SqliteStore::FileId SqliteStore::currentFile(bool* absent) const {
    return fileId(path_, absent);
}

void SqliteStore::adopt(Loaded&& loaded) {
    mem_ = std::move(loaded.values);
    unreadable_ = std::move(loaded.unreadable);
    queue_.clear();
    if (loaded.skipped)
        say("has " + std::to_string(loaded.skipped) + (loaded.skipped == 1 ? " row" : " rows") +
            " this version cannot read; left in the file as they are");
}

void SqliteStore::startRetrying(const std::string& why) {
    state_ = StoreState::Retrying;
    failing_ = true;
    say("cannot be written (" + why + "); keeping changes in memory and retrying");
}

void SqliteStore::becomeNewer() {
    detach();
    unlock();  // never writing, so a newer game started later may
    queue_.clear();
    state_ = StoreState::Newer;
    say("was written by a newer version of the game; left it as it is and saving nothing");
}

void SqliteStore::becomeLooker() {
    detach();
    unlock();
    queue_.clear();
    state_ = StoreState::OtherWindow;
    say("is open in another window; looking without saving");
}

void SqliteStore::readWithoutWriting() {
    Loaded got;
    bool newer = false;
    readFile_ = readOnly(got, newer);
    checkedFile_ = false;
    file_ = currentFile();
    adopt(std::move(got));
    if (newer) becomeNewer();
}

void SqliteStore::load() {
    detach();
    failing_ = false;
    readFile_ = checkedFile_ = false;
    Loaded got;
    std::string why;
    Verdict v = attach(true, &got, why);
    if (v == Verdict::Corrupt) {
        std::string movedTo, moveWhy;
        if (!moveAside(path_, movedTo, moveWhy)) {
            readWithoutWriting();  // what still reads is better shown than nothing
            unlock();
            state_ = StoreState::Unsaved;
            say("is unreadable (" + why + ") and could not be moved aside (" + moveWhy +
                "); left it as it is and saving nothing this session");
            return;
        }
        movedAside_ = movedTo;
        got = {};
        std::string freshWhy;
        v = attach(true, &got, freshWhy);
        if (v == Verdict::Ok) {
            say("is unreadable (" + why + "); kept it as " + movedTo +
                " and started with an empty store");
        } else if (v == Verdict::NotWritable) {
            say("is unreadable (" + why + "); kept it as " + movedTo +
                " but cannot start a new one (" + freshWhy + ")");
            why = freshWhy;
        } else {  // something else was put there at once; leave it be
            detach();
            unlock();
            adopt({});
            state_ = StoreState::Unsaved;
            say("is unreadable (" + why + "); kept it as " + movedTo +
                ", but what is there now is unreadable too (" + freshWhy + "); saving nothing");
            return;
        }
    }
    if (v == Verdict::Newer) {
        adopt(std::move(got));
        readFile_ = true;
        becomeNewer();
        return;
    }
    file_ = currentFile();
    if (v == Verdict::NotWritable && !got.read) {
        readWithoutWriting();
        if (state_ != StoreState::Newer) startRetrying(why);
        return;
    }
    readFile_ = checkedFile_ = true;
    adopt(std::move(got));
    if (v == Verdict::Ok)
        state_ = StoreState::Saving;
    else
        startRetrying(why);
}

SqliteStore::Verdict SqliteStore::attach(bool check, Loaded* into, std::string& why) {
    detach();
    auto fail = [&](Verdict v, std::string reason) {
        why = std::move(reason);
        detach();
        return v;
    };
    auto sqlFail = [&](const std::string& doing) {
        const int rc = sqlite3_extended_errcode(db_);
        return fail(isCorruption(rc) ? Verdict::Corrupt : Verdict::NotWritable,
                    doing + sqlite3_errmsg(db_));
    };

    std::error_code ec;
    const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec)
        return fail(Verdict::NotWritable, "cannot create " + parent.string() + ": " + ec.message());

    // A newer game's file, with no -wal whose changes its header may not show yet, is read as
    // an immutable file: even a -wal and -shm of our own would be more than it had.
    if (into && check) {
        const long version = headerVersion(path_);
        if (version > kSchemaVersion && !hasWal(resolved(path_))) {
            bool newer = false;
            readOnly(*into, newer, true);
            return fail(Verdict::Newer, "schema version " + std::to_string(version));
        }
    }

    const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   options_.vfs.empty() ? nullptr : options_.vfs.c_str());
    if (rc != SQLITE_OK)
        return fail(Verdict::NotWritable, db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // Until the file is known good, closing must not checkpoint a WAL into it: a file moved
    // aside, or a newer game's, keeps exactly the bytes it had.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    int version = 0, objects = 0;
    {
        Query q(db_, "PRAGMA user_version");
        if (!q.ok() || q.step() != SQLITE_ROW) return sqlFail("");
        version = sqlite3_column_int(q.get(), 0);
    }
    if (version > kSchemaVersion) {
        // Read, never written nor moved, even when damaged: a newer game may keep more in it
        // than we know of, and it is that game's to mend.
        if (into && tableShapeOk(db_)) loadRows(db_, into->values, into->unreadable, into->skipped);
        return fail(Verdict::Newer, "schema version " + std::to_string(version));
    }
    if (check) {
        Query q(db_, "PRAGMA quick_check");
        if (!q.ok() || q.step() != SQLITE_ROW) return sqlFail("");
        const std::string verdict = columnText(q.get(), 0);
        if (verdict != "ok") return fail(Verdict::Corrupt, "integrity check failed: " + verdict);
    }
    {
        Query n(db_, "SELECT count(*) FROM sqlite_master");
        if (!n.ok() || n.step() != SQLITE_ROW) return sqlFail("");
        objects = sqlite3_column_int(n.get(), 0);
    }
    const bool fresh = version == 0 && objects == 0;
    if (!fresh) {
        if (version == 0) return fail(Verdict::Corrupt, "not a kvelmo settings store");
        if (version != kSchemaVersion)
            return fail(Verdict::Corrupt, "schema version " + std::to_string(version) +
                                              ", expected " + std::to_string(kSchemaVersion));
        if (!tableShapeOk(db_))
            return fail(Verdict::Corrupt, "table kv is missing or has the wrong columns");
        if (into) {
            Loaded got;
            if (loadRows(db_, got.values, got.unreadable, got.skipped) != SQLITE_DONE)
                return sqlFail("");
            *into = std::move(got);
        }
    }
    if (into) into->read = true;
    if (sqlite3_db_readonly(db_, "main") == 1)
        return fail(Verdict::NotWritable, "the file is read-only");
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    // WAL + synchronous=NORMAL: a commit is complete once its frames are written to the WAL,
    // which the OS keeps when the process is killed, and WAL recovery drops any partly written
    // transaction. Only a power loss can cost the last few events, never consistency, and no
    // fsync per event is needed. Without WAL (some file systems) use FULL for the same safety.
    {
        Query wal(db_, "PRAGMA journal_mode=WAL");
        if (!wal.ok() || wal.step() != SQLITE_ROW) return sqlFail("");
        const bool isWal = columnText(wal.get(), 0) == "wal";
        const char* sync = isWal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL";
        if (sqlite3_exec(db_, sync, nullptr, nullptr, nullptr) != SQLITE_OK) return sqlFail("");
    }
    if (fresh && sqlite3_exec(db_, kCreateSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        return sqlFail("cannot create the table: ");

    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) ==
               SQLITE_OK;
    };
    // An upsert rather than a replace, so columns of a later version keep their values.
    if (!prepare("INSERT INTO kv(key, type, ival, fval, tval) VALUES (?1, ?2, ?3, ?4, ?5)"
                 " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival,"
                 " fval = excluded.fval, tval = excluded.tval",
                 &upsert_) ||
        !prepare("DELETE FROM kv WHERE key = ?1", &erase_) ||
        !prepare("DELETE FROM kv WHERE typeof(key) = 'text'", &eraseAll_))
        return sqlFail("");
    wal_ = fileId(resolved(path_) + "-wal");
    return Verdict::Ok;
}

bool SqliteStore::readOnly(Loaded& into, bool& newer, bool immutable) {
    newer = false;
    const char* vfs = options_.vfs.empty() ? nullptr : options_.vfs.c_str();
    // Plainly first; then as an immutable file, which a read-only folder without the -shm a
    // WAL file needs still lets us read (its WAL unread).
    for (int attempt = immutable ? 1 : 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        const int rc = attempt == 0
                           ? sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY, vfs)
                           : sqlite3_open_v2((fileUri(path_) + "?immutable=1").c_str(), &db,
                                             SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, vfs);
        bool done = false;
        if (rc == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyTimeoutMs);
            Query q(db, "PRAGMA user_version");
            if (q.ok() && q.step() == SQLITE_ROW) {
                done = true;
                const int version = sqlite3_column_int(q.get(), 0);
                newer = version > kSchemaVersion;
                if ((version == kSchemaVersion || newer) && tableShapeOk(db))
                    loadRows(db, into.values, into.unreadable, into.skipped);  // as far as it reads
            }
        }
        sqlite3_close_v2(db);
        if (done) return true;
    }
    return false;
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

void SqliteStore::dropOwnWal() {
    // A -wal left by the name of a file that has gone would be read into whatever file comes
    // next under that name; ours is known by its inode, so a -wal that came with a new file
    // stays.
    const std::string name = resolved(path_) + "-wal";
    if (wal_.exists && fileId(name) == wal_) ::unlink(name.c_str());
    wal_ = {};
}

void SqliteStore::reload(const std::string& what) {
    say(what + "; reading it again");
    detach();
    dropOwnWal();
    load();
    ++generation_;
}

bool SqliteStore::reloadIfReplaced() {
    if (state_ != StoreState::Saving && state_ != StoreState::Retrying) return false;
    const FileId now = currentFile();
    if (!now.exists || !file_.exists || now == file_) return false;
    reload("was replaced while the game ran");
    return true;
}

bool SqliteStore::takeOver() {
    if (state_ != StoreState::OtherWindow) return false;
    std::string why;
    if (lock(why) != Lock::Held) return false;
    say("is taken over from the other window; reading it again");
    load();
    ++generation_;
    return true;
}

SqliteStore::Ready SqliteStore::readyToWrite(std::string& why) {
    switch (lock(why)) {
        case Lock::Taken:
            becomeLooker();
            return Ready::Settled;
        case Lock::Unavailable:
            return Ready::No;
        case Lock::Held:
            break;
    }
    bool absent = false;
    const FileId now = currentFile(&absent);
    if (now.exists && now != file_) {
        reload(file_.exists ? "was replaced while the game ran" : "appeared while the game ran");
        return Ready::Settled;
    }
    if (now.exists && !readFile_) {
        // Memory started without what the file holds: the file wins over what was played on
        // an empty store, which would write its counters over the file's.
        Loaded got;
        switch (attach(true, &got, why)) {
            case Verdict::Ok:
                say("can be read now; reading it");
                adopt(std::move(got));
                checkedFile_ = readFile_ = true;
                file_ = currentFile();
                ++generation_;
                return Ready::Yes;
            case Verdict::NotWritable:
                return Ready::No;
            case Verdict::Corrupt:
            case Verdict::Newer:
                reload("has changed while the game ran");
                return Ready::Settled;
        }
    }
    if (absent && file_.exists) {
        // Writing on would go to a file no longer reachable by its name, lost at exit.
        detach();
        dropOwnWal();
        file_ = {};
        queue_.clear();
        queue_.push_back({Op::Kind::Rewrite, {}, {}});
        say("was removed while the game ran; writing it again from memory");
    }
    if (db_) return Ready::Yes;
    switch (attach(!checkedFile_ && now.exists, nullptr, why)) {
        case Verdict::Ok:
            break;
        case Verdict::NotWritable:
            return Ready::No;
        case Verdict::Corrupt:
        case Verdict::Newer:
            reload("has changed while the game ran");
            return Ready::Settled;
    }
    checkedFile_ = readFile_ = true;
    file_ = currentFile();
    return Ready::Yes;
}

void SqliteStore::save(bool force) {
    if (state_ != StoreState::Saving && state_ != StoreState::Retrying) return;
    if (state_ == StoreState::Saving && queue_.empty()) return;
    const auto now = std::chrono::steady_clock::now();
    if (state_ == StoreState::Retrying && !force && now < nextTry_) return;
    nextTry_ = now + options_.retryEvery;

    std::string why;
    bool written = false;
    switch (readyToWrite(why)) {
        case Ready::Settled:
            return;
        case Ready::No:
            break;
        case Ready::Yes: {
            bool reopen = false;
            written = queue_.empty() || writeQueue(why, reopen);
            if (reopen) detach();
            break;
        }
    }
    if (written) {
        queue_.clear();
        if (failing_) say("is being saved again");
        failing_ = false;
        state_ = StoreState::Saving;
    } else {
        if (!failing_)
            *err_ << "kvelmo: cannot save settings to " << path_ << " (" << why
                  << "); keeping them in memory and retrying\n";
        failing_ = true;
        state_ = StoreState::Retrying;
    }
}

void SqliteStore::commit() {
    save(false);
}

void SqliteStore::enqueue(Op op) {
    if (state_ != StoreState::Saving && state_ != StoreState::Retrying) return;
    // A rewrite writes memory as it is then, which holds this op already.
    if (!queue_.empty() && queue_.front().kind == Op::Kind::Rewrite) return;
    queue_.push_back(std::move(op));
    // While commits keep failing the queue would grow without end; memory already holds the
    // result of every queued op, so writing memory whole is equivalent and bounded.
    if (queue_.size() > 2 * mem_.entries().size() + 64) {
        queue_.clear();
        queue_.push_back({Op::Kind::Rewrite, {}, {}});
    }
}

bool SqliteStore::eraseReadable() {
    if (unreadable_.empty()) {
        const bool done = sqlite3_step(eraseAll_) == SQLITE_DONE;
        sqlite3_reset(eraseAll_);
        return done;
    }
    std::vector<std::string> keys;
    {
        Query q(db_, "SELECT key FROM kv WHERE typeof(key) = 'text'");
        if (!q.ok()) return false;
        int r;
        while ((r = q.step()) == SQLITE_ROW) {
            std::string k = columnText(q.get(), 0);
            if (!unreadable_.count(k)) keys.push_back(std::move(k));
        }
        if (r != SQLITE_DONE) return false;
    }
    for (const std::string& k : keys) {
        sqlite3_bind_text64(erase_, 1, k.data(), k.size(), SQLITE_STATIC, SQLITE_UTF8);
        const bool done = sqlite3_step(erase_) == SQLITE_DONE;
        sqlite3_reset(erase_);
        sqlite3_clear_bindings(erase_);
        if (!done) return false;
    }
    return true;
}

bool SqliteStore::writeSet(const std::string& key, const MemoryStore::Value& value) {
    sqlite3_stmt* s = upsert_;
    sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_null(s, 3);
    sqlite3_bind_null(s, 4);
    sqlite3_bind_null(s, 5);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(s, 2, kInt);
        sqlite3_bind_int(s, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(s, 2, kFloat);
        sqlite3_bind_double(s, 4, static_cast<double>(*f));
    } else {
        const auto& t = std::get<std::string>(value);
        sqlite3_bind_int(s, 2, kText);
        sqlite3_bind_text64(s, 5, t.data(), t.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    // The bound strings are not ours to keep.
    sqlite3_clear_bindings(s);
    return done;
}

bool SqliteStore::writeQueue(std::string& why, bool& reopen) {
    auto failed = [&]() {
        why = sqlite3_errmsg(db_);  // before ROLLBACK replaces it
        reopen = needsReopen(sqlite3_extended_errcode(db_));
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed();
    for (const Op& op : queue_) {
        bool done = true;
        switch (op.kind) {
            case Op::Kind::Rewrite:
                done = eraseReadable();
                for (auto it = mem_.entries().begin(); done && it != mem_.entries().end(); ++it)
                    done = writeSet(it->first, it->second);
                break;
            case Op::Kind::EraseAll:
                done = eraseReadable();
                break;
            case Op::Kind::Erase:
                sqlite3_bind_text64(erase_, 1, op.key.data(), op.key.size(), SQLITE_STATIC,
                                    SQLITE_UTF8);
                done = sqlite3_step(erase_) == SQLITE_DONE;
                sqlite3_reset(erase_);
                sqlite3_clear_bindings(erase_);
                break;
            case Op::Kind::Set:
                done = writeSet(op.key, op.value);
                break;
        }
        if (!done) return failed();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed();
    return true;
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
    mem_.setInt(key, value);
    written(key);
    enqueue({Op::Kind::Set, std::string(key), MemoryStore::Value(std::in_place_index<0>, value)});
}

void SqliteStore::setFloat(std::string_view key, float value) {
    mem_.setFloat(key, value);
    written(key);
    enqueue({Op::Kind::Set, std::string(key), MemoryStore::Value(std::in_place_index<1>, value)});
}

void SqliteStore::setText(std::string_view key, std::string_view value) {
    mem_.setText(key, value);
    written(key);
    enqueue({Op::Kind::Set, std::string(key), MemoryStore::Value(std::in_place_index<2>, value)});
}

void SqliteStore::written(std::string_view key) {
    // The row that did not read is replaced by this one, so it becomes ours.
    if (!unreadable_.empty()) unreadable_.erase(std::string(key));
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
    if (state_ != StoreState::Saving && state_ != StoreState::Retrying) return;
    if (!queue_.empty() && queue_.front().kind == Op::Kind::Rewrite) return;
    // Erasing everything makes every earlier queued op moot.
    queue_.clear();
    queue_.push_back({Op::Kind::EraseAll, {}, {}});
}

}  // namespace kv
