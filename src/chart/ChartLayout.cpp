#include "chart/ChartLayout.h"

#include "chart/AxisTicks.h"
#include "chart/TChart.h"
#include "chart/ValueFormat.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {
using ChartMetrics::Gap;
using ChartMetrics::LegendPadding;
using ChartMetrics::LegendSwatch;
using ChartMetrics::TickLength;
constexpr std::size_t LegendEntryLimit = 500;
// Between stacked panes: room for the lower pane's top label and the upper pane's bottom one.
constexpr int PaneGap = 14;
const QString DateLinePattern = QStringLiteral("yyyy-mmm-dd");

QFont MakeFont(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

bool IsTimeOfDay(const AxisScale& scale)
{
    return scale.Minimum >= 0.0 && scale.Maximum <= 1.0 + 1e-9;
}

int LabelWidth(const QFontMetrics& metrics, const AxisTick& tick)
{
    return std::max(metrics.horizontalAdvance(tick.Label), metrics.horizontalAdvance(tick.SecondLine));
}

// Pixel positions for the ticks of a vertical or horizontal axis.
void PlaceTicks(std::vector<AxisTick>& ticks, const AxisScale& scale, double p0, double p1)
{
    for (AxisTick& tick : ticks)
        tick.Pixel = scale.ToPixel(tick.Value, p0, p1);
}

// Faint lines at 2 to 9 times each power of ten, only while every decade has its tick
// and the decades are wide enough (at least 40 pixels) for eight lines to stay apart.
void PlaceMinorLines(AxisLayout& axis, double p0, double p1)
{
    const AxisScale& scale = axis.Scale;
    if (!scale.Logarithmic || !scale.Decades || axis.Ticks.size() < 2)
        return;
    if (std::fabs(axis.Ticks[1].Value / axis.Ticks[0].Value - 10.0) > 1e-6)
        return;
    const double decades = std::log10(scale.Maximum / scale.Minimum);
    if (!(std::fabs(p1 - p0) / decades >= 40))
        return;
    for (const double value : DecadeMinorTicks(scale.Minimum, scale.Maximum, 40))
        axis.MinorPixels.push_back(scale.ToPixel(value, p0, p1));
}

std::vector<AxisTick> AxisTicksFor(const TChartAxis& axis, const AxisLayout& layout, int maxTicks)
{
    if (layout.DateTime)
        return MakeDateTimeTicks(layout.Scale, axis.DateTimeFormat(), maxTicks);
    return MakeValueTicks(layout.Scale, axis.AxisValuesFormat(), maxTicks);
}

// The bottom axis's ticks, thinned until neighbouring labels keep a clear gap.
std::vector<AxisTick> BottomTicks(
    const TChartAxis& axis, const AxisLayout& layout, const QFontMetrics& metrics, double left, double right)
{
    const double length = std::max(1.0, right - left);
    int maxTicks = std::max(2, int(length / (metrics.horizontalAdvance(QStringLiteral("00:00")) + 28)));
    std::vector<AxisTick> ticks;
    for (int attempt = 0; attempt < 8; ++attempt) {
        ticks = AxisTicksFor(axis, layout, maxTicks);
        PlaceTicks(ticks, layout.Scale, left, right);
        bool crowded = false;
        for (std::size_t i = 1; i < ticks.size() && !crowded; ++i) {
            const double needed = (LabelWidth(metrics, ticks[i - 1]) + LabelWidth(metrics, ticks[i])) / 2.0 + 12;
            crowded = ticks[i].Pixel - ticks[i - 1].Pixel < needed;
        }
        if (!crowded || maxTicks <= 2)
            break;
        maxTicks = std::max(2, maxTicks * 2 / 3);
    }
    return ticks;
}

int VerticalMaxTicks(const QFontMetrics& metrics, int plotHeight)
{
    return std::max(2, int(plotHeight / (metrics.height() * 2.2)));
}

int AxisBlockWidth(
    const TChartAxis& axis, const AxisLayout& layout, const QFontMetrics& labels, const QFontMetrics& titles)
{
    int width = TickLength + Gap;
    for (const AxisTick& tick : layout.Ticks) {
        const QString text = tick.SecondLine.isEmpty() ? tick.Label : tick.Label + QLatin1Char(' ') + tick.SecondLine;
        width = std::max(width, TickLength + Gap + labels.horizontalAdvance(text));
    }
    if (!axis.Title().Caption().isEmpty())
        width += Gap + titles.height();
    return width;
}
} // namespace

