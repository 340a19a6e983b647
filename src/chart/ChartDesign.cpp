#include "chart/ChartDesign.h"

#include "chart/TChart.h"
#include "chart/TLineSeries.h"

#include <memory>

namespace {

void ResetAxis(TChartAxis& axis)
{
    axis.Title().SetCaption(QString());
    axis.Title().SetAngle(axis.Position() == AxisPosition::Right ? 270
            : axis.Position() == AxisPosition::Left              ? 90
                                                                 : 0);
    axis.Title().SetFontColor(ChartColors::Black);
    axis.SetLabelsFontColor(ChartColors::Black);
    axis.SetLogarithmic(false);
    axis.SetDecadeTicks(false);
    axis.SetAutomatic(true);
    axis.SetAxisValuesFormat(QStringLiteral("#,##0.###"));
    axis.SetDateTimeFormat(QString());
}

QString Text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

void ResetChart(TChart& chart)
{
    chart.RemoveAllSeries();
    chart.SetTitle(QString());
    chart.SetFoot(QString());
    chart.SetColor(ChartColor::ButtonFace());
    chart.SetZoomPenColor(ChartColors::Black);
    chart.SetMargins(3, 4, 3, 4);
    chart.SetMarginUnits(MarginUnits::Percent);
    chart.SetView3D(false);
    chart.SetStackedPanes(false);
    chart.Legend().SetVisible(true);
    chart.Legend().SetLegendStyle(LegendStyle::Automatic);
    chart.Legend().SetFontSeriesColor(false);
    ResetAxis(chart.LeftAxis());
    ResetAxis(chart.RightAxis());
    ResetAxis(chart.BottomAxis());
}

void ApplyLineChartDesign(TChart& chart, const LineChartDesign& design)
{
    if (design.Title != nullptr)
        chart.SetTitle(Text(design.Title));
    chart.SetMarginUnits(MarginUnits::Pixels);
    chart.SetMargins(3, 3, 3, 3);
    chart.Legend().SetLegendStyle(design.LegendStyle);
    chart.Legend().SetFontSeriesColor(design.FontSeriesColor);

    chart.BottomAxis().SetDateTimeFormat(QStringLiteral("hh:nn"));
    if (design.BottomTitle != nullptr)
        chart.BottomAxis().Title().SetCaption(Text(design.BottomTitle));

    TChartAxis& left = chart.LeftAxis();
    if (design.LeftTitle != nullptr)
        left.Title().SetCaption(Text(design.LeftTitle));
    if (design.LeftValuesFormat != nullptr)
        left.SetAxisValuesFormat(Text(design.LeftValuesFormat));
    if (design.LeftFixed)
        left.SetRange(design.LeftMinimum, design.LeftMaximum);
    if (design.LeftLogarithmic)
        left.SetLogarithmic(true);

    if (design.RightTitle != nullptr) {
        TChartAxis& right = chart.RightAxis();
        right.SetRange(design.RightMinimum, design.RightMaximum);
        right.Title().SetCaption(Text(design.RightTitle));
        right.Title().SetAngle(90);
    }

    switch (design.Placeholder) {
    case PlaceholderSeries::None:
        break;
    case PlaceholderSeries::RightAxisLine: {
        auto series = std::make_unique<TLineSeries>();
        series->SetVertAxis(VerticalAxis::Right);
        AttachSeries(chart, std::move(series));
        break;
    }
    case PlaceholderSeries::DateTimeLine: {
        auto series = std::make_unique<TLineSeries>();
        series->XValues.DateTime = true;
        AttachSeries(chart, std::move(series));
        break;
    }
    }
}
