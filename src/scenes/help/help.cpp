// The instructions page: its four sections laid out top to bottom inside the scroll view.
#include "scenes/help/help.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/constants.h"
#include "engine/image.h"
#include "engine/mask.h"
#include "engine/shapes.h"
#include "scenes/back_control.h"
#include "scenes/title_tiles.h"

namespace spectra::scenes {
namespace {

// Fills a scroll view with four sections of instructions when the scene is created.
// HelpScene::create places the view below the title, then hands its content to a Page, whose y is
// a cursor: a section draws from y downward and leaves y at its own bottom, so the order of the
// calls is the order on screen. Wording and colour keys come from the tables here, while colours
// and pictures are looked up in the theme. The title is added after the scroll view and the back
// control last, so that both lie above the page.
constexpr float PAGE_MARGIN = 6;
constexpr float TOP_CLEARANCE = TITLE_HALF_HEIGHT;  // the title tiles hang over the top of the page
// The scroll width of 292 less a margin of 6 on either side.
constexpr float PARAGRAPH_WIDTH = 280;
constexpr float CHALLENGE_SIZE = 16;
constexpr float LINE_GAP = 6;

// With pictures 44 high, a pitch of 60 leaves 16 between one button and the next.
constexpr float BUTTON_ROW_PITCH = 60;
constexpr float BUTTON_WIDTH = 40;
constexpr float BUTTON_HEIGHT = 44;
// The explanation starts at 6 + 40 + 8 = 54, so a width of 230 ends it at 284, inside the page's
// 292.
constexpr float BUTTON_TEXT_WIDTH = 230;

constexpr float PATTERN_BLOCK_GAP = 30;
constexpr float FRAME_STROKE_WIDTH = 1;
constexpr float PATTERN_TITLE_SIZE = 19;
constexpr float BONUS_BOX_HEIGHT = 44;
constexpr float BONUS_BOX_RADIUS = 3;
constexpr float BONUS_CAPTION_SIZE = 10;
// As on the play screen's markers: the tiles 3 in from the box's edge, the caption in the strip
// beside them, 17 from the box's centre line.
constexpr float BONUS_TILE_INSET = 3;
constexpr float BONUS_CAPTION_OFFSET = 17;

constexpr float MODIFIER_ROW_PITCH = 30;
// Starting at 6 + 32 + 8 = 46, a width of 240 ends at 286, which is the right margin exactly.
constexpr float MODIFIER_TEXT_WIDTH = 240;
constexpr float TILE = 32;

constexpr const char* INTRODUCTION =
    "Spectra Tiles is a word game with a real challenge: every word is spelled from the tiles you "
    "can see on the game board. Each game begins with 25 stacks of tiles, and every stack is five "
    "tiles tall. That puts 125 tiles in play in every game. Deciding which tiles to use, and when, "
    "is at the heart of Spectra Tiles strategy. To push your score higher you will need the color "
    "patterns Match, Alternating, Two By Two and Unique.";

struct ButtonRow {
    const char* image;
    const char* text;
};
// The order here is the order on the page. The image is a theme key, and a row keeps its text even
// when the theme has no such picture.
constexpr ButtonRow BUTTON_ROWS[] = {
    {"button.use", "Accepts the current word and adds the word's score to the total score."},
    {"button.reset", "Cancels the current word and restores all letters to the game board."},
    {"button.pause", "Pauses the game and takes the player back to the main menu."},
    {"button.end",
     "Ends the game and takes you to the game statistics screen where you can submit your score to the "
     "leader boards."},
};

struct ExampleTile {
    TileColor color;
    const char* character;
};
// One colour pattern with its worked example. The explanation is split in two because firstLine is
// laid out without wrapping and has to fit the page as it stands, while continuation wraps at
// PARAGRAPH_WIDTH.
struct PatternBlock {
    const char* title;
    const char* colorKey;
    const char* firstLine;
    const char* continuation;
    // Fixed text that nothing here computes, so it has to be changed along with the tiles and the
    // rule. In Match, three yellow tiles give 10 for the first two plus 5 for the third, hence 15.
    const char* caption;
    std::vector<ExampleTile> tiles;
    // Leaves 2 on either side of the tiles. Four tiles 33 apart span 3 x 33 + 32 = 131, giving
    // 135; three at 32 apart span 96, giving 100; five span 164, giving 168.
    float boxWidth;
    bool tileViews;  // the first example is drawn with the play screen's own tile views
};
// The blocks are built on the first call and kept until the program ends, so the returned
// reference stays valid however often the page is created.
const std::vector<PatternBlock>& patternBlocks() {
    static const std::vector<PatternBlock> blocks = {
        {"Match",
         "help.text.matching",
         "Gain a multiplier of 10 points when",
         "you match two of the same color. The multiplier will increase by 5 points for each additional "
         "letter of the same color.",
         "BONUS: 15 x 6",
         {{TileColor::Yellow, "F"}, {TileColor::Yellow, "U"}, {TileColor::Yellow, "N"}},
         100,
         true},
        {"Alternating",
         "help.text.alternating",
         "Gain a multiplier of 20 points",
         "when you have 2 colors alternating at least 3 times. Earn an additional 5 points for each letter "
         "that repeats the pattern.",
         "BONUS: 25 x 7",
         {{TileColor::Red, "G"}, {TileColor::Blue, "A"}, {TileColor::Red, "M"}, {TileColor::Blue, "E"}},
         135,
         false},
        {"Two By Two",
         "help.text.twoplustwo",
         "Gain a multiplier of 20 points",
         "when you match 2 of the same color and then 2 of a different color. Each 2 additional matching in "
         "the pattern will give you an additional 10 points.",
         "BONUS: 20 x 10",
         {{TileColor::Purple, "W"},
          {TileColor::Purple, "I"},
          {TileColor::Green, "T"},
          {TileColor::Green, "H"}},
         135,
         false},
        {"Unique",
         "help.text.unique",
         "Gain a multiplier of 50 points",
         "when you use the five colors in sequence. This is the only multiplier that can not be increased.",
         "BONUS: 50 x 9",
         {{TileColor::Green, "W"},
          {TileColor::Purple, "O"},
          {TileColor::Blue, "R"},
          {TileColor::Yellow, "D"},
          {TileColor::Red, "S"}},
         168,
         false},
    };
    return blocks;
}

struct ModifierRow {
    SiteType siteType;
    const char* text;
};
// The site type both selects the marker that is drawn and supplies the name of its display object.
constexpr ModifierRow MODIFIER_ROWS[] = {
    {SiteType::DoubleLetter, "Doubles the value of the letter before any bonuses are applied."},
    {SiteType::TripleLetter, "Triples the value of the letter before any bonuses are applied."},
    {SiteType::DoubleWord, "Doubles the total value of the word after bonuses are applied."},
    {SiteType::TripleWord, "Triples the total value of the word after all bonuses are applied."},
};

// Lays the page out from the top down; y is where the next part begins.
class Page {
  public:
    // Context and content are held by reference and must outlive the Page. The Page itself can go
    // once the sections are built, since what it adds belongs to the content group.
    Page(GameContext& context, engine::Group& content)
        : context_(context), content_(content), font_(context.standardFont()) {}

