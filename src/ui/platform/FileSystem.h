#pragma once
#include "forms/FormServices.h"

#include <string>

namespace orvel {

class RealFileSystem final : public FileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
};

} // namespace orvel
