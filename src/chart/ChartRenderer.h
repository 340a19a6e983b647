#pragma once

#include <QRect>

#include <optional>

class QPainter;
class TChart;

// A temporary view range laid over a chart's own axis ranges (the widget's zoom); the
// model's ranges are left alone.
struct ChartViewRange
{
    double XMinimum = 0.0;
    double XMaximum = 1.0;
    double LeftMinimum = 0.0;
    double LeftMaximum = 1.0;
    double RightMinimum = 0.0;
    double RightMaximum = 1.0;
};

// Draws the chart into the rectangle exactly as the screen shows it at that size; the one
// routine behind both the widget and saved images.
void DrawTo(const TChart& chart, QPainter& painter, const QRect& rectangle);
void DrawTo(const TChart& chart, QPainter& painter, const QRect& rectangle, const std::optional<ChartViewRange>& view);
