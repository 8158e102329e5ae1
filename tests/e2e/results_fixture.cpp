// The fixture of the game-over and high-score screen tests.
#include "results_fixture.h"

#include "engine/device.h"
#include "support/headless_game.h"
#include "support/refused_port.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "engine/text.h"
#include "kit/text_group.h"
#include "scenes/gameover/gameover_scene.h"
#include "scenes/highscores/highscores_scene.h"

namespace spectra::e2e::results {

namespace fs = std::filesystem;

// A missing file and one that is not valid JSON both give nullopt, so a caller cannot tell them
// apart. With exceptions turned off, the parser reports bad text as a discarded value instead of
// throwing.
std::optional<nlohmann::json> readJson(const DataDir& dir, const std::string& name) {
    if (!fs::exists(dir / name)) return std::nullopt;
    auto value = nlohmann::json::parse(dir.read(name), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

TopListServer::TopListServer() {
    // Closes each connection after one reply, so an idle one does not keep a server thread
    // occupied.
    server_.routes().set_keep_alive_max_count(1);
    server_.routes().Get(
        "/services/leaderboard/gettop100", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string category = req.get_param_value("category");
            // A unique_lock, because the wait below has to let go of the mutex while a reply is
            // held; otherwise release() and other requests would be stuck behind it.
            std::unique_lock lock(mutex_);
            // Noted before the reply is held, so a test can see in targets() a request that is
            // still waiting.
            targets_.push_back(req.target);
            // A copy, so an answer() that comes during the hold changes later requests and not
            // this one. A category without an answer gets an empty list.
            const Reply reply =
                replies_.count(category) ? replies_[category] : Reply{200, topListBody(0, {}), false};
            if (reply.held) {
                // Ends early on release() or when the server is being destroyed; the ten seconds
                // keep a forgotten release from hanging the test run.
                changed_.wait_for(lock, std::chrono::seconds(10),
                                  [&] { return stopping_ || released_[category] || released_[""]; });
            }
            res.status = reply.status;
            res.set_content(reply.body, "application/json");
        });
    // The list of a day's deal, answered under "getdaily:" and the day; submissions under "submitData".
    auto answered = [this](const std::string& key, Reply otherwise, const httplib::Request& req,
                           httplib::Response& res) {
        std::unique_lock lock(mutex_);
        targets_.push_back(req.target);
        const Reply reply = replies_.count(key) ? replies_[key] : otherwise;
        if (reply.held) {
            changed_.wait_for(lock, std::chrono::seconds(10),
                              [&] { return stopping_ || released_[key] || released_[""]; });
        }
        res.status = reply.status;
        res.set_content(reply.body, "application/json");
    };
    server_.routes().Get("/services/leaderboard/getdaily",
                         [answered](const httplib::Request& req, httplib::Response& res) {
                             // Without a prepared answer, a day's list is a 404, as from a service
                             // that has no such lists.
                             answered("getdaily:" + req.get_param_value("day"), {404, "{}", false}, req, res);
                         });
    server_.routes().Post("/services/leaderboard/submitData",
                          [answered](const httplib::Request& req, httplib::Response& res) {
                              answered("submitData", {200, R"({"Status":"Success"})", false}, req, res);
                          });
    // A device id as the service issues one; no deals, so a new game is dealt on the device.
    server_.routes().Get("/services/utility/generateDeviceId",
                         [answered](const httplib::Request& req, httplib::Response& res) {
                             answered("generateDeviceId", {200, R"({"DeviceId":"issued-device"})", false}, req, res);
                         });
    // Started last, when the routes are all in place.
    server_.start();
}

// The order matters: the flag is set under the lock so that no waiting handler misses it, then
// they are woken, and only then is the server stopped. Stopping first could leave it waiting for a
// held reply. The lock is given up before that, since the handlers need it to finish.
TopListServer::~TopListServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    server_.stop();
}

// Replaces any earlier reply and takes back an earlier release, so a held answer is held again.
void TopListServer::answer(const std::string& category, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[category] = std::move(reply);
    released_[category] = false;
}

// The release lasts until the next answer() for the category: a request that comes after it passes
// without waiting.
void TopListServer::release(const std::string& category) {
    {
        std::lock_guard lock(mutex_);
        released_[category] = true;
    }
    changed_.notify_all();
}

// Returns a copy made under the lock, since the server's threads may be adding to the list
// meanwhile.
std::vector<std::string> TopListServer::targets() const {
    std::lock_guard lock(mutex_);
    return targets_;
}

std::string refusedSite() {
    return test::refusedSite();
}

std::string topListBody(int category, const std::vector<std::tuple<std::string, double, double>>& rows) {
    nlohmann::json ranks = nlohmann::json::array();
    for (const auto& [name, time, score] : rows)
        ranks.push_back({{"Name", name}, {"PlayTime", time}, {"Score", score}});
    return nlohmann::json{{"Category", category}, {"Ranks", ranks}}.dump();
}

// The record has one word, which carries the whole score and falls at half the game time: with
// 61000 ms it is at 30500. The statistics are fixed figures, not worked out from that word, so
// tests can rely on them whatever score they ask for.
PublicRecord finishedGame(std::int64_t score, double time, const std::string& word,
                          const std::string& pattern, const std::string& modifiers) {
    PublicRecord r;
    r.TotalScore = score;
    r.TotalGameTime = time;
    r.Words.push_back(WordRecord{word, pattern, score, modifiers, time / 2});
    GameStatistics& s = r.Statistics;
    s.BestWord = r.Words.front();
    s.TotalWords = 7;
    s.TotalCharacters = 31;
    s.TotalMatching = 3;
    s.TotalAlternating = 2;
    s.TotalTwoPlusTwo = 1;
    s.TotalUnique = 4;
    // The five colours add up to the 31 characters above: 5 + 6 + 7 + 8 + 5.
    s.TotalBlue = 5;
    s.TotalRed = 6;
    s.TotalGreen = 7;
    s.TotalYellow = 8;
    s.TotalPurple = 5;
    // The counts by length add up to the 7 words above: 1 + 2 + 1 + 1 + 1 + 1.
    s.TotalLetterWords[2] = 1;
    s.TotalLetterWords[3] = 2;
    s.TotalLetterWords[4] = 1;
    s.TotalLetterWords[5] = 1;
    s.TotalLetterWords[7] = 1;
    s.TotalLetterWords[11] = 1;
    return r;
}

ResultsApp::ResultsApp(AppOptions options) : options_(std::move(options)) {
    // A folder passed in is borrowed and must outlive the app; two apps in turn can share one that
    // way. Otherwise the fixture owns a fresh one.
    if (options_.data == nullptr) ownData_ = std::make_unique<DataDir>();
    data_ = options_.data != nullptr ? options_.data : ownData_.get();

    harness_ = test::headlessApp({.width = options_.width,
                                  .height = options_.height,
                                  .scale = options_.scale,
                                  .profile = options_.profile});

    scenes::GameOptions game = test::offlineGame(data_->path());
    // The base options are for offline play, so the site and timeout of the test are laid over
    // them before the game is built.
    game.serviceSite = options_.site;
    game.challenge = options_.challenge;
    game.http.totalTimeout = options_.requestTimeout;
    game_ = std::make_unique<app::Game>(app(), std::move(game));
    context().log().startCapture();
}

// The game was built on the harness's app, so it has to go first.
ResultsApp::~ResultsApp() {
    game_.reset();
    harness_.reset();
}

// Throws when the scene is absent or of another type, so a test ends with a message and not a null
// pointer.
scenes::gameover::GameoverScene& ResultsApp::gameover() {
    auto* scene = dynamic_cast<scenes::gameover::GameoverScene*>(
        context().scenes().find(scenes::gameover::GameoverScene::NAME));
    if (scene == nullptr) throw std::runtime_error("no game-over screen");
    return *scene;
}

scenes::highscores::HighscoresScene& ResultsApp::highscores() {
    auto* scene = dynamic_cast<scenes::highscores::HighscoresScene*>(
        context().scenes().find(scenes::highscores::HighscoresScene::NAME));
    if (scene == nullptr) throw std::runtime_error("no high-score screen");
    return *scene;
}

// The 450 ms run past the 400 ms fade, so the screen is fully in when this returns.
void ResultsApp::showGameOver(PublicRecord& game) {
    context().navigator().goTo<scenes::gameover::GameoverScene>({.fadeMs = 400}, {.record = game});
    run(450);
}

// Waits for the fade alone. An online list may still be loading, so follow with waitFor.
void ResultsApp::showHighscores() {
    context().navigator().goTo<scenes::highscores::HighscoresScene>({.fadeMs = 400});
    run(450);
}

// Replies arrive in real time while the app moves by frames, so each turn gives the network up to
// 5 ms and then draws one frame. A condition that already holds returns without a frame, and a
// last check after the loop counts what the final frame did.
bool ResultsApp::waitFor(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        context().http().wait(std::chrono::milliseconds(5));
        harness_->frame();
    }
    return condition();
}

