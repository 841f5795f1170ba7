#pragma once
// Runs a check as a user who is not root, so that file modes mean what they mean to a user:
// in a child process that takes the id kTestUser when the tests run as root, in the test's own
// process otherwise. The check's text comes back through a pipe.
#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvel::test {

inline constexpr uid_t kTestUser = 41001;

// The user the checks run as.
inline uid_t CheckUser() {
    return ::geteuid() == 0 ? kTestUser : ::geteuid();
}

// Gives path to the check user (when root), with mode (a link keeps its own).
inline void GiveToCheckUser(const std::string& path, mode_t mode) {
    if (::geteuid() == 0) {
        [[maybe_unused]] const int rc = ::lchown(path.c_str(), kTestUser, kTestUser);
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) ::chmod(path.c_str(), mode);
}

inline std::string AsUser(const std::function<std::string()>& check) {
    if (::geteuid() != 0) return check();
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        std::string out = "setuid failed";
        if (::setgid(kTestUser) == 0 && ::setuid(kTestUser) == 0) out = check();
        out = "=" + out;
        [[maybe_unused]] const ssize_t n = ::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    ::waitpid(child, nullptr, 0);
    return got.empty() ? "no answer" : got.substr(1);
}

} // namespace orvel::test
