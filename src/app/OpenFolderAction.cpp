// "Open folder…": a way into the program for someone who started it on an empty folder
// or cancelled the first file dialog. Ctrl+O works wherever the focus is in the window,
// and a chart with nothing to show says how to fill it and offers the same action on a
// right click.
#include "app/TFormTallimer.h"

#include "gui/TChartView.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QTabWidget>

#include <algorithm>

namespace {

const char* const EmptyChartText = "No statistics loaded: open a folder (Ctrl+O) or drop one here";

} // namespace

void TFormTallimer::CreateOpenFolderAction()
{
    actionOpenFolder_ = new QAction(QStringLiteral("Open folder…"), this);
    actionOpenFolder_->setObjectName(QStringLiteral("ActionOpenFolder"));
    actionOpenFolder_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    actionOpenFolder_->setShortcutContext(Qt::WindowShortcut);
    addAction(actionOpenFolder_);
    connect(actionOpenFolder_, &QAction::triggered, this, &TFormTallimer::OpenFolderClick);

    popupMenuEmptyChart_ = new QMenu(this);
    popupMenuEmptyChart_->setObjectName(QStringLiteral("PopupMenuEmptyChart"));
    popupMenuEmptyChart_->addAction(actionOpenFolder_);

    // Every rebuild may have filled the charts or emptied them.
    connect(this, &TFormTallimer::LoopChartsRebuilt, this, &TFormTallimer::ShowEmptyCharts);
    connect(this, &TFormTallimer::PeerStatisticsRebuilt, this, &TFormTallimer::ShowEmptyCharts);
}

QString TFormTallimer::AskForFolder()
{
    // Opens where the folder read last is, if any.
    return QFileDialog::getExistingDirectory(this, QStringLiteral("Open folder"), Statistics().LastPath);
}

void TFormTallimer::OpenFolderClick()
{
    const QString folder = AskForFolder();
    if (folder.isEmpty())
        return;
    // As if the folder had been dropped on the window: it replaces what was open.
    DropFileTargetDrop({ folder });
}

void TFormTallimer::ShowEmptyCharts()
{
    const ReadingResult& files = Statistics();
    const bool loopPoints = files.Loop.DataSetCount > 0
        && std::any_of(files.Loop.PointCounts.begin(), files.Loop.PointCounts.end(), [](auto n) { return n > 0; });
    const bool empty = !loopPoints && files.PeerRecords.empty() && !HavePeersToShow();
    const QString text = empty ? QString::fromUtf8(EmptyChartText) : QString();
    for (TChartView* view : pageControlGraph_->findChildren<TChartView*>())
        view->SetPlaceholder(text, popupMenuEmptyChart_);
}
