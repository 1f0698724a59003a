/*
 * Tests settings stores in two ways. A typed suite runs one shared contract against the in-memory
 * store, the SQLite store, and the SQLite store reopened between writing and reading. The
 * remaining store tests prepare a file in a temporary folder, often through an independent SQLite
 * connection, open the store on it, and compare its state, its message stream and the bytes left
 * on disk. Changes are queued until commit or destruction, so tests commit or reset a store before
 * they look for its writes in the file. A last test checks how the default path follows the
 * environment.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/TempDir.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/MemoryStore.h"
#include "platform/desktop/SqliteStore.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

using test::TempDir;

// Binary mode keeps the bytes as they are. A file that cannot be opened reads as an empty string,
// so a test that needs real content first checks that the result is not empty.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The temporary stream closes at the end of the statement, so the
// bytes have left its buffer before the caller goes on.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A second, independent connection: shows what is really on disk.
class RawDb {
  public:
    // SQLite creates the file if it is missing, which lets tests build a foreign database from
    // nothing. ADD_FAILURE records the error and goes on, because the fatal ASSERT macros return
    // from the function and cannot be used in a constructor.
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
    }
    // Closing the last connection to a WAL database normally folds the -wal file into the main
    // file and deletes it. Tests that need a leftover -wal therefore copy it while the RawDb is
    // still alive.
    ~RawDb() { sqlite3_close(db_); }
    void exec(const std::string& sql) {
        char* msg = nullptr;
        // One string may hold several statements separated by semicolons; they run in order up to
        // the first error.
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (msg ? msg : "?");
        // On success msg is still null, and sqlite3_free accepts null.
        sqlite3_free(msg);
    }
    // Rows of a query as "col|col" strings.
    std::vector<std::string> rows(const std::string& sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        // Prepare compiles just the first statement of the string, so a query passed here must be
        // a single statement.
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db_);
            return out;
        }
        while (sqlite3_step(s) == SQLITE_ROW) {
            std::string row;
            for (int c = 0; c < sqlite3_column_count(s); ++c) {
                // SQLite converts numbers to text here, while an SQL NULL comes back as a null
                // pointer and is spelled out. An int row with key a and value 1 thus gives
                // "a|1|NULL" when its text column is selected last.
                const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s, c));
                row += (c ? "|" : "") + std::string(t ? t : "NULL");
            }
            out.push_back(row);
        }
        sqlite3_finalize(s);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

// ---- The contract every store keeps --------------------------------------------------------

struct MemoryBackend {
    MemoryStore store;
    // Writer and reader are the same object, so here the contract is checked without any step in
    // between.
    SettingsStore& writer() { return store; }
    SettingsStore& reader() { return store; }
};

// Member order matters: path needs dir, and store needs both path and err. The store goes on
// reporting to err after opening, so err has to be declared before it and thus be destroyed after
// it.
struct SqliteBackend {
    TempDir dir;
    std::string path = dir.file("s.db");
    std::ostringstream err;
    std::unique_ptr<SqliteStore> store = SqliteStore::open(path, err);
    // The body runs before the members are destroyed, so this sees the messages up to now but none
    // from the store's own destructor.
    ~SqliteBackend() { EXPECT_EQ(err.str(), ""); }
    SettingsStore& writer() { return *store; }
    SettingsStore& reader() { return *store; }
};

// Reads go to a store reopened on the committed file, so the contract is checked on disk too.
struct ReopenedSqliteBackend : SqliteBackend {
    // Hides the base version rather than overriding it; the fixture holds the concrete backend
    // type, so this one is picked. It destroys the store that writer() returned, so a test must be
    // done with its writer reference before calling this.
    SettingsStore& reader() {
        store->commit();
        // Without this reset, the assignment below would open the second store while the first
        // still existed, as the right-hand side is evaluated before the old object is destroyed.
        store.reset();
        store = SqliteStore::open(path, err);
        return *store;
    }
};

// gtest builds a new fixture for each test, so no keys carry over from one contract test to the
// next.
template <typename Backend>
class StoreContract : public ::testing::Test {
  protected:
    Backend backend;
};

using Backends = ::testing::Types<MemoryBackend, SqliteBackend, ReopenedSqliteBackend>;
TYPED_TEST_SUITE(StoreContract, Backends);

TYPED_TEST(StoreContract, AbsentKeysReadTheDefault) {
    // Writing one key means the defaults come from a store that has content, not just from an
    // empty one. The backend is a member of a dependent base class, hence the "this->".
    this->backend.writer().setInt("present", 1);
    SettingsStore& s = this->backend.reader();
    EXPECT_FALSE(s.has("absent"));
    EXPECT_EQ(s.getInt("absent", 7), 7);
    EXPECT_EQ(s.getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(s.getText("absent", "dflt"), "dflt");
}

TYPED_TEST(StoreContract, ValuesReadBackExactly) {
    // The extremes catch a store that narrows or offsets integers on the way to disk.
    const std::vector<int> ints = {std::numeric_limits<int>::min(), -1, 0,
                                   std::numeric_limits<int>::max()};
    const std::vector<float> floats = {0.1f,
                                       -3.75f,
                                       1.0f / 3.0f,
                                       std::numeric_limits<float>::denorm_min(),
                                       std::numeric_limits<float>::max(),
                                       std::numeric_limits<float>::lowest(),
                                       std::numeric_limits<float>::infinity(),
                                       -std::numeric_limits<float>::infinity()};
    // The s suffix keeps the embedded NUL, giving a 10-character string; as a plain literal it
    // would end after "nul". The empty string must come back as a stored value, not as the
    // default.
    const std::vector<std::string> texts = {"", "ŠKOLA", "žluťoučký kůň 🐴", "nul\0inside"s,
                                            std::string(100000, 'x')};
    SettingsStore& w = this->backend.writer();
    for (std::size_t i = 0; i < ints.size(); ++i)
        w.setInt("i" + std::to_string(i), ints[i]);
    for (std::size_t i = 0; i < floats.size(); ++i)
        w.setFloat("f" + std::to_string(i), floats[i]);
    for (std::size_t i = 0; i < texts.size(); ++i)
        w.setText("t" + std::to_string(i), texts[i]);
    // NaN is kept out of the floats list because it is only required to come back as some NaN, not
    // with the same bits.
    w.setFloat("nan", std::numeric_limits<float>::quiet_NaN());

    // The defaults used below (42, 42.0f and "dflt") do not occur among the written values, so a
    // lost key cannot pass by accident.
    SettingsStore& r = this->backend.reader();
    for (std::size_t i = 0; i < ints.size(); ++i)
        EXPECT_EQ(r.getInt("i" + std::to_string(i), 42), ints[i]);
    // Comparing bit patterns demands the very same float, including the smallest denormal and the
    // infinities, which a store going through rounded decimal text could change.
    for (std::size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(r.getFloat("f" + std::to_string(i), 42.0f)),
                  std::bit_cast<std::uint32_t>(floats[i]))
            << floats[i];
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(r.getText("t" + std::to_string(i), "dflt"), texts[i]);
    EXPECT_TRUE(std::isnan(r.getFloat("nan", 0.0f)));
}

// A type mismatch acts like an absent key, with no conversion: the text "12" does not read as the
// int 12, nor the float 1.5 as 1. The key still counts as present for has().
TYPED_TEST(StoreContract, ReadWithAnotherTypeReadsTheDefault) {
    SettingsStore& w = this->backend.writer();
    w.setInt("int", 5);
    w.setFloat("float", 1.5f);
    w.setText("text", "12");
    SettingsStore& r = this->backend.reader();
    EXPECT_EQ(r.getFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(r.getText("int", "d"), "d");
    EXPECT_EQ(r.getInt("float", -1), -1);
    EXPECT_EQ(r.getText("float", "d"), "d");
    EXPECT_EQ(r.getInt("text", -1), -1);
    EXPECT_EQ(r.getFloat("text", -1.0f), -1.0f);
    EXPECT_TRUE(r.has("int") && r.has("float") && r.has("text"));
}

// The last write decides both value and type. After int 1 and then "now text", reading "retyped"
// as an int gives the default -1, so no trace of the older type may remain.
TYPED_TEST(StoreContract, WritingAKeyAgainReplacesValueAndType) {
    SettingsStore& w = this->backend.writer();
    w.setInt("same", 1);
    w.setInt("same", 2);
    w.setInt("retyped", 1);
    w.setText("retyped", "now text");
    w.setText("toFloat", "x");
    w.setFloat("toFloat", 0.5f);
    SettingsStore& r = this->backend.reader();
    EXPECT_EQ(r.getInt("same", 0), 2);
    EXPECT_EQ(r.getInt("retyped", -1), -1);
    EXPECT_EQ(r.getText("retyped", ""), "now text");
    EXPECT_EQ(r.getText("toFloat", "d"), "d");
    EXPECT_EQ(r.getFloat("toFloat", 0.0f), 0.5f);
}

TYPED_TEST(StoreContract, KeysMatchExactly) {
    // Pairs that a loose comparison would merge: prefixes, ASCII and non-ASCII case, a trailing
    // space, and "a" against the three-character "a\0b", which are equal if a key is cut at its
    // NUL. The empty key is a key too.
    const std::vector<std::string> keys = {"word1", "word11500", "word11", "Word1", "word1 ",
                                           "ŠKOLA", "škola",     "a",      "a\0b"s, ""};
    SettingsStore& w = this->backend.writer();
    // Each key stores its own index. If two keys were merged, the later write would win and the
    // earlier one would read back the wrong number.
    for (std::size_t i = 0; i < keys.size(); ++i)
        w.setInt(keys[i], static_cast<int>(i));
    SettingsStore& r = this->backend.reader();
    for (std::size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(r.getInt(keys[i], -1), static_cast<int>(i)) << keys[i];
}

TYPED_TEST(StoreContract, DeleteKeyRemovesOnlyThatKey) {
    SettingsStore& w = this->backend.writer();
    w.setInt("word1", 1);
    w.setInt("word11500", 2);
    w.setText("word11", "x");
    // The other two keys begin with this one, so deletion by prefix would take them as well.
    // Deleting a key that was never written must change nothing.
    w.deleteKey("word1");
    w.deleteKey("never-written");
    // Write, delete and write again within one batch: the final write must survive the deletion
    // queued before it, and with a new type.
    w.setInt("gone-and-back", 1);
    w.deleteKey("gone-and-back");
    w.setText("gone-and-back", "back");
    SettingsStore& r = this->backend.reader();
    EXPECT_FALSE(r.has("word1"));
    EXPECT_EQ(r.getInt("word1", -1), -1);
    EXPECT_EQ(r.getInt("word11500", -1), 2);
    EXPECT_EQ(r.getText("word11", ""), "x");
    EXPECT_EQ(r.getText("gone-and-back", ""), "back");
}

TYPED_TEST(StoreContract, DeleteAllKeepsOnlyLaterWrites) {
    SettingsStore& w = this->backend.writer();
    w.setInt("a", 1);
    w.setText("t", "x");
    // This clears what is queued so far, but "b" is written afterwards and must survive; a store
    // that applied the deletion last would lose it.
    w.deleteAll();
    w.setInt("b", 2);
    SettingsStore& r = this->backend.reader();
    EXPECT_FALSE(r.has("a"));
    EXPECT_FALSE(r.has("t"));
    EXPECT_EQ(r.getInt("b", -1), 2);
}

// ---- SQLite file behaviour -----------------------------------------------------------------

class SqliteFile : public ::testing::Test {
  protected:
    // Repeated opens share one err stream, so messages pile up across them. A test that wants only
    // the latest message clears the stream first.
    std::unique_ptr<SqliteStore> open() { return SqliteStore::open(path, err); }

    TempDir dir;
    std::string path = dir.file("s.db");
    std::ostringstream err;
};

TEST_F(SqliteFile, WritesReachTheFileOnlyAtCommitAndTogether) {
    auto store = open();
    store->setInt("a", 1);
    store->setText("b", "x");
    // Opened after two writes but before any commit. The query must still succeed, so the kv table
    // has to exist in the file already, with no rows in it.
    RawDb raw(path);
    EXPECT_TRUE(raw.rows("SELECT key FROM kv").empty());
    store->commit();
    EXPECT_EQ(raw.rows("SELECT key, ival, tval FROM kv ORDER BY key"),
              (std::vector<std::string>{"a|1|NULL", "b|NULL|x"}));
    EXPECT_EQ(raw.rows("PRAGMA user_version"), std::vector<std::string>{"1"});

    // The same key is pending as 2 in memory while the other connection still sees the committed
    // 1.
    store->setInt("a", 2);
    EXPECT_EQ(raw.rows("SELECT ival FROM kv WHERE key = 'a'"), std::vector<std::string>{"1"});
    store.reset();  // the destructor commits what is pending
    EXPECT_EQ(raw.rows("SELECT ival FROM kv WHERE key = 'a'"), std::vector<std::string>{"2"});
    EXPECT_EQ(err.str(), "");
}

TEST_F(SqliteFile, AProcessThatDiesKeepsOnlyCommittedEvents) {
    // A real child process is used because a destructor in this process would commit the pending
    // changes, which is just what must not happen here.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        auto store = open();
        store->setInt("committed", 1);
        store->commit();
        store->setInt("pending", 2);
        // A pending deletion is lost like a pending write, so "committed" must still read 1
        // afterwards.
        store->deleteKey("committed");
        _exit(0);  // no destructor, no commit: as if killed
    }
    int status = 0;
    // Waiting makes sure the child has ended before the parent opens the same file. WIFEXITED then
    // tells the planned _exit from death by a signal.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    auto store = open();
    EXPECT_EQ(store->state(), StoreState::Saving);  // the dead process's lock is gone with it
    EXPECT_EQ(store->getInt("committed", -1), 1);
    EXPECT_FALSE(store->has("pending"));
}

TEST_F(SqliteFile, QueuedChangesApplyInOrderOverCommittedRows) {
    auto store = open();
    store->setInt("old", 1);
    store->setInt("kept", 1);
    store->commit();
    // Traced through: the deletion drops "old" and the committed "kept" 1, then "kept" becomes 2,
    // and "new" goes 3, deleted, "again". Running the deletions after the writes, or merging by
    // key without regard to order, would give another result.
    store->deleteAll();
    store->setInt("kept", 2);
    store->setInt("new", 3);
    store->deleteKey("new");
    store->setText("new", "again");
    store->commit();
    store.reset();

    store = open();
    EXPECT_FALSE(store->has("old"));
    EXPECT_EQ(store->getInt("kept", -1), 2);
    EXPECT_EQ(store->getText("new", ""), "again");
}

// Pulls the moved-aside name out of the recovery message.
std::optional<std::string> movedAsideName(const std::string& message) {
    // For "kept it as /t/x and started" the result is "/t/x". If either marker is missing the
    // result is nullopt, which callers treat as a failed test.
    const std::string marker = "kept it as ";
    const auto from = message.find(marker);
    if (from == std::string::npos) return std::nullopt;
    const auto start = from + marker.size();
    const auto end = message.find(" and started", start);
    if (end == std::string::npos) return std::nullopt;
    return message.substr(start, end - start);
}

struct BadFile {
    // Also becomes the last part of the test's name, so it must be unique within the suite and use
    // only characters gtest allows there.
    const char* name;
    // Creates the file at a path where nothing exists yet.
    std::function<void(const std::string& path)> make;
};

// gtest finds this by argument-dependent lookup and prints the name instead of the raw bytes of
// the struct.
void PrintTo(const BadFile& b, std::ostream* os) {
    *os << b.name;
}

// Uses a real store to make the file, so its tables are the store's own. The inner scope ends the
// store, which commits its rows, before the raw connection runs the given SQL on them.
void withStoreRows(const std::string& path, const std::string& sql) {
    {
        std::ostringstream ignored;
        auto store = SqliteStore::open(path, ignored);
        store->setInt("a", 1);
        store->setText("b", "x");
        // 200 texts of 100 bytes make at least 20,000 bytes, enough to spread the table over
        // several pages; the damage cases overwrite bytes from offset 4096.
        for (int i = 0; i < 200; ++i)
            store->setText("row" + std::to_string(i), std::string(100, 'r'));
    }
    RawDb(path).exec(sql);
}

class UnreadableFile : public SqliteFile, public ::testing::WithParamInterface<BadFile> {};

TEST_P(UnreadableFile, IsMovedAsideAndAFreshStoreStarts) {
    GetParam().make(path);
    // Taken before opening, so the file moved aside can be compared byte for byte with what was
    // there.
    const std::string original = readBytes(path);
    ASSERT_FALSE(original.empty());

    auto store = open();
    EXPECT_EQ(store->state(), StoreState::Saving);
    const std::string message = err.str();
    EXPECT_NE(message.find("settings store " + path + " is unreadable"), std::string::npos)
        << message;
    const auto moved = movedAsideName(message);
    ASSERT_TRUE(moved) << message;
    // rfind limited to position 0 tests for a prefix: the new name must sit beside the old one and
    // start with it.
    EXPECT_EQ(moved->rfind(path + ".corrupt-", 0), 0u) << *moved;
    EXPECT_EQ(store->movedAside(), *moved);
    EXPECT_EQ(readBytes(*moved), original);

    // Some of the cases do hold a key "a", so this shows that nothing is salvaged into the fresh
    // store.
    EXPECT_FALSE(store->has("a"));
    store->setInt("fresh", 9);
    store.reset();
    // Drops the recovery message, so the final check proves that the second start is silent and
    // the new file is sound.
    err.str("");
    store = open();
    EXPECT_EQ(store->movedAside(), "");
    EXPECT_EQ(store->getInt("fresh", -1), 9);
    EXPECT_EQ(err.str(), "");
}

// The cases run from plain junk to valid databases that do not have the expected table or version.
// The last argument turns each case's name into the test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableFile,
    ::testing::Values(
        BadFile{"NotADatabase",
                [](const std::string& p) {
                    std::string junk;
                    for (int i = 0; i < 300; ++i)
                        junk += "this is not a database at all\n";
                    writeBytes(p, junk);
                }},
        BadFile{"DamagedPage",
                [](const std::string& p) {
                    withStoreRows(p, "SELECT 1");
                    std::string bytes = readBytes(p);
                    ASSERT_GT(bytes.size(), 8192u);
                    // With 4096-byte pages this spoils the start of the second page. The header in
                    // the first page stays intact, so the file still looks like a database and the
                    // damage shows only when its content is read.
                    bytes.replace(4096, 64, std::string(64, '\xff'));
                    writeBytes(p, bytes);
                }},
        BadFile{"TableOfWrongShape",
                [](const std::string& p) {
                    // The version matches, but the columns do not, so the version number alone
                    // must not be enough to accept a file.
                    RawDb(p).exec(
                        "PRAGMA user_version = 1; CREATE TABLE kv(k, v); INSERT INTO kv "
                        "VALUES ('a', 1)");
                }},
        BadFile{"SomeoneElsesDatabase",
                [](const std::string& p) { RawDb(p).exec("CREATE TABLE scores(x)"); }},
        BadFile{"OlderThanAnyVersion",
                [](const std::string& p) { withStoreRows(p, "PRAGMA user_version = -1"); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqliteFile, MovingAsideNeverReplacesAnExistingFile) {
    writeBytes(path, "not a database, first copy");
    // Occupy the names the move could pick around now.
    std::vector<std::string> occupied;
    // Five names are taken, for the seconds from now-1 to now+3, so the move still meets a taken
    // name if the clock ticks over before the store opens.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now - 1; t <= now + 3; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
        occupied.push_back(path + ".corrupt-" + stamp);
        writeBytes(occupied.back(), "sentinel");
    }

    auto store = open();
    const auto moved = movedAsideName(err.str());
    ASSERT_TRUE(moved) << err.str();
    // Both halves matter: the bad file keeps its bytes under some free name, and none of the
    // sentinels was overwritten to make room.
    EXPECT_EQ(readBytes(*moved), "not a database, first copy");
    for (const auto& name : occupied)
        EXPECT_EQ(readBytes(name), "sentinel") << name;
}

TEST_F(SqliteFile, ALeftoverWalMovesAsideWithItsFile) {
    // Recreate what a killed process leaves: the change lives only in the -wal file.
    {
        RawDb raw(path);
        // With automatic checkpoints off, the table created next stays in the -wal file and does
        // not reach the main file.
        raw.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
        raw.exec("CREATE TABLE kv(k, v); PRAGMA user_version = 1;");
        // The copies are made while the connection is open, because closing it would fold the -wal
        // into the main file. Renaming them back afterwards restores the state of an interrupted
        // process.
        fs::copy_file(path, path + ".keep");
        fs::copy_file(path + "-wal", path + ".keep-wal");
    }
    fs::rename(path + ".keep", path);
    fs::rename(path + ".keep-wal", path + "-wal");
    const std::string mainBytes = readBytes(path), walBytes = readBytes(path + "-wal");

    auto store = open();
    ASSERT_NE(store->movedAside(), "") << err.str();
    const auto moved = movedAsideName(err.str());
    ASSERT_TRUE(moved) << err.str();
    // The byte comparisons come before the moved copy is opened, since opening it lets SQLite
    // replay and fold in its -wal.
    EXPECT_EQ(readBytes(*moved), mainBytes);
    EXPECT_EQ(readBytes(*moved + "-wal"), walBytes);
    // SQLite looks for a log named after the database plus "-wal". The kv table exists only in
    // that log, so finding it proves that the two files were moved as a matching pair.
    EXPECT_EQ(RawDb(*moved).rows("SELECT name FROM sqlite_master"), std::vector<std::string>{"kv"});

    store->setInt("fresh", 1);
    store.reset();
    store = open();
    EXPECT_EQ(store->state(), StoreState::Saving);
    EXPECT_EQ(store->getInt("fresh", -1), 1);
}

// ---- Rows, columns and files of other versions ----------------------------------------------

struct BadRow {
    const char* name;
    // Must add exactly one row that the store cannot read; the test asserts that count before it
    // opens the store.
    const char* insert;
    const char* key;  // as the game would write it again; null: no key of ours can
};

void PrintTo(const BadRow& b, std::ostream* os) {
    *os << b.name;
}

class RowThatDoesNotRead : public SqliteFile, public ::testing::WithParamInterface<BadRow> {};

TEST_P(RowThatDoesNotRead, StaysInTheFileAndEveryOtherRowLoads) {
    withStoreRows(path, GetParam().insert);
    // Everything but the rows withStoreRows wrote.
    const std::string extra =
        "SELECT quote(key), quote(type), quote(ival), quote(fval), quote(tval) FROM kv"
        " WHERE typeof(key) <> 'text' OR key NOT GLOB 'row*' AND key NOT IN ('a', 'b')";
    // The filter also matches keys that are not text, as AND binds tighter than OR. quote() keeps
    // the storage type visible, so a text 'int' or a blob cannot pass for another value in the
    // comparison later.
    const auto bad = RawDb(path).rows(extra);
    ASSERT_EQ(bad.size(), 1u);

    auto store = open();
    EXPECT_EQ(store->state(), StoreState::Saving);
    EXPECT_EQ(store->movedAside(), "");
    EXPECT_EQ(store->getInt("a", -1), 1);
    EXPECT_EQ(store->getText("b", ""), "x");
    EXPECT_EQ(store->getText("row199", ""), std::string(100, 'r'));
    EXPECT_NE(err.str().find("1 row this version cannot read"), std::string::npos) << err.str();

    store->setInt("a", 2);
    store->commit();
    // Deleting everything covers only the rows this store can read. The odd row must still be
    // there afterwards, next to "after", which is written later.
    store->deleteAll();
    store->setInt("after", 1);
    store.reset();
    std::vector<std::string> left = RawDb(path).rows(extra),
                             kept = {bad[0], "'after'|1|1|NULL|NULL"};
    // The query has no ORDER BY, so both lists are sorted before they are compared.
    std::sort(left.begin(), left.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(left, kept);

    // Keys written through the store are text, so a blob key can never be matched and taken over
    // by writing it again.
    if (!GetParam().key) return;
    store = open();
    store->setInt(GetParam().key, 7);  // written again: its row becomes ours
    // Now that "bad" has been rewritten as a readable int, this removes it along with "after",
    // leaving a count of 0.
    store->deleteAll();
    store.reset();
    EXPECT_EQ(RawDb(path).rows("SELECT count(*) FROM kv"), std::vector<std::string>{"0"});
}

// Each row breaks one rule: 1099511627776 is 2 to the power 40, beyond a 32-bit int, and 1e300 is
// beyond the largest float, about 3.4e38. Other cases have an unknown or non-numeric type, or a
// blob where text is expected.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowThatDoesNotRead,
    ::testing::Values(
        BadRow{"UnknownValueType", "INSERT INTO kv VALUES ('bad', 9, 1, NULL, NULL)", "bad"},
        BadRow{"TypeThatIsText", "INSERT INTO kv VALUES ('bad', 'int', 1, NULL, NULL)", "bad"},
        BadRow{"IntOutOfRange", "INSERT INTO kv VALUES ('bad', 1, 1099511627776, NULL, NULL)",
               "bad"},
        BadRow{"FloatBeyondAFloat", "INSERT INTO kv VALUES ('bad', 2, NULL, 1e300, NULL)", "bad"},
        BadRow{"TextThatIsABlob", "INSERT INTO kv VALUES ('bad', 3, NULL, NULL, x'00ff')", "bad"},
        BadRow{"KeyThatIsABlob", "INSERT INTO kv VALUES (x'6261', 1, 5, NULL, NULL)", nullptr}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqliteFile, ColumnsAfterOursAreKeptAndWrittenAround) {
    withStoreRows(path,
                  "ALTER TABLE kv ADD COLUMN note TEXT DEFAULT 'n';"
                  "UPDATE kv SET note = 'kept' WHERE key IN ('a', 'b')");
    auto store = open();
    EXPECT_EQ(store->movedAside(), "");
    EXPECT_EQ(store->getInt("a", -1), 1);
    // Changing "a" must update its row in place: deleting and reinserting it would reset note from
    // 'kept' to the default 'n'. The new key does get 'n', so inserts have to leave the extra
    // column out.
    store->setInt("a", 5);
    store->setInt("new", 1);
    store.reset();
    EXPECT_EQ(RawDb(path).rows("SELECT key, ival, note FROM kv WHERE key NOT GLOB 'row*' "
                               "ORDER BY key"),
              (std::vector<std::string>{"a|5|kept", "b|NULL|kept", "new|1|n"}));
    EXPECT_EQ(err.str(), "");
}

// The store files in a folder, name by name with a hash of the bytes, leaving out what only
// coordinates access.
std::map<std::string, std::size_t> storeFiles(const std::string& dir) {
    std::map<std::string, std::size_t> files;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // The -wal file stays in the comparison because it can hold data. The hashes are compared
        // only within one run, where std::hash is consistent.
        if (!name.ends_with(".lock") && !name.ends_with("-shm"))
            files[name] = std::hash<std::string>()(readBytes(e.path().string()));
    }
    return files;
}

struct NewerFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    // The test passes -1 as the default too, so a key that is not shown reads as -1.
    int a;  // what key "a" reads; -1: nothing is shown
};

void PrintTo(const NewerFile& n, std::ostream* os) {
    *os << n.name;
}

class FileOfANewerVersion : public SqliteFile, public ::testing::WithParamInterface<NewerFile> {};

TEST_P(FileOfANewerVersion, IsReadAndLeftExactlyAsItIs) {
    GetParam().make(path);
    // Compared again after the store has closed. As names and hashes are both in the map, an
    // added, missing or changed file breaks the equality.
    const auto before = storeFiles(dir.file(""));

    auto store = open();
    EXPECT_EQ(store->state(), StoreState::Newer);
    EXPECT_NE(err.str().find("newer version"), std::string::npos) << err.str();
    EXPECT_EQ(store->getInt("a", -1), GetParam().a);
    // The write, the deletion, both commits and the final destruction must all leave the file
    // alone.
    store->setInt("a", 100);
    store->commit();
    store->deleteAll();
    store->commit();
    store.reset();
    EXPECT_EQ(storeFiles(dir.file("")), before);

    // Nothing is put aside, so the next start sees the same.
    store = open();
    // Reading the original value again, not 100, confirms that nothing from the first session was
    // kept.
    EXPECT_EQ(store->state(), StoreState::Newer);
    EXPECT_EQ(store->getInt("a", -1), GetParam().a);
}

// The cases separate reading from writing: our table in a newer version is still shown, while a
// foreign table or a damaged page shows nothing. In each of them the files must stay untouched.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileOfANewerVersion,
    ::testing::Values(
        NewerFile{"OurTable",
                  [](const std::string& p) { withStoreRows(p, "PRAGMA user_version = 2"); }, 1},
        NewerFile{"AnotherTable",
                  [](const std::string& p) {
                      RawDb(p).exec("CREATE TABLE settings(k, v); PRAGMA user_version = 3");
                  },
                  -1},
        NewerFile{"Damaged",  // its own game's to mend, not ours to put aside
                  [](const std::string& p) {
                      withStoreRows(p, "PRAGMA user_version = 2");
                      std::string bytes = readBytes(p);
                      bytes.replace(4096, 64, std::string(64, '\xff'));
                      writeBytes(p, bytes);
                  },
                  -1},
        NewerFile{"WithItsLastChangesInTheWal",
                  [](const std::string& p) {
                      // What a newer game killed mid-run leaves: the change lives in the -wal.
                      withStoreRows(p, "SELECT 1");
                      {
                          RawDb raw(p);
                          raw.exec("PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;");
                          raw.exec(
                              "UPDATE kv SET ival = 2 WHERE key = 'a';"
                              "PRAGMA user_version = 2");
                          // After the renames below, the main file still says a = 1 and the -wal
                          // says a = 2 with version 2. Expecting 2 means the log must be read, and
                          // the hash check means it must not be folded in.
                          fs::copy_file(p, p + ".keep");
                          fs::copy_file(p + "-wal", p + ".keep-wal");
                      }
                      fs::rename(p + ".keep", p);
                      fs::rename(p + ".keep-wal", p + "-wal");
                  },
                  2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqliteFile, ALinkedStoreKeepsItsLinkWhenWhatItPointsAtIsPutAside) {
    // The target lies in another folder, so the test can tell a move beside the target from a move
    // beside the link.
    fs::create_directory(dir.file("synced"));
    const std::string target = dir.file("synced/kvelmo.db");
    const std::string junk(5000, '?');
    writeBytes(target, junk);
    fs::create_symlink(target, path);

    auto store = open();
    EXPECT_EQ(store->state(), StoreState::Saving);
    ASSERT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(fs::read_symlink(path), target);
    // The bad file is kept next to the target, while the link stays. Moving the link instead would
    // leave the junk in place and put the new store in the wrong folder.
    EXPECT_EQ(fs::path(store->movedAside()).parent_path(), fs::path(dir.file("synced")));
    EXPECT_EQ(readBytes(store->movedAside()), junk);
    store->setInt("fresh", 1);
    store.reset();
    // Opening the target directly proves that the new data went through the link.
    EXPECT_EQ(RawDb(target).rows("SELECT ival FROM kv WHERE key = 'fresh'"),
              std::vector<std::string>{"1"});
}

// The name has 240 characters. Adding ".corrupt-" (9) and a 15-character time stamp would make
// 264, over the usual limit of 255, while ".lock" gives 245 and still fits.
TEST_F(SqliteFile, AnUnreadableFileThatCannotBeMovedAsideIsLeftAndNothingSaved) {
    // A name at the length limit leaves no room for the suffix of a name next to it.
    const std::string longPath = dir.file(std::string(240, 'k'));
    const std::string junk(5000, '?');
    writeBytes(longPath, junk);
    auto store = SqliteStore::open(longPath, err);
    EXPECT_EQ(store->state(), StoreState::Unsaved);
    EXPECT_NE(err.str().find("could not be moved aside"), std::string::npos) << err.str();
    store->setInt("a", 1);
    store->commit();
    store.reset();
    EXPECT_EQ(readBytes(longPath), junk);
    // No half-made copy or fresh database may be left behind; beside the original only the lock
    // file is accepted.
    for (const auto& e : fs::directory_iterator(dir.file("")))
        EXPECT_TRUE(e.path() == longPath || e.path().string() == longPath + ".lock") << e.path();
}

struct UnusableLocation {
    const char* name;
    std::function<std::string(const TempDir&)> make;  // returns the store path
    // Removes the obstacle that make set up, so that the same path becomes usable while the store
    // is running.
    std::function<void(const TempDir&)> mend;
};

void PrintTo(const UnusableLocation& u, std::ostream* os) {
    *os << u.name;
}

class UnusableStoreLocation : public ::testing::TestWithParam<UnusableLocation> {};

TEST_P(UnusableStoreLocation, IsRetriedAndTheStoreMadeOnceItCanBe) {
    TempDir dir;
    const std::string path = GetParam().make(dir);
    std::ostringstream err;
    auto store = SqliteStore::open(path, err, {{}, {}});

    EXPECT_EQ(store->state(), StoreState::Retrying);
    const std::string message = err.str();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    // An unusable location is not an unreadable file, so the message must not claim that something
    // was moved aside.
    EXPECT_EQ(message.find("kept it as"), std::string::npos) << message;

    store->setInt("a", 1);
    store->commit();
    EXPECT_EQ(store->getInt("a", -1), 1);
    EXPECT_EQ(store->state(), StoreState::Retrying);
    EXPECT_EQ(err.str(), message);  // one message, not one per commit

    GetParam().mend(dir);
    // Nothing new is set before this commit. It must write the "a" that was queued while the
    // location was unusable, and it must try again right away.
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Saving);
    store.reset();
    store = SqliteStore::open(path, err);
    EXPECT_EQ(store->getInt("a", -1), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableStoreLocation,
    ::testing::Values(UnusableLocation{"ParentIsAFile",
                                       [](const TempDir& d) {
                                           // A regular file stands where a folder is needed, so
                                           // "sub" cannot be created. Once it is removed, the
                                           // store has to make both missing folders itself.
                                           writeBytes(d.file("file"), "x");
                                           return d.file("file/sub/s.db");
                                       },
                                       [](const TempDir& d) { fs::remove(d.file("file")); }},
                      UnusableLocation{"PathIsADirectory",
                                       [](const TempDir& d) {
                                           // An empty folder has the store's name, so SQLite
                                           // cannot open it as a file; being empty, it can be
                                           // removed with a plain remove.
                                           fs::create_directory(d.file("s.db"));
                                           return d.file("s.db");
                                       },
                                       [](const TempDir& d) { fs::remove(d.file("s.db")); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SqliteFile, AFailedCommitIsReportedOnceAndRetried) {
    auto store = SqliteStore::open(path, err, {{}, {}});
    store->setInt("before", 1);
    store->commit();
    {
        RawDb other(path);
        other.exec("BEGIN IMMEDIATE");  // holds the write lock
        store->setInt("a", 1);
        store->commit();
        EXPECT_EQ(store->state(), StoreState::Retrying);
        const std::string message = err.str();
        EXPECT_NE(message.find("cannot save settings to " + path), std::string::npos) << message;
        // These changes join the ones that failed above. The later commit has to apply both sets,
        // in order, once the lock is gone.
        store->deleteKey("before");
        store->setInt("b", 2);
        store->commit();
        EXPECT_EQ(err.str(), message);
        EXPECT_EQ(store->getInt("a", -1), 1);
        other.exec("ROLLBACK");
    }
    // With no new change since the last failure, this still has to write what is outstanding:
    // "before" deleted, a = 1 and b = 2.
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Saving);
    store.reset();
    store = open();
    EXPECT_FALSE(store->has("before"));
    EXPECT_EQ(store->getInt("a", -1), 1);
    EXPECT_EQ(store->getInt("b", -1), 2);
}

TEST_F(SqliteFile, AFileRemovedWhileRunningIsWrittenAgainFromMemory) {
    auto store = open();
    store->setInt("early", 1);
    store->commit();
    // On POSIX an open connection keeps working on a deleted file, so writes would vanish without
    // an error unless the store checks the path. Removing a name that does not exist is harmless
    // here.
    for (const char* suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix);
    store->setInt("late", 2);
    store->commit();
    EXPECT_NE(err.str().find(path), std::string::npos);
    store.reset();

    store = open();
    // "early" was committed only to the deleted file, so it can be in the new one only if the
    // store writes its full content, not just the pending change.
    EXPECT_EQ(store->getInt("early", -1), 1);
    EXPECT_EQ(store->getInt("late", -1), 2);
}

TEST_F(SqliteFile, AFileReplacedWhileRunningIsReadAgainAndTheEventDropped) {
    auto store = open();
    store->setInt("a", 1);
    store->commit();
    // A sync tool puts another copy in place: a new file under the same name.
    auto replaceWith = [&](int a) {
        const std::string other = dir.file("incoming.db");
        {
            auto s = SqliteStore::open(other, err);
            s->setInt("a", a);
            s->setInt("b", 2);
        }
        // The inner store is closed first, so its rows are committed before the rename. The rename
        // then puts a different file under the name the running store has open.
        fs::rename(other, path);
    };
    replaceWith(7);
    store->setInt("c", 3);  // worked out from values that are no longer the store's
    store->commit();
    EXPECT_EQ(store->state(), StoreState::Saving);
    // The generation goes up with each reload, 1 here and 2 after the second replacement, so a
    // caller can tell that values it read earlier are out of date.
    EXPECT_EQ(store->generation(), 1u);
    EXPECT_NE(err.str().find("was replaced"), std::string::npos) << err.str();
    EXPECT_EQ(store->getInt("a", -1), 7);
    EXPECT_EQ(store->getInt("b", -1), 2);
    EXPECT_FALSE(store->has("c"));

    store->setInt("d", 4);
    store->commit();
    // The store's own commit just before this must not be mistaken for a replacement.
    EXPECT_FALSE(store->reloadIfReplaced());
    replaceWith(8);
    EXPECT_TRUE(store->reloadIfReplaced());  // with nothing to write
    EXPECT_EQ(store->generation(), 2u);
    EXPECT_EQ(store->getInt("a", -1), 8);
    // Written after the reload, so it belongs to the new file and is kept, while "d" went into the
    // copy that was then replaced.
    store->setInt("e", 5);
    store.reset();
    store = open();
    EXPECT_EQ(store->getInt("a", -1), 8);
    EXPECT_FALSE(store->has("d"));
    EXPECT_EQ(store->getInt("e", -1), 5);
}

// ---- Default location ----------------------------------------------------------------------

class ScopedEnv {
  public:
    // A null value unsets the variable, which differs from setting it to "". The old value is
    // copied before the change, as the pointer from getenv may not survive setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // An empty optional means the variable did not exist before, so it is unset again instead of
    // being left as an empty string.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; a string literal does.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultStorePath, FollowsXdgThenHome) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // An empty or relative XDG_DATA_HOME counts as unset and falls back to HOME. With neither
    // variable set, the file goes in the current folder.
    const Case cases[] = {
        {"/data", "/home/u", "/data/kvelmo/kvelmo.db"},
        {nullptr, "/home/u", "/home/u/.local/share/kvelmo/kvelmo.db"},
        {"", "/home/u", "/home/u/.local/share/kvelmo/kvelmo.db"},
        {"relative/dir", "/home/u", "/home/u/.local/share/kvelmo/kvelmo.db"},
        {nullptr, nullptr, "./kvelmo.db"},
    };
    for (const Case& c : cases) {
        // Both guards end with each loop pass, so every case starts from the original environment.
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(defaultStorePath(), c.expected)
            << "XDG_DATA_HOME=" << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
}  // namespace kv
