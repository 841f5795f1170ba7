#pragma once
// The keyboard and the pointer held for this program while the saver is on the screen.
class QWindow;

namespace orvel {

// An active X grab of the keyboard and the pointer on one of the program's windows, taken so
// that the program's own windows still get their events as usual (the unlock dialog its keys
// and clicks), while no key or click reaches another client and the window manager's
// shortcuts, which wait for keys that nobody holds, do nothing. Only on X11; elsewhere Take
// holds nothing and says so.
class InputGrab {
public:
    InputGrab() = default;
    InputGrab(const InputGrab&) = delete;
    InputGrab& operator=(const InputGrab&) = delete;
    ~InputGrab() { Release(); }

    // Both held by window afterwards (taken anew when held already, which costs a round trip
    // to the server); false when either is held by another client or the window is unmapped.
    bool Take(QWindow* window);
    void Release();
    // Whether a grab means anything here: on X11 any client may take the keyboard, and
    // whoever holds it gets the keys.
    static bool Possible();
    bool Held() const { return keyboard_ && pointer_; }
    bool KeyboardHeld() const { return keyboard_; }

private:
    bool keyboard_ = false, pointer_ = false;
};

// While this program holds the pointer, it shows the normal arrow wherever it is (true), or
// the cursor of the window it is over, which is none over the saver (false). Without a grab
// of this program's, nothing happens.
void ShowGrabbedPointer(bool arrow);

} // namespace orvel
