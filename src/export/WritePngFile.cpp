/*
 * Fills a TPngImage from the bitmap, applies the chart settings and the four texts, then writes it
 * with SaveToFile; failures leave by exception, so true only means the write finished.
 */
#include "export/WritePngFile.h"

namespace {
constexpr int ChartCompressionLevel = 4;
constexpr int ChartFilters = 0x98; // PNG_FILTER_NONE | PNG_FILTER_SUB | PNG_FILTER_PAETH
} // namespace

bool WritePngFile(const QImage& bitmap, const QString& fileName, const QString& author, const QString& title,
    const QString& software, const QString& description, TPngImage::ProgressHandler onProgress)
{
    TPngImage png;
    // Runs first, so an unsupported bitmap throws before any setting is applied or file created.
    png.AssignFromBitmap(bitmap);
    png.SetCompressionLevel(ChartCompressionLevel);
    png.SetFilters(ChartFilters);
    png.Author = author;
    png.Description = description;
    png.Software = software;
    png.Title = title;
    png.SetOnProgress(std::move(onProgress));
    png.SaveToFile(fileName);
    return true;
}