    float y = TOP_CLEARANCE;

    // Draws a section title midway between two rules and moves y past them. With a width of 292
    // and lines of 180, the rules run from x = 56 to x = 236, and y advances by 30 + 6 = 36.
    void header(const std::string& title) {
        const engine::Color border = context_.theme().color("border");
        const float left = (HelpScene::SCROLL_WIDTH - HelpScene::HEADER_LINE_LENGTH) / 2;
        for (const float lineY : {y, y + HelpScene::HEADER_LINE_GAP}) {
            auto& line = content_.add<engine::Line>(
                engine::Vec2{left, lineY}, engine::Vec2{left + HelpScene::HEADER_LINE_LENGTH, lineY});
            line.color = border;
        }
        // Anchored at its centre, so the title stays midway between the rules whatever its size or
        // length.
        text(title, HelpScene::SCROLL_WIDTH / 2, y + HelpScene::HEADER_LINE_GAP / 2, HelpScene::HEADER_SIZE,
             "heading1", 0, 0.5f, 0.5f);
        y += HelpScene::HEADER_LINE_GAP + LINE_GAP;
    }

    // A shadowed text whose anchor point (ax, ay) stands at (x, top); wrapped when width is given.
    kit::TextGroup& text(const std::string& words, float x, float top, float size, std::string_view colorKey,
                         float width = 0, float ax = 0, float ay = 0, bool shadow = true) {
        const engine::Color c = context_.theme().color(colorKey);
        auto& group = content_.insert(context_.ui().newText(
            words, x, top,
            {.font = font_, .fontSize = size, .color = c, .shadow = shadow, .wrapWidth = width}));
        // The default anchor of (0, 0) makes top the upper edge, which the stacked paragraphs rely
        // on when they add a height to y. Text beside a picture passes ay = 0.5 instead, and top
        // is then its middle.
        group.setAnchor(ax, ay);
        return group;
    }

