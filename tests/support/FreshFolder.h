#pragma once
// A folder of the test's own, made empty in the system's folder for temporary files ($TMPDIR,
// else /tmp; on Windows the user's temporary folder) and removed with everything in it when the
// test ends, so that nothing another test or another user left behind is seen.
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace orvel::test {

class FreshFolder {
public:
    FreshFolder() {
        const std::filesystem::path base = std::filesystem::temp_directory_path();
        std::mt19937_64 rng{std::random_device{}()};
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const std::filesystem::path p =
                base / ("orvel-test-" + std::to_string(rng() % 1000000000));
            if (std::filesystem::create_directory(p)) {
                std::filesystem::permissions(p, std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::replace);
                const std::u8string utf8 = p.u8string();
                path_.assign(utf8.begin(), utf8.end());
            }
        }
        if (path_.empty()) throw std::runtime_error("no fresh folder in " + base.string());
    }
    ~FreshFolder() {
        std::error_code ec;
        const std::filesystem::path root = Native();
        // Permissions a test took away are given back, so that the removal reaches everything.
        for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        }
        std::filesystem::permissions(root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(root, ec);
    }
    FreshFolder(const FreshFolder&) = delete;
    FreshFolder& operator=(const FreshFolder&) = delete;

    const std::string& path() const { return path_; } // UTF-8
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::filesystem::path Native() const {
        return std::filesystem::path(std::u8string(path_.begin(), path_.end()));
    }
    std::string path_;
};

// Whether something is at path (UTF-8), links not followed.
inline bool PathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(
               std::filesystem::path(std::u8string(path.begin(), path.end())), ec)
                   .type() != std::filesystem::file_type::not_found &&
           !ec;
}

} // namespace orvel::test
