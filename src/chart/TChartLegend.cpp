/*
 * Stores the legend's settings; each setter then asks the owning chart, once set, to repaint.
 */
#include "chart/TChartLegend.h"

#include "chart/TChart.h"

void TChartLegend::Changed()
{
    if (chart_ != nullptr)
        chart_->NotifyChanged();
}

void TChartLegend::SetVisible(bool visible)
{
    visible_ = visible;
    Changed();
}

void TChartLegend::SetLegendStyle(::LegendStyle style)
{
    style_ = style;
    Changed();
}

void TChartLegend::SetFontSeriesColor(bool seriesColour)
{
    fontSeriesColor_ = seriesColour;
    Changed();
}
