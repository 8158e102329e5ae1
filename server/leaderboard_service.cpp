// Checking, storing and ranking games; the lists as the game and the web page read them.
#include "server/leaderboard_service.h"

#include <sys/random.h>

#include <cerrno>

#include "core/daily_deal.h"
#include "core/json_document.h"
#include "core/move_log.h"
#include "core/replay.h"
#include "server/read_side.h"

namespace spectra::server {

template <class Work>
auto LeaderboardService::readLists(Work&& work) {
    return reads_ ? reads_->run(work) : work(store_);
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    std::size_t got = 0;
    while (got < bytes) {
        const ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw StoreError("the system's random source failed");
        }
        got += static_cast<std::size_t>(n);
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        out += hex[b >> 4];
        out += hex[b & 0x0F];
    }
    return out;
}

// At most `bytes` bytes of a UTF-8 text, never cutting a character in two.
static std::string utf8Prefix(const std::string& text, std::size_t bytes) {
    if (text.size() <= bytes) return text;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

std::string LeaderboardService::newDeviceId(std::int64_t market) {
    const std::string id = randomHex(16);
    store_.recordDevice(id, market, clock_.unixSeconds());
    return encodeDocument({{"DeviceId", id}});
}

Reply LeaderboardService::submit(const Submission& submission) {
    const Verdict verdict = verifier_.verify(submission.name, submission.gameData);
    StoredGame game;
    game.deviceId = submission.deviceId;
    game.market = submission.market;
    game.data = encodeDocument(submission.gameData);
    game.gameKey = digestKey(game.data);
    game.name = submission.name;
    if (verdict.record) {
        game.score = verdict.record->TotalScore;
        game.playTime = verdict.record->TotalGameTime;
    }
    game.accepted = verdict.accepted;
    game.reason = verdict.reason;
    if (!verdict.accepted) {
        // A refused game is kept as its key (a digest of the whole body), its reason and a name
        // cut short: junk sent at the rate limits costs a few hundred bytes a game, not 64 KB.
        game.data.clear();
        game.name = utf8Prefix(game.name, MAX_REFUSED_TEXT_BYTES);
        game.reason = utf8Prefix(game.reason, MAX_REFUSED_TEXT_BYTES);
    }
    game.submittedAt = clock_.unixSeconds();
    ReplayVerdict replay;
    if (verdict.accepted) {
        replay = replayGame(dictionary_, *verdict.record);
        game.verified = replay.verified;
        if (verdict.record->Day) {
            game.day = *verdict.record->Day;
            game.rankOnDay = game.verified && !verdict.record->Practice && withinWindow(game.day, game.submittedAt);
        }
    }
    Reply reply = store_.submit(game, [&](const Placing& placing) {
        if (!verdict.accepted) return Reply{422, encodeDocument({{"Accepted", false}, {"Reason", verdict.reason}})};
        nlohmann::json body{{"Accepted", true}, {"Rank", placing.rank}, {"Verified", replay.verified}};
        if (!replay.verified) body["VerifyReason"] = replay.reason;
        if (!game.day.empty()) {
            body["Day"] = game.day;
            body["DailyRank"] = game.rankOnDay ? placing.dailyRank : 0;
            body["DailyPlayers"] = placing.dailyPlayers;
        }
        return Reply{200, encodeDocument(body)};
    });
    if (verdict.accepted && reply.status == 200) invalidateLists(game);
    return reply;
}

std::string LeaderboardService::today() const {
    return utcDay(clock_.unixSeconds());
}

bool LeaderboardService::withinWindow(const std::string& day, std::int64_t now) {
    for (int d = -DAY_WINDOW; d <= DAY_WINDOW; ++d) {
        if (utcDay(now + std::int64_t{d} * 86400) == day) return true;
    }
    return false;
}

nlohmann::json LeaderboardService::rowsJson(const std::vector<TopRow>& rows) {
    nlohmann::json ranks = nlohmann::json::array();
    for (const TopRow& row : rows) {
        ranks.push_back(
            {{"Name", row.name}, {"PlayTime", row.playTime}, {"Score", row.score}, {"Verified", row.verified}});
    }
    return ranks;
}

DayList LeaderboardService::day(const std::string& day) {
    const auto build = [&] {
        auto list = std::make_shared<DayList>();
        list->day = day;
        list->builtAt = std::chrono::steady_clock::now();
        list->rows = readLists([&](LeaderboardStore& s) { return s.topOfDay(day, TOP_LIST_LENGTH); });
        list->json = encodeDocument({{"Day", day}, {"Ranks", rowsJson(list->rows)}});
        return list;
    };
    // Today's is the one every player asks for; another day is read as asked.
    if (day == today()) return *todayCache_.get(day, build);
    return *build();
}

// A list of TOP_LIST_LENGTH rows changes only for a game that goes above its last row (a device
// already on it with a worse game keeps its row); the order is score, then the longer time.
static bool mayEnter(const std::vector<TopRow>& rows, const StoredGame& game) {
    if (rows.size() < static_cast<std::size_t>(TOP_LIST_LENGTH)) return true;
    const TopRow& last = rows.back();
    return game.score > last.score || (game.score == last.score && game.playTime > last.playTime);
}

void LeaderboardService::invalidateLists(const StoredGame& game) {
    for (auto& cached : cache_) cached.expireIf([&](const TopList& list) { return mayEnter(list.rows, game); });
    if (game.rankOnDay)
        todayCache_.expireIf([&](const DayList& list) { return list.day != game.day || mayEnter(list.rows, game); });
}

bool LeaderboardService::isStale(std::chrono::steady_clock::time_point builtAt) {
    return std::chrono::steady_clock::now() - builtAt > LIST_TTL + std::chrono::seconds(1);
}

std::shared_ptr<const TopList> LeaderboardService::top(Category category) {
    const std::int64_t now = clock_.unixSeconds();
    return cache_[categoryNumber(category) - 1].get(periodStart(category, now), [&] {
        auto list = std::make_shared<TopList>();
        list->category = category;
        list->builtAt = std::chrono::steady_clock::now();
        list->rows = readLists([&](LeaderboardStore& s) { return s.top(category, now, TOP_LIST_LENGTH); });
        list->json = encodeDocument({{"Category", categoryNumber(category)}, {"Ranks", rowsJson(list->rows)}});
        return list;
    });
}

}  // namespace spectra::server
