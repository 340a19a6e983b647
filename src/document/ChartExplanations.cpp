#include "document/ChartExplanations.h"

namespace {

QString Daemon(const ReportWording& w)
{
    return w.Chrony ? QStringLiteral("chronyd") : QStringLiteral("ntpd");
}

QString NotRunning(const ReportWording& w)
{
    return w.Chrony ? QStringLiteral("when chronyd was not running or not logging")
                    : QStringLiteral("when ntpd was not running or not writing statistics");
}

QString ToZero()
{
    return QStringLiteral("the line dropping to zero and coming back");
}

// How a gap shows on a line, for the sentences of the charts that have one.
QString GapOnLine(const ReportWording& w, const QString& dropped)
{
    if (w.IgnoreDataGaps)
        return QStringLiteral("gaps are not marked (\"Ignore data gaps\"): the line joins the samples either side");
    if (w.GapsAsBreaks)
        return QStringLiteral("a gap of more than an hour breaks the line");
    return QStringLiteral("a gap of more than an hour shows as %1").arg(dropped);
}

} // namespace

QString OffsetExplanation(const ReportWording& w)
{
    return QStringLiteral("The local clock's offset from the time %1 steers it to, one point per clock update, "
                          "positive when the local clock is behind%2. The black line gives, for each clock hour, "
                          "the spread of that hour's offsets about their own mean (their RMS once the mean is "
                          "taken off), so a steady bias does not raise it; the last, unfinished hour has none. "
                          "Offsets far outside the usual range are drawn at the chart's edge unless clipping is "
                          "off. A healthy server keeps the offset small and centred on zero: tens of microseconds "
                          "with a reference clock, a millisecond or two over the Internet. A step shows as a "
                          "sudden jump that the line then creeps back from; %3, %4.")
        .arg(Daemon(w),
            w.Chrony ? QStringLiteral(" (the tracking log's \"Offset\" with its sign turned round, as "
                                      "chronyd logs the clock's error rather than its correction)")
                     : QString(),
            GapOnLine(w, ToZero()), NotRunning(w));
}

QString OffsetVsTimeOfDayExplanation(const ReportWording&)
{
    return QStringLiteral("The same offsets folded onto one day, a line of its own colour for each date. "
                          "Lines that rise and fall together at the same hours point to a daily cause, "
                          "such as the room warming up or a nightly job loading the machine; a healthy "
                          "server shows lines that overlap in one narrow band.");
}

QString FrequencyExplanation(const ReportWording& w)
{
    return QStringLiteral("The frequency correction %1 applies to the local oscillator, in parts per million%2. "
                          "It follows the oscillator's temperature, so a slow daily wave is normal; a healthy "
                          "value is steady within a few hundredths of a ppm over hours. A jump marks a restart "
                          "or a step; %3.")
        .arg(Daemon(w),
            w.Chrony ? QStringLiteral(" (the tracking log's \"Freq ppm\", the clock's rate error, with its "
                                      "sign turned round)")
                     : QString(),
            GapOnLine(w, QStringLiteral("a level stretch at the last value before it")));
}

QString FrequencyDeltaExplanation(const ReportWording& w)
{
    return QStringLiteral("The frequency correction less its mean over the loop charts' span, so that small "
                          "changes are easy to see. The smaller and smoother the line, the steadier the "
                          "oscillator; sharp swings together with offset spikes mean the server is "
                          "chasing noisy sources. As on the offset chart, %1.")
        .arg(GapOnLine(w, ToZero()));
}

QString FrequencyVsTimeOfDayExplanation(const ReportWording&)
{
    return QStringLiteral("That frequency change folded onto one day, a line for each date. Lines that "
                          "agree hour by hour show a daily temperature cycle; a healthy, well housed "
                          "server draws a flat bundle.");
}

QString JitterExplanation(const ReportWording& w)
{
    return QStringLiteral("%1, in microseconds, with its moving average over the hours chosen on the right-hand "
                          "axis. Values above the scale chosen are drawn at its top. The report's copy adds "
                          "lines at the 1, 5, 95 and 99 % points of the samples. Low and flat is healthy; "
                          "single spikes are single bad samples, and a raised average over hours means a noisy "
                          "network path or a busy machine; %2.")
        .arg(w.Chrony ? QStringLiteral("The standard deviation chronyd estimates for the clock's offset "
                                       "(the tracking log's \"Offset sd\")")
                      : QStringLiteral("The clock jitter ntpd estimates from the differences of its "
                                       "recent offsets"),
            GapOnLine(w, ToZero()));
}

