/*
 * Exercises the chart model without drawing: series that keep points sorted by X, axes that
 * resolve their shown range from data or manual settings, automatic colours from the palette,
 * change notification to viewers, legend entries and the reset-plus-design path. Series are built
 * detached and attached with AttachSeries, which gives the chart ownership, picks a colour and
 * tells viewers. A chart notifies its change observers once per attachment, batch or setting
 * change. Most tests compare a table of expected values, so an edge case is one more row.
 */
#include "chart/AxisException.h"
#include "chart/AxisScale.h"
#include "chart/ChartDesign.h"
#include "chart/LegendEntries.h"
#include "chart/SeriesPalette.h"
#include "chart/TChart.h"
#include "chart/TErrorBarSeries.h"
#include "chart/TFastLineSeries.h"
#include "chart/TLineSeries.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {
// RGB values of palette entries that the colour tests expect after red.
constexpr ChartColor Green { 0, 128, 0 };
constexpr ChartColor Yellow { 255, 255, 0 };
constexpr ChartColor Blue { 0, 0, 255 };
constexpr ChartColor Grey { 128, 128, 128 };

// Builds a detached series; AddPoint puts the points in X order whatever the order given.
std::unique_ptr<TLineSeries> SeriesWith(std::initializer_list<std::pair<double, double>> points)
{
    auto series = std::make_unique<TLineSeries>();
    for (const auto& [x, y] : points)
        series->AddPoint(x, y);
    return series;
}

// Counts how often the chart tells its viewers to repaint.
struct RepaintCounter
{
    // The observer keeps `this`, so the counter has to stay at its address as long as the chart
    // may notify.
    explicit RepaintCounter(TChart& chart)
    {
        chart.AddChangeObserver([this] { ++count; });
    }
    int count = 0;
};

// Copies the X values into a plain vector so EXPECT_EQ can compare them.
std::vector<double> Xs(const TChartSeries& s)
{
    return { s.XValues.begin(), s.XValues.end() };
}
} // namespace

TEST(ChartSeries, KeepsPointsInXOrderWithEqualXInInsertionOrder)
{
    TLineSeries series;
    for (const auto& [x, y] :
        { std::pair { 5.0, 1.0 }, { 3.0, 2.0 }, { 5.0, 3.0 }, { 4.0, 4.0 }, { -1.0, 5.0 }, { 5.0, 6.0 } })
        series.AddPoint(x, y);
    EXPECT_EQ(Xs(series), (std::vector<double> { -1, 3, 4, 5, 5, 5 }));
    // Y values move with their points: the three points at X = 5 keep their insertion order 1, 3,
    // 6.
    EXPECT_EQ(series.YValues.Values(), (ChartValues { 5, 2, 4, 1, 3, 6 }));
}

TEST(ChartSeries, ExtremesAreZeroWithoutPointsAndFollowChangedValues)
{
    TLineSeries series;
    EXPECT_EQ(series.HighestY(), 0.0);
    EXPECT_EQ(series.LowestY(), 0.0);
    series.AddPoint(1, -3);
    series.AddPoint(2, -7);
    EXPECT_EQ(series.HighestY(), -3.0);
    EXPECT_EQ(series.LowestY(), -7.0);
    // After sorting, index 1 is the point at X = 2, so -7 becomes 12 and the lowest Y goes back to
    // -3.
    series.SetYValueAt(1, 12);
    EXPECT_EQ(series.HighestY(), 12.0);
    EXPECT_EQ(series.LowestY(), -3.0);
    series.ClearPoints();
    EXPECT_EQ(series.PointCount(), 0u);
    EXPECT_EQ(series.HighestY(), 0.0);

    series.AddPoint(std::nan(""), 1); // has no place in X order
    EXPECT_EQ(series.PointCount(), 0u);
}

