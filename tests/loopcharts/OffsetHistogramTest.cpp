/*
 * Checks BinOffsets, which turns a list of offsets and a clip limit into histogram bins (each with
 * an Index, a Count and an Offset), a Scale, a Mean, a StandardDeviation and the chart and bottom
 * titles. The fixture pins the default locale before each test, so the number formatting in the
 * titles is predictable. Each test feeds a small list whose bins, statistics and strings can be
 * worked out by hand. Along the way the tests cover clipping, rounding ties, zero offsets, empty
 * input and locale formatting.
 */
#include "loopcharts/OffsetHistogram.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

class OffsetHistogramTest : public ::testing::Test
{
protected:
    // Under the C locale the titles use '.' as the decimal point. This also undoes the German
    // default that LocaleDecimalSeparatorWithoutGrouping sets, before the next test runs.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
};

// Linear search by bin index. An index that has no entry in Bins counts as zero.
int CountIn(const OffsetHistogram& h, int index)
{
    for (const HistogramBin& bin : h.Bins)
        if (bin.Index == index)
            return bin.Count;
    return 0;
}

TEST_F(OffsetHistogramTest, EvenSpreadAcrossZeroSpansBinsMinus35To35)
{
    std::vector<double> ys;
    for (int i = -50; i <= 50; ++i)
        ys.push_back(i); // µs
    const OffsetHistogram h = BinOffsets(ys, 500);
    ASSERT_TRUE(h.HasBins);
    // With offsets spread on both sides of zero, Scale is 35 divided by the largest magnitude: 35
    // / 50 = 0.7, so bins run from -35 to 35.
    EXPECT_DOUBLE_EQ(h.Scale, 0.7); // a bin is 50/35 ≈ 1.43 µs wide
    ASSERT_EQ(h.Bins.size(), 71u);
    EXPECT_EQ(h.Bins.front().Index, -35);
    EXPECT_DOUBLE_EQ(h.Bins.front().Offset, -50);
    EXPECT_EQ(h.Bins.back().Index, 35);
    int total = 0;
    for (const HistogramBin& bin : h.Bins)
        total += bin.Count;
    EXPECT_EQ(total, 101);
    EXPECT_EQ(h.ChartTitle, "Count versus microseconds offset");
    EXPECT_EQ(h.BottomTitle, "Mean: 0.0 \u00b5s,  standard deviation: 29.3 \u00b5s");
}

TEST_F(OffsetHistogramTest, PositiveOffsetsFillBinsZeroTo70InMilliseconds)
{
    std::vector<double> ys;
    for (int i = 0; i <= 100; ++i)
        ys.push_back(i / 10.0); // 0 .. 10 ms
    const OffsetHistogram h = BinOffsets(ys, 20000);
    // With only positive offsets the bins span 0 to 70 instead: 70 / 10 = 7.0.
    EXPECT_DOUBLE_EQ(h.Scale, 7.0);
    EXPECT_EQ(h.Bins.front().Index, 0);
    EXPECT_EQ(h.Bins.back().Index, 70);
    EXPECT_EQ(h.ChartTitle, "Count versus milliseconds offset");
    EXPECT_EQ(h.BottomTitle, "Mean: 5.0 ms,  standard deviation: 2.9 ms");
}

TEST_F(OffsetHistogramTest, GapMarkersCountAsZeroOffsets)
{
    const std::vector<double> plain = { -10, 10, -10, 10 };
    std::vector<double> withGap = plain;
    withGap.insert(withGap.begin() + 2, { 0.0, 0.0 });
    const OffsetHistogram a = BinOffsets(plain, 500);
    const OffsetHistogram b = BinOffsets(withGap, 500);
    EXPECT_EQ(CountIn(a, 0), 0);
    EXPECT_EQ(CountIn(b, 0), 2);
    EXPECT_DOUBLE_EQ(b.Mean, 0);
    // The deviation divides by n - 1. Four values of magnitude 10 give 400 / 3. The two inserted
    // zeros add nothing to the sum of squares but raise n to six, giving 400 / 5.
    EXPECT_DOUBLE_EQ(a.StandardDeviation, std::sqrt(400.0 / 3));
    EXPECT_DOUBLE_EQ(b.StandardDeviation, std::sqrt(400.0 / 5));
}

