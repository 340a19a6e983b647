// Statistics chosen in the window: the open-file dialog offered when the start-up found
// nothing, and files or folders dropped on the window, which replace what was open.
#include "app/TFormTallimer.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>

namespace {

QStringList LocalFilesOf(const QMimeData* mime)
{
    QStringList names;
    if (!mime || !mime->hasUrls())
        return names;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            names.append(url.toLocalFile());
    return names;
}

} // namespace

void TFormTallimer::OfferOpenFileDialog()
{
    const QStringList chosen = AskForStatisticsFiles();
    if (chosen.isEmpty())
        return;
    document_->OpenChosen(chosen, Settings());
    const StatisticsDocument::AnalysisBatch batch(*document_);
    RebuildLoopCharts();
    // The dialog offers peer files too; their table and charts must not stay empty.
    RebuildPeerStatistics();
    SetCaptionFromFiles();
}

QStringList TFormTallimer::AskForStatisticsFiles()
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilters(
        { QStringLiteral("Loop and peer statistics (loop*.2* peer*.2*)"), QStringLiteral("All files (*)") });
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void TFormTallimer::DropFileTargetDrop(const QStringList& names)
{
    document_->OpenDropped(names, Settings());
    if (names.isEmpty())
        return;
    const StatisticsDocument::AnalysisBatch batch(*document_);
    RebuildLoopCharts();
    // The dropped files replace the peer statistics as well; a table of the files read
    // before would describe data no longer on view.
    RebuildPeerStatistics();
    SetCaptionFromFiles();
}

void TFormTallimer::dragEnterEvent(QDragEnterEvent* event)
{
    if (!LocalFilesOf(event->mimeData()).isEmpty() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void TFormTallimer::dropEvent(QDropEvent* event)
{
    const QStringList names = LocalFilesOf(event->mimeData());
    if (names.isEmpty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropFileTargetDrop(names);
}
