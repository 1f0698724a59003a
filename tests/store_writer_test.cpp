// One writer per store: a second window, or the driver beside a window, looks without saving
// until it takes over, so no result is lost or counted twice.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include "tests/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/desktop/SqliteStore.h"

namespace kv {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// The value of an int row on disk, -1 when absent.
int onDisk(const std::string& path, const std::string& key) {
    // Stays -1 when the file won't open, the table is absent or no row matches, so the tests store
    // no -1 of their own.
    int v = -1;
    sqlite3* db = nullptr;
    sqlite3_stmt* s = nullptr;
    // Reads through a connection of its own, so it sees what was committed to the file and not
    // what a store object still holds in memory.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT ival FROM kv WHERE key = ?1", -1, &s, nullptr) ==
            SQLITE_OK) {
        sqlite3_bind_text(s, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(s) == SQLITE_ROW) v = sqlite3_column_int(s, 0);
    }
    // The statement goes before the connection, because sqlite3_close refuses while one is
    // outstanding. Both calls accept null, which covers a failed open or prepare.
    sqlite3_finalize(s);
    sqlite3_close(db);
    return v;
}

TEST(OneWriter, ASecondStoreOnTheFileLooksUntilItTakesOver) {
    TempDir dir;
    const std::string path = dir.file("s.db");
    std::ostringstream firstErr, secondErr;
    auto first = SqliteStore::open(path, firstErr);
    first->setInt("a", 1);
    first->commit();

    auto second = SqliteStore::open(path, secondErr);
    EXPECT_EQ(second->state(), StoreState::OtherWindow);
    EXPECT_NE(secondErr.str().find("settings store " + path + " is open in another window"),
              std::string::npos)
        << secondErr.str();
    EXPECT_EQ(second->getInt("a", -1), 1);
    second->setInt("a", 50);  // played while looking: shown, never saved
    second->setInt("looked", 1);
    second->commit();
    EXPECT_EQ(onDisk(path, "a"), 1);
    EXPECT_FALSE(second->takeOver());  // the first still writes
    EXPECT_EQ(second->state(), StoreState::OtherWindow);
    // Another name of the same file is the same store.
    fs::create_symlink("s.db", dir.file("linked.db"));
    EXPECT_EQ(SqliteStore::open(dir.file("linked.db"), secondErr)->state(),
              StoreState::OtherWindow);

    first->setInt("a", 2);
    // No commit follows the set of 2, so finding 2 on disk shows the value is saved by the time
    // the store is destroyed. Destroying it also frees the file for the takeover below.
    first.reset();
    EXPECT_EQ(onDisk(path, "a"), 2);
    EXPECT_TRUE(second->takeOver());
    EXPECT_EQ(second->state(), StoreState::Saving);
    EXPECT_EQ(second->generation(), 1u);
    // The takeover reads the file afresh: the 50 and the "looked" row set while looking are
    // dropped, and the first store's last value, 2, shows instead.
    EXPECT_EQ(second->getInt("a", -1), 2);
    EXPECT_FALSE(second->has("looked"));
    second->setInt("a", 3);
    second->commit();
    EXPECT_EQ(onDisk(path, "a"), 3);
    EXPECT_EQ(onDisk(path, "looked"), -1);
    EXPECT_FALSE(second->takeOver());  // nothing to take over any more
    EXPECT_EQ(second->generation(), 1u);
    EXPECT_EQ(firstErr.str(), "");
}

// A driver process, its input written as the test goes.
class Driver {
  public:
    Driver(const std::string& store, const std::string& errFile) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        std::fflush(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) ::dup2(err, 2);
            // Descriptors 0 and 1 now hold the ends the child needs. Its spare copy of in[1] must
            // go, or its own input could not reach end of file when the test closes in_.
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            ::execl(KVELMO_BIN, KVELMO_BIN, "--headless", "--store", store.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        in_ = in[1];
        out_ = ::fdopen(out[0], "r");
    }
    ~Driver() {
        // Input closes and the process is reaped before the answer stream is closed. After an
        // explicit end() this does nothing, since in_ and pid_ are already -1.
        end();
        if (out_) std::fclose(out_);
    }
    // Sends the lines and reads one line of answer per query among them.
    std::vector<std::string> ask(const std::string& lines, int answers) {
        if (::write(in_, lines.data(), lines.size()) != static_cast<ssize_t>(lines.size()))
            return {};
        std::vector<std::string> got;
        char buf[256];
        // fgets blocks until a line arrives, so answers must not exceed the number of queries
        // sent. If the process ends early, the list comes back short and the caller's comparison
        // fails.
        while (answers-- > 0 && out_ && std::fgets(buf, sizeof buf, out_)) {
            std::string l = buf;
            if (!l.empty() && l.back() == '\n') l.pop_back();
            got.push_back(l);
        }
        return got;
    }
    // Closes its input and waits for it; the exit code.
    int end() {
        if (in_ >= 0) ::close(in_);
        in_ = -1;
        int status = 0;
        // Clearing pid_ makes a second call return -1 without waiting. A process killed by a
        // signal also gives -1, and 127 means the exec failed.
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) {
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return -1;
    }

  private:
    pid_t pid_ = -1;
    int in_ = -1;
    std::FILE* out_ = nullptr;
};

std::string readAll(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OneWriter, TwoDriverProcessesOnOneStore) {
    TempDir dir;
    const std::string path = dir.file("s.db");
    Driver first(path, dir.file("first.err"));
    // set-int prints nothing, so one answer is due. Waiting for it also ensures that the first
    // process holds the store before the second starts.
    EXPECT_EQ(first.ask("set-int a 1\nstore-state\n", 1), std::vector<std::string>{"Saving 0"});

    Driver second(path, dir.file("second.err"));
    EXPECT_EQ(second.ask("store-state\nstore-int a\nset-int a 5\ntake-over\n", 3),
              (std::vector<std::string>{"OtherWindow 0", "1", "0"}));
    EXPECT_EQ(onDisk(path, "a"), 1);

    EXPECT_EQ(first.ask("set-int a 2\nquit\n", 0), std::vector<std::string>{});
    // Waiting for the exit makes sure the store is released before the second process asks again.
    EXPECT_EQ(first.end(), 0);
    EXPECT_EQ(second.ask("take-over\nstore-state\nstore-int a\nset-int a 3\nquit\n", 3),
              (std::vector<std::string>{"1", "Saving 1", "2"}));
    EXPECT_EQ(second.end(), 0);
    EXPECT_EQ(onDisk(path, "a"), 3);
    EXPECT_NE(readAll(dir.file("second.err")).find("is open in another window"), std::string::npos)
        << readAll(dir.file("second.err"));
}

}  // namespace
}  // namespace kv