TEST(ChartAxisScale, AutomaticAxesFollowTheDataManualOnesAreExactAndBadRangesAreRepaired)
{
    struct Case
    {
        const char* name;
        std::function<void(TChart&)> make;
        AxisPosition axis;
        double minimum, maximum;
    };
    // The bottom axis takes the data ends exactly; the left one adds 4 % of the span at both ends:
    // span 10 gives ±0.4, span 5 gives ±0.2, span 1 gives ±0.04. Flat data at 4 still gets ±0.4.
    // Without data the range is 0..1. A manual span lost to rounding at 1e20 is widened by 10 %,
    // and a logarithmic minimum of 0 becomes maximum / 1000 = 4.096. With only the minimum
    // automatic, 3..5 gives 3 - 0.08 = 2.92 while the maximum stays at 100.
    const std::vector<Case> cases {
        { "bottom: exact data",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 2, 0 }, { 5, 10 } }));
            },
            AxisPosition::Bottom, 2, 5 },
        { "left: a little room",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 2, 0 }, { 5, 10 } }));
            },
            AxisPosition::Left, -0.4, 10.4 },
        { "left after a changed value",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 2, 0 }, { 5, 10 } }))->SetYValueAt(1, 5);
            },
            AxisPosition::Left, -0.2, 5.2 },
        { "left ignores right series",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 0, 0 }, { 1, 1 } }));
                auto right = SeriesWith({ { 0, 500 } });
                right->SetVertAxis(VerticalAxis::Right);
                AttachSeries(c, std::move(right));
            },
            AxisPosition::Left, -0.04, 1.04 },
        { "not finite values ignored",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 0, INFINITY }, { 1, 4 }, { 2, 4 } }));
            },
            AxisPosition::Left, 3.6, 4.4 },
        { "no data", [](TChart&) {}, AxisPosition::Left, 0, 1 },
        { "manual, exact",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 0, 500 } }));
                SetRange(c.LeftAxis(), 0, 100);
            },
            AxisPosition::Left, 0, 100 },
        { "manual, lost span", [](TChart& c) { SetRange(c.LeftAxis(), 1e20, 1e20); }, AxisPosition::Left, 0.9e20,
            1.1e20 },
        { "log from zero",
            [](TChart& c) {
                c.LeftAxis().SetLogarithmic(true);
                SetRange(c.LeftAxis(), 0, 4096);
            },
            AxisPosition::Left, 4.096, 4096 },
        { "automatic minimum only",
            [](TChart& c) {
                AttachSeries(c, SeriesWith({ { 0, 3 }, { 1, 5 } }));
                SetRange(c.LeftAxis(), 0, 100);
                c.LeftAxis().SetAutomaticMinimum(true);
            },
            AxisPosition::Left, 2.92, 100 },
    };
    for (const Case& c : cases) {
        TChart chart;
        c.make(chart);
        const TChartAxis& axis = c.axis == AxisPosition::Bottom ? chart.BottomAxis() : chart.LeftAxis();
        const AxisScale scale = ResolveAxisScale(chart, axis);
        // The tolerance scales with the expected value and adds 1e-9, so ends at zero can also be
        // compared.
        EXPECT_NEAR(scale.Minimum, c.minimum, std::fabs(c.minimum) * 1e-9 + 1e-9) << c.name;
        EXPECT_NEAR(scale.Maximum, c.maximum, std::fabs(c.maximum) * 1e-9 + 1e-9) << c.name;
    }
}

