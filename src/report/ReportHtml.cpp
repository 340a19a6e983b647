/*
 * Builds the whole report page as one HTML string from a ReportPage, with its style sheet inline
 * so the page needs no other text file. HtmlWriter collects the output: Raw appends markup as it
 * is, while Text, Element and Link escape the text they are given. ReportHtml writes the sections
 * in a fixed order: header, contents, summary, charts, peers, glossary. WriteContents links
 * "#summary", each chart's Anchor, "#peers" and "#glossary", and these are the ids the section
 * writers give. Text from the page goes through HtmlEscaped, and links to files go through
 * RelativeLink.
 */
#include "report/ReportHtml.h"

#include "report/ReportPage.h"
#include "report/ReportTexts.h"

#include <QUrl>

namespace {

// Colours by name, light first; the dark set follows the reader's preference. The chart
// images keep their own light background in both, inside a frame.
const char* const StyleSheet = R"css(
:root {
  color-scheme: light dark;
  --text: #1d2125; --muted: #59636e; --back: #ffffff; --panel: #f4f6f8; --line: #d0d7de;
  --link: #0b57d0; --head: #e8edf2; --note: #fff6d6; --note-line: #e0c060;
}
@media (prefers-color-scheme: dark) {
  :root {
    --text: #e6e8eb; --muted: #a3acb6; --back: #15181c; --panel: #1e2328; --line: #3a424b;
    --link: #8ab4f8; --head: #262d34; --note: #3a3320; --note-line: #8a7434;
  }
  img { filter: brightness(0.92); }
}
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; text-size-adjust: 100%; }
body {
  margin: 0 auto; max-width: 72rem; padding: 1rem; background: var(--back); color: var(--text);
  font: 1rem/1.5 system-ui, -apple-system, "Segoe UI", Roboto, "DejaVu Sans", sans-serif;
}
a { color: var(--link); }
h1 { font-size: 1.75rem; margin: 0.5rem 0 0; overflow-wrap: anywhere; }
h2 { font-size: 1.3rem; margin: 2rem 0 0.5rem; border-bottom: 1px solid var(--line); padding-bottom: 0.25rem; }
.subtitle { margin: 0 0 1rem; color: var(--muted); }
dl.facts { display: grid; grid-template-columns: max-content 1fr; gap: 0.25rem 1rem; margin: 0; }
dl.facts dt { font-weight: 600; }
dl.facts dd { margin: 0; overflow-wrap: anywhere; }
details summary { cursor: pointer; }
ul.files { margin: 0.25rem 0; padding-left: 1.25rem; font-family: ui-monospace, "DejaVu Sans Mono", monospace;
  font-size: 0.875rem; }
nav ol { columns: 2 14rem; margin: 0; padding-left: 1.5rem; }
figure { margin: 0.75rem 0; padding: 0.5rem; background: var(--panel); border: 1px solid var(--line);
  border-radius: 6px; }
figure img { display: block; max-width: 100%; height: auto; margin: 0 auto; }
figcaption { margin-top: 0.5rem; font-size: 0.9rem; }
p.stats { margin: 0.4rem 0 0; font-size: 0.85rem; color: var(--muted); font-variant-numeric: tabular-nums; }
.small-charts { display: grid; grid-template-columns: repeat(auto-fill, minmax(min(100%, 28rem), 1fr));
  gap: 0 1rem; }
.small-charts h2 { font-size: 1.1rem; }
.table-wrap { overflow-x: auto; border: 1px solid var(--line); border-radius: 6px; }
table { border-collapse: collapse; width: 100%; font-size: 0.9rem; font-variant-numeric: tabular-nums; }
th, td { padding: 0.3rem 0.6rem; border-bottom: 1px solid var(--line); text-align: right; white-space: nowrap; }
th:first-child, td:first-child { text-align: left; }
/* The row names stay in view while a wide table scrolls sideways. */
tbody th:first-child, thead th:first-child { position: sticky; left: 0; z-index: 1; background: var(--back);
  box-shadow: 1px 0 0 var(--line); }
thead th:first-child { background: var(--head); z-index: 2; }
thead th { background: var(--head); vertical-align: bottom; white-space: normal; }
tbody tr:last-child td { border-bottom: none; }
.note { background: var(--note); border-left: 4px solid var(--note-line); padding: 0.5rem 0.75rem; }
dl.glossary dt { font-weight: 600; margin-top: 0.5rem; }
dl.glossary dd { margin: 0 0 0 1rem; }
footer { margin-top: 2rem; padding-top: 0.5rem; border-top: 1px solid var(--line); color: var(--muted);
  font-size: 0.85rem; }
@media (max-width: 40rem) {
  body { padding: 0.75rem; }
  dl.facts { grid-template-columns: 1fr; }
  dl.facts dd { margin-bottom: 0.5rem; }
  figure { padding: 0.25rem; }
}
)css";

