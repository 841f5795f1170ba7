#pragma once
// The name of a parameterised test's case, made from its description ("a link to /dev/zero"
// becomes a_link_to_dev_zero): the same from one build to the next, and readable in ctest's
// list. Give it as the last argument of INSTANTIATE_TEST_SUITE_P for a case type with a `what`.
#include <cctype>
#include <gtest/gtest.h>
#include <string>

namespace orvel::test {

struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        std::string name;
        for (const char* p = info.param.what; *p; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (std::isalnum(c))
                name += static_cast<char>(c);
            else if (!name.empty() && name.back() != '_')
                name += '_';
        }
        while (!name.empty() && name.back() == '_') name.pop_back();
        return name.empty() ? std::to_string(info.index) : name;
    }
};

} // namespace orvel::test
