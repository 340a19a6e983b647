/*
 * Tests how chart images are saved: the date prefix taken from a time value, the choice of a
 * writable target directory, PNG writing that leaves nothing behind on failure, and
 * SaveChartImages walking a host through the catalogue's pages. FakeHost records every call it
 * gets as text, so the order of page switches, renders and group ends can be compared as one list.
 * RedirectedImageHost wraps that host to send files to another directory. Temporary directories,
 * and a temporary working directory where the fallback is exercised, keep all written files out of
 * the source tree.
 */
#include "PngInspection.h"
#include "document/ChartImageHost.h"
#include "document/ChartImageSaving.h"
#include "document/RedirectedImageHost.h"
#include "export/DirectoryAccess.h"
#include "export/ImageFileNaming.h"
#include "export/SaveImageFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <limits>
#include <set>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Hidden and system entries are listed too, so a leftover dot-file or temporary file would show
// up. Sorting by name keeps the ElementsAre comparisons stable.
QStringList FilesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Gives the same pixels on every run: a fixed seed, a linear congruential step for each byte, and
// the top byte of the state as the value. Noise compresses poorly, so the 200x200 image makes a
// PNG far larger than the 4 KiB limit used below.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB888);
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y) {
        uchar* row = image.scanLine(y);
        // RGB888 stores three bytes per pixel, so a row holds 3 * width bytes of data.
        for (int x = 0; x < 3 * width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = static_cast<uchar>(state >> 24);
        }
    }
    return image;
}

// Runs the test body with the working directory moved to a fresh temporary one.
class InTemporaryWorkingDirectory
{
public:
    // old_ is taken before the body changes directory.
    InTemporaryWorkingDirectory()
        : old_(QDir::currentPath())
    {
        QDir::setCurrent(dir_.path());
    }
    // The destructor body runs before dir_ is destroyed, so the working directory is moved back
    // before the temporary one is deleted.
    ~InTemporaryWorkingDirectory() { QDir::setCurrent(old_); }
    QString Path() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
    QString old_;
};

TEST(DatePrefix, NamesTheWholeDayOfTheLargestTimeValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        double x;
        const char* prefix;
    } cases[] = {
        { 0, "1899-12-30" }, // a chart without points
        { 44262.0, "2021-03-07" },
        { 44262.999999, "2021-03-07" }, // late evening stays on its day
        { 44263.0, "2021-03-08" },
        { -0.75, "1899-12-30" }, // truncation toward zero
        { -1.0, "1899-12-29" },
        { 2958465.5, "9999-12-31" },
        { 2958466.0, "1899-12-30" }, // beyond the calendar: like no points
        { nan, "1899-12-30" },
        { inf, "1899-12-30" },
        { -1e300, "1899-12-30" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(DatePrefix(c.x), QString::fromLatin1(c.prefix)) << c.x;
}

// The listing after the two true results shows that testing for write access leaves no file
// behind. The false cases are an empty path, a missing directory, a path through a plain file and
// /proc/.
TEST(DirectoryAccess, WritableOnlyWhereAFileCanBeCreatedAndLeavesNothingBehind)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();

    EXPECT_TRUE(IsDirectoryWritable(dir.path()));
    EXPECT_TRUE(IsDirectoryWritable(dir.path() + QLatin1Char('/')));
    EXPECT_THAT(FilesIn(dir.path()), ElementsAre("plain"));

    EXPECT_FALSE(IsDirectoryWritable(QString()));
    EXPECT_FALSE(IsDirectoryWritable(dir.filePath(QStringLiteral("missing/"))));
    EXPECT_FALSE(IsDirectoryWritable(dir.filePath(QStringLiteral("plain/"))));
    EXPECT_FALSE(IsDirectoryWritable(QStringLiteral("/proc/")));
}

// A writable directory is returned as given. Otherwise the working directory is returned, with a
// trailing slash.
TEST(DirectoryAccess, TargetFallsBackToTheWorkingDirectory)
{
    InTemporaryWorkingDirectory cwd;
    QTemporaryDir stats;
    const QString statsDir = stats.path() + QLatin1Char('/');
    EXPECT_EQ(ImageTargetDirectory(statsDir), statsDir);
    EXPECT_EQ(ImageTargetDirectory(QStringLiteral("/proc/")), cwd.Path());
    EXPECT_EQ(ImageTargetDirectory(QString()), cwd.Path());
}

