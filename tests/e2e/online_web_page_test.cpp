// The service's web page as a browser shows it: games of the computer player submitted under names
// that are markup, then the page opened in headless Chromium (web_page_check.py), where all three
// lists must show every name as plain text, with nothing run and no element made of a name.
#include <gtest/gtest.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>

#include "support/real_games.h"
#include "core/json_document.h"
#include "online_fixture.h"

namespace spectra::e2e::results {
namespace {

namespace fs = std::filesystem;

httplib::Result submit(httplib::Client& client, const std::string& device, const std::string& name,
                       const PublicRecord& game) {
    return client.Post("/services/leaderboard/submitData",
                       encodeDocument(test::submissionBody(device, name, toJson(game))), "application/json");
}

TEST(OnlineWebPage, NamesThatAreMarkupShowAsTextOnAllThreeLists) {
    Service service;
    httplib::Client client(service.site());

    // Each within the 13 bytes a name may have; between them they open, close and break out of tags.
    const std::vector<std::string> names{"<script>", "</script>", "<b>bold</b>", "\"'><i>x", "&amp; Zo\xC3\xAB"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto reply = submit(client, "web-page-device-" + std::to_string(i), names[i],
                                  test::playedGame(static_cast<std::uint32_t>(100 + i)));
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, 200) << names[i] << ": " << reply->body;
    }
    // The whole tag as one name is longer than any name the service takes.
    const auto refused = submit(client, "web-page-device-long", "<script>alert(1)</script>",
                                test::playedGame(99));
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

}  // namespace
}  // namespace spectra::e2e::results
