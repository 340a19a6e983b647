#pragma once

#include "ingest/LoopLinesReader.h"
#include "ingest/StatisticsReader.h"

#include <QString>
#include <QStringList>

// What ntpd's statistics readers share: their files are told apart only by the prefix
// of their kind ("loop", "peer"). The format is "ntpd <kind>stats"; a directory lists
// the names matching "<kind>*.2*"; a name claims by its period form and its prefix
// (NtpNameClaim); a path given alone is opened when its name, lower-cased, contains
// "<kind>s.2" or "<kind>stats". Base is the reader the kind's records need.
template <typename Base> class NtpFilesReader : public Base
{
public:
    QString FormatName() const override;
    QStringList DirectoryPatterns() const override;
    NameClaim ExamineName(const QString& path) const override;
    bool MarksSinglePath(const QString& path) const override;

protected:
    explicit NtpFilesReader(const char* kind)
        : kind_(QString::fromLatin1(kind))
    { }

private:
    QString kind_;
};

extern template class NtpFilesReader<LoopLinesReader>;
extern template class NtpFilesReader<StatisticsReader>;
