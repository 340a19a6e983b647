/*
 * Turns a QImage into one contiguous, top-row-first buffer of 8-bit PNG rows, with the header
 * values and palette, and writes it by handing a PngWriteJob to WritePngData. AssignFromBitmap
 * must run first to fill the size, colour type, palette and pixels; SaveToStream then builds the
 * text entries, libpng palette and row pointer table in its own frame and throws PngError with the
 * job's message when the write fails. SaveToFile runs SaveToStream inside a QSaveFile and commits
 * only after success. NotifyRowWritten is reached once per written row and passes at most one
 * Running notification per 100 ms to the progress handler.
 */
#include "export/TPngImage.h"

#include "export/PngError.h"
#include "export/PngWriteJob.h"

#include <QByteArray>
#include <QImage>
#include <QSaveFile>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// A Running notification goes out only when more than this many milliseconds have passed since the
// previous one; exactly 100 ms is not enough.
constexpr std::int64_t ProgressIntervalMs = 100;

// Default tick source; a steady clock, so changes to the wall clock cannot stop or bunch up row
// notifications.
std::int64_t SteadyMilliseconds()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// A text of nothing but blanks and control characters is not worth a chunk.
bool IsBlankText(const QString& text)
{
    // An empty text also counts as blank, so it produces no chunk.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0x20; });
}

// True when entry i is exactly grey level i for every entry, so index values can be written
// unchanged as grey levels. A short table passes too (16 entries of greys 0..15), but a spread
// ramp such as 0, 17, 34 does not.
bool IsGreyRamp(const QList<QRgb>& table)
{
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QRgb entry = table[i];
        if (qRed(entry) != i || qGreen(entry) != i || qBlue(entry) != i)
            return false;
    }
    return true;
}

// libpng writes a pixel whose index is past the palette without complaint, and the
// file is then invalid for readers that check. Such pixels have no colour in the
// bitmap either (Qt draws them black), so the palette grows with black entries.
void PadPaletteToLargestIndex(const QImage& bitmap, std::vector<QRgb>& palette)
{
    // Finds the largest index used by any pixel. The width check keeps max_element off an empty
    // row, whose end iterator must not be dereferenced.
    int largest = 0;
    for (int y = 0; bitmap.width() > 0 && y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        largest = std::max<int>(largest, *std::max_element(row, row + bitmap.width()));
    }
    // Example: a 4-entry palette with a pixel of index 6 grows to 7 entries, with entries 4 to 6
    // black.
    if (static_cast<std::size_t>(largest) >= palette.size())
        palette.resize(static_cast<std::size_t>(largest) + 1, qRgb(0, 0, 0));
}

// The text chunks in writing order, with the Latin-1 bytes they point into.
struct TextChunks
{
    // Own the Latin-1 bytes that Entries point into, so they must outlive every use of Entries.
    std::vector<QByteArray> Texts;
    std::vector<png_text> Entries;
};

TextChunks PrepareTexts(std::initializer_list<std::pair<const char*, const QString*>> keywords)
{
    TextChunks chunks;
    // At most one buffer per keyword is added, so the vector never reallocates while entries are
    // taking pointers into it.
    chunks.Texts.reserve(keywords.size()); // entries point into these buffers
    for (const auto& [keyword, text] : keywords) {
        if (IsBlankText(*text))
            continue;
        QByteArray& bytes = chunks.Texts.emplace_back(text->toLatin1());
        png_text entry {};
        entry.compression = PNG_TEXT_COMPRESSION_NONE;
        // png_text's key field is non-const, hence the cast of the literal keyword.
        entry.key = const_cast<char*>(keyword);
        entry.text = bytes.data();
        // The length counts the text bytes only, without the terminating zero.
        entry.text_length = static_cast<std::size_t>(bytes.size());
        chunks.Entries.push_back(entry);
    }
    return chunks;
}

// PNG palette entries hold red, green and blue only, so each colour's alpha is dropped.
std::vector<png_color> ToPngPalette(const std::vector<QRgb>& palette)
{
    std::vector<png_color> colours;
    for (QRgb entry : palette)
        colours.push_back({ static_cast<png_byte>(qRed(entry)), static_cast<png_byte>(qGreen(entry)),
            static_cast<png_byte>(qBlue(entry)) });
    return colours;
}

} // namespace

TPngImage::TPngImage()
    : ticks_(SteadyMilliseconds)
{ }

void TPngImage::SetFilters(int filters)
{
    filters_ = filters;
}

void TPngImage::SetCompressionLevel(int level)
{
    // Example: 12 becomes 9 and -1 becomes 0.
    compressionLevel_ = std::clamp(level, 0, 9);
}

