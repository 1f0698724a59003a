// Storage that refuses writes: a read-only file, a full disk, a folder where nothing can be
// created. Root writes through chmod, so the refusals come from a VFS of ours wrapped around
// SQLite's own, which fails on demand as the real storage would.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/TempDir.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/SqliteStore.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

// ---- A VFS that refuses on demand ----------------------------------------------------------

enum class Refuse {
    Nothing,
    ReadOnlyFile,  // the database file opens read-only, as a file without write permission
    FullDisk,      // every write fails with SQLITE_FULL
    NoCreate,      // no file can be created, as in a folder without write permission
};
Refuse gRefuse = Refuse::Nothing;

sqlite3_vfs* base() {
    static sqlite3_vfs* unix = sqlite3_vfs_find("unix");
    return unix;
}

struct FaultFile {
    sqlite3_file file;  // first, so SQLite's pointer is ours
    sqlite3_file* real;
};

sqlite3_file* real(sqlite3_file* f) {
    return reinterpret_cast<FaultFile*>(f)->real;
}

int faultClose(sqlite3_file* f) {
    const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
    std::free(real(f));
    return rc;
}
int faultRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return real(f)->pMethods->xRead(real(f), p, n, at);
}
int faultWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    if (gRefuse == Refuse::FullDisk) return SQLITE_FULL;
    return real(f)->pMethods->xWrite(real(f), p, n, at);
}
int faultTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return real(f)->pMethods->xTruncate(real(f), size);
}
int faultSync(sqlite3_file* f, int flags) {
    return real(f)->pMethods->xSync(real(f), flags);
}
int faultFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return real(f)->pMethods->xFileSize(real(f), size);
}
int faultLock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xLock(real(f), level);
}
int faultUnlock(sqlite3_file* f, int level) {
    return real(f)->pMethods->xUnlock(real(f), level);
}
int faultCheckReserved(sqlite3_file* f, int* out) {
    return real(f)->pMethods->xCheckReservedLock(real(f), out);
}
int faultFileControl(sqlite3_file* f, int op, void* arg) {
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int faultSectorSize(sqlite3_file* f) {
    return real(f)->pMethods->xSectorSize(real(f));
}
int faultCharacteristics(sqlite3_file* f) {
    return real(f)->pMethods->xDeviceCharacteristics(real(f));
}
int faultShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int faultShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
}
void faultShmBarrier(sqlite3_file* f) {
    real(f)->pMethods->xShmBarrier(real(f));
}
int faultShmUnmap(sqlite3_file* f, int deleteFlag) {
    return real(f)->pMethods->xShmUnmap(real(f), deleteFlag);
}
// No memory-mapped reads: they would pass by faultRead.
int faultFetch(sqlite3_file*, sqlite3_int64, int, void** out) {
    *out = nullptr;
    return SQLITE_OK;
}
int faultUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return real(f)->pMethods->xUnfetch(real(f), at, p);
}

const sqlite3_io_methods kFaultMethods = {
    3,
    faultClose,
    faultRead,
    faultWrite,
    faultTruncate,
    faultSync,
    faultFileSize,
    faultLock,
    faultUnlock,
    faultCheckReserved,
    faultFileControl,
    faultSectorSize,
    faultCharacteristics,
    faultShmMap,
    faultShmLock,
    faultShmBarrier,
    faultShmUnmap,
    faultFetch,
    faultUnfetch,
};

int faultOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* ff = reinterpret_cast<FaultFile*>(f);
    ff->file.pMethods = nullptr;
    const bool exists = name && ::access(name, F_OK) == 0;
    if (gRefuse == Refuse::NoCreate && !exists && (flags & SQLITE_OPEN_CREATE))
        return SQLITE_CANTOPEN;
    if (gRefuse == Refuse::ReadOnlyFile && (flags & SQLITE_OPEN_MAIN_DB) &&
        (flags & SQLITE_OPEN_READWRITE)) {
        // What SQLite's own VFS does when the file is not writable: open it to read.
        if (!exists) return SQLITE_CANTOPEN;
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    ff->real = static_cast<sqlite3_file*>(std::calloc(1, base()->szOsFile));
    if (!ff->real) return SQLITE_NOMEM;
    const int rc = base()->xOpen(base(), name, ff->real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (ff->real->pMethods) ff->real->pMethods->xClose(ff->real);
        std::free(ff->real);
        return rc;
    }
    ff->file.pMethods = &kFaultMethods;
    return SQLITE_OK;
}

