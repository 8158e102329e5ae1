// HTML for people: no script, no outside resources, every name escaped.
#include "server/web_page.h"

#include <algorithm>

#include "core/constants.h"
#include "core/utility.h"

namespace spectra::server {

namespace {

// Builds each HTML page as one string from data the caller passes in, and keeps no state between
// calls. A page begins with a shared head that carries this style sheet inline and leaves the body
// open; each renderer adds its parts and closes the body itself. Score lists share one table
// builder, while the replay page joins a board, a word column and links that carry the turn in
// their address. Player names are escaped where they are inserted, but headings and link labels
// arrive as finished markup. The class names here must match those the functions below write.
constexpr const char* STYLE =
    "body{font-family:sans-serif;margin:1.5em auto;max-width:44em;padding:0 1em;color:#222}"
    "h1{font-size:1.6em}h2{font-size:1.2em;margin-top:1.6em}"
    "table{border-collapse:collapse;width:100%}th,td{padding:.25em .5em;text-align:left}"
    "th{border-bottom:2px solid #888}td.n,th.n{text-align:right}tr:nth-child(even){background:#f2f2f2}"
    "td.v{color:#1a7f37}td.v a{color:#1a7f37}"
    // The replay: the board, the word's column beside it, the words played so far.
    ".play{display:flex;gap:1.2em;flex-wrap:wrap;align-items:flex-start}"
    ".board{display:grid;grid-template-columns:repeat(5,2.6em);gap:.3em}"
    ".column{display:grid;grid-template-rows:repeat(11,2.2em);gap:.2em}"
    ".t{width:2.6em;height:2.6em;border-radius:.35em;color:#fff;font-weight:bold;display:flex;"
    "align-items:center;justify-content:center;position:relative;font-size:1.1em}"
    ".column .t{width:2.2em;height:2.2em;font-size:1em}"
    ".t small{position:absolute;right:.2em;bottom:.05em;font-size:.55em}"
    ".t.h::after{content:attr(data-h);position:absolute;left:.2em;top:.05em;font-size:.5em;"
    "font-weight:normal}"
    ".t.red{background:#c8102e}.t.blue{background:#1f5fbf}.t.green{background:#2e8b3a}"
    ".t.yellow{background:#d9a400;color:#222}.t.purple{background:#7b3fa0}"
    ".t.empty,.t.site{background:#e4e4e4;color:#666;font-size:.7em}.t.used{outline:3px solid #111}"
    ".t.s1,.t.s2{background:#bcd8f5}.t.s3,.t.s4{background:#f5c4bc}"
    ".steps a,.steps span{margin-right:.8em}ol.words li.now{font-weight:bold}";

// The title is escaped here, so callers pass it raw; escaping it first would show the entities to
// the reader.
std::string pageStart(std::string_view title) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           escapeHtml(title) + "</title><style>" + STYLE + "</style></head><body>\n";
}

// AllTime leaves the switch for the shared return, which also covers a value outside the enum.
// Without a default label, a compiler can still warn about a category that is not handled.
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

// The replayed mark, and for a row whose game can be watched, the way to its replay.
std::string replayedCell(const TopRow& row) {
    if (!row.verified) return "";
    // A replayed game without a positive number has no page to link to and gets the bare mark.
    if (row.gameId <= 0) return "&#10003;";
    return "<a href=\"/replay/" + std::to_string(row.gameId) +
           "\" title=\"watch this game move by move\">&#10003; watch</a>";
}

// One list; `heading` is markup already escaped.
std::string section(const std::string& id, const std::string& heading, const std::vector<TopRow>& rows) {
    std::string html = "<section id=\"" + id + "\"><h2>" + heading + "</h2>\n";
    // An empty list closes its section here, before a table is opened.
    if (rows.empty()) return html + "<p class=\"empty\">No scores yet.</p></section>\n";
    html += "<table><thead><tr><th class=\"n\">#</th><th>Name</th><th>Time</th><th class=\"n\">Score</th>"
            "<th title=\"replayed by the server\">Replayed</th></tr></thead><tbody>\n";
    // The place is only the row's position, so rows must arrive in rank order, and equal scores
    // still get different places.
    int place = 0;
    for (const TopRow& row : rows) {
        html += "<tr><td class=\"n\">" + std::to_string(++place) + ".</td><td class=\"name\">" + escapeHtml(row.name) +
                "</td><td>" + utility::FormatTime(row.playTime) + "</td><td class=\"n\">" +
                utility::CommaValue(row.score) + "</td><td class=\"v\">" + replayedCell(row) +
                "</td></tr>\n";
    }
    return html + "</tbody></table></section>\n";
}

}  // namespace