TEST_F(OffsetHistogramTest, SingleOffsetIsItsOwnMeanAndDeviation)
{
    for (double y : { 12.5, -3.0 }) {
        // A single offset lands in the outermost bin on its own side. Its Mean and
        // StandardDeviation both equal the value itself, not zero.
        const OffsetHistogram h = BinOffsets(std::vector<double> { y }, 500);
        ASSERT_EQ(h.Bins.size(), 1u);
        EXPECT_EQ(h.Bins[0].Index, y > 0 ? 35 : -35);
        EXPECT_EQ(h.Mean, y);
        EXPECT_EQ(h.StandardDeviation, y);
    }
}

TEST_F(OffsetHistogramTest, ClippedOffsetsPileUpInTheOutermostBins)
{
    // The values of 500 sit at the clip limit of 500, so they fall into the end bins along with
    // any other extreme values.
    std::vector<double> ys = { -500, -500, -500, 500, 500, -20, 30 };
    const OffsetHistogram h = BinOffsets(ys, 500);
    EXPECT_EQ(h.Bins.front().Index, -35);
    EXPECT_EQ(h.Bins.front().Count, 3);
    EXPECT_EQ(h.Bins.back().Index, 35);
    EXPECT_EQ(h.Bins.back().Count, 2);
}

TEST_F(OffsetHistogramTest, BinIndexRoundsHalvesToEven)
{
    // Scale 35/s with s = 14: y = 1 gives 2.5, which goes to bin 2; y = 3 gives 7.5 -> 8.
    const OffsetHistogram h = BinOffsets(std::vector<double> { -14, 14, 1, 3 }, 500);
    EXPECT_EQ(CountIn(h, 2), 1);
    EXPECT_EQ(CountIn(h, 3), 0);
    EXPECT_EQ(CountIn(h, 8), 1);
}

TEST_F(OffsetHistogramTest, TitlesFollowTheClipLimit)
{
    const std::vector<double> ys = { 1.25, 2.5 };
    // The unit switches from microseconds to milliseconds once the clip limit passes 1000. Limits
    // of 500 and 1000 stay in µs, while 1500 gives ms.
    EXPECT_EQ(BinOffsets(ys, 500).ChartTitle, "Count versus microseconds offset");
    EXPECT_EQ(BinOffsets(ys, 1000).ChartTitle, "Count versus microseconds offset");
    EXPECT_EQ(BinOffsets(ys, 1500).ChartTitle, "Count versus milliseconds offset");
    EXPECT_EQ(BinOffsets(ys, 1500).BottomTitle, "Mean: 1.9 ms,  standard deviation: 0.9 ms");
}

TEST_F(OffsetHistogramTest, NothingToBinGivesAnEmptyHistogramThatSaysSo)
{
    const OffsetHistogram none = BinOffsets(std::vector<double> {}, 0);
    EXPECT_FALSE(none.HasBins);
    EXPECT_TRUE(none.Bins.empty());
    EXPECT_EQ(none.ChartTitle, "Nothing to show: no offsets plotted");
    EXPECT_TRUE(none.BottomTitle.isEmpty());

    // When every offset is zero there are no bins, but the bottom title still reports the
    // statistics. Empty input leaves the bottom title empty.
    const OffsetHistogram zeros = BinOffsets(std::vector<double>(50, 0.0), 500);
    EXPECT_FALSE(zeros.HasBins);
    EXPECT_TRUE(zeros.Bins.empty());
    EXPECT_EQ(zeros.ChartTitle, "Nothing to show: all offsets are 0");
    EXPECT_EQ(zeros.BottomTitle, "Mean: 0.0 \u00b5s,  standard deviation: 0.0 \u00b5s");
}

TEST_F(OffsetHistogramTest, LocaleDecimalSeparatorWithoutGrouping)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The German locale shows a comma as the decimal separator and no digit grouping, so the mean
    // prints as 1234,3.
    const OffsetHistogram h = BinOffsets(std::vector<double> { 1234.26, 1234.26 }, 5000000);
    EXPECT_EQ(h.BottomTitle, "Mean: 1234,3 ms,  standard deviation: 0,0 ms");
}

} // namespace
