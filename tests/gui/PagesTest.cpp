// The window's pages and bottom bar on their own: what each makes of the chart pages it
// is given, the spinners that speak only for the user, where "Clip offsets" sits and how
// the bar lays out its controls.
#include "chart/TChart.h"
#include "gui/AnalysisPage.h"
#include "gui/BottomBar.h"
#include "gui/LoopPage.h"
#include "gui/PeerPage.h"
#include "gui/TChartView.h"
#include "gui/TPeerStatsGrid.h"
#include "gui/TSummaryGrid.h"
#include "gui/TkstCheckBox.h"
#include "gui/TkstUpDown.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>

namespace {

// Chart models for the pages, living as long as the test.
class Models
{
public:
    // Returns a page entry whose third field is the page name again, pointing at a new TChart. A
    // deque never moves its elements on emplace_back, so the pointers handed to earlier pages stay
    // valid as more charts are added; a vector could reallocate and leave them dangling.
    PageChart Chart(const char* page, const char* control)
    {
        return { QLatin1String(page), QLatin1String(control), QLatin1String(page), &models_.emplace_back() };
    }
    // Same shape as Chart but with no model; the pages take such an entry as their table, as
    // peer.Table() and analysis.Summary() show.
    static PageChart Table(const char* page, const char* control)
    {
        return { QLatin1String(page), QLatin1String(control), QLatin1String(page), nullptr };
    }

private:
    std::deque<TChart> models_;
};

// The full peer catalogue: the table first, then offset, delay, dispersion and jitter charts. The
// first test expects the tabs in exactly this order.
std::vector<PageChart> PeerCharts(Models& models)
{
    return { Models::Table("TabSheetPeerTable", "StringGridPeerstats"),
        models.Chart("TabSheetPeerOffset", "ChartPeerstatsOffset"),
        models.Chart("TabSheetPeerDelay", "ChartPeerstatsDelay"),
        models.Chart("TabSheetDispersion", "ChartPeerstatsDispersion"),
        models.Chart("TabSheetPeerJitter", "ChartPeerstatsJitter") };
}

} // namespace

// Builds the three pages from their catalogues and checks, for each one, its name, its inner tab
// widget's name, the tab order, the tab that is current after construction and the null answer for
// an unknown tab.
TEST(PagesTest, EachPageMakesItsTabsInOrderWithTheirControlsAndOpensWhereTheWindowExpects)
{
    Models models;
    const LoopPage loop({ models.Chart("TabSheetOffset", "ChartOffsets"),
        models.Chart("TabSheetOffsetVsTOD", "ChartOffsetVsTOD"), models.Chart("TabSheetJitter", "ChartJitter") });
    const PeerPage peer(PeerCharts(models));
    const AnalysisPage analysis(
        { Models::Table("TabSheetSummary", "StringGridSummary"), models.Chart("TabSheetStability", "ChartStability") },
        {});

    // One row per page. Current is the tab expected straight after construction; for the peer page
    // that is the offset chart, not the table that comes first.
    struct Case
    {
        const TabbedPage* Page;
        const char* Name;
        const char* PagesName;
        QStringList Tabs;
        const char* Current;
    };
    const Case cases[] = {
        { &loop, "TabSheetLoopstatsSummary", "PageControlLoopstatsChart",
            { "TabSheetOffset", "TabSheetOffsetVsTOD", "TabSheetJitter" }, "TabSheetOffset" },
        { &peer, "TabSheetPeerstatsSummary", "PageControlPeerstatsChart",
            { "TabSheetPeerTable", "TabSheetPeerOffset", "TabSheetPeerDelay", "TabSheetDispersion",
                "TabSheetPeerJitter" },
            "TabSheetPeerOffset" },
        { &analysis, "TabSheetAnalysis", "PageControlAnalysis", { "TabSheetSummary", "TabSheetStability" },
            "TabSheetSummary" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Page->objectName(), QLatin1String(c.Name));
        EXPECT_EQ(c.Page->Pages()->objectName(), QLatin1String(c.PagesName));
        QStringList tabs;
        // Reads the tab names by index, so the comparison checks their order as well as their
        // presence.
        for (int i = 0; i < c.Page->Pages()->count(); ++i)
            tabs.append(c.Page->Pages()->widget(i)->objectName());
        EXPECT_EQ(tabs, c.Tabs);
        EXPECT_EQ(c.Page->Pages()->currentWidget()->objectName(), QLatin1String(c.Current));
        // Looking up a tab the catalogue never named gives nullptr rather than some fallback page.
        EXPECT_EQ(c.Page->Page(QStringLiteral("TabSheetNone")), nullptr);
    }

    // The named pages and the controls the window reaches.
    EXPECT_EQ(loop.JitterPage(), loop.Page(QStringLiteral("TabSheetJitter")));
    // The jitter scale spinner is a child of the jitter chart's view, so it sits on the chart
    // itself.
    EXPECT_EQ(loop.JitterScale()->parent(), loop.ChartView(QStringLiteral("ChartJitter")));
    EXPECT_EQ(peer.Table()->objectName(), QStringLiteral("StringGridPeerstats"));
    // The table is placed directly in its tab page, so that page is its parent widget.
    EXPECT_EQ(peer.TablePage(), peer.Table()->parentWidget());
    EXPECT_EQ(peer.DelayScale()->parent(), peer.ChartView(QStringLiteral("ChartPeerstatsDelay")));
    EXPECT_EQ(analysis.Summary()->objectName(), QStringLiteral("StringGridSummary"));
    // The stability options sit above the chart, inside its page.
    ASSERT_NE(analysis.Stability(), nullptr);
    EXPECT_EQ(analysis.Stability()->parentWidget(), analysis.StabilityPage());
    // The summary tab is current at first, so StabilityCurrent is false until the stability tab is
    // made current. Pages() hands back a widget that can be changed even through the const page.
    EXPECT_FALSE(analysis.StabilityCurrent());
    analysis.Pages()->setCurrentWidget(analysis.StabilityPage());
    EXPECT_TRUE(analysis.StabilityCurrent());
}

