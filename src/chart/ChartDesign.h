#pragma once

#include "chart/TChartLegend.h"

class TChart;

// The empty series a chart carries until its first rebuild, so that an unfilled chart
// already shows its axes as a filled one would.
enum class PlaceholderSeries {
    None,
    RightAxisLine, // a line series on the right axis
    DateTimeLine, // a line series whose x values are date-times
};

// The fixed design of a line chart: titles, value formats, fixed axis ranges and the
// legend. Strings are UTF-8; a null one leaves the model's default.
struct LineChartDesign
{
    const char* Title = nullptr;
    const char* BottomTitle = nullptr;
    const char* LeftTitle = nullptr;
    const char* LeftValuesFormat = nullptr; // null: the default grouped pattern
    bool LeftFixed = false; // the left axis spans LeftMinimum..LeftMaximum
    double LeftMinimum = 0;
    double LeftMaximum = 0;
    bool LeftLogarithmic = false;
    const char* RightTitle = nullptr; // null: the right axis keeps its defaults
    double RightMinimum = 0; // with RightTitle: the right axis's range
    double RightMaximum = 0;
    ::LegendStyle LegendStyle = ::LegendStyle::Automatic;
    bool FontSeriesColor = false; // legend entries in their series' colours
    PlaceholderSeries Placeholder = PlaceholderSeries::None;
};

// Puts the chart back to the model's defaults (no series, no titles, the button face, the
// default margins, legend and axes), so that a design applied afterwards gives the same
// chart whatever was done to it before.
void ResetChart(TChart& chart);

// Applies a line chart's design to a chart just reset: pixel margins of 3, a bottom
// axis of date-times, the titles, formats, ranges, legend and placeholder series.
void ApplyLineChartDesign(TChart& chart, const LineChartDesign& design);
