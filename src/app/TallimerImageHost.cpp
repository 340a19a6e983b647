/*
 * Adapts the main window to the image saving. BeginSaving records the current index of the top
 * page control and of the loop, peer and Analysis page controls. ShowImagePage brings a row's
 * group and then its page to the front, EndGroup restores one group's inner page, and EndSaving
 * restores the top page. The read-only queries pass straight through to the window's statistics
 * and document.
 */
#include "app/TallimerImageHost.h"

#include "app/TFormTallimer.h"

#include "document/DocumentImages.h"
#include "gui/AnalysisPage.h"
#include "gui/LoopPage.h"
#include "gui/PeerPage.h"

#include <QTabWidget>

TallimerImageHost::TallimerImageHost(TFormTallimer& form)
    : form_(form)
{ }

void TallimerImageHost::BeginSaving()
{
    graphPage_ = form_.GraphPages()->currentIndex();
    loopPage_ = form_.Loop()->Pages()->currentIndex();
    peerPage_ = form_.Peer()->Pages()->currentIndex();
    analysisPage_ = form_.Analysis()->Pages()->currentIndex();
}

void TallimerImageHost::ShowImagePage(const ChartRow& row)
{
    // Any group other than Loop or Analysis is treated as the Peer group.
    TabbedPage* group = form_.Peer();
    if (row.Group == ChartGroup::Loop)
        group = form_.Loop();
    else if (row.Group == ChartGroup::Analysis)
        group = form_.Analysis();
    form_.GraphPages()->setCurrentWidget(group);
    // If the group has no page by this name, its inner page stays as it was, but the group itself
    // is already current.
    if (QWidget* page = group->Page(QLatin1String(row.PageName)))
        group->Pages()->setCurrentWidget(page);
}

void TallimerImageHost::EndGroup(ChartGroup group)
{
    if (group == ChartGroup::Loop)
        form_.Loop()->Pages()->setCurrentIndex(loopPage_);
    else if (group == ChartGroup::Analysis)
        form_.Analysis()->Pages()->setCurrentIndex(analysisPage_);
    else
        form_.Peer()->Pages()->setCurrentIndex(peerPage_);
}

void TallimerImageHost::EndSaving()
{
    form_.GraphPages()->setCurrentIndex(graphPage_);
}

QString TallimerImageHost::LoopDirectory() const
{
    return form_.Statistics().LoopDirectory;
}

bool TallimerImageHost::HavePeerData() const
{
    return form_.Statistics().HavePeerData;
}

double TallimerImageHost::ReferenceHighestX(ChartGroup group) const
{
    return form_.Document().ReferenceHighestX(group);
}

QImage TallimerImageHost::RenderImage(const ChartRow& row)
{
    return RenderRowImage(form_.Document(), row);
}
