#pragma once
// A folder of the test's own, made empty under $TMPDIR (or /tmp) and removed with everything in
// it when the test ends, so that nothing another test or another user left behind is seen.
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace orvel::test {

class FreshFolder {
public:
    FreshFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvel-test-XXXXXX";
        if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp: " + templ);
        path_ = templ;
    }
    ~FreshFolder() {
        std::error_code ec;
        // Permissions a test took away are given back, so that the removal reaches everything.
        for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace orvel::test
