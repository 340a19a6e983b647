#include "ingest/NtpFilesReader.h"

#include "ingest/FileNames.h"

template <typename Base> QString NtpFilesReader<Base>::FormatName() const
{
    return QStringLiteral("ntpd ") + kind_ + QStringLiteral("stats");
}

template <typename Base> QStringList NtpFilesReader<Base>::DirectoryPatterns() const
{
    return { kind_ + QStringLiteral("*.2*") };
}

template <typename Base> NameClaim NtpFilesReader<Base>::ExamineName(const QString& path) const
{
    return NtpNameClaim(path, FileNamePart(path).startsWith(kind_, Qt::CaseInsensitive));
}

template <typename Base> bool NtpFilesReader<Base>::MarksSinglePath(const QString& path) const
{
    const QString name = FileNamePart(path).toLower();
    return name.contains(kind_ + QStringLiteral("s.2")) || name.contains(kind_ + QStringLiteral("stats"));
}

template class NtpFilesReader<LoopLinesReader>;
template class NtpFilesReader<StatisticsReader>;
