/*
 * Tests the PNG encoder behind the chart images. TPngImage takes a QImage through AssignFromBitmap
 * and writes to a QIODevice through SaveToStream or to a path through SaveToFile; WritePngFile
 * wraps it with the four text fields. Files are decoded again with the PngInspection helpers to
 * compare pixels, colour types, palettes and chunk order. Two encodings of each image, one with a
 * progress handler and one without, are compared byte for byte. Failures must arrive as PngError
 * and leave any file already under the name untouched, and a fake tick source checks how often
 * rows are reported.
 */
#include "PngInspection.h"
#include "export/PngError.h"
#include "export/TPngImage.h"
#include "export/WritePngFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <functional>

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

// A picture with distinct values in every channel, so a swapped or shifted byte shows.
QImage Pattern(QImage::Format format, int width, int height)
{
    // The image is built as RGB888 whatever format is asked for and then converted, so every
    // format starts from the same colours; values such as (x * 37 + y * 11) % 256 differ between
    // neighbouring pixels and between channels.
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, QColor((x * 37 + y * 11) % 256, (x * 5 + y * 91) % 256, (x + y * 3) % 256));
    }
    return image.convertToFormat(format);
}

// Each pixel gets palette index (x + y) % size, so every entry is used and each diagonal shares a
// colour; with three entries, pixel (1, 0) gets entry 1.
QImage Indexed(const QList<QRgb>& palette, int width, int height)
{
    QImage image(width, height, QImage::Format_Indexed8);
    image.setColorTable(palette);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, static_cast<uint>((x + y) % palette.size()));
    }
    return image;
}

// Entries 0 to count - 1 have equal red, green and blue, so the palette is grey and in ascending
// order.
QList<QRgb> GreyRamp(int count)
{
    QList<QRgb> ramp;
    for (int i = 0; i < count; ++i)
        ramp.append(qRgb(i, i, i));
    return ramp;
}

// Encodes into an in-memory QBuffer and returns its bytes, so the file can be inspected without
// touching disk.
QByteArray EncodeToMemory(TPngImage& png)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    png.SaveToStream(buffer);
    return buffer.data();
}

// Every pixel of the decoded file against the source image.
void ExpectSamePixels(const DecodedPng& decoded, const QImage& source)
{
    ASSERT_EQ(decoded.Width, source.width());
    ASSERT_EQ(decoded.Height, source.height());
    for (int y = 0; y < source.height(); ++y) {
        for (int x = 0; x < source.width(); ++x) {
            const QColor expected = source.pixelColor(x, y);
            // Decoded pixels are packed three bytes each, row after row with no padding, so pixel
            // (x, y) starts at 3 * (y * width + x).
            const std::size_t at = 3 * static_cast<std::size_t>(y * source.width() + x);
            ASSERT_EQ(decoded.Rgb[at], expected.red()) << x << "," << y;
            ASSERT_EQ(decoded.Rgb[at + 1], expected.green()) << x << "," << y;
            ASSERT_EQ(decoded.Rgb[at + 2], expected.blue()) << x << "," << y;
        }
    }
}

// Returns the first chunk of that type, or null when there is none.
const PngChunk* FindChunk(const std::vector<PngChunk>& chunks, const std::string& type)
{
    for (const PngChunk& chunk : chunks) {
        if (chunk.Type == type)
            return &chunk;
    }
    return nullptr;
}

std::vector<std::string> TextChunks(const std::vector<PngChunk>& chunks)
{
    std::vector<std::string> texts;
    for (const PngChunk& chunk : chunks) {
        if (chunk.Type == "tEXt")
            texts.push_back(chunk.Data.toStdString());
    }
    return texts;
}

// The data of a tEXt chunk is the keyword, one NUL byte, then the text; std::string keeps the
// embedded NUL.
std::string Text(const char* keyword, const char* text)
{
    return std::string(keyword) + '\0' + text;
}

// colorType is the value in the PNG header (0 greyscale, 2 truecolour, 3 palette), and hasPalette
// says whether a PLTE chunk must appear.
struct FormatCase
{
    const char* name;
    std::function<QImage()> make;
    int colorType;
    bool hasPalette;
};