namespace ChartFonts {
QFont Title()
{
    return MakeFont(15, true);
}
QFont AxisTitle()
{
    return MakeFont(12, false);
}
QFont Labels()
{
    return MakeFont(11, false);
}
QFont Legend()
{
    return MakeFont(11, false);
}
} // namespace ChartFonts

std::vector<AxisTick> MakeValueTicks(const AxisScale& scale, const QString& pattern, int maxTicks)
{
    std::vector<double> values;
    if (scale.Logarithmic && scale.Decades)
        values = DecadeTicks(scale.Minimum, scale.Maximum, maxTicks);
    else if (scale.Logarithmic)
        values = LogTicks(scale.Minimum, scale.Maximum, maxTicks);
    else
        values = LinearTicks(scale.Minimum, scale.Maximum, maxTicks, std::pow(10.0, -MaximumDecimals(pattern)));
    std::vector<AxisTick> ticks;
    ticks.reserve(values.size());
    for (const double value : values)
        ticks.push_back({ value, 0.0, FormatAxisValue(value, pattern), QString() });
    return ticks;
}

std::vector<AxisTick> MakeDateTimeTicks(const AxisScale& scale, const QString& pattern, int maxTicks)
{
    const DateTimeTicks made = ::MakeDateTimeTicks(scale.Minimum, scale.Maximum, maxTicks);
    QString timePattern = pattern.isEmpty() ? QStringLiteral("hh:nn") : pattern;
    if (made.StepSeconds < 60 && !timePattern.contains(QLatin1String("ss")))
        timePattern += QStringLiteral(":ss");
    const bool timeOfDay = IsTimeOfDay(scale);
    const bool datesOnly = !timeOfDay && made.StepSeconds >= 86400;

    std::vector<AxisTick> ticks;
    ticks.reserve(made.Ticks.size());
    double previousDay = std::nan("");
    for (const double value : made.Ticks) {
        AxisTick tick { value, 0.0, QString(), QString() };
        const double day = std::floor(value + 0.5 / 86400);
        if (datesOnly)
            tick.Label = ChartDateTimeLabel(value, DateLinePattern);
        else {
            tick.Label = ChartDateTimeLabel(value, timePattern);
            if (timeOfDay && std::fabs(value - 1.0) < 1e-9)
                tick.Label.replace(QStringLiteral("00:00"), QStringLiteral("24:00"));
            else if (!timeOfDay && day != previousDay)
                tick.SecondLine = ChartDateTimeLabel(value, DateLinePattern);
        }
        previousDay = day;
        ticks.push_back(std::move(tick));
    }
    return ticks;
}

std::optional<std::size_t> LegendSeriesAt(const ChartLayout& layout, QPoint point)
{
    if (layout.LegendEntries.empty() || !layout.Legend.contains(point))
        return std::nullopt;
    // The rows as the renderer draws them.
    const int lineHeight = QFontMetrics(ChartFonts::Legend()).lineSpacing() + 2;
    const int row = (point.y() - layout.Legend.top() - LegendPadding) / lineHeight;
    if (point.y() < layout.Legend.top() + LegendPadding || row >= int(layout.LegendEntries.size()))
        return std::nullopt;
    // A cut legend's last row is the ellipsis, not its series.
    if (layout.LegendTruncated && row + 1 == int(layout.LegendEntries.size()))
        return std::nullopt;
    return layout.LegendEntries[std::size_t(row)].Series;
}

