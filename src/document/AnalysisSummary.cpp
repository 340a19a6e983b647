#include "document/AnalysisSummary.h"

#include "chart/TableImage.h"
#include "core/SharedWork.h"
#include "document/StatisticsDocument.h"
#include "export/ChartCsv.h"
#include "peers/PeerTable.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>

namespace {

QString Cell(std::optional<double> value, SummaryCells cells, const QLocale& locale)
{
    if (!value || !std::isfinite(*value))
        return QString();
    return cells == SummaryCells::Shown ? FormatThreeDecimals(*value, locale) : CsvNumber(*value);
}

// The summary in a unit `factor` times smaller. Multiplying the summary rather than
// summarising again costs nothing; at the nine digits written it is the same.
void ScaleSummary(PercentileSummary& summary, double factor)
{
    for (double* value : { &summary.Min, &summary.P1, &summary.P5, &summary.P50, &summary.P95, &summary.P99,
             &summary.Max, &summary.Mean })
        *value *= factor;
    for (std::optional<double>* value : { &summary.Range90, &summary.Range98, &summary.StdDev })
        if (*value)
            **value *= factor;
}

} // namespace

QString TimeUnitName(TimeUnit unit)
{
    static constexpr const char* Names[] = { "ns", "µs", "ms" };
    return QString::fromUtf8(Names[int(unit)]);
}

TimeSummary InUnitThatKeepsDigits(PercentileSummary summary, TimeUnit unit)
{
    // The bulk of the values decides, not a lone spike.
    const double bulk = std::max(std::abs(summary.P5), std::abs(summary.P95));
    int index = int(unit);
    int steps = 0;
    for (double size = bulk; size > 0 && size < 1 && index - steps > int(TimeUnit::Ns); size *= 1000)
        ++steps;
    if (steps > 0) {
        index -= steps;
        ScaleSummary(summary, std::pow(1000.0, steps));
    }
    return { summary, TimeUnitName(TimeUnit(index)) };
}

std::vector<SummaryRow> BuildSummaryRows(const LoopWindowSamples& loop, std::span<const PeerSamples> peers)
{
    // A time row starts in its usual unit and goes down to a smaller one while its values
    // would show fewer than four digits.
    struct Source
    {
        QString Quantity;
        std::span<const double> Values;
        ValueScale Scale;
        std::optional<TimeUnit> Unit; // none: not a time
        QString FixedUnit; // the unit of a row that is not a time
    };
    std::vector<Source> sources {
        { QStringLiteral("Loop offset"), loop.Offsets, { 1.0, 1000.0 }, TimeUnit::Us, {} },
        { QStringLiteral("Loop frequency"), loop.Frequencies, {}, std::nullopt, QStringLiteral("ppm") },
        { QStringLiteral("Loop jitter"), loop.Jitters, { 1.0, 1000.0 }, TimeUnit::Us, {} },
    };
    for (const PeerSamples& peer : peers) {
        sources.push_back({ peer.Address + QStringLiteral(" offset"), peer.Offsets.Shown, { peer.Offsets.Divisor() },
            TimeUnit::Ms, {} });
        sources.push_back({ peer.Address + QStringLiteral(" delay"), peer.Delays.Shown, { peer.Delays.Divisor() },
            TimeUnit::Ms, {} });
        sources.push_back({ peer.Address + QStringLiteral(" jitter"), peer.Jitters.Shown, { peer.Jitters.Divisor() },
            TimeUnit::Ms, {} });
    }
    // Each row is summarised on its own, on whichever core is free.
    std::vector<SummaryRow> rows(sources.size());
    RunSharedWork(sources.size(), [&](std::size_t k) {
        const Source& source = sources[k];
        std::optional<PercentileSummary> summary = SummariseScaledPercentiles(source.Values, source.Scale);
        QString unit = source.FixedUnit;
        if (source.Unit) {
            unit = TimeUnitName(*source.Unit);
            if (summary) {
                TimeSummary scaled = InUnitThatKeepsDigits(*summary, *source.Unit);
                summary = scaled.Summary;
                unit = scaled.Unit;
            }
        }
        rows[k] = { source.Quantity + QStringLiteral(" (") + unit + QLatin1Char(')'), summary };
    });
    return rows;
}

QStringList SummaryHeader()
{
    QStringList header { QStringLiteral("Series") };
    for (const PercentileRow& row : PercentileRows(PercentileSummary {}))
        header.append(QString::fromUtf8(row.Caption.data(), qsizetype(row.Caption.size())));
    return header;
}

std::vector<QStringList> SummaryTableCells(std::span<const SummaryRow> rows, SummaryCells cells, const QLocale& locale)
{
    std::vector<QStringList> table { SummaryHeader() };
    for (const SummaryRow& row : rows) {
        QStringList texts { row.Caption };
        if (!row.Summary) {
            for (std::size_t i = 1; i < PercentileRowCount; ++i)
                texts.append(QString());
            texts.append(QStringLiteral("0"));
        } else {
            const auto values = PercentileRows(*row.Summary);
            for (std::size_t i = 0; i + 1 < PercentileRowCount; ++i)
                texts.append(Cell(values[i].Value, cells, locale));
            texts.append(QString::number(row.Summary->Samples));
        }
        table.push_back(texts);
    }
    return table;
}

std::vector<QStringList> AnalysisSummaryTable(
    const StatisticsDocument& document, SummaryCells cells, const QLocale& locale)
{
    return SummaryTableCells(document.SummaryRows(), cells, locale);
}

std::vector<int> SummaryColumnWidths(const std::vector<QStringList>& table, const QFont& font)
{
    const QFontMetrics metrics(font);
    const std::size_t columns = table.empty() ? 0 : std::size_t(table.front().size());
    // The numbers get at least the room the peer table gives its numbers.
    std::vector<int> widths(columns, metrics.horizontalAdvance(QStringLiteral("  -99999.999 ")));
    if (!widths.empty())
        widths[0] = metrics.horizontalAdvance(QStringLiteral("Loop frequency (ppm)"));
    for (const QStringList& row : table)
        for (std::size_t c = 0; c < columns && qsizetype(c) < row.size(); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(row[qsizetype(c)]) + 4);
    for (int& w : widths)
        w += TableCellPadding;
    return widths;
}

QImage DrawSummaryTableImage(const std::vector<QStringList>& table, const QFont& font)
{
    return DrawTableImage(table, SummaryColumnWidths(table, font), font);
}