class PngFormats : public ::testing::TestWithParam<FormatCase>
{ };

TEST_P(PngFormats, DecodesToTheSourcePixelsWithTheExpectedColourType)
{
    const QImage source = GetParam().make();
    TPngImage png;
    png.AssignFromBitmap(source);
    const QByteArray file = EncodeToMemory(png);

    const auto decoded = DecodePng(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->BitDepth, 8);
    EXPECT_EQ(decoded->ColorType, GetParam().colorType);
    ExpectSamePixels(*decoded, source);

    const std::vector<PngChunk> chunks = ReadChunks(file);
    const PngChunk* plte = FindChunk(chunks, "PLTE");
    // An all-grey palette, full or short, is written as greyscale with no PLTE chunk. Only a
    // coloured palette keeps one, and its entries must then match the colour table byte for byte,
    // three bytes per entry.
    ASSERT_EQ(plte != nullptr, GetParam().hasPalette);
    if (plte) {
        const QList<QRgb> table = source.colorTable();
        ASSERT_EQ(plte->Data.size(), 3 * table.size());
        for (qsizetype i = 0; i < table.size(); ++i) {
            EXPECT_EQ(static_cast<unsigned char>(plte->Data[3 * i]), qRed(table[i]));
            EXPECT_EQ(static_cast<unsigned char>(plte->Data[3 * i + 1]), qGreen(table[i]));
            EXPECT_EQ(static_cast<unsigned char>(plte->Data[3 * i + 2]), qBlue(table[i]));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Bitmaps, PngFormats,
    ::testing::Values(FormatCase { "BlueCornerRgb",
                          [] {
                              QImage image(3, 2, QImage::Format_RGB888);
                              image.fill(Qt::white);
                              image.setPixelColor(0, 0, QColor(0, 0, 255));
                              return image;
                          },
                          2, false },
        FormatCase { "Rgb888", [] { return Pattern(QImage::Format_RGB888, 17, 9); }, 2, false },
        FormatCase { "Bgr888", [] { return Pattern(QImage::Format_BGR888, 17, 9); }, 2, false },
        FormatCase { "GreyRampPalette", [] { return Indexed(GreyRamp(256), 19, 7); }, 0, false },
        FormatCase { "ShortGreyRampPalette", [] { return Indexed(GreyRamp(16), 19, 7); }, 0, false },
        FormatCase { "ColourPalette",
            [] {
                // Three colours, none of them grey, so the palette must be kept: colour type 3
                // with a nine-byte PLTE.
                return Indexed({ qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(10, 20, 30) }, 5, 4);
            },
            3, true },
        FormatCase { "Grayscale8", [] { return Pattern(QImage::Format_Grayscale8, 11, 6); }, 0, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PngEncoder, AssignFromBitmapRejectsOtherDepthsAndKeepsTheFormerImage)
{
    TPngImage png;
    png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 4, 3));
    // Each rejected image, including a null one, must throw the same message and leave the earlier
    // 4 x 3 RGB image in place, as the checks after the loop show.
    for (const QImage& bad : { Pattern(QImage::Format_RGB32, 4, 4), Pattern(QImage::Format_ARGB32, 4, 4),
             Pattern(QImage::Format_RGB16, 4, 4), QImage() }) {
        try {
            png.AssignFromBitmap(bad);
            ADD_FAILURE() << "accepted format " << bad.format();
        } catch (const PngError& e) {
            EXPECT_STREQ(e.what(), "Unsupported bitmap format");
        }
    }
    EXPECT_EQ(png.Width(), 4u);
    EXPECT_EQ(png.Height(), 3u);
    EXPECT_EQ(png.ColorType(), 2);
}

TEST(PngEncoder, PaletteIndexesPastTheColourTableBecomeBlack)
{
    QImage image = Indexed({ qRgb(1, 2, 3), qRgb(200, 0, 0) }, 4, 4);
    // Writing the scan line directly stores index 9 at pixel (3, 3), although the table has only
    // two entries.
    image.scanLine(3)[3] = 9; // setPixel refuses indexes past the table
    TPngImage png;
    png.AssignFromBitmap(image);
    const QByteArray file = EncodeToMemory(png);
    const auto decoded = DecodePng(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->ColorType, 3);
    // 30 bytes make ten palette entries, enough to cover index 9. Pixel (3, 3) is pixel 15 of the
    // 4-pixel-wide image, so its RGB starts at byte 45 and must be all zeros.
    EXPECT_EQ(FindChunk(ReadChunks(file), "PLTE")->Data.size(), 30);
    const std::size_t last = 3 * 15;
    EXPECT_EQ(decoded->Rgb[last] + decoded->Rgb[last + 1] + decoded->Rgb[last + 2], 0);
    // Pixel (1, 0) has index (1 + 0) % 2 = 1, the entry qRgb(200, 0, 0), so its red byte at offset
    // 3 is 200.
    EXPECT_EQ(decoded->Rgb[3], 200); // pixel (1, 0) keeps its entry
}

TEST(PngEncoder, UnsupportedBitmapCreatesNoFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("x.png"));
    EXPECT_THROW(WritePngFile(Pattern(QImage::Format_ARGB32, 4, 4), name, "a", "t", "s", "d"), PngError);
    // Hidden files are listed as well, so a leftover temporary file would also fail the check.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// The file layout the chart images rely on: header, four text chunks in this order,
// image data, then the modification time in UTC.
TEST(PngEncoder, WritePngFileLaysOutChunksTextAndUtcTime)
{
    // Far from UTC, so a local time in tIME would show.
    const QByteArray oldTz = qgetenv("TZ");
    // Setting TZ and then calling tzset makes the C library's local-time functions use the new
    // zone; both steps are undone after the write so that later tests see the former zone.
    qputenv("TZ", "Pacific/Kiritimati");
    tzset();

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("chart.png"));
    const std::time_t before = std::time(nullptr);
    ASSERT_TRUE(WritePngFile(Pattern(QImage::Format_RGB888, 300, 200), name, "Brannock", "NTP performance data",
        "Ferncastle Software", "NTP performance data"));
    const std::time_t after = std::time(nullptr);
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();

    const QByteArray file = ReadWholeFile(name);
    const std::vector<PngChunk> chunks = ReadChunks(file);
    std::vector<std::string> types = ChunkTypes(chunks);
    // std::unique collapses adjacent repeats, so the four tEXt chunks and any number of IDAT
    // chunks each count once in the expected order.
    types.erase(std::unique(types.begin(), types.end()), types.end());
    EXPECT_THAT(types, ElementsAre("IHDR", "tEXt", "IDAT", "tIME", "IEND"));
    EXPECT_THAT(TextChunks(chunks),
        ElementsAre(Text("Author", "Brannock"), Text("Description", "NTP performance data"),
            Text("Software", "Ferncastle Software"), Text("Title", "NTP performance data")));

    const QByteArray& ihdr = chunks.front().Data;
    // The first eight IHDR bytes are the width and height, so the comparison starts after them.
    EXPECT_EQ(ihdr.mid(8), QByteArray("\x08\x02\x00\x00\x00", 5)); // depth, type, methods

    const PngChunk* time = FindChunk(chunks, "tIME");
    ASSERT_TRUE(time);
    ASSERT_EQ(time->Data.size(), 7);
    const auto byte = [&](int i) { return static_cast<unsigned char>(time->Data[i]); };
    std::tm stamp {};
    // tIME stores a two-byte big-endian year, then the month, day, hour, minute and second. timegm
    // reads these as UTC, so a stamp written in local time in this zone would fall outside the
    // window measured around the write.
    stamp.tm_year = (byte(0) << 8 | byte(1)) - 1900;
    stamp.tm_mon = byte(2) - 1;
    stamp.tm_mday = byte(3);
    stamp.tm_hour = byte(4);
    stamp.tm_min = byte(5);
    stamp.tm_sec = byte(6);
    const std::time_t written = timegm(&stamp);
    EXPECT_GE(written, before);
    EXPECT_LE(written, after);

    // Rows may only use the filters allowed for chart images: none, sub or Paeth.
    const auto decoded = DecodePng(file);
    ASSERT_TRUE(decoded);
    // One filter byte for each row of the 200-row image.
    ASSERT_EQ(decoded->RowFilters.size(), 200u);
    for (std::uint8_t filter : decoded->RowFilters)
        EXPECT_TRUE(filter == 0 || filter == 1 || filter == 4) << int(filter);
}

// Without a progress handler the encoder filters and compresses the rows itself; with
// one, libpng does, reporting each row. Both must write the same file, byte for byte
// (but for the time in tIME): the same filter on every row, the same zlib stream and
// the same IDAT chunks.
TEST(PngEncoder, RowsFilteredHereMatchLibpngByteForByte)
{
    QImage noise(160, 120, QImage::Format_RGB888);
    // A fixed-seed linear congruential step gives the same noise on every run, and its top byte
    // (state >> 24) becomes the sample.
    std::uint32_t state = 3;
    for (int y = 0; y < noise.height(); ++y) {
        for (int x = 0; x < noise.bytesPerLine(); ++x) {
            state = state * 1664525u + 1013904223u;
            // Runs of equal bytes between the noise, so that every filter wins some rows.
            noise.scanLine(y)[x] = y % 5 == 0 ? std::uint8_t(x / 7) : std::uint8_t(state >> 24);
        }
    }
    // A chart-like picture: a flat background, an antialiased blue zigzag and grey grid lines.
    QImage chart(300, 200, QImage::Format_RGB888);
    chart.fill(QColor(240, 240, 240));
    {
        QPainter painter(&chart);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 0, 200), 1.5));
        for (int x = 0; x < 300; x += 3)
            painter.drawLine(QPointF(x, 100 + (x * 37) % 80), QPointF(x + 3, 100 - (x * 53) % 90));
        painter.setPen(QColor(128, 128, 128));
        for (int y = 20; y < 200; y += 40)
            painter.drawLine(0, y, 300, y);
    }
    // The last two images stretch the shape to a single column and to a single row.
    const struct
    {
        const char* name;
        QImage image;
    } images[] = {
        { "chart", chart },
        { "noise", noise },
        { "pattern", Pattern(QImage::Format_RGB888, 257, 31) },
        { "grey ramp", Indexed(GreyRamp(256), 180, 120) },
        { "palette", Indexed({ qRgb(255, 0, 0), qRgb(0, 128, 0), qRgb(9, 9, 200) }, 130, 140) },
        { "one pixel wide", Pattern(QImage::Format_RGB888, 1, 7000) },
        { "one row", Pattern(QImage::Format_RGB888, 9000, 1) },
    };
    // 0x01 and 0x09 hold a single filter's number in their low bits, which libpng reads
    // its own way (Sub alone, and None with the strategy for filtered data).
    const int filterSets[] = { 0x98, 0x38, 0xf8, 0x08, 0x10, 0x20, 0x40, 0x80, 0xc0, 0x01, 0x09 };
    // Both runs share compression level 4, the given filter mask and a title, so they differ only
    // in whether a progress handler is set; an empty handler is enough to send the rows through
    // libpng.
    const auto encode = [](const QImage& image, int filters, bool withProgress) {
        TPngImage png;
        png.AssignFromBitmap(image);
        png.SetCompressionLevel(4);
        png.SetFilters(filters);
        png.Title = QStringLiteral("Peer offset");
        if (withProgress)
            png.SetOnProgress([](TPngImage&, TPngImage::ProgressStage, int, bool, const QRect&, const QString&) {});
        return ReadChunks(EncodeToMemory(png));
    };
    for (const auto& image : images) {
        for (const int filters : filterSets) {
            SCOPED_TRACE(std::string(image.name) + " filters " + std::to_string(filters));
            const std::vector<PngChunk> libpng = encode(image.image, filters, true);
            const std::vector<PngChunk> here = encode(image.image, filters, false);
            // The chunk sequences are compared first, so a different split into IDAT chunks fails
            // here before any contents are compared.
            ASSERT_EQ(ChunkTypes(here), ChunkTypes(libpng));
            for (std::size_t k = 0; k < here.size(); ++k) {
                // tIME holds each run's own clock time and may differ between the two runs, so
                // only its size is checked.
                if (here[k].Type == "tIME")
                    EXPECT_EQ(here[k].Data.size(), 7);
                else
                    EXPECT_EQ(here[k].Data, libpng[k].Data) << here[k].Type << " chunk " << k;
            }
        }
    }
}

