// The readers behind discovery: which names each claims and in what order they are read,
// which texts each recognises, and how discovery hands files to them.

#include "IngestTestFiles.h"
#include "StatGenParams.h"
#include "ingest/FileNames.h"
#include "ingest/LoopLineParser.h"
#include "ingest/LoopLinesReader.h"
#include "ingest/StatisticsFiles.h"
#include "ingest/StatisticsReaders.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/stat.h>

namespace {

using Verdict = NameClaim::Verdict;

QStringList FileNames(const QStringList& paths)
{
    QStringList out;
    for (const QString& p : paths)
        out.append(FileNamePart(p));
    return out;
}

// Returns -1 when no loop data set exists, so that case stays apart from an empty file's 0.
std::int32_t Records(const StatisticsFiles& files)
{
    return files.Result().Loop.DataSetCount ? files.Result().Loop.PointCounts[0] : -1;
}

// Whether the store's records ascend in time.
bool TimesAscend(const StatisticsFiles& files)
{
    const auto& times = files.Result().Loop.LoopTimes[0];
    return std::is_sorted(times.begin(), times.begin() + Records(files));
}

class ReaderDiscoveryTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, std::string_view bytes) const
    {
        WriteBytes(path(name), bytes);
        return path(name);
    }
    QString writeGzip(const QString& name, std::string_view text) const { return write(name, GzipBytes(text)); }

    QTemporaryDir dir;
    StatisticsFiles files;
};

// Claimed means the name is the reader's kind with a valid day, month, ISO week or year part,
// optionally followed by .gz. Family means the kind matches but the period part is invalid,
// missing or an archive. Foreign means another statistics kind; Unknown means a name neither rule
// reads. A name one reader claims is Foreign to the other, and a family name of one kind is
// Unknown to the other. A week number may have one digit, and W53 passes only in a year with 53
// weeks.
TEST(StatisticsReaders, NamesEachNtpReaderClaims)
{
    const StatisticsReader& loop = NtpLoopstats();
    const StatisticsReader& peer = NtpPeerstats();
    const struct
    {
        const char* name;
        Verdict loop;
        Verdict peer;
    } cases[] = {
        // Day files, as ever.
        { "loopstats.20251207", Verdict::Claimed, Verdict::Foreign },
        { "/var/log/ntpstats/loopstats.20251207.gz", Verdict::Claimed, Verdict::Foreign },
        { "PEERSTATS.20251207.GZ", Verdict::Foreign, Verdict::Claimed },
        { "loops.20251207", Verdict::Claimed, Verdict::Foreign },
        { "loopstats.19600000", Verdict::Family, Verdict::Unknown },
        // Months, weeks and years.
        { "loopstats.202512", Verdict::Claimed, Verdict::Foreign },
        { "loopstats.202512.gz", Verdict::Claimed, Verdict::Foreign },
        { "peerstats.202601", Verdict::Foreign, Verdict::Claimed },
        { "loopstats.202513", Verdict::Family, Verdict::Unknown },
        { "loopstats.202500", Verdict::Family, Verdict::Unknown },
        { "loopstats.195912", Verdict::Family, Verdict::Unknown },
        { "loopstats.2025W49", Verdict::Claimed, Verdict::Foreign },
        { "loopstats.2025w9", Verdict::Claimed, Verdict::Foreign },
        { "peerstats.2026W53.gz", Verdict::Foreign, Verdict::Claimed }, // 2026 has 53 ISO weeks
        { "loopstats.2025W53", Verdict::Family, Verdict::Unknown }, // 2025 has 52
        { "loopstats.2025W00", Verdict::Family, Verdict::Unknown },
        { "loopstats.2025W123", Verdict::Family, Verdict::Unknown },
        { "loopstats.2025", Verdict::Claimed, Verdict::Foreign },
        { "loopstats.2025.gz", Verdict::Claimed, Verdict::Foreign },
        { "loopstats.1959", Verdict::Family, Verdict::Unknown },
        { "loopstats.+2025", Verdict::Family, Verdict::Unknown },
        // Archives and names without a period.
        { "loopstats.202512.zip", Verdict::Family, Verdict::Unknown },
        { "loopstats", Verdict::Family, Verdict::Unknown },
        { "loopstats.txt", Verdict::Family, Verdict::Unknown },
        { "loopstats.gz", Verdict::Family, Verdict::Unknown },
        { "peerstats.old", Verdict::Unknown, Verdict::Family },
        // ntpd's other statistics, and names that say nothing.
        { "clockstats.20251207", Verdict::Foreign, Verdict::Foreign },
        { "sysstats.202512", Verdict::Foreign, Verdict::Foreign },
        { "/loopstats/mydata", Verdict::Unknown, Verdict::Unknown },
        { "tracking.log", Verdict::Unknown, Verdict::Unknown },
        { ".gz", Verdict::Unknown, Verdict::Unknown },
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        EXPECT_EQ(loop.ExamineName(name).Outcome, c.loop) << c.name;
        EXPECT_EQ(peer.ExamineName(name).Outcome, c.peer) << c.name;
    }
    EXPECT_EQ(loop.Kind(), StatisticsKind::Loop);
    EXPECT_EQ(peer.Kind(), StatisticsKind::Peer);
    // Folder scans list only names whose part after the kind's prefix has a period followed by a
    // 2.
    EXPECT_EQ(loop.DirectoryPatterns(), QStringList { QStringLiteral("loop*.2*") });
    EXPECT_EQ(peer.DirectoryPatterns(), QStringList { QStringLiteral("peer*.2*") });
}

