// The pages on view and the controls of the bottom bar that belong to them: a page
// shows or hides the controls that act on it as it comes into view or leaves it.
#include "app/TFormTallimer.h"

#include "gui/AnalysisPage.h"
#include "gui/BottomBar.h"
#include "gui/LoopPage.h"
#include "gui/PeerPage.h"
#include "gui/SetupPage.h"
#include "gui/TkstCheckBox.h"
#include "gui/TkstUpDown.h"

#include <QLabel>
#include <QTabWidget>

bool TFormTallimer::IsOnView(QWidget* page) const
{
    for (QWidget* w = page; w && w != this; w = w->parentWidget()) {
        auto* pages = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr);
        if (pages && pages->indexOf(w) >= 0 && pages->currentWidget() != w)
            return false;
    }
    return true;
}

void TFormTallimer::NotePageViews()
{
    const bool offset = loop_->OffsetPage() && IsOnView(loop_->OffsetPage());
    const bool jitter = loop_->JitterPage() && IsOnView(loop_->JitterPage());
    const bool loopstats = IsOnView(loop_);
    const bool peerstats = IsOnView(peer_);
    const bool setup = IsOnView(setup_);

    // Pages going out of view first, then those coming into view.
    if (offsetOnView_ && !offset)
        TabSheetOffsetHide();
    if (jitterOnView_ && !jitter)
        TabSheetJitterHide();
    if (loopstatsOnView_ && !loopstats)
        TabSheetLoopstatsSummaryHide();
    if (peerstatsOnView_ && !peerstats)
        TabSheetPeerstatsSummaryHide();
    if (!offsetOnView_ && offset)
        TabSheetOffsetShow();
    if (!jitterOnView_ && jitter)
        TabSheetJitterShow();
    if (!loopstatsOnView_ && loopstats)
        TabSheetLoopstatsSummaryShow();
    if (!peerstatsOnView_ && peerstats)
        TabSheetPeerstatsSummaryShow();
    const bool leftSetup = setupOnView_ && !setup;

    offsetOnView_ = offset;
    jitterOnView_ = jitter;
    loopstatsOnView_ = loopstats;
    peerstatsOnView_ = peerstats;
    setupOnView_ = setup;

    // Last, as it reloads everything.
    if (leftSetup)
        TabSheetSetupHide();
}

void TFormTallimer::PageControlGraphChange()
{
    bar_->ShowJitterControls(false);
    bar_->ShowOffsetControls(false);
    loop_->ClipOffsets()->hide();
    if (pageControlGraph_->currentWidget() == analysis_) {
        // The Analysis page estimates from the plotted window: its length may change here.
        bar_->PlotHours()->show();
        bar_->PlotHoursLabel()->show();
        return;
    }
    if (pageControlGraph_->currentWidget() != loop_)
        return;
    QWidget* loopPage = loop_->Pages()->currentWidget();
    if (!loopPage)
        return;
    if (loopPage == loop_->OffsetPage()) {
        bar_->ShowOffsetControls(true);
        loop_->ClipOffsets()->show();
    } else if (loopPage == loop_->OffsetVsTODPage()) {
        loop_->ClipOffsets()->show();
    } else if (loopPage == loop_->JitterPage()) {
        bar_->ShowJitterControls(true);
    }
}

void TFormTallimer::PageControlLoopstatsChartChange()
{
    QWidget* page = loop_->Pages()->currentWidget();
    loop_->ClipOffsets()->setVisible(
        page && IsOnView(page) && (page == loop_->OffsetPage() || page == loop_->OffsetVsTODPage()));
}

void TFormTallimer::TabSheetOffsetShow()
{
    bar_->ShowOffsetControls(true);
}

void TFormTallimer::TabSheetOffsetHide()
{
    bar_->ShowOffsetControls(false);
}

void TFormTallimer::TabSheetJitterShow()
{
    bar_->ShowJitterControls(true);
}

void TFormTallimer::TabSheetJitterHide()
{
    bar_->ShowJitterControls(false);
}

void TFormTallimer::TabSheetLoopstatsSummaryShow()
{
    bar_->IgnoreDataGaps()->show();
}

void TFormTallimer::TabSheetLoopstatsSummaryHide()
{
    bar_->IgnoreDataGaps()->hide();
}

void TFormTallimer::TabSheetPeerstatsSummaryShow()
{
    bar_->FilesHint()->setToolTip(document_->PeerFilesHint());
    bar_->PeerstatsLAN()->show();
}

void TFormTallimer::TabSheetPeerstatsSummaryHide()
{
    bar_->FilesHint()->setToolTip(document_->LoopFilesHint());
    bar_->PeerstatsLAN()->hide();
}

void TFormTallimer::TabSheetSetupHide()
{
    // All four thresholds are stored as the page is left, so that none of them depends
    // on the program ending normally.
    setup_->FlushThresholds();
    ReloadAll();
}

void TFormTallimer::ShowFilesOfPageOnView()
{
    if (IsOnView(peer_))
        TabSheetPeerstatsSummaryShow();
    else
        TabSheetPeerstatsSummaryHide();
}
