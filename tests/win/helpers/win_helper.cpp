// What the whole-program tests under Wine need from the Windows side:
//   win_helper window W H STOPFILE  a window with a W x H client area, as a host's settings page
//                                   has; prints its handle (decimal) and destroys it once
//                                   STOPFILE exists
//   win_helper close CLASS          posts WM_CLOSE to the first window of that class
//   win_helper endsession CLASS     sends WM_QUERYENDSESSION, then WM_ENDSESSION, as a log-off
//   win_helper suspend CLASS        sends WM_POWERBROADCAST with PBT_APMSUSPEND
//   win_helper count CLASS          prints how many top-level windows of that class there are
//   win_helper children HWND        prints "CLASS WIDTH HEIGHT" of each child window of HWND
//   win_helper boxtext [TITLE]      prints the texts of the message box titled "OrvelBS" (or
//                                   of the window titled TITLE)
//   win_helper monitors             prints "LEFT TOP RIGHT BOTTOM" of each monitor
//   win_helper hold FILE STOPFILE   holds FILE open without sharing until STOPFILE exists
//   win_helper squat KIND STOPFILE  makes the object that the program's instance lock is named
//                                   by first (KIND: mutex, event, semaphore, lockedmutex: a
//                                   mutex that nobody may open; oldname: a mutex under the
//                                   name without the user's SID), prints "held", and keeps it
//                                   until STOPFILE exists
//   win_helper dpichanged CLASS DPI sends the first window of that class WM_DPICHANGED, as a
//                                   move to a monitor of that resolution does (without the
//                                   suggested place); then prints "WIDTH HEIGHT" of its
//                                   client area
// Exit status 2: no window of that class.
#include <windows.h>

#include <sddl.h>

#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

LRESULT CALLBACK HostProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

int MakeWindow(int width, int height, const wchar_t* stopFile) {
    WNDCLASSW c{};
    c.lpfnWndProc = HostProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    c.lpszClassName = L"OrvelBSTestHost";
    RegisterClassW(&c);
    RECT r{0, 0, width, height};
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    HWND w =
        CreateWindowW(L"OrvelBSTestHost", L"Vorschau-Test",
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40, r.right - r.left,
                      r.bottom - r.top, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!w) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(w)));
    std::fflush(stdout);
    SetTimer(w, 1, 50, nullptr);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) {
        if (m.message == WM_TIMER && GetFileAttributesW(stopFile) != INVALID_FILE_ATTRIBUTES) {
            DestroyWindow(w);
            continue;
        }
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
    return 0;
}

// The child windows of parent: "CLASS WIDTH HEIGHT" a line each.
int PrintChildren(HWND parent) {
    if (!IsWindow(parent)) return 2;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t name[256] = {};
        GetClassNameW(c, name, 256);
        RECT r{};
        GetClientRect(c, &r);
        std::printf("%ls %ld %ld\n", name, r.right, r.bottom);
    }
    return 0;
}

// The texts of the message box (a dialog titled "OrvelBS"), or of the window titled title,
// UTF-8, a line each; 2 when none.
int PrintBoxText(const wchar_t* title = nullptr) {
    HWND box = title ? FindWindowW(nullptr, title) : FindWindowW(L"#32770", L"OrvelBS");
    if (!box) return 2;
    SetConsoleOutputCP(CP_UTF8);
    for (HWND c = GetWindow(box, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        wchar_t cls[64] = {}, text[2048] = {};
        GetClassNameW(c, cls, 64);
        if (_wcsicmp(cls, L"Static") != 0 || !GetWindowTextW(c, text, 2048)) continue;
        char utf8[8192] = {};
        WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8, sizeof utf8, nullptr, nullptr);
        std::fwrite(utf8, 1, std::strlen(utf8), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

// Holds FILE open for reading and writing with no sharing, as another program may, until
// STOPFILE exists; prints "held" once it holds it.
int HoldFile(const wchar_t* file, const wchar_t* stopFile) {
    HANDLE h =
        CreateFileW(file, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (GetFileAttributesW(stopFile) == INVALID_FILE_ATTRIBUTES) Sleep(50);
    CloseHandle(h);
    return 0;
}

// The monitors as the program finds them: "LEFT TOP RIGHT BOTTOM" a line each.
int PrintMonitors() {
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR, HDC, LPRECT r, LPARAM) -> BOOL {
            std::printf("%ld %ld %ld %ld\n", r->left, r->top, r->right, r->bottom);
            return TRUE;
        },
        0);
    return 0;
}

// The instance lock's name as the program makes it: the user's SID after a fixed prefix.
std::wstring LockName() {
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string buf(size, '\0');
    std::wstring sid;
    LPWSTR text = nullptr;
    if (GetTokenInformation(token, TokenUser, buf.data(), size, &size) &&
        ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buf.data())->User.Sid, &text)) {
        sid = text;
        LocalFree(text);
    }
    CloseHandle(token);
    return L"Local\\OrvelBS-Einzelinstanz-" + sid;
}