// Whether a path given alone is opened depends only on its file part, matched ignoring case and
// anywhere in it, as in my-loopstats-copy.txt. A marker only in a folder name never counts, and no
// case marks a path for both kinds.
TEST(StatisticsReaders, NtpPathsGivenAloneAreOpenedByTheirKindsMarker)
{
    const StatisticsReader& loop = NtpLoopstats();
    const StatisticsReader& peer = NtpPeerstats();
    EXPECT_EQ(loop.FormatName(), QStringLiteral("ntpd loopstats"));
    EXPECT_EQ(peer.FormatName(), QStringLiteral("ntpd peerstats"));
    const struct
    {
        const char* path;
        bool loop;
        bool peer;
    } cases[] = {
        { "/data/loopstats", true, false },
        { "/data/LOOPS.2025", true, false },
        { "/data/my-loopstats-copy.txt", true, false },
        { "peerstats.20251207.gz", false, true },
        { "/data/Peers.20251207", false, true },
        { "/loopstats/peers.txt", false, false }, // the folder says nothing
        { "/data/loops.1999", false, false },
        { "/data/peer.20251207", false, false },
    };
    for (const auto& c : cases) {
        const QString path = QString::fromLatin1(c.path);
        EXPECT_EQ(loop.MarksSinglePath(path), c.loop) << c.path;
        EXPECT_EQ(peer.MarksSinglePath(path), c.peer) << c.path;
    }
}

