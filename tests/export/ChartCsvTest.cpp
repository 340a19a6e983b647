/*
 * Checks the CSV text the exporter builds from charts, tables and histograms. CsvDateTime and
 * CsvNumber format single values, CsvField quotes text, and ChartCsv, TableCsv and HistogramCsv
 * build whole documents from them. WriteCsvFile and WriteChartCsv then put that text on disk. The
 * tests feed edge values (day boundaries, non-finite numbers, a German default locale, fields
 * holding separators) and compare exact strings. They also check that a file is replaced whole
 * when writing succeeds and is left as it was when writing fails.
 */
#include "export/ChartCsv.h"

#include "chart/TChart.h"
#include "chart/TLineSeries.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

// 7 March 2021 as a day number counted from 30 December 1899.
constexpr double March7 = 44262.0;
// One millisecond as a fraction of a day, used to build day numbers such as March7 + 1234 * Ms,
// which must print as 00:00:01.234.
constexpr double Ms = 1.0 / 86'400'000.0;

// Creates a titled line series, marks whether its x values are day numbers, and attaches it to the
// chart; the tests add points through the returned pointer.
TLineSeries* AddSeries(TChart& chart, const QString& title, bool dateTime)
{
    auto series = std::make_unique<TLineSeries>();
    series->SetTitle(title);
    series->XValues.DateTime = dateTime;
    return AttachSeries(chart, std::move(series));
}

// One day number, the style to print it in, and the exact text expected.
struct DateTimeCase
{
    double Day;
    CsvTimeStyle Style;
    const char* Expected;
};

TEST(ChartCsvTest, DayNumbersBecomeDatesAndTimesToTheMillisecond)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // A 0.4 ms offset rounds to the nearest millisecond: March7 + 0.5 + 0.4 ms still prints
    // 12:00:00.000, while March7 + 1 - 0.4 ms rounds up into 8 March.
    const DateTimeCase cases[] = {
        { 0.0, CsvTimeStyle::Calendar, "1899-12-30T00:00:00.000" },
        { 1.75, CsvTimeStyle::Calendar, "1899-12-31T18:00:00.000" },
        { March7 + 1234 * Ms, CsvTimeStyle::Calendar, "2021-03-07T00:00:01.234" },
        { March7 + 0.5 + 0.4 * Ms, CsvTimeStyle::Calendar, "2021-03-07T12:00:00.000" },
        // Rounding to the millisecond carries into the next day rather than naming 24:00.
        { March7 + 1 - 0.4 * Ms, CsvTimeStyle::Calendar, "2021-03-08T00:00:00.000" },
        // Before day zero the time line goes on: a quarter day earlier is 18:00 the day before.
        { -0.25, CsvTimeStyle::Calendar, "1899-12-29T18:00:00.000" },
        { 0.5, CsvTimeStyle::TimeOfDay, "12:00:00.000" },
        { March7 + 0.25, CsvTimeStyle::TimeOfDay, "06:00:00.000" },
        { (3600 + 61.5) / 86400.0, CsvTimeStyle::TimeOfDay, "01:01:01.500" },
        // The folded charts end at 24:00; the last instant stays on the same day.
        { 1 - 0.4 * Ms, CsvTimeStyle::TimeOfDay, "23:59:59.999" },
        // No date: kept as the number rather than misdated.
        { 1e9, CsvTimeStyle::Calendar, "1e+09" },
        { -1e9, CsvTimeStyle::TimeOfDay, "-1e+09" },
        { nan, CsvTimeStyle::Calendar, "" },
        { std::numeric_limits<double>::infinity(), CsvTimeStyle::TimeOfDay, "" },
    };
    for (const DateTimeCase& c : cases)
        EXPECT_EQ(CsvDateTime(c.Day, c.Style), QString::fromLatin1(c.Expected)) << c.Day;
}

