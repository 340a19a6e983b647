// What the report says, on generated statistics: the two spans it covers, the words of
// the program that wrote the statistics, the files it names, the rule gaps are drawn
// by, and the richer page's images, every one of them written beside the page.
#include "ChronyLogGenerator.h"
#include "StatisticsDirectoryWriter.h"
#include "document/StatisticsDocument.h"
#include "report/HtmlReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class Source { Ntpd, Chrony };

QString ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString Captured(const QString& text, const QString& pattern)
{
    return QRegularExpression(pattern).match(text).captured(1);
}

class ReportContentTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(stats.isValid() && web.isValid()); }

    // Two days: ntpd's with a two-hour gap on the second morning, or chronyd's logs.
    void Generate(Source source)
    {
        const std::string directory = QFile::encodeName(stats.path()).toStdString();
        if (source == Source::Chrony) {
            ChronyGenParams params;
            params.days = 2;
            WriteChronyDirectory(directory, params);
            return;
        }
        StatGenParams params;
        params.days = 2;
        params.peers = DefaultPeers();
        params.peers.resize(3); // the reference clock and the two LAN peers
        params.gapStartHours = 30;
        params.gapHours = 2;
        WriteStatisticsDirectory(directory, params);
    }

    // The page written from the statistics as a run without a window reads them.
    QString Report(const DocumentSettings& settings, bool fullPaths = false)
    {
        document.OpenCommandLine({ stats.path() }, settings);
        document.RebuildLoopCharts(settings, false, false);
        document.RebuildPeerStatistics(settings);
        document.SetChartSize(QSize(700, 360));
        HtmlReportOptions options;
        options.Directory = web.path() + QLatin1Char('/');
        options.SiteName = QStringLiteral("ntp1");
        options.FullPaths = fullPaths;
        options.Settings = settings;
        EXPECT_EQ(WriteHtmlReport(document, options).Result, HtmlReportResult::Outcome::Written);
        return ReadText(web.filePath(QStringLiteral("index.html")));
    }

    QTemporaryDir stats;
    QTemporaryDir web;
    StatisticsDocument document;
};

// "Data hours" at 12 covers the second day's last 12 hours; the peer pages cover both days,
// and every summary row says which of the two it covers.
TEST_F(ReportContentTest, TheHeaderGivesTheLoopAndThePeerSpan)
{
    Generate(Source::Ntpd);
    DocumentSettings settings;
    settings.PlotHours = 12;
    const QString html = Report(settings);

    const QString loop = Captured(html, QStringLiteral("<dt>Loop span</dt><dd>([^<]*)</dd>"));
    const QString peer = Captured(html, QStringLiteral("<dt>Peer span</dt><dd>([^<]*)</dd>"));
    EXPECT_TRUE(loop.startsWith(QStringLiteral("2026-01-02 1"))) << loop.toStdString();
    EXPECT_TRUE(loop.contains(QStringLiteral("to 2026-01-02 23:"))) << loop.toStdString();
    EXPECT_TRUE(loop.contains(QStringLiteral("the last 12 hours"))) << loop.toStdString();
    EXPECT_TRUE(peer.startsWith(QStringLiteral("2026-01-01 00:"))) << peer.toStdString();
    EXPECT_TRUE(peer.contains(QStringLiteral("to 2026-01-02 23:"))) << peer.toStdString();
    EXPECT_TRUE(peer.contains(QStringLiteral("every day read"))) << peer.toStdString();

    EXPECT_TRUE(html.contains(QStringLiteral("<th scope=\"col\">Series</th><th scope=\"col\">Span</th>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<th scope=\"row\">Loop offset (µs)</th><td>loop</td>")))
        << html.toStdString();
    EXPECT_EQ(html.count(QRegularExpression(QStringLiteral("<th scope=\"row\">Loop [^<]*</th><td>loop</td>"))), 3);
    EXPECT_GE(html.count(QStringLiteral("</th><td>peer</td>")), 3 * 3);
    // The lines under the charts count the samples of their span, gap markers left out.
    const QString loopSamples = QLocale(QLocale::English).toString(qlonglong(document.LoopWindow().Times.size()));
    EXPECT_TRUE(html.contains(loopSamples + QStringLiteral(" samples over the loop span")))
        << loopSamples.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("samples of all peers together over the peer span")));
}

TEST_F(ReportContentTest, TheWordsAreThoseOfTheProgramThatWroteTheStatistics)
{
    const struct
    {
        Source From;
        std::vector<const char*> Present;
        std::vector<const char*> Absent;
    } cases[] = {
        { Source::Chrony, { "chronyd", "<dt>Tracking log</dt>", "tracking.log &quot;Offset&quot;", "Peer del." },
            { "ntpd", "loopstats", "peerstats field", "Loop statistics" } },
        { Source::Ntpd, { "ntpd", "<dt>Loop statistics</dt>", "loopstats field 3", "peerstats field 6" },
            { "chrony", "tracking.log", "Peer del." } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.From == Source::Chrony ? "chrony" : "ntpd");
        QDir(stats.path()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(stats.path()));
        Generate(c.From);
        const QString html = Report(DocumentSettings());
        for (const char* word : c.Present)
            EXPECT_TRUE(html.contains(QString::fromUtf8(word))) << word;
        for (const char* word : c.Absent)
            EXPECT_FALSE(html.contains(QString::fromUtf8(word), Qt::CaseInsensitive)) << word;
    }
}

