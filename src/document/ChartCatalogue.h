#pragma once

#include "chart/ChartDesign.h"
#include "document/ChartExplanations.h"
#include "loopcharts/LoopChartRebuild.h"

#include <QString>

#include <functional>
#include <span>

class StatisticsDocument;
struct DocumentSettings;
class TChart;

// The program's charts and tables: eleven charts and the peer table on the loop and peer
// pages, the stability chart and the summary table on the Analysis page, one chart in
// the histogram window. Every id has its row in the catalogue.
enum class ChartId {
    Offsets,
    OffsetVsTOD,
    AbsFrequency,
    Frequency,
    FreqVsTOD,
    Jitter,
    LoopstatsPollInterval,
    PeerstatsOffset,
    PeerstatsDelay,
    PeerstatsDispersion,
    PeerstatsJitter,
    Histo,
    PeerTable,
    Stability,
    AnalysisSummary,
    Count // not a chart: the number of ids above
};

// The groups of pages: each takes the date prefix of its saved files from its reference
// chart (ChartOffsets for the loop charts and the Analysis page, whose estimates come
// from the plotted loop window; ChartPeerstatsOffset for the peer pages). The offset
// histogram lives in a window of its own and belongs to no page.
enum class ChartGroup { Loop, Peer, Histogram, Analysis };

// What fills a row's model. The loop and peer rebuilds fill their charts in passes over
// the records, several charts at once, so their rows name the chart of the rebuild
// they are; any other chart is filled by its row's builder.
enum class ChartFill {
    Builder, // the row's builder, after the rebuild of its group
    LoopRebuild, // the loop rebuild, as its LoopSlot
    PeerRebuild, // the peer rebuild, as its PeerSlot
    Histogram, // the offset histogram's model, binned when shown or written
    StabilityEstimates, // the stability estimates, made when something asks for them
    PeerTable, // no model: the peer table's rows
    SummaryTable, // no model: the Analysis page's summary rows
};

// How a row's data is written as CSV ("Copy data", --export-csv).
enum class ChartCsvLayout {
    Series, // the chart's series, times as dates
    TimeOfDaySeries, // the chart's series, times of day (the charts folded onto one day)
    Histogram, // the bins, "offset,count"
    Stability, // every stability curve with its intervals
    PeerTable, // the peer table's cells
    SummaryTable, // the summary table in full precision
};

// The documents a builder draws from: one for the charts of a server's pages; several
// for a chart that draws one line per server. Never empty.
using DocumentSet = std::span<const StatisticsDocument* const>;

// Fills a chart whose row is filled by a builder: called after the rebuild of its row's
// group, with the documents as rebuilt and the settings the rebuild used.
using ChartBuilder = std::function<void(DocumentSet documents, const DocumentSettings& settings, TChart& chart)>;

// One chart (or table) as the program shows and writes it. The window's pages, Save,
// --save-images, --export-csv, "Copy data" and the report are all built from the rows,
// so a chart is described here once.
struct ChartRow
{
    ChartId Id = ChartId::Count;
    ChartGroup Group = ChartGroup::Loop;
    const char* ControlName = ""; // object name of the view: "ChartOffsets"
    const char* PageName = ""; // object name of its tab page: "TabSheetOffset"; "" for none
    const char* PageCaption = ""; // the tab's caption (UTF-8): "Offset vs. date"
    const char* FileSuffix = ""; // "_offset": the image is "_offset.png", its data "_offset.csv"
    bool SavedAsImage = true; // false: written as data only (the histogram)
    // The chart whose newest time dates the files of its group (and of the Analysis
    // page and the histogram, when it is a loop chart).
    bool DatesItsGroup = false;
    ChartFill Fill = ChartFill::Builder;
    TChart* LoopChartSet::*LoopSlot = nullptr; // with ChartFill::LoopRebuild
    int PeerSlot = -1; // with ChartFill::PeerRebuild: a PeerChart
    ChartCsvLayout Csv = ChartCsvLayout::Series;
    // The fixed design: Design when set, else Line; applied to a chart just reset.
    LineChartDesign Line {};
    void (*Design)(TChart& chart) = nullptr;
    ChartBuilder Build {}; // with ChartFill::Builder
    ChartExplanation Explanation = nullptr; // the report's words; null: a general sentence
};

// Every built-in row, in the order the files are written: the seven loop charts, the
// offset histogram's data, the stability chart and the summary table of the Analysis
// page, then the peer table and the four peer charts.
std::span<const ChartRow> ChartCatalogue();

// The built-in row of an id; null for an id without one.
const ChartRow* FindCatalogueRow(ChartId id);

// Resets the chart and gives it its row's fixed design: title, margins, axes, legend,
// colours, and the empty placeholder series some charts carry until their first
// rebuild (the histogram's red line is the one it refills). Tables have none.
void ConfigureChart(TChart& chart, const ChartRow& row);
void ConfigureChart(TChart& chart, ChartId id);

// The caption of the tab page that holds the chart ("Offset vs. date"); empty for Histo.
QString PageCaption(ChartId id);