ChartLayout LayoutChart(const TChart& chart, const QRect& rectangle, const std::optional<ChartViewRange>& view)
{
    ChartLayout layout;
    layout.Outer = rectangle;

    const bool pixels = chart.MarginUnits() == MarginUnits::Pixels;
    auto margin = [&](int value, int extent) { return pixels ? value : value * extent / 100; };
    layout.Inner = rectangle.adjusted(margin(chart.MarginLeft(), rectangle.width()),
        margin(chart.MarginTop(), rectangle.height()), -margin(chart.MarginRight(), rectangle.width()),
        -margin(chart.MarginBottom(), rectangle.height()));
    const QRect inner = layout.Inner;

    const QFontMetrics titleMetrics(ChartFonts::Title());
    const QFontMetrics axisTitleMetrics(ChartFonts::AxisTitle());
    const QFontMetrics labelMetrics(ChartFonts::Labels());
    const QFontMetrics legendMetrics(ChartFonts::Legend());

    // Title lines on top.
    int top = inner.top();
    if (!chart.TitleLines().empty()) {
        const int height = int(chart.TitleLines().size()) * titleMetrics.lineSpacing();
        layout.Title = QRect(inner.left(), top, inner.width(), height);
        top += height + Gap;
    }

    // Axes: which are shown, their ranges and label kind.
    const bool noSeries = chart.SeriesCount() == 0;
    layout.Bottom.Visible = true;
    layout.Left.Visible = true;
    layout.Right.Visible = noSeries || RightAxisInUse(chart);
    layout.Bottom.DateTime = AxisShowsDateTime(chart, chart.BottomAxis());
    layout.Left.DateTime = AxisShowsDateTime(chart, chart.LeftAxis());
    layout.Right.DateTime = AxisShowsDateTime(chart, chart.RightAxis());
    layout.Bottom.Scale = ResolveAxisScale(chart, chart.BottomAxis());
    layout.Left.Scale = ResolveAxisScale(chart, chart.LeftAxis());
    layout.Right.Scale = ResolveAxisScale(chart, chart.RightAxis());
    if (view) {
        layout.Bottom.Scale = MakeDrawableScale(view->XMinimum, view->XMaximum, chart.BottomAxis().Logarithmic());
        layout.Left.Scale = MakeDrawableScale(view->LeftMinimum, view->LeftMaximum, chart.LeftAxis().Logarithmic());
        layout.Right.Scale = MakeDrawableScale(view->RightMinimum, view->RightMaximum, chart.RightAxis().Logarithmic());
        for (auto [axisLayout, axis] : { std::pair { &layout.Bottom, &chart.BottomAxis() },
                 std::pair { &layout.Left, &chart.LeftAxis() }, std::pair { &layout.Right, &chart.RightAxis() } })
            axisLayout->Scale.Decades = axis->Logarithmic() && axis->DecadeTicks();
    }

    // The legend on the right, as wide as its longest text but never more than a third.
    layout.LegendEntries = LegendEntries(chart, LegendEntryLimit);
    int right = inner.right() + 1;
    if (!layout.LegendEntries.empty()) {
        int textWidth = 0;
        for (const LegendEntry& entry : layout.LegendEntries)
            textWidth = std::max(textWidth, legendMetrics.horizontalAdvance(entry.Text));
        const int width = std::min(2 * LegendPadding + LegendSwatch + Gap + textWidth + 2, inner.width() / 3);
        const int lineHeight = legendMetrics.lineSpacing() + 2;
        const int legendTop = top + labelMetrics.height() / 2;
        const int available = std::max(0, inner.bottom() - legendTop - 2 * LegendPadding);
        const std::size_t fitting = std::size_t(std::max(0, available / lineHeight));
        if (layout.LegendEntries.size() > fitting) {
            layout.LegendEntries.resize(fitting);
            layout.LegendTruncated = true;
        }
        if (!layout.LegendEntries.empty() && width > 2 * LegendPadding + LegendSwatch) {
            const int height = int(layout.LegendEntries.size()) * lineHeight + 2 * LegendPadding;
            layout.Legend = QRect(right - width, legendTop, width, height);
            right -= width + 2 * Gap;
        } else
            layout.LegendEntries.clear();
    }

    // Bottom block: tick labels (one or two lines), the title and the foot.
    const int bottomLines = layout.Bottom.DateTime ? 2 : 1;
    int bottomHeight = TickLength + 2 + bottomLines * labelMetrics.height();
    if (!chart.BottomAxis().Title().Caption().isEmpty())
        bottomHeight += Gap + axisTitleMetrics.height();
    if (!chart.Foot().isEmpty()) {
        const int height = axisTitleMetrics.height();
        layout.Foot = QRect(inner.left(), inner.bottom() + 1 - height, inner.width(), height);
        bottomHeight += Gap + height;
    }
    // Half a label of room above the plot so that the top value label is not cut.
    const int plotTop = top + labelMetrics.height() / 2;
    int plotBottom = inner.bottom() - bottomHeight;
    const int roughHeight = std::max(1, plotBottom - plotTop);

    // Stacked panes share the height, each axis labelled on the left beside its own pane.
    layout.Stacked = chart.StackedPanes() && layout.Right.Visible;
    const int paneHeight = layout.Stacked ? std::max(1, (roughHeight - PaneGap) / 2) : roughHeight;
    layout.Left.Ticks = AxisTicksFor(chart.LeftAxis(), layout.Left, VerticalMaxTicks(labelMetrics, paneHeight));
    int leftWidth = AxisBlockWidth(chart.LeftAxis(), layout.Left, labelMetrics, axisTitleMetrics);
    int rightWidth = labelMetrics.horizontalAdvance(QStringLiteral("00:00")) / 2 + Gap;
    if (layout.Right.Visible) {
        layout.Right.Ticks = AxisTicksFor(chart.RightAxis(), layout.Right, VerticalMaxTicks(labelMetrics, paneHeight));
        const int width = AxisBlockWidth(chart.RightAxis(), layout.Right, labelMetrics, axisTitleMetrics);
        if (layout.Stacked)
            leftWidth = std::max(leftWidth, width);
        else
            rightWidth = width;
    }
    const int plotLeft = inner.left() + leftWidth;
    const int plotRight = right - 1 - rightWidth;
    layout.Bottom.Ticks = BottomTicks(chart.BottomAxis(), layout.Bottom, labelMetrics, plotLeft, plotRight);

    // A date-time axis without any date line needs only one line of labels.
    const bool twoLines = std::any_of(layout.Bottom.Ticks.begin(), layout.Bottom.Ticks.end(),
        [](const AxisTick& t) { return !t.SecondLine.isEmpty(); });
    if (bottomLines == 2 && !twoLines)
        plotBottom += labelMetrics.height();

    layout.Plot = QRect(QPoint(plotLeft, plotTop), QPoint(plotRight, plotBottom));
    layout.UpperPane = layout.Plot;
    layout.LowerPane = layout.Plot;
    if (layout.Stacked) {
        const int upperHeight = (layout.Plot.height() - PaneGap) / 2;
        layout.UpperPane.setHeight(upperHeight);
        layout.LowerPane.setTop(layout.Plot.top() + upperHeight + PaneGap);
    }
    if (!layout.HasPlot() || layout.UpperPane.height() < 8 || layout.LowerPane.height() < 8) {
        layout.Plot = QRect();
        layout.UpperPane = QRect();
        layout.LowerPane = QRect();
        layout.Bottom.Ticks.clear();
        layout.Left.Ticks.clear();
        layout.Right.Ticks.clear();
        return layout;
    }
    const auto paneBottom = [](const QRect& pane) { return double(pane.top() + pane.height() - 1); };
    PlaceTicks(layout.Bottom.Ticks, layout.Bottom.Scale, layout.PlotLeft(), layout.PlotRight());
    PlaceTicks(layout.Left.Ticks, layout.Left.Scale, paneBottom(layout.UpperPane), layout.UpperPane.top());
    PlaceTicks(layout.Right.Ticks, layout.Right.Scale, paneBottom(layout.LowerPane), layout.LowerPane.top());
    PlaceMinorLines(layout.Bottom, layout.PlotLeft(), layout.PlotRight());
    PlaceMinorLines(layout.Left, paneBottom(layout.UpperPane), layout.UpperPane.top());
    if (layout.Stacked)
        PlaceMinorLines(layout.Right, paneBottom(layout.LowerPane), layout.LowerPane.top());
    return layout;
}
