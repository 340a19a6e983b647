// The peer pages drawn from generated statistics: every peer's colour reaches the
// image. With TALLIMER_SAMPLE_DIR set, the table and the four charts are also saved
// there as PNG files to look at.
#include "StatisticsGenerator.h"
#include "chart/ChartRenderer.h"
#include "chart/TChart.h"
#include "document/ChartCatalogue.h"
#include "gui/TFormSelectPeers.h"
#include "gui/TPeerStatsGrid.h"
#include "ingest/LineList.h"
#include "peers/PeerColour.h"
#include "peers/PeerRebuild.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {
// Returns an empty string when TALLIMER_SAMPLE_DIR is unset, and that turns saving off.
QString SampleDir()
{
    return qEnvironmentVariable("TALLIMER_SAMPLE_DIR");
}

// Does nothing without a sample directory. Otherwise mkpath creates the directory and any missing
// parents, and QImage::save picks PNG from the ".png" suffix.
void SaveSample(const QImage& image, const QString& name)
{
    if (SampleDir().isEmpty())
        return;
    QDir().mkpath(SampleDir());
    image.save(SampleDir() + QLatin1Char('/') + name);
}

// Needs at least one pixel that matches the colour exactly in red, green and blue. The top byte is
// masked off, so alpha is ignored. Blended antialiased pixels don't count. Format_RGB32 stores
// each pixel as one 32-bit QRgb, so a scan line can be read as a QRgb array. The scan stops at the
// first match.
bool HasColour(const QImage& image, ChartColor colour)
{
    const QRgb wanted = qRgb(colour.Red(), colour.Green(), colour.Blue());
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if ((row[x] & 0xFFFFFF) == (wanted & 0xFFFFFF))
                return true;
        }
    }
    return false;
}
} // namespace

TEST(PeerRender, ChartsAndTableOfGeneratedStatistics)
{
    LineList lines;
    // Generated peer statistics text is appended as lines and parsed into records.
    lines.AppendText(GeneratePeerLines(DefaultParams()));
    PeerRecordStore records;
    records.AppendLines(lines);
    ASSERT_FALSE(records.empty());

    std::array<TChart, PeerChartCount> charts;
    const std::array<ChartId, PeerChartCount> ids
        = { ChartId::PeerstatsOffset, ChartId::PeerstatsDelay, ChartId::PeerstatsDispersion, ChartId::PeerstatsJitter };
    // Each target points into charts, so the array must outlive every rebuild that draws into it.
    PeerCharts targets {};
    for (int c = 0; c < PeerChartCount; ++c) {
        ConfigureChart(charts[std::size_t(c)], ids[std::size_t(c)]);
        targets[std::size_t(c)] = &charts[std::size_t(c)];
    }
    PeerRebuildInputs inputs;
    inputs.DirectoryLabel = QStringLiteral("examples");
    PeerStore store;
    double latestTime = 0;
    // Fills the store with peers and draws their series into the four configured charts, ids taken
    // in the order offset, delay, dispersion, jitter.
    const PeerRebuildResult result = RebuildPeerStatistics(records, inputs, store, latestTime, targets);
    // More than three peers, so several distinct peer colours are checked in every chart.
    ASSERT_GT(store.PeerNames.size(), 3);

    const char* names[] = { "offset", "delay", "dispersion", "jitter" };
    for (int c = 0; c < PeerChartCount; ++c) {
        QImage image(1000, 560, QImage::Format_RGB32);
        QPainter painter(&image);
        DrawTo(charts[std::size_t(c)], painter, image.rect());
        painter.end();
        SaveSample(image, QStringLiteral("peer-%1.png").arg(names[c]));
        // Peer i is expected to be drawn in PeerColour(i) in every one of the four charts.
        for (int i = 0; i < int(store.PeerNames.size()); ++i)
            EXPECT_TRUE(HasColour(image, PeerColour(i))) << names[c] << " peer " << i;
    }

    // Six scale steps narrow the offset axis to about ±0.4 ms, shown in microseconds.
    inputs.PeerScaleSteps = { 6, 0, 0, 0 };
    // Rebuilding with a different scale step changes the axis unit, so the title is read after the
    // second rebuild.
    RebuildPeerStatistics(records, inputs, store, latestTime, targets);
    EXPECT_EQ(charts[0].LeftAxis().Title().Caption(), QString::fromUtf8("Offset - µs"));
    QImage zoomed(1000, 560, QImage::Format_RGB32);
    QPainter zoomPainter(&zoomed);
    DrawTo(charts[0], zoomPainter, zoomed.rect());
    zoomPainter.end();
    SaveSample(zoomed, QStringLiteral("peer-offset-step6.png"));

    // The grid is given a fixed size before grab, so the saved table has a known width.
    TPeerStatsGrid grid;
    grid.resize(1200, 260);
    grid.ShowPeerRows(result.TableRows);
    const QImage table = grid.grab().toImage();
    SaveSample(table, QStringLiteral("peer-table.png"));
    // One table row per peer in the store.
    EXPECT_EQ(grid.rowCount(), int(store.PeerNames.size()));

    TFormSelectPeers dialog;
    QStringList peers;
    for (const PeerLineCount& peer : store.PeerLineCounts)
        peers.push_back(peer.Address);
    // The dialog is offered every peer address from the line counts, then shown so grab renders
    // it.
    dialog.SetPeerChoice(peers);
    dialog.show();
    SaveSample(dialog.grab().toImage(), QStringLiteral("peer-select.png"));
    dialog.hide();
}
