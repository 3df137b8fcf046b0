/*
 * Checks that SplitIndexedName separates a trailing decimal number from its prefix. It rejects
 * names with no digits and numbers too large. An all-digit name gives an empty prefix.
 */
#include "controls/indexed_name.h"

#include <gtest/gtest.h>

namespace q31::controls {
namespace {

TEST(IndexedNameTest, SplitsAtTheTrailingNumber)
{
    auto key = SplitIndexedName("key_12");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->prefix, "key_");
    EXPECT_EQ(key->number, 12);
    auto light = SplitIndexedName("Light_0");
    ASSERT_TRUE(light);
    EXPECT_EQ(light->prefix, "Light_");
    EXPECT_EQ(light->number, 0);
    EXPECT_FALSE(SplitIndexedName("key_"));
    EXPECT_FALSE(SplitIndexedName(""));
    // Fourteen nines do not fit the number, so the name is refused.
    EXPECT_FALSE(SplitIndexedName("key_99999999999999"));
    EXPECT_EQ(SplitIndexedName("7")->prefix, "");
}

}  // namespace
}  // namespace q31::controls
