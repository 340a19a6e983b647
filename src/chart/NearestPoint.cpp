/*
 * Finds the data point nearest a pixel position and describes it in text. FindNearestPoint uses
 * the layout's mappings to narrow each visible series to the points whose X lies within
 * maxDistance pixels of the position, then measures true pixel distances to them. PointDescription
 * formats the chosen point's X and Y, adding names, units, term count and note for error-bar
 * series.
 */
#include "chart/NearestPoint.h"

#include "chart/ChartLayout.h"
#include "chart/TChart.h"
#include "chart/TErrorBarSeries.h"
#include "chart/ValueFormat.h"

#include <algorithm>
#include <cmath>

std::optional<NearestPoint> FindNearestPoint(
    const TChart& chart, const ChartLayout& layout, QPointF position, double maxDistance)
{
    if (!layout.HasPlot())
        return std::nullopt;
    const AxisScale& horizontal = layout.Bottom.Scale;
    // Only points within maxDistance pixels to either side can be near enough.
    double low = horizontal.FromPixel(position.x() - maxDistance, layout.PlotLeft(), layout.PlotRight());
    double high = horizontal.FromPixel(position.x() + maxDistance, layout.PlotLeft(), layout.PlotRight());
    // The two ends are put in ascending order, whichever way FromPixel returned them, for the
    // binary searches below, which rely on each series' X values being sorted ascending.
    if (low > high)
        std::swap(low, high);
    std::optional<NearestPoint> best;
    for (std::size_t s = 0; s < chart.SeriesCount(); ++s) {
        const TChartSeries& series = chart.Series(s);
        if (chart.SeriesHidden(series))
            continue;
        const ChartValues& xs = series.XValues.Values();
        const auto first = std::size_t(std::lower_bound(xs.begin(), xs.end(), low) - xs.begin());
        const auto last = std::size_t(std::upper_bound(xs.begin(), xs.end(), high) - xs.begin());
        // Only X narrows the search; Y distance is checked per point, so a point far above or
        // below the position is rejected here.
        for (std::size_t i = first; i < last; ++i) {
            const double dx = layout.XToPixel(xs[i]) - position.x();
            const double dy = layout.YToPixel(series.VertAxis(), series.YValueAt(i)) - position.y();
            const double distance = std::hypot(dx, dy);
            // A NaN distance from a non-finite value never passes. Ties keep the point found
            // first, in series order and then point order. With maxDistance 5, a point 3 pixels to
            // the side and 4 below is at distance 5 and is accepted.
            if (std::isfinite(distance) && distance <= maxDistance && (!best || distance < best->Distance))
                best = NearestPoint { s, i, distance };
        }
    }
    return best;
}

QString PointDescription(const TChart& chart, const NearestPoint& nearest)
{
    const TChartSeries& series = chart.Series(nearest.Series);
    const double x = series.XValueAt(nearest.Point);
    const double y = series.YValueAt(nearest.Point);
    QString xText;
    // Date-time X values from 0 up to 1 are times of day and show only the time; others show both
    // date and time.
    if (series.XValues.DateTime)
        xText = ChartDateTimeLabel(
            x, x >= 0 && x < 1 ? QStringLiteral("hh:nn:ss") : QStringLiteral("yyyy-mm-dd hh:nn:ss"));
    else
        xText = FormatAxisValue(x, chart.BottomAxis().AxisValuesFormat());
    const TChartAxis& axis = series.VertAxis() == VerticalAxis::Left ? chart.LeftAxis() : chart.RightAxis();
    if (const auto* bars = dynamic_cast<const TErrorBarSeries*>(&series)) {
        const auto withUnit = [](const QString& value, const QString& unit) {
            return unit.isEmpty() ? value : value + QLatin1Char(' ') + unit;
        };
        // An error-bar point lists its title (if any), then X and Y with their names and units,
        // then the number of terms and any note, one item per line.
        QString text = series.Title().isEmpty() ? QString() : series.Title() + QLatin1Char('\n');
        text += bars->XName() + QStringLiteral(" = ") + withUnit(xText, bars->XUnit()) + QLatin1Char('\n');
        text += bars->YName() + QStringLiteral(" = ")
            + withUnit(FormatAxisValue(y, axis.AxisValuesFormat()), bars->YUnit()) + QLatin1Char('\n');
        text += QStringLiteral("n = ") + QString::number(bars->TermsAt(nearest.Point));
        const QString note = bars->NoteAt(nearest.Point);
        return note.isEmpty() ? text : text + QLatin1Char('\n') + note;
    }
    // Other series give their title (if any), X and Y on separate lines.
    QString text;
    if (!series.Title().isEmpty())
        text = series.Title() + QLatin1Char('\n');
    return text + xText + QLatin1Char('\n') + FormatAxisValue(y, axis.AxisValuesFormat());
}
