// Documents of several servers in one process: each keeps its own files, readings and
// charts, so that two documents opened, rebuilt and reloaded in turn give exactly what
// each gives alone. One reads ntpd's statistics, the other chronyd's logs, whose reading
// keeps state across files.
#include "ExportedData.h"
#include "StatGenParams.h"
#include "StatisticsDirectoryWriter.h"
#include "document/StatisticsDocument.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

void Load(StatisticsDocument& document, const QString& path, const DocumentSettings& settings)
{
    document.OpenCommandLine({ path }, settings);
    document.RebuildLoopCharts(settings, false, false);
    document.RebuildPeerStatistics(settings);
}

struct Alone
{
    QString Caption;
    std::map<QString, QByteArray> Data;
};

Alone ReadAlone(const QString& path, const DocumentSettings& settings)
{
    StatisticsDocument document;
    Load(document, path, settings);
    document.ReloadAll(settings, false);
    return { document.Caption(), Exported(document) };
}

TEST(TwoDocuments, EachGivesWhatItGivesAloneThroughOpeningsAndReloadsInTurn)
{
    QLocale::setDefault(QLocale::c());
    QTemporaryDir ntpd;
    ASSERT_TRUE(ntpd.isValid());
    StatGenParams params;
    params.days = 2;
    params.seed = 11;
    params.loopIntervalSeconds = 300;
    params.peers = DefaultPeers();
    params.peers.resize(3);
    WriteStatisticsDirectory(QFile::encodeName(ntpd.path()).toStdString(), params);
    const QString chrony = QStringLiteral(TALLIMER_SOURCE_DIR "/examples/chrony");
    DocumentSettings settings;
    settings.PlotHours = 48;

    const Alone ntpdAlone = ReadAlone(ntpd.path(), settings);
    const Alone chronyAlone = ReadAlone(chrony, settings);
    ASSERT_FALSE(ntpdAlone.Data.empty());
    ASSERT_FALSE(chronyAlone.Data.empty());
    ASSERT_NE(ntpdAlone.Data, chronyAlone.Data);

    StatisticsDocument first;
    StatisticsDocument second;
    Load(first, ntpd.path(), settings);
    Load(second, chrony, settings);
    first.ReloadAll(settings, false);
    second.ReloadAll(settings, false);
    // Once more the other way round, each reading built on its last.
    second.ReloadAll(settings, false);
    first.ReloadAll(settings, false);

    EXPECT_EQ(first.Caption(), ntpdAlone.Caption);
    EXPECT_EQ(second.Caption(), chronyAlone.Caption);
    EXPECT_EQ(Exported(first), ntpdAlone.Data);
    EXPECT_EQ(Exported(second), chronyAlone.Data);
}

} // namespace
