// The chart catalogue: one row per chart with its names, design, what fills it, its data
// layout and the report's words; and builders, which draw from one document or several.
#include "StatGenParams.h"
#include "StatisticsDirectoryWriter.h"
#include "chart/TFastLineSeries.h"
#include "chart/TLineSeries.h"
#include "document/ChartCatalogue.h"
#include "document/ChartDataExport.h"
#include "document/StatisticsDocument.h"

#include <QFile>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <vector>

namespace {

// The row count must equal ChartId::Count. Ids, file suffixes and control names each go into a
// set, so a duplicate in any of these columns shows up as a set smaller than the row count.
TEST(ChartCatalogue, EveryIdHasOneRowAndEveryFileItsOwnName)
{
    QSet<int> ids;
    QSet<QString> suffixes;
    QSet<QString> controls;
    for (const ChartRow& row : ChartCatalogue()) {
        ids.insert(int(row.Id));
        suffixes.insert(QString::fromLatin1(row.FileSuffix));
        controls.insert(QString::fromLatin1(row.ControlName));
    }
    const int rows = int(ChartCatalogue().size());
    EXPECT_EQ(rows, int(ChartId::Count));
    EXPECT_EQ(ids.size(), rows);
    EXPECT_EQ(suffixes.size(), rows);
    EXPECT_EQ(controls.size(), rows);
    // The set sizes alone would pass with an id outside 0..Count-1 standing in for one inside it.
    // Looking up every id in range closes that gap.
    for (int id = 0; id < int(ChartId::Count); ++id)
        EXPECT_NE(FindCatalogueRow(ChartId(id)), nullptr) << "no row for chart id " << id;
}

TEST(ChartCatalogue, GivesEveryChartItsDesignWhateverWasDoneBefore)
{
    // The chart is made white and given a line series before ConfigureChart runs. The checks below
    // then show that the design replaces that earlier state: pixel margins of 3, a button-face
    // colour and the "hh:nn" time format. Histo is checked on its own below, because its design
    // keeps the white colour and uses percent margins.
    for (int i = 0; i <= int(ChartId::PeerstatsJitter); ++i) {
        const auto id = ChartId(i);
        TChart chart;
        chart.SetColor(ChartColors::White);
        AttachSeries(chart, std::make_unique<TLineSeries>());
        ConfigureChart(chart, id);
        EXPECT_EQ(chart.MarginUnits(), MarginUnits::Pixels) << i;
        EXPECT_EQ(chart.MarginTop(), 3) << i;
        EXPECT_EQ(chart.MarginBottom(), 3) << i;
        EXPECT_TRUE(chart.Color().IsButtonFace()) << i;
        EXPECT_EQ(chart.BottomAxis().DateTimeFormat(), QStringLiteral("hh:nn")) << i;
        EXPECT_FALSE(chart.Title().isEmpty()) << i;
        EXPECT_FALSE(PageCaption(id).isEmpty()) << i;
        EXPECT_FALSE(chart.View3D());
    }

    // Jitter has a fixed left axis ending at 100. Its one series is moved to the right axis, which
    // spans 0.01 to 0.99.
    TChart jitter;
    ConfigureChart(jitter, ChartId::Jitter);
    EXPECT_EQ(jitter.Title(), QStringLiteral("Jitter versus date"));
    EXPECT_EQ(jitter.LeftAxis().Title().Caption(), QStringLiteral("Jitter - µs"));
    EXPECT_EQ(jitter.LeftAxis().AxisValuesFormat(), QStringLiteral("#.###"));
    EXPECT_FALSE(jitter.LeftAxis().Automatic());
    EXPECT_EQ(jitter.LeftAxis().Maximum(), 100.0);
    EXPECT_EQ(jitter.RightAxis().Minimum(), 0.01);
    EXPECT_EQ(jitter.RightAxis().Maximum(), 0.99);
    EXPECT_EQ(jitter.RightAxis().Title().Angle(), 90);
    EXPECT_EQ(jitter.RightAxis().Title().Caption(), QStringLiteral("Moving average - µs"));
    // ASSERT rather than EXPECT, because Series(0) on the next line would index past the end if
    // the design made no series.
    ASSERT_EQ(jitter.SeriesCount(), 1u);
    EXPECT_EQ(jitter.Series(0).VertAxis(), VerticalAxis::Right);
    EXPECT_FALSE(jitter.Legend().FontSeriesColor());

    // The poll interval uses a logarithmic left axis held between 8 and 4096.
    TChart poll;
    ConfigureChart(poll, ChartId::LoopstatsPollInterval);
    EXPECT_TRUE(poll.LeftAxis().Logarithmic());
    EXPECT_EQ(poll.LeftAxis().Minimum(), 8.0);
    EXPECT_EQ(poll.LeftAxis().Maximum(), 4096.0);
    EXPECT_EQ(poll.LeftAxis().AxisValuesFormat(), QStringLiteral("#,##0.###"));
    EXPECT_EQ(poll.Legend().LegendStyle(), LegendStyle::Series);

    TChart peer;
    ConfigureChart(peer, ChartId::PeerstatsDelay);
    EXPECT_EQ(PageCaption(ChartId::PeerstatsDelay), QStringLiteral("Delay"));
    ASSERT_EQ(peer.SeriesCount(), 1u);
    EXPECT_TRUE(peer.Series(0).XValues.DateTime);
    EXPECT_TRUE(peer.LeftAxis().Automatic());
    EXPECT_TRUE(peer.Legend().FontSeriesColor());

    TChart histo;
    ConfigureChart(histo, ChartId::Histo);
    EXPECT_EQ(histo.Title(), QStringLiteral("Count versus micrseconds offset"));
    EXPECT_FALSE(histo.Legend().Visible());
    EXPECT_EQ(histo.Color(), ChartColors::White);
    EXPECT_EQ(histo.MarginUnits(), MarginUnits::Percent);
    ASSERT_EQ(histo.SeriesCount(), 1u);
    // The dynamic_cast shows that the design replaced the series with a TFastLineSeries, not
    // merely restyled the one it had.
    EXPECT_NE(dynamic_cast<TFastLineSeries*>(&histo.Series(0)), nullptr);
    EXPECT_EQ(histo.Series(0).SeriesColor(), ChartColors::Red);
    EXPECT_TRUE(PageCaption(ChartId::Histo).isEmpty());
}

// Each LoopRebuild row must be in the Loop group with a non-null LoopSlot that no other row uses.
// Each PeerRebuild row must be in the Peer group with a PeerSlot in [0, PeerChartCount) that no
// other row uses. Every other row carries a null LoopSlot and -1. So each rebuild slot is filled
// by exactly one row.
TEST(ChartCatalogue, EveryRebuildChartHasOnePlaceAndEveryGroupOneDatingChart)
{
    std::vector<TChart * LoopChartSet::*> loopSlots;
    std::set<int> peerSlots;
    int loopDating = 0;
    int peerDating = 0;
    for (const ChartRow& row : ChartCatalogue()) {
        SCOPED_TRACE(row.FileSuffix);
        if (row.Fill == ChartFill::LoopRebuild) {
            EXPECT_EQ(row.Group, ChartGroup::Loop);
            EXPECT_NE(row.LoopSlot, nullptr);
            EXPECT_EQ(std::count(loopSlots.begin(), loopSlots.end(), row.LoopSlot), 0);
            loopSlots.push_back(row.LoopSlot);
        } else {
            EXPECT_EQ(row.LoopSlot, nullptr);
        }
        if (row.Fill == ChartFill::PeerRebuild) {
            EXPECT_EQ(row.Group, ChartGroup::Peer);
            EXPECT_TRUE(row.PeerSlot >= 0 && row.PeerSlot < PeerChartCount);
            EXPECT_TRUE(peerSlots.insert(row.PeerSlot).second);
        } else {
            EXPECT_EQ(row.PeerSlot, -1);
        }
        // A chart has a design; a table has none and is written as a table.
        const bool table = row.Fill == ChartFill::PeerTable || row.Fill == ChartFill::SummaryTable;
        // A non-null Line.Title counts as a design, because a row can describe a plain line chart
        // by its texts alone, as PerServerRow does below.
        EXPECT_EQ(row.Design != nullptr || row.Line.Title != nullptr, !table);
        EXPECT_EQ(row.Csv == ChartCsvLayout::PeerTable || row.Csv == ChartCsvLayout::SummaryTable, table);
        EXPECT_EQ(row.Explanation != nullptr, !table);
        // A bool adds as 0 or 1, so each counter ends up as the number of rows that date their
        // group.
        loopDating += row.DatesItsGroup && row.Group == ChartGroup::Loop;
        peerDating += row.DatesItsGroup && row.Group == ChartGroup::Peer;
    }
    EXPECT_EQ(loopSlots.size(), 7u); // every chart of the loop rebuild's set
    EXPECT_EQ(peerSlots.size(), std::size_t(PeerChartCount));
    EXPECT_EQ(loopDating, 1);
    EXPECT_EQ(peerDating, 1);
}

// Explanation is a function of the settings. Each row that has one must give ntpd wording longer
// than 100 characters with no mention of chronyd, and chrony wording with no mention of ntpd.
TEST(ChartCatalogue, TheReportExplainsEachChartInTheWordsOfTheProgramThatWroteIt)
{
    for (const ChartRow& row : ChartCatalogue()) {
        if (row.Explanation == nullptr)
            continue;
        SCOPED_TRACE(row.FileSuffix);
        const QString ntpd = row.Explanation({ .Chrony = false });
        EXPECT_GT(ntpd.size(), 100);
        EXPECT_FALSE(ntpd.contains(QStringLiteral("chronyd")));
        EXPECT_FALSE(row.Explanation({ .Chrony = true }).contains(QStringLiteral("ntpd")));
    }
    // The Offsets text depends on how data gaps are handled. Each designated initialiser sets one
    // flag and leaves the others at their defaults, so each call shows the effect of a single
    // setting.
    const ChartRow& offsets = *FindCatalogueRow(ChartId::Offsets);
    EXPECT_TRUE(offsets.Explanation({}).contains(QStringLiteral("shows as the line dropping to zero")));
    EXPECT_TRUE(offsets.Explanation({ .GapsAsBreaks = true }).contains(QStringLiteral("breaks the line")));
    EXPECT_TRUE(offsets.Explanation({ .IgnoreDataGaps = true }).contains(QStringLiteral("not marked")));
}

// A chart of several servers: one line per document, each its newest loop offsets.
void OffsetPerServer(DocumentSet documents, const DocumentSettings&, TChart& chart)
{
    // Clearing first means a second build replaces the lines instead of adding to them; the
    // builder test checks this by building again over fewer documents.
    chart.RemoveAllSeries();
    for (const StatisticsDocument* document : documents) {
        auto line = std::make_unique<TLineSeries>();
        const TChart& offsets = document->Chart(ChartId::Offsets);
        // A document whose Offsets chart has no series still gets a line, empty but titled with
        // its caption. So the chart always has one series per document, in the order the documents
        // are given.
        if (offsets.SeriesCount() > 0)
            line->CopyFrom(offsets.Series(0));
        line->SetTitle(document->Caption());
        AttachSeries(chart, std::move(line));
    }
}

// Placed above Count, so it cannot be the id of any built-in catalogue row.
constexpr auto PerServerId = ChartId(int(ChartId::Count) + 1);

ChartRow PerServerRow()
{
    // Only the fields a line chart needs are set. Fill, the slots and Csv take their defaults, and
    // Build is the function the document calls for this row.
    return { .Id = PerServerId,
        .Group = ChartGroup::Loop,
        .ControlName = "ChartOffsetPerServer",
        .PageName = "TabSheetOffsetPerServer",
        .PageCaption = "Offset per server",
        .FileSuffix = "_offset_per_server",
        .Line = { .Title = "Offset per server", .LeftTitle = "Offset - µs" },
        .Build = OffsetPerServer };
}

class ChartBuilderTest : public ::testing::Test
{
protected:
    // The C locale keeps number formatting the same on every machine.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        settings_.PlotHours = 48;
        // Two statistics directories with different seeds and loop intervals of 300 and 600
        // seconds. The two documents therefore end up with different Offsets point counts, which
        // the first builder test asserts before relying on it.
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(directories_[k].isValid());
            StatGenParams params;
            params.days = 2;
            params.seed = 21 + unsigned(k);
            params.loopIntervalSeconds = 300 * (k + 1);
            params.peers = DefaultPeers();
            params.peers.resize(1);
            WriteStatisticsDirectory(QFile::encodeName(directories_[k].path()).toStdString(), params);
        }
    }

    void Open(StatisticsDocument& document, int k)
    {
        // The loop charts must be rebuilt before the Offsets chart has points. The rebuild is also
        // what runs a registered row's builder.
        document.OpenCommandLine({ directories_[k].path() }, settings_);
        document.RebuildLoopCharts(settings_, false, false);
    }

    // Compares every 17th point of the two series, after checking that the counts match exactly.
    static void ExpectLineOf(const TChartSeries& line, const StatisticsDocument& document)
    {
        const TChartSeries& offsets = document.Chart(ChartId::Offsets).Series(0);
        // Refusing an empty Offsets series stops two empty series from passing as a match.
        ASSERT_GT(offsets.PointCount(), 0u);
        ASSERT_EQ(line.PointCount(), offsets.PointCount());
        for (std::size_t i = 0; i < offsets.PointCount(); i += 17) {
            EXPECT_EQ(line.XValueAt(i), offsets.XValueAt(i));
            EXPECT_EQ(line.YValueAt(i), offsets.YValueAt(i));
        }
    }

    QTemporaryDir directories_[2];
    DocumentSettings settings_;
};