// Once the working directory has been removed there is nothing to fall back on, and an empty
// string is returned.
TEST(DirectoryAccess, NoTargetWhenTheWorkingDirectoryWasDeleted)
{
    InTemporaryWorkingDirectory cwd;
    ASSERT_TRUE(QDir(cwd.Path()).removeRecursively());
    EXPECT_EQ(ImageTargetDirectory(QStringLiteral("/proc/")), QString());
}

// The input is premultiplied ARGB in an opaque colour. PNG colour type 2 is RGB without alpha, so
// the alpha channel is dropped and the 10/200/30 pixel comes back unchanged.
TEST(SaveImageFile, WritesA24BitPngOfAnyRenderedFormat)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("_offset.png"));
    QImage rendered(6, 4, QImage::Format_ARGB32_Premultiplied);
    rendered.fill(QColor(10, 200, 30));
    ASSERT_TRUE(SaveImageFile(rendered, name, ChartImageMetadata()));
    const auto decoded = DecodePng(ReadWholeFile(name));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->ColorType, 2);
    EXPECT_EQ(decoded->Rgb[0], 10);
    EXPECT_EQ(decoded->Rgb[1], 200);
    EXPECT_EQ(decoded->Rgb[2], 30);
}

// A null image, a missing parent directory and an unwritable directory all return false, and the
// directory stays empty.
TEST(SaveImageFile, ReportsFailureWithoutWritingAnything)
{
    QTemporaryDir dir;
    EXPECT_FALSE(SaveImageFile(QImage(), dir.filePath(QStringLiteral("a.png")), ChartImageMetadata()));
    EXPECT_FALSE(SaveImageFile(Noise(3, 3), dir.filePath(QStringLiteral("no/such/dir.png")), ChartImageMetadata()));
    EXPECT_FALSE(SaveImageFile(Noise(3, 3), QStringLiteral("/proc/x.png"), ChartImageMetadata()));
    EXPECT_TRUE(FilesIn(dir.path()).isEmpty());
}

// A disk that fills up half-way through a write: the file size limit makes the
// kernel refuse the bytes past 4 KiB (EFBIG, with SIGXFSZ ignored). The writes run
// in a forked child so the limit does not touch the rest of the tests; the child
// shares the directory and reports through its exit code whether a write claimed
// success.
TEST(SaveImageFile, FullDiskLeavesNoTruncatedFileAndKeepsTheOldOne)
{
    // The existing file is smaller than 1024 bytes, well under the limit, so it is written
    // normally here. The test then shows that a failed overwrite leaves it untouched.
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("_offset.png"));
    const QString existing = dir.filePath(QStringLiteral("_jitter.png"));
    ASSERT_TRUE(SaveImageFile(Noise(4, 4), existing, ChartImageMetadata()));
    const QByteArray before = ReadWholeFile(existing);
    ASSERT_LT(before.size(), 1024);
    const QImage big = Noise(200, 200); // far more than 4 KiB of PNG

    // Exit code 2 separates a failed setrlimit from the case it is meant to detect. _exit keeps
    // the child from running the test framework's exit handlers.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            _exit(2);
        const bool freshWritten = SaveImageFile(big, fresh, ChartImageMetadata());
        const bool existingWritten = SaveImageFile(big, existing, ChartImageMetadata());
        _exit(freshWritten || existingWritten ? 1 : 0);
    }
    int status = 0;
    // WIFEXITED rules out the child having been killed by a signal, which would leave its exit
    // code meaningless.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "a write past the size limit was reported as success";

    // Besides the two files, the listing shows that no partial or temporary file was left in the
    // directory.
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(ReadWholeFile(existing), before);
    EXPECT_THAT(FilesIn(dir.path()), ElementsAre("_jitter.png"));

    // Without the limit the same image is written: the limit was what failed it.
    EXPECT_TRUE(SaveImageFile(big, fresh, ChartImageMetadata()));
}

