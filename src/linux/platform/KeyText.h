#pragma once
// What a key press types, as the windows tell keys apart.
class QKeyEvent;

namespace orvel {

// The key produces a character, as a text box would take it: a printable one, or Enter,
// Escape, Backspace, Tab and the other control characters. Not Delete (which X reports as
// the character 0x7F), not a key held with Alt or Meta (a shortcut, not typing), and not the
// keys that produce nothing (Shift, arrows, function keys).
bool ProducesCharacter(const QKeyEvent& e);

// The key types printable text into a box: no control character, no Ctrl, Alt or Meta.
bool TypesPrintableText(const QKeyEvent& e);

} // namespace orvel