    // Measures the main text alone, so a shadow adds nothing to the spacing.
    float heightOf(kit::TextGroup& group) { return group.mainText().height(); }

    // Both texts are measured after wrapping, so a longer or shorter introduction moves everything
    // below it without any constant being changed.
    void introduction() {
        header("Introduction");
        auto& intro = text(INTRODUCTION, PAGE_MARGIN, y, HelpScene::BODY_SIZE, "text", PARAGRAPH_WIDTH);
        y += heightOf(intro) + LINE_GAP;
        auto& challenge = text("Are you up to the challenge?", HelpScene::SCROLL_WIDTH / 2, y, CHALLENGE_SIZE,
                               "heading2", 0, 0.5f);
        // No LINE_GAP follows the last line, as create calls sectionGap before the next header.
        y += heightOf(challenge);
    }

    // Rows stand at a fixed pitch counted from an unchanged y, not stacked by their heights. An
    // explanation much taller than BUTTON_ROW_PITCH would therefore run into its neighbours. With
    // four rows the last begins at y + 180 and ends at y + 224 or lower.
    void gameplay() {
        header("Gameplay");
        float bottom = y;
        for (std::size_t i = 0; i < std::size(BUTTON_ROWS); ++i) {
            const float top = y + static_cast<float>(i) * BUTTON_ROW_PITCH;
            const float middle = top + BUTTON_HEIGHT / 2;
            if (const auto image = context_.theme().GetThemeImage(BUTTON_ROWS[i].image)) {
                content_.add<engine::Image>(*image, BUTTON_WIDTH, BUTTON_HEIGHT)
                    .setPosition(PAGE_MARGIN + BUTTON_WIDTH / 2, middle);
            }
            auto& explanation = text(BUTTON_ROWS[i].text, PAGE_MARGIN + BUTTON_WIDTH + 8, middle,
                                     HelpScene::BODY_SIZE, "text", BUTTON_TEXT_WIDTH, 0, 0.5f);
            // Overwritten on each pass, so the last row decides where the section ends. Text 60
            // high, centred at top + 22, reaches top + 52 and wins over the picture's top + 44.
            bottom = std::max(top + BUTTON_HEIGHT, middle + heightOf(explanation) / 2);
        }
        y = bottom;
    }

