/*
 * Holds the report's fixed English wording: chart headings and descriptions built from catalogue
 * rows, the sentence on how loop gaps are drawn, and the glossary. Texts that depend on the daemon
 * or the gap settings take their variant from ReportWording; the two chart explanations ignore it
 * and return constant text. ReportChartDescription prefers a row's own Explanation callable and
 * falls back to a general sentence naming the page.
 */
#include "report/ReportTexts.h"

#include "document/ChartCatalogue.h"

// The wording parameter is unnamed and unread: the text is the same for either daemon and any gap
// setting.
QString PeerBandExplanation(const ReportWording&)
{
    return QStringLiteral("The peer's offset with a band of half its round-trip delay either side. The true "
                          "offset lies within the band whatever the asymmetry of the path, so a band that "
                          "leaves zero shows a real disagreement with the local clock.");
}

QString OffsetFrequencyExplanation(const ReportWording&)
{
    return QStringLiteral("The offset (left axis) and the frequency correction (right axis) on one chart. "
                          "A daily temperature cycle shows as the frequency rising and falling once a day, "
                          "with the offset swinging a little as the loop catches up.");
}

QString ReportChartTitle(const ChartRow& row)
{
    // Order matters: the histogram heading wins over any caption, then an empty caption falls back
    // to the file suffix without its first character (a suffix "_drift" gives "drift").
    const QString caption = QString::fromUtf8(row.PageCaption);
    if (row.Group == ChartGroup::Histogram)
        return QStringLiteral("Histogram of offsets");
    if (caption.isEmpty())
        return QString::fromLatin1(row.FileSuffix).mid(1);
    // The whole caption is lowercased after "Peer ": "Offset" becomes "Peer offset".
    if (row.Group == ChartGroup::Peer)
        return QStringLiteral("Peer ") + caption.toLower();
    return caption;
}

QString ReportChartDescription(const ChartRow& row, const ReportWording& wording)
{
    // A row's own explanation receives the wording, so its text can follow the daemon and the gap
    // settings.
    if (row.Explanation != nullptr)
        return row.Explanation(wording);
    // The fallback quotes PageCaption as it stands, even when it is empty.
    return QStringLiteral("The chart of the page \"%1\" as the program shows it; its data is in the CSV file "
                          "below.")
        .arg(QString::fromUtf8(row.PageCaption));
}

QString GapRuleText(const ReportWording& w)
{
    // Ignoring gaps is tested first, so it overrides "Gaps as breaks" when both are set; with
    // neither, the drop-to-zero drawing is described.
    if (w.IgnoreDataGaps)
        return QStringLiteral("Gaps are not marked (\"Ignore data gaps\"): the loop lines join the samples on "
                              "either side of a gap.");
    if (w.GapsAsBreaks)
        return QStringLiteral("\"Gaps as breaks\": where the statistics of the clock have a gap of more than an hour, "
                              "every loop line breaks, and nothing is drawn across it.");
    // Samples at 10:00:00 and 12:00:00 give drawn zero points at 10:00:01 and 11:59:59; the
    // statistics line leaves them out because their times match no sample.
    return QStringLiteral("Where the statistics of the clock have a gap of more than an hour, each loop line drops to "
                          "zero one second after the last sample and comes back one second before the next (the "
                          "frequency stays level, the poll interval drops to 4 s). These drawn points are not "
                          "samples: the statistics under the charts leave them out; the histogram counts them.");
}