TEST(StatisticsReaders, OrderOfNtpFilesByThePeriodTheyHold)
{
    // In reading order. A period is placed by the date it starts on, and of periods
    // starting on one date the longer comes first; day files keep their names' order.
    const QStringList ordered {
        "/s/loopstats.2024W52", // 2024-12-23
        "/s/loopstats.2025", // 2025-01-01
        "/s/loopstats.202501.gz", // 2025-01-01
        "/s/loopstats.20250101", "/s/loopstats.20250101.gz",
        "/s/loopstats.2025W9", // 2025-02-24: before week 10 although its name sorts after
        "/s/loopstats.2025W10", // 2025-03-03
        "/s/LOOPSTATS.202511",
        "/s/loopstats.2025W48", // 2025-11-24
        "/s/loopstats.20251130",
        "/s/loopstats.202512", // 2025-12-01
        "/s/loopstats.2025W49", // 2025-12-01
        "/s/loopstats.20251201",
        "/s/loopstats.2026W01.gz", // 2025-12-29
        "/s/loopstats.2026",
        "/t/loopstats.2020", // another folder comes after, as its names do
    };
    QStringList shuffled = ordered;
    std::reverse(shuffled.begin(), shuffled.end());
    // Reversing and then rotating by five gives an order unlike both the wanted one and its
    // reverse, so the sort must do all the work.
    std::rotate(shuffled.begin(), shuffled.begin() + 5, shuffled.end());

    std::vector<std::pair<FileOrder, QString>> claimed;
    for (const QString& name : shuffled) {
        NameClaim claim = NtpLoopstats().ExamineName(name);
        // Order is compared only for claimed names, so every name here must be claimed.
        ASSERT_EQ(claim.Outcome, Verdict::Claimed) << name.toStdString();
        claimed.emplace_back(std::move(claim.Order), name);
    }
    // The input is shuffled, so any two names that Before treated as equal would keep their
    // shuffled order, and the comparison with ordered would catch it.
    std::stable_sort(claimed.begin(), claimed.end(),
        [](const auto& a, const auto& b) { return FileOrder::Before(a.first, b.first); });
    QStringList read;
    for (const auto& [order, name] : claimed)
        read.append(name);
    EXPECT_EQ(read, ordered);

    // A day file's place is its whole name, so day files read in the order of their
    // names whatever their folders and prefixes.
    EXPECT_EQ(NtpLoopstats().ExamineName(QStringLiteral("/b/loops.20200419.gz")).Order.Text,
        QStringLiteral("/b/loops.20200419.gz"));
}

// Blank lines before the records are passed over, and one damaged line among records is tolerated.
// One record among the first five lines is not enough, and records starting only after five other
// lines are not seen. A last line cut short does not spoil a text. Peer lines must have exactly
// eight fields with a hex status word, and a comma used as a decimal point rejects a loop line.
TEST(StatisticsReaders, RecognitionByTheFirstRecords)
{
    const std::string loop = "61000 0.000 0.000010 -15.000 0.000020 0.001 6";
    const std::string peer = "61000 0.125 192.168.1.10 9424 0.000012 0.000250 0.001 0.0001";
    enum class Who { Loop, Peer, Nobody };
    const struct
    {
        const char* what;
        std::string text;
        Who who;
    } cases[] = {
        { "loop lines", LoopLines(3), Who::Loop },
        { "peer lines", PeerLines(3), Who::Peer },
        { "a refclock and an IPv6 peer",
            "61000 1.5 127.127.28.0 963a 0.000012 0.000000000 0.000950 0.000100\n"
            "61000 2.5 2001:db8::123 9324 0.0004 0.012 0.003 0.0002\n",
            Who::Peer },
        { "blank lines before the records", "\n  \r\n\t\n" + loop + "\n", Who::Loop },
        { "a damaged first line", "\x01\x02garbage\n" + loop + "\n" + loop + "\n", Who::Loop },
        { "a last line cut short", peer + "\n61000 1.5 192.16", Who::Peer },
        { "one record in five", "a\nb\nc\nd\n" + loop + "\n" + loop + "\n", Who::Nobody },
        { "records only after five other lines", "a\nb\nc\nd\ne\n" + LoopLines(20), Who::Nobody },
        { "empty", "", Who::Nobody },
        { "garbage", "hello world\nthis is not ntp\n", Who::Nobody },
        { "a peer line with the status in decimal words", "61000 0.1 192.168.1.10 reach 0.1 0.2 0.3 0.4\n",
            Who::Nobody },
        { "a peer line of nine fields", peer + " extra\n", Who::Nobody },
        { "an old peer line of seven fields", "61000 0.1 192.168.1.10 9424 0.1 0.2 0.3\n", Who::Nobody },
        { "a loop line with a comma as decimal point", "61000 0 0,000010 -15 0,00002 0.001 6\n", Who::Nobody },
        { "clockstats", "61000 525.624 127.127.4.1 93 226 00:08:29.606 D\n", Who::Nobody },
        { "a chrony tracking log",
            "2025-12-07 00:00:01 192.168.1.1 2 -15.123 0.010 1.2e-05 N 1 3.1e-06 -2.0e-08 1.1e-03 2.4e-04 9.9e-04\n",
            Who::Nobody },
    };
    for (const auto& c : cases) {
        LineList lines;
        lines.AppendText(std::string(c.text));
        // Each text is offered to both readers, so the table also shows that no text is recognised
        // by both.
        EXPECT_EQ(NtpLoopstats().Recognises(lines), c.who == Who::Loop) << c.what;
        EXPECT_EQ(NtpPeerstats().Recognises(lines), c.who == Who::Peer) << c.what;
    }
}

