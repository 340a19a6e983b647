/*
 * Paints a whole chart with QPainter. DrawTo computes the layout once with LayoutChart and passes
 * that same ChartLayout to every helper, which draw in this order: background, title, foot line,
 * grid, pane frames, each visible series (with bars and dots for error-bar series), the axes with
 * their labels and captions, and the legend last, on top. The helpers share one painter, so each
 * sets its own font, pen, brush and antialiasing before drawing. DrawTo's save and restore return
 * the painter to the caller's state, and its clip keeps all drawing inside the rectangle.
 */
#include "chart/ChartRenderer.h"

#include "chart/ChartLayout.h"
#include "chart/PolylineColumns.h"
#include "chart/PolylineDecimator.h"
#include "chart/TChart.h"
#include "chart/TErrorBarSeries.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
using ChartMetrics::Gap;
using ChartMetrics::LegendPadding;
using ChartMetrics::LegendSwatch;
using ChartMetrics::TickLength;
const QColor TextColour(0, 0, 0);

// Mixes two colours channel by channel, where share 0 gives from and 1 gives to. With a white
// background and black text, share 0.13 gives 0.87 in each channel, a light grey. The result is
// opaque, because neither colour's alpha is carried over.
QColor Blend(const QColor& from, const QColor& to, double share)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * share),
        float(from.greenF() + (to.greenF() - from.greenF()) * share),
        float(from.blueF() + (to.blueF() - from.blueF()) * share));
}

// Text turned by the given angle (degrees, counter-clockwise) and centred on a point.
void DrawTurnedText(QPainter& painter, const QString& text, QPointF centre, int angle)
{
    painter.save();
    painter.translate(centre);
    // Qt's rotation turns clockwise on screen because y grows downward, so the angle is negated to
    // turn counter-clockwise.
    painter.rotate(-angle);
    const QFontMetrics metrics(painter.font());
    const int width = metrics.horizontalAdvance(text);
    // Shifting left by half the text width and down by half of ascent minus descent puts the
    // middle of the text on the centre point.
    painter.drawText(QPointF(-width / 2.0, (metrics.ascent() - metrics.descent()) / 2.0), text);
    painter.restore();
}

void DrawTitle(QPainter& painter, const TChart& chart, const ChartLayout& layout)
{
    if (layout.Title.isNull())
        return;
    painter.setFont(ChartFonts::Title());
    painter.setPen(TextColour);
    const QFontMetrics metrics(painter.font());
    int y = layout.Title.top();
    // Each title line gets its own row, one line spacing below the one before, and is elided at
    // the right when wider than the title box.
    for (const QString& line : chart.TitleLines()) {
        const QString shown = metrics.elidedText(line, Qt::ElideRight, layout.Title.width());
        painter.drawText(QRect(layout.Title.left(), y, layout.Title.width(), metrics.lineSpacing()),
            Qt::AlignHCenter | Qt::AlignVCenter, shown);
        y += metrics.lineSpacing();
    }
}

// Grid lines of one pane: the bottom axis's vertical lines, and the horizontal ones of
// the vertical axis drawn in it.
void DrawFoot(QPainter& painter, const TChart& chart, const ChartLayout& layout)
{
    if (layout.Foot.isNull())
        return;
    painter.setFont(ChartFonts::AxisTitle());
    painter.setPen(TextColour);
    const QFontMetrics metrics(painter.font());
    painter.drawText(layout.Foot, Qt::AlignHCenter | Qt::AlignVCenter,
        metrics.elidedText(chart.Foot(), Qt::ElideRight, layout.Foot.width()));
}

