/*
 * Drives StatisticsFiles end to end on real files in a temporary folder. The tests open a folder,
 * a single path or a list of paths, reread what was opened last, or read one file with ReadFile,
 * and then check the lists of files read, the labels, the caption fields, the loop point counts
 * and the peer records. The fixture writes files with WriteBytes and sets the C locale for each
 * test, restoring the system locale after. readEarlier seeds both stores from a subfolder, so a
 * test can see whether a later open starts afresh or keeps what was there. FileNamesTest checks
 * the name rules on their own, without files.
 */
#include "IngestTestFiles.h"
#include "StatGenParams.h"
#include "StatisticsDirectoryWriter.h"
#include "StatisticsGenerator.h"
#include "TallimerVersion.h"
#include "core/DateTime.h"
#include "ingest/Captions.h"
#include "ingest/FileNames.h"
#include "ingest/StatisticsFiles.h"
#include "ingest/StatisticsReaders.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string ExampleLine = "59000 3600.5 0.000123 -15.2 0.000045 0.001 6";

class StatisticsFilesTest : public ::testing::Test
{
protected:
    // Keeps text formatted during a test, such as the caption compared below, independent of the
    // machine's locale.
    void SetUp() override { QLocale::setDefault(QLocale::c()); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns the full path so a test can write a file and pass it on in one expression. Writing
    // the same name again replaces the content, which ReloadOfAListRereadsTheList relies on.
    QString write(const QString& name, std::string_view bytes) const
    {
        WriteBytes(path(name), bytes);
        return path(name);
    }
    // -1 means no loop data set exists, while 0 means an empty file was read, so the two outcomes
    // stay apart.
    std::int32_t records() const { return files.Result().Loop.DataSetCount ? files.Result().Loop.PointCounts[0] : -1; }
    // Records of an earlier reading, from files in a folder of their own: one peer
    // record and one loop record.
    void readEarlier()
    {
        QDir(dir.path()).mkdir(QStringLiteral("earlier"));
        // The true flag starts each store afresh, so each store holds exactly these records before
        // the test goes on.
        files.ReadFile(NtpPeerstats(), write(QStringLiteral("earlier/peerstats.20190101"), PeerLines(1, 58484)), true);
        files.ReadFile(NtpLoopstats(), write(QStringLiteral("earlier/loopstats.20190101"), LoopLines(1, 58484)), true);
    }
    static QStringList names(const QStringList& paths)
    {
        QStringList out;
        for (const QString& p : paths)
            out.append(FileNamePart(p));
        return out;
    }

    QTemporaryDir dir;
    StatisticsFiles files;
};

// An accepted list name is a kind, a period and an eight-digit number, with an optional .gz in any
// case. Other suffixes, shorter or longer numbers, dashes and a bare kind are refused. The eight
// digits must also pass a check of their own, as the two cases differing only in the last digit
// show.
TEST(FileNamesTest, ListAcceptance)
{
    const struct
    {
        const char* name;
        bool accepted;
    } cases[] = {
        { "loopstats.20200419", true },
        { "/a/b/loopstats.20200419.gz", true },
        { "peerstats.20200419.GZ", true },
        { "clockstats.20200419", true },
        { "loopstats.20200419.zip", false },
        { "loopstats", false },
        { "loopstats.19600000", false },
        { "loopstats.19600001", true },
        { "loopstats.202512", false },
        { "loopstats.txt", false },
        { "loopstats.99999999999", false },
        { "a.b/loopstats", false },
        { "loopstats.2020-04-19", false },
        { "loopstats.gz", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAcceptedListName(QString::fromLatin1(c.name)), c.accepted) << c.name;
}

TEST(FileNamesTest, KindsMarkersLabelsAndWildcards)
{
    // Kind tests look at the file part only and ignore case, so a folder named for the other kind
    // changes nothing.
    EXPECT_TRUE(IsLoopFile(QStringLiteral("/peer/Loopstats.x")));
    EXPECT_FALSE(IsLoopFile(QStringLiteral("/loop/peerstats")));
    EXPECT_TRUE(IsPeerFile(QStringLiteral("PEERSTATS")));
    for (const char* name : { "loopstats", "loopstats.txt", "LoopStats.zip", "x.loops.2020", "mypeerstats" })
        EXPECT_TRUE(HasStatisticsMarker(QString::fromLatin1(name))) << name;
    // A marker that appears only in a folder name does not count.
    for (const char* name : { "loops.txt", "/loopstats/clock", "peers.1" })
        EXPECT_FALSE(HasStatisticsMarker(QString::fromLatin1(name))) << name;

    const struct
    {
        const char* label;
        const char* shortLabel;
    } labels[] = { { "/var/log/ntpstats/", "Ntpstats" }, { "./", "." }, { "/", "" }, { "stats/", "Stats" },
        { "/x/9z/", "9z" } };
    // The label keeps only the last folder name and capitalises a leading letter. "./" gives "."
    // and the root gives an empty label.
    for (const auto& c : labels)
        EXPECT_EQ(AbbreviateDirectoryLabel(QString::fromLatin1(c.label)), QString::fromLatin1(c.shortLabel)) << c.label;

    // Matching ignores case and must cover the whole name. Each * may match nothing, and a leading
    // "x" or a missing ".2" fails the match.
    EXPECT_TRUE(MatchesWildcard(QStringLiteral("LOOPSTATS.20200419.gz"), QStringLiteral("loop*.2*")));
    EXPECT_TRUE(MatchesWildcard(QStringLiteral("loop.2"), QStringLiteral("loop*.2*")));
    EXPECT_FALSE(MatchesWildcard(QStringLiteral("loopstats"), QStringLiteral("loop*.2*")));
    EXPECT_FALSE(MatchesWildcard(QStringLiteral("xloopstats.2020"), QStringLiteral("loop*.2*")));
}

// Listing matches file parts in the one folder and includes a subdirectory whose name matches.
// Results are sorted ignoring case. The second identical call adds no duplicates, and a pattern in
// a folder that does not exist leaves the list as it was.
TEST_F(StatisticsFilesTest, ListMatchingFilesSortsIgnoringCaseWithoutDuplicates)
{
    for (const char* name :
        { "loopstats.20200102", "LOOPSTATS.20200101", ".loopstats.2020", "loopstats", "peerstats.2020" })
        write(QString::fromLatin1(name), "");
    QDir(dir.path()).mkdir(QStringLiteral("loopstats.2021"));
    QStringList found;
    const QString pattern = WithTrailingSeparator(dir.path()) + QStringLiteral("loop*.2*");
    ListMatchingFiles(pattern, found);
    ListMatchingFiles(pattern, found);
    EXPECT_EQ(names(found), (QStringList { "LOOPSTATS.20200101", "loopstats.20200102", "loopstats.2021" }));
    ListMatchingFiles(path(QStringLiteral("gone/loop*.2*")), found);
    EXPECT_EQ(found.size(), 3);
}

// Three generated days, the first gzipped, plus a .zip file that a folder read must skip. Neither
// a list nor a single file was opened, so those fields stay empty.
TEST_F(StatisticsFilesTest, DirectoryReadsLoopThenPeerFilesInDateOrder)
{
    StatGenParams params = DefaultParams();
    params.days = 3;
    params.gzipDays = { 0 };
    WriteStatisticsDirectory(QFile::encodeName(dir.path()).toStdString(), params);
    write(QStringLiteral("loopstats.20251231.zip"), "not read in a directory");

    files.OpenPath(dir.path());
    EXPECT_EQ(names(files.Result().LoopFilesRead),
        (QStringList { "loopstats.20260101.gz", "loopstats.20260102", "loopstats.20260103" }));
    EXPECT_EQ(names(files.Result().PeerFilesRead),
        (QStringList { "peerstats.20260101.gz", "peerstats.20260102", "peerstats.20260103" }));
    EXPECT_TRUE(files.Result().FileList.isEmpty());
    EXPECT_TRUE(files.Result().SingleFileName.isEmpty());
    EXPECT_EQ(files.Result().DirectoryLabel, AbbreviateDirectoryLabel(dir.path()));
    EXPECT_EQ(files.Result().LoopDirectory, WithTrailingSeparator(dir.path()));
    EXPECT_TRUE(files.Result().HavePeerData);

    // Every generated line is a record, the gap and the restart included.
    const std::string loop = GenerateLoopLines(params);
    const auto loopLines = static_cast<std::int32_t>(std::count(loop.begin(), loop.end(), '\n'));
    EXPECT_EQ(records(), loopLines);
    const std::string peer = GeneratePeerLines(params);
    EXPECT_EQ(files.Result().PeerRecords.size(), static_cast<std::size_t>(std::count(peer.begin(), peer.end(), '\n')));

    // The caption names the folder of the first name and the last line's time.
    const double last = files.Result().Loop.LoopTimes[0][static_cast<std::size_t>(records() - 1)];
    EXPECT_DOUBLE_EQ(files.Result().LatestTime, last);
    EXPECT_EQ(files.Result().CaptionFolder, WithTrailingSeparator(dir.path()));
    EXPECT_EQ(files.Result().CaptionTime, last);
    // The caption is the version, the folder with a trailing separator, two blanks and "up to:",
    // the time to the minute, and then the zone name passed in.
    const QString caption = ListCaption(
        QStringLiteral(TALLIMER_VERSION), files.Result().CaptionFolder, files.Result().CaptionTime, "UTC");
    EXPECT_EQ(caption,
        QStringLiteral("Tallimer V" TALLIMER_VERSION " - ") + WithTrailingSeparator(dir.path())
            + QStringLiteral("  up to: ") + FormatDateTime(last, QStringLiteral("yyyy-mmm-dd hh:nn "))
            + QStringLiteral("UTC"));
    EXPECT_TRUE(caption.contains(QStringLiteral("up to: 2026-Jan-03 2")));

    // A reload reads the same again, and picks up a new day.
    files.RereadLastOpened();
    EXPECT_EQ(records(), loopLines);
    EXPECT_EQ(files.Result().PeerRecords.size(), static_cast<std::size_t>(std::count(peer.begin(), peer.end(), '\n')));
    write(QStringLiteral("loopstats.20260104"), LoopLines(5, 61044));
    // The file added since the last reading brings its five lines in, giving loopLines + 5.
    files.RereadLastOpened();
    EXPECT_EQ(records(), loopLines + 5);

    // Options take effect at the next open. With abbreviation off, the label is the folder path
    // with its trailing separator.
    files.SetOptions(ReadingOptions { .AbbreviateDirectoryName = false });
    files.OpenPath(dir.path());
    EXPECT_EQ(files.Result().DirectoryLabel, WithTrailingSeparator(dir.path()));
}

// Loop files alone replace the loop store but leave readEarlier's one peer record in place. A
// trailing "/" on the folder is accepted.
TEST_F(StatisticsFilesTest, DirectoryWithoutPeerFilesKeepsThePeerRecords)
{
    readEarlier();
    write(QStringLiteral("loopstats.20200419"), LoopLines(3));
    files.OpenPath(dir.path() + QStringLiteral("/"));
    EXPECT_EQ(records(), 3);
    EXPECT_EQ(files.Result().PeerRecords.size(), 1u);
    EXPECT_TRUE(files.Result().FileList.isEmpty());
}

// A single path is read only when its name carries a kind's marker, and the period part need not
// be valid. A fresh StatisticsFiles per case makes a refused name show 0 data sets. LastPath is
// set whether or not anything was read.
TEST_F(StatisticsFilesTest, SinglePathsByMarker)
{
    const struct
    {
        const char* name;
        bool read;
    } cases[] = {
        { "loopstats", true },
        { "loopstats.202512", true },
        { "loopstats.txt", true },
        { "loops.20200419", true },
        { "my.loops.2020", false }, // the marker without the kind
        { "loop.dat", false },
        { "clockstats.20200419", false },
    };
    for (const auto& c : cases) {
        const QString name = write(QString::fromLatin1(c.name), LoopLines(2));
        StatisticsFiles single;
        single.OpenPath(name);
        EXPECT_EQ(single.Result().Loop.DataSetCount, c.read ? 1 : 0) << c.name;
        EXPECT_EQ(single.Result().LastPath, name);
        if (c.read) {
            EXPECT_EQ(single.Result().SingleFileName, name) << c.name;
            EXPECT_EQ(single.Result().DirectoryLabel, AbbreviateDirectoryLabel(WithTrailingSeparator(dir.path())));
            EXPECT_TRUE(single.Result().CaptionFolder.isEmpty()); // the document makes the single-file caption
        }
    }

    // A ZIP archive is read only as a single path with a marker.
    WriteZip(path(QStringLiteral("loopstats.zip")), { { "loopstats.20200419", LoopLines(4) }, { "x", LoopLines(1) } });
    files.OpenPath(path(QStringLiteral("loopstats.zip")));
    // Both archive entries are read, 4 + 1 = 5, including the entry whose name has no marker.
    EXPECT_EQ(records(), 5);
    // Neither name is an accepted list name, so the stores keep their five records.
    files.OpenFileList({ path(QStringLiteral("loopstats.zip")), path(QStringLiteral("loopstats.txt")) });
    EXPECT_EQ(records(), 5);

    // A missing file with a marker reads nothing and clears the label.
    files.OpenPath(path(QStringLiteral("peerstats.20200101")));
    EXPECT_TRUE(files.Result().DirectoryLabel.isEmpty());
    EXPECT_EQ(records(), 5);
    // An empty path clears LastPath.
    files.OpenPath(QString());
    EXPECT_TRUE(files.Result().LastPath.isEmpty());
}

TEST_F(StatisticsFilesTest, ListOrderFirstMarksAndClearing)
{
    const QString loop18 = write(QStringLiteral("loopstats.20200418"), LoopLines(2, 58957));
    const QString loop19 = write(QStringLiteral("LoopStats.20200419.gz"), GzipBytes(LoopLines(3, 58958)));
    const QString peer19 = write(QStringLiteral("peerstats.20200419"), "58958 1.0 192.168.1.10 9424 0.1 0.2 0.3 0.4\n");
    const QString clock = write(QStringLiteral("clockstats.20200417"), "x\n");
    readEarlier();

    // The list is sorted by name ignoring case and keeps the duplicate. The clockstats name is
    // listed but not read.
    files.OpenFileList({ peer19, loop19, clock, loop18, peer19 });
    EXPECT_EQ(names(files.Result().FileList),
        (QStringList { "clockstats.20200417", "loopstats.20200418", "LoopStats.20200419.gz", "peerstats.20200419",
            "peerstats.20200419" }));
    // The first loop file and the first peer file each start their store afresh, dropping
    // readEarlier's records. That leaves 2 + 3 = 5 loop records, and the peer file read twice
    // gives 1 + 1 = 2 peer records.
    EXPECT_EQ(records(), 5); // started afresh by the first loop file
    EXPECT_EQ(files.Result().PeerRecords.size(), 2u); // afresh, and the name given twice is read twice
    EXPECT_EQ(names(files.Result().LoopFilesRead), (QStringList { "loopstats.20200418", "LoopStats.20200419.gz" }));
    EXPECT_EQ(files.Result().CaptionFolder, WithTrailingSeparator(dir.path()));

    // A list with no accepted name empties the three lists, says that what was open is
    // forgotten (the document then forgets the peers chosen of it) and keeps the stores.
    const QString folder = files.Result().CaptionFolder;
    const double captionTime = files.Result().CaptionTime;
    // OpenFileList returns false here because a bare kind with no period part is not an accepted
    // list name.
    EXPECT_FALSE(files.OpenFileList({ write(QStringLiteral("loopstats"), LoopLines(1)) }));
    EXPECT_TRUE(files.Result().FileList.isEmpty());
    EXPECT_TRUE(files.Result().LoopFilesRead.isEmpty());
    EXPECT_TRUE(files.Result().PeerFilesRead.isEmpty());
    EXPECT_EQ(records(), 5);
    EXPECT_EQ(files.Result().CaptionFolder, folder);
    EXPECT_EQ(files.Result().CaptionTime, captionTime);
}

TEST_F(StatisticsFilesTest, ListOfDirectories)
{
    QDir(dir.path()).mkdir(QStringLiteral("a"));
    QDir(dir.path()).mkdir(QStringLiteral("b"));
    WriteBytes(path(QStringLiteral("a/loopstats.20200419")), LoopLines(4));
    // A list holding one folder is read as that folder, so FileList stays empty and LastPath names
    // the folder.
    files.OpenFileList({ path(QStringLiteral("a")) });
    EXPECT_EQ(records(), 4);
    EXPECT_EQ(files.Result().LastPath, path(QStringLiteral("a")));
    EXPECT_TRUE(files.Result().FileList.isEmpty());

    StatisticsFiles two;
    // A list of two folders reads nothing.
    two.OpenFileList({ path(QStringLiteral("a")), path(QStringLiteral("b")) });
    EXPECT_EQ(two.Result().Loop.DataSetCount, 0);
}

TEST_F(StatisticsFilesTest, ReloadOfAListRereadsTheList)
{
    const QString a = write(QStringLiteral("loopstats.20200418"), LoopLines(2));
    const QString b = write(QStringLiteral("loopstats.20200419"), LoopLines(3));
    files.OpenFileList({ b, a });
    write(QStringLiteral("loopstats.20200419"), LoopLines(7));
    files.RereadLastOpened();
    // The list is read again at its files' current contents, 2 + 7 = 9 records, and FileList still
    // names both files.
    EXPECT_EQ(records(), 9);
    EXPECT_EQ(files.Result().FileList.size(), 2);
}

TEST_F(StatisticsFilesTest, EntriesThatAreNotFilesDoNotTakeTheFirstMark)
{
    // A sub-directory and a FIFO with statistics names sort before the real files. They
    // must not be read (a FIFO would block) and must not take the first mark: the real
    // first peer file would then be appended to the last reading's lines, and every
    // reload would add them again.
    QDir(dir.path()).mkdir(QStringLiteral("peerstats.20200101"));
    // The FIFO must exist for the test to mean anything, so failing to create it stops the test.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("loopstats.20200101"))).constData(), 0600), 0);
    write(QStringLiteral("loopstats.20200419"), LoopLines(3));
    write(QStringLiteral("peerstats.20200419"), "58958 1.0 192.168.1.10 9424 0.1 0.2 0.3 0.4\n");

    files.OpenPath(dir.path());
    // Two rereads in a row show that nothing accumulates: the counts stay at one reading's 3
    // records and 1 peer record.
    files.RereadLastOpened();
    files.RereadLastOpened();
    EXPECT_EQ(records(), 3);
    EXPECT_EQ(files.Result().PeerRecords.size(), 1u);
    EXPECT_EQ(names(files.Result().PeerFilesRead), QStringList { "peerstats.20200419" });

    // The FIFO given alone is not read either.
    StatisticsFiles single;
    single.OpenPath(path(QStringLiteral("loopstats.20200101")));
    EXPECT_EQ(single.Result().Loop.DataSetCount, 0);
}

TEST_F(StatisticsFilesTest, VanishedDirectoryAndUndecodableNames)
{
    QDir(dir.path()).mkdir(QStringLiteral("gone"));
    WriteBytes(path(QStringLiteral("gone/loopstats.20200419")), LoopLines(3));
    files.OpenPath(path(QStringLiteral("gone")));
    ASSERT_EQ(records(), 3);
    QDir(path(QStringLiteral("gone"))).removeRecursively();
    files.RereadLastOpened();
    EXPECT_EQ(records(), 3); // nothing to read: the data stays

    // A name that is not valid UTF-8 neither crashes nor stops the others.
    const QByteArray raw = QFile::encodeName(dir.path()) + "/loopstats.20200418\xff\xfe";
    WriteBytes(QFile::decodeName(raw), LoopLines(2));
    { // write through the raw name as well, in case decoding changed it
        FILE* f = std::fopen(raw.constData(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(LoopLines(2).c_str(), f);
        std::fclose(f);
    }
    write(QStringLiteral("loopstats.20200419"), LoopLines(3));
    // Only the three records of the decodable file end up in the store, although the other file
    // sorts before it and holds two lines.
    files.OpenPath(dir.path());
    EXPECT_EQ(records(), 3);
    ::unlink(raw.constData()); // beyond what QTemporaryDir can name
}

TEST_F(StatisticsFilesTest, LoopReaderRecordsAndLatestTime)
{
    const QString first = write(QStringLiteral("loopstats.20200530"), ExampleLine + "\n" + ExampleLine);
    // The true flag starts the loop store afresh, and false appends to it.
    files.ReadFile(NtpLoopstats(), first, true);
    ASSERT_EQ(records(), 2);
    EXPECT_DOUBLE_EQ(files.Result().Loop.LoopOffsets[0][0], 0.123);
    EXPECT_DOUBLE_EQ(files.Result().LatestTime, 43982 + 3600.5 / 86400);
    // LoopFileLines keeps the lines of the files read, two here.
    EXPECT_EQ(files.Result().LoopFileLines.size(), 2u);

    // A second file appends; its last line (a line being written, cut short) is skipped
    // and leaves the "up to" time as it was; skipped lines leave fill values behind.
    const QString second = write(QStringLiteral("loopstats.20200531"),
        "59001 60.0 -0.000200 -15.1 0.000050 0.002 7\n"
        "garbage\n"
        "59001 120.0 0.0 0.000 0.000030 0.000000 8\n"
        "59001 180.0 0.000");
    files.ReadFile(NtpLoopstats(), second, false);
    // Two of the four lines are records, so the count grows from 2 to 4.
    ASSERT_EQ(records(), 4);
    EXPECT_DOUBLE_EQ(files.Result().Loop.LoopOffsets[0][2], -0.2);
    EXPECT_EQ(files.Result().Loop.LoopPollExponents[0][2], 7);
    EXPECT_EQ(files.Result().Loop.LoopPollExponents[0][3], 8);
    EXPECT_EQ(files.Result().Loop.LoopFrequencies[0][3], 0.0); // restart: frequency exactly 0
    EXPECT_DOUBLE_EQ(files.Result().LatestTime, 43982 + 3600.5 / 86400);
    // The arrays hold one slot for each of the six lines read, two from the first file and four
    // from the second, while PointCounts counts only records. Slot 5 shows the fill values.
    ASSERT_EQ(files.Result().Loop.LoopTimes[0].size(), 6u);
    EXPECT_EQ(files.Result().Loop.LoopPollExponents[0][5], 6);
    EXPECT_EQ(files.Result().Loop.LoopTimes[0][5], 0.0);
    EXPECT_EQ(names(files.Result().LoopFilesRead), (QStringList { "loopstats.20200530", "loopstats.20200531" }));

    // The time stamps are stored in UTC as written, the same at every reading.
    files.ReadFile(NtpLoopstats(), first, true);
    EXPECT_EQ(files.Result().Loop.LoopTimes[0][0], 43982 + 3600.5 / 86400);
    EXPECT_EQ(files.Result().Loop.DataSetNames, std::vector<QString> { QStringLiteral("loopstats") });
}

TEST_F(StatisticsFilesTest, LoopReaderFailures)
{
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    const QString empty = write(QStringLiteral("sub/loopstats.20200101"), "");
    readEarlier();
    const double latest = files.Result().LatestTime;
    ASSERT_GT(latest, 0);
    // An empty file read with the start flag gives one data set of zero records. It is still named
    // as read, and LatestTime keeps the earlier reading's value.
    files.ReadFile(NtpLoopstats(), empty, true);
    EXPECT_EQ(files.Result().Loop.DataSetCount, 1);
    EXPECT_EQ(records(), 0);
    EXPECT_EQ(files.Result().LoopFilesRead, QStringList { empty });
    EXPECT_EQ(files.Result().LatestTime, latest);

    // A plain file that cannot be read leaves the directory and the list alone.
    files.ReadFile(NtpLoopstats(), path(QStringLiteral("loopstats.20200102")), false);
    // LoopDirectory is still the subfolder of the empty file read before.
    EXPECT_EQ(files.Result().LoopDirectory, path(QStringLiteral("sub/")));
    EXPECT_EQ(files.Result().LoopFilesRead.size(), 1);

    // A gzip file that cannot be decoded is a file without lines, not named as read.
    const QString badGz = write(QStringLiteral("loopstats.20200103.gz"), "plain text");
    files.ReadFile(NtpLoopstats(), badGz, false);
    // A gzip file that fails to decode still moves LoopDirectory to its own folder, unlike a file
    // that cannot be opened, but it is not added to LoopFilesRead.
    EXPECT_EQ(files.Result().LoopDirectory, WithTrailingSeparator(dir.path()));
    EXPECT_EQ(files.Result().LoopFilesRead.size(), 1);
    EXPECT_EQ(records(), 0);

    // Appending to a store that was never started starts it.
    StatisticsFiles fresh;
    fresh.ReadFile(NtpLoopstats(), write(QStringLiteral("loopstats.20200104"), LoopLines(2)), false);
    EXPECT_EQ(fresh.Result().Loop.PointCounts, std::vector<std::int32_t> { 2 });
}

// Each peer line becomes a record, in order across files. A line of seven fields, a line cut short
// and a line with extra fields all count. Only lines with eight fields or more get HasValues, and
// a line cut short keeps its time under HasTime. The same peer text in two files maps to one peer
// index.
TEST_F(StatisticsFilesTest, PeerLinesBecomeRecordsInFileOrder)
{
    const std::string variants = "61000 10.5 127.127.28.0 963a 0.000012 0.000000000 0.000950 0.000100\n"
                                 "61000 11.5 SHM(0) 963a 0.000012 0.000000 0.000950 0.000100\n"
                                 "61000 12.5 2001:db8::123 9324 0.0004 0.012 0.003 0.0002\n"
                                 "61000 13.5 192.168.1.10 9424 0.000020 0.000250 0.001\n" // old 7-field line
                                 "61000 14.5 198.51.100.7 9324 -0.0015 0.03 0.01 0.0005 extra fields\r\n"
                                 "61000 15.5 192.168.1.11 94"; // being written
    const QString first = write(QStringLiteral("peerstats.20260101.gz"), GzipBytes(variants));
    const QString second = write(QStringLiteral("peerstats.20260102"), "61001 1.0 192.168.1.10 9424 0 0 0 0\n");

    readEarlier();
    // The missing file leaves readEarlier's record and HavePeerData as they were.
    files.ReadFile(NtpPeerstats(), path(QStringLiteral("peerstats.20251231")), true); // missing: nothing changes
    EXPECT_EQ(files.Result().PeerRecords.size(), 1u);
    EXPECT_TRUE(files.Result().HavePeerData);

    // The start flag drops readEarlier's record, leaving the first file's six lines plus the
    // second file's one, 7 in all.
    files.ReadFile(NtpPeerstats(), first, true);
    files.ReadFile(NtpPeerstats(), second, false);
    const PeerRecordStore& records = files.Result().PeerRecords;
    ASSERT_EQ(records.size(), 7u);
    // Peers() holds an index for each record, and Address turns that index back into the peer's
    // text.
    const auto address = [&](std::size_t i) { return records.Address(records.Peers()[i]); };
    const auto usable = [&](std::size_t i) { return (records.Flags()[i] & PeerRecordStore::HasValues) != 0; };
    EXPECT_EQ(address(1), "SHM(0)");
    EXPECT_EQ(records.Offsets()[1], 0.000012);
    EXPECT_EQ(records.Dispersions()[1], 0.000950);
    EXPECT_EQ(records.Jitters()[1], 0.000100);
    EXPECT_FALSE(usable(3)); // seven fields: counted, never drawn
    EXPECT_EQ(address(3), "192.168.1.10");
    EXPECT_TRUE(usable(4)); // fields after the eighth are not looked at
    EXPECT_EQ(records.Offsets()[4], -0.0015);
    EXPECT_EQ(address(5), "192.168.1.11");
    EXPECT_FALSE(usable(5));
    EXPECT_TRUE(records.Flags()[5] & PeerRecordStore::HasTime);
    EXPECT_EQ(records.UtcTimes()[5], DateTimeFromMjd(61000, 15.5));
    EXPECT_EQ(address(6), "192.168.1.10");
    EXPECT_EQ(records.Peers()[6], records.Peers()[3]);
    EXPECT_EQ(records.UtcTimes()[6], DateTimeFromMjd(61001, 1.0));
    EXPECT_TRUE(usable(6));
    EXPECT_EQ(files.Result().PeerFilesRead, (QStringList { first, second }));
    EXPECT_TRUE(files.Result().HavePeerData);

    // An empty peer file read with the start flag empties the store and clears HavePeerData.
    files.ReadFile(NtpPeerstats(), write(QStringLiteral("peerstats.20260103"), ""), true);
    EXPECT_TRUE(files.Result().PeerRecords.empty());
    EXPECT_FALSE(files.Result().HavePeerData);
}

} // namespace
