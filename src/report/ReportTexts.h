#pragma once

#include "document/ChartExplanations.h"

#include <QString>

#include <vector>

struct ChartRow;

// The words of the report page: a heading and a few sentences for each chart (what it
// shows, how to read it, what a healthy server and a step or a gap look like), and the
// glossary. All plain text; the page escapes it.

// The explanations of the charts that only the report draws: the peer offset with its
// delay band, and the offset and frequency on one chart.
QString PeerBandExplanation(const ReportWording& wording);
QString OffsetFrequencyExplanation(const ReportWording& wording);

// The heading of a chart's section: its tab caption, with the page it belongs to where
// the caption alone would be ambiguous ("Peer offset").
QString ReportChartTitle(const ChartRow& row);

// Two or three sentences on the chart, as its row explains it (ChartExplanations.h for
// the catalogue's charts); a row without an explanation gets a general sentence pointing
// at its data.
QString ReportChartDescription(const ChartRow& row, const ReportWording& wording = {});

// How the loop charts draw a gap in the statistics, as the settings in use draw it.
QString GapRuleText(const ReportWording& wording);

struct GlossaryEntry
{
    QString Term;
    QString Meaning;
};

std::vector<GlossaryEntry> ReportGlossary(const ReportWording& wording = {});
