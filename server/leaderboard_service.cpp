// Checking, storing and ranking games; the lists as the game and the web page read them.
#include "server/leaderboard_service.h"

#include <sys/random.h>

#include <cerrno>

#include "core/challenge_code.h"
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

// Turns device registrations and submitted games into store calls and JSON replies, and serves the
// ranked lists. A submission is verified, replayed only if accepted, then handed to the store with
// a callback that words the reply once the game's places are known. An accepted game empties the
// per-category cache, which top() refills on the next request; day lists are read from the store
// each time.
std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    std::size_t got = 0;
    // getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop
    // continues from what has arrived.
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
        // A plain char may be signed, and a negative value would index before the table. Byte 0xAF
        // gives "a" then "f".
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

std::optional<std::string> LeaderboardService::newDeviceId(std::int64_t market, const std::string& address) {
    const std::string id = randomHex(16);
    // The address is kept only as a digest, and only for the hour it counts.
    if (!store_.recordDeviceFor(id, market, digestKey(address), limits_.deviceIdsPerAddress, clock_.unixSeconds()))
        return std::nullopt;
    return encodeDocument({{"DeviceId", id}});
}

Reply LeaderboardService::newDeal(std::string_view body) {
    const auto error = [](int status, const std::string& why) { return Reply{status, encodeDocument({{"Error", why}})}; };
    const auto decoded = decodeDocument(body);
    if (!decoded || !decoded->is_object()) return error(400, "the body is not a JSON object");
    const auto application = readInteger(*decoded, "applicationId");
    if (!application || *application != APPLICATION_ID) return error(400, "applicationId must be 1");
    const auto device = readString(*decoded, "deviceId");
    if (!device || !isPlainText(*device, MAX_DEVICE_ID_BYTES))
        return error(400, "deviceId must be a text of 1 to 128 bytes");
    if (!store_.deviceIssued(*device)) return error(403, "the device id is not one this service issued");
    // 64 bits from the secure source, in the form a game carries them.
    const std::string seed = randomHex(8);
    if (!store_.recordDeal(seed, *device, limits_.dealsPerDevice, clock_.unixSeconds()))
        return error(429, "this device has had its deals for the hour; a game dealt on the device plays on");
    return Reply{200, encodeDocument({{"Seed", seed}})};
}

namespace {

// Every word's stacks and column, as the continuation and copy checks compare them.
std::string movesOf(const PublicRecord& record) {
    std::string moves;
    for (const WordRecord& w : record.Words) {
        if (!moves.empty()) moves += ';';
        for (std::size_t k = 0; k < w.Stacks->size(); ++k) moves += (k ? "," : "") + std::to_string((*w.Stacks)[k]);
        moves += '/' + *w.Sites;
    }
    return moves;
}

// A turn longer than the game's clock allows, or empty.
std::string implausibleTime(const PublicRecord& record) {
    double previous = 0;
    for (std::size_t i = 0; i <= record.Words.size(); ++i) {
        const double at = i < record.Words.size() ? record.Words[i].GameTimeWhenCreated : record.TotalGameTime;
        if (at - previous > LeaderboardService::MAX_TURN_MS) {
            return "TotalGameTime: turn " + std::to_string(i + 1) + " took more than the 2 hours a turn of a game may";
        }
        previous = at;
    }
    return {};
}

}  // namespace

std::string LeaderboardService::fairPlayReason(const PublicRecord& record, StoredGame& game) const {
    if (record.Deal) {
        return "the game was dealt on the device, not by the service: it is kept, and ranks on no online list";
    }
    game.moves = movesOf(record);
    if (record.Seed) {
        game.seed = seedText(*record.Seed);
        game.dealKey = "seed:" + game.seed;
    } else {
        game.dealKey = "day:" + *record.Day;
    }
    game.playKey = digestKey(game.dealKey + "|" + game.moves);
    if (!record.Day) return {};
    const std::int64_t now = game.submittedAt;
    if (*record.Day == utcDay(now)) return {};
    const std::int64_t midnight = periodStart(Category::Daily, now);
    const double started = static_cast<double>(now) - record.TotalGameTime / 1000.0;
    if (*record.Day == utcDay(now - 86400)) {
        if (started <= static_cast<double>(midnight + MIDNIGHT_GRACE_SECONDS)) return {};
        return "a game of yesterday's deal that did not go on past midnight";
    }
    return "the deal of " + *record.Day + " is not today's";
}

