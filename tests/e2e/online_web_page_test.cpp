// The service's web page as a browser shows it: games of the computer player submitted under names
// that are markup, then the page opened in headless Chromium (web_page_check.py), where all three
// lists must show every name as plain text, with nothing run and no element made of a name; and a
// listed game watched on its replay page, followed from its row (replay_page_check.py).
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>

#include "support/real_games.h"
#include "core/daily_deal.h"
#include "core/json_document.h"
#include "online_fixture.h"

namespace spectra::e2e::results {
namespace {

namespace fs = std::filesystem;

// The text of a field of a JSON reply, or empty.
std::string field(const httplib::Result& reply, const char* key) {
    if (!reply) return {};
    const auto body = nlohmann::json::parse(reply->body, nullptr, false);
    if (!body.is_object() || !body.contains(key) || !body[key].is_string()) return {};
    return body[key].get<std::string>();
}

// The computer player's game `seed` from a device the service issued, on a deal it issued.
httplib::Result submit(httplib::Client& client, const std::string& name, std::uint32_t seed) {
    const std::string device = field(client.Get("/services/utility/generateDeviceId?applicationId=1&market=1"), "DeviceId");
    const std::string dealt = field(client.Post("/services/leaderboard/newDeal",
                                                nlohmann::json{{"applicationId", 1}, {"deviceId", device}}.dump(),
                                                "application/json"),
                                    "Seed");
    const std::optional<std::uint64_t> deal = seedFromText(dealt);
    EXPECT_TRUE(deal) << dealt;
    const std::optional<std::string> noDay;
    const PublicRecord game = test::playedGame(seed, noDay, deal.value_or(0));
    return client.Post("/services/leaderboard/submitData",
                       encodeDocument(test::submissionBody(device, name, toJson(game))), "application/json");
}

TEST(OnlineWebPage, NamesThatAreMarkupShowAsTextOnAllThreeLists) {
    Service service;
    httplib::Client client(service.site());

    // Each within the 13 bytes a name may have; between them they open, close and break out of tags.
    const std::vector<std::string> names{"<script>", "</script>", "<b>bold</b>", "\"'><i>x", "&amp; Zo\xC3\xAB"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = submit(client, names[i], static_cast<std::uint32_t>(100 + i));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << names[i] << ": " << reply->body;
    }
    // The whole tag as one name is longer than any name the service takes.
    const auto refused = submit(client, "<script>alert(1)</script>", 99);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 422) << refused->body;

    DataDir work;
    work.write("names.json", nlohmann::json(names).dump());
    fs::create_directories(SPECTRA_ONLINE_SHOT_DIR);
    const std::string command = std::string("/usr/bin/python3 ") + SPECTRA_WEB_PAGE_CHECK + " " + service.site() +
                                "/ " + (work.path() / "names.json").string() + " " +
                                (fs::path(SPECTRA_ONLINE_SHOT_DIR) / "web-page.png").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command << " (the reasons are on standard error)";
}

TEST(OnlineWebPage, AListedGameReplaysWordByWordOnItsPage) {
    Service service;
    httplib::Client client(service.site());
    const std::string device = field(client.Get("/services/utility/generateDeviceId?applicationId=1&market=1"), "DeviceId");
    const auto deal = seedFromText(field(client.Post("/services/leaderboard/newDeal",
                                                     nlohmann::json{{"applicationId", 1}, {"deviceId", device}}.dump(),
                                                     "application/json"),
                                         "Seed"));
    ASSERT_TRUE(deal);
    const std::optional<std::string> noDay;
    const PublicRecord game = test::playedGame(41, noDay, *deal);
    ASSERT_GE(game.Words.size(), 4u);
    const auto reply = client.Post("/services/leaderboard/submitData",
                                   encodeDocument(test::submissionBody(device, "Page Player", toJson(game))),
                                   "application/json");
    ASSERT_TRUE(reply && reply->status == 200) << (reply ? reply->body : "no answer");

    nlohmann::json expected{{"name", "Page Player"}, {"total", game.TotalScore}};
    std::int64_t score = 0;
    for (const WordRecord& w : game.Words) {
        score += w.Value;
        expected["words"].push_back(w.Word);
        expected["scores"].push_back(score);
    }
    DataDir work;
    work.write("game.json", expected.dump());
    fs::create_directories(SPECTRA_ONLINE_SHOT_DIR);
    const std::string command = std::string("/usr/bin/python3 ") + SPECTRA_REPLAY_PAGE_CHECK + " " + service.site() +
                                "/ " + (work.path() / "game.json").string() + " " +
                                (fs::path(SPECTRA_ONLINE_SHOT_DIR) / "replay-page.png").string();
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << command;
    EXPECT_EQ(WEXITSTATUS(status), 0) << command << " (the reasons are on standard error)";
}

}  // namespace
}  // namespace spectra::e2e::results