TEST(PngEncoder, BlankTextsAreSkippedAndOthersKeepTheirBlanks)
{
    TPngImage png;
    png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 2, 2));
    // A null Author and a whitespace-only Description and Software are dropped; the Title keeps
    // its leading, inner and trailing blanks exactly.
    png.Author = QString();
    png.Description = QStringLiteral(" \t\r\n");
    png.Software = QStringLiteral("   ");
    png.Title = QStringLiteral("  two  blanks ");
    EXPECT_THAT(TextChunks(ReadChunks(EncodeToMemory(png))), ElementsAre(Text("Title", "  two  blanks ")));
}

TEST(PngEncoder, WritingOverAnExistingFileReplacesIt)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("again.png"));
    {
        QFile old(name);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is 100,000 bytes, far longer than the new 5 x 5 image. The checks then
        // require that the name decodes to the new pixels and that no second file sits beside it.
        old.write(QByteArray(100000, 'x'));
    }
    const QImage source = Pattern(QImage::Format_RGB888, 5, 5);
    ASSERT_TRUE(WritePngFile(source, name, "a", "t", "s", "d"));
    const auto decoded = DecodePng(ReadWholeFile(name));
    ASSERT_TRUE(decoded);
    ExpectSamePixels(*decoded, source);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Every way a write can fail ends in PngError, not in an abort inside libpng, and a