int faultDelete(sqlite3_vfs*, const char* name, int syncDir) {
    return base()->xDelete(base(), name, syncDir);
}
int faultAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return base()->xAccess(base(), name, flags, out);
}
int faultFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return base()->xFullPathname(base(), name, n, out);
}
int faultRandomness(sqlite3_vfs*, int n, char* out) {
    return base()->xRandomness(base(), n, out);
}
int faultSleep(sqlite3_vfs*, int micros) {
    return base()->xSleep(base(), micros);
}
int faultCurrentTime(sqlite3_vfs*, double* out) {
    return base()->xCurrentTime(base(), out);
}
int faultLastError(sqlite3_vfs*, int n, char* out) {
    return base()->xGetLastError(base(), n, out);
}
int faultCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return base()->xCurrentTimeInt64(base(), out);
}

const char* faultVfs() {
    // SQLite keeps the pointer it is given: the registered VFS is the static itself, never a
    // copy that dies with the lambda.
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        v.iVersion = 2;
        v.szOsFile = sizeof(FaultFile);
        v.mxPathname = base()->mxPathname;
        v.zName = "kvelmo-faults";
        v.xOpen = faultOpen;
        v.xDelete = faultDelete;
        v.xAccess = faultAccess;
        v.xFullPathname = faultFullPathname;
        v.xRandomness = faultRandomness;
        v.xSleep = faultSleep;
        v.xCurrentTime = faultCurrentTime;
        v.xGetLastError = faultLastError;
        v.xCurrentTimeInt64 = faultCurrentTimeInt64;
        return v;
    }();
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    (void)registered;
    return "kvelmo-faults";
}

// ---- Fixture -------------------------------------------------------------------------------

using test::TempDir;

// What is really in the file, through SQLite's own VFS.
std::vector<std::string> diskRows(const std::string& path) {
    std::vector<std::string> out;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, coalesce(ival, tval) FROM kv ORDER BY key", -1, &s,
                           nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            out.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) +
                          "=" + reinterpret_cast<const char*>(sqlite3_column_text(s, 1)));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return out;
}

class RefusingStorage : public ::testing::Test {
  protected:
    ~RefusingStorage() override { gRefuse = Refuse::Nothing; }

    std::unique_ptr<SqliteStore> open(std::chrono::steady_clock::duration retryEvery = {}) {
        return SqliteStore::open(path, err, {faultVfs(), retryEvery});
    }
    // A store of an earlier session: its history must stay in view.
    void played() {
        auto s = open();
        s->setInt("playedGames", 12);
        s->setText("word1_5", "CRANE");
    }

    TempDir dir;
    std::string path = dir.file("s.db");
    std::ostringstream err;
};

// ---- At launch -----------------------------------------------------------------------------

struct Launch {
    const char* name;
    Refuse refuse;
    bool history;     // a store of an earlier session is there
    bool toldAtOpen;  // a full disk with a store in place shows only at the first write
};

void PrintTo(const Launch& l, std::ostream* os) {
    *os << l.name;
}

class UnwritableAtLaunch : public RefusingStorage, public ::testing::WithParamInterface<Launch> {};