TEST_F(ChartBuilderTest, ABuilderDrawsOneLinePerDocumentOfTheSetItIsGiven)
{
    StatisticsDocument first;
    StatisticsDocument second;
    Open(first, 0);
    Open(second, 1);
    ASSERT_NE(
        first.Chart(ChartId::Offsets).Series(0).PointCount(), second.Chart(ChartId::Offsets).Series(0).PointCount());

    const ChartRow row = PerServerRow();
    TChart chart;
    ConfigureChart(chart, row);
    EXPECT_EQ(chart.Title(), QStringLiteral("Offset per server"));
    // A plain array of document pointers is passed as the DocumentSet.
    const StatisticsDocument* const both[] = { &first, &second };
    row.Build(both, settings_, chart);
    ASSERT_EQ(chart.SeriesCount(), 2u);
    ExpectLineOf(chart.Series(0), first);
    ExpectLineOf(chart.Series(1), second);

    // The same builder again over one of them: the lines of the set given, no more.
    const StatisticsDocument* const one[] = { &second };
    // The same chart is built again over fewer documents; after the earlier build's two lines, it
    // is left with one.
    row.Build(one, settings_, chart);
    ASSERT_EQ(chart.SeriesCount(), 1u);
    ExpectLineOf(chart.Series(0), second);
}

TEST_F(ChartBuilderTest, ADocumentRunsARowsBuilderOverItselfAfterTheRebuildOfItsGroup)
{
    // The row is registered before the document is made. The document then has a model for it,
    // titled from the row but empty until the loop rebuild runs the builder.
    StatisticsDocument::RegisterChart(PerServerRow());
    StatisticsDocument document;
    const DocumentChart* chart = document.FindChart(PerServerId);
    ASSERT_NE(chart, nullptr);
    ASSERT_NE(chart->Model, nullptr);
    EXPECT_EQ(chart->Model->Title(), QStringLiteral("Offset per server"));
    EXPECT_EQ(chart->Model->SeriesCount(), 0u);

    // Opening rebuilds the loop group, which runs the builder over this single document and so
    // gives one line.
    Open(document, 0);
    ASSERT_EQ(chart->Model->SeriesCount(), 1u);
    ExpectLineOf(chart->Model->Series(0), document);
    // Its data is written as the row says, after the loop charts.
    EXPECT_TRUE(ChartDataText(document, *chart).startsWith(QStringLiteral("series,x,y\n")));
    EXPECT_EQ(document.Charts()[7].Row.Id, PerServerId);
}

} // namespace
