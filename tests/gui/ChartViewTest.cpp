/*
 * Drives a TChartView with simulated mouse input and checks what it shows of a TChart model it
 * does not own. The cases cover size propagation, repainting on model change, switching or
 * dropping the model, drag-to-zoom and its undo, right-click routing, nearest-point text, legend
 * clicks that hide series, and the placeholder. Before each case the fixture shows a 640 by 400
 * view on a member chart. AddHourOfPoints fills it with known data, and PixelOf maps data
 * coordinates to pixels so that drags and hovers land on known values.
 */
#include "chart/ChartLayout.h"
#include "chart/TLineSeries.h"
#include "gui/TChartView.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {
// Whole-day position on the date-time axis; adding minutes divided by 1440 gives a time within
// that day, as AddHourOfPoints does.
constexpr double Day = 46359.0; // 2026-12-03

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // The caller resets this before the interval it measures; from then on every Paint event the
    // filtered object receives adds one.
    int count = 0;

protected:
    // Returning false lets the event go on to the widget, so the filter only observes and painting
    // still happens.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

class ChartViewTest : public ::testing::Test
{
protected:
    // The C locale makes the dates and numbers in PointTextAt predictable. Waiting for exposure
    // gives the view a real size and a first paint before any case counts paints or grabs pixels.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        view.resize(640, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }

    // Adds 61 points one minute apart, from minute 855 of Day (14*60+15) to minute 915, with y =
    // i*0.5, so y runs from 0 to 30. For example, i = 3 is minute 858 with y 1.5. Returns the
    // pointer AttachSeries gives back after taking ownership.
    TLineSeries* AddHourOfPoints()
    {
        auto series = std::make_unique<TLineSeries>();
        series->SetTitle(QStringLiteral("loopstats"));
        series->XValues.DateTime = true;
        for (int i = 0; i <= 60; ++i)
            series->AddPoint(Day + (14 * 60 + 15 + i) / 1440.0, i * 0.5);
        return AttachSeries(view.Chart(), std::move(series));
    }

    // Recomputes the layout from the view's current rect and zoom on each call, so the rounded
    // pixel matches what the view draws at that moment, zoomed or not.
    QPoint PixelOf(double x, double y) const
    {
        const ChartLayout layout = LayoutChart(view.Chart(), view.rect(), view.Zoom());
        return QPoint(int(std::lround(layout.XToPixel(x))), int(std::lround(layout.YToPixel(VerticalAxis::Left, y))));
    }

    // Press, a move through the midpoint, a move to the end and release, so the view receives
    // mouse-move events between press and release as a real drag would.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(&view, (from + to) / 2);
        QTest::mouseMove(&view, to);
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, to);
    }

    // Declared before view so it is built first and destroyed last, outliving the view that points
    // at it.
    TChart chart;
    TChartView view { &chart };
};
} // namespace

TEST_F(ChartViewTest, KeepsTheChartSizeAndRepaintsWhenTheModelChanges)
{
    // The model takes the view's size once shown and follows each later resize.
    EXPECT_EQ(view.Chart().Width(), 640);
    EXPECT_EQ(view.Chart().Height(), 400);
    view.resize(500, 300);
    EXPECT_EQ(view.Chart().Width(), 500);

    PaintCounter paints;
    view.installEventFilter(&paints);
    // Flushes any pending paint so counting starts from an idle view; adding points must then
    // cause exactly one repaint, and an idle round after it none.
    QApplication::processEvents();
    paints.count = 0;
    AddHourOfPoints();
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 1); // nothing changed since
    view.removeEventFilter(&paints);
}

TEST_F(ChartViewTest, ShowsAModelItDoesNotOwnAndCanSwitchOrDropIt)
{
    // The first model keeps this series after the switch; the new, empty model yields no point
    // text.
    AddHourOfPoints();
    auto other = std::make_unique<TChart>();
    view.SetChart(other.get());
    EXPECT_EQ(&view.Chart(), other.get());
    EXPECT_EQ(other->Width(), 640); // the new model learns the view's size
    EXPECT_TRUE(view.PointTextAt(view.rect().center()).isEmpty());

    // A model may go before its view once the view lets go of it; drawing and hovering
    // then have nothing to show, and nothing is touched.
    view.SetChart(nullptr);
    other.reset();
    EXPECT_FALSE(view.HasChart());
    view.resize(300, 200);
    view.repaint();
    EXPECT_TRUE(view.PointTextAt(QPoint(10, 10)).isEmpty());
    EXPECT_EQ(chart.SeriesCount(), 1); // the first model still holds its points
}