TEST_P(UnwritableAtLaunch, ShowsTheHistoryAndSavesTheDayOnceItCan) {
    if (GetParam().history) played();
    const std::vector<std::string> before = diskRows(path);
    gRefuse = GetParam().refuse;

    auto store = open();
    EXPECT_EQ(store->state() == StoreState::Retrying, GetParam().toldAtOpen);
    if (GetParam().history) {
        EXPECT_EQ(store->getInt("playedGames", -1), 12);
        EXPECT_EQ(store->getText("word1_5", ""), "CRANE");
    }
    store->setInt("playedGames", 13);
    store->setText("word1_6", "SLATE");
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Retrying);
    const std::string message = err.str();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find("retrying"), std::string::npos) << message;
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Retrying);
    EXPECT_EQ(diskRows(path), before);
    EXPECT_EQ(err.str(), message);  // said once, not at every commit

    gRefuse = Refuse::Nothing;
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Saving);
    EXPECT_EQ(store->generation(), 0u);  // nothing was read again: the screen stays as it is
    std::vector<std::string> expected = {"playedGames=13", "word1_6=SLATE"};
    if (GetParam().history) expected.insert(expected.end() - 1, "word1_5=CRANE");
    EXPECT_EQ(diskRows(path), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableAtLaunch,
    ::testing::Values(Launch{"ReadOnlyFile", Refuse::ReadOnlyFile, true, true},
                      Launch{"FullDisk", Refuse::FullDisk, true, false},
                      Launch{"FullDiskNoFileYet", Refuse::FullDisk, false, true},
                      Launch{"NoFileInAFolderThatTakesNone", Refuse::NoCreate, false, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(RefusingStorage, RetriesWaitTheirTurnButTheLastIsNeverSkipped) {
    played();
    gRefuse = Refuse::ReadOnlyFile;
    auto store = open(std::chrono::hours(1));
    store->setInt("playedGames", 13);
    store->commit();
    gRefuse = Refuse::Nothing;
    store->commit();  // an hour has not passed
    EXPECT_EQ(store->state(), StoreState::Retrying);
    EXPECT_EQ(diskRows(path), (std::vector<std::string>{"playedGames=12", "word1_5=CRANE"}));
    store.reset();
    EXPECT_EQ(diskRows(path), (std::vector<std::string>{"playedGames=13", "word1_5=CRANE"}));
}

// ---- While running -------------------------------------------------------------------------

TEST_F(RefusingStorage, ADiskThatFillsUpIsToldAndTheQueueWaits) {
    auto store = open();
    store->setInt("a", 1);
    store->commit();
    ASSERT_EQ(store->state(), StoreState::Saving);

    gRefuse = Refuse::FullDisk;
    store->setInt("a", 2);
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Retrying);
    const std::string message = err.str();
    EXPECT_NE(message.find("cannot save settings to " + path), std::string::npos) << message;
    store->deleteKey("a");
    store->setInt("b", 3);
    store->commit();
    EXPECT_EQ(diskRows(path), std::vector<std::string>{"a=1"});
    EXPECT_EQ(err.str(), message);

    gRefuse = Refuse::Nothing;
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Saving);
    EXPECT_NE(err.str().find("is being saved again"), std::string::npos) << err.str();
    EXPECT_EQ(diskRows(path), std::vector<std::string>{"b=3"});
}

TEST_F(RefusingStorage, ALongFailureKeepsEveryChangeInABoundedQueue) {
    auto store = open();
    store->setInt("kept", 1);
    store->setText("dropped", "x");
    store->commit();
    gRefuse = Refuse::FullDisk;
    // Far more events than the queue holds before it writes memory whole.
    for (int i = 0; i < 500; ++i) {
        store->setInt("counter", i);
        if (i == 250) store->deleteKey("dropped");
        store->commit();
    }
    gRefuse = Refuse::Nothing;
    store->commit();
    EXPECT_EQ(diskRows(path), (std::vector<std::string>{"counter=499", "kept=1"}));
}

// The file size limit refuses for real, root included: each write past it fails and raises
// SIGXFSZ, which would end the game.
TEST_F(RefusingStorage, AFileSizeLimitIsAFullDiskNotTheEnd) {
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        std::ostringstream quiet;
        auto store = SqliteStore::open(path, quiet, {{}, {}});
        store->setInt("a", 1);
        store->commit();
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        rlimit none = limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
        store->setInt("a", 2);
        store->commit();
        const bool retrying = store->state() == StoreState::Retrying;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        store->commit();
        ::_exit(retrying && store->state() == StoreState::Saving ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(diskRows(path), std::vector<std::string>{"a=2"});
}

// A refusal the folder makes for real; root is not refused, so it runs for other users only.
TEST_F(RefusingStorage, AReadOnlyFolderStillShowsTheStore) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes whatever the permissions say";
    played();
    fs::permissions(dir.file(""), fs::perms::owner_write, fs::perm_options::remove);
    auto store = SqliteStore::open(path, err);
    EXPECT_EQ(store->state(), StoreState::Retrying);
    EXPECT_EQ(store->getInt("playedGames", -1), 12);
    store->setInt("playedGames", 13);
    store->commit();
    fs::permissions(dir.file(""), fs::perms::owner_write, fs::perm_options::add);
    store.reset();  // the last commit retries whatever the wait
    EXPECT_EQ(diskRows(path), (std::vector<std::string>{"playedGames=13", "word1_5=CRANE"}));
}

}  // namespace
}  // namespace kv
