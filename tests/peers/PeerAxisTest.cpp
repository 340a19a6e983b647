// Value axes of the peer charts, plotting thresholds and peer colours.
#include "peers/PeerAxisScale.h"
#include "peers/PeerColour.h"
#include "peers/PeerThreshold.h"
#include "settings/SettingCatalogue.h"

#include <gtest/gtest.h>

// Each spinner step divides both ends by 1.6: step 1 gives -3 / 1.6 = -1.875 and 5.1 / 1.6 =
// 3.1875, and step 5 divides by 1.6^5 = 10.48576 and gives the ends in microseconds.
TEST(PeerAxisScale, ShrinksBySpinnerStepAndSwitchesToMicroseconds)
{
    struct Case
    {
        int position;
        double minimum;
        double maximum;
        const char* unit;
    };
    // Offsets of -3 ms and +5 ms.
    const Case cases[] = {
        { 0, -3, 5.1, "ms" }, { 1, -1.875, 3.1875, "ms" },
        { 4, -3 / 6.5536, 5.1 / 6.5536, "ms" }, // about -0.458 to 0.778
        { 5, -3000 / 10.48576, 5100 / 10.48576, "µs" }, // about -286 to 486
        { -2, -3, 5.1, "ms" }, // out of range: as 0
    };
    for (const Case& c : cases) {
        // At step 0 the top is the highest value 5 raised by 2%, 5.1, and the bottom stays at the
        // lowest value -3.
        const PeerAxisScale s = ComputePeerAxisScale(true, 5, -3, false, c.position);
        EXPECT_NEAR(s.Minimum, c.minimum, 1e-9) << c.position;
        EXPECT_NEAR(s.Maximum, c.maximum, 1e-9) << c.position;
        EXPECT_EQ(s.Unit, QString::fromUtf8(c.unit)) << c.position;
        EXPECT_EQ(s.Microseconds, s.Unit == QString::fromUtf8("µs"));
    }
    EXPECT_EQ(PeerAxisTitle("Offset", "ms"), "Offset - ms");
}

TEST(PeerAxisScale, FloorsEmptyAndNegativeCharts)
{
    // With the fourth argument true the bottom is floored at 0 though the lowest value is 3; the
    // top is 20 × 1.02 = 20.4.
    const PeerAxisScale delay = ComputePeerAxisScale(true, 20, 3, true, 0);
    EXPECT_DOUBLE_EQ(delay.Minimum, 0);
    EXPECT_DOUBLE_EQ(delay.Maximum, 20.4);

    const PeerAxisScale noPeers = ComputePeerAxisScale(false, 0, 0, false, 0);
    EXPECT_DOUBLE_EQ(noPeers.Minimum, 1e20); // handed over reversed; the axis orders
    EXPECT_DOUBLE_EQ(noPeers.Maximum, -1.02e20);
    // With the floor, the bottom is 0 even when there are no peers.
    EXPECT_DOUBLE_EQ(ComputePeerAxisScale(false, 0, 0, true, 0).Minimum, 0);

    // All offsets negative: the top stays above the highest point.
    const PeerAxisScale negative = ComputePeerAxisScale(true, -1, -3, false, 0);
    EXPECT_DOUBLE_EQ(negative.Minimum, -3);
    // The 2% is taken from the value's magnitude: -1 + 0.02 = -0.98, which stays above -1.
    EXPECT_DOUBLE_EQ(negative.Maximum, -0.98);
}

// The text of a threshold's field is read once into whole milliseconds, which the rebuild
// takes as seconds.
TEST(PeerThreshold, WholeMillisecondsOrNoThreshold)
{
    struct Case
    {
        const char* text;
        double seconds;
    };
    const Case cases[] = {
        { "0", 0 },
        { "50", 0.05 },
        { " 50 ", 0.05 },
        { "", 0 },
        { "5.5", 0 },
        { "abc", 0 },
        { "-5", 0 },
        { "2147483647", 2147483.647 },
        { "2147483648", 0 },
        { "99999999999999999999999", 0 },
    };
    // Blanks around the digits are accepted, and 2147483647, the largest int, is still read;
    // 2147483648 and longer numbers end as 0 seconds, as non-whole text does.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PeerThresholdSeconds(ThresholdMilliseconds(QString::fromLatin1(c.text))), c.seconds)
            << c.text;
    EXPECT_EQ(PeerThresholdSeconds(-5), 0) << "a negative number hides no point";

    const double fifty = PeerThresholdSeconds(50);
    // A point is kept only while its magnitude is below the threshold: ±0.05 s is outside 50 ms
    // and 0.0499 s inside, and a zero threshold keeps any value.
    EXPECT_FALSE(WithinPeerThreshold(0.05, fifty));
    EXPECT_FALSE(WithinPeerThreshold(-0.05, fifty));
    EXPECT_TRUE(WithinPeerThreshold(0.0499, fifty));
    EXPECT_TRUE(WithinPeerThreshold(1e6, 0));
}

TEST(PeerColour, FixedColoursThenBlack)
{
    EXPECT_EQ(PeerColour(0), ChartColor(0, 0, 100));
    EXPECT_EQ(PeerColour(7), ChartColor(0, 100, 100));
    EXPECT_EQ(PeerColour(14), ChartColor(0, 50, 100));
    // Indices 0 to 14 have fixed colours; from 15 on every peer is black.
    for (const int i : { 15, 16, 200 })
        EXPECT_EQ(PeerColour(i), ChartColors::Black) << i;
}
