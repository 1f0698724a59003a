#include "platform/desktop/LocalPage.h"

#include <filesystem>
#include <system_error>

namespace kv {

namespace {

bool hasScheme(std::string_view a) {
    std::size_t colon = a.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = a[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                  (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!ok) return false;
    }
    return true;
}

// A path as a file: URL; every byte but the unreserved ones and "/" escaped, so a data folder
// with spaces or accents in its name still opens.
std::string fileUrl(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file://";
    for (unsigned char c : path) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                     c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string browserAddress(std::string_view address, const std::string& dataDir) {
    if (hasScheme(address)) return std::string(address);
    // A fragment ("#en") stays on the address, not on the file's name.
    std::string_view file = address.substr(0, address.find('#'));
    std::string_view fragment = file.size() < address.size() ? address.substr(file.size()) : "";
    if (file.empty() || file.front() == '/') return "";
    std::error_code ec;
    std::filesystem::path path =
        std::filesystem::absolute(std::filesystem::path(dataDir) / file, ec);
    if (ec) return "";
    path = std::filesystem::weakly_canonical(path, ec);
    if (ec || !std::filesystem::is_regular_file(path, ec)) return "";
    // Only files of the data folder: "../" cannot lead out of it.
    std::filesystem::path root = std::filesystem::weakly_canonical(dataDir, ec);
    if (ec) return "";
    auto rel = path.lexically_relative(root);
    if (rel.empty() || *rel.begin() == "..") return "";
    return fileUrl(path.string()) + std::string(fragment);
}

}  // namespace kv
