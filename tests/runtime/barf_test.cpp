// Barf's texts, without the host.
#include "vexa/base.hpp"
#include <gtest/gtest.h>

namespace vexa {

TEST(Barf, FormatsWithoutLimitAndDropsThePosition) {
    std::string big(10000, 'y');
    // The 10000-character argument shows that the text is not cut at a fixed buffer size.
    EXPECT_EQ(Barf("%s|%d|%.2f", big.c_str(), -3, 2.5).text, big + "|-3|2.50");
    try {
        RAISE("got %d args instead of %d", 2, 1);
        FAIL();
    } catch (const Barf& b) {
        // Equality with the bare message leaves no room for a source position.
        EXPECT_EQ(b.text, "got 2 args instead of 1");
        Barf copy = b;
        EXPECT_EQ(copy.text, b.text);
    }
}
}  // namespace vexa
