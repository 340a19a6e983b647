#include "loopcharts/RebuildBusyScope.h"

#include "core/Platform.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

RebuildBusyScope::RebuildBusyScope()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        cursorSet_ = true;
    }
    if (const std::optional<int> nice = Platform::LowerPriorityToIdle()) {
        previousNice_ = *nice;
        priorityLowered_ = true;
    }
}

RebuildBusyScope::~RebuildBusyScope()
{
    if (priorityLowered_)
        Platform::RestorePriority(previousNice_);
    if (cursorSet_)
        QGuiApplication::restoreOverrideCursor();
}
