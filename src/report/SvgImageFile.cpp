/*
 * Renders a picture through a caller-supplied drawing callback into an in-memory SVG, then stores
 * it through QSaveFile. The target file is therefore either replaced whole or left untouched.
 * Returns false on an empty size, a painter that fails to start or finish, or any failure while
 * writing.
 */
#include "report/SvgImageFile.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

bool SaveSvgImage(QSize size, const QString& title, const QString& description,
    const std::function<void(QPainter&)>& draw, const QString& path)
{
    // An empty size fails before anything is created or written.
    if (size.isEmpty())
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size);
        // A view box equal to the size makes one SVG unit one pixel of the drawing.
        generator.setViewBox(QRect(QPoint(0, 0), size));
        // A QImage's resolution: a font in points takes as many pixels as in the PNG.
        generator.setResolution(QImage(1, 1, QImage::Format_RGB32).logicalDpiX());
        generator.setTitle(title);
        generator.setDescription(description);
        QPainter painter;
        if (!painter.begin(&generator))
            return false;
        draw(painter);
        if (!painter.end())
            return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // On a short write the temporary file is discarded and the existing file at path is left
    // untouched.
    if (file.write(buffer.data()) != buffer.data().size()) {
        file.cancelWriting();
        return false;
    }
    // commit renames the finished temporary file over path and reports whether that succeeded.
    return file.commit();
}
