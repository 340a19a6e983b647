/*
 * Checks the offset histogram dialog and the popup menu that opens it from an offset chart view.
 * An OffsetHistogramModel receives offsets through TakeOffsets, and TFormHistogram rebuilds its
 * chart from that model each time it is shown. The menu from CreatePopupMenuShowHisto opens the
 * dialog modally, so its contents are read by a zero-delay timer that fires inside the dialog's
 * event loop and then closes it.
 */
#include "gui/PopupMenuShowHisto.h"
#include "gui/TFormHistogram.h"

#include "chart/TChart.h"
#include "gui/TChartView.h"

#include <QAction>
#include <QApplication>
#include <QLocale>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each value gets an x 0.01 after the previous one, starting at 43940.01, so x strictly increases.
std::unique_ptr<TLineSeries> Offsets(std::initializer_list<double> ys)
{
    auto series = std::make_unique<TLineSeries>();
    double x = 43940;
    for (double y : ys)
        series->AddPoint(x += 0.01, y);
    return series;
}

// Separators become "-" so a menu's layout compares as one string list.
QStringList ActionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

TEST(FormHistogram, ContextMenuOfTheOffsetChartOpensTheHistogramModally)
{
    QLocale::setDefault(QLocale::c());
    TChart offsets;
    TChartView offsetsView(&offsets);
    OffsetHistogramModel model;
    TFormHistogram histogram(model);
    QMenu* menu = CreatePopupMenuShowHisto(histogram, &offsetsView);
    offsetsView.SetContextMenu(menu);
    // Parented to the view, so Qt deletes the menu with the view.
    EXPECT_EQ(menu->parent(), &offsetsView);
    EXPECT_EQ(ActionTexts(*menu), (QStringList { "Offset histogram", "-", "Change scale", "Restore auto-scale" }));
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    // Only the histogram entry is enabled; the scale entries are not.
    EXPECT_FALSE(menu->actions()[2]->isEnabled());
    EXPECT_FALSE(menu->actions()[3]->isEnabled());

    // Mean 500/7 ≈ 71.4. The squared deviations sum to about 734285.7, and dividing by 6 gives a
    // standard deviation of about 349.8, as the caption expects. Five distinct values give five
    // bins with counts 1, 1, 2, 1, 2.
    model.TakeOffsets(Offsets({ -500, -100, 0, 0, 100, 500, 500 }), 500);

    bool wasModal = false;
    QString title;
    QString bottom;
    std::size_t points = 0;
    // trigger() blocks in the modal loop; this timer runs inside it, records what the dialog shows
    // and rejects it so trigger returns.
    QTimer::singleShot(0, [&] {
        wasModal = QApplication::activeModalWidget() == &histogram;
        title = histogram.ChartHisto().Title();
        bottom = histogram.ChartHisto().BottomAxis().Title().Caption();
        points = histogram.ChartHisto().Series(0).PointCount();
        histogram.reject();
    });
    menu->actions()[0]->trigger();

    EXPECT_TRUE(wasModal);
    EXPECT_EQ(histogram.windowTitle(), "Tallimer - Histogram of offsets");
    EXPECT_EQ(title, "Count versus microseconds offset");
    EXPECT_EQ(bottom, "Mean: 71.4 \u00b5s,  standard deviation: 349.8 \u00b5s");
    EXPECT_EQ(points, 5u); // bins -35, -7, 0, 7, 35
    const TChartSeries& line = histogram.ChartHisto().Series(0);
    EXPECT_EQ(line.SeriesColor(), ChartColors::Red);
    EXPECT_DOUBLE_EQ(line.XValueAt(0), -500);
    // The last bin holds the two 500s.
    EXPECT_EQ(line.YValueAt(4), 2);
}

TEST(FormHistogram, ShowingBeforeAnyRebuildOrAfterAnEmptyOneShowsNothing)
{
    OffsetHistogramModel model;
    TFormHistogram histogram(model);
    histogram.show();
    // Before any TakeOffsets the dialog shows the empty title and no points.
    EXPECT_EQ(histogram.ChartHisto().Title(), "Nothing to show: no offsets plotted");
    EXPECT_EQ(histogram.ChartHisto().Series(0).PointCount(), 0u);
    histogram.hide();

    // Three distinct values give three points.
    model.TakeOffsets(Offsets({ 1, 2, 3 }), 500);
    histogram.show();
    EXPECT_EQ(histogram.ChartHisto().Series(0).PointCount(), 3u);
    histogram.hide();

    // A null series empties the chart again.
    model.TakeOffsets(nullptr, 500);
    histogram.show();
    EXPECT_EQ(histogram.ChartHisto().Series(0).PointCount(), 0u);
    histogram.hide();
}

TEST(FormHistogram, MenuOutlivingTheHistogramDoesNothing)
{
    TChart offsets;
    TChartView offsetsView(&offsets);
    OffsetHistogramModel model;
    auto histogram = std::make_unique<TFormHistogram>(model);
    QMenu* menu = CreatePopupMenuShowHisto(*histogram, &offsetsView);
    // The menu outlives the dialog it was built for, because the view still owns it.
    histogram.reset();
    menu->actions()[0]->trigger(); // must neither crash nor block
    SUCCEED();
}

} // namespace