Reply LeaderboardService::submit(const Submission& submission) {
    Verdict verdict = verifier_.verify(submission.name, submission.gameData);
    const std::int64_t now = clock_.unixSeconds();
    const auto refuse = [&verdict](std::string reason) {
        verdict.accepted = false;
        verdict.reason = std::move(reason);
    };
    if (verdict.accepted && !store_.deviceIssued(submission.deviceId))
        refuse("the device id is not one this service issued");
    if (verdict.accepted) {
        if (std::string why = implausibleTime(*verdict.record); !why.empty()) refuse(std::move(why));
    }
    // A day the service has not reached is no day anyone could have been dealt.
    if (verdict.accepted && verdict.record->Day && *verdict.record->Day > utcDay(now))
        refuse("the day " + *verdict.record->Day + " is after the service's today, " + utcDay(now));
    StoredGame game;
    game.deviceId = submission.deviceId;
    game.market = submission.market;
    game.data = encodeDocument(submission.gameData);
    game.gameKey = digestKey(game.data);
    game.name = verdict.accepted ? verdict.name : submission.name;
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
    game.submittedAt = now;
    ReplayVerdict replay;
    if (verdict.accepted) {
        replay = replayGame(dictionary_, *verdict.record);
        game.verified = replay.verified;
        if (verdict.record->Day) game.day = *verdict.record->Day;
        // Only a game replayed from a deal the service can vouch for ranks, on every list.
        game.rankReason = replay.verified ? fairPlayReason(*verdict.record, game)
                                          : "the service could not replay the game: " + replay.reason;
        game.rankable = game.rankReason.empty();
    }
    // Only a game that went on the lists changes them: one that lost a claim to an earlier game,
    // or was stored before, leaves the cached lists alone.
    bool ranked = false;
    const auto render = [&](const Placing& placing) -> Reply {
        ranked = placing.ranked;
        if (!verdict.accepted) return Reply{422, encodeDocument({{"Accepted", false}, {"Reason", verdict.reason}})};
        if (!placing.refusal.empty())
            return Reply{422, encodeDocument({{"Accepted", false}, {"Reason", placing.refusal}})};
        nlohmann::json body{{"Accepted", true},
                            {"Rank", placing.rank},
                            {"Verified", replay.verified},
                            {"Ranked", placing.ranked}};
        if (!replay.verified) body["VerifyReason"] = replay.reason;
        if (!placing.ranked) body["RankReason"] = placing.rankReason;
        if (!game.day.empty()) {
            body["Day"] = game.day;
            body["DailyRank"] = placing.ranked ? placing.dailyRank : 0;
            body["DailyPlayers"] = placing.dailyPlayers;
        }
        if (placing.challenge) {
            body["Challenge"] = challengeCode(*verdict.record->Seed);
            body["ChallengeRank"] = placing.challengeRank;
            body["ChallengePlayers"] = placing.challengePlayers;
        }
        return Reply{200, encodeDocument(body)};
    };
    // The store keeps the reply as it is, and gives back the first one for the same game again.
    const Answer answer = store_.submit(game, [&](const Placing& placing) {
        Reply r = render(placing);
        return Answer{r.status, std::move(r.body)};
    });
    const Reply reply{answer.code, answer.text};
    if (ranked && reply.status == 200) invalidateLists(game);
    return reply;
}

std::optional<LeaderboardService::Watchable> LeaderboardService::watchable(std::int64_t id) {
    const auto stored = readLists([&](LeaderboardStore& s) { return s.listedGame(id); });
    if (!stored) return std::nullopt;
    const auto decoded = decodeDocument(stored->data);
    // A record stored by a service whose rules were looser than today's reader is not one to show.
    auto record = decoded ? parsePublicRecord(*decoded) : std::nullopt;
    if (!record) return std::nullopt;
    return Watchable{stored->id, stored->name, std::move(*record)};
}

std::optional<std::string> LeaderboardService::listedGame(std::int64_t id) {
    const auto game = watchable(id);
    if (!game) return std::nullopt;
    return encodeDocument({{"Id", game->id}, {"Name", game->name}, {"Game", toJson(game->record)}});
}

std::string LeaderboardService::today() const {
    return utcDay(clock_.unixSeconds());
}

nlohmann::json LeaderboardService::rowsJson(const std::vector<TopRow>& rows) {
    nlohmann::json ranks = nlohmann::json::array();
    for (const TopRow& row : rows) {
        ranks.push_back({{"Name", row.name},
                         {"PlayTime", row.playTime},
                         {"Score", row.score},
                         {"Verified", row.verified},
                         {"Id", row.gameId}});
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

std::optional<ChallengeList> LeaderboardService::challenge(std::uint64_t seed) {
    // Read as asked: a challenge is read by a few friends, not by every player.
    auto rows = readLists([&](LeaderboardStore& s) { return s.topOfChallenge(seedText(seed), TOP_LIST_LENGTH); });
    if (!rows) return std::nullopt;
    ChallengeList list{challengeCode(seed), rows->players, std::move(rows->rows), {}};
    list.json = encodeDocument({{"Challenge", list.code}, {"Players", list.players}, {"Ranks", rowsJson(list.rows)}});
    return list;
}

// A list of TOP_LIST_LENGTH rows changes only for a game that goes above its last row (a device
// already on it with a worse game keeps its row); the order is score, then the game stored
// first, so a new game of the last row's score stays below it.
static bool mayEnter(const std::vector<TopRow>& rows, const StoredGame& game) {
    if (rows.size() < static_cast<std::size_t>(TOP_LIST_LENGTH)) return true;
    return game.score > rows.back().score;
}

void LeaderboardService::invalidateLists(const StoredGame& game) {
    for (auto& cached : cache_) cached.expireIf([&](const TopList& list) { return mayEnter(list.rows, game); });
    if (!game.day.empty())
        todayCache_.expireIf([&](const DayList& list) { return list.day != game.day || mayEnter(list.rows, game); });
}

bool LeaderboardService::isStale(std::chrono::steady_clock::time_point builtAt) {
    return std::chrono::steady_clock::now() - builtAt > LIST_TTL + std::chrono::seconds(1);
}

std::shared_ptr<const TopList> LeaderboardService::topInHand(Category category) {
    return cache_[categoryNumber(category) - 1].inHand(periodStart(category, clock_.unixSeconds()));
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
