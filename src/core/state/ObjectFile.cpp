#include "state/ObjectFile.h"

#include <bit>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvel {
namespace {

std::uint64_t ToLittle(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little)
        return v;
    else
        return __builtin_bswap64(v);
}

struct Fd {
    int fd = -1;
    explicit Fd(int f) : fd(f) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
};

bool WriteAll(int fd, const unsigned char* p, std::size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

constexpr char kTempPrefix[] = ".OrvelBS-save-"; // then the saving process's id, "-", six more

// A save killed before its rename leaves its temporary file behind. The name carries the id of
// the process that wrote it; once no such process exists, the file belongs to no save still
// running, so it is removed before the next save adds its own. A file of a live process (a
// save under way elsewhere) is never touched.
void RemoveStaleTemporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const std::size_t prefixLength = sizeof kTempPrefix - 1;
    while (dirent* e = ::readdir(dir)) {
        const char* name = e->d_name;
        if (std::strncmp(name, kTempPrefix, prefixLength) != 0) continue;
        const char* digits = name + prefixLength;
        char* end = nullptr;
        errno = 0;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || errno != 0 || pid <= 0 || *end != '-' || std::strlen(end + 1) != 6)
            continue;
        if (pid == ::getpid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue; // alive
        struct stat st {};
        if (::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) ::unlinkat(::dirfd(dir), name, 0);
    }
    ::closedir(dir);
}

} // namespace

void EncodeRecord(const ObjectRecord& r, unsigned char out[kRecordSize]) {
    const double v[6] = {r.X, r.Y, r.Z, r.VX, r.VY, r.VZ};
    for (int k = 0; k < 6; ++k) {
        std::uint64_t bits = ToLittle(std::bit_cast<std::uint64_t>(v[k]));
        std::memcpy(out + 8 * k, &bits, 8);
    }
}

ObjectRecord DecodeRecord(const unsigned char in[kRecordSize]) {
    double v[6];
    for (int k = 0; k < 6; ++k) {
        std::uint64_t bits;
        std::memcpy(&bits, in + 8 * k, 8);
        v[k] = std::bit_cast<double>(ToLittle(bits));
    }
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

LoadResult LoadObjectFile(const std::string& path) {
    LoadResult res;
    // Non-blocking so that a FIFO or device named as the object file cannot hang the open;
    // anything but a regular file is refused below.
    Fd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (f.fd < 0) return {FileStatus::CannotOpen, {}, errno};
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return {FileStatus::CannotOpen, {}, errno};
    if (!S_ISREG(st.st_mode))
        return {FileStatus::CannotOpen, {}, S_ISDIR(st.st_mode) ? EISDIR : EINVAL};
    ::fcntl(f.fd, F_SETFL, ::fcntl(f.fd, F_GETFL) & ~O_NONBLOCK);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const std::uint64_t records = size == 0 ? 1 : (size + kRecordSize - 1) / kRecordSize;
    if (records > static_cast<std::uint64_t>(kMaxObjects))
        return {FileStatus::TooManyRecords, {}, 0};

    std::vector<unsigned char> bytes(records * kRecordSize, 0);
    std::size_t got = 0;
    while (got < size) {
        ssize_t r = ::read(f.fd, bytes.data() + got, bytes.size() - got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return {FileStatus::ReadFailed, {}, errno};
        }
        if (r == 0) break; // the file shrank meanwhile: what is missing stays zero
        got += static_cast<std::size_t>(r);
    }
    res.objects.resize(records);
    for (std::size_t i = 0; i < records; ++i)
        res.objects[i] = DecodeRecord(&bytes[i * kRecordSize]);
    return res;
}

SaveResult SaveObjectFile(const std::string& path, const std::vector<ObjectRecord>& objects,
                          int count) {
    if (count < 0) count = 0;
    if (static_cast<std::size_t>(count) > objects.size()) count = static_cast<int>(objects.size());

    // Replace the file a link points to, not the link.
    std::string target = path;
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        target = real;
        std::free(real);
    }
    mode_t mode = 0644;
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return {FileStatus::NotWritable, EISDIR};
        if (::access(target.c_str(), W_OK) != 0) return {FileStatus::NotWritable, errno};
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }

    RemoveStaleTemporaries(FolderOf(target));
    std::string tmp = FolderOf(target) + "/" + kTempPrefix + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0) return {FileStatus::WriteFailed, errno};
    Fd f(fd);
    auto fail = [&](int err) {
        ::unlink(name.data());
        return SaveResult{FileStatus::WriteFailed, err};
    };

    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * kRecordSize);
    for (int i = 0; i < count; ++i)
        EncodeRecord(objects[i], &bytes[static_cast<std::size_t>(i) * kRecordSize]);
    if (!WriteAll(fd, bytes.data(), bytes.size())) return fail(errno);
    if (::fchmod(fd, mode) != 0) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
    const int closed = ::close(fd);
    f.fd = -1;
    if (closed != 0) return fail(errno);
    if (::rename(name.data(), target.c_str()) != 0) return fail(errno);

    // Make the rename itself durable.
    Fd dir(::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
    return {};
}

std::string DescribeFileError(FileStatus status, int error, const std::string& path, bool saving) {
    std::string reason;
    switch (status) {
    case FileStatus::Ok:
        return {};
    case FileStatus::TooManyRecords:
        reason = "Die Datei enthält mehr als 32767 Objekte.";
        break;
    case FileStatus::NotWritable:
        reason = error == EROFS ? "Der Datenträger ist schreibgeschützt."
                                : "Die Datei darf nicht überschrieben werden.";
        break;
    default:
        switch (error) {
        case ENOENT:
            reason = saving ? "Der Ordner existiert nicht." : "Die Datei existiert nicht.";
            break;
        case EACCES:
        case EPERM:
            reason = "Zugriff verweigert.";
            break;
        case EROFS:
            reason = "Der Datenträger ist schreibgeschützt.";
            break;
        case ENOSPC:
        case EDQUOT:
            reason = "Auf dem Datenträger ist nicht genug Platz.";
            break;
        case EISDIR:
            reason = "Der Pfad ist ein Ordner.";
            break;
        default:
            reason = std::string("Fehler: ") + std::strerror(error);
            break;
        }
    }
    if (saving)
        return "Die Objekte konnten nicht in der Datei \"" + path + "\" gespeichert werden. " +
               reason + " Die bisherige Datei bleibt unverändert.";
    return "Die Objektdatei \"" + path + "\" kann nicht gelesen werden. " + reason +
           " Die Datei bleibt unverändert.";
}

} // namespace orvel