// Measured on the app's clock, which the frames move on, so it may overshoot by part of a frame.
void ResultsApp::run(double ms) {
    const double end = app().now() + ms;
    while (app().now() < end) {
        context().http().wait(std::chrono::milliseconds(1));
        harness_->frame();
    }
}

// Taps the point at the object's centre and does not check that it is visible or uncovered.
void ResultsApp::tap(const std::string& name) {
    engine::DisplayObject* object = find(name);
    if (object == nullptr) throw std::runtime_error("nothing named " + name);
    const engine::Vec2 centre = object->contentBounds().center();
    harness_->tap(centre.x, centre.y);
}

std::string ResultsApp::text(const std::string& name) {
    auto* group = dynamic_cast<kit::TextGroup*>(find(name));
    if (group == nullptr) throw std::runtime_error("no text named " + name);
    return group->text();
}

void ResultsApp::typeName(const std::string& name) {
    // The field is tapped first so that it has the focus when the text comes; the frame afterwards
    // lets the app take the text in.
    tap("gameover.name");
    app().injectText(name);
    harness_->frame();
}

std::vector<std::string> ResultsApp::overlayTexts() {
    return textsUnder(app().overlay());
}

void ResultsApp::answerAlert(const std::string& label) {
    // An alert raised just now gets one frame before its texts are looked up.
    harness_->frame();
    for (engine::Text* text : harness_->texts()) {
        // Climbs from the text to its ancestors and accepts it only under the overlay, so the same
        // label on the screen behind is not tapped.
        for (engine::DisplayObject* p = text; p != nullptr; p = p->parent()) {
            if (p == &app().overlay() && text->text() == label) {
                const engine::Vec2 centre = text->contentBounds().center();
                harness_->tap(centre.x, centre.y);
                run(100);
                // Returns at once, because the tap may have closed the alert and removed the
                // objects this loop is walking through.
                return;
            }
        }
    }
    throw std::runtime_error("no alert button " + label);
}

