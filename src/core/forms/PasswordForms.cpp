#include "forms/PasswordForms.h"

#include "run/PasswordHash.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <sodium.h>
#include <stdexcept>
#include <thread>

namespace orvel {

bool StoreNewPassword(SettingsStore& store, MessageBoxService& messages, std::string_view neu,
                      std::string_view confirmation) {
    if (neu != confirmation) {
        messages.Warn(kPasswordMismatch);
        return false;
    }
    bool stored = false;
    try {
        stored = WriteSetting(store, keys::Passwort, HashPassword(neu));
    } catch (const std::runtime_error&) {
        stored = false;
    }
    if (!stored) messages.Warn(kPasswordNotStored);
    return stored;
}

std::string StoredPasswordNotice(const std::string& stored, bool olderFormReplaced) {
    // A text in the older scrambled form is matched as such.
    if (stored.empty() || IsLegacyScramble(stored)) return {};
    if (olderFormReplaced && StoredHashProblem(stored).empty()) return kOlderFormReplacedNotice;
    const std::string problem = StoredHashProblem(stored);
    if (problem.empty()) return {};
    if (problem.find("verlangt") == std::string::npos)
        return "Das gespeicherte Passwort ist beschädigt; kein Passwort kann den "
               "Bildschirmschoner beenden.";
    return "Das gespeicherte Passwort ist zu aufwendig zu prüfen; kein Passwort kann den "
           "Bildschirmschoner beenden.";
}

// What the checking thread and the gate share; whichever lets go last frees it.
struct UnlockGate::Job {
    std::string typed, stored;
    bool matched = false;
    std::atomic<bool> done{false};
    ~Job() {
        if (!typed.empty()) sodium_memzero(typed.data(), typed.size());
    }
};

UnlockGate::UnlockGate(SettingsStore& store, Matcher matcher)
    : store_(store), matcher_(matcher ? std::move(matcher) : Matcher(PasswordMatches)) {}

// A check still running when the run ends is waited for: it takes one hash at most.
UnlockGate::~UnlockGate() {
    for (Check& c : checks_) c.thread.join();
}

void UnlockGate::JoinFinishedChecks() {
    for (auto it = checks_.begin(); it != checks_.end();) {
        if (it->job->done.load(std::memory_order_acquire)) {
            it->thread.join();
            it = checks_.erase(it);
        } else {
            ++it;
        }
    }
}

std::string UnlockGate::Notice(bool olderFormReplaced) const {
    return StoredPasswordNotice(ReadStoredPassword(store_), olderFormReplaced);
}

void UnlockGate::Submit(std::string_view typed) {
    if (state_ != State::Idle) return;
    auto job = std::make_shared<Job>();
    job->typed.assign(typed);
    job->stored = ReadStoredPassword(store_);
    if (const std::string notice = StoredPasswordNotice(job->stored); !notice.empty())
        std::fprintf(stderr, "OrvelBS: %s (%s)\n", notice.c_str(),
                     StoredHashProblem(job->stored).c_str());
    JoinFinishedChecks();
    std::thread thread([job, matcher = matcher_] {
        job->matched = matcher(job->typed, job->stored);
        job->done.store(true, std::memory_order_release);
    });
    checks_.push_back({std::move(thread), job});
    job_ = std::move(job);
    state_ = State::Checking;
}

UnlockGate::Answer UnlockGate::Poll(Clock::time_point now) {
    if (state_ == State::Checking) {
        if (!job_->done.load(std::memory_order_acquire) || now < notBefore_) return Answer::Pending;
        const bool matched = job_->matched;
        // The older scrambled form gives way to a hash at its first unlock.
        if (matched) ReplaceOlderForm(store_, job_->typed, job_->stored);
        job_.reset();
        JoinFinishedChecks(); // the typed text goes with its job
        if (matched) {
            state_ = State::Idle;
            return Answer::Unlocked;
        }
        ++failures_;
        notBefore_ = now + DelayAfter(failures_);
        state_ = State::Holding;
    }
    if (state_ == State::Holding) {
        if (now < notBefore_) return Answer::Pending;
        state_ = State::Idle;
        return Answer::Refused;
    }
    return Answer::Pending;
}

bool UnlockGate::Checking() const {
    return state_ == State::Checking && !job_->done.load(std::memory_order_acquire);
}

void UnlockGate::Abandon() {
    job_.reset();
    state_ = State::Idle;
    JoinFinishedChecks();
}

std::chrono::milliseconds UnlockGate::DelayAfter(int wrongPasswords) {
    using std::chrono::milliseconds;
    constexpr milliseconds kFirst{1000}, kLongest{30000};
    if (wrongPasswords <= 0) return milliseconds{0};
    milliseconds d = kFirst;
    for (int i = 1; i < wrongPasswords && d < kLongest; ++i) d *= 2;
    return std::min(d, kLongest);
}

} // namespace orvel