QString PollIntervalExplanation(const ReportWording& w)
{
    return (w.Chrony ? QStringLiteral("The polling interval of the source chronyd was synchronised to, in seconds, "
                                      "as its measurements log gives it: a power of two that chronyd raises "
                                      "while the source is steady and lowers when it has to correct. A reference "
                                      "clock's updates have no polling interval and draw no point. ")
                     : QStringLiteral("The interval between clock updates, in seconds: a power of two that ntpd "
                                      "raises while the clock is steady and lowers when it has to correct. "))
        + QStringLiteral("A healthy server climbs to its longest interval (often 1024 s) and stays there; "
                         "repeated drops show times of trouble, and a fall to the shortest interval "
                         "follows a restart or a step; %1.")
              .arg(GapOnLine(w, QStringLiteral("the line dropping to 4 s and coming back")));
}

QString HistogramExplanation(const ReportWording& w)
{
    return QStringLiteral("How often each offset drawn on the offset chart occurred, in up to 201 bins, with their "
                          "mean and standard deviation under the chart. %1 The report's copy marks the 1, 5, 50, "
                          "95 and 99 % points and the mean ± one standard deviation. A healthy server draws one "
                          "narrow peak at zero; a wide or lopsided hill means a biased source or an asymmetric "
                          "network path, and a second peak apart from the first a step or a change of source.")
        .arg(w.GapsAsBreaks || w.IgnoreDataGaps
                ? QStringLiteral("It counts the samples as drawn, clipped offsets at the edge.")
                : QStringLiteral("It counts every point of the offset chart as drawn: the zeros of "
                                 "the gap markers too, which raise the bin at zero."));
}

QString StabilityExplanation(const ReportWording&)
{
    return QStringLiteral("The clock's stability over averaging times τ from seconds to days, on logarithmic "
                          "axes: above, the deviations of its frequency; below, those of its time, in "
                          "seconds. The deviations fall as τ grows while noise averages out, then level off "
                          "or rise where the oscillator wanders with temperature; the lower the curves, the "
                          "better the clock. Each bar is a confidence interval from the chi-squared "
                          "distribution: the true deviation lies within it with the probability stated in "
                          "the data (68.3 % unless 95 % was chosen), and it widens where few independent "
                          "samples stand behind a point. A hollow point had too little data for an "
                          "interval. The line under the chart names the dominant noise at short and long "
                          "τ: white or flicker PM is noise of the phase, as network jitter and the "
                          "measurement add it; white, flicker or random-walk FM is noise of the frequency, "
                          "the oscillator's own wander.");
}

QString PeerOffsetExplanation(const ReportWording& w)
{
    return QStringLiteral("Each peer's offset from the local clock, one colour per peer, as %1 measured it%2. "
                          "Good peers agree with each other within a millisecond or so; a peer whose line lies "
                          "apart from the rest is wrong or reached over an asymmetric path, and a peer that stops "
                          "drawing was unreachable.")
        .arg(Daemon(w),
            w.Chrony ? QStringLiteral(" (the measurements log's \"Offset\"; for a reference clock, the "
                                      "refclocks log's \"Cooked offset\")")
                     : QString());
}

QString PeerDelayExplanation(const ReportWording& w)
{
    return QStringLiteral("The round-trip delay to each peer%1. A flat line is a steady network path; spikes "
                          "are congestion, and a step to a new level a changed route. Offsets measured "
                          "through long delays are less certain.")
        .arg(w.Chrony ? QStringLiteral(" (the measurements log's \"Peer del.\"; 0 for a reference clock)") : QString());
}

QString PeerDispersionExplanation(const ReportWording& w)
{
    return w.Chrony ? QStringLiteral("The dispersion chronyd logs with each sample of a peer (the measurements "
                                     "log's \"Peer disp.\", the refclocks log's \"Disp.\"): its estimate of the "
                                     "error the sample carries from the clocks' tolerances. chronyd logs only "
                                     "samples it received, so a peer that stops answering stops drawing.")
                    : QStringLiteral("The dispersion of each peer: ntpd's estimate of the error that builds up in "
                                     "its samples. It stays low for a peer answering regularly and grows in a "
                                     "saw-tooth while a peer is not answering.");
}

QString PeerJitterExplanation(const ReportWording& w)
{
    return (w.Chrony ? QStringLiteral("The jitter of each peer: the standard deviation of its samples from the "
                                      "statistics log's \"Std dev'n\", the latest before each measurement. ")
                     : QStringLiteral("The jitter of each peer's offsets, as ntpd estimates it from the "
                                      "differences of its recent samples. "))
        + QStringLiteral("Low and even for a good peer on a good path; a peer whose jitter is far above "
                         "the others is a poor choice of source.");
}
