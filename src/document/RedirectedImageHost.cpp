/*
 * Wraps another ChartImageHost and passes each call straight through to it, except LoopDirectory,
 * which gives the directory passed to the constructor in place of the wrapped host's own. Output
 * therefore lands in the new directory.
 */
#include "document/RedirectedImageHost.h"

RedirectedImageHost::RedirectedImageHost(ChartImageHost& host, const QString& directory)
    : host_(host)
    , directory_(directory)
{ }

void RedirectedImageHost::BeginSaving()
{
    host_.BeginSaving();
}

void RedirectedImageHost::ShowImagePage(const ChartRow& row)
{
    host_.ShowImagePage(row);
}

void RedirectedImageHost::EndGroup(ChartGroup group)
{
    host_.EndGroup(group);
}

void RedirectedImageHost::EndSaving()
{
    host_.EndSaving();
}

QString RedirectedImageHost::LoopDirectory() const
{
    // An empty answer from the wrapped host stays empty, so this host writes only when the wrapped
    // one would.
    return host_.LoopDirectory().isEmpty() ? QString() : directory_;
}

bool RedirectedImageHost::HavePeerData() const
{
    return host_.HavePeerData();
}

double RedirectedImageHost::ReferenceHighestX(ChartGroup group) const
{
    return host_.ReferenceHighestX(group);
}

QImage RedirectedImageHost::RenderImage(const ChartRow& row)
{
    return host_.RenderImage(row);
}

bool RedirectedImageHost::DrawsFromAnyThread() const
{
    return host_.DrawsFromAnyThread();
}
