#include "platform/core/FileResources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kv {

std::string readWholeFile(const std::string& path, std::string& why) {
    why.clear();
    // Without O_NONBLOCK a FIFO in the file's place would hold the open until some writer
    // came; this way it opens at once and is turned away below with folders and devices.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return {};
    }
    struct stat st;
    // A folder opens as a stream of nothing on Linux.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = "not a regular file";
        return {};
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(::fdopen(fd, "rb"), &std::fclose);
    if (!in) {
        why = std::strerror(errno);
        ::close(fd);
        return {};
    }
    // The size is a hint: the file may change while it is read.
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t got = std::fread(text.data(), 1, text.size(), in.get());
    text.resize(got);
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, in.get())) > 0;)
        text.append(buf, n);
    if (std::ferror(in.get())) {
        why = "read error";
        return {};
    }
    return text;
}

std::string FileResources::readText(std::string_view name) const {
    // Names come from layout data; keep them inside the resource folder.
    std::string n(name);
    if (n.empty() || n.find("..") != std::string::npos || n.front() == '/')
        throw ResourceError("word list name '" + n + "' is not a plain file name");
    const std::string path = dir_ + "/" + n;
    std::string why;
    std::string text = readWholeFile(path, why);
    if (!why.empty()) throw ResourceError("cannot read word list " + path + ": " + why);
    return text;
}

}  // namespace kv
