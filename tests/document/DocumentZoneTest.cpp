// What is read stays in UTC; the zone shown is one bias, asked when local time is
// chosen and applied alike to every time stamp the rebuilds draw. Asia/Kolkata is half
// an hour off the whole hours, and in 1943 it was an hour further ahead still (war time):
// a time stamp converted on its own would show that hour, the one bias does not.
#include "core/DateTime.h"
#include "document/StatisticsDocument.h"
#include "loopcharts/LoopChartRebuild.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int FirstSecond = 43200 - 64 * 40;
constexpr int LastSecond = 43200;
// Kolkata's bias as the zone query gives it, UTC = local + bias: 5 h 30 min east.
constexpr double KolkataOffset = -330 / 1440.0;

struct ZoneCase
{
    const char* Name;
    int Mjd; // the day of every record
};

const ZoneCase Cases[] = {
    { "Today", 60000 }, // 2023-02-25, when the zone is 5:30 ahead
    { "WarTime", 30968 }, // 1943-09-01, when it was 6:30 ahead
};

void PrintTo(const ZoneCase& c, std::ostream* out)
{
    *out << c.Name;
}

// A loop record and a peer record at every time stamp, the same stamps in both files.
// The files' names are of a day since 1960, as every statistics file's name is; the
// times are the records' own.
void WriteStatistics(const QString& directory, int mjd)
{
    const QByteArray day = QByteArray::number(mjd) + ' ';
    QByteArray loop;
    QByteArray peer;
    for (int second = FirstSecond; second <= LastSecond; second += 64) {
        loop += day + QByteArray::number(second) + " 0.000012 -12.345 0.000050 0.001 6\n";
        peer += day + QByteArray::number(second) + " 192.168.0.5 9614 0.0012 0.0300 0.0020 0.0004\n";
    }
    for (const auto& [name, text] :
        { std::pair { "loopstats.20230225", loop }, std::pair { "peerstats.20230225", peer } }) {
        QFile file(directory + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
}

// Every chart as drawn: its bottom axis title and each series' points.
struct Drawn
{
    std::vector<QString> Titles;
    std::vector<std::vector<double>> Values;

    bool operator==(const Drawn&) const = default;
};

Drawn Draw(const StatisticsDocument& document)
{
    Drawn drawn;
    for (const DocumentChart& chart : document.Charts()) {
        if (!chart.Model)
            continue;
        drawn.Titles.push_back(chart.Model->BottomAxis().Title().Caption());
        for (std::size_t s = 0; s < chart.Model->SeriesCount(); ++s) {
            const TChartSeries& series = chart.Model->Series(s);
            drawn.Values.emplace_back(series.XValues.begin(), series.XValues.end());
            drawn.Values.emplace_back(series.YValues.begin(), series.YValues.end());
        }
    }
    return drawn;
}

std::pair<double, double> FirstAndLastX(const TChart& chart)
{
    if (chart.SeriesCount() == 0 || chart.Series(0).XValues.empty())
        return { NAN, NAN };
    const auto& x = chart.Series(0).XValues;
    return { x[0], x[x.size() - 1] };
}

class DocumentZoneTest : public ::testing::TestWithParam<ZoneCase>
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        zone = qgetenv("TZ");
        qputenv("TZ", "Asia/Kolkata");
        ASSERT_TRUE(stats.isValid());
        WriteStatistics(stats.path(), GetParam().Mjd);
    }
    void TearDown() override { qputenv("TZ", zone); }

    // Both rebuilds and the stability estimates, as the window makes them in view.
    void Rebuild()
    {
        {
            const StatisticsDocument::AnalysisBatch batch(document);
            const LoopRebuildOutcome loop = document.RebuildLoopCharts(settings, false, false);
            EXPECT_TRUE(loop.Plotted);
            // The jitter scale chosen first stays, as the window's spinner keeps it.
            settings.JitterScalePosition = loop.JitterScalePosition;
            document.RebuildPeerStatistics(settings);
        }
        document.UpdateStability();
    }

    QByteArray zone;
    QTemporaryDir stats;
    DocumentSettings settings;
    StatisticsDocument document;
};

TEST_P(DocumentZoneTest, OneBiasForEveryTimeStampAndNoReading)
{
    const int mjd = GetParam().Mjd;
    const double first = DateTimeFromMjd(mjd, FirstSecond);
    const double last = DateTimeFromMjd(mjd, LastSecond);
    document.OpenCommandLine({ stats.path() }, settings);
    Rebuild();
    EXPECT_EQ(document.ZoneOffset(), 0.0);
    EXPECT_EQ(FirstAndLastX(document.Chart(ChartId::Offsets)), std::pair(first, last));
    EXPECT_EQ(FirstAndLastX(document.Chart(ChartId::PeerstatsOffset)), std::pair(first, last));
    const Drawn utc = Draw(document);

    // From here on nothing can be read: the files are gone.
    ASSERT_TRUE(QDir(stats.path()).removeRecursively());
    settings.LocalTime = true;
    Rebuild();
    ASSERT_EQ(document.ZoneOffset(), KolkataOffset);
    const double shift = 5.5 / 24;
    const std::pair shown(first + shift, last + shift);
    for (const ChartId id :
        { ChartId::Offsets, ChartId::AbsFrequency, ChartId::Frequency, ChartId::Jitter, ChartId::LoopstatsPollInterval,
            ChartId::PeerstatsOffset, ChartId::PeerstatsDelay, ChartId::PeerstatsDispersion, ChartId::PeerstatsJitter })
        EXPECT_EQ(FirstAndLastX(document.Chart(id)), shown) << static_cast<int>(id);
    EXPECT_EQ(FirstAndLastX(document.Chart(ChartId::OffsetVsTOD)).first, shown.first - std::trunc(shown.first));
    const QString label = document.ZoneLabel();
    EXPECT_NE(label, QStringLiteral("UTC"));
    EXPECT_TRUE(document.Caption().endsWith(FormatDateTime(shown.second, QStringLiteral("yyyy-mmm-dd hh:nn ")) + label))
        << document.Caption().toStdString();
    const QString span = PlottedSpanText(shown.first, shown.second, label);
    EXPECT_TRUE(document.Chart(ChartId::Offsets).BottomAxis().Title().Caption().endsWith(span));
    EXPECT_EQ(document.Stability().Span, span);
    const Drawn local = Draw(document);
    EXPECT_NE(local, utc);

    // Back and forth: the very same charts each time, from the records kept.
    settings.LocalTime = false;
    Rebuild();
    EXPECT_TRUE(Draw(document) == utc);
    settings.LocalTime = true;
    Rebuild();
    EXPECT_TRUE(Draw(document) == local);
}

INSTANTIATE_TEST_SUITE_P(Kolkata, DocumentZoneTest, ::testing::ValuesIn(Cases),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