// Walks the tree depth first in child order, so the cells of a row come out in the order they were
// added. Hidden objects are included.
std::vector<std::string> textsUnder(engine::DisplayObject& object) {
    std::vector<std::string> out;
    // Tested before the plain group and not descended into: its text() already gives the whole
    // text, and its inner parts would repeat it.
    if (auto* group = dynamic_cast<kit::TextGroup*>(&object)) {
        out.push_back(group->text());
        return out;
    }
    if (auto* text = dynamic_cast<engine::Text*>(&object)) {
        out.push_back(text->text());
        return out;
    }
    if (auto* group = dynamic_cast<engine::Group*>(&object)) {
        for (std::size_t i = 0; i < group->numChildren(); ++i) {
            for (auto& t : textsUnder(group->child(i))) out.push_back(std::move(t));
        }
    }
    return out;
}

}  // namespace spectra::e2e::results

namespace spectra::e2e::results {

// GoogleTest finds this by the type's namespace when it prints a parameter. The dashes go because
// test names may not contain them; profile names must therefore differ in more than dashes.
void PrintTo(const Profile& p, std::ostream* out) {
    std::string name = p.name;
    std::erase(name, '-');
    *out << name;
}

std::vector<Profile> allProfiles() {
    std::vector<Profile> out;
    for (const std::string& name : engine::deviceProfileNames()) {
        // Used without a check because the name comes from the engine's own list of profiles.
        const auto facts = engine::deviceProfile(name);
        out.push_back({name, engine::chooseContentArea(facts->model, facts->screenWidth, facts->screenHeight)});
    }
    return out;
}

void saveScreen(ResultsApp& app, const std::string& file) {
    // Pictures go to the documentation folder only when the variable is exactly "1"; otherwise
    // they land in the app's data folder, and an ordinary run leaves the documentation untouched.
    const char* update = std::getenv("SPECTRA_UPDATE_DOCS");
    const fs::path dir =
        update != nullptr && std::string(update) == "1" ? fs::path(SPECTRA_DOCS_DIR) : app.dataDir();
    fs::create_directories((dir / file).parent_path());
    std::string error;
    // A failed ASSERT leaves this function only; the calling test goes on.
    ASSERT_TRUE(app.harness().screenshot((dir / file).string(), &error)) << error;
    // A picture of a single colour compresses to very little, so the least size catches a screen
    // that was not drawn.
    EXPECT_GT(fs::file_size(dir / file), 10000u);
}

}  // namespace spectra::e2e::results
