#include "platform/SingleInstance.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace orvel {
namespace {

std::string HomeFolder() {
    if (const char* h = std::getenv("HOME"); h && *h) return h;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

const char* RoleText(SingleInstance::Role role) {
    switch (role) {
    case SingleInstance::Role::Dialog:
        return "dialog\n";
    case SingleInstance::Role::Screens:
        return "screens\n";
    case SingleInstance::Role::Host:
        return "host\n";
    case SingleInstance::Role::Unknown:
        break;
    }
    return "";
}

// The process that holds an flock on the file of st, from /proc/locks ("N: FLOCK ADVISORY
// WRITE PID MAJ:MIN:INODE ..."; the dev numbers in hex); 0 when none is listed.
pid_t FlockHolder(const struct stat& st) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream in(line);
        std::string number, kind, mode, access, pid, where;
        in >> number >> kind;
        if (kind == "->") continue; // a waiter, not the holder
        in >> mode >> access >> pid >> where;
        if (kind != "FLOCK") continue;
        unsigned maj = 0, min = 0;
        unsigned long long inode = 0;
        if (std::sscanf(where.c_str(), "%x:%x:%llu", &maj, &min, &inode) != 3) continue;
        if (maj == major(st.st_dev) && min == minor(st.st_dev) && inode == st.st_ino)
            return static_cast<pid_t>(std::atol(pid.c_str()));
    }
    return 0;
}

std::string ProcessName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

bool RunsOrvelBS(pid_t pid) {
    if (pid == ::getpid()) return true;
    const std::string proc = "/proc/" + std::to_string(pid);
    struct stat theirs {
    }, ours{};
    if (::stat((proc + "/exe").c_str(), &theirs) == 0 && ::stat("/proc/self/exe", &ours) == 0 &&
        theirs.st_dev == ours.st_dev && theirs.st_ino == ours.st_ino)
        return true;
    // Another copy of the program (an installed one beside a build): named so. The kernel
    // cuts the name at 15 characters.
    return ProcessName(pid).rfind("OrvelBS", 0) == 0;
}

} // namespace

SingleInstance::SingleInstance(std::string sessionFolder) : session_(std::move(sessionFolder)) {}
SingleInstance::~SingleInstance() = default;

std::string SingleInstance::DefaultSessionFolder() {
    return "/run/user/" + std::to_string(::getuid());
}

bool SingleInstance::FindFolder() {
    if (folderFd_.Valid()) return true;
    auto use = [this](os::TrustedFolder& t, const std::string& path) {
        if (t.status != os::TrustedFolder::Status::Ok) return false;
        folderFd_ = std::move(t.fd);
        folder_ = path;
        return true;
    };
    // A runtime folder that is set but not trusted is passed over for the cache folder; only
    // where the variable is not set at all (some hosts drop it) is the session folder the
    // runtime folder. So every process of a session meets in one folder, and one started with
    // a runtime folder of its own (a test) meets nobody else.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        os::TrustedFolder t = os::OpenTrustedFolder(runtime, false);
        if (use(t, runtime)) return true;
    } else if ((!runtime || !*runtime) && !session_.empty()) {
        os::TrustedFolder t = os::OpenTrustedFolder(session_, false);
        if (use(t, session_)) return true;
    }
    std::string cache;
    if (const char* c = std::getenv("XDG_CACHE_HOME"); c && c[0] == '/')
        cache = c;
    else if (const std::string home = HomeFolder(); !home.empty() && home[0] == '/')
        cache = home + "/.cache";
    if (cache.empty()) {
        failure_ = "Es gibt keinen eigenen Ordner für die Sperrdatei (weder XDG_RUNTIME_DIR noch "
                   "HOME ist gesetzt).";
        return false;
    }
    const std::string own = cache + "/OrvelBS";
    os::TrustedFolder t = os::OpenTrustedFolder(own, true);
    if (use(t, own)) return true;
    if (t.status == os::TrustedFolder::Status::Untrusted)
        failure_ = "Der Ordner \"" + t.culprit + "\" auf dem Weg zur Sperrdatei in \"" + own +
                   "\" gehört nicht allein diesem Benutzer (oder root) oder ist für andere "
                   "beschreibbar.";
    else
        failure_ = "Der Ordner \"" + own + "\" für die Sperrdatei lässt sich nicht anlegen (" +
                   std::strerror(t.error) + ").";
    return false;
}

