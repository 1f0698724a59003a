#pragma once
#include <string>

#include "platform/Resources.h"

namespace kv {

// The whole of a file, read in one go; on failure an empty result and `why` says what went
// wrong (a folder is not a file).
std::string readWholeFile(const std::string& path, std::string& why);

// Text resources read from the files of one folder.
class FileResources : public Resources {
  public:
    explicit FileResources(std::string dir) : dir_(std::move(dir)) {}
    std::string readText(std::string_view name) const override;

  private:
    std::string dir_;
};

}  // namespace kv
