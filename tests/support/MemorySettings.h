#pragma once
#include "state/Settings.h"

#include <map>
#include <optional>
#include <set>
#include <string>

namespace orvel {

// A store in memory that counts its reads, to show which keys a reader touched.
class MemorySettings : public SettingsStore {
public:
    std::optional<std::string> Get(const std::string& key) override {
        ++reads;
        ++readsOf[key];
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return it->second;
    }
    bool Set(const std::string& key, const std::string& text) override {
        values[key] = text;
        return true;
    }
    bool HoldsText(const std::string& key) override { return numbers.count(key) == 0; }
    std::map<std::string, std::string> values;
    std::set<std::string> numbers; // keys whose value stands for one of another kind
    int reads = 0;                 // every Get
    std::map<std::string, int> readsOf;
};

} // namespace orvel
