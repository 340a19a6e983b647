/*
 * Exports every chart of a document into a temporary folder and reads each saved file back into a
 * map, so that two documents' exports can be compared file by file.
 */
#pragma once

#include "document/ChartDataExport.h"
#include "document/StatisticsDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

// The exported data of every chart of a document, file by file.
inline std::map<QString, QByteArray> Exported(StatisticsDocument& document)
{
    QTemporaryDir out;
    const ChartDataExportResult result = ExportChartData(document, out.path() + QLatin1Char('/'), false);
    EXPECT_TRUE(result.FailedFiles.isEmpty());
    std::map<QString, QByteArray> files;
    for (const QString& saved : result.SavedFiles) {
        QFile file(saved);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Keyed by the bare file name, because each export goes to its own temporary folder and
        // full paths would never match.
        files[QFileInfo(saved).fileName()] = file.readAll();
    }
    return files;
}
