#pragma once
#include "run/Services.h"

#include <string>

namespace orvel {

class RealFileSystem final : public FileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool RemoveFile(const std::string& path) override;
};

} // namespace orvel