TEST_F(ReaderDiscoveryTest, AFamilyNameGivenAloneIsReadByItsText)
{
    // A renamed loopstats file is read as loop statistics, a peerstats file under a
    // loop name as peer lines, and a text nobody recognises by the family's reader (an
    // empty loopstats file starts an empty store, as it always did).
    const QString renamed = write(QStringLiteral("loopstats.txt"), LoopLines(4));
    files.OpenPath(renamed);
    EXPECT_EQ(Records(files), 4);
    EXPECT_EQ(files.Result().LoopFilesRead, QStringList { renamed });
    EXPECT_EQ(files.Result().SingleFileName, renamed);

    StatisticsFiles peers;
    const QString peersAsLoop = writeGzip(QStringLiteral("loopstats-copy.gz"), PeerLines(3));
    peers.OpenPath(peersAsLoop);
    // The loop-named gzip file is recognised as peer lines, so no loop data set is made and it is
    // listed among the peer files read.
    EXPECT_EQ(peers.Result().Loop.DataSetCount, 0);
    EXPECT_EQ(peers.Result().PeerRecords.size(), 3u);
    EXPECT_EQ(peers.Result().PeerFilesRead, QStringList { peersAsLoop });
    EXPECT_TRUE(peers.Result().HavePeerData);
    EXPECT_EQ(peers.Result().SingleFileName, peersAsLoop);

    StatisticsFiles empty;
    const QString nothing = write(QStringLiteral("loopstats.new"), "");
    empty.OpenPath(nothing);
    // An empty text is recognised by nobody, so the family's reader reads it, giving a store of 0
    // records rather than -1.
    EXPECT_EQ(Records(empty), 0);
    EXPECT_EQ(empty.Result().LoopFilesRead, QStringList { nothing });

    // A dated name is read by its name whatever it holds.
    StatisticsFiles dated;
    // A claimed name skips recognition. The loop reader gets peer lines, none of which parse as
    // loop records, and the peer store stays empty.
    dated.OpenPath(write(QStringLiteral("loopstats.20251207"), PeerLines(3)));
    EXPECT_EQ(Records(dated), 0);
    EXPECT_TRUE(dated.Result().PeerRecords.empty());
}