// Minor lines are drawn first, in the fainter colour, so the tick lines lie over them. Only lines
// strictly inside the pane are drawn, and they stop one pixel short of its edges, so none lands on
// the frame.
void DrawPaneGrid(QPainter& painter, const QRect& pane, const ChartLayout& layout, const AxisLayout& vertical,
    const QColor& gridColour, const QColor& minorColour)
{
    painter.setPen(QPen(minorColour, 0));
    for (const double pixel : layout.Bottom.MinorPixels) {
        const int x = int(std::lround(pixel));
        if (x > pane.left() && x < pane.right())
            painter.drawLine(x, pane.top() + 1, x, pane.bottom() - 1);
    }
    for (const double pixel : vertical.MinorPixels) {
        const int y = int(std::lround(pixel));
        if (y > pane.top() && y < pane.bottom())
            painter.drawLine(pane.left() + 1, y, pane.right() - 1, y);
    }
    painter.setPen(QPen(gridColour, 0));
    for (const AxisTick& tick : layout.Bottom.Ticks) {
        // Tick pixels are fractional; rounding puts each grid line on a whole pixel column or row.
        const int x = int(std::lround(tick.Pixel));
        if (x > pane.left() && x < pane.right())
            painter.drawLine(x, pane.top() + 1, x, pane.bottom() - 1);
    }
    for (const AxisTick& tick : vertical.Ticks) {
        const int y = int(std::lround(tick.Pixel));
        if (y > pane.top() && y < pane.bottom())
            painter.drawLine(pane.left() + 1, y, pane.right() - 1, y);
    }
}

void DrawGrid(QPainter& painter, const ChartLayout& layout, const QColor& gridColour, const QColor& minorColour)
{
    // Unstacked, the upper pane is the whole plot and carries only the left axis's horizontal
    // lines; stacked, the lower pane also gets the bottom axis's lines and the right axis's.
    DrawPaneGrid(painter, layout.UpperPane, layout, layout.Left, gridColour, minorColour);
    if (layout.Stacked)
        DrawPaneGrid(painter, layout.LowerPane, layout, layout.Right, gridColour, minorColour);
}

void DrawVerticalAxis(QPainter& painter, const TChartAxis& axis, const AxisLayout& layout,
    const ChartLayout& chartLayout, const QRect& plot, bool onLeft, const QColor& frameColour)
{
    // Tick marks and labels point away from the plot: leftward from its left edge, rightward from
    // its right edge.
    const int edge = onLeft ? plot.left() : plot.right();
    const int direction = onLeft ? -1 : 1;
    painter.setFont(ChartFonts::Labels());
    const QFontMetrics metrics(painter.font());
    int widest = 0;
    for (const AxisTick& tick : layout.Ticks) {
        const int y = int(std::lround(tick.Pixel));
        painter.setPen(QPen(frameColour, 0));
        painter.drawLine(edge, y, edge + direction * TickLength, y);
        // A date under a time label is joined onto the same line here, since a vertical axis gives
        // each label only one row.
        const QString text = tick.SecondLine.isEmpty() ? tick.Label : tick.Label + QLatin1Char(' ') + tick.SecondLine;
        const int width = metrics.horizontalAdvance(text);
        widest = std::max(widest, width);
        // Left-side labels are right-aligned so that they end one gap before the tick mark.
        const int x = onLeft ? edge - TickLength - Gap - width : edge + TickLength + Gap;
        // Labels near the ends are kept inside the chart rather than cut.
        const double baseline = std::clamp(y + (metrics.ascent() - metrics.descent()) / 2.0,
            double(chartLayout.Outer.top() + metrics.ascent()), double(chartLayout.Outer.bottom() - metrics.descent()));
        painter.setPen(axis.LabelsFontColor().ToQColor());
        painter.drawText(QPointF(x, baseline), text);
    }
    const QString& caption = axis.Title().Caption();
    if (caption.isEmpty())
        return;
    painter.setFont(ChartFonts::AxisTitle());
    painter.setPen(axis.Title().FontColor().ToQColor());
    const QFontMetrics titleMetrics(painter.font());
    // The caption's centre lies past the widest label by one gap plus half the caption's height.
    // With a widest label of 30 and a caption height of 14, that is 4 + 4 + 30 + 4 + 7 = 49 pixels
    // from the edge.
    const double offset = TickLength + Gap + widest + Gap + titleMetrics.height() / 2.0;
    // Eliding to the plot's height fits a caption turned upright along the axis.
    const QString shown = titleMetrics.elidedText(caption, Qt::ElideRight, plot.height());
    DrawTurnedText(painter, shown, QPointF(edge + direction * offset, plot.center().y()), axis.Title().Angle());
}