// 1 to 14: the place of a row among the images, in the order of writing.
int ImageNumber(const ChartRow& row)
{
    // Counts the rows saved as images, up to and including the matching row. For example, the
    // seventh such row gives 7. An id not in the catalogue gives 0.
    int number = 0;
    for (const ChartRow& r : ChartCatalogue()) {
        number += r.SavedAsImage ? 1 : 0;
        if (r.Id == row.Id)
            return number;
    }
    return 0;
}

// The main window as SaveChartImages sees it, recording the calls it gets.
class FakeHost : public ChartImageHost
{
public:
    QString loopDirectory;
    bool havePeerData = false;
    double loopX = 0;
    double peerX = 0;
    // Holds the image numbers given by ImageNumber; those images are returned as null QImages.
    std::set<int> failingImages; // rendered as null images
    QStringList calls;

    void BeginSaving() override { calls << QStringLiteral("begin"); }
    void ShowImagePage(const ChartRow& row) override { calls << QString::fromLatin1(row.PageName); }
    void EndGroup(ChartGroup group) override
    {
        calls << (group == ChartGroup::Loop     ? QStringLiteral("end loop")
                : group == ChartGroup::Analysis ? QStringLiteral("end analysis")
                                                : QStringLiteral("end peer"));
    }
    void EndSaving() override { calls << QStringLiteral("end"); }
    QString LoopDirectory() const override { return loopDirectory; }
    bool HavePeerData() const override { return havePeerData; }
    // The Analysis page takes the loop charts' reference, as the document does.
    double ReferenceHighestX(ChartGroup group) const override { return group == ChartGroup::Peer ? peerX : loopX; }
    // The red channel is set to the image number, so decoding a file shows which image it holds;
    // the jitter file, the sixth image, decodes to red 6.
    QImage RenderImage(const ChartRow& row) override
    {
        const int number = ImageNumber(row);
        calls << QStringLiteral("render %1").arg(number);
        if (failingImages.count(number))
            return {};
        QImage image(8, 5, QImage::Format_RGB888);
        image.fill(QColor(number, 0, 0));
        return image;
    }
};

// Suffixes in catalogue order, for building the expected file names.
const char* const LoopSuffixes[] = { "_offset.png", "_offset-tod.png", "_abs_frequency.png", "_frequency.png",
    "_frequency-tod.png", "_jitter.png", "_poll_int.png" };
const char* const AnalysisSuffixes[] = { "_stability.png", "_summary.png" };
const char* const PeerSuffixes[]
    = { "_peerstats.png", "_peer_offset.png", "_peer_delay.png", "_peer_dispersion.png", "_peer_jitter.png" };

// Joins dir, prefix and suffix with no separator, so an empty prefix gives the bare suffix as the
// file name.
QStringList Names(const QString& dir, const QString& prefix, std::initializer_list<const char*> suffixes)
{
    QStringList names;
    for (const char* suffix : suffixes)
        names << dir + prefix + QString::fromLatin1(suffix);
    return names;
}

class SaveChartImagesTest : public ::testing::Test
{
protected:
    // A trailing slash, because expected paths are built by plain concatenation.
    void SetUp() override { host.loopDirectory = stats.path() + QLatin1Char('/'); }
    QString Dir() const { return host.loopDirectory; }

    QTemporaryDir stats;
    FakeHost host;
};

TEST_F(SaveChartImagesTest, WritesTheSevenLoopImagesAndTheAnalysisPageWithoutPeerData)
{
    // With no peer data, no peer images are written. With the last argument false, the names carry
    // no date prefix.
    const ChartImageSaveResult result = SaveChartImages(host, ChartCatalogue(), false);
    const QStringList expected = Names(Dir(), QString(),
        { LoopSuffixes[0], LoopSuffixes[1], LoopSuffixes[2], LoopSuffixes[3], LoopSuffixes[4], LoopSuffixes[5],
            LoopSuffixes[6], AnalysisSuffixes[0], AnalysisSuffixes[1] });
    EXPECT_EQ(result.Directory, Dir());
    EXPECT_EQ(result.SavedFiles, expected);
    EXPECT_EQ(FilesIn(Dir()).size(), 9);
    // "\r\r" follows the heading and "\r\n" follows each file name.
    QString message = QStringLiteral("Image files saved to:\r\r");
    for (const QString& name : expected)
        message += name + QStringLiteral("\r\n");
    EXPECT_EQ(result.Message, message);

    // Each file holds what was rendered for its image, with the chart texts.
    const QByteArray jitter = ReadWholeFile(Dir() + QStringLiteral("_jitter.png"));
    const auto decoded = DecodePng(jitter);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->Rgb[0], 6);
    std::vector<std::string> texts;
    // Each tEXt chunk holds a keyword, a NUL byte and the value; four such chunks are expected, in
    // this order.
    for (const PngChunk& chunk : ReadChunks(jitter)) {
        if (chunk.Type == "tEXt")
            texts.push_back(chunk.Data.toStdString());
    }
    using namespace std::string_literals;
    EXPECT_THAT(texts,
        ElementsAre("Author\0Brannock"s, "Description\0NTP performance data"s, "Software\0Ferncastle Software"s,
            "Title\0NTP performance data"s));
}

