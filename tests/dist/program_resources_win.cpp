// Usage: program_resources_win PROGRAM VERSION
// The resources that Windows reads from the program without starting it: the version (as
// Explorer's properties show it), the icon, and the manifest that asks for per-monitor DPI
// awareness and version 6 of the common controls. Exit status 0 when all are there.
#include <cstdio>
#include <string>
#include <vector>
#include <windows.h>

namespace {

// A failed check only counts here, so one run reports every failure it reaches; the sum decides
// the exit status.
int failures = 0;

void Check(bool ok, const char* what) {
    std::printf("%s: %s\n", ok ? "ok" : "FAIL", what);
    if (!ok) ++failures;
}

// Copies the resource's bytes, so the text does not depend on the module staying loaded. A missing
// resource gives an empty string, in which the searches below find nothing and fail as ordinary
// checks.
std::string Resource(HMODULE module, LPCWSTR type, LPCWSTR name) {
    const HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    const HGLOBAL loaded = LoadResource(module, found);
    const char* data = static_cast<const char*>(LockResource(loaded));
    return data ? std::string(data, SizeofResource(module, found)) : std::string();
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 3) return 2;
    const std::wstring program = argv[1];
    unsigned major = 0, minor = 0, patch = 0;
    // All three numbers are required: "1.2" converts only two and ends with status 2, as wrong
    // usage does.
    if (std::swscanf(argv[2], L"%u.%u.%u", &major, &minor, &patch) != 3) return 2;

    DWORD ignored = 0;
    std::vector<unsigned char> info(GetFileVersionInfoSizeW(program.c_str(), &ignored));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT size = 0;
    // The order matters: each step needs the one before, and a file without version data gives an
    // empty buffer. fixed points into info, so info must outlive it.
    const bool hasVersion =
        !info.empty() &&
        GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()) &&
        VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &size) && fixed;
    // Each half holds two 16-bit numbers: 1.2.3 must give 0x00010002 and 0x00030000, so the fourth
    // number has to be 0.
    Check(hasVersion && fixed->dwFileVersionMS == (major << 16 | minor) &&
              fixed->dwFileVersionLS == patch << 16 &&
              fixed->dwProductVersionMS == (major << 16 | minor),
          "file and product version");
    wchar_t* text = nullptr;
    Check(hasVersion &&
              VerQueryValueW(info.data(), L"\\StringFileInfo\\040704B0\\ProductVersion",
                             reinterpret_cast<void**>(&text), &size) &&
              std::wstring(text) == std::wstring(argv[2]),
          "the version text, in German");

    // Loaded as data, the program's code does not run.
    const HMODULE module = LoadLibraryExW(
        program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    Check(module != nullptr, "the program's resources can be read");
    // With a null module FindResourceW would search this test program instead.
    if (!module) return 1;
    Check(FindResourceW(module, MAKEINTRESOURCEW(1), RT_GROUP_ICON) != nullptr, "an icon");
    const std::string manifest = Resource(module, RT_MANIFEST, MAKEINTRESOURCEW(1));
    Check(manifest.find("<dpiAwareness") != std::string::npos &&
              manifest.find("PerMonitorV2") != std::string::npos,
          "per-monitor DPI awareness (v2)");
    Check(manifest.find("Microsoft.Windows.Common-Controls") != std::string::npos &&
              manifest.find("version=\"6.0.0.0\"") != std::string::npos,
          "common controls version 6");
    FreeLibrary(module);
    return failures == 0 ? 0 : 1;
}
