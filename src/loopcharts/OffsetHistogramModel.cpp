#include "loopcharts/OffsetHistogramModel.h"

#include "chart/ChartDesign.h"
#include "chart/TFastLineSeries.h"

#include <vector>

void ConfigureHistogramChart(TChart& chart)
{
    chart.SetTitle(QStringLiteral("Count versus micrseconds offset"));
    chart.Legend().SetVisible(false);
    chart.SetColor(ChartColors::White);
    auto series = std::make_unique<TFastLineSeries>();
    series->SetSeriesColor(ChartColors::Red);
    AttachSeries(chart, std::move(series));
}

OffsetHistogramModel::OffsetHistogramModel()
{
    ResetChart(chart_);
    ConfigureHistogramChart(chart_);
}

void OffsetHistogramModel::TakeOffsets(std::unique_ptr<TLineSeries> copy, double clipLimit)
{
    offsetCopy_ = copy ? std::move(copy) : std::make_unique<TLineSeries>();
    offsetClipLimit_ = clipLimit;
}

void OffsetHistogramModel::Recompute()
{
    const ChartValues& ys = offsetCopy_->YValues.Values();
    histogram_ = BinOffsets(ys, offsetClipLimit_);

    if (chart_.SeriesCount() == 0) {
        auto line = std::make_unique<TFastLineSeries>();
        line->SetSeriesColor(ChartColors::Red);
        AttachSeries(chart_, std::move(line));
    }
    TChartSeries& line = chart_.Series(0);
    line.BeginUpdate();
    line.ClearPoints();
    for (const HistogramBin& bin : histogram_.Bins)
        line.AddPoint(bin.Offset, bin.Count);
    line.EndUpdate();
    chart_.SetTitle(histogram_.ChartTitle);
    chart_.BottomAxis().Title().SetCaption(histogram_.BottomTitle);
}
