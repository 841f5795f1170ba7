#pragma once
#include "state/Settings.h"

#include <map>
#include <optional>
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
    std::map<std::string, std::string> values;
    int reads = 0; // every Get
    std::map<std::string, int> readsOf;
};

} // namespace orvel