void TPngImage::AssignFromBitmap(const QImage& bitmap)
{
    // Everything is worked out in locals and assigned to the members only at the end, so a throw
    // for an unsupported format leaves the image as it was.
    int colorType = 0;
    std::uint32_t bytesPerPixel = 0;
    bool swapRedBlue = false;
    std::vector<QRgb> palette;
    switch (bitmap.format()) {
    case QImage::Format_Indexed8: {
        // A PNG palette holds at most 256 entries; longer colour tables are cut there.
        const QList<QRgb> table = bitmap.colorTable().mid(0, 256);
        palette.assign(table.begin(), table.end());
        colorType = IsGreyRamp(table) ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_PALETTE;
        bytesPerPixel = 1;
        if (colorType == PNG_COLOR_TYPE_PALETTE)
            PadPaletteToLargestIndex(bitmap, palette);
        break;
    }
    case QImage::Format_Grayscale8:
        colorType = PNG_COLOR_TYPE_GRAY;
        bytesPerPixel = 1;
        break;
    case QImage::Format_RGB888:
        colorType = PNG_COLOR_TYPE_RGB;
        bytesPerPixel = 3;
        break;
    case QImage::Format_BGR888:
        colorType = PNG_COLOR_TYPE_RGB;
        bytesPerPixel = 3;
        swapRedBlue = true;
        break;
    default:
        throw PngError("Unsupported bitmap format");
    }

    const auto width = static_cast<std::uint32_t>(bitmap.width());
    const auto height = static_cast<std::uint32_t>(bitmap.height());
    // Rows are packed with no padding: a 101-pixel RGB888 image gives 303 bytes per row here,
    // while a QImage scanline is padded to a multiple of 4 bytes (304), which is why rows are
    // copied one by one.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytesPerPixel;
    std::vector<std::uint8_t> pixels(rowBytes * height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const uchar* source = bitmap.constScanLine(static_cast<int>(y));
        std::uint8_t* target = pixels.data() + rowBytes * y;
        if (!swapRedBlue) {
            std::memcpy(target, source, rowBytes);
            continue;
        }
        // BGR888 stores blue first; each 3-byte pixel is reversed into RGB order.
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            target[x] = source[x + 2];
            target[x + 1] = source[x + 1];
            target[x + 2] = source[x];
        }
    }

    colorType_ = colorType;
    palette_ = std::move(palette);
    width_ = width;
    height_ = height;
    // Every accepted format is written with 8 bits per sample.
    bitDepth_ = 8;
    rowBytes_ = static_cast<std::uint32_t>(rowBytes);
    pixelRows_ = std::move(pixels);
}

void TPngImage::SaveToStream(QIODevice& stream)
{
    // The texts, palette and row table are owned here, outside the frame that runs
    // libpng, so its error longjmp skips nothing that needs destroying.
    const TextChunks texts = PrepareTexts(
        { { "Author", &Author }, { "Description", &Description }, { "Software", &Software }, { "Title", &Title } });
    std::vector<png_color> palette = ToPngPalette(palette_);
    std::vector<png_bytep> rows;
    // With no pixels (AssignFromBitmap never ran, or a zero-sized image) Rows stays null and only
    // the header, text and end are written.
    if (!pixelRows_.empty()) {
        rows.resize(height_);
        for (std::uint32_t y = 0; y < height_; ++y)
            rows[y] = pixelRows_.data() + static_cast<std::size_t>(y) * rowBytes_;
    }

    PngWriteJob job;
    job.Image = this;
    job.Device = &stream;
    job.Width = width_;
    job.Height = height_;
    job.BitDepth = bitDepth_;
    job.ColorType = colorType_;
    job.Interlace = interlace_;
    job.Compression = compression_;
    job.FilterMethod = filterMethod_;
    job.Filters = filters_;
    job.CompressionLevel = compressionLevel_;
    job.Palette = palette.data();
    job.PaletteCount = static_cast<int>(palette.size());
    job.Texts = const_cast<png_text*>(texts.Entries.data());
    job.TextCount = static_cast<int>(texts.Entries.size());
    job.Rows = rows.empty() ? nullptr : rows.data();
    // Rows are reported only when a handler is set, so no per-row callback work happens otherwise.
    job.ReportRows = static_cast<bool>(onProgress_);

    Notify(ProgressStage::Starting, 0, QStringLiteral("Starting PNG write"));
    // Starting has already gone out; on failure no Ending follows.
    if (!WritePngData(job))
        throw PngError(job.message);
    // Ending is sent only when rows were written.
    if (job.Rows)
        Notify(ProgressStage::Ending, 100, QStringLiteral("Ended PNG write"));
}

void TPngImage::SaveToFile(const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw PngError(QStringLiteral("Cannot create %1: %2").arg(fileName, file.errorString()).toStdString());
    // On an exception the QSaveFile is destroyed uncommitted, which removes the
    // temporary file and leaves whatever was under fileName untouched.
    SaveToStream(file);
    if (!file.commit())
        throw PngError(QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString()).toStdString());
}

void TPngImage::NotifyRowWritten(std::uint32_t rowNumber)
{
    // Height 0 would divide by zero below; rows past 2147483647 are ignored. Example: row 250 of
    // 1000 gives 25 percent.
    if (rowNumber > 2147483647u || height_ == 0 || !onProgress_)
        return;
    const std::int64_t now = ticks_();
    // The first call always notifies, since no earlier tick is stored.
    if (lastProgressTick_ && now - *lastProgressTick_ <= ProgressIntervalMs)
        return;
    const auto percent = static_cast<int>(static_cast<std::uint64_t>(rowNumber) * 100 / height_);
    Notify(ProgressStage::Running, percent, QStringLiteral("Running"));
    lastProgressTick_ = now;
}

void TPngImage::Notify(ProgressStage stage, int percent, const QString& message)
{
    // Redraw is always false and the rectangle always empty.
    if (onProgress_)
        onProgress_(*this, stage, percent, false, QRect(), message);
}
