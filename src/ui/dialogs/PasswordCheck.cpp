#include "dialogs/PasswordCheck.h"

#include "run/PasswordHash.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <memory>
#include <sodium.h>
#include <thread>

namespace orvel {
namespace {

// What the checking thread and this one share; whichever lets go last frees it.
struct Check {
    std::string typed, stored;
    bool matched = false;
    std::atomic<bool> done{false};
    ~Check() {
        if (!typed.empty()) sodium_memzero(typed.data(), typed.size());
    }
};

} // namespace

std::optional<bool> CheckPasswordAside(std::string_view typed, const std::string& stored,
                                       const std::function<bool()>& abandoned) {
    if (!IsLegacyScramble(stored))
        if (const std::string problem = StoredHashProblem(stored); !problem.empty())
            std::fprintf(stderr, "OrvelBS: %s; no password unlocks it.\n", problem.c_str());
    auto check = std::make_shared<Check>();
    check->typed.assign(typed);
    check->stored = stored;
    std::thread([check] {
        check->matched = PasswordMatches(check->typed, check->stored);
        check->done.store(true, std::memory_order_release);
    }).detach();

    QEventLoop wait;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (check->done.load(std::memory_order_acquire) || abandoned()) wait.quit();
    });
    poll.start();
    if (!check->done.load(std::memory_order_acquire)) wait.exec(QEventLoop::AllEvents);
    if (!check->done.load(std::memory_order_acquire)) return std::nullopt;
    return check->matched;
}

} // namespace orvel
