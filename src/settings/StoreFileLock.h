#pragma once

#include "core/Platform.h"

#include <QString>

// An exclusive advisory lock (Platform::FileLock) on a lock file, held for the object's lifetime.
// The kernel drops it when the holder exits or is killed, so there are no stale locks
// to detect. Waiting polls in short steps and gives up after the given time instead of
// hanging behind a copy that is stuck.
class StoreFileLock
{
public:
    StoreFileLock(const QString& lockPath, int waitMs);

    StoreFileLock(const StoreFileLock&) = delete;
    StoreFileLock& operator=(const StoreFileLock&) = delete;

    bool IsLocked() const { return lock_.IsLocked(); }

private:
    Platform::FileLock lock_;
};