TEST_F(SaveChartImagesTest, WithPeerDataWritesFourteenImagesPrefixedByEachGroupsReferenceDay)
{
    // Each group takes its prefix from its own ReferenceHighestX: 44262.75 truncates to day 44262
    // for the loop and analysis files, and 44263.1 to day 44263 for the peer files.
    host.havePeerData = true;
    host.loopX = 44262.75; // 2021-03-07
    host.peerX = 44263.1; // 2021-03-08
    const ChartImageSaveResult result = SaveChartImages(host, ChartCatalogue(), true);

    QStringList expected = Names(Dir(), QStringLiteral("2021-03-07"),
        { LoopSuffixes[0], LoopSuffixes[1], LoopSuffixes[2], LoopSuffixes[3], LoopSuffixes[4], LoopSuffixes[5],
            LoopSuffixes[6], AnalysisSuffixes[0], AnalysisSuffixes[1] });
    expected += Names(Dir(), QStringLiteral("2021-03-08"),
        { PeerSuffixes[0], PeerSuffixes[1], PeerSuffixes[2], PeerSuffixes[3], PeerSuffixes[4] });
    EXPECT_EQ(result.SavedFiles, expected);
    EXPECT_EQ(FilesIn(Dir()).size(), 14);

    // Each page is made current before its image is drawn, and every page control is
    // given back its page afterwards.
    EXPECT_THAT(host.calls,
        ElementsAreArray(QStringList { "begin", "TabSheetOffset", "render 1", "TabSheetOffsetVsTOD", "render 2",
            "TabSheetAbsFrequency", "render 3", "TabSheetFrequency", "render 4", "TabSheetFreqVsTOD", "render 5",
            "TabSheetJitter", "render 6", "TabSheetLoopstatsPollInterval", "render 7", "end loop", "TabSheetStability",
            "render 8", "TabSheetSummary", "render 9", "end analysis", "TabSheetPeerTable", "render 10",
            "TabSheetPeerOffset", "render 11", "TabSheetPeerDelay", "render 12", "TabSheetDispersion", "render 13",
            "TabSheetPeerJitter", "render 14", "end peer", "end" }));
}

// loopX is still 0, so the first file gets the day-zero prefix.
TEST_F(SaveChartImagesTest, PrefixOfAChartWithoutPointsIsDayZero)
{
    EXPECT_EQ(SaveChartImages(host, ChartCatalogue(), true).SavedFiles.front(),
        Dir() + QStringLiteral("1899-12-30_offset.png"));
}

TEST_F(SaveChartImagesTest, AFailedImageIsLeftOutAndTheRestAreWritten)
{
    // Images 1 and 7 are the first and last loop images, so the offset and poll interval files are
    // left out; the other seven are written.
    host.failingImages = { 1, 7 };
    const ChartImageSaveResult result = SaveChartImages(host, ChartCatalogue(), false);
    EXPECT_EQ(result.SavedFiles,
        Names(Dir(), QString(),
            { LoopSuffixes[1], LoopSuffixes[2], LoopSuffixes[3], LoopSuffixes[4], LoopSuffixes[5], AnalysisSuffixes[0],
                AnalysisSuffixes[1] }));
    EXPECT_EQ(FilesIn(Dir()).size(), 7);
}