std::vector<GlossaryEntry> ReportGlossary(const ReportWording& w)
{
    // Only the daemon's name and a few clauses change with wording.Chrony; the twelve entries and
    // their order are fixed.
    const QString daemon = w.Chrony ? QStringLiteral("chronyd") : QStringLiteral("ntpd");
    // In each two-argument arg, %1 is the daemon and %2 a chronyd note or an empty string, so
    // ntpd's sentences end without it; Dispersion is the other way round, its clause on the time
    // since the last answer being ntpd's only. The worked figures in the text: 1 ppm × 86,400 s a
    // day = 86.4 ms, and poll 6 = 2⁶ = 64 s.
    return {
        { QStringLiteral("Offset"),
            QStringLiteral("The difference between the local clock and the time it is compared with: for the "
                           "loop, the time %1 steers to; for a peer, that peer's time. Positive when the local "
                           "clock is behind%2.")
                .arg(daemon,
                    w.Chrony ? QStringLiteral(" (chronyd's tracking log writes the clock's error, positive when "
                                              "it is ahead; the charts turn its sign round)")
                             : QString()) },
        { QStringLiteral("Frequency"),
            QStringLiteral("The correction %1 applies to the rate of the local oscillator, in parts per million "
                           "(1 ppm is 86.4 ms a day)%2.")
                .arg(daemon,
                    w.Chrony ? QStringLiteral("; chronyd logs the rate error, the correction with the other sign")
                             : QString()) },
        { QStringLiteral("Jitter"),
            w.Chrony ? QStringLiteral("The noise of the measurements as chronyd estimates it: for the loop, the "
                                      "standard deviation of the clock's offset (tracking log); for a peer, the "
                                      "standard deviation of its samples (statistics log).")
                     : QStringLiteral("The short-term variation of successive offsets as ntpd estimates it: the "
                                      "root mean square of their differences. It measures the noise of the "
                                      "measurements.") },
        { QStringLiteral("Poll"),
            QStringLiteral("The interval between updates, written as a power of two seconds (poll 6 is 64 s, "
                           "poll 10 is 1024 s).") },
        { QStringLiteral("Delay"),
            QStringLiteral("The round-trip time of a request to a peer and its answer. Half of it bounds the "
                           "error an asymmetric path can cause.") },
        { QStringLiteral("Dispersion"),
            QStringLiteral("%1's estimate of the error in a peer's measurements from the clocks' tolerances%2.")
                .arg(daemon, w.Chrony ? QString() : QStringLiteral(" and the time since its last answer")) },
        { QStringLiteral("Hourly RMS"),
            QStringLiteral("The black line of the offset chart: for each clock hour, the square root of the mean "
                           "squared difference of that hour's offsets from their own mean (their standard "
                           "deviation, divided by n). It measures the noise within the hour; a bias that "
                           "lasts the hour does not raise it.") },
        { QStringLiteral("Percentiles (1 %, 5 %, 50 %, 95 %, 99 %)"),
            QStringLiteral("The value below which that share of the samples lies, interpolated linearly between "
                           "the two nearest samples in order; 50 % is the median. The 90 % and 98 % ranges are "
                           "the spans from 5 % to 95 % and from 1 % to 99 %.") },
        { QStringLiteral("σ, mean, samples"),
            QStringLiteral("The sample standard deviation (divided by n − 1) and the arithmetic mean of the "
                           "samples counted, and their number. Points drawn only to mark a gap are not samples; "
                           "values that are not finite are left out.") },
        { QStringLiteral("ADEV, MDEV, HDEV, TOTDEV"),
            QStringLiteral("Allan, modified Allan, Hadamard and total deviation: measures of a clock's "
                           "frequency stability over an averaging time τ, as fractional frequency (1e-9 is "
                           "1 ppb); smaller is steadier. HDEV ignores a steady frequency drift; TOTDEV gives "
                           "tighter intervals at the longest τ.") },
        { QStringLiteral("TDEV, MTIE, TIE rms"),
            QStringLiteral("Time deviation, maximum time interval error and its rms: the time stability over "
                           "τ, in seconds. MTIE is the largest change of the clock's time within any span of "
                           "length τ, the measure telecom timing masks are written in.") },
        { QStringLiteral("Noise type"),
            QStringLiteral("The power law of the dominant noise at τ, told from the data: white PM and "
                           "flicker PM (phase noise, typical of network jitter at short τ), white FM, "
                           "flicker FM and random-walk FM (frequency noise, the oscillator's wander at long "
                           "τ).") },
    };
}
