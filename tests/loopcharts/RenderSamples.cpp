// Renders the seven loop charts and the offset histogram of a statistics directory to PNG
// files, so their look can be checked by eye: loopcharts_render_samples <stats dir> <out dir>

#include "chart/ChartRenderer.h"
#include "chart/TChart.h"
#include "document/ChartCatalogue.h"
#include "ingest/StatisticsFiles.h"
#include "loopcharts/LoopChartRebuild.h"
#include "loopcharts/OffsetHistogramModel.h"

#include <QGuiApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// Fills the image with white, then draws the chart across the whole image. The painter is ended
// before saving so that all drawing reaches the image. The return value is save's result, which
// main does not check.
bool Render(const TChart& chart, const QSize& size, const QString& path)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawTo(chart, painter, QRect(QPoint(0, 0), size));
    painter.end();
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform when none is set, so rendering works without a display.
    // This has to happen before QGuiApplication is constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <statistics directory> <output directory>\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(outDir);

    StatisticsFiles reading;
    reading.OpenPath(QString::fromLocal8Bit(argv[1]));
    const ReadingResult& files = reading.Result();

    struct Named
    {
        ChartId Id;
        const char* File;
        TChart Chart;
    };
    // The order of this list matters. BuildLoopCharts receives the chart pointers in this order,
    // and index 5, the Jitter chart, is the one rendered again for the weighted pass.
    Named charts[] = {
        { ChartId::Offsets, "offsets.png", {} },
        { ChartId::OffsetVsTOD, "offset-tod.png", {} },
        { ChartId::AbsFrequency, "abs-frequency.png", {} },
        { ChartId::Frequency, "frequency.png", {} },
        { ChartId::FreqVsTOD, "frequency-tod.png", {} },
        { ChartId::Jitter, "jitter.png", {} },
        { ChartId::LoopstatsPollInterval, "poll.png", {} },
    };
    for (Named& n : charts)
        ConfigureChart(n.Chart, n.Id);

    // The unweighted pass writes all seven charts and the histogram. The weighted pass rebuilds
    // the charts with exponential averaging and saves only the jitter chart, to a separate file.
    for (bool weighted : { false, true }) {
        LoopRebuildInputs inputs;
        inputs.Store = &files.Loop;
        inputs.LatestTime = files.LatestTime;
        inputs.DirectoryLabel = files.DirectoryLabel;
        inputs.LoopFilesRead = files.LoopFilesRead;
        // An optional third argument sets the plotted hours, defaulting to 168. Text that is not a
        // number converts to 0.
        inputs.PlotHours = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 168;
        inputs.ExponentialAverage = weighted;
        LoopRebuildResults results = BuildLoopCharts(inputs,
            { &charts[0].Chart, &charts[1].Chart, &charts[2].Chart, &charts[3].Chart, &charts[4].Chart,
                &charts[5].Chart, &charts[6].Chart });
        for (const QString& message : results.Messages)
            std::fprintf(stderr, "message: %s\n", qPrintable(message));
        const QSize size(964, 440);
        if (weighted) {
            Render(charts[5].Chart, size, outDir + "/jitter-weighted.png");
            continue;
        }
        for (Named& n : charts)
            Render(n.Chart, size, outDir + '/' + n.File);
        OffsetHistogramModel histogram;
        // The offset copy is moved into the model. This is its only use in this pass, before
        // Recompute bins the offsets for drawing.
        histogram.TakeOffsets(std::move(results.OffsetCopy), results.OffsetClipLimit);
        histogram.Recompute();
        Render(histogram.Chart(), QSize(535, 341), outDir + "/histogram.png");
        std::printf("%d samples plotted, clip limit %g us\n", results.PlottedPointCount, results.OffsetClipLimit);
    }
    return 0;
}
