#include "os/SystemFolder.h"

#include <array>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel::os {

bool FolderBelongsToSystem(const std::string& folder) {
    std::error_code ec;
    // Links resolved first: /bin is /usr/bin on a merged system, and a link in the user's
    // folder may point into an install prefix.
    const std::filesystem::path real = std::filesystem::canonical(folder, ec);
    struct stat st {};
    if (ec || ::stat(real.c_str(), &st) != 0) return true;
    if (st.st_uid != ::geteuid() || ::access(real.c_str(), W_OK) != 0) return true;

    static constexpr std::array<std::string_view, 10> kSystemTrees = {
        "/usr", "/opt", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32", "/snap", "/etc"};
    const std::string text = real.string();
    for (std::string_view tree : kSystemTrees) {
        if (text == tree || (text.starts_with(tree) && text[tree.size()] == '/')) return true;
    }
    for (const auto& part : real) {
        if (part == "libexec") return true;
    }
    const std::string name = real.filename().string();
    return name == "bin" || name == "sbin";
}

} // namespace orvel::os
