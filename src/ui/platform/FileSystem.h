#pragma once
#include <string>

namespace orvel {

// The file-exists test and the file deletion that the program uses.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    virtual bool FileExists(const std::string& path) = 0;
    // Deletes without forcing: a file without write permission stays. False if not deleted.
    virtual bool DeleteFile(const std::string& path) = 0;
};

class RealFileSystem final : public FileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool DeleteFile(const std::string& path) override;
};

} // namespace orvel
