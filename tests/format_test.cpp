// Number formats of the statistics and the driver.
#include <gtest/gtest.h>

#include "state/Format.h"

namespace kv {
namespace {

TEST(Format, WholeRoundedAndGeneral) {
    struct Case {
        float v;
        const char* rounded;
        const char* general;
    } cases[] = {
        {0, "0", "0"},
        {12, "12", "12"},
        {66.666664f, "67", "66.666664"},
        {12.5f, "13", "12.5"},
        {0.25f, "0", "0.25"},
        {-0.5f, "-1", "-0.5"},
        {86400, "86400", "86400"},
        {1e-7f, "0", "0.0000001"},
    };
    // Halves round away from zero, so 12.5 gives 13 and -0.5 gives -1, while the general form
    // keeps plain decimals with no exponent even for 1e-7.
    for (const auto& c : cases) {
        EXPECT_EQ(format::wholeRounded(c.v), c.rounded) << c.v;
        EXPECT_EQ(format::general(c.v), c.general) << c.v;
    }
    // Sixteen digits survive only if the value stays a double all the way through.
    EXPECT_EQ(format::general(86399.98333333334), "86399.98333333334");
    EXPECT_EQ(format::winPercent(2, 3), 2.0f / 3.0f * 100.0f);
    // No games played gives 0, not a division by zero.
    EXPECT_EQ(format::winPercent(5, 0), 0.0f);
}

}  // namespace
}  // namespace kv