// file that was under the name before survives.
TEST(PngEncoder, FailuresThrowAndLeaveExistingFilesAlone)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("keep.png"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    struct Case
    {
        const char* name;
        std::function<void(TPngImage&)> prepare;
        const char* messagePart;
    };
    // Each case provokes one error: no image assigned, a width of 1,000,001 beyond libpng's user
    // limit, a filter mask of 0x07 that names no known filter, and a 9000-character description
    // larger than one write request may be.
    const Case cases[] = {
        { "never assigned", [](TPngImage&) {}, "width is zero" },
        { "wider than libpng allows",
            [](TPngImage& png) { png.AssignFromBitmap(QImage(1000001, 1, QImage::Format_Grayscale8)); },
            "exceeds user limit" },
        { "unknown row filter",
            [](TPngImage& png) {
                png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 3, 3));
                png.SetFilters(0x07);
            },
            "filter" },
        { "single write request above 8193 bytes",
            [](TPngImage& png) {
                png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 3, 3));
                png.Description = QString(9000, QLatin1Char('d'));
            },
            "buffer override: needed 9000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPngImage png;
        c.prepare(png);
        try {
            png.SaveToFile(existing);
            ADD_FAILURE() << "no error";
        } catch (const PngError& e) {
            // The message is lowered before matching, so the expected parts are matched regardless
            // of case.
            EXPECT_THAT(QString::fromUtf8(e.what()).toLower().toStdString(), HasSubstr(c.messagePart));
        }
        // After every failure the old three-byte file must still read "old" and be the only file,
        // so nothing partial or temporary is left behind.
        EXPECT_EQ(ReadWholeFile(existing), QByteArray("old"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

TEST(PngEncoder, StreamWriteFailuresThrow)
{
    TPngImage png;
    png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 64, 64));

    // A QBuffer that was never opened refuses writes.
    QBuffer closed;
    EXPECT_THROW(png.SaveToStream(closed), PngError);

    // Opened unbuffered, so the first write reaches /dev/full and fails for lack of space; unlike
    // the CSV test, this test requires the device.
    QFile full(QStringLiteral("/dev/full"));
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_THROW(png.SaveToStream(full), PngError);
}

