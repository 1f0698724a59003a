#pragma once
#include <string>

#include "platform/Resources.h"

namespace kv {

// Text resources read from the files of one folder.
class FileResources : public Resources {
  public:
    explicit FileResources(std::string dir) : dir_(std::move(dir)) {}
    std::string readText(std::string_view name) const override;

  private:
    std::string dir_;
};

}  // namespace kv
