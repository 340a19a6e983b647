#pragma once

#include "report/RowImageFile.h"

#include <QString>

#include <memory>
#include <vector>

class StatisticsDocument;
class TChart;
class TChartSeries;
struct ReportSpans;

// The charts and marks only the report draws. They go into the report's own images: the
// document's charts are drawn for Save, --save-images and the data files as they are.

// Series added to a chart of the document for the report's copy of its image, taken off
// again when this goes: the chart is then as it was, its series in their order.
class TemporarySeries
{
public:
    explicit TemporarySeries(TChart& chart);
    ~TemporarySeries();
    TemporarySeries(const TemporarySeries&) = delete;
    TemporarySeries& operator=(const TemporarySeries&) = delete;

    void Add(std::unique_ptr<TChartSeries> series);
    // Shows the legend until this goes, naming only what was added: the chart's own
    // series (the histogram's bins, which have no name) stay out of it meanwhile.
    void ShowLegend();

private:
    TChart& chart_;
    std::size_t original_;
    bool legendShown_;
    std::vector<bool> originalInLegend_;
};

// Lines at the 1, 5, 95 and 99 % points of the loop jitter on the jitter chart.
void AddJitterPercentileLines(const StatisticsDocument& document, TemporarySeries& jitter);
// Marks on the histogram: its 1, 5, 50, 95 and 99 % points and mean ± σ of the values it
// bins (its bins as drawn must be made already).
void AddHistogramMarks(const StatisticsDocument& document, TemporarySeries& histogram);

// A chart only the report has, with its words and the line under it.
struct ExtraChart
{
    QString FileStem; // "_peer_band-192.168.0.5", without extension
    QString Title;
    QString Description;
    QString Stats;
    std::unique_ptr<TChart> Model;
    bool Small = false;
};

// One small chart per shown peer: its offset with a band of ± half its delay.
std::vector<ExtraChart> PeerBandCharts(const StatisticsDocument& document, bool chrony, const QString& peerSpan);
// The loop offset and the frequency correction on one chart, the frequency on the right
// axis; none without loop samples.
std::unique_ptr<ExtraChart> OffsetFrequencyChart(
    const StatisticsDocument& document, const ReportSpans& spans, bool chrony);

// Writes a chart model as an image file of its size in the format, as SaveRowImage does
// for the document's charts.
bool SaveChartModel(const TChart& chart, const QString& path, ImageFormat format);
