/*
 * Produces a catalogue row's picture for the report as PNG or SVG. Rows with a chart model are
 * painted as vectors at the model's width and height; rows without one, such as tables, come from
 * RenderRowImage as one raster image. SaveRowImage writes every PNG from RenderRowImage with the
 * chart metadata, and each SVG through SaveSvgImage with DrawRowImage as its painting callback.
 */
#include "report/RowImageFile.h"

#include "chart/ChartRenderer.h"
#include "document/ChartImageSaving.h"
#include "document/DocumentImages.h"
#include "document/StatisticsDocument.h"
#include "export/SaveImageFile.h"
#include "report/SvgImageFile.h"

#include <QPainter>

QString ImageExtension(ImageFormat format)
{
    return format == ImageFormat::Svg ? QStringLiteral(".svg") : QStringLiteral(".png");
}

QSize RowImageSize(const StatisticsDocument& document, const ChartRow& row)
{
    const DocumentChart* chart = document.FindChart(row.Id);
    if (!chart || !chart->Model)
        return RenderRowImage(document, row).size();
    // A model without a positive width and height gives an empty size, so DrawRowImage draws
    // nothing and the SVG save returns false without calling SaveSvgImage.
    if (chart->Model->Width() <= 0 || chart->Model->Height() <= 0)
        return {};
    return QSize(chart->Model->Width(), chart->Model->Height());
}

void DrawRowImage(const StatisticsDocument& document, const ChartRow& row, QPainter& painter)
{
    const DocumentChart* chart = document.FindChart(row.Id);
    if (!chart || !chart->Model) {
        // A table is laid out and drawn as one picture, which an SVG file holds as it is.
        painter.drawImage(QPoint(0, 0), RenderRowImage(document, row));
        return;
    }
    const QSize size = RowImageSize(document, row);
    if (size.isEmpty())
        return;
    // White ground first, so the chart does not sit on a transparent background.
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    DrawTo(*chart->Model, painter, QRect(QPoint(0, 0), size));
}

bool SaveRowImage(const StatisticsDocument& document, const ChartRow& row, const QString& path, ImageFormat format)
{
    if (format == ImageFormat::Png)
        return SaveImageFile(RenderRowImage(document, row), path, ChartImageMetadata());
    const QSize size = RowImageSize(document, row);
    if (size.isEmpty())
        return false;
    const PngTextMetadata metadata = ChartImageMetadata();
    return SaveSvgImage(
        size, metadata.Title, metadata.Description,
        [&document, &row](QPainter& painter) { DrawRowImage(document, row, painter); }, path);
}
