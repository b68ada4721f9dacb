// Join codes as a person types them, the codes a host makes up, and the addresses a host shows.
#include "net/joincode.h"

#include <gtest/gtest.h>

#include <set>

namespace {
TEST(JoinCode, LettersAndDigitsUpToTheLongestAreACode) {
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"W4R", true},
        {"a", true},
        {"0123456789ABCDEF", true},
        {"", false},
        {"0123456789ABCDEFG", false},
        {"two words", false},
        {"dash-ed", false},
        {"caf\xC3\xA9", false},
        {"nul\0x", true}, // the text ends at the NUL: "nul"
    };
    for (const auto& c : cases)
        EXPECT_EQ(net::validCode(c.text), c.valid) << c.text;
    EXPECT_FALSE(net::validCode(std::string("nul\0x", 5))) << "a NUL inside";
    EXPECT_EQ(net::normalCode("w4rZ9"), "W4RZ9");
}

TEST(JoinCode, AMadeUpCodeIsSixCharactersNoneOfThemALookAlike) {
    std::set<std::string> codes;
    for (int i = 0; i < 200; ++i) {
        const std::string code = net::madeUpCode();
        ASSERT_EQ(code.size(), net::madeUpCodeLength);
        EXPECT_TRUE(net::validCode(code));
        EXPECT_EQ(code.find_first_of("0O1IL"), std::string::npos) << code;
        codes.insert(code);
    }
    // 31^6 codes: two hundred drawn from a random source all differ but for a freak.
    EXPECT_GE(codes.size(), 199u);
}

TEST(JoinCode, ThisMachinesAddressesEndWithLoopback) {
    const std::vector<std::string> addresses = net::localAddresses();
    ASSERT_FALSE(addresses.empty());
    EXPECT_EQ(addresses.back().rfind("127.", 0), 0u) << addresses.back();
    for (std::size_t i = 0; i + 1 < addresses.size(); ++i) {
        if (addresses[i].rfind("127.", 0) == 0) {
            EXPECT_EQ(addresses[i + 1].rfind("127.", 0), 0u) << "loopback last";
        }
    }
}
} // namespace