// Appends to one growing string. Only Text, Element and Link escape; Raw and Link's href go in
// exactly as the caller passes them.
class HtmlWriter
{
public:
    void Raw(const QString& html) { text_ += html; }
    void Raw(const char* html) { text_ += QLatin1StringView(html); }
    void Text(const QString& text) { text_ += HtmlEscaped(text); }
    // <tag>text</tag> and a line end.
    void Element(const char* tag, const QString& text)
    {
        // One arg call with two values fills %1 and %2 in a single pass. Escaped text that
        // contains "%1" is therefore not substituted again. Element("li", "a<b") gives
        // "<li>a&lt;b</li>\n".
        text_ += QStringLiteral("<%1>%2</%1>\n").arg(QLatin1StringView(tag), HtmlEscaped(text));
    }
    void Link(const QString& href, const QString& text)
    {
        text_ += QStringLiteral("<a href=\"%1\">%2</a>").arg(href, HtmlEscaped(text));
    }
    const QString& Result() const { return text_; }

private:
    QString text_;
};

// An empty list writes "none" in place of a details element, so the header row is never blank.
void WriteFileList(HtmlWriter& html, const QStringList& files, const QString& kind)
{
    if (files.isEmpty()) {
        html.Raw("none");
        return;
    }
    // A year of daily files is a long list: it opens on demand, without a script.
    html.Raw("<details><summary>");
    // The first arg fills %1 with the count, and the second fills %2 and %3. With one file the
    // result reads "1 <kind> file"; with 365 files, "365 <kind> files".
    html.Text(QStringLiteral("%1 %2 file%3").arg(files.size()).arg(kind, files.size() == 1 ? "" : "s"));
    html.Raw("</summary>\n<ul class=\"files\">\n");
    for (const QString& file : files)
        html.Element("li", file);
    html.Raw("</ul></details>");
}

// Each branch leaves one <dd> open, and the next Raw closes it before the next <dt>. The Gaps row
// can therefore be left out without unbalancing the list.
void WriteHeader(HtmlWriter& html, const ReportPage& page)
{
    html.Raw("<header>\n");
    html.Element("h1", page.SiteName);
    html.Raw("<p class=\"subtitle\">NTP server statistics</p>\n<dl class=\"facts\">\n");
    html.Raw("<dt>Generated</dt><dd>");
    html.Text(page.Generated);
    html.Raw("</dd>\n<dt>Loop span</dt><dd>");
    // An empty PeriodFirst means no loop values were plotted, and the time zone label is still
    // shown.
    if (page.PeriodFirst.isEmpty())
        html.Text(QStringLiteral("nothing plotted (%1)").arg(page.ZoneLabel));
    else
        html.Text(QStringLiteral("%1 to %2 %3").arg(page.PeriodFirst, page.PeriodLast, page.ZoneLabel));
    if (!page.LoopSpanNote.isEmpty())
        html.Text(QStringLiteral(": ") + page.LoopSpanNote
            + QStringLiteral(". The loop charts and the summary's "
                             "loop rows cover it."));
    html.Raw("</dd>\n<dt>Peer span</dt><dd>");
    // An empty PeerSpan is taken to mean no peer samples. PeerSpanNote is then not shown.
    if (page.PeerSpan.isEmpty())
        html.Text(QStringLiteral("no peer samples shown"));
    else
        html.Text(page.PeerSpan + QStringLiteral(": ") + page.PeerSpanNote
            + QStringLiteral(". The peer charts, the peer table and the summary's peer rows cover it."));
    if (!page.GapRule.isEmpty()) {
        html.Raw("</dd>\n<dt>Gaps</dt><dd>");
        html.Text(page.GapRule);
    }
    html.Raw("</dd>\n<dt>");
    html.Text(page.LoopFilesLabel);
    html.Raw("</dt><dd>");
    WriteFileList(html, page.LoopFiles, page.LoopFilesLabel.toLower());
    html.Raw("</dd>\n<dt>");
    html.Text(page.PeerFilesLabel);
    html.Raw("</dt><dd>");
    WriteFileList(html, page.PeerFiles, page.PeerFilesLabel.toLower());
    html.Raw("</dd>\n</dl>\n</header>\n");
}

// The entries follow the order of the sections in ReportHtml, and the Summary, Peers and Glossary
// entries are always listed.
void WriteContents(HtmlWriter& html, const ReportPage& page)
{
    html.Raw("<nav aria-label=\"Contents\">\n<h2>Contents</h2>\n<ol>\n");
    const auto item = [&html](const QString& anchor, const QString& title) {
        html.Raw("<li>");
        html.Link(QLatin1Char('#') + anchor, title);
        html.Raw("</li>\n");
    };
    item(QStringLiteral("summary"), QStringLiteral("Summary"));
    for (const ReportChart& chart : page.Charts)
        item(chart.Anchor, chart.Title);
    item(QStringLiteral("peers"), QStringLiteral("Peers"));
    item(QStringLiteral("glossary"), QStringLiteral("Glossary"));
    html.Raw("</ol>\n</nav>\n");
}