// With the special charts missing, their controls come back null. Clip offsets and the delay
// spinner are the exceptions checked here.
TEST(PagesTest, ACatalogueWithoutTheSpecialChartsGivesPagesWithoutTheirControls)
{
    Models models;
    const LoopPage loop({ models.Chart("TabSheetFrequency", "ChartFrequency") });
    const PeerPage peer({ models.Chart("TabSheetPeerDelay", "ChartPeerstatsDelay") });
    const AnalysisPage analysis({}, {});
    EXPECT_EQ(loop.JitterScale(), nullptr);
    EXPECT_EQ(loop.OffsetPage(), nullptr);
    // Clip offsets is made even when there is no offset page.
    EXPECT_NE(loop.ClipOffsets(), nullptr);
    EXPECT_EQ(peer.Table(), nullptr);
    EXPECT_EQ(peer.OffsetScale(), nullptr);
    EXPECT_NE(peer.DelayScale(), nullptr);
    peer.DelayScale()->setValue(3);
    // ScaleSteps lists offset, delay, dispersion and jitter in that order, and a missing spinner
    // counts as 0. With only delay set to 3 the result is {0, 3, 0, 0}.
    EXPECT_EQ(peer.ScaleSteps(), (std::array<int, 4> { 0, 3, 0, 0 }));
    EXPECT_EQ(analysis.Stability(), nullptr);
    EXPECT_FALSE(analysis.StabilityCurrent());
}

TEST(PagesTest, ScaleSpinnersSignalTheUsersChangesButNotThoseOfTheWindow)
{
    Models models;
    PeerPage peer(PeerCharts(models));
    QSignalSpy scales(&peer, &PeerPage::ScalesChanged);
    peer.OffsetScale()->setValue(2);
    peer.DispersionScale()->setValue(5);
    peer.JitterScale()->setValue(7);
    // Each direct setValue on a spinner counts as a change and emits once, so three calls give
    // three signals.
    EXPECT_EQ(scales.count(), 3);
    EXPECT_EQ(peer.ScaleSteps(), (std::array<int, 4> { 2, 0, 5, 7 }));
    peer.ResetScales();
    // ResetScales is the window's own reset: it emits nothing.
    EXPECT_EQ(scales.count(), 3);
    // A value-initialised std::array is all zeros, so this checks that every step was reset.
    EXPECT_EQ(peer.ScaleSteps(), (std::array<int, 4> {}));

    LoopPage loop({ models.Chart("TabSheetJitter", "ChartJitter") });
    QSignalSpy jitter(&loop, &LoopPage::JitterScaleChanged);
    // ShowJitterScale sets the spinner's value for the window without emitting JitterScaleChanged.
    // A later setValue emits as a user change.
    loop.ShowJitterScale(4);
    EXPECT_EQ(loop.JitterScale()->value(), 4);
    EXPECT_EQ(jitter.count(), 0);
    loop.JitterScale()->setValue(5);
    EXPECT_EQ(jitter.count(), 1);
}

