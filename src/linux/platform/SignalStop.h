#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

namespace orvel {

// SIGTERM, SIGINT and SIGHUP end a run like a stop without password, so the table is saved.
// The handler only writes to a pipe; the notifier runs onStop on the GUI thread, also inside
// a modal dialog's event loop.
class SignalStop : public QObject {
    Q_OBJECT
public:
    explicit SignalStop(std::function<void()> onStop, QObject* parent = nullptr);
    ~SignalStop() override;
    static bool Received(); // a signal arrived (async-signal-safe flag)

private:
    std::function<void()> onStop_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace orvel