TEST(ChartSeries, SharedXValuesAreCopiedBeforeAChangeAndHandedBackByTheLastHolder)
{
    // The raw pointer is kept to tell, later, whether a series still uses this very buffer.
    auto times = std::make_shared<ChartValues>(ChartValues { 1, 2, 3 });
    const double* storage = times->data();
    TLineSeries first;
    TLineSeries second;
    // Both series take the same X buffer; the last two arguments are the Y extremes handed in with
    // the values.
    first.AssignFinitePoints(times, { 10, 20, 30 }, 10, 30);
    second.AssignFinitePoints(times, { 5, 6, 7 }, 5, 7);
    times.reset();
    // With the local pointer reset, the two series are the only holders of the buffer.
    EXPECT_EQ(first.XValues.data(), second.XValues.data());
    EXPECT_EQ(first.HighestX(), 3);

    // A change to one series leaves the other's points alone.
    TLineSeries changed;
    // CopyFrom shares the X values instead of duplicating them.
    changed.CopyFrom(second);
    EXPECT_TRUE(changed.XValues.IsShared());
    // Inserting into shared values copies them first, so 2.5 goes between 2 and 3 only in this
    // series.
    changed.AddPoint(2.5, 8);
    EXPECT_EQ(changed.XValues.Values(), (ChartValues { 1, 2, 2.5, 3 }));
    EXPECT_EQ(changed.YValues.Values(), (ChartValues { 5, 6, 8, 7 }));
    EXPECT_EQ(second.XValues.Values(), (ChartValues { 1, 2, 3 }));
    // The original series stay on the buffer they were given.
    EXPECT_EQ(first.XValues.data(), storage);

    // Storage still held elsewhere is not handed over; the last holder hands it over.
    ChartValues xs;
    ChartValues ys;
    // Second still holds the buffer, so first hands over nothing (zero capacity) but is still
    // emptied.
    first.TakePointStorage(xs, ys);
    EXPECT_EQ(xs.capacity(), 0u);
    EXPECT_EQ(first.PointCount(), 0u);
    // As the last holder, second hands over the very buffer, cleared of its values.
    second.TakePointStorage(xs, ys);
    EXPECT_EQ(xs.data(), storage);
    EXPECT_TRUE(xs.empty());
}

TEST(ChartSeries, CopyTakesSettingsAndPointsAndStaysWhereItIs)
{
    auto source = SeriesWith({ { 1, 10 }, { 2, 20 } });
    source->SetTitle(QStringLiteral("loopstats"));
    source->SetShowInLegend(false);
    source->SetVertAxis(VerticalAxis::Right);
    source->XValues.DateTime = true;

    TLineSeries detached;
    // Title, legend flag, vertical axis, date-time flag and points are copied; the chart link is
    // not, and a detached copy gets no colour.
    detached.CopyFrom(*source);
    EXPECT_EQ(detached.Title(), QStringLiteral("loopstats"));
    EXPECT_FALSE(detached.ShowInLegend());
    EXPECT_EQ(detached.VertAxis(), VerticalAxis::Right);
    EXPECT_TRUE(detached.XValues.DateTime);
    EXPECT_EQ(detached.YValues.Values(), (ChartValues { 10, 20 }));
    EXPECT_EQ(detached.ParentChart(), nullptr);
    EXPECT_FALSE(detached.HasSeriesColor());

    TChart chart;
    TChartSeries* attached = AttachSeries(chart, std::make_unique<TLineSeries>());
    // Copying into an attached series keeps its chart and the colour chosen when it was attached.
    attached->CopyFrom(*source);
    EXPECT_EQ(attached->ParentChart(), &chart);
    EXPECT_EQ(attached->SeriesColor(), ChartColors::Red); // keeps the colour it was given
    EXPECT_EQ(attached->PointCount(), 2u);

    attached->CopyFrom(*attached); // copying itself changes nothing
    EXPECT_EQ(attached->PointCount(), 2u);
}

TEST(ChartAxis, SetRangeSwapsEndsKeepsAMinimumSpanAndMakesTheAxisManual)
{
    struct Case
    {
        double a, b, minimum, maximum;
    };
    // Reversed ends are swapped; ends closer than 1e-10 are widened to that span from the minimum,
    // as 1..1 and 0..1e-11 show.
    for (const Case& c :
        { Case { 7, 2, 2, 7 }, Case { 1, 1, 1, 1 + 1e-10 }, Case { -3, 5.1, -3, 5.1 }, Case { 0, 1e-11, 0, 1e-10 } }) {
        TChartAxis axis(AxisPosition::Left);
        SetRange(axis, c.a, c.b);
        EXPECT_EQ(axis.Minimum(), c.minimum) << c.a << " " << c.b;
        EXPECT_EQ(axis.Maximum(), c.maximum) << c.a << " " << c.b;
        EXPECT_FALSE(axis.Automatic());
        EXPECT_FALSE(axis.AutomaticMinimum());
        EXPECT_FALSE(axis.AutomaticMaximum());
    }
}

