// The site's files in memory behind the C library's calls: the page puts each file it fetched
// here, and the game's open, fopen, stat and read find them. The module is linked without
// Emscripten's file system, which is most of the page's loader (11 KB with brotli); these few
// calls are all the game makes. Read-only: nothing the game writes goes to a file here.
#include <emscripten/emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/web/WebPlatform.h"

namespace kv::sitefs {

std::map<std::string, std::string, std::less<>>& files() {
    static std::map<std::string, std::string, std::less<>> all;
    return all;
}

std::string normal(std::string_view path) {
    std::string out = "/";
    for (std::size_t at = 0; at < path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(at, end - at);
        if (!part.empty() && part != ".") {
            if (out.size() > 1) out += '/';
            out += part;
        }
        at = end + 1;
    }
    return out;
}

}  // namespace kv::sitefs

namespace {

using kv::sitefs::files;

struct Open {
    const std::string* data = nullptr;
    std::size_t at = 0;
};
// By descriptor less 3: 0 to 2 are the console's.
std::vector<Open>& opened() {
    static std::vector<Open> all;
    return all;
}
constexpr long kFirst = 3;

Open* find(long fd) {
    const long i = fd - kFirst;
    if (i < 0 || i >= static_cast<long>(opened().size()) ||
        !opened()[static_cast<std::size_t>(i)].data)
        return nullptr;
    return &opened()[static_cast<std::size_t>(i)];
}

const char* text(long address) {
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(address));
}

// A folder is any path some file lies under.
bool folder(const std::string& path) {
    if (path == "/") return true;
    const std::string prefix = path + "/";
    auto it = files().lower_bound(prefix);
    return it != files().end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

long describe(const std::string* data, bool isFolder, long buf) {
    auto* st = reinterpret_cast<struct stat*>(static_cast<std::uintptr_t>(buf));
    std::memset(st, 0, sizeof *st);
    st->st_mode = isFolder ? (S_IFDIR | 0555) : (S_IFREG | 0444);
    st->st_nlink = 1;
    st->st_size = data ? static_cast<off_t>(data->size()) : 0;
    st->st_blksize = 4096;
    return 0;
}

long statPath(long path, long buf) {
    const std::string p = kv::sitefs::normal(text(path));
    auto it = files().find(p);
    if (it != files().end()) return describe(&it->second, false, buf);
    if (folder(p)) return describe(nullptr, true, buf);
    return -ENOENT;
}

long openPath(long path, long flags) {
    if ((flags & O_ACCMODE) != O_RDONLY) return -EROFS;
    const std::string p = kv::sitefs::normal(text(path));
    auto it = files().find(p);
    if (it == files().end()) return folder(p) ? -EISDIR : -ENOENT;
    for (std::size_t i = 0; i < opened().size(); ++i)
        if (!opened()[i].data) {
            opened()[i] = {&it->second, 0};
            return static_cast<long>(i) + kFirst;
        }
    opened().push_back({&it->second, 0});
    return static_cast<long>(opened().size()) - 1 + kFirst;
}

// The C library's view of a read: where each part goes and how long it is.
struct Part {
    std::uint8_t* buf;
    std::size_t len;
};

}  // namespace

extern "C" {

long __syscall_open(long path, long flags, ...) {
    return openPath(path, flags);
}
long __syscall_openat(long dirfd, long path, long flags, ...) {
    return dirfd == AT_FDCWD || text(path)[0] == '/' ? openPath(path, flags) : -ENOENT;
}
long __syscall_stat64(long path, long buf) {
    return statPath(path, buf);
}
long __syscall_lstat64(long path, long buf) {
    return statPath(path, buf);
}
long __syscall_fstatat64(long dirfd, long path, long buf, long) {
    return dirfd == AT_FDCWD || text(path)[0] == '/' ? statPath(path, buf) : -ENOENT;
}
long __syscall_fstat64(long fd, long buf) {
    if (fd >= 0 && fd < kFirst) return describe(nullptr, false, buf);
    const Open* o = find(fd);
    return o ? describe(o->data, false, buf) : -EBADF;
}
long __syscall_fcntl64(long fd, long cmd, ...) {
    if (fd >= kFirst && !find(fd)) return -EBADF;
    return cmd == F_GETFL ? O_RDONLY : 0;
}
long __syscall_ioctl(long, long, ...) {
    return -ENOTTY;
}
long __syscall_mkdir(long, long) {
    return -EROFS;
}

// The WASI calls the C library reads and closes files with, which the page's script hands
// over here (library.js).
EMSCRIPTEN_KEEPALIVE int kv_fd_read(int fd, const Part* parts, std::size_t count,
                                    std::size_t* got) {
    Open* o = find(fd);
    *got = 0;
    if (!o) return fd >= 0 && fd < kFirst ? 0 : EBADF;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t n = std::min(parts[i].len, o->data->size() - o->at);
        std::memcpy(parts[i].buf, o->data->data() + o->at, n);
        o->at += n;
        *got += n;
        if (n < parts[i].len) break;
    }
    return 0;
}
EMSCRIPTEN_KEEPALIVE int kv_fd_close(int fd) {
    Open* o = find(fd);
    if (o) *o = {};
    return o || (fd >= 0 && fd < kFirst) ? 0 : EBADF;
}
EMSCRIPTEN_KEEPALIVE int kv_fd_seek(int fd, std::uint32_t low, std::int32_t high, int whence,
                                    std::uint64_t* to) {
    Open* o = find(fd);
    if (!o) return EBADF;
    const std::int64_t offset = static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(high)) << 32) | low);
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(o->at)
                                                   : static_cast<std::int64_t>(o->data->size());
    const std::int64_t at = base + offset;
    if (at < 0) return EINVAL;
    o->at = std::min(static_cast<std::size_t>(at), o->data->size());
    *to = o->at;
    return 0;
}

}  // extern "C"