TEST(PngEncoder, FileInAMissingDirectoryIsAnError)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("missing/x.png"));
    EXPECT_THROW(WritePngFile(Pattern(QImage::Format_RGB888, 2, 2), name, "a", "t", "s", "d"), PngError);
    EXPECT_FALSE(QFile::exists(name));
}

struct ProgressCall
{
    TPngImage::ProgressStage stage;
    int percent;
    QString message;
};

// Encodes a 3-pixel-wide image of the given height under a fake clock and records every progress
// call. The clock starts at 1000, and each read of it moves it msPerRow forward.
std::vector<ProgressCall> RecordProgress(std::uint32_t height, std::int64_t msPerRow)
{
    TPngImage png;
    png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 3, static_cast<int>(height)));
    std::int64_t now = 1000;
    // The lambda captures now by reference, so every call of the tick source advances the same
    // counter.
    png.SetTickSource([&] { return now += msPerRow; });
    std::vector<ProgressCall> calls;
    png.SetOnProgress([&](TPngImage& sender, TPngImage::ProgressStage stage, int percent, bool redraw,
                          const QRect& rect, const QString& message) {
        // The handler also checks the fixed arguments: the sender is this image, no redraw is
        // asked for, and the rect is empty.
        EXPECT_EQ(&sender, &png);
        EXPECT_FALSE(redraw);
        EXPECT_TRUE(rect.isEmpty());
        calls.push_back({ stage, percent, message });
    });
    EncodeToMemory(png);
    return calls;
}