TEST(ChartAxis, SingleEndSettersRefuseCrossingEndsAndLeaveTheAxisAlone)
{
    TChartAxis axis(AxisPosition::Left);
    axis.SetRange(8, 10);
    // Each failed setter throws with its own message, and the axis keeps 8..10.
    try {
        axis.SetMaximum(5);
        FAIL() << "no exception";
    } catch (const AxisException& e) {
        EXPECT_STREQ(e.what(), "Axis Maximum Value must be >= Minimum");
    }
    try {
        axis.SetMinimum(11);
        FAIL() << "no exception";
    } catch (const AxisException& e) {
        EXPECT_STREQ(e.what(), "Axis Minimum Value must be <= Maximum");
    }
    // NaN compares false with everything, so it is refused as well; the ends stay at 8..10 after
    // all three failures.
    EXPECT_THROW(axis.SetMinimum(std::nan("")), AxisException);
    EXPECT_EQ(axis.Minimum(), 8.0);
    EXPECT_EQ(axis.Maximum(), 10.0);

    // Equal ends are allowed, and the setters leave Automatic as it is.
    TChartAxis automatic(AxisPosition::Bottom);
    // Each call here keeps the maximum at or above the minimum, so none throws, and Automatic
    // stays set.
    automatic.SetMaximum(0);
    automatic.SetMinimum(0);
    automatic.SetMaximum(4);
    EXPECT_TRUE(automatic.Automatic());
    EXPECT_EQ(automatic.Maximum(), 4.0);
}

TEST(ChartColours, AutomaticColoursSkipTakenEntriesTheBackgroundAndSilver)
{
    struct Case
    {
        const char* name;
        ChartColor background;
        std::vector<ChartColor> explicitFirst;
        int automaticCount;
        std::vector<ChartColor> expected;
    };
    // An explicitly coloured series takes its colour out of the automatic choice, so "white with
    // red" starts at green; on a silver background a green series leaves red as the next free
    // colour.
    const std::vector<Case> cases {
        { "button face", ChartColor::ButtonFace(), {}, 3, { ChartColors::Red, Green, Yellow } },
        { "white with red", ChartColors::White, { ChartColors::Red }, 2, { Green, Yellow } },
        { "white, fifth", ChartColors::White, {}, 5, { ChartColors::Red, Green, Yellow, Blue, Grey } },
        { "silver background", ChartColors::Silver, { Green }, 1, { ChartColors::Red } },
    };
    for (const Case& c : cases) {
        TChart chart;
        chart.SetColor(c.background);
        // Explicit colours are attached first so the automatic ones that follow see them as taken.
        for (const ChartColor colour : c.explicitFirst) {
            auto series = std::make_unique<TLineSeries>();
            series->SetSeriesColor(colour);
            AttachSeries(chart, std::move(series));
        }
        std::vector<ChartColor> got;
        for (int i = 0; i < c.automaticCount; ++i)
            got.push_back(AttachSeries(chart, std::make_unique<TLineSeries>())->SeriesColor());
        EXPECT_EQ(got, c.expected) << c.name;
    }
}

TEST(ChartColours, WithNoFreeEntryTheLastPaletteColourIsUsedAndColoursStayFixed)
{
    TChart chart;
    // Three more series than palette entries, so the last few find no free entry.
    for (std::size_t i = 0; i < SeriesPalette.size() + 3; ++i)
        AttachSeries(chart, std::make_unique<TLineSeries>());
    EXPECT_EQ(chart.Series(chart.SeriesCount() - 1).SeriesColor(), (ChartColor { 160, 160, 164 }));
    // Changing the background afterwards leaves colours already given unchanged.
    chart.SetColor(ChartColors::White);
    EXPECT_EQ(chart.Series(0).SeriesColor(), ChartColors::Red);
    EXPECT_FALSE(ChartColor::ButtonFace() == ChartColors::Black);
}

