// HTML for people: no script, no outside resources, every name escaped.
#include "server/web_page.h"

#include "core/utility.h"

namespace spectra::server {

namespace {

constexpr const char* STYLE =
    "body{font-family:sans-serif;margin:1.5em auto;max-width:44em;padding:0 1em;color:#222}"
    "h1{font-size:1.6em}h2{font-size:1.2em;margin-top:1.6em}"
    "table{border-collapse:collapse;width:100%}th,td{padding:.25em .5em;text-align:left}"
    "th{border-bottom:2px solid #888}td.n,th.n{text-align:right}tr:nth-child(even){background:#f2f2f2}"
    "td.v{color:#1a7f37}";

std::string pageStart(std::string_view title) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           escapeHtml(title) + "</title><style>" + STYLE + "</style></head><body>\n";
}

std::string listHeading(Category category) {
    switch (category) {
        case Category::Daily:
            return "Today";
        case Category::Weekly:
            return "This week";
        case Category::AllTime:
            break;
    }
    return "All time";
}

// One list; `heading` is markup already escaped.
std::string section(const std::string& id, const std::string& heading, const std::vector<TopRow>& rows) {
    std::string html = "<section id=\"" + id + "\"><h2>" + heading + "</h2>\n";
    if (rows.empty()) return html + "<p class=\"empty\">No scores yet.</p></section>\n";
    html += "<table><thead><tr><th class=\"n\">#</th><th>Name</th><th>Time</th><th class=\"n\">Score</th>"
            "<th title=\"replayed by the server\">Replayed</th></tr></thead><tbody>\n";
    int place = 0;
    for (const TopRow& row : rows) {
        html += "<tr><td class=\"n\">" + std::to_string(++place) + ".</td><td class=\"name\">" + escapeHtml(row.name) +
                "</td><td>" + utility::FormatTime(row.playTime) + "</td><td class=\"n\">" +
                utility::CommaValue(row.score) + "</td><td class=\"v\">" + (row.verified ? "&#10003;" : "") +
                "</td></tr>\n";
    }
    return html + "</tbody></table></section>\n";
}

}  // namespace

std::string escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string renderHomePage(const std::vector<std::shared_ptr<const TopList>>& lists, const DayList& today,
                           bool browserGame, bool isToday) {
    std::string html = pageStart("Spectra Tiles high scores");
    html += "<h1>Spectra Tiles high scores</h1>\n";
    if (browserGame) html += "<p><a href=\"/play/\">Play in the browser</a></p>\n";
    html += section("TodaysDeal", (isToday ? "Today&#39;s deal, " : "The deal of ") + escapeHtml(today.day),
                    today.rows);
    for (const auto& list : lists)
        html += section(std::string(categoryName(list->category)), listHeading(list->category), list->rows);
    html += "<p><small>Daily counts from 00:00 UTC, weekly from Monday 00:00 UTC. Today&#39;s deal is one board "
            "for everyone; its list holds each device&#39;s first game of the day, replayed move by move. "
            "&#10003; marks a game the server replayed.</small></p>\n</body></html>\n";
    return html;
}

std::string renderNoBrowserGamePage() {
    return pageStart("Not here") +
           "<h1>The browser game is not installed</h1>\n<p>This server has no browser build of Spectra Tiles "
           "to serve. Its operator can point it at one with <code>--web DIR</code>.</p>\n"
           "<p><a href=\"/\">The high scores</a></p>\n</body></html>\n";
}

}  // namespace spectra::server