// Keeps the percents of the Running calls in order, checking that each call carries the message
// "Running".
std::vector<int> RunningPercents(const std::vector<ProgressCall>& calls)
{
    std::vector<int> percents;
    for (const ProgressCall& call : calls) {
        if (call.stage == TPngImage::ProgressStage::Running) {
            EXPECT_EQ(call.message, QStringLiteral("Running"));
            percents.push_back(call.percent);
        }
    }
    return percents;
}

TEST(PngEncoderProgress, RowNotificationsAreLimitedToOnePer100Ms)
{
    struct Case
    {
        std::int64_t msPerRow;
        std::vector<int> percents;
    };
    // Ten rows; libpng reports rows 1 to 10. More than 100 ms must pass between two
    // notifications: exactly 100 is not enough.
    const Case cases[] = {
        { 0, { 10 } },
        { 50, { 10, 40, 70, 100 } },
        { 100, { 10, 30, 50, 70, 90 } },
        { 101, { 10, 20, 30, 40, 50, 60, 70, 80, 90, 100 } },
    };
    // Reading the expected lists: at 0 ms only row 1 reports, at 50 ms every third row, at 100 ms
    // every second row, and at 101 ms every row. In each case a Starting call at 0 % and an Ending
    // call at 100 % frame them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msPerRow);
        const std::vector<ProgressCall> calls = RecordProgress(10, c.msPerRow);
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front().stage, TPngImage::ProgressStage::Starting);
        EXPECT_EQ(calls.front().percent, 0);
        EXPECT_EQ(calls.front().message, QStringLiteral("Starting PNG write"));
        EXPECT_EQ(calls.back().stage, TPngImage::ProgressStage::Ending);
        EXPECT_EQ(calls.back().percent, 100);
        EXPECT_EQ(calls.back().message, QStringLiteral("Ended PNG write"));
        EXPECT_EQ(RunningPercents(calls), c.percents);
    }
}

TEST(PngEncoderProgress, PercentIsWholeNumberDivisionOfRowsDone)
{
    // Each percent is rows done times 100, divided by 3 in whole numbers: 100 / 3 = 33, 200 / 3 =
    // 66 and 300 / 3 = 100. With 1000 ms per tick every row is reported.
    EXPECT_EQ(RunningPercents(RecordProgress(3, 1000)), (std::vector<int> { 33, 66, 100 }));
}

TEST(PngEncoderProgress, AThrowingHandlerFailsTheWriteCleanly)
{
    TPngImage png;
    png.AssignFromBitmap(Pattern(QImage::Format_RGB888, 3, 5));
    // The handler throws on the first Running call, and the write must then end in a PngError that
    // carries the handler's own message.
    png.SetOnProgress([](TPngImage&, TPngImage::ProgressStage stage, int, bool, const QRect&, const QString&) {
        if (stage == TPngImage::ProgressStage::Running)
            throw std::runtime_error("cancelled by handler");
    });
    try {
        EncodeToMemory(png);
        ADD_FAILURE() << "no error";
    } catch (const PngError& e) {
        EXPECT_STREQ(e.what(), "cancelled by handler");
    }
}

} // namespace