// Covers both quote characters too, so the result fits element text as well as a quoted attribute.
// Other bytes pass unchanged, which keeps UTF-8 names whole. Apply it exactly once: a second pass
// would escape the ampersands of the first.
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
    // section takes its heading as markup, so the day is escaped here and the apostrophe is
    // already an entity.
    html += section("TodaysDeal", (isToday ? "Today&#39;s deal, " : "The deal of ") + escapeHtml(today.day),
                    today.rows);
    // Lists appear in the order given, and each pointer must be non-null. The category name
    // becomes the id of the section.
    for (const auto& list : lists)
        html += section(std::string(categoryName(list->category)), listHeading(list->category), list->rows);
    html += "<p><small>Daily counts from 00:00 UTC, weekly from Monday 00:00 UTC. Today&#39;s deal is one board "
            "for everyone; its list holds each device&#39;s first game of the day, replayed move by move. "
            "&#10003; marks a game the server replayed; follow it to watch the game move by move.</small></p>\n"
            "</body></html>\n";
    return html;
}

namespace {

const char* siteLabel(char digit) {
    switch (digit) {
        case '1':
            return "DL";
        case '2':
            return "TL";
        case '3':
            return "DW";
        case '4':
            return "TW";
        // Any other digit, such as the '0' of a plain site, gives an empty string rather than
        // null, because callers build a std::string from the result.
        default:
            return "";
    }
}

// extraClass is appended straight to the color name and so must begin with a space: " h used" on a
// red tile gives "t red h used". The style sheet shows heightNote only on tiles with the class h,
// so a caller that passes a note must pass that class too.
std::string tileHtml(const BoardTile& tile, const std::string& extraClass, const std::string& heightNote) {
    const char letter = tile.character;
    std::string html = "<div class=\"t " + std::string(colorName(tile.color)) + extraClass + "\"";
    if (!heightNote.empty()) html += " data-h=\"" + heightNote + "\"";
    return html + ">" + std::string(1, letter) + "<small>" + Constants::CharacterValueText(letter) +
           "</small></div>";
}

std::string boardHtml(const std::vector<TileStack>& board, const std::vector<int>& used) {
    std::string html = "<div class=\"board\" id=\"board\">";
    for (std::size_t i = 0; i < board.size(); ++i) {
        const TileStack& stack = board[i];
        // An empty stack still gets a cell, otherwise every later stack would move up one place in
        // the grid.
        if (stack.empty()) {
            html += "<div class=\"t empty\"></div>";
            continue;
        }
        // Stacks are numbered from 1 in the word's record, so board index 0 is matched against 1.
        const bool isUsed = std::find(used.begin(), used.end(), static_cast<int>(i + 1)) != used.end();
        html += tileHtml(stack.front(), std::string(" h") + (isUsed ? " used" : ""),
                         std::to_string(stack.size()));
    }
    return html + "</div>";
}

// The column of the word's turn: its letters on the first sites, the rest of the sites empty.
std::string columnHtml(const std::string& sites, const WordRecord* word) {
    std::string html = "<div class=\"column\" id=\"column\">";
    for (std::size_t k = 0; k < sites.size(); ++k) {
        // Letter k lies on site k, and Pattern is read at the same index, so it must be at least
        // as long as Word. A null word leaves each site empty.
        if (word && k < word->Word.size()) {
            // A pattern character that names no color falls back to red instead of failing the
            // page.
            const auto color = colorFromInitial(word->Pattern[k]).value_or(TileColor::Red);
            // A letter on a bonus site keeps the site's mark in its corner.
            const std::string bonus = siteLabel(sites[k]);
            html += tileHtml(BoardTile{color, word->Word[k]}, bonus.empty() ? "" : " h", bonus);
        } else {
            // The site's digit becomes its class: '3' gives s3, labeled DW. Those rules come after
            // the one for .site in the style sheet and override its gray; '0' gives s0, which has
            // no rule, so a plain site stays gray.
            html +=
                "<div class=\"t site s" + std::string(1, sites[k]) + "\">" + siteLabel(sites[k]) + "</div>";
        }
    }
    return html + "</div>";
}

// text is inserted as markup, since callers pass entities for the arrows. The ampersand before
// play is written as an entity because it stands inside an attribute.
std::string turnLink(std::int64_t id, std::size_t turn, bool playing, const char* text, const char* rel) {
    return "<a rel=\"" + std::string(rel) + "\" href=\"/replay/" + std::to_string(id) +
           "?turn=" + std::to_string(turn) + (playing ? "&amp;play=1" : "") + "\">" + text + "</a>";
}

}  // namespace

