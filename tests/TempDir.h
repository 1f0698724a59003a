#pragma once
// A fresh folder of the test's own under the system's temporary folder, removed at the end.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace kv::test {

class TempDir {
  public:
    explicit TempDir(const std::string& kind = "test") {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / ("kvelmo-" + kind + "-XXXXXX")).string();
        if (::mkdtemp(tmpl.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

}  // namespace kv::test
