// The play screen fixture.
#include "gameplay_fixture.h"

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "core/constants.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "kit/text_group.h"
#include "kit/tile_view.h"
#include "scenes/gameplay/gameplay_scene.h"
#include "scenes/scene_registry.h"
#include "support/headless_game.h"

namespace spectra::e2e {

namespace {

// Builds a repeatable deal and drives the play screen through a harness with simulated touches.
// The constructor writes the save, then makes the harness, the context and the scene in that
// order, because each step uses the one before. Point methods work out touch positions from the
// content size and hand_, while the reading methods look up display objects by name or read the
// game data, so tests can compare the two. Most readers return a marker value such as "?" or -1
// when an object is missing, but scene() and answerAlert() throw.
struct Top {
    char letter;
    TileColor color;
};

constexpr Top TOPS[STACK_COUNT] = {
    {'T', TileColor::Red},    {'E', TileColor::Red},    {'A', TileColor::Red},    {'S', TileColor::Blue},
    {'R', TileColor::Blue},   {'O', TileColor::Green},  {'N', TileColor::Green},  {'I', TileColor::Yellow},
    {'L', TileColor::Yellow}, {'D', TileColor::Purple}, {'C', TileColor::Red},    {'E', TileColor::Blue},
    {'A', TileColor::Green},  {'T', TileColor::Yellow}, {'P', TileColor::Purple}, {'M', TileColor::Red},
    {'O', TileColor::Blue},   {'U', TileColor::Green},  {'G', TileColor::Yellow}, {'H', TileColor::Purple},
    {'B', TileColor::Red},    {'E', TileColor::Green},  {'R', TileColor::Yellow}, {'S', TileColor::Purple},
    {'K', TileColor::Blue},
};

constexpr const auto& COLORS = TILE_COLORS;

}  // namespace

GameRecord fixedDeal() {
    std::vector<char> pool = Constants::Distribution();
    // Each top letter leaves the pool once per use, so E goes three times; the pool must still
    // hold it, since erase needs a valid position.
    for (const Top& top : TOPS) pool.erase(std::find(pool.begin(), pool.end(), top.letter));
    // A fixed order of our own, so the deal is the same on every standard library.
    std::uint32_t seed = 20240611;
    // Unsigned arithmetic wraps at 32 bits, and the shift drops the low bits, which repeat soonest
    // in such a generator. The result lies in 0..n-1.
    auto next = [&seed](std::uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    // Shuffles from the back: slot i-1 swaps with one of slots 0..i-1. The colours below continue
    // the same sequence, so an extra draw here would change them too.
    for (std::size_t i = pool.size(); i > 1; --i)
        std::swap(pool[i - 1], pool[next(static_cast<std::uint32_t>(i))]);

    GameRecord record;
    std::size_t drawn = 0;
    for (const Top& top : TOPS) {
        // The front of a stack is its top tile; the ones pushed after it lie deeper.
        TileStack stack{{top.color, top.letter}};
        for (int k = 1; k < STACK_HEIGHT; ++k) stack.push_back({COLORS[next(5)], pool[drawn++]});
        record.TileStacks.push_back(std::move(stack));
    }
    record.DropSiteTypes = {SiteType::Normal,     SiteType::DoubleLetter, SiteType::Normal, SiteType::Normal,
                            SiteType::DoubleWord, SiteType::Normal,       SiteType::Normal, SiteType::Normal,
                            SiteType::Normal,     SiteType::Normal,       SiteType::Normal};
    return record;
}

GameRecord dealWithHeights(const std::vector<int>& heights) {
    GameRecord record = fixedDeal();
    for (std::size_t i = 0; i < record.TileStacks.size() && i < heights.size(); ++i) {
        // Resizing keeps the front, so tiles go from the bottom: height 1 leaves stack 1 with just
        // its T. Stacks beyond the end of the list stay full.
        record.TileStacks[i].resize(static_cast<std::size_t>(heights[i]));
    }
    return record;
}

// hand_ copies from options_, not from the parameter, which has already been moved from; this
// relies on options_ being declared first.
PlayScreen::PlayScreen(PlayOptions options) : options_(std::move(options)), hand_(options_.hand) {
    if (options_.saved) dir_.write("gameData.json", toJson(*options_.saved).dump());

    harness_ =
        test::headlessApp({.width = options_.width, .height = options_.height, .scale = options_.scale});

    scenes::GameOptions game = test::offlineGame(dir_.path());
    // A fixed calendar clock: the site types drawn after each word are the same on every run.
    game.core.clock = std::make_unique<ManualClock>(1718100000);
    context_ = std::make_unique<scenes::GameContext>(app(), std::move(game));
    context_->log().startCapture();
    context_->settings().ToggleHandPosition(options_.hand);
    context_->settings().SetBlinkAnimation(options_.blink);
    // The theme is applied before the scene is made below, so the screen is built with it.
    if (!options_.theme.empty()) {
        context_->settings().SetTheme(options_.theme);
        context_->changeTheme();
    }
    scenes::registerScenes(*context_);

    context_->navigator().goTo<scenes::gameplay::GameplayScene>({}, {.isNewGame = options_.isNewGame});
    harness_->frame();
}

// The context goes first because it was built around the app that the harness owns.
PlayScreen::~PlayScreen() {
    context_.reset();
    harness_.reset();
}

scenes::gameplay::GameplayScene& PlayScreen::scene() {
    auto* scene = dynamic_cast<scenes::gameplay::GameplayScene*>(
        context_->scenes().find(scenes::gameplay::GameplayScene::NAME));
    if (scene == nullptr) throw std::runtime_error("no play screen");
    return *scene;
}

// A missing file and malformed JSON both give an empty result; parsing is told not to throw.
std::optional<GameRecord> PlayScreen::savedGame() const {
    std::ifstream in(dir_ / "gameData.json");
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    const auto json = nlohmann::json::parse(text.str(), nullptr, false);
    if (json.is_discarded()) return std::nullopt;
    return parseGameRecord(json);
}

// Moves only the computed touch points; the game's own hand setting is left alone.
void PlayScreen::setHand(const std::string& hand) {
    hand_ = hand;
}

// Stacks count from 1, five to a row, and 18.5 is half a 37-unit picture. Stack 7 is column 1, row
// 1: at 320x480 with the left hand that is x = 84 + 18.5 + 43 = 145.5, y = 166 + 18.5 + 43 =
// 227.5.
engine::Vec2 PlayScreen::stackPoint(int stack) const {
    const float left = cx() + (this->left() ? -76.0f : -132.0f);
    const float top = cy() - 74;
    const int column = (stack - 1) % 5;
    const int row = (stack - 1) / 5;
    return {left + 18.5f + 43.0f * static_cast<float>(column), top + 18.5f + 43.0f * static_cast<float>(row)};
}

// Sites are 32 units square at a 35-unit pitch, hence the 16 to the centre. Site 3 at 320x480,
// left hand, is at (38, 163).
engine::Vec2 PlayScreen::sitePoint(int site) const {
    const float left = cx() + (this->left() ? -138.0f : 106.0f);
    return {left + 16, cy() - 163 + 16 + 35.0f * static_cast<float>(site - 1)};
}

namespace {
// Offset of the button in its panel plus half its 40 by 44 size.
constexpr float BUTTON_CENTRE_X = 124 + 20;
constexpr float BUTTON_CENTRE_Y = 22.5f + 22;
}  // namespace

engine::Vec2 PlayScreen::useButton() const {
    return {cx() + (left() ? -82.0f : -138.0f) + BUTTON_CENTRE_X, cy() - 168 + BUTTON_CENTRE_Y};
}
engine::Vec2 PlayScreen::resetButton() const {
    return {useButton().x + 45, useButton().y};
}
engine::Vec2 PlayScreen::pauseButton() const {
    return {cx() + (left() ? -82.0f : -138.0f) + BUTTON_CENTRE_X, cy() + 136 + BUTTON_CENTRE_Y};
}
engine::Vec2 PlayScreen::endButton() const {
    return {pauseButton().x + 45, pauseButton().y};
}

// The finger must already be down at the start. Each step runs a frame before moving, so no two
// moves share a frame; the last one lands exactly on the target and is handled by whatever frame
// comes next.
void PlayScreen::moveTo(engine::Vec2 from, engine::Vec2 to, int steps) {
    for (int i = 1; i <= steps; ++i) {
        harness_->frame();
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        harness_->touchMove(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
    }
}

void PlayScreen::answerAlert(const std::string& label) {
    harness_->frame();
    engine::Text* button = nullptr;
    for (engine::Text* text : harness_->texts()) {
        // The alert lives on the overlay, above every screen.
        for (engine::DisplayObject* p = text; p != nullptr; p = p->parent()) {
            // Text with the same label on an ordinary screen is passed over, as its parents never
            // reach the overlay. With several matches the last one wins.
            if (p == &app().overlay() && text->text() == label) button = text;
        }
    }
    if (button == nullptr) throw std::runtime_error("no alert button " + label);
    const engine::Vec2 centre = button->contentBounds().center();
    harness_->tap(centre.x, centre.y);
    harness_->advance(100);
}

std::string PlayScreen::columnLetters() {
    std::string letters;
    auto* play = dynamic_cast<scenes::gameplay::GameplayScene*>(
        context_->scenes().find(scenes::gameplay::GameplayScene::NAME));
    if (play == nullptr) return "?";
    // The number of places the column currently shows tells a gap inside the word from an unused
    // site after it.
    const std::size_t shown = play->column().display().size();
    for (int i = 1; i <= SITE_COUNT; ++i) {
        auto* site = dynamic_cast<kit::TileView*>(harness_->findByName("site" + std::to_string(i)));
        if (site == nullptr) return "?";
        const kit::TileOptions& o = *site->options();
        if (o.type == kit::TileKind::Site) {
            // With three places shown and letters at sites 1 and 3, this gives "T_A" followed by
            // dots, which are trimmed below. Underscores are kept, so a gap at the end stays
            // visible.
            letters += static_cast<std::size_t>(i) <= shown ? '_' : '.';
        } else {
            letters += o.character.value_or("?");
        }
    }
    while (!letters.empty() && letters.back() == '.') letters.pop_back();
    return letters;
}

// Reads the game data, not the screen, so it can differ from columnLetters() while a gap is shown.
std::string PlayScreen::word() const {
    std::string text;
    for (const WordTile& tile : context_->gameData().Word) text += tile.character;
    return text;
}

std::string PlayScreen::text(const char* name) {
    auto* group = dynamic_cast<kit::TextGroup*>(harness_->findByName(name));
    return group == nullptr ? "?" : group->text();
}

// The -1 for a missing picture cannot be mistaken for a real opacity.
float PlayScreen::stackAlpha(int stack) {
    engine::DisplayObject* picture = harness_->findByName("stack" + std::to_string(stack));
    return picture == nullptr ? -1 : picture->alpha;
}

// Empty either when the site's view is missing or when its options carry no tile state.
std::optional<kit::TileState> PlayScreen::siteState(int site) {
    auto* view = dynamic_cast<kit::TileView*>(harness_->findByName("site" + std::to_string(site)));
    return view == nullptr ? std::nullopt : view->options()->tileState;
}

// Needs the rectangle to be the marker's first child; otherwise the bounds are default ones. The
// style checks do not stop the test.
engine::Bounds PlayScreen::markerBox(int actualIndex) {
    auto* marker = dynamic_cast<engine::Group*>(harness_->findByName("marker" + std::to_string(actualIndex)));
    if (marker == nullptr || marker->numChildren() == 0) return {};
    auto* box = dynamic_cast<engine::Rectangle*>(&marker->child(0));
    if (box == nullptr) return {};
    EXPECT_FLOAT_EQ(box->cornerRadius, 7);
    EXPECT_FLOAT_EQ(box->strokeWidth, 1);
    const engine::Affine t = box->contentTransform();
    const engine::Vec2 a = t.apply(engine::Vec2{0, 0});
    const engine::Vec2 b = t.apply(engine::Vec2{box->width, box->height});
    // The transform may swap or flip the corners, so they are sorted again. Two opposite corners
    // are enough only while the box is turned by quarter turns.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// Matches part of a text, so "60" is also found in "160"; pass enough of it to be distinct. Texts
// outside that scene's view do not count.
bool PlayScreen::sceneShows(const char* sceneName, const std::string& part) {
    engine::Scene* scene = context_->scenes().find(sceneName);
    if (scene == nullptr) return false;
    for (engine::Text* text : harness_->texts()) {
        if (text->text().find(part) == std::string::npos) continue;
        for (engine::DisplayObject* p = text; p != nullptr; p = p->parent()) {
            if (p == &scene->view()) return true;
        }
    }
    return false;
}

std::filesystem::path PlayScreen::saveScreen(const std::string& file) {
    const char* update = std::getenv("SPECTRA_UPDATE_DOCS");
    const std::filesystem::path dir =
        update != nullptr && std::string(update) == "1" ? SPECTRA_DOCS_DIR : dataDir();
    std::string error;
    if (!harness_->screenshot((dir / file).string(), &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    // A picture this small fails the test, yet its path is still returned; only a failed
    // screenshot gives an empty path.
    EXPECT_GT(std::filesystem::file_size(dir / file), 10000u);
    return dir / file;
}


}  // namespace spectra::e2e