SingleInstance::Result SingleInstance::TryAcquire() {
    if (held_) return Result::Acquired;
    if (!FindFolder()) return Result::Failed;
    if (!lockFd_.Valid()) {
        lockFd_.Reset(::openat(folderFd_.Get(), "OrvelBS.lock",
                               O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
        struct stat st {};
        if (!lockFd_.Valid() || ::fstat(lockFd_.Get(), &st) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != ::geteuid()) {
            const int error = lockFd_.Valid() ? EPERM : errno;
            lockFd_.Reset();
            failure_ = "Die Sperrdatei in \"" + folder_ + "\" lässt sich nicht anlegen (" +
                       (error == ELOOP || error == EPERM
                            ? std::string("dort liegt etwas anderes als eine eigene Datei")
                            : std::string(std::strerror(error))) +
                       ").";
            return Result::Failed;
        }
        // A second name elsewhere (a hard link to a file of the user's): the role written
        // into the lock would overwrite that file.
        if (st.st_nlink != 1) {
            lockFd_.Reset();
            failure_ = "Die Sperrdatei \"" + folder_ +
                       "/OrvelBS.lock\" hat noch einen anderen Namen (eine harte Verknüpfung) "
                       "und wird nicht benutzt; sie lässt sich löschen.";
            return Result::Failed;
        }
    }
    if (::flock(lockFd_.Get(), LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        if (::ftruncate(lockFd_.Get(), 0) != 0) { /* the role is a hint only */
        }
        return Result::Acquired;
    }
    if (errno == EWOULDBLOCK || errno == EINTR) return Result::Held;
    failure_ = "Die Sperrdatei in \"" + folder_ + "\" lässt sich nicht sperren (" +
               std::strerror(errno) + ").";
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

void SingleInstance::SetRole(Role role) {
    if (!held_) return;
    const char* text = RoleText(role);
    const auto n = static_cast<off_t>(std::strlen(text));
    if (::ftruncate(lockFd_.Get(), 0) != 0 ||
        ::pwrite(lockFd_.Get(), text, static_cast<std::size_t>(n), 0) != n) {
        // Without it a later copy waits a little longer before it draws on its own.
    }
}

bool SingleInstance::HolderIsOrvelBS() const {
    if (!lockFd_.Valid() || held_) return true;
    struct stat st {};
    if (::fstat(lockFd_.Get(), &st) != 0) return true;
    const pid_t holder = FlockHolder(st);
    return holder <= 0 || RunsOrvelBS(holder);
}

std::string SingleInstance::HolderText() const {
    struct stat st {};
    pid_t holder = 0;
    if (lockFd_.Valid() && ::fstat(lockFd_.Get(), &st) == 0) holder = FlockHolder(st);
    return "Die Sperre von OrvelBS (\"" + folder_ + "/OrvelBS.lock\") hält ein anderes Programm" +
           (holder > 0
                ? " (Prozess " + std::to_string(holder) + ", \"" + ProcessName(holder) + "\")"
                : std::string()) +
           ", kein laufender OrvelBS.";
}

SingleInstance::Role SingleInstance::HolderRole() const {
    if (!lockFd_.Valid() || held_ || !HolderIsOrvelBS()) return Role::Unknown;
    char buf[16] = {};
    const ssize_t n = ::pread(lockFd_.Get(), buf, sizeof buf - 1, 0);
    if (n <= 0) return Role::Unknown;
    const std::string text(buf, static_cast<std::size_t>(n));
    for (Role r : {Role::Dialog, Role::Screens, Role::Host})
        if (text == RoleText(r)) return r;
    return Role::Unknown;
}

} // namespace orvel