void DrawBottomAxis(QPainter& painter, const TChartAxis& axis, const ChartLayout& layout, const QColor& frameColour)
{
    const QRect& plot = layout.Plot;
    painter.setFont(ChartFonts::Labels());
    const QFontMetrics metrics(painter.font());
    // Counts the label rows under the ticks (two when any tick carries a date) so that the caption
    // goes below all of them.
    int lines = 1;
    for (const AxisTick& tick : layout.Bottom.Ticks) {
        const int x = int(std::lround(tick.Pixel));
        painter.setPen(QPen(frameColour, 0));
        painter.drawLine(x, plot.bottom(), x, plot.bottom() + TickLength);
        painter.setPen(axis.LabelsFontColor().ToQColor());
        // Labels start two pixels below the end of the tick mark.
        int y = plot.bottom() + TickLength + 2;
        // The label, then the date under it, each centred on the tick and one text height below
        // the one before; an empty text takes no row.
        for (const QString& text : { tick.Label, tick.SecondLine }) {
            if (text.isEmpty())
                continue;
            const int width = metrics.horizontalAdvance(text);
            // Labels at the ends are pushed inside the chart rather than cut.
            const int left = std::clamp(
                x - width / 2, layout.Outer.left(), std::max(layout.Outer.left(), layout.Outer.right() - width));
            // drawText at a point takes the baseline, so adding the ascent puts the top of the
            // text at y.
            painter.drawText(QPoint(left, y + metrics.ascent()), text);
            y += metrics.height();
        }
        lines = std::max(lines, tick.SecondLine.isEmpty() ? 1 : 2);
    }
    const QString& caption = axis.Title().Caption();
    if (caption.isEmpty())
        return;
    painter.setFont(ChartFonts::AxisTitle());
    painter.setPen(axis.Title().FontColor().ToQColor());
    const QFontMetrics titleMetrics(painter.font());
    // The caption starts one gap below the label rows, whose height comes from the label font.
    const int y = plot.bottom() + TickLength + 2 + lines * metrics.height() + Gap;
    const QString shown = titleMetrics.elidedText(caption, Qt::ElideRight, layout.Inner.width());
    painter.drawText(QRect(layout.Inner.left(), y, layout.Inner.width(), titleMetrics.height()),
        Qt::AlignHCenter | Qt::AlignTop, shown);
}

