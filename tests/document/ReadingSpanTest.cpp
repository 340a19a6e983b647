// A reading limited to the last hours: of a folder of many days, only the newest files
// that cover the span are read, and what they give inside the span is what a reading of
// every file gives there, for ntpd's statistics and chronyd's rotated logs alike.
#include "ChronyLogGenerator.h"
#include "StatGenParams.h"
#include "StatisticsDirectoryWriter.h"
#include "document/StatisticsDocument.h"
#include "ingest/FileNames.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace {

// A loop record and a peer record as the store holds them.
using LoopRow = std::tuple<double, double, double, double, std::int32_t>;
using PeerRow = std::tuple<std::uint8_t, std::string, double, double, double, double, double>;

std::vector<LoopRow> LoopRowsFrom(const ReadingResult& read, double start)
{
    std::vector<LoopRow> rows;
    const LoopStore& loop = read.Loop;
    for (std::int32_t s = 0; s < loop.DataSetCount; ++s)
        for (std::int32_t i = 0; i < loop.PointCounts[std::size_t(s)]; ++i) {
            const auto at = std::size_t(i);
            const auto set = std::size_t(s);
            if (loop.LoopTimes[set][at] >= start)
                rows.emplace_back(loop.LoopTimes[set][at], loop.LoopOffsets[set][at], loop.LoopFrequencies[set][at],
                    loop.LoopJitters[set][at], loop.LoopPollExponents[set][at]);
        }
    return rows;
}

std::vector<PeerRow> PeerRowsFrom(const ReadingResult& read, double start)
{
    std::vector<PeerRow> rows;
    const PeerRecordStore& records = read.PeerRecords;
    for (std::size_t i = 0; i < records.size(); ++i)
        if (records.UtcTimes()[i] >= start)
            rows.emplace_back(records.Flags()[i], records.Address(records.Peers()[i]), records.UtcTimes()[i],
                records.Offsets()[i], records.Delays()[i], records.Dispersions()[i], records.Jitters()[i]);
    return rows;
}

QStringList Names(const QStringList& paths)
{
    QStringList names;
    for (const QString& path : paths)
        names.append(FileNamePart(path));
    return names;
}

struct Reading
{
    QStringList LoopFiles;
    QStringList PeerFiles;
    ReadingResult Result;
};

class ReadingSpanTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    std::string directory() const { return QFile::encodeName(dir.path()).toStdString(); }

    // The folder read by a new document with the span given, as at start-up.
    Reading Read(int spanHours) const
    {
        DocumentSettings settings;
        settings.SpanHours = spanHours;
        StatisticsDocument document;
        document.OpenCommandLine({ dir.path() }, settings);
        const ReadingResult& read = document.Files();
        return { Names(read.LoopFilesRead), Names(read.PeerFilesRead), read };
    }

    // The time of the newest record, loop or peer.
    static double Newest(const ReadingResult& read)
    {
        double newest = read.LatestTime;
        for (const double time : read.PeerRecords.UtcTimes())
            newest = std::max(newest, time);
        return newest;
    }

    // What a limited reading holds inside its span equals what the reading of every file
    // holds there, and it holds less in all.
    static void ExpectSameInSpan(const Reading& limited, const Reading& whole, int spanHours)
    {
        const double start = Newest(whole.Result) - spanHours / 24.0;
        ASSERT_EQ(limited.Result.LatestTime, whole.Result.LatestTime);
        const std::vector<LoopRow> loop = LoopRowsFrom(whole.Result, start);
        const std::vector<PeerRow> peers = PeerRowsFrom(whole.Result, start);
        ASSERT_FALSE(loop.empty());
        ASSERT_FALSE(peers.empty());
        EXPECT_TRUE(LoopRowsFrom(limited.Result, start) == loop);
        EXPECT_TRUE(PeerRowsFrom(limited.Result, start) == peers);
        EXPECT_LT(limited.Result.PeerRecords.size(), whole.Result.PeerRecords.size());
        EXPECT_LT(limited.Result.Loop.PointCounts[0], whole.Result.Loop.PointCounts[0]);
    }

    QTemporaryDir dir;
};

