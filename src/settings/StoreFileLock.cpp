/*
 * Takes an exclusive lock on the lock file, waiting at most waitMs.
 */
#include "settings/StoreFileLock.h"

StoreFileLock::StoreFileLock(const QString& lockPath, int waitMs)
    : lock_(Platform::FileLock::OnLockFile(lockPath, waitMs))
{ }