TEST_F(ReportContentTest, NoPathOfTheServerUnlessFullPathsAreAsked)
{
    Generate(Source::Ntpd);
    const QString folder = QDir(stats.path()).canonicalPath();
    for (const bool full : { false, true }) {
        SCOPED_TRACE(full ? "full" : "relative");
        const QString html = Report(DocumentSettings(), full);
        EXPECT_EQ(html.contains(folder), full);
        EXPECT_EQ(html.contains(stats.path()), full);
        EXPECT_TRUE(html.contains(QStringLiteral("<li>") + (full ? folder + QLatin1Char('/') : QString())
            + QStringLiteral("loopstats.20260101")))
            << html.toStdString();
        EXPECT_TRUE(html.contains(QStringLiteral("<li>") + (full ? folder + QLatin1Char('/') : QString())
            + QStringLiteral("peerstats.20260102")));
    }
}

TEST_F(ReportContentTest, GapsAreDescribedAsTheyAreDrawn)
{
    Generate(Source::Ntpd);
    const struct
    {
        bool Breaks;
        const char* Rule;
        const char* OnOffsetChart;
        bool MarkersInHistogram;
    } cases[] = {
        { false, "each loop line drops to zero", "the line dropping to zero and coming back", true },
        { true, "&quot;Gaps as breaks&quot;", "a gap of more than an hour breaks the line", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Breaks ? "breaks" : "default");
        DocumentSettings settings;
        settings.PlotHours = 48;
        settings.GapsAsBreaks = c.Breaks;
        const QString html = Report(settings);
        EXPECT_TRUE(Captured(html, QStringLiteral("<dt>Gaps</dt><dd>([^<]*)</dd>")).contains(QString::fromUtf8(c.Rule)))
            << c.Rule;
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.OnOffsetChart))) << c.OnOffsetChart;
        EXPECT_EQ(html.contains(QStringLiteral("gap markers at zero")), c.MarkersInHistogram);
        // The offset chart's line counts samples only, whichever rule draws the gap.
        const QString samples = QLocale(QLocale::English).toString(qlonglong(document.LoopWindow().Times.size()));
        EXPECT_TRUE(html.contains(samples + QStringLiteral(" samples over the loop span")));
    }
}

// Every image of the page, the narrower drawings for small screens and the page's own
// charts included, is a file beside it, and the document's charts are as they were.
TEST_F(ReportContentTest, EveryImageOfTheRicherPageIsWrittenAndTheChartsStayAsTheyWere)
{
    Generate(Source::Ntpd);
    const QString html = Report(DocumentSettings());

    QStringList targets;
    auto it = QRegularExpression(QStringLiteral(" (?:href|src|srcset)=\"([^\"#][^\"]*)\"")).globalMatch(html);
    while (it.hasNext())
        targets.append(it.next().captured(1));
    const QSet<QString> linked(targets.begin(), targets.end());
    for (const QString& name : linked)
        EXPECT_TRUE(QFileInfo(web.filePath(name)).size() > 40) << name.toStdString();
    QStringList present = QDir(web.path()).entryList(QDir::Files | QDir::Hidden);
    present.removeOne(QStringLiteral("index.html"));
    EXPECT_EQ(QSet<QString>(present.begin(), present.end()), linked);

    const int peers = int(document.PeerChartSamples().size());
    EXPECT_EQ(targets.filter(QRegularExpression(QStringLiteral("^_peer_band-.*\\.png$"))).size(), 2 * peers);
    for (const char* name : { "_offset_frequency.png", "_offset-narrow.png", "_jitter-narrow.png",
             "_histogram-narrow.png", "_peer_offset-narrow.png" })
        EXPECT_TRUE(linked.contains(QLatin1String(name))) << name;
    EXPECT_EQ(QImage(web.filePath(QStringLiteral("_offset-narrow.png"))).size(),
        QSize(ReportNarrowWidth, ReportNarrowHeight));
    EXPECT_EQ(QImage(web.filePath(QStringLiteral("_offset.png"))).size(), QSize(700, 360));
    EXPECT_EQ(
        html.count(QStringLiteral("<source media=\"(max-width: 40rem)\"")), html.count(QStringLiteral("<picture>")));
    // Every chart but the stability chart has its line of statistics.
    EXPECT_EQ(html.count(QStringLiteral("<p class=\"stats\">")), 13 + peers);

    // The marks of the report's copies went again, and the narrower drawing left the
    // charts their size: Save draws them as before.
    EXPECT_EQ(document.Chart(ChartId::Jitter).SeriesCount(), 2u); // the jitter and its average
    EXPECT_EQ(document.Histogram().Chart().SeriesCount(), 1u);
    for (const DocumentChart& chart : document.Charts()) {
        if (!chart.Model || chart.Row.Group == ChartGroup::Histogram)
            continue;
        EXPECT_EQ(QSize(chart.Model->Width(), chart.Model->Height()), QSize(700, 360)) << chart.Row.FileSuffix;
        for (std::size_t s = 0; s < chart.Model->SeriesCount(); ++s)
            EXPECT_FALSE(chart.Model->Series(s).Title().contains(u'%')) << chart.Row.FileSuffix;
    }
}

} // namespace
