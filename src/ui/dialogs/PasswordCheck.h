#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvel {

// Checks a typed password against the stored text on a thread of its own, while this thread
// goes on handling its events (a stop by signal, repaints), so that a slow hash never holds
// the run. Returns whether it matched, or nothing when abandoned() became true first; the
// check then finishes unseen on its thread. A stored hash that is refused without being tried
// is named on standard error.
std::optional<bool> CheckPasswordAside(std::string_view typed, const std::string& stored,
                                       const std::function<bool()>& abandoned);

} // namespace orvel
