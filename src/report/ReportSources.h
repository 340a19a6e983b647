#pragma once

#include <QString>
#include <QStringList>

class StatisticsDocument;
struct ReadingResult;

// Where the report's numbers come from: which program wrote the statistics, the spans
// the two kinds of pages cover, and the files read as the page lists them.

// Whether the loop statistics read are chronyd's (its tracking log) rather than ntpd's
// loopstats; the peer files always come from the same program.
bool StatisticsAreChrony(const ReadingResult& files);

// A span of time as the page writes it: "2023-02-25 04:53 to 2023-02-25 12:00 UTC";
// empty when first > last.
QString SpanText(double first, double last, const QString& zoneLabel);

// The two periods of the page. The loop charts and the loop rows of the summary cover
// the "Data hours" of the newest data set; the peer pages cover every day read, or the
// last N days of the command line. Empty texts where nothing was plotted.
struct ReportSpans
{
    QString Loop; // the times, SpanText
    QString LoopNote; // "the last 12 hours of data (\"Data hours\"), 2,701 samples"
    QString Peer;
    QString PeerNote; // "every day read" or "the last 2 days read"
};
ReportSpans DescribeSpans(const StatisticsDocument& document, int plotHours);

// The files read, as the page lists them: by name relative to the folder given (a
// directory opened, or the folder the files chosen have in common), or in full.
QStringList ListedFiles(const QStringList& files, const QString& given, bool full);
