#pragma once

#include "report/ReportTable.h"
#include "report/ReportTexts.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One chart's section of the report page.
struct ReportChart
{
    QString Anchor; // the section's id, for the contents' links
    QString Title;
    QString Description;
    QString ImageFile; // file name beside the page; empty: no image could be drawn
    QSize ImageSize; // its size in pixels
    QString CsvFile; // file name beside the page; empty: no data file
    // The same chart drawn narrower, for small screens: its texts keep their size in
    // pixels, so they stay readable where the wide image would shrink. Empty: none.
    QString NarrowImageFile;
    QSize NarrowImageSize;
    // The line under the chart: what it plots, as numbers, and where they come from (a
    // chart of two quantities has a line for each, apart by a line feed).
    QString Stats;
    // One of a set of small charts (one per peer), laid out side by side where room allows.
    bool Small = false;
};

// Everything the report page shows, as plain text (the page escapes it).
struct ReportPage
{
    QString SiteName;
    QString Generated; // the time the page was made, with its zone
    QString PeriodFirst; // the loop charts' first and last sample; empty when none was plotted
    QString PeriodLast;
    QString LoopSpanNote; // what that span is: "the last 12 hours (\"Data hours\") ..."
    QString PeerSpan; // the peer pages' span, as "... to ... UTC"; empty without peers
    QString PeerSpanNote; // "every day read, ..."
    QString ZoneLabel;
    QString LoopFilesLabel = QStringLiteral("Loop statistics"); // "Tracking log" for chronyd's
    QString PeerFilesLabel = QStringLiteral("Peer statistics");
    QStringList LoopFiles; // the statistics files read, as listed
    QStringList PeerFiles;
    QString GapRule; // how a gap in the loop statistics is drawn, one sentence
    QString Version; // "Tallimer 1.0.0.0"

    std::optional<ReportTable> Summary; // nothing: the summary is not available
    QString SummaryCsv;
    std::vector<ReportChart> Charts;
    std::optional<ReportTable> Peers; // nothing: no peer statistics were read
    QString PeersCsv;
    std::vector<GlossaryEntry> Glossary; // empty: the glossary of ntpd's words
};