// Turn 0 is the deal before any word, and turn n shows the play of word n, which is entry n - 1 of
// both words and replay.turns.
std::string renderReplayPage(const LeaderboardService::Watchable& game, const GameReplay& replay,
                             std::size_t turn, bool playing) {
    const std::vector<WordRecord>& words = game.record.Words;
    const std::size_t last = replay.turns.size();
    // The clamp must come before the test for the last turn: with 5 turns, a request for turn 9
    // becomes 5 and then also stops playing. That test ends the chain of refreshes and keeps turn
    // + 1 within the game.
    if (turn > last) turn = last;
    if (turn == last) playing = false;
    std::string html = pageStart("Spectra Tiles: " + game.name + "'s game");
    if (playing) {
        // Moves on by itself; the page's own links stop it.
        const std::string next =
            "/replay/" + std::to_string(game.id) + "?turn=" + std::to_string(turn + 1) + "&amp;play=1";
        // The first "</head>" is the real one, because a name in the title has its angle brackets
        // escaped. The page loads its successor after one second.
        html.insert(html.find("</head>"), "<meta http-equiv=\"refresh\" content=\"1; url=" + next + "\">");
    }
    html += "<h1>" + escapeHtml(game.name) + "&#39;s game</h1>\n";
    // This return comes before words or turns are indexed, so an unverified game shows only the
    // reason.
    if (!replay.verdict.verified) {
        return html + "<p id=\"message\">This game cannot be watched: " + escapeHtml(replay.verdict.reason) +
               "</p>\n<p><a href=\"/\">The high scores</a></p>\n</body></html>\n";
    }
    const std::int64_t score = turn == 0 ? 0 : replay.turns[turn - 1].scoreAfter;
    // word is null exactly when turn is 0; the code below relies on this when it picks the text,
    // the column and the framed stacks.
    const WordRecord* word = turn == 0 ? nullptr : &words[turn - 1];
    std::string where =
        game.record.Day ? "today&#39;s deal of " + escapeHtml(*game.record.Day) : "a deal of the service";
    // These totals come from the game's record, while the running score further down comes from
    // the replay.
    html += "<p>" + std::to_string(words.size()) + " words on " + where + ", " +
            utility::CommaValue(game.record.TotalScore) + " points in " +
            utility::FormatTime(game.record.TotalGameTime) + ".</p>\n";
    html += "<p id=\"turn\"><strong>" +
            (turn == 0 ? std::string("The deal")
                       : "Word " + std::to_string(turn) + " of " + std::to_string(last) + ": " +
                             escapeHtml(word->Word) + ", " + utility::CommaValue(word->Value) + " points") +
            "</strong> &middot; score <span id=\"score\">" + utility::CommaValue(score) + "</span></p>\n";
    html += "<p class=\"steps\">";
    // A step that is not possible is drawn as a plain span, so the row keeps its layout on the
    // first and last turn.
    html += turn > 0 ? turnLink(game.id, 0, false, "&laquo; Deal", "first") : "<span>&laquo; Deal</span>";
    // turn is unsigned, so turn - 1 is formed only when turn is above 0.
    html +=
        turn > 0 ? turnLink(game.id, turn - 1, false, "&lsaquo; Back", "prev") : "<span>&lsaquo; Back</span>";
    // Pause links to this same turn without play, and Play goes straight to the next one. At turn
    // 2 of 5, Play opens turn 3, which refreshes to 4 and then 5, where neither link is shown.
    if (playing)
        html += turnLink(game.id, turn, false, "Pause", "pause");
    else if (turn < last)
        html += turnLink(game.id, turn + 1, true, "Play", "play");
    html += turn < last ? turnLink(game.id, turn + 1, false, "Next &rsaquo;", "next")
                        : "<span>Next &rsaquo;</span>";
    html +=
        turn < last ? turnLink(game.id, last, false, "Last &raquo;", "last") : "<span>Last &raquo;</span>";
    html += "</p>\n<div class=\"play\">";
    // The deal shows the first word's column still empty.
    const WordRecord& sitesOf = word ? *word : words.front();
    // A record without sites gets SITE_COUNT zeros, which draws the column with plain sites only.
    html += columnHtml(sitesOf.Sites.value_or(std::string(SITE_COUNT, '0')), word);
    // Turns 0 and 1 draw the same board, turns[0].board; turn 1 adds the frames around the stacks
    // its word used. finalBoard is needed only when the replay has no turns.
    const std::vector<TileStack>& board =
        turn == 0 ? (last ? replay.turns[0].board : replay.finalBoard) : replay.turns[turn - 1].board;
    html += boardHtml(board, word && word->Stacks ? *word->Stacks : std::vector<int>{});
    html += "<ol class=\"words\">";
    // Lists just the words up to this turn and marks the newest, so the deal shows an empty list.
    for (std::size_t i = 0; i < turn; ++i) {
        html += std::string("<li") + (i + 1 == turn ? " class=\"now\"" : "") + ">" +
                escapeHtml(words[i].Word) + " " + utility::CommaValue(words[i].Value) + "</li>";
    }
    html +=
        "</ol></div>\n<p><small>Each tile shows its letter and value, and how many tiles its stack still "
        "holds; "
        "the framed tiles are the word&#39;s. DL, TL: double and triple letter; DW, TW: double and triple "
        "word.</small></p>\n<p><a href=\"/\">The high scores</a></p>\n</body></html>\n";
    return html;
}

