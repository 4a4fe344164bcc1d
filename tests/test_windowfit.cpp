#include "WindowFit.h"

#include <gtest/gtest.h>
#include <ostream>

static void PrintTo(const QSize &size, std::ostream *os)
{
    *os << size.width() << 'x' << size.height();
}

namespace
{
const QSize kScreen(1024, 768);

struct PlausibleCase {
    const char *name;
    QMargins frame;
    bool plausible;
};

void PrintTo(const PlausibleCase &c, std::ostream *os) { *os << c.name; }

class FramePlausible : public ::testing::TestWithParam<PlausibleCase>
{
};
} // namespace

// A frame counts when no side is negative and each is narrower than a tenth of the screen
// (102.4 pixels across, 76.8 down on a 1024 x 768 screen).
TEST_P(FramePlausible, NoSideNegativeAndEachUnderATenthOfTheScreen)
{
    const PlausibleCase &c = GetParam();
    EXPECT_EQ(WindowFit::plausible(c.frame, kScreen), c.plausible);
    WindowFit fit({736, 497}, kScreen, kScreen);
    fit.take(c.frame);
    EXPECT_EQ(fit.frame(), c.plausible ? c.frame : QMargins());
}

INSTANTIATE_TEST_SUITE_P(, FramePlausible,
                         ::testing::Values(PlausibleCase{"None", {}, true},
                                           PlausibleCase{"Caption", {1, 24, 1, 1}, true},
                                           PlausibleCase{"NegativeLeft", {-1, 24, 1, 1}, false},
                                           PlausibleCase{"NegativeBottom", {1, 24, 1, -1}, false},
                                           PlausibleCase{"SideUnderATenth", {1, 24, 102, 1}, true},
                                           PlausibleCase{"SideOverATenth", {103, 24, 1, 1}, false},
                                           PlausibleCase{"TopUnderATenth", {1, 76, 1, 1}, true},
                                           PlausibleCase{"BottomOverATenth", {1, 24, 1, 77}, false}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WindowFit, SavedSizeIsTheClientWithItsFrameCutToTheFreeArea)
{
    const QSize area(1024, 740);
    WindowFit fit({3000, 2000}, kScreen, area);
    EXPECT_EQ(fit.outer(), area);
    ASSERT_TRUE(fit.take({1, 24, 1, 1}));
    EXPECT_EQ(fit.client(), QSize(1022, 715));
    EXPECT_EQ(fit.saved(fit.client()), area);
    EXPECT_EQ(fit.saved({700, 450}), QSize(702, 475));
    EXPECT_EQ(fit.saved({1100, 900}), area);
    EXPECT_EQ(fit.saved({1100, 300}), QSize(1024, 325));
}
