/*
 * Builds the legend's entry list from the chart's legend settings and its series, capped at
 * maxEntries. Normally there is one entry per series shown in the legend, in chart order; in
 * automatic style with a single series, there is one entry per point, labelled with its formatted
 * Y value.
 */
#include "chart/LegendEntries.h"

#include "chart/TChart.h"
#include "chart/ValueFormat.h"

namespace {
constexpr ChartColor TextColor = ChartColors::Black;

// When the legend's font-series-colour setting is on, each entry's text takes its series' colour;
// otherwise the text is black.
ChartColor EntryTextColor(const TChart& chart, const TChartSeries& series)
{
    return chart.Legend().FontSeriesColor() ? series.SeriesColor() : TextColor;
}
} // namespace

std::vector<LegendEntry> LegendEntries(const TChart& chart, std::size_t maxEntries)
{
    std::vector<LegendEntry> entries;
    if (!chart.Legend().Visible())
        return entries;
    if (chart.Legend().LegendStyle() == LegendStyle::Automatic && chart.SeriesCount() == 1) {
        const TChartSeries& series = chart.Series(0);
        if (!series.ShowInLegend())
            return entries;
        const TChartAxis& axis = series.VertAxis() == VerticalAxis::Left ? chart.LeftAxis() : chart.RightAxis();
        // Per-point entries record no series index and are never hidden; the Y values use the
        // value pattern of the axis the series is drawn against.
        for (std::size_t i = 0; i < series.PointCount() && entries.size() < maxEntries; ++i)
            entries.push_back({ FormatAxisValue(series.YValueAt(i), axis.AxisValuesFormat()), series.SeriesColor(),
                EntryTextColor(chart, series), std::nullopt, false });
        return entries;
    }
    // The index kept is the series' position in the chart, so it still names the right series when
    // earlier ones are left out of the legend. A cap of 0 gives no entries.
    for (std::size_t i = 0; i < chart.SeriesCount() && entries.size() < maxEntries; ++i) {
        const TChartSeries& series = chart.Series(i);
        if (series.ShowInLegend())
            entries.push_back(
                { series.Title(), series.SeriesColor(), EntryTextColor(chart, series), i, chart.SeriesHidden(series) });
    }
    return entries;
}