// One series: the points in view (and one on each side, so lines run to the frame),
// mapped to pixels, thinned per pixel column and drawn as one polyline per unbroken run.
void DrawSeries(QPainter& painter, const TChartSeries& series, const AxisScale& vertical, const ChartLayout& layout,
    const QRect& pane, const QRect& clip)
{
    const std::size_t count = series.PointCount();
    if (count == 0)
        return;
    const ChartValues& xs = series.XValues.Values();
    const ChartValues& ys = series.YValues.Values();
    const AxisScale& horizontal = layout.Bottom.Scale;
    std::size_t begin = 0;
    std::size_t end = count;
    // The binary searches rely on the X values being sorted ascending. On a logarithmic bottom
    // axis, every point is walked instead.
    if (!horizontal.Logarithmic) {
        begin = std::size_t(std::lower_bound(xs.begin(), xs.end(), horizontal.Minimum) - xs.begin());
        end = std::size_t(std::upper_bound(xs.begin(), xs.end(), horizontal.Maximum) - xs.begin());
        begin = begin > 0 ? begin - 1 : 0;
        end = std::min(count, end + 1);
    }
    const double left = layout.PlotLeft();
    const double right = layout.PlotRight();
    // Pixel rows grow downward, so the pane's bottom row takes the axis minimum and its top row
    // the maximum.
    const double bottom = pane.top() + pane.height() - 1;
    const double top = pane.top();

    const QColor colour = series.SeriesColor().ToQColor();
    // Sparse lines look best smoothed; dense ones stay crisp and quick without it.
    const bool dense = end - begin > std::size_t(2 * layout.Plot.width());
    // Dense means more than two points per pixel column of the plot, for example over 1000 points
    // in view on a plot 500 pixels wide.
    painter.setRenderHint(QPainter::Antialiasing, !dense);
    painter.setPen(QPen(colour, dense ? 1.0 : 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    PolylineDecimator decimator;
    // Ends the current unbroken run: it takes the decimator's points and draws them through
    // DrawPolylineInColumns, clipped; an empty run draws nothing.
    auto flush = [&] {
        const std::vector<QPointF> line = decimator.Take();
        if (line.size() == 1) {
            // A lone point still shows, as a dot.
            painter.setBrush(colour);
            // The dot has a radius of 1.5 pixels, matching the width of the sparse pen.
            painter.drawEllipse(line.front(), 1.5, 1.5);
            painter.setBrush(Qt::NoBrush);
        } else if (line.size() > 1)
            DrawPolylineInColumns(painter, line.data(), line.size(), clip);
    };
    // Linear axes map with one multiply-add per coordinate; the general mapping handles
    // logarithmic axes and values off them.
    const bool linear = !horizontal.Logarithmic && !vertical.Logarithmic;
    // These are the coefficients of pixel = value * a + b, which take Minimum to the left or
    // bottom pixel and Maximum to the right or top one. For example, X from 0 to 10 on pixels 0 to
    // 499 gives ax = 49.9 and bx = 0.
    const double ax = (right - left) / (horizontal.Maximum - horizontal.Minimum);
    const double bx = left - horizontal.Minimum * ax;
    const double ay = (top - bottom) / (vertical.Maximum - vertical.Minimum);
    const double by = bottom - vertical.Minimum * ay;
    constexpr double Far = 1e6; // pixels; keeps far-off points within what the rasteriser handles
    auto pixelOf = [&](std::size_t i) {
        if (linear)
            return QPointF(std::clamp(xs[i] * ax + bx, -Far, Far), std::clamp(ys[i] * ay + by, -Far, Far));
        return QPointF(horizontal.ToPixel(xs[i], left, right), vertical.ToPixel(ys[i], bottom, top));
    };
    // Each pass consumes one unplaceable point, one point on a logarithmic axis, or a whole pixel
    // column of points.
    std::size_t i = begin;
    while (i < end) {
        if (!std::isfinite(xs[i]) || !std::isfinite(ys[i])) {
            flush(); // a value that cannot be placed breaks the line
            ++i;
            continue;
        }
        // Logarithmic axes get no per-column thinning here; each point goes to the decimator as it
        // is.
        if (!linear) {
            decimator.Add(pixelOf(i));
            ++i;
            continue;
        }
        // The points left of the next pixel column's edge share this column: find their
        // extremes in data values and map only the four that are kept.
        const double edge = (std::floor(xs[i] * ax + bx) + 1 - bx) / ax;
        // Example: with ax = 2 and bx = 0, a point at x = 3.2 lies on pixel 6.4 in column 6. That
        // column's right edge is pixel 7, which is x = 3.5, so every following point below 3.5
        // joins the column. Lowest and highest start at i, whose Y is known to be finite.
        std::size_t lowest = i;
        std::size_t highest = i;
        std::size_t last = i;
        std::size_t k = i + 1;
        // The scan stops at the first non-finite Y (or at an X that is not below the edge), so the
        // outer loop breaks the line at that point.
        for (; k < end && xs[k] < edge; ++k) {
            const double y = ys[k];
            if (!std::isfinite(y))
                break;
            lowest = y < ys[lowest] ? k : lowest;
            highest = y > ys[highest] ? k : highest;
            last = k;
        }
        // Keeps the first point, the two extremes in index order so the line still runs forward,
        // and the last point. Each column keeps at most four points however many it held, which
        // preserves its vertical extent and its joins to neighbouring columns.
        decimator.Add(pixelOf(i));
        decimator.Add(pixelOf(std::min(lowest, highest)));
        decimator.Add(pixelOf(std::max(lowest, highest)));
        decimator.Add(pixelOf(last));
        i = k;
    }
    // Draws the run still open after the last point.
    flush();
}

// The bars of a series with uncertainties, with short caps at their ends, and a dot on
// every point so that a lone point or one on a steep line still shows where it lies.
void DrawErrorBars(QPainter& painter, const TErrorBarSeries& series, const AxisScale& vertical,
    const ChartLayout& layout, const QRect& pane, const QColor& background)
{
    // Cap is the half-width of the bar ends and Dot the radius of the point marker, both in
    // pixels.
    constexpr double Cap = 3.0;
    constexpr double Dot = 2.6;
    const AxisScale& horizontal = layout.Bottom.Scale;
    const double left = layout.PlotLeft();
    const double right = layout.PlotRight();
    const double bottom = pane.top() + pane.height() - 1;
    const double top = pane.top();
    // Ends off the axis (a low end of 0 on a logarithmic one) stop just outside the plot.
    auto y = [&](double value) { return std::clamp(vertical.ToPixel(value, bottom, top), top - 8, bottom + 8); };
    const QColor colour = series.SeriesColor().ToQColor();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (std::size_t i = 0; i < series.PointCount(); ++i) {
        const double xValue = series.XValueAt(i);
        const double yValue = series.YValueAt(i);
        if (!std::isfinite(xValue) || !std::isfinite(yValue))
            continue;
        const double x = horizontal.ToPixel(xValue, left, right);
        // Points more than 8 pixels beyond either side of the plot are skipped; nearer ones are
        // drawn and left to the caller's clip.
        if (x < left - 8 || x > right + 8)
            continue;
        const double low = series.LowAt(i);
        const double high = series.HighAt(i);
        // The pen is set again for every point because the filled-dot branch below clears it.
        painter.setPen(QPen(colour, 1.2, Qt::SolidLine, Qt::FlatCap));
        // A bar needs both ends finite and a positive span; a zero or inverted interval gets only
        // the dot.
        if (std::isfinite(low) && std::isfinite(high) && high > low) {
            const double yLow = y(low);
            const double yHigh = y(high);
            painter.drawLine(QPointF(x, yLow), QPointF(x, yHigh));
            painter.drawLine(QPointF(x - Cap, yLow), QPointF(x + Cap, yLow));
            painter.drawLine(QPointF(x - Cap, yHigh), QPointF(x + Cap, yHigh));
        }
        // A point too poorly supported for an interval is drawn hollow.
        if (series.HollowAt(i)) {
            painter.setPen(QPen(colour, 1.2));
            // Filling with the background makes a ring that hides the bar inside the point's
            // circle.
            painter.setBrush(background);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
        }
        painter.drawEllipse(QPointF(x, y(yValue)), Dot, Dot);
        painter.setBrush(Qt::NoBrush);
    }
}

void DrawLegend(QPainter& painter, const ChartLayout& layout, const QColor& background, const QColor& frameColour)
{
    // With no entries, no legend box is drawn at all.
    if (layout.LegendEntries.empty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(frameColour, 0));
    // The box is the background lightened 35% toward white. It is shrunk by one pixel at the right
    // and bottom because an outlined QRect covers one pixel beyond its width and height.
    painter.setBrush(Blend(background, QColor(255, 255, 255), 0.35));
    painter.drawRect(layout.Legend.adjusted(0, 0, -1, -1));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(ChartFonts::Legend());
    const QFontMetrics metrics(painter.font());
    // Each entry takes the font's line spacing plus two pixels, and its swatch is centred
    // vertically in that row.
    const int lineHeight = metrics.lineSpacing() + 2;
    const int textLeft = layout.Legend.left() + LegendPadding + LegendSwatch + Gap;
    // Text runs from past the swatch and a gap to the right padding.
    const int textWidth = layout.Legend.left() + layout.Legend.width() - LegendPadding - textLeft;
    int y = layout.Legend.top() + LegendPadding;
    const QColor faded = Blend(background, TextColour, 0.3); // a hidden series' entry
    for (std::size_t i = 0; i < layout.LegendEntries.size(); ++i) {
        const LegendEntry& entry = layout.LegendEntries[i];
        const int middle = y + lineHeight / 2;
        painter.setPen(QPen(entry.Hidden ? faded : entry.Color.ToQColor(), 2));
        painter.drawLine(
            layout.Legend.left() + LegendPadding, middle, layout.Legend.left() + LegendPadding + LegendSwatch, middle);
        painter.setPen(entry.Hidden ? faded : entry.TextColor.ToQColor());
        QString text = metrics.elidedText(entry.Text, Qt::ElideRight, textWidth);
        // When the layout marks the legend as truncated, the last entry shown is replaced by an
        // ellipsis.
        if (layout.LegendTruncated && i + 1 == layout.LegendEntries.size())
            text = QStringLiteral("…");
        painter.drawText(QRect(textLeft, y, textWidth, lineHeight), Qt::AlignLeft | Qt::AlignVCenter, text);
        y += lineHeight;
    }
}
} // namespace

void DrawTo(const TChart& chart, QPainter& painter, const QRect& rectangle)
{
    // Draws with the chart's own axis ranges.
    DrawTo(chart, painter, rectangle, std::nullopt);
}

void DrawTo(const TChart& chart, QPainter& painter, const QRect& rectangle, const std::optional<ChartViewRange>& view)
{
    // An empty rectangle draws nothing and leaves the painter untouched.
    if (rectangle.isEmpty())
        return;
    painter.save();
    painter.setClipRect(rectangle);
    const QColor background = chart.Color().ToQColor();
    painter.fillRect(rectangle, background);
    // Grid, minor-grid and frame colours are the background moved toward the text colour by 13%,
    // 6% and 50%.
    const QColor gridColour = Blend(background, TextColour, 0.13);
    const QColor frameColour = Blend(background, TextColour, 0.5);

    // The layout is computed afresh on every draw from the chart, the rectangle and the view.
    const ChartLayout layout = LayoutChart(chart, rectangle, view);
    DrawTitle(painter, chart, layout);
    DrawFoot(painter, chart, layout);
    // Without room for a plot, only the title, foot line and legend are drawn.
    if (layout.HasPlot()) {
        // Grid and frame lines are drawn without antialiasing so that one-pixel lines stay crisp.
        painter.setRenderHint(QPainter::Antialiasing, false);
        DrawGrid(painter, layout, gridColour, Blend(background, TextColour, 0.06));
        // The frame goes under the series: a value clamped to an axis end (the moving
        // average above its scale, say) lies on the frame and must stay visible.
        painter.setPen(QPen(frameColour, 0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(layout.UpperPane.adjusted(0, 0, -1, -1));
        if (layout.Stacked)
            painter.drawRect(layout.LowerPane.adjusted(0, 0, -1, -1));

        for (std::size_t i = 0; i < chart.SeriesCount(); ++i) {
            const TChartSeries& series = chart.Series(i);
            if (chart.SeriesHidden(series))
                continue;
            // Each series is drawn in the pane of its vertical axis, against that axis's scale.
            const QRect& pane = layout.PaneOf(series.VertAxis());
            // The save and restore around each series undo its clip, pen, brush and antialiasing
            // before the next one.
            painter.save();
            // One pixel of slack so that a line lying on the frame (a value at an axis end) shows.
            const QRect seriesClip = pane.adjusted(0, 0, 1, 1).intersected(rectangle);
            painter.setClipRect(seriesClip);
            const AxisScale& vertical = layout.AxisOf(series.VertAxis()).Scale;
            DrawSeries(painter, series, vertical, layout, pane, seriesClip);
            // Error-bar series draw their line first and then their bars and dots over it.
            if (const auto* bars = dynamic_cast<const TErrorBarSeries*>(&series))
                DrawErrorBars(painter, *bars, vertical, layout, pane, background);
            painter.restore();
        }

        // Series leave antialiasing on, so it is switched off again for the axes and tick marks.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The right axis is drawn against the lower pane. With stacked panes it sits on that
        // pane's left side; otherwise it sits on the plot's right.
        DrawVerticalAxis(painter, chart.LeftAxis(), layout.Left, layout, layout.UpperPane, true, frameColour);
        if (layout.Right.Visible)
            DrawVerticalAxis(painter, chart.RightAxis(), layout.Right, layout, layout.LowerPane, layout.Stacked,
                frameColour);
        DrawBottomAxis(painter, chart.BottomAxis(), layout, frameColour);
    }
    // The legend comes last so that it covers any series or grid beneath it; it is drawn even when
    // there is no plot.
    DrawLegend(painter, layout, background, frameColour);
    painter.restore();
}