TEST(ChartSeriesList, AttachTwiceHasNoEffectAndRemoveAllDestroysLastToFirst)
{
    // Static, because the destructor of a local class cannot reach the test's automatic variables.
    static std::vector<int> destroyed;
    struct Tracked : TLineSeries
    {
        explicit Tracked(int id)
            : id(id)
        { }
        ~Tracked() override { destroyed.push_back(id); }
        int id;
    };
    destroyed.clear();
    TChart chart;
    TChartSeries* first = AttachSeries(chart, std::make_unique<Tracked>(1));
    AttachSeries(chart, std::make_unique<Tracked>(2));
    // Attaching a series the chart already owns gives back the same pointer and leaves the count
    // at two; a null series gives null.
    EXPECT_EQ(chart.AttachSeries(std::unique_ptr<TChartSeries>(first)), first);
    EXPECT_EQ(chart.SeriesCount(), 2u);
    EXPECT_EQ(chart.AttachSeries(nullptr), nullptr);

    RemoveAllSeries(chart);
    EXPECT_EQ(chart.SeriesCount(), 0u);
    // Series are destroyed from the last attached to the first.
    EXPECT_EQ(destroyed, (std::vector<int> { 2, 1 }));
    RemoveAllSeries(chart); // nothing left: nothing happens
    EXPECT_EQ(destroyed.size(), 2u);
}

TEST(ChartNotification, ViewersAreToldOncePerBatchOrAttachmentAndNeverForDetachedSeries)
{
    TChart chart;
    RepaintCounter repaints(chart);

    auto detached = std::make_unique<TLineSeries>();
    for (int i = 0; i < 100; ++i)
        detached->AddPoint(i, i);
    // Points added to a series with no chart notify no one; attaching notifies once.
    EXPECT_EQ(repaints.count, 0);
    TChartSeries* series = AttachSeries(chart, std::move(detached));
    EXPECT_EQ(repaints.count, 1);

    // Batches nest: only the outermost EndUpdate sends the single notification for all 100 points.
    series->BeginUpdate();
    series->BeginUpdate();
    for (int i = 0; i < 100; ++i)
        series->AddPoint(200 + i, i);
    series->EndUpdate();
    EXPECT_EQ(repaints.count, 1); // still inside the outer batch
    series->EndUpdate();
    EXPECT_EQ(repaints.count, 2);

    series->EndUpdate(); // no batch open: nothing happens
    EXPECT_EQ(series->UpdateDepth(), 0);
    EXPECT_EQ(repaints.count, 2);

    series->AddPoint(1000, 1); // outside a batch: at once
    EXPECT_EQ(repaints.count, 3);

    // Removing series notifies once; removing from an empty chart does not.
    RemoveAllSeries(chart);
    EXPECT_EQ(repaints.count, 4);
    RemoveAllSeries(chart);
    EXPECT_EQ(repaints.count, 4);

    // An observer may leave while being told; the others are still told.
    int selfRemoving = 0;
    int id = 0;
    // AddChangeObserver returns before any notification, so id is set by the time the lambda reads
    // it by reference.
    id = chart.AddChangeObserver([&] {
        ++selfRemoving;
        chart.RemoveChangeObserver(id);
    });
    chart.SetTitle(QStringLiteral("a"));
    chart.SetTitle(QStringLiteral("b"));
    EXPECT_EQ(selfRemoving, 1);
    // The first title change reaches both observers (count 5, selfRemoving 1); the second reaches
    // only the counter (6).
    EXPECT_EQ(repaints.count, 6);

    TChart other;
    RepaintCounter otherRepaints(other);
    // A range change on an axis and a title change each notify once.
    SetRange(other.LeftAxis(), 0, 1);
    other.SetTitle(QStringLiteral("t"));
    EXPECT_EQ(otherRepaints.count, 2);
}

