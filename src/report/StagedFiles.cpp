/*
 * Moves files from a private staging directory into a target directory. The constructor creates a
 * uniquely named temporary directory inside the target, and callers write their files there
 * through StagingDirectory(). Publish then gives each named file the mode a newly created file
 * would get and renames it into the target under a directory lock. It also clears stale staging
 * directories left by other runs. Whatever is not published is removed with the temporary
 * directory when the object is destroyed.
 */
#include "report/StagedFiles.h"

#include "core/Platform.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Computes the permission bits a plain file created now would get, for example 0666 & ~022 = 0644
// under a umask of 022.
mode_t NewFileMode()
{
    // The umask can only be read by setting it; nothing else runs meanwhile.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

// target_ is used as a prefix that names are appended to, and the staging directory is created
// beside those names; QTemporaryDir replaces the trailing XXXXXX with random characters so
// concurrent runs do not collide.
StagedFiles::StagedFiles(const QString& target)
    : target_(target)
    , staging_(target + StagingPrefix() + QStringLiteral("XXXXXX"))
{ }

StagedFiles::~StagedFiles() = default; // QTemporaryDir removes what is left

QString StagedFiles::StagingPrefix()
{
    return QStringLiteral(".tallimer-staging-");
}

QString StagedFiles::StagingDirectory() const
{
    // The trailing slash lets callers append a bare file name.
    return staging_.path() + QLatin1Char('/');
}

QStringList StagedFiles::Publish(const QStringList& names)
{
    QStringList published;
    if (!IsValid())
        return published;
    const mode_t mode = NewFileMode();
    // The lock lives until Publish returns, so the cleanup below also runs under it.
    const Platform::FileLock lock = Platform::FileLock::OnDirectory(target_);
    for (const QString& name : names) {
        const QByteArray from = QFile::encodeName(StagingDirectory() + name);
        const QByteArray to = QFile::encodeName(target_ + name);
        // Stops at the first failure; files already renamed stay published, and the rest are left
        // in the staging directory for the destructor to remove.
        if (::chmod(from.constData(), mode) != 0 || std::rename(from.constData(), to.constData()) != 0)
            break;
        published.append(target_ + name);
    }
    RemoveAbandonedStaging();
    return published;
}

void StagedFiles::RemoveAbandonedStaging() const
{
    // Only directories untouched for an hour are treated as abandoned, and the comparison below
    // skips this object's own staging directory.
    const QDateTime hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    const QFileInfoList left = QDir(target_).entryInfoList(
        { StagingPrefix() + QLatin1Char('*') }, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo& info : left)
        if (info.absoluteFilePath() != QDir(staging_.path()).absolutePath() && info.lastModified().toUTC() < hourAgo)
            QDir(info.absoluteFilePath()).removeRecursively();
}
