#pragma once

#include "chart/AxisScale.h"
#include "chart/ChartRenderer.h"
#include "chart/LegendEntries.h"
#include "chart/TChartSeries.h"

#include <QFont>
#include <QRect>
#include <QString>

#include <optional>
#include <vector>

class TChart;

struct AxisTick
{
    double Value = 0.0;
    double Pixel = 0.0;
    QString Label;
    QString SecondLine; // the date under a time label where the day changes
};

struct AxisLayout
{
    bool Visible = false;
    bool DateTime = false;
    AxisScale Scale;
    std::vector<AxisTick> Ticks;
    // Pixels of the faint grid lines between the ticks of a decade axis; empty otherwise.
    std::vector<double> MinorPixels;
};

// Where everything of a chart goes inside a rectangle; shared by the renderer and by the
// widget, which maps mouse positions back to values with it.
struct ChartLayout
{
    QRect Outer;
    QRect Inner; // inside the margins
    QRect Title;
    QRect Foot; // the line under the chart; null without one
    QRect Plot; // empty when the rectangle is too small for axes
    // Where the left and the right axis's series are drawn: both the plot, or with stacked
    // panes its upper and lower part.
    QRect UpperPane;
    QRect LowerPane;
    bool Stacked = false;
    QRect Legend;
    std::vector<LegendEntry> LegendEntries;
    bool LegendTruncated = false;
    AxisLayout Bottom;
    AxisLayout Left;
    AxisLayout Right;

    bool HasPlot() const { return Plot.width() >= 8 && Plot.height() >= 8; }
    double PlotLeft() const { return Plot.left(); }
    double PlotRight() const { return Plot.left() + Plot.width() - 1; }
    double PlotTop() const { return Plot.top(); }
    double PlotBottom() const { return Plot.top() + Plot.height() - 1; }
    double XToPixel(double x) const { return Bottom.Scale.ToPixel(x, PlotLeft(), PlotRight()); }
    const QRect& PaneOf(VerticalAxis axis) const { return axis == VerticalAxis::Left ? UpperPane : LowerPane; }
    const AxisLayout& AxisOf(VerticalAxis axis) const { return axis == VerticalAxis::Left ? Left : Right; }
    // A value of a series drawn against `axis`, as a pixel row of its pane.
    double YToPixel(VerticalAxis axis, double y) const
    {
        const QRect& pane = PaneOf(axis);
        return AxisOf(axis).Scale.ToPixel(y, pane.top() + pane.height() - 1, pane.top());
    }
};

// Sizes in pixels shared by the layout and the drawing.
namespace ChartMetrics {
inline constexpr int TickLength = 4;
inline constexpr int Gap = 4; // between neighbouring parts of the layout
inline constexpr int LegendSwatch = 18; // width of the coloured line in front of a legend text
inline constexpr int LegendPadding = 6;
} // namespace ChartMetrics

namespace ChartFonts {
QFont Title();
QFont AxisTitle();
QFont Labels();
QFont Legend();
} // namespace ChartFonts

// Tick marks with their label texts. Value labels follow the pattern and never have more
// decimals than it allows; date-time labels follow the date-time pattern (seconds are
// added when ticks are less than a minute apart) with the date under the first tick and
// wherever the day changes, or the date alone for ticks a day or more apart. A date-time
// axis within the first day (0 to 1) is a time of day: no dates, and its end reads 24:00.
std::vector<AxisTick> MakeValueTicks(const AxisScale& scale, const QString& pattern, int maxTicks);
std::vector<AxisTick> MakeDateTimeTicks(const AxisScale& scale, const QString& pattern, int maxTicks);

// The series whose legend entry lies under a point, if any.
std::optional<std::size_t> LegendSeriesAt(const ChartLayout& layout, QPoint point);

ChartLayout LayoutChart(
    const TChart& chart, const QRect& rectangle, const std::optional<ChartViewRange>& view = std::nullopt);
