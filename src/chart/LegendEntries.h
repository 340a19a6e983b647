#pragma once

#include "chart/ChartColor.h"

#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

class TChart;

struct LegendEntry
{
    QString Text;
    ChartColor Color; // the swatch
    ChartColor TextColor; // the series colour, or the chart's text colour
    // The series the entry stands for (an entry per point of a single series has none),
    // and whether it is hidden from view.
    std::optional<std::size_t> Series;
    bool Hidden = false;
};

// What the legend lists, in order, at most maxEntries of them. Series style: every
// attached series shown in the legend. Automatic style: the same with more than one
// series; with exactly one, that series' points (their Y values in its axis's pattern)
// if it is shown in the legend, nothing otherwise. Empty when the legend is hidden.
std::vector<LegendEntry> LegendEntries(const TChart& chart, std::size_t maxEntries);