TEST_F(ReaderDiscoveryTest, NamesThatSayNothingAreReadByTheReaderThatRecognisesThem)
{
    const QString day = write(QStringLiteral("loopstats.20251207"), LoopLines(2, 61016));
    // Larger than the part of a plain file read to recognise it.
    const QString mydata = write(QStringLiteral("mydata"), LoopLines(2000, 61017));
    const QString notes = writeGzip(QStringLiteral("notes.gz"), PeerLines(3, 61017));
    const QString garbage = write(QStringLiteral("garbage"), "hello\nworld\n");
    const QString zipped = path(QStringLiteral("archive.zip"));
    WriteZip(zipped, { { "x", LoopLines(7) } });

    files.OpenFileList({ notes, garbage, zipped, mydata, day });
    // Names that no reader claims go to recognition. mydata holds loop lines and notes.gz holds
    // gzipped peer lines, while garbage and the archive are recognised by neither and are left out
    // of the sorted FileList.
    EXPECT_EQ(FileNames(files.Result().FileList), (QStringList { "loopstats.20251207", "mydata", "notes.gz" }));
    // All of mydata's lines are read, 2 + 2000 = 2002, although recognition looked only at its
    // start. Its lines follow the day file's in time.
    EXPECT_EQ(Records(files), 2002);
    EXPECT_TRUE(TimesAscend(files));
    EXPECT_EQ(files.Result().LoopFilesRead, (QStringList { day, mydata }));
    EXPECT_EQ(files.Result().PeerRecords.size(), 3u);
    EXPECT_EQ(files.Result().PeerFilesRead, QStringList { notes });

    // A reload reads them the same way again.
    files.RereadLastOpened();
    EXPECT_EQ(Records(files), 2002);
    EXPECT_EQ(files.Result().PeerRecords.size(), 3u);

    // A list of names nobody recognises is a list with no accepted name.
    files.OpenFileList({ garbage, zipped });
    EXPECT_TRUE(files.Result().FileList.isEmpty());
    EXPECT_TRUE(files.Result().LoopFilesRead.isEmpty());
    EXPECT_EQ(Records(files), 2002);

    // Given alone, too: a recognised text is read, anything else changes nothing.
    StatisticsFiles single;
    single.OpenPath(mydata);
    EXPECT_EQ(Records(single), 2000);
    EXPECT_EQ(single.Result().SingleFileName, mydata);
    EXPECT_EQ(single.Result().DirectoryLabel, AbbreviateDirectoryLabel(WithTrailingSeparator(dir.path())));
    // Each unread path is tried on an object that first opened an empty folder. This shows that an
    // unrecognised single path keeps the label of what was open before.
    for (const QString& unread : { garbage, zipped }) {
        StatisticsFiles alone;
        const QString folder = path(QStringLiteral("nothing"));
        QDir().mkpath(folder);
        alone.OpenPath(folder); // a folder without statistics: a label and nothing read
        const QString kept = alone.Result().DirectoryLabel;
        ASSERT_FALSE(kept.isEmpty());
        alone.OpenPath(unread);
        EXPECT_EQ(alone.Result().Loop.DataSetCount, 0) << unread.toStdString();
        EXPECT_TRUE(alone.Result().SingleFileName.isEmpty());
        EXPECT_EQ(alone.Result().DirectoryLabel, kept);
    }
}