int Squat(const std::wstring& kind, const wchar_t* stopFile) {
    const std::wstring name = kind == L"oldname" ? L"Local\\OrvelBS-Einzelinstanz" : LockName();
    HANDLE h = nullptr;
    if (kind == L"mutex" || kind == L"oldname") {
        h = CreateMutexW(nullptr, TRUE, name.c_str());
    } else if (kind == L"event") {
        h = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
    } else if (kind == L"semaphore") {
        h = CreateSemaphoreW(nullptr, 1, 1, name.c_str());
    } else if (kind == L"lockedmutex") {
        SECURITY_DESCRIPTOR sd;
        InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION);
        ACL acl;
        InitializeAcl(&acl, sizeof acl, ACL_REVISION); // empty: nobody may open it
        SetSecurityDescriptorDacl(&sd, TRUE, &acl, FALSE);
        SECURITY_ATTRIBUTES sa{sizeof sa, &sd, FALSE};
        h = CreateMutexW(&sa, TRUE, name.c_str());
    }
    if (!h) return 1;
    std::printf("held\n");
    std::fflush(stdout);
    while (GetFileAttributesW(stopFile) == INVALID_FILE_ATTRIBUTES) Sleep(50);
    CloseHandle(h);
    return 0;
}

struct Count {
    const wchar_t* cls;
    int n = 0;
};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 5 && std::wcscmp(argv[1], L"window") == 0)
        return MakeWindow(_wtoi(argv[2]), _wtoi(argv[3]), argv[4]);
    if (argc == 2 && std::wcscmp(argv[1], L"boxtext") == 0) return PrintBoxText();
    if (argc == 3 && std::wcscmp(argv[1], L"boxtext") == 0) return PrintBoxText(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"monitors") == 0) return PrintMonitors();
    if (argc == 4 && std::wcscmp(argv[1], L"hold") == 0) return HoldFile(argv[2], argv[3]);
    if (argc == 4 && std::wcscmp(argv[1], L"squat") == 0) return Squat(argv[2], argv[3]);
    if (argc == 4 && std::wcscmp(argv[1], L"dpichanged") == 0) {
        HWND w = FindWindowW(argv[2], nullptr);
        if (!w) return 2;
        const int dpi = _wtoi(argv[3]);
        // No suggested rectangle: a pointer means nothing in the other process.
        DWORD_PTR result = 0;
        SendMessageTimeoutW(w, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0, SMTO_NORMAL, 20000, &result);
        RECT c{};
        GetClientRect(w, &c);
        std::printf("%ld %ld\n", c.right, c.bottom);
        return 0;
    }
    if (argc == 3 && std::wcscmp(argv[1], L"children") == 0)
        return PrintChildren(reinterpret_cast<HWND>(static_cast<UINT_PTR>(_wtoi64(argv[2]))));
    if (argc != 3) return 64;
    const std::wstring what = argv[1];
    if (what == L"count") {
        Count c{argv[2]};
        EnumWindows(
            [](HWND w, LPARAM l) -> BOOL {
                auto* into = reinterpret_cast<Count*>(l);
                wchar_t name[256];
                if (GetClassNameW(w, name, 256) && std::wcscmp(name, into->cls) == 0) ++into->n;
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&c));
        std::printf("%d\n", c.n);
        return 0;
    }
    HWND w = FindWindowW(argv[2], nullptr);
    if (!w) return 2;
    DWORD_PTR result = 0;
    if (what == L"close") return PostMessageW(w, WM_CLOSE, 0, 0) ? 0 : 1;
    if (what == L"endsession") {
        SendMessageTimeoutW(w, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000,
                            &result);
        std::printf("WM_QUERYENDSESSION: %llu\n", static_cast<unsigned long long>(result));
        SendMessageTimeoutW(w, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF, SMTO_NORMAL, 20000, &result);
        return 0;
    }
    if (what == L"suspend") {
        SendMessageTimeoutW(w, WM_POWERBROADCAST, PBT_APMSUSPEND, 0, SMTO_NORMAL, 20000, &result);
        return 0;
    }
    return 64;
}
