// The headless game run for the menu screens' tests.
#include "menus_fixture.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "engine/text.h"
#include "scenes/help/help.h"
#include "scenes/menu/menu.h"

namespace spectra::menus_test {

namespace {

// A square wave of a minute, as 8-bit WAV; the decoder goes by the content, not the file's name.
std::string minuteTone() {
    // One byte per sample on one channel makes 480000 both the number of samples and the number of
    // data bytes, which is why FRAMES also serves as a size below.
    constexpr std::uint32_t RATE = 8000, FRAMES = RATE * 60;
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) {
        // WAV numbers are stored lowest byte first: 8000 is 0x1F40 and goes out as 40 1F 00 00.
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    out += "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    put(36 + FRAMES, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(RATE, 4);
    put(RATE, 4);
    put(1, 2);
    put(8, 2);
    out += "data";
    put(FRAMES, 4);
    // The level changes every 20 samples, so a wave takes 40 and sounds at 200 Hz. 160 and 96 lie
    // 32 above and below 128, the silent level of 8-bit WAV.
    for (std::uint32_t i = 0; i < FRAMES; ++i) out += static_cast<char>((i / 20) % 2 == 0 ? 160 : 96);
    return out;
}

}  // namespace

AssetsCopy::AssetsCopy(const Changes& changes) {
    const fs::path assets(ASSETS);
    for (const auto& entry : fs::directory_iterator(assets)) {
        const auto name = entry.path().filename();
        // A folder that is to be changed must not be linked, or the files written below would land
        // in the shipped assets. It is built as a real folder instead, holding only what is put
        // there.
        if ((name == "graphics" && changes.themes) || (name == "audio" && changes.longSounds)) continue;
        fs::create_directory_symlink(entry.path(), path() / name);
    }
    if (changes.longSounds) {
        fs::create_directories(path() / "audio");
        const std::string tone = minuteTone();
        for (const char* name : {"sfx_click.mp3", "sfx_add.mp3", "sfx_reset.mp3"}) {
            std::ofstream(path() / "audio" / name, std::ios::binary) << tone;
        }
    }
    if (changes.themes) {
        const fs::path themes = path() / "graphics" / "theme";
        fs::create_directories(themes);
        for (const auto& entry : fs::directory_iterator(assets / "graphics" / "theme")) {
            // Only the theme folders are linked; the list file is left out so that a new one can
            // be written in its place.
            if (entry.is_directory())
                fs::create_directory_symlink(entry.path(), themes / entry.path().filename());
        }
        std::ifstream in(assets / "graphics" / "theme" / "themeList.json");
        const auto shipped = nlohmann::json::parse(in);
        nlohmann::json list = {{"themes", nlohmann::json::array()}};
        // The wanted keys form the outer loop, so the list takes their order and not the shipped
        // one: sunset, blue puts sunset first. A key that is not shipped adds nothing.
        for (const auto& key : *changes.themes) {
            for (const auto& theme : shipped["themes"]) {
                if (theme["key"] == key) list["themes"].push_back(theme);
            }
        }
        std::ofstream(themes / "themeList.json") << list.dump(2);
    }
}

FileStamp stampOf(const fs::path& file) {
    FileStamp stamp;
    std::error_code ec;
    // A missing file gives the default stamp, so two stamps of a missing file are equal.
    if (!fs::exists(file, ec)) return stamp;
    stamp.exists = true;
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    stamp.bytes = bytes.str();
    stamp.modified = fs::last_write_time(file, ec);
    struct stat info {};
    // The inode tells a file that was replaced from one that was left alone, even when the bytes
    // match.
    if (::stat(file.c_str(), &info) == 0) stamp.inode = info.st_ino;
    return stamp;
}

GameRun::GameRun(RunOptions options) {
    if (options.dataDir) {
        dir_ = *options.dataDir;
    } else {
        dir_ = ownDir_.emplace().path();
    }
    // This replaces any resources folder the caller gave, and it must come before the harness and
    // the game, which both take the path from options.
    if (options.countClicks)
        options.resources = assets_.emplace(AssetsCopy::Changes{.longSounds = true}).path();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // game starts.
    if (options.settingsJson) std::ofstream(document("settings.json")) << *options.settingsJson;
    harness_ = test::headlessApp({.width = options.width,
                                  .height = options.height,
                                  .scale = options.scale,
                                  .profile = options.profile,
                                  .resources = options.resources});

    scenes::GameOptions game = test::offlineGame(dir_, options.resources);
    // The opener keeps a pointer to this run, so the game must not outlive it. A refused address
    // is not recorded.
    game.urlOpener = [this, opens = options.systemOpens](const std::string& url) {
        if (opens) opened_.push_back(url);
        return opens;
    };
    game.core.clock = std::make_unique<ManualClock>(options.unixSeconds);
    game_ = std::make_unique<app::Game>(harness_->app(), std::move(game));
    harness_->frame();
}

GameRun::~GameRun() {
    // The game was built on the harness's app and has to go first. The temporary folders are
    // members declared earlier, so they are removed after both.
    game_.reset();
    harness_.reset();
}

void GameRun::skipIntro() {
    harness_->tap(app().centerX(), app().centerY());
    harness_->advance(600);
}

void GameRun::fromMenu(const std::string& label) {
    if (current() != scenes::MenuScene::NAME) throw std::runtime_error("not on the menu but on " + current());
    tapObject(label);
    harness_->advance(FADE_WAIT_MS);
}

void GameRun::reach(const std::string& menuLabel) {
    skipIntro();
    // Only a start that still shows the help takes this detour; with firstLaunch stored as false
    // the intro leads to the menu.
    if (current() == scenes::HelpScene::NAME) {
        tapObject("backControl");
        harness_->advance(300);
    }
    fromMenu(menuLabel);
}

engine::DisplayObject& GameRun::object(const std::string& name) {
    engine::Scene* scene = app().scenes().find(current());
    engine::DisplayObject* found = scene ? scene->view().findByName(name) : nullptr;
    // Alerts are found in the overlay and not in the scene's view, so it is searched second; on
    // equal names the scene's object wins.
    if (found == nullptr) found = app().overlay().findByName(name);
    if (found == nullptr) throw std::runtime_error("no object " + name + " on " + current());
    return *found;
}

engine::Vec2 GameRun::centreOf(const std::string& name) {
    return object(name).contentBounds().center();
}

void GameRun::answerAlert(const std::string& label) {
    // One frame runs first, so that an alert just opened is on screen before its buttons are
    // looked up.
    harness_->frame();
    for (int i = 1; i <= 3; ++i) {
        engine::DisplayObject* button = app().overlay().findByName("alert.button." + std::to_string(i));
        if (button == nullptr) break;
        auto* text = dynamic_cast<engine::Text*>(button);
        // A button may be a text itself or a group with a text among its direct children; both are
        // matched by label, but the tap goes to the centre of the whole button.
        if (text == nullptr) {
            if (auto* group = dynamic_cast<engine::Group*>(button)) {
                for (std::size_t c = 0; c < group->numChildren() && text == nullptr; ++c)
                    text = dynamic_cast<engine::Text*>(&group->child(c));
            }
        }
        if (text != nullptr && text->text() == label) {
            tap(button->contentBounds().center());
            harness_->advance(100);
            return;
        }
    }
    throw std::runtime_error("no alert button " + label);
}

kit::TextGroup* textGroup(engine::DisplayObject& object) {
    return dynamic_cast<kit::TextGroup*>(&object);
}

}  // namespace spectra::menus_test