    // Unlike the button rows, these blocks are stacked by measured height, so y moves on inside
    // the loop.
    void patterns() {
        header("Patterns");
        bool first = true;
        for (const PatternBlock& block : patternBlocks()) {
            // The gap separates blocks, so the first one, which directly follows the header, goes
            // without it.
            if (!first) y += PATTERN_BLOCK_GAP;
            first = false;
            // The title and its example share the first line; the explanation runs beneath both.
            auto& title = text(block.title, PAGE_MARGIN, y + BONUS_BOX_HEIGHT / 2, PATTERN_TITLE_SIZE,
                               block.colorKey, 0, 0, 0.5f);
            title.name = std::string("help.pattern.") + block.title;
            // The box is placed by its centre, and its right edge meets the right margin at 286. A
            // width of 100 puts the centre at 236, a width of 168 at 202 with the left edge at
            // 118, and the title has to end before that edge.
            bonusBox(block, HelpScene::SCROLL_WIDTH - PAGE_MARGIN - block.boxWidth / 2, y);
            y += BONUS_BOX_HEIGHT + LINE_GAP;
            auto& firstLine = text(block.firstLine, PAGE_MARGIN, y, HelpScene::BODY_SIZE, block.colorKey);
            y += heightOf(firstLine);
            auto& rest = text(block.continuation, PAGE_MARGIN, y, HelpScene::BODY_SIZE, block.colorKey,
                              PARAGRAPH_WIDTH);
            y += heightOf(rest);
        }
    }

    // The box framing an example, as a bonus marker frames a pattern on the play screen.
    void bonusBox(const PatternBlock& block, float centerX, float top) {
        auto& box = content_.add<engine::Group>();
        // From here on the children's coordinates count from the middle of the box, with negative
        // y upward.
        box.setPosition(centerX, top + BONUS_BOX_HEIGHT / 2);
        box.name = std::string("help.example.") + block.title;
        auto& frame = box.add<engine::Rectangle>(block.boxWidth, BONUS_BOX_HEIGHT, BONUS_BOX_RADIUS);
        frame.fillColor = context_.theme().color("fill");
        frame.strokeColor = context_.theme().color("border");
        frame.strokeWidth = FRAME_STROKE_WIDTH;

        // Gives -22 + 3 + 16 = -3, so the tiles reach from -19 to 13 and leave a strip of 9 at the
        // bottom, where the caption sits.
        const float tileY = -BONUS_BOX_HEIGHT / 2 + BONUS_TILE_INSET + TILE / 2;
        const float spacing = block.tileViews ? 32.0f : 33.0f;
        // Centres the row on the box. Four tiles 33 apart start at -49.5 and stand at -49.5,
        // -16.5, 16.5 and 49.5.
        const float firstX = -spacing * static_cast<float>(block.tiles.size() - 1) / 2;
        for (std::size_t i = 0; i < block.tiles.size(); ++i) {
            const ExampleTile& t = block.tiles[i];
            const float x = firstX + static_cast<float>(i) * spacing;
            if (block.tileViews) {
                // A new options object for each tile, so that no two tiles share one.
                auto options = std::make_shared<kit::TileOptions>();
                options->type = kit::TileKind::Tile;
                options->color = t.color;
                options->character = t.character;
                options->siteState = SiteType::Normal;
                options->tileState = kit::TileState::Rest;
                box.insert(context_.tile().New(options)).setPosition(x, tileY);
            } else {
                box.insert(context_.ui().newTile(t.color, t.character, false)).setPosition(x, tileY);
            }
        }
        const engine::Color bonus = context_.theme().color("bonus");
        auto& caption = box.insert(
            context_.ui().newText(block.caption, 0, BONUS_CAPTION_OFFSET,
                                  {.font = font_, .fontSize = BONUS_CAPTION_SIZE, .color = bonus}));
        caption.name = std::string("help.caption.") + block.title;
    }

    // Laid out like the button rows, at a fixed pitch from an unchanged y. The markers' middles
    // fall at y + 16, 46, 76 and 106, so the section ends at y + 122 unless the last text reaches
    // lower.
    void modifiers() {
        header("Modifiers");
        float bottom = y;
        for (std::size_t i = 0; i < std::size(MODIFIER_ROWS); ++i) {
            const float middle = y + static_cast<float>(i) * MODIFIER_ROW_PITCH + TILE / 2;
            auto options = std::make_shared<kit::TileOptions>();
            options->type = kit::TileKind::Site;
            options->tileState = kit::TileState::Rest;
            options->siteState = MODIFIER_ROWS[i].siteType;
            auto& site = content_.insert(context_.tile().New(options));
            site.setPosition(PAGE_MARGIN + TILE / 2, middle);
            site.name = "help.site." + std::string(siteName(MODIFIER_ROWS[i].siteType));
            auto& explanation = text(MODIFIER_ROWS[i].text, PAGE_MARGIN + TILE + 8, middle,
                                     HelpScene::BODY_SIZE, "text", MODIFIER_TEXT_WIDTH, 0, 0.5f);
            bottom = std::max(middle + TILE / 2, middle + heightOf(explanation) / 2);
        }
        y = bottom;
    }

