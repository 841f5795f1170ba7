#include "platform/SingleInstance.h"

#include <QLockFile>
#include <QString>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace orvel {
namespace {

// A folder that only this user can change: ours, no link, no write bit for group or others.
bool PrivateFolder(const std::string& path) {
    struct stat st {};
    if (path.empty() || path[0] != '/' || ::lstat(path.c_str(), &st) != 0) return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 022) == 0;
}

// Makes path and its missing parents; the last one mode 0700. Returns the errno of a failure.
int MakePrivateFolder(const std::string& path) {
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        const std::string parent = path.substr(0, slash);
        if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    return PrivateFolder(path) ? 0 : EPERM;
}

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

} // namespace

SingleInstance::SingleInstance() = default;
SingleInstance::~SingleInstance() = default;

bool SingleInstance::FindFolder() {
    if (!folder_.empty()) return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && PrivateFolder(runtime)) {
        folder_ = runtime;
        return true;
    }
    std::string cache;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && c[0] == '/')
        cache = c;
    else if (const std::string home = HomeFolder(); !home.empty())
        cache = home + "/.cache";
    if (cache.empty()) {
        failure_ = "Es gibt keinen eigenen Ordner für die Sperrdatei (weder XDG_RUNTIME_DIR noch "
                   "HOME ist gesetzt).";
        return false;
    }
    const std::string own = cache + "/OrvelBS";
    if (const int err = MakePrivateFolder(own)) {
        failure_ = "Der Ordner \"" + own +
                   "\" für die Sperrdatei lässt sich nicht anlegen oder "
                   "gehört nicht allein diesem Benutzer (" +
                   std::strerror(err) + ").";
        return false;
    }
    folder_ = own;
    return true;
}

SingleInstance::Result SingleInstance::TryAcquire() {
    if (!FindFolder()) return Result::Failed;
    if (!lock_) {
        lock_ = std::make_unique<QLockFile>(QString::fromStdString(folder_ + "/OrvelBS.lock"));
        lock_->setStaleLockTime(0); // only a dead owner makes the lock stale, never its age
    }
    if (lock_->tryLock(0)) return Result::Acquired;
    if (lock_->error() == QLockFile::LockFailedError) return Result::Held;
    failure_ = "Die Sperrdatei in \"" + folder_ + "\" lässt sich nicht anlegen" +
               (lock_->error() == QLockFile::PermissionError ? " (keine Berechtigung)."
                                                             : " (Ordner voll?).");
    return Result::Failed;
}

SingleInstance::Result SingleInstance::AcquireWithin(int milliseconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        const Result r = TryAcquire();
        if (r != Result::Held || std::chrono::steady_clock::now() >= until) return r;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

} // namespace orvel