TEST(ChartCsvTest, NumbersKeepNineSignificantDigitsWithADotInAnyLocale)
{
    // A German default locale would write 1,5, yet every case must still use a dot; the C locale
    // is set back at the end so later tests are not affected.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // 0.1 + 0.2 is 0.30000000000000004 in binary, and nine significant digits round it to 0.3;
    // -0.000123456789123 keeps only the digits 123456789.
    const std::pair<double, const char*> cases[] = {
        { 0.0, "0" },
        { 1.5, "1.5" },
        { -0.000123456789123, "-0.000123456789" },
        { 123456789012.0, "1.23456789e+11" },
        { 0.1 + 0.2, "0.3" },
        { 4096.0, "4096" },
        { std::numeric_limits<double>::quiet_NaN(), "" },
        { -std::numeric_limits<double>::infinity(), "" },
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(CsvNumber(value), QString::fromLatin1(expected)) << value;
    QLocale::setDefault(QLocale::c());
}

TEST(ChartCsvTest, FieldsAreQuotedOnlyWhenTheyMustBe)
{
    // Only a comma, a double quote, LF or CR forces quotes; spaces and dots do not, and quotes
    // inside a field are doubled.
    const std::pair<const char*, const char*> cases[] = {
        { "", "" },
        { "127.127.1.0", "127.127.1.0" },
        { "a b", "a b" },
        { "1,5", "\"1,5\"" },
        { "say \"hi\"", "\"say \"\"hi\"\"\"" },
        { "two\nlines", "\"two\nlines\"" },
        { "cr\r", "\"cr\r\"" },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(CsvField(QString::fromLatin1(text)), QString::fromLatin1(expected)) << text;
}

TEST(ChartCsvTest, ChartRowsFollowAttachmentOrderAndEachSeriesOwnXKind)
{
    TChart chart;
    TLineSeries* offsets = AddSeries(chart, QStringLiteral("Mar 7, UTC"), true);
    offsets->AddPoint(March7 + 0.5, 12.5);
    offsets->AddPoint(March7 + 0.75, -3.25);
    AddSeries(chart, QString(), true); // a series without points writes no row
    TLineSeries* plain = AddSeries(chart, QStringLiteral("count"), false);
    plain->AddPoint(2.5, 1e-7);

    // Rows follow the order in which the series were attached. The title holding a comma is
    // quoted, the day-number series prints dates, and the plain series prints 2.5 unchanged.
    EXPECT_EQ(ChartCsv(chart, CsvTimeStyle::Calendar),
        QStringLiteral("series,x,y\n"
                       "\"Mar 7, UTC\",2021-03-07T12:00:00.000,12.5\n"
                       "\"Mar 7, UTC\",2021-03-07T18:00:00.000,-3.25\n"
                       "count,2.5,1e-07\n"));
    // The time-of-day style drops only the date of the day-number series; the plain series' x
    // stays the same.
    EXPECT_EQ(ChartCsv(chart, CsvTimeStyle::TimeOfDay),
        QStringLiteral("series,x,y\n"
                       "\"Mar 7, UTC\",12:00:00.000,12.5\n"
                       "\"Mar 7, UTC\",18:00:00.000,-3.25\n"
                       "count,2.5,1e-07\n"));

    TChart empty;
    // A chart without series still gives the header line.
    EXPECT_EQ(ChartCsv(empty, CsvTimeStyle::Calendar), QStringLiteral("series,x,y\n"));
}

TEST(ChartCsvTest, TablesAndHistogramsAsCsv)
{
    const std::vector<QStringList> rows = {
        { QStringLiteral("Peer"), QStringLiteral("Offset, ms") },
        { QStringLiteral("192.168.1.2"), QStringLiteral("0,125") },
        {},
    };
    // The empty row becomes an empty line, and fields holding commas are quoted; unlike an empty
    // chart, an empty table gives no header at all.
    EXPECT_EQ(TableCsv(rows), QStringLiteral("Peer,\"Offset, ms\"\n192.168.1.2,\"0,125\"\n\n"));
    EXPECT_EQ(TableCsv({}), QString());

    TLineSeries bins;
    bins.AddPoint(1.0 / 3.0, 7);
    bins.AddPoint(-2.0 / 3.0, 1);
    // Bins come out sorted by x, so -2/3 comes before 1/3 although it was added later, and both
    // are cut to nine significant digits.
    EXPECT_EQ(HistogramCsv(bins), QStringLiteral("offset,count\n-0.666666667,1\n0.333333333,7\n"));
}

TEST(ChartCsvTest, WritingReplacesWholeFilesAndReportsFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = dir.filePath(QStringLiteral("_offset.csv"));
    // The shorter second write must leave no tail of the first text: the file holds only µ as two
    // UTF-8 bytes, then s and a newline.
    ASSERT_TRUE(WriteCsvFile(name, QStringLiteral("first,a much longer text\n")));
    ASSERT_TRUE(WriteCsvFile(name, QStringLiteral("µs\n")));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xC2\xB5s\n"));

    // A path inside a directory that does not exist makes the write return false.
    EXPECT_FALSE(WriteCsvFile(dir.filePath(QStringLiteral("missing/_offset.csv")), QString()));

    // A writer that fails leaves the file as it was.
    EXPECT_FALSE(WriteCsvFile(name, [](QIODevice& out) { return out.write("partial") < 0; }));
    // The file is opened again so the read shows its content after the failed write.
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xC2\xB5s\n"));
}

TEST(ChartCsvTest, AFullDiskIsReportedAsAFailure)
{
    TChart chart;
    TLineSeries* series = AddSeries(chart, QStringLiteral("long"), true);
    // 100,000 points one second apart (i * Ms * 1000 days).
    for (int i = 0; i < 100'000; ++i) // several megabytes of rows
        series->AddPoint(March7 + i * Ms * 1000, i);
    // Opened unbuffered, so writes go straight to /dev/full, which refuses them for lack of space;
    // systems without that device skip the test.
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        GTEST_SKIP() << "no /dev/full";
    EXPECT_FALSE(WriteChartCsv(full, chart, CsvTimeStyle::Calendar));
}

} // namespace