TEST(ChartHighestX, TakesTheSeriesOfTheAxisAndIsZeroWithoutPoints)
{
    TChart chart;
    // With no series, or only empty ones, the answer is 0.
    EXPECT_EQ(HighestXOnAxis(chart, chart.BottomAxis()), 0.0);
    AttachSeries(chart, std::make_unique<TLineSeries>());
    EXPECT_EQ(HighestXOnAxis(chart, chart.BottomAxis()), 0.0);

    AttachSeries(chart, SeriesWith({ { -9, 0 }, { -5, 0 } }));
    EXPECT_EQ(HighestXOnAxis(chart, chart.BottomAxis()), -5.0); // not pulled up to 0
    auto right = SeriesWith({ { 3, 0 }, { 40, 0 } });
    right->SetVertAxis(VerticalAxis::Right);
    AttachSeries(chart, std::move(right));
    // The bottom axis takes every series; a vertical axis takes only the series drawn against it,
    // so left still gives -5.
    EXPECT_EQ(HighestXOnAxis(chart, chart.BottomAxis()), 40.0);
    EXPECT_EQ(HighestXOnAxis(chart, chart.LeftAxis()), -5.0);
    EXPECT_EQ(HighestXOnAxis(chart, chart.RightAxis()), 40.0);
}

TEST(ChartLegend, ListsSeriesOrTheLoneSeriesPointsByStyle)
{
    struct Case
    {
        const char* name;
        LegendStyle style;
        std::vector<bool> shown; // one series per entry
        std::vector<QString> expected;
    };
    // Series style lists the titles of shown series. Automatic style does so for several series,
    // but a lone shown series lists its Y values instead, and a lone hidden one lists nothing.
    const std::vector<Case> cases {
        { "series style", LegendStyle::Series, { true, false, true }, { "s0", "s2" } },
        { "automatic, several", LegendStyle::Automatic, { false, true }, { "s1" } },
        { "automatic, one shown", LegendStyle::Automatic, { true }, { "10", "20.5", "-3" } },
        { "automatic, one hidden", LegendStyle::Automatic, { false }, {} },
        { "series style, one", LegendStyle::Series, { true }, { "s0" } },
    };
    for (const Case& c : cases) {
        TChart chart;
        // The point texts follow the left axis format: 20.5 under "#.###" stays "20.5".
        chart.LeftAxis().SetAxisValuesFormat(QStringLiteral("#.###"));
        chart.Legend().SetLegendStyle(c.style);
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            auto series = SeriesWith({ { 1, 10 }, { 2, 20.5 }, { 3, -3 } });
            series->SetTitle(QStringLiteral("s%1").arg(i));
            series->SetShowInLegend(c.shown[i]);
            AttachSeries(chart, std::move(series));
        }
        std::vector<QString> texts;
        // The second argument caps the number of entries, as the case with 1 further down shows.
        for (const LegendEntry& entry : LegendEntries(chart, 100))
            texts.push_back(entry.Text);
        EXPECT_EQ(texts, c.expected) << c.name;
    }
}

TEST(ChartLegend, TextTakesTheSeriesColourOnlyWhenAskedAndAHiddenLegendListsNothing)
{
    TChart chart;
    chart.Legend().SetLegendStyle(LegendStyle::Series);
    AttachSeries(chart, std::make_unique<TLineSeries>());
    AttachSeries(chart, std::make_unique<TLineSeries>());
    // The second series got green as its automatic colour, after red; legend text is black unless
    // asked to follow it.
    EXPECT_EQ(LegendEntries(chart, 10).at(1).TextColor, ChartColors::Black);
    chart.Legend().SetFontSeriesColor(true);
    EXPECT_EQ(LegendEntries(chart, 10).at(1).TextColor, Green);
    EXPECT_EQ(LegendEntries(chart, 1).size(), 1u);
    chart.Legend().SetVisible(false);
    EXPECT_TRUE(LegendEntries(chart, 10).empty());
}