TEST(PagesTest, ARightClickOnAPeerChartAsksForThePeers)
{
    Models models;
    PeerPage peer(PeerCharts(models));
    // The page is sized and shown so the chart view has a real rectangle whose centre the click
    // can hit.
    peer.resize(600, 400);
    peer.show();
    peer.Pages()->setCurrentWidget(peer.Page(QStringLiteral("TabSheetPeerDelay")));
    QSignalSpy asked(&peer, &PeerPage::PeersAsked);
    TChartView* delay = peer.ChartView(QStringLiteral("ChartPeerstatsDelay"));
    QTest::mouseClick(delay, Qt::RightButton, {}, delay->rect().center());
    EXPECT_EQ(asked.count(), 1);
    // A right click on the table is the table's own.
    peer.Pages()->setCurrentWidget(peer.TablePage());
    // The click goes to the table's viewport, which is where a table takes its mouse events. The
    // count stays at 1.
    QTest::mouseClick(peer.Table()->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(asked.count(), 1);
}

TEST(PagesTest, ClipOffsetsKeepsItsPlaceAboveTheBottomOfThePageControlThatHoldsTheLoopPage)
{
    Models models;
    QTabWidget outer;
    auto* loop = new LoopPage({ models.Chart("TabSheetOffset", "ChartOffsets") });
    outer.addTab(loop, QStringLiteral("Loopstats"));
    outer.show();
    // The page is shrunk after growing, so the position has to follow every resize, not only
    // growth.
    for (const QSize size : { QSize(850, 380), QSize(1300, 700), QSize(900, 420) }) {
        SCOPED_TRACE(size.width());
        outer.resize(size);
        // Lets the pending resize and layout events run before any geometry is read.
        QCoreApplication::processEvents();
        const QWidget* clip = loop->ClipOffsets();
        // The box's left edge must be 12 px in from the outer tab widget. Its bottom must be 10 px
        // above the outer widget's bottom. For example, at 850×380 with a box h px tall, its
        // top-left is expected at (12, 370 − h).
        EXPECT_EQ(clip->mapTo(&outer, QPoint(0, 0)), QPoint(12, size.height() - 10 - clip->height()));
        EXPECT_EQ(clip->size(), clip->sizeHint());
    }
}

TEST(PagesTest, TheBarLaysItsControlsSideBySideWithinItselfAndShowsThoseOfAPage)
{
    BottomBar bar;
    // Measure runs before MinimumClientWidth and BarHeight are read. The bar is then sized to
    // exactly those values, its tightest fit.
    bar.Measure();
    bar.resize(bar.MinimumClientWidth(), bar.BarHeight());
    bar.show();
    QCoreApplication::processEvents();
    // Only direct children are checked; widgets nested inside a control are not.
    const QList<QWidget*> controls = bar.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(controls.isEmpty());
    for (const QWidget* control : controls)
        EXPECT_TRUE(bar.rect().contains(control->geometry())) << qPrintable(control->objectName());
    // The offset page's and the jitter page's controls share the first column and are
    // never shown together; no other two controls meet.
    const QList<QWidget*> offsetGroup { bar.PlotHours(), bar.PlotHoursLabel(), bar.SuggestHistogram() };
    const QList<QWidget*> jitterGroup { bar.ExponentialAverage(), bar.HoursToAverage(), bar.HoursToAverageLabel() };
    // Visits every unordered pair once, because j starts after i.
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            QWidget* a = controls[i];
            QWidget* b = controls[j];
            // A pair with one member from each group may overlap, since the two groups share a
            // column and are shown one at a time.
            const bool exclusive = (offsetGroup.contains(a) && jitterGroup.contains(b))
                || (jitterGroup.contains(a) && offsetGroup.contains(b));
            if (!exclusive) {
                EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                    << qPrintable(a->objectName()) << " " << qPrintable(b->objectName());
            }
        }

    // The show calls only switch visibility; the layout checked above is not redone.
    bar.ShowOffsetControls(true);
    bar.ShowJitterControls(false);
    EXPECT_TRUE(bar.PlotHours()->isVisible() && bar.PlotHoursLabel()->isVisible());
    EXPECT_TRUE(bar.SuggestHistogram()->isVisible());
    EXPECT_FALSE(bar.ExponentialAverage()->isVisible() || bar.HoursToAverage()->isVisible());
    bar.ShowOffsetControls(false);
    bar.ShowJitterControls(true);
    EXPECT_FALSE(bar.PlotHours()->isVisible() || bar.SuggestHistogram()->isVisible());
    EXPECT_TRUE(bar.ExponentialAverage()->isVisible() && bar.HoursToAverageLabel()->isVisible());
}