std::string renderNoReplayPage() {
    return pageStart("Not on the lists") +
           "<h1>No such game</h1>\n<p>No game on the lists has this number, or it has left every list and is "
           "no longer kept.</p>\n<p><a href=\"/\">The high scores</a></p>\n</body></html>\n";
}

std::string renderChallengePage(const ChallengeList& list, bool browserGame) {
    // Splits the code after characters 4, 8 and 12, so "ABCDEFGHJKLMNPQR" reads
    // "ABCD-EFGH-JKLM-NPQR". The code needs at least 12 characters, as substr throws when it
    // starts past the end. The dashes are for display only: the link to the game carries the code
    // without them.
    const std::string grouped = list.code.substr(0, 4) + "-" + list.code.substr(4, 4) + "-" + list.code.substr(8, 4) +
                                "-" + list.code.substr(12);
    std::string html = pageStart("Spectra Tiles challenge " + grouped);
    html += "<h1>Challenge <span style=\"white-space:nowrap\">" + escapeHtml(grouped) + "</span></h1>\n<p>One deal, the same board and drop sites for "
            "everyone who has the code. " +
            std::to_string(list.players) + (list.players == 1 ? " player" : " players") + " so far.</p>\n";
    // The code is checked before it gets here, so it is letters and digits alone.
    if (browserGame) html += "<p><a href=\"/play/?deal=" + list.code + "\">Play this deal in the browser</a></p>\n";
    html += section("Challenge", "The challenge&#39;s list", list.rows);
    html += "<p><small>The list holds each device&#39;s first game of this deal, replayed move by move. A game of a "
            "challenge dealt to someone else ranks here only, not on the other lists. "
            "<a href=\"/\">All high scores</a></small></p>\n</body></html>\n";
    return html;
}

// why is plain text and is escaped here, so callers must not pass markup.
std::string renderNoChallengePage(std::string_view why) {
    return pageStart("No challenge") + "<h1>No challenge here</h1>\n<p>" + escapeHtml(why) +
           "</p>\n<p><a href=\"/\">The high scores</a></p>\n</body></html>\n";
}

std::string renderNoBrowserGamePage() {
    return pageStart("Not here") +
           "<h1>The browser game is not installed</h1>\n<p>This server has no browser build of Spectra Tiles "
           "to serve. Its operator can point it at one with <code>--web DIR</code>.</p>\n"
           "<p><a href=\"/\">The high scores</a></p>\n</body></html>\n";
}

}  // namespace spectra::server