TEST(ChartDesign, ResetThenALineDesignGivesTheSameChartWhateverWasDoneBefore)
{
    const LineChartDesign design { .Title = "Title",
        .BottomTitle = "Bottom",
        .LeftTitle = "Left",
        .LeftValuesFormat = "#.###",
        .LeftFixed = true,
        .LeftMinimum = 2,
        .LeftMaximum = 50,
        .LeftLogarithmic = true,
        .RightTitle = "Right",
        .RightMinimum = 0.25,
        .RightMaximum = 0.75,
        .LegendStyle = LegendStyle::Series,
        .FontSeriesColor = true,
        .Placeholder = PlaceholderSeries::RightAxisLine };
    // A fresh chart and one with a changed colour, title, 3D view, logarithmic bottom axis and two
    // series must come out the same.
    TChart fresh;
    TChart used;
    used.SetColor(ChartColors::White);
    used.SetTitle(QStringLiteral("old"));
    used.SetView3D(true);
    used.BottomAxis().SetLogarithmic(true);
    AttachSeries(used, std::make_unique<TLineSeries>());
    AttachSeries(used, std::make_unique<TLineSeries>());
    for (TChart* chart : { &fresh, &used }) {
        // ResetChart has to run first to clear the old series, 3D view, colour and logarithmic
        // bottom axis, which the design does not set.
        ResetChart(*chart);
        ApplyLineChartDesign(*chart, design);
        EXPECT_EQ(chart->Title(), QStringLiteral("Title"));
        EXPECT_EQ(chart->MarginUnits(), MarginUnits::Pixels);
        EXPECT_EQ(chart->MarginTop(), 3);
        EXPECT_TRUE(chart->Color().IsButtonFace());
        EXPECT_FALSE(chart->View3D());
        EXPECT_FALSE(chart->BottomAxis().Logarithmic());
        EXPECT_EQ(chart->BottomAxis().DateTimeFormat(), QStringLiteral("hh:nn"));
        EXPECT_EQ(chart->BottomAxis().Title().Caption(), QStringLiteral("Bottom"));
        EXPECT_EQ(chart->LeftAxis().Title().Caption(), QStringLiteral("Left"));
        EXPECT_EQ(chart->LeftAxis().AxisValuesFormat(), QStringLiteral("#.###"));
        EXPECT_FALSE(chart->LeftAxis().Automatic());
        EXPECT_EQ(chart->LeftAxis().Minimum(), 2.0);
        EXPECT_EQ(chart->LeftAxis().Maximum(), 50.0);
        EXPECT_TRUE(chart->LeftAxis().Logarithmic());
        EXPECT_EQ(chart->RightAxis().Title().Caption(), QStringLiteral("Right"));
        EXPECT_EQ(chart->RightAxis().Title().Angle(), 90);
        EXPECT_EQ(chart->RightAxis().Minimum(), 0.25);
        EXPECT_EQ(chart->RightAxis().Maximum(), 0.75);
        EXPECT_EQ(chart->Legend().LegendStyle(), LegendStyle::Series);
        EXPECT_TRUE(chart->Legend().FontSeriesColor());
        // Of the series only the placeholder remains, here a line on the right axis.
        ASSERT_EQ(chart->SeriesCount(), 1u);
        EXPECT_EQ(chart->Series(0).VertAxis(), VerticalAxis::Right);
    }

    // A design that leaves things out leaves the reset chart's defaults.
    TChart plain;
    AttachSeries(plain, std::make_unique<TLineSeries>());
    ResetChart(plain);
    // Fields the design leaves out keep the reset defaults: automatic left axis, "#,##0.###", no
    // left title, right title at 270°. The DateTimeLine placeholder has date-time X values.
    ApplyLineChartDesign(plain, { .Title = "Plain", .Placeholder = PlaceholderSeries::DateTimeLine });
    EXPECT_TRUE(plain.LeftAxis().Automatic());
    EXPECT_FALSE(plain.LeftAxis().Logarithmic());
    EXPECT_EQ(plain.LeftAxis().AxisValuesFormat(), QStringLiteral("#,##0.###"));
    EXPECT_TRUE(plain.LeftAxis().Title().Caption().isEmpty());
    EXPECT_EQ(plain.RightAxis().Title().Angle(), 270);
    ASSERT_EQ(plain.SeriesCount(), 1u);
    EXPECT_TRUE(plain.Series(0).XValues.DateTime);
}

