#pragma once
// What the two password dialogs decide: storing a new password, and the unlock check with its
// growing delay after wrong passwords.
#include "run/Services.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvel {

// OK of the set-password dialog: entries that differ are refused with a warning; agreeing ones
// are stored as the password's hash (both empty: the empty text, no protection). A store that
// fails is said, since the user would otherwise believe in a password that is not in force.
// True when stored: the dialog then closes and forgets both entries.
bool StoreNewPassword(SettingsStore& store, MessageBoxService& messages, std::string_view neu,
                      std::string_view confirmation);

inline const std::string kPasswordMismatch = "Passwort und Bestätigung stimmen nicht überein.";
inline const std::string kPasswordNotStored = "Das Passwort konnte nicht gespeichert werden.";

// A German line for the unlock dialog when the stored text is one that no typed password can
// match (damaged, or asking for more work than the program allows), or, where this start
// replaced the older scrambled form by a hash (olderFormReplaced), the advice to set a new
// password; "" otherwise.
std::string StoredPasswordNotice(const std::string& stored, bool olderFormReplaced = false);

// The unlock dialog's check, kept for the whole run (the dialog itself may be discarded and
// made anew). A check runs on a thread of its own, so that the dialog's thread goes on with
// its events (a stop by signal, repaints) while a slow hash is computed. After every wrong
// password the answer is held back for a delay that grows with the number of wrong passwords
// in this run, so that passwords cannot be tried at the speed of the hash; no answer, right or
// wrong, comes before the last delay has run out, also when the dialog was closed meanwhile.
class UnlockGate {
public:
    using Clock = std::chrono::steady_clock;
    using Matcher = std::function<bool(std::string_view typed, const std::string& stored)>;

    explicit UnlockGate(SettingsStore& store, Matcher matcher = {});
    ~UnlockGate();
    UnlockGate(const UnlockGate&) = delete;
    UnlockGate& operator=(const UnlockGate&) = delete;

    // The notice for the stored password, read anew (StoredPasswordNotice).
    std::string Notice(bool olderFormReplaced = false) const;

    // Starts checking typed against the stored password; ignored while a check is pending.
    void Submit(std::string_view typed);
    enum class Answer { Pending, Unlocked, Refused };
    // Pending until the check is done and the delay has run out; then the answer, once.
    Answer Poll(Clock::time_point now);
    // The dialog closed before the answer: the check finishes unseen, the delay stays.
    void Abandon();
    bool Pending() const { return state_ != State::Idle; }
    bool Checking() const; // a submitted check has not finished on its thread

    int WrongPasswords() const { return failures_; }

    // The delay after the n-th wrong password of a run: 1 s, doubled each time, at most 30 s.
    static std::chrono::milliseconds DelayAfter(int wrongPasswords);

private:
    struct Job;
    enum class State { Idle, Checking, Holding };
    // A check's thread and what it works on: joined once done, or when the gate goes. (A
    // thread detached at its start is sometimes never run by mingw-w64's threads under Wine.)
    struct Check {
        std::thread thread;
        std::shared_ptr<Job> job;
    };
    void JoinFinishedChecks();
    SettingsStore& store_;
    Matcher matcher_;
    std::shared_ptr<Job> job_;
    std::vector<Check> checks_; // the current check and any abandoned one still running
    State state_ = State::Idle;
    int failures_ = 0;
    Clock::time_point notBefore_{};
};

} // namespace orvel