TEST_F(ReaderDiscoveryTest, TextsAreNotRecognisedThroughPipes)
{
    // Recognising a text means opening the file: a named pipe must not be opened, or
    // the reading would wait for a writer that never comes.
    const QString pipe = path(QStringLiteral("mydata"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString real = write(QStringLiteral("loopstats.20251207"), LoopLines(2));
    files.OpenFileList({ pipe, real });
    // The pipe is left out of FileList entirely, not merely left unread.
    EXPECT_EQ(files.Result().FileList, QStringList { real });
    EXPECT_EQ(Records(files), 2);
    // Given alone, the pipe reads nothing and the stores keep the list's 2 records.
    files.OpenPath(pipe);
    EXPECT_EQ(Records(files), 2);
}

// Each case writes its files into a folder of its own. The folder read and a reversed list of the
// same names must both read every line, list the files in table order and keep times ascending.
// Each file's lines start at the MJD given with it, so ascending times show the period order was
// kept.
TEST_F(ReaderDiscoveryTest, DirectoriesOfWeekMonthAndYearFilesReadEveryLineInPeriodOrder)
{
    const struct
    {
        const char* what;
        std::vector<std::tuple<const char*, std::int32_t, int>> loopFiles; // name, MJD, lines
        std::vector<std::tuple<const char*, std::int32_t, int>> peerFiles;
    } cases[] = {
        { "months",
            { { "loopstats.202510", MjdFromDate(2025, 10, 1), 3 },
                { "loopstats.202511.gz", MjdFromDate(2025, 11, 1), 2 },
                { "loopstats.202512", MjdFromDate(2025, 12, 1), 4 } },
            { { "peerstats.202511", MjdFromDate(2025, 11, 1), 2 },
                { "peerstats.202512.gz", MjdFromDate(2025, 12, 1), 3 } } },
        { "weeks",
            { { "loopstats.2025W9", MjdFromDate(2025, 2, 24), 2 },
                { "loopstats.2025W10.gz", MjdFromDate(2025, 3, 3), 3 },
                { "loopstats.2025W11", MjdFromDate(2025, 3, 10), 1 } },
            { { "peerstats.2025W9.gz", MjdFromDate(2025, 2, 24), 1 },
                { "peerstats.2025W10", MjdFromDate(2025, 3, 3), 4 } } },
        { "years",
            { { "loopstats.2024.gz", MjdFromDate(2024, 12, 31), 2 }, { "loopstats.2025", MjdFromDate(2025, 6, 1), 5 } },
            { { "peerstats.2025", MjdFromDate(2025, 6, 1), 2 } } },
        { "days and the periods around them",
            { { "loopstats.2025", MjdFromDate(2025, 1, 1), 2 }, { "loopstats.2025W48", MjdFromDate(2025, 11, 24), 2 },
                { "loopstats.20251130.gz", MjdFromDate(2025, 11, 30), 1 },
                { "loopstats.202512", MjdFromDate(2025, 12, 1), 3 },
                { "loopstats.20251202", MjdFromDate(2025, 12, 2), 2 } },
            { { "peerstats.20251130", MjdFromDate(2025, 11, 30), 1 },
                { "peerstats.202512", MjdFromDate(2025, 12, 1), 2 } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir periods;
        QStringList loopNames;
        QStringList peerNames;
        int loopLines = 0;
        std::size_t peerLines = 0;
        // Written newest first, so that nothing depends on the order of creation.
        for (auto it = c.loopFiles.rbegin(); it != c.loopFiles.rend(); ++it) {
            const auto& [name, mjd, n] = *it;
            const QString file = periods.filePath(QString::fromLatin1(name));
            const std::string text = LoopLines(n, mjd);
            WriteBytes(file, file.endsWith(QLatin1String(".gz")) ? GzipBytes(text) : text);
            // Prepending while walking backwards rebuilds the names in table order, which is the
            // expected reading order.
            loopNames.prepend(QString::fromLatin1(name));
            loopLines += n;
        }
        for (auto it = c.peerFiles.rbegin(); it != c.peerFiles.rend(); ++it) {
            const auto& [name, mjd, n] = *it;
            const QString file = periods.filePath(QString::fromLatin1(name));
            const std::string text = PeerLines(n, mjd);
            WriteBytes(file, file.endsWith(QLatin1String(".gz")) ? GzipBytes(text) : text);
            peerNames.prepend(QString::fromLatin1(name));
            peerLines += static_cast<std::size_t>(n);
        }

        StatisticsFiles scanned;
        scanned.OpenPath(periods.path());
        EXPECT_EQ(FileNames(scanned.Result().LoopFilesRead), loopNames);
        EXPECT_EQ(FileNames(scanned.Result().PeerFilesRead), peerNames);
        EXPECT_EQ(Records(scanned), loopLines);
        EXPECT_TRUE(TimesAscend(scanned));
        EXPECT_EQ(scanned.Result().PeerRecords.size(), peerLines);

        // The same names in a list, given in reverse, are read in the same order.
        QStringList list;
        // Prepending peerNames + loopNames in turn gives the loop names reversed followed by the
        // peer names reversed, an order unlike the expected one.
        for (const QString& name : peerNames + loopNames)
            list.prepend(periods.filePath(name));
        StatisticsFiles listed;
        listed.OpenFileList(list);
        EXPECT_EQ(FileNames(listed.Result().LoopFilesRead), loopNames);
        EXPECT_EQ(FileNames(listed.Result().PeerFilesRead), peerNames);
        EXPECT_EQ(Records(listed), loopLines);
        EXPECT_TRUE(TimesAscend(listed));
        // Both ways of opening end at the same latest time.
        EXPECT_DOUBLE_EQ(listed.Result().LatestTime, scanned.Result().LatestTime);
    }
}

// A reader of rotated logs that hold loopstats lines: "clock.log" is the newest,
// "clock.log.1", "clock.log.2.gz" ... older ones, so only the text can order them. It
// stands for the kind of reader the interface has to admit besides ntpd's.
class RotatedLogReader final : public LoopLinesReader
{
public:
    QString FormatName() const override { return QStringLiteral("rotated test log"); }
    QStringList DirectoryPatterns() const override { return { QStringLiteral("clock.log*") }; }
    // Every clock.log name gets one order key, its folder plus "clock.log", so names cannot
    // separate the files. Because OrdersByText returns true, they are placed by the FirstTime of
    // their texts instead.
    NameClaim ExamineName(const QString& path) const override
    {
        const QString name = FileNamePart(path);
        if (!name.startsWith(QLatin1String("clock.log")))
            return {};
        return NameClaim { Verdict::Claimed, FileOrder { FolderPart(path) + QStringLiteral("clock.log") } };
    }
    bool MarksSinglePath(const QString& path) const override
    {
        return FileNamePart(path).startsWith(QLatin1String("clock.log"));
    }
    // Texts are never recognised, so only names route files to this reader.
    bool Recognises(const LineList&) const override { return false; }
    bool OrdersByText() const override { return true; }
    // FirstTime is the time of the first line that parses as a loop record, skipping lines that do
    // not. A text with no record gives no time.
    std::optional<double> FirstTime(const LineList& lines) const override
    {
        LoopRecord record;
        for (const std::string_view line : lines)
            if (ParseLoopLine(line, record))
                return record.Time;
        return std::nullopt;
    }
    bool ParseRecord(std::string_view line, LoopRecord& record) const override { return ParseLoopLine(line, record); }
};

TEST_F(ReaderDiscoveryTest, AReaderMayOrderItsFilesByTheirText)
{
    const RotatedLogReader rotated;
    // The readers are passed in explicitly, and the ntpd loop reader is left out.
    StatisticsFiles logs({ &rotated, &NtpPeerstats() });
    write(QStringLiteral("clock.log"), LoopLines(2, 61003));
    write(QStringLiteral("clock.log.1"), LoopLines(3, 61002));
    writeGzip(QStringLiteral("clock.log.2.gz"), LoopLines(4, 61001));
    // The three files with records are ordered oldest first by their first times, giving 4 + 3 + 2
    // = 9 records in ascending time.
    write(QStringLiteral("clock.log.3"), ""); // no time stamp: after the others
    write(QStringLiteral("peerstats.20251207"), PeerLines(1));

    logs.OpenPath(dir.path());
    EXPECT_EQ(FileNames(logs.Result().LoopFilesRead),
        (QStringList { "clock.log.2.gz", "clock.log.1", "clock.log", "clock.log.3" }));
    EXPECT_EQ(Records(logs), 9);
    EXPECT_TRUE(TimesAscend(logs));
    EXPECT_EQ(logs.Result().PeerRecords.size(), 1u);

    // A list is placed by first times too, not by the order given or by name.
    logs.OpenFileList({ path(QStringLiteral("clock.log")), path(QStringLiteral("clock.log.2.gz")),
        path(QStringLiteral("clock.log.1")) });
    EXPECT_EQ(FileNames(logs.Result().FileList), (QStringList { "clock.log.2.gz", "clock.log.1", "clock.log" }));
    EXPECT_TRUE(TimesAscend(logs));

    // Without ntpd's loop reader, a loopstats name is nobody's.
    write(QStringLiteral("loopstats.20251207"), LoopLines(6));
    logs.OpenPath(dir.path());
    // No reader claims the new loopstats name, and the peer reader does not recognise loop lines,
    // so its 6 lines are not read and the count stays 9.
    EXPECT_EQ(Records(logs), 9);
}

} // namespace