TEST_F(ChartViewTest, ZoomsIntoADraggedRectangleWithoutTouchingTheAxesAndUndoes)
{
    AddHourOfPoints();
    // The drag spans 14:30 to 14:45 on x and 20 down to 5 on y, inside the 0..30 data; the
    // tolerances of 2 minutes and 0.5 allow for pixel rounding.
    const QPoint from = PixelOf(Day + 14.5 / 24, 20);
    const QPoint to = PixelOf(Day + 14.75 / 24, 5);
    Drag(from, to);
    ASSERT_TRUE(view.IsZoomed());
    EXPECT_NEAR(view.Zoom()->XMinimum, Day + 14.5 / 24, 2.0 / 1440);
    EXPECT_NEAR(view.Zoom()->XMaximum, Day + 14.75 / 24, 2.0 / 1440);
    EXPECT_NEAR(view.Zoom()->LeftMinimum, 5, 0.5);
    EXPECT_NEAR(view.Zoom()->LeftMaximum, 20, 0.5);
    // The zoom is held by the view, so both axes of the model stay automatic.
    EXPECT_TRUE(view.Chart().BottomAxis().Automatic());
    EXPECT_TRUE(view.Chart().LeftAxis().Automatic());

    Drag(to, from); // right to left: back to the whole chart
    EXPECT_FALSE(view.IsZoomed());

    Drag(from, to);
    ASSERT_TRUE(view.IsZoomed());
    // A double click also returns to the whole chart.
    QTest::mouseDClick(&view, Qt::LeftButton, Qt::NoModifier, from);
    EXPECT_FALSE(view.IsZoomed());

    Drag(from, from + QPoint(2, 2)); // a click is not a zoom
    EXPECT_FALSE(view.IsZoomed());
}

TEST_F(ChartViewTest, RightClickReachesTheHandlerTheSignalAndTheMenu)
{
    // (-1, -1) shows that the handler never ran.
    QPoint handled(-1, -1);
    view.SetRightClickHandler([&](QPoint p) { handled = p; });
    QSignalSpy spy(&view, &TChartView::RightClicked);
    QMenu menu;
    menu.addAction(QStringLiteral("Offset histogram"));
    view.SetContextMenu(&menu);

    // One right click reaches all three: the callback gets the click position, the signal fires
    // once and the menu opens, with no zoom.
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(100, 120));
    EXPECT_EQ(handled, QPoint(100, 120));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(menu.isVisible());
    menu.close();
    EXPECT_FALSE(view.IsZoomed());
}

TEST_F(ChartViewTest, DescribesTheNearestPointWithItsDateAndValue)
{
    AddHourOfPoints();
    const double x = Day + (14 * 60 + 15 + 3) / 1440.0;
    // Hovering 2 pixels right of and 3 above the point at minute 858 (y 1.5) still finds it; the
    // text is title, date-time with seconds and value, one per line.
    EXPECT_EQ(view.PointTextAt(PixelOf(x, 1.5) + QPoint(2, -3)), QStringLiteral("loopstats\n2026-12-03 14:18:00\n1.5"));
    // At that x, y 25 is inside the data range but far from the point's 1.5.
    EXPECT_TRUE(view.PointTextAt(PixelOf(x, 25)).isEmpty()); // far from every point
    EXPECT_TRUE(view.PointTextAt(QPoint(1, 1)).isEmpty());
}