TEST(ChartAxisScale, DecadeAxesRoundTheirAutomaticEndsOutToPowersOfTenAndSpanTheErrorBars)
{
    TChart chart;
    for (TChartAxis* axis : { &chart.BottomAxis(), &chart.LeftAxis() }) {
        axis->SetLogarithmic(true);
        axis->SetDecadeTicks(true);
    }
    // AddBar takes X, Y, low, high and a term count, as the error bar test below reads them back.
    auto series = std::make_unique<TErrorBarSeries>();
    series->AddBar(16, 3e-8, 2e-8, 4e-8, 100);
    series->AddBar(512, 2e-9, 8e-10, 3.2e-9, 5);
    AttachSeries(chart, std::move(series));
    const AxisScale bottom = ResolveAxisScale(chart, chart.BottomAxis());
    // X values 16 and 512 round outwards to the powers 10 and 1000.
    EXPECT_DOUBLE_EQ(bottom.Minimum, 10);
    EXPECT_DOUBLE_EQ(bottom.Maximum, 1000);
    EXPECT_TRUE(bottom.Decades);
    // The low end of the last bar reaches into the decade below its point.
    const AxisScale left = ResolveAxisScale(chart, chart.LeftAxis());
    // The lowest bar end 8e-10 rounds down to 1e-10 and the highest 4e-8 up to 1e-7.
    EXPECT_NEAR(left.Minimum, 1e-10, 1e-24);
    EXPECT_NEAR(left.Maximum, 1e-7, 1e-21);

    // Data on one power of ten still gets a decade to show it in.
    TChart single;
    single.LeftAxis().SetLogarithmic(true);
    single.LeftAxis().SetDecadeTicks(true);
    auto one = std::make_unique<TLineSeries>();
    one->AddPoint(1, 1e-8);
    AttachSeries(single, std::move(one));
    const AxisScale decade = ResolveAxisScale(single, single.LeftAxis());
    // 1e-8 is itself a power of ten, so the range runs from it to the next power, 1e-7.
    EXPECT_NEAR(decade.Minimum, 1e-8, 1e-22);
    EXPECT_NEAR(decade.Maximum, 1e-7, 1e-21);

    // A logarithmic axis without decade ticks keeps its padded ends, as the poll chart's.
    TChart plain;
    plain.LeftAxis().SetLogarithmic(true);
    auto line = std::make_unique<TLineSeries>();
    line->AddPoint(1, 16);
    line->AddPoint(2, 1024);
    AttachSeries(plain, std::move(line));
    const AxisScale padded = ResolveAxisScale(plain, plain.LeftAxis());
    EXPECT_FALSE(padded.Decades);
    // Padding keeps the minimum below 16 yet above 10, so it is not rounded out to a decade.
    EXPECT_LT(padded.Minimum, 16);
    EXPECT_GT(padded.Minimum, 10);
}

TEST(ChartSeries, ErrorBarsStayWithTheirPointsInXOrder)
{
    TErrorBarSeries series;
    // Bars added out of order are sorted by X like plain points.
    series.AddBar(64, 3, 2, 4, 10);
    series.AddBar(16, 1, 0.5, 1.5, 40);
    series.AddPoint(32, 2); // a point without a bar
    series.AddBar(32, 2.5, 2.4, 2.6, 20); // equal X: after the point of that X
    series.AddBar(std::nan(""), 9, 8, 10, 1); // no place in the order: left out
    ASSERT_EQ(series.PointCount(), 4u);
    const double xs[] = { 16, 32, 32, 64 };
    // The point without a bar reports its own Y, 2, as its low end and 0 terms.
    const double lows[] = { 0.5, 2, 2.4, 2 };
    const std::int64_t terms[] = { 40, 0, 20, 10 };
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(series.XValueAt(i), xs[i]);
        EXPECT_EQ(series.LowAt(i), lows[i]) << i;
        EXPECT_EQ(series.TermsAt(i), terms[i]) << i;
    }
    EXPECT_EQ(series.HighAt(3), 4);
    double low = 0;
    double high = 0;
    // The extra range covers every bar end: 0.5 from the bar at 16 and 4 from the bar at 64.
    ASSERT_TRUE(series.ExtraYRange(low, high, true));
    EXPECT_EQ(low, 0.5);
    EXPECT_EQ(high, 4);
    // A plain line series has no bars, so it reports no extra range.
    EXPECT_FALSE(TLineSeries().ExtraYRange(low, high, false));
}