TEST_F(ReadingSpanTest, NtpdReadsTheNewestDaysThatCoverTheSpan)
{
    StatGenParams params;
    params.days = 6;
    params.seed = 5;
    params.loopIntervalSeconds = 600;
    params.peers = DefaultPeers();
    params.peers.resize(2);
    params.gzipDays = { 0, 1 };
    WriteStatisticsDirectory(directory(), params);

    const Reading whole = Read(0);
    ASSERT_EQ(whole.LoopFiles.size(), 6);
    ASSERT_EQ(whole.PeerFiles.size(), 6);
    EXPECT_EQ(Read(24 * 6 + 1).LoopFiles, whole.LoopFiles); // a span longer than the files: all of them

    // Each span reads the files from the newest back to the first that begins at or
    // before its start (the newest record is late on the last day).
    const struct
    {
        int hours;
        qsizetype files;
    } cases[] = { { 1, 1 }, { 20, 1 }, { 30, 2 }, { 72, 4 }, { 120, 6 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hours);
        const Reading limited = Read(c.hours);
        EXPECT_EQ(limited.LoopFiles, whole.LoopFiles.mid(whole.LoopFiles.size() - c.files));
        EXPECT_EQ(limited.PeerFiles, whole.PeerFiles.mid(whole.PeerFiles.size() - c.files));
        if (c.files < 6)
            ExpectSameInSpan(limited, whole, c.hours);
    }

    // A reload reads by the span again: a new day moves it on.
    DocumentSettings settings;
    settings.SpanHours = 30;
    StatisticsDocument document;
    document.OpenCommandLine({ dir.path() }, settings);
    params.days = 7;
    WriteStatisticsDirectory(directory(), params);
    document.RereadLastOpened(settings);
    EXPECT_EQ(Names(document.Files().LoopFilesRead), Read(0).LoopFiles.mid(5));
}

TEST_F(ReadingSpanTest, ChronyReadsTheNewestRotatedLogsThatCoverTheSpan)
{
    for (const ChronyRotation rotation : { ChronyRotation::Numbered, ChronyRotation::Dated }) {
        SCOPED_TRACE(int(rotation));
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        ChronyGenParams params;
        params.days = 4;
        params.lastDayHours = 12;
        params.seed = 3;
        params.rotation = rotation;
        WriteChronyDirectory(directory(), params);

        const Reading whole = Read(0);
        ASSERT_EQ(whole.LoopFiles.size(), 4);
        // 11 hours are in the current logs; 24 reach into the ones rotated last, which
        // also give the polls and jitters of the span's first records.
        const Reading hours = Read(11);
        EXPECT_EQ(hours.LoopFiles, whole.LoopFiles.mid(3));
        ExpectSameInSpan(hours, whole, 11);
        const Reading day = Read(24);
        EXPECT_EQ(day.LoopFiles, whole.LoopFiles.mid(2));
        // measurements.log and refclocks.log, each with the one rotated last.
        EXPECT_EQ(day.PeerFiles,
            (QStringList { whole.PeerFiles[2], whole.PeerFiles[3], whole.PeerFiles[6], whole.PeerFiles[7] }));
        ExpectSameInSpan(day, whole, 24);
        ExpectSameInSpan(Read(40), whole, 40);
    }
}

TEST_F(ReadingSpanTest, ListsAreLimitedAndFilesGivenAloneAreNot)
{
    StatGenParams params;
    params.days = 3;
    params.seed = 9;
    params.loopIntervalSeconds = 900;
    params.peers = DefaultPeers();
    params.peers.resize(1);
    params.gzipDays.clear();
    const std::vector<std::string> written = WriteStatisticsDirectory(directory(), params);
    QStringList names;
    for (const std::string& name : written)
        names.append(QString::fromStdString(name));

    DocumentSettings settings;
    settings.SpanHours = 6;
    StatisticsDocument document;
    document.OpenChosen(names, settings);
    EXPECT_EQ(document.Files().FileList.size(), names.size()); // the list stays whole, to be read again
    EXPECT_EQ(document.Files().LoopFilesRead.size(), 1);
    EXPECT_EQ(document.Files().PeerFilesRead.size(), 1);

    const QString loop = names.filter(QStringLiteral("loopstats")).front();
    document.OpenChosen({ loop }, settings);
    EXPECT_EQ(document.Files().LoopFilesRead, QStringList { loop });
}

} // namespace