TEST_F(ChartViewTest, ALegendClickHidesASeriesFromViewAndFromTheAutomaticRange)
{
    // The legend must be visible and list series so that entryOf can find an entry for each
    // series.
    view.Chart().Legend().SetVisible(true);
    view.Chart().Legend().SetLegendStyle(LegendStyle::Series);
    AddHourOfPoints(); // 0 .. 30
    auto tall = std::make_unique<TLineSeries>();
    tall->SetTitle(QStringLiteral("tall"));
    tall->XValues.DateTime = true;
    tall->AddPoint(Day + 14.5 / 24, 1000);
    tall->AddPoint(Day + 14.75 / 24, 900);
    AttachSeries(view.Chart(), std::move(tall));

    // Recomputed on each call because hiding a series changes the automatic left axis.
    const auto layout = [&] { return LayoutChart(view.Chart(), view.rect(), view.Zoom()); };
    // Scans the legend's vertical centre line from top to bottom and returns the first pixel
    // LegendSeriesAt maps to the given index; if none does, it reports a failure and returns a
    // null point.
    const auto entryOf = [&](std::size_t series) {
        const ChartLayout now = layout();
        for (int y = now.Legend.top(); y <= now.Legend.bottom(); ++y)
            if (LegendSeriesAt(now, QPoint(now.Legend.center().x(), y)) == series)
                return QPoint(now.Legend.center().x(), y);
        ADD_FAILURE() << "no legend entry for series " << series;
        return QPoint();
    };
    // With both series shown, the 1000 of "tall" sets the automatic left maximum.
    ASSERT_GE(layout().Left.Scale.Maximum, 1000);

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, entryOf(1));
    EXPECT_TRUE(view.Chart().SeriesHidden(view.Chart().Series(1)));
    EXPECT_FALSE(view.Chart().SeriesHidden(view.Chart().Series(0)));
    // The hidden series no longer counts: the maximum drops below 100 but still covers the first
    // series' 30.
    EXPECT_LT(layout().Left.Scale.Maximum, 100) << "a hidden series still widens the axis";
    EXPECT_GE(layout().Left.Scale.Maximum, 30);
    EXPECT_FALSE(view.IsZoomed());

    // A second click on the same entry shows the series again, and the range returns to 1000.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, entryOf(1));
    EXPECT_FALSE(view.Chart().SeriesHidden(view.Chart().Series(1)));
    EXPECT_GE(layout().Left.Scale.Maximum, 1000);

    // A click in the plot is no legend click.
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, layout().Plot.center());
    for (std::size_t i = 0; i < view.Chart().SeriesCount(); ++i)
        EXPECT_FALSE(view.Chart().SeriesHidden(view.Chart().Series(i)));
}

TEST_F(ChartViewTest, APlaceholderStandsInForTheChartAndItsMenus)
{
    AddHourOfPoints();
    QPoint handled(-1, -1);
    view.SetRightClickHandler([&](QPoint p) { handled = p; });
    QSignalSpy rightClicks(&view, &TChartView::RightClicked);
    QMenu chartMenu;
    chartMenu.addAction(QStringLiteral("Offset histogram"));
    view.SetContextMenu(&chartMenu);
    QMenu emptyMenu;
    emptyMenu.addAction(QStringLiteral("Open folder…"));

    const QString text = QStringLiteral("Nothing here yet");
    view.SetPlaceholder(text, &emptyMenu);
    EXPECT_EQ(view.Placeholder(), text);
    // Grabbed while the placeholder is set; compared with the chart's own drawing at the end.
    const QImage image = view.grab().toImage();
    // The text, centred, on the chart's background: nothing else is drawn.
    const QRgb background = view.Chart().Color().ToQColor().rgb();
    // Bounding box of every pixel that differs from the chart colour; it must be symmetric within
    // 4 pixels across and 6 down and narrower than half the view.
    QRect drawn;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background)
                drawn |= QRect(x, y, 1, 1);
    ASSERT_FALSE(drawn.isEmpty());
    EXPECT_LE(std::abs(drawn.left() - (image.width() - 1 - drawn.right())), 4) << "not centred across";
    EXPECT_LE(std::abs(drawn.top() - (image.height() - 1 - drawn.bottom())), 6) << "not centred down";
    EXPECT_LT(drawn.width(), image.width() / 2);
    // Where a point lies, hovering gives no text while the placeholder is shown.
    EXPECT_TRUE(view.PointTextAt(PixelOf(Day + (14 * 60 + 18) / 1440.0, 1.5)).isEmpty());

    // Only the placeholder's menu opens; the handler keeps (-1, -1) and no signal is emitted.
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(100, 120));
    EXPECT_TRUE(emptyMenu.isVisible());
    EXPECT_FALSE(chartMenu.isVisible());
    EXPECT_EQ(handled, QPoint(-1, -1));
    EXPECT_EQ(rightClicks.count(), 0);
    emptyMenu.close();

    // A drag over the placeholder zooms into nothing.
    Drag(QPoint(100, 100), QPoint(300, 250));
    EXPECT_FALSE(view.IsZoomed());

    // Without it the chart and its own menus are back.
    view.SetPlaceholder(QString());
    // Clearing the placeholder brings the chart's drawing back, so the grab differs.
    EXPECT_NE(view.grab().toImage(), image);
    QTest::mouseClick(&view, Qt::RightButton, Qt::NoModifier, QPoint(100, 120));
    EXPECT_EQ(handled, QPoint(100, 120));
    EXPECT_TRUE(chartMenu.isVisible());
    chartMenu.close();
}
