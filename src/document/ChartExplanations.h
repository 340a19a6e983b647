#pragma once

#include <QString>

// What the words of a chart's explanation depend on: the program that wrote the
// statistics, and the rule by which the loop charts draw a gap.
struct ReportWording
{
    bool Chrony = false; // chronyd's logs rather than ntpd's statistics files
    bool GapsAsBreaks = false; // "Gaps as breaks": a gap breaks the lines
    bool IgnoreDataGaps = false; // "Ignore data gaps": no gap is marked at all
};

// A chart's explanation in the report.
using ChartExplanation = QString (*)(const ReportWording& wording);

// The explanations the report gives under each chart of the catalogue: what the chart
// shows, how to read it, what a healthy server and a step or a gap look like. Plain
// text, in ntpd's or chronyd's terms as the wording asks.
QString OffsetExplanation(const ReportWording& wording); // "Offset vs. date"
QString OffsetVsTimeOfDayExplanation(const ReportWording& wording); // "Offset vs. time of day"
QString FrequencyExplanation(const ReportWording& wording); // "Frequency vs. date"
QString FrequencyDeltaExplanation(const ReportWording& wording); // "Frequency delta vs. date"
QString FrequencyVsTimeOfDayExplanation(const ReportWording& wording); // "Frequency delta vs. time of day"
QString JitterExplanation(const ReportWording& wording); // the loop's "Jitter"
QString PollIntervalExplanation(const ReportWording& wording); // "Poll Interval"
QString HistogramExplanation(const ReportWording& wording); // the offset histogram
QString StabilityExplanation(const ReportWording& wording); // the stability chart of the Analysis page
QString PeerOffsetExplanation(const ReportWording& wording); // the peers' "Offset"
QString PeerDelayExplanation(const ReportWording& wording); // the peers' "Delay"
QString PeerDispersionExplanation(const ReportWording& wording); // the peers' "Dispersion"
QString PeerJitterExplanation(const ReportWording& wording); // the peers' "Jitter"
