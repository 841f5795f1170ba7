#include "state/ObjectFile.h"

#include "os/FileReplace.h"
#include "state/MessageText.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace orvel {
namespace {

std::uint64_t ToLittle(std::uint64_t v) {
    if constexpr (std::endian::native == std::endian::little)
        return v;
    else
        return __builtin_bswap64(v);
}

constexpr char kTempPrefix[] = ".OrvelBS-save-"; // then the saving process's id, "-", six more

FileStatus FromOutcome(os::FileOutcome o) {
    switch (o) {
    case os::FileOutcome::Ok:
        return FileStatus::Ok;
    case os::FileOutcome::UnsafeLink:
        return FileStatus::UnsafeLink;
    case os::FileOutcome::NotRegular:
    case os::FileOutcome::NotWritable:
        return FileStatus::NotWritable;
    case os::FileOutcome::TooLarge:
    case os::FileOutcome::ReadFailed:
    case os::FileOutcome::Failed:
        break;
    }
    return FileStatus::WriteFailed;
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
    const std::uint64_t limit = static_cast<std::uint64_t>(kMaxObjects) * kRecordSize;
    const os::ReadResult f = os::ReadFileContent(path, limit);
    switch (f.outcome) {
    case os::FileOutcome::Ok:
        break;
    case os::FileOutcome::UnsafeLink:
        return {FileStatus::UnsafeLink, {}, 0};
    case os::FileOutcome::TooLarge:
        return {FileStatus::TooManyRecords, {}, 0};
    case os::FileOutcome::ReadFailed:
        return {FileStatus::ReadFailed, {}, f.error};
    default:
        return {FileStatus::CannotOpen, {}, f.error};
    }
    // A final record shorter than 48 bytes keeps what is there; the rest is zero.
    const std::size_t size = f.bytes.size();
    const std::size_t records = size == 0 ? 1 : (size + kRecordSize - 1) / kRecordSize;
    std::vector<unsigned char> bytes(records * kRecordSize, 0);
    std::copy(f.bytes.begin(), f.bytes.end(), bytes.begin());
    res.objects.resize(records);
    for (std::size_t i = 0; i < records; ++i)
        res.objects[i] = DecodeRecord(&bytes[i * kRecordSize]);
    return res;
}

SaveResult SaveObjectFile(const std::string& path, const std::vector<ObjectRecord>& objects,
                          int count) {
    if (count < 0) count = 0;
    if (static_cast<std::size_t>(count) > objects.size()) count = static_cast<int>(objects.size());

    std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * kRecordSize);
    for (int i = 0; i < count; ++i)
        EncodeRecord(objects[i], &bytes[static_cast<std::size_t>(i) * kRecordSize]);
    const os::ReplaceResult r = os::ReplaceFileContent(path, bytes, kTempPrefix);
    // A folder that is not there: say whether it merely does not exist or cannot be made.
    if (r.outcome == os::FileOutcome::Failed && r.error == ENOENT)
        return {FileStatus::FolderMissing, os::MissingFolderCause(path)};
    return {FromOutcome(r.outcome), r.error};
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
    case FileStatus::UnsafeLink:
        reason = "Der Pfad führt über eine Verknüpfung, die ein anderer Benutzer in einem "
                 "gemeinsamen Ordner angelegt hat; ihr wird nicht gefolgt.";
        break;
    case FileStatus::FolderMissing:
        reason = "Der Ordner existiert nicht";
        if (error == ENOENT)
            reason += ".";
        else
            reason += " und kann nicht angelegt werden: " + SystemErrorText(error);
        break;
    default:
        switch (error) {
        case ENOENT:
            reason = saving ? "Der Ordner existiert nicht." : "Die Datei existiert nicht.";
            break;
        case EACCES:
        case EPERM:
            reason = saving ? "Zugriff verweigert: In den Ordner darf nicht geschrieben werden."
                            : "Zugriff verweigert.";
            break;
        default:
            reason = SystemErrorText(error);
            break;
        }
    }
    const std::string shown = ShortenForMessage(path);
    if (saving)
        return "Die Objekte konnten nicht in der Datei \"" + shown + "\" gespeichert werden. " +
               reason + " Die bisherige Datei bleibt unverändert.";
    return "Die Objektdatei \"" + shown + "\" kann nicht gelesen werden. " + reason +
           " Die Datei bleibt unverändert.";
}

} // namespace orvel