    // Called between sections and not from within them, so no gap trails after the last one.
    void sectionGap() { y += HelpScene::SECTION_GAP; }

  private:
    GameContext& context_;
    engine::Group& content_;
    std::string font_;
};

}  // namespace

void HelpScene::create() {
    auto& group = view();
    auto& theme = context_.theme();
    const float cx = context_.centerX();
    const float cy = context_.centerY();
    addBackArrowBackground(context_, group);

    // The title hangs across the page's top edge; below an advert band both move down and the page
    // is shorter by as much.
    const float titleLine = titleLineBelowAdvert(context_, SCROLL_HEIGHT / 2);
    // The lower edge stays at cy + 204 wherever the title goes. A title line at cy - 204 gives the
    // full 408, and one 30 lower gives 378.
    const float height = cy + SCROLL_HEIGHT / 2 - titleLine;
    engine::ScrollViewOptions options;
    options.friction = SCROLL_FRICTION;
    options.bottomPadding = SCROLL_EXTRA_BELOW;
    options.scrollBar = false;
    // The group holds the view and scroll_ just points at it. The pointer is null until this line,
    // so scrollView() must not be called before create.
    scroll_ = &group.add<engine::ScrollView>(context_.app(), SCROLL_WIDTH, height, options);
    scroll_->setPosition(cx, titleLine + height / 2);
    scroll_->name = "help.scroll";
    // What lies outside the mask's light part is neither drawn nor touched, and nothing scrolled up
    // shows between or under the title's tiles.
    if (const auto mask = theme.GetThemeImage("mask.help")) {
        // The image and the clip are both optional. When either is absent the view keeps the clip
        // it had, and the next step applies only if there is one.
        if (const auto clip = engine::maskClipForBox(context_.app().resources(), *mask, SCROLL_WIDTH, height))
            scroll_->clip = *clip;
    }
    // The clip is measured from the view's centre, so -height / 2 is its top edge. Taking the
    // larger value keeps a mask edge that already lies lower. The offset equals TOP_CLEARANCE, so
    // at rest the page's first rule lies right at this limit.
    if (scroll_->clip) scroll_->clip->yMin = std::max(scroll_->clip->yMin, -height / 2 + TITLE_HALF_HEIGHT);

    Page page(context_, scroll_->content());
    page.introduction();
    page.sectionGap();
    page.gameplay();
    page.sectionGap();
    page.patterns();
    page.sectionGap();
    page.modifiers();

    // Twelve letters need twelve colours, and eleven steps lie between the first and the last.
    // Starting half of those to the left, 24.5 x 11 / 2 = 134.75, centres the row, so a new
    // wording means changing all three together.
    auto& title =
        group.insert(makeTileRow(context_.ui(), "INSTRUCTIONS",
                                 {TileColor::Blue, TileColor::Blue, TileColor::Blue, TileColor::Green,
                                  TileColor::Green, TileColor::Green, TileColor::Red, TileColor::Red,
                                  TileColor::Red, TileColor::Purple, TileColor::Purple, TileColor::Purple},
                                 cx - TITLE_SPACING * 11 / 2, titleLine, TITLE_SPACING));
    title.name = "helpTitle";

    addBackControl(context_, group);
    context_.log().write("Help: created");
}

// Nothing is rebuilt on showing, as create has laid out the whole page. The navigator is not told
// of the arrival here, which is what keeps the back key dead on this screen.
void HelpScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Did) context_.log().write("Help: shown");
}

void HelpScene::hide(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Did) context_.log().write("Help: hidden");
}

void HelpScene::destroy() {
    context_.log().write("Help: destroyed");
}

}  // namespace spectra::scenes