// With no loop directory nothing is rendered or written, yet "end" is still the last call. The
// message names the working directory that was checked.
TEST_F(SaveChartImagesTest, BeforeAnyLoopFileNothingIsWrittenButPagesAreRestored)
{
    InTemporaryWorkingDirectory cwd;
    host.loopDirectory.clear();
    host.havePeerData = true;
    const ChartImageSaveResult result = SaveChartImages(host, ChartCatalogue(), false);
    EXPECT_TRUE(result.SavedFiles.isEmpty());
    EXPECT_TRUE(FilesIn(cwd.Path()).isEmpty());
    EXPECT_FALSE(host.calls.join(' ').contains(QStringLiteral("render")));
    EXPECT_EQ(host.calls.back(), QStringLiteral("end"));
    EXPECT_EQ(result.Message, QStringLiteral("No image files saved, check for write access to: ") + cwd.Path());
}

TEST_F(SaveChartImagesTest, UnwritableStatisticsDirectoryFallsBackToTheWorkingDirectory)
{
    InTemporaryWorkingDirectory cwd;
    // /proc/ cannot be written, so all nine files go to the working directory.
    host.loopDirectory = QStringLiteral("/proc/");
    const ChartImageSaveResult result = SaveChartImages(host, ChartCatalogue(), false);
    EXPECT_EQ(result.Directory, cwd.Path());
    ASSERT_EQ(result.SavedFiles.size(), 9);
    EXPECT_EQ(result.SavedFiles.front(), cwd.Path() + QStringLiteral("_offset.png"));
    EXPECT_EQ(FilesIn(cwd.Path()).size(), 9);
}

TEST_F(SaveChartImagesTest, RedirectedImagesGoToTheOtherDirectoryUnderTheSameRules)
{
    QTemporaryDir other;
    const QString target = other.path() + QLatin1Char('/');
    // peerX stays 0, so the peer files get the day-zero prefix while the loop files take day
    // 44262. The statistics directory stays empty, and the wrapped host still receives begin and
    // end.
    host.havePeerData = true;
    host.loopX = 44262.75;
    RedirectedImageHost redirected(host, target);
    const ChartImageSaveResult result = SaveChartImages(redirected, ChartCatalogue(), true);
    ASSERT_EQ(result.SavedFiles.size(), 14);
    EXPECT_EQ(result.SavedFiles.front(), target + QStringLiteral("2021-03-07_offset.png"));
    EXPECT_EQ(result.SavedFiles[8], target + QStringLiteral("2021-03-07_summary.png"));
    EXPECT_EQ(result.SavedFiles.back(), target + QStringLiteral("1899-12-30_peer_jitter.png"));
    EXPECT_TRUE(FilesIn(Dir()).isEmpty());
    EXPECT_EQ(host.calls.front(), QStringLiteral("begin"));
    EXPECT_EQ(host.calls.back(), QStringLiteral("end"));

    // Before any loop statistics file was read, the other directory gets nothing either.
    host.loopDirectory.clear();
    QTemporaryDir empty;
    RedirectedImageHost none(host, empty.path() + QLatin1Char('/'));
    InTemporaryWorkingDirectory cwd;
    EXPECT_TRUE(SaveChartImages(none, ChartCatalogue(), false).SavedFiles.isEmpty());
    EXPECT_TRUE(FilesIn(empty.path()).isEmpty());
}

// MessageForDisplay turns both "\r\r" and "\r\n" into newlines, and leaves a message without
// carriage returns unchanged.
TEST(SaveResultMessage, ComposesEitherMessageAndItsDisplayForm)
{
    const QString saved = SaveResultMessage({ "/d/_offset.png", "/d/_jitter.png" }, "/d/");
    EXPECT_EQ(saved, QStringLiteral("Image files saved to:\r\r/d/_offset.png\r\n/d/_jitter.png\r\n"));
    EXPECT_EQ(MessageForDisplay(saved), QStringLiteral("Image files saved to:\n\n/d/_offset.png\n/d/_jitter.png\n"));

    const QString none = SaveResultMessage({}, "/d/");
    EXPECT_EQ(none, QStringLiteral("No image files saved, check for write access to: /d/"));
    EXPECT_EQ(MessageForDisplay(none), none);
}

} // namespace
