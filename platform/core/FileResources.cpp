#include "platform/core/FileResources.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kv {

std::string FileResources::readText(std::string_view name) const {
    // Names come from layout data; keep them inside the resource folder.
    std::string n(name);
    if (n.empty() || n.find("..") != std::string::npos || n.front() == '/')
        throw ResourceError("word list name '" + n + "' is not a plain file name");
    std::string path = dir_ + "/" + n;
    std::error_code ec;
    // A folder opens as a stream of nothing on Linux: that is not a word list.
    if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec))
        throw ResourceError("cannot read word list " + path + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ResourceError("cannot read word list " + path + ": " + std::strerror(errno));
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ResourceError("cannot read word list " + path);
    return ss.str();
}

}  // namespace kv