// The hidden caption labels the table without showing it. The first cell of each row is a row
// header, which the style sheet keeps in view while the table scrolls sideways. Cells are trimmed
// of spaces at either end; row length is not checked against the headers.
void WriteTable(HtmlWriter& html, const ReportTable& table, const QString& label)
{
    html.Raw("<div class=\"table-wrap\">\n<table>\n");
    html.Raw("<caption hidden>");
    html.Text(label);
    html.Raw("</caption>\n<thead><tr>");
    for (const QString& header : table.Headers) {
        html.Raw("<th scope=\"col\">");
        html.Text(header.trimmed());
        html.Raw("</th>");
    }
    html.Raw("</tr></thead>\n<tbody>\n");
    for (const QStringList& row : table.Rows) {
        html.Raw("<tr>");
        for (qsizetype c = 0; c < row.size(); ++c) {
            html.Raw(c == 0 ? "<th scope=\"row\">" : "<td>");
            html.Text(row[c].trimmed());
            html.Raw(c == 0 ? "</th>" : "</td>");
        }
        html.Raw("</tr>\n");
    }
    html.Raw("</tbody>\n</table>\n</div>\n");
}

// An empty file name writes no paragraph, so no link points at a file that was not written.
void WriteDataLink(HtmlWriter& html, const QString& csvFile, const QString& what)
{
    if (csvFile.isEmpty())
        return;
    html.Raw("<p>");
    html.Link(RelativeLink(csvFile), QStringLiteral("Data of the %1 (CSV)").arg(what));
    html.Raw("</p>\n");
}

// Page.Summary being empty gives a note in its place. The section and its anchor stay, so the
// contents link still lands.
void WriteSummary(HtmlWriter& html, const ReportPage& page)
{
    html.Raw("<section id=\"summary\">\n<h2>Summary</h2>\n");
    if (page.Summary) {
        html.Element("p",
            QStringLiteral("Each row summarises the samples of its span (see the header): a loop row those of the "
                           "loop span, a peer row those its peer's charts show over the peer span. Points drawn "
                           "only to mark a gap are not samples."));
        WriteTable(html, *page.Summary, QStringLiteral("Summary"));
        WriteDataLink(html, page.SummaryCsv, QStringLiteral("summary"));
    } else {
        html.Raw("<p class=\"note\">No summary: no values were plotted.</p>\n");
    }
    html.Raw("</section>\n");
}

// The id is escaped, since Anchor is placed inside a quoted attribute. Without an image the figure
// holds only a note, but the stats line and CSV link are still written.
void WriteChart(HtmlWriter& html, const ReportChart& chart)
{
    html.Raw(QStringLiteral("<section id=\"%1\">\n").arg(HtmlEscaped(chart.Anchor)));
    html.Element("h2", chart.Title);
    html.Element("p", chart.Description);
    html.Raw("<figure>\n");
    if (chart.ImageFile.isEmpty()) {
        html.Raw("<p class=\"note\">No image could be drawn for this chart.</p>\n");
    } else {
        const QString link = RelativeLink(chart.ImageFile);
        // The image links to its own file, so it can be opened at full size.
        html.Raw(QStringLiteral("<a href=\"%1\">").arg(link));
        if (!chart.NarrowImageFile.isEmpty()) {
            // A small screen gets the narrower drawing, whose texts keep their size.
            html.Raw(QStringLiteral("<picture><source media=\"(max-width: 40rem)\" srcset=\"%1\" width=\"%2\" "
                                    "height=\"%3\">")
                         .arg(RelativeLink(chart.NarrowImageFile))
                         .arg(chart.NarrowImageSize.width())
                         .arg(chart.NarrowImageSize.height()));
        }
        // Width and height give the image's size before it loads, and the style sheet scales it
        // down to fit.
        html.Raw(QStringLiteral("<img src=\"%1\" width=\"%2\" height=\"%3\" alt=\"%4\">")
                     .arg(link)
                     .arg(chart.ImageSize.width())
                     .arg(chart.ImageSize.height())
                     .arg(HtmlEscaped(QStringLiteral("Chart: ") + chart.Title)));
        if (!chart.NarrowImageFile.isEmpty())
            html.Raw("</picture>");
        html.Raw("</a>\n");
    }
    if (!chart.Stats.isEmpty()) {
        html.Raw("<p class=\"stats\">");
        // Escaping comes before the '\n' to <br> step, so the inserted <br> is not escaped itself.
        // "Offset: …\nFrequency: …" shows on two lines.
        html.Raw(HtmlEscaped(chart.Stats).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        html.Raw("</p>\n");
    }
    if (!chart.CsvFile.isEmpty()) {
        html.Raw("<figcaption>");
        html.Link(RelativeLink(chart.CsvFile), QStringLiteral("Data of this chart (CSV)"));
        html.Raw("</figcaption>\n");
    }
    html.Raw("</figure>\n</section>\n");
}

// The charts in order; a run of small charts shares a grid.
void WriteCharts(HtmlWriter& html, const std::vector<ReportChart>& charts)
{
    for (std::size_t c = 0; c < charts.size(); ++c) {
        // A div opens at the first small chart of a run and closes after its last. For the pattern
        // large, small, small, large, it opens before index 1 and closes after index 2; a lone
        // small chart both opens and closes one.
        const bool opens = charts[c].Small && (c == 0 || !charts[c - 1].Small);
        const bool closes = charts[c].Small && (c + 1 == charts.size() || !charts[c + 1].Small);
        if (opens)
            html.Raw("<div class=\"small-charts\">\n");
        WriteChart(html, charts[c]);
        if (closes)
            html.Raw("</div>\n");
    }
}

// Mirrors WriteSummary: without a peer table the section still stands with a note, so its contents
// link lands.
void WritePeers(HtmlWriter& html, const ReportPage& page)
{
    html.Raw("<section id=\"peers\">\n<h2>Peers</h2>\n");
    if (page.Peers) {
        html.Element("p",
            QStringLiteral("Each peer's samples in the period: their number and the mean, spread and extremes of "
                           "its offset, delay, dispersion and jitter, as the program's peer table shows them."));
        WriteTable(html, *page.Peers, QStringLiteral("Peers"));
        WriteDataLink(html, page.PeersCsv, QStringLiteral("peer table"));
    } else {
        html.Raw("<p class=\"note\">No peer statistics were read.</p>\n");
    }
    html.Raw("</section>\n");
}

void WriteGlossary(HtmlWriter& html, const std::vector<GlossaryEntry>& glossary)
{
    html.Raw("<section id=\"glossary\">\n<h2>Glossary</h2>\n<dl class=\"glossary\">\n");
    for (const GlossaryEntry& entry : glossary) {
        html.Element("dt", entry.Term);
        html.Element("dd", entry.Meaning);
    }
    html.Raw("</dl>\n</section>\n");
}

} // namespace

// Replaces the five characters that can end an element's text or a quoted attribute. "a<b & 'c'"
// becomes "a&lt;b &amp; &#39;c&#39;". The reserve is only a lower bound, as each replacement adds
// characters.
QString HtmlEscaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            escaped += QLatin1StringView("&amp;");
            break;
        case '<':
            escaped += QLatin1StringView("&lt;");
            break;
        case '>':
            escaped += QLatin1StringView("&gt;");
            break;
        case '"':
            escaped += QLatin1StringView("&quot;");
            break;
        case '\'':
            escaped += QLatin1StringView("&#39;");
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

QString RelativeLink(const QString& fileName)
{
    // toPercentEncoding encodes every byte except letters, digits and "-._~", so "a b.csv" becomes
    // "a%20b.csv". '/' is encoded too, so the link names a file beside index.html rather than a
    // path.
    return HtmlEscaped(QString::fromLatin1(QUrl::toPercentEncoding(fileName)));
}

QString ReportHtml(const ReportPage& page)
{
    HtmlWriter html;
    html.Raw("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
             "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
             "<meta name=\"color-scheme\" content=\"light dark\">\n");
    // The version goes into the generator meta tag escaped, since it sits inside a quoted
    // attribute.
    html.Raw(QStringLiteral("<meta name=\"generator\" content=\"%1\">\n").arg(HtmlEscaped(page.Version)));
    html.Element("title", page.SiteName + QStringLiteral(" \u2013 NTP statistics"));
    html.Raw("<style>");
    html.Raw(StyleSheet);
    html.Raw("</style>\n</head>\n<body>\n");
    WriteHeader(html, page);
    WriteContents(html, page);
    html.Raw("<main>\n");
    WriteSummary(html, page);
    WriteCharts(html, page.Charts);
    WritePeers(html, page);
    // An empty glossary on the page falls back to ReportGlossary(), so the Glossary contents entry
    // always has entries to land on.
    WriteGlossary(html, page.Glossary.empty() ? ReportGlossary() : page.Glossary);
    html.Raw("</main>\n<footer>");
    // Text escapes the version here too, as it does everywhere page text is written.
    html.Text(QStringLiteral("Made by %1.").arg(page.Version));
    html.Raw("</footer>\n</body>\n</html>\n");
    return html.Result();
}
