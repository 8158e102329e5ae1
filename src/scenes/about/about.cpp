// The about screen's blocks, top to bottom, and its links.
#include "scenes/about/about.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "engine/device.h"
#include "engine/image.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "scenes/back_control.h"
#include "scenes/title_tiles.h"

#ifndef SPECTRA_MAKER_URL
// The #ifndef lets an address defined by the build settings win; this fallback only keeps
// buildMakerUrl compiling in a build that defines none.
#define SPECTRA_MAKER_URL ""
#endif
#ifndef SPECTRA_ENGINE_URL
#define SPECTRA_ENGINE_URL ""
#endif

namespace spectra::scenes {
namespace {

// Measured from the title's line, not from the screen's top: create starts its running y at this
// distance below that line.
constexpr float FIRST_BLOCK_BELOW_TITLE = 28;
constexpr float LOGO_GAP = 6;  // between the logo and the text beside and below it
// Separates the parts of one block, such as a paragraph and its link; BLOCK_GAP separates one
// block from the next.
constexpr float PARAGRAPH_GAP = 6;
constexpr float BLOCK_GAP = 14;
// Added on each side, so a link text 100 by 16 gets a touch area of 108 by 24.
constexpr float LINK_TOUCH_MARGIN = 4;

constexpr const char* MAKER_PARAGRAPH =
    "This logo is the mark of Larkspur Works, a small studio that makes games. Your suggestions and "
    "feedback about any of our games are always welcome at our web site:";
constexpr const char* ENGINE_PARAGRAPH =
    "Spectra Tiles is built with SDL, the free 2D library for games. Making a game of your own? "
    "Give it a try:";

// Splits at whitespace, so runs of spaces and line breaks are lost; joined puts a single space
// back between words. Text without words gives an empty list.
std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Takes the half-open range from..to, so the same index can end one part and start the next
// without losing or repeating a word. Equal bounds give an empty text; to must not exceed
// words.size().
std::string joined(const std::vector<std::string>& words, std::size_t from, std::size_t to) {
    std::string text;
    for (std::size_t i = from; i < to; ++i) text += (i > from ? " " : "") + words[i];
    return text;
}

// The most words from the start of the text whose lines, wrapped at width, stand no higher than
// height.
std::size_t wordsThatFit(const std::vector<std::string>& words, const engine::TextStyle& style, float width,
                         float height) {
    engine::TextStyle wrapped = style;
    wrapped.wrapWidth = width;
    // Binary search: low words are taken to fit, and more than high are known not to. This relies
    // on the wrapped height never shrinking as words are added.
    std::size_t low = 0, high = words.size();
    while (low < high) {
        // Rounded up so that each pass makes progress: with low 3 and high 4, mid is 4. Rounded
        // down it would be 3, and low = mid would repeat forever.
        const std::size_t mid = (low + high + 1) / 2;
        const engine::Text trial(joined(words, 0, mid), wrapped);
        if (trial.height() <= height) {
            low = mid;
        } else {
            high = mid - 1;
        }
    }
    // Zero when not even the first word fits the height.
    return low;
}

}  // namespace

std::string buildMakerUrl() {
    return SPECTRA_MAKER_URL;
}

std::string buildEngineUrl() {
    return SPECTRA_ENGINE_URL;
}

// Lays the blocks out with a running y: each block is placed at y, then y moves down by the
// block's measured height and a gap, so the order of the statements is the order on the screen.
// The title and the footer are placed from the screen's centre instead.
void AboutScene::create() {
    auto& group = view();
    auto& theme = context_.theme();
    auto& ui = context_.ui();
    const float cx = context_.centerX();
    const float cy = context_.centerY();
    const std::string font = context_.standardFont();
    const engine::Color text = theme.color("text");
    const float left = cx - BLOCK_WIDTH / 2;

    // Goes in first because later children are drawn over earlier ones; added further down, it
    // would cover the blocks.
    addBackArrowBackground(context_, group);
    group
        .insert(makeScreenTitle(
            ui, "ABOUT",
            {TileColor::Purple, TileColor::Red, TileColor::Green, TileColor::Blue, TileColor::Yellow}, cx,
            cy))
        .name = "aboutTitle";

    auto paragraph = [&](const std::string& words, float x, float top, float width, engine::Color color,
                         engine::TextAlign align = engine::TextAlign::Left,
                         float size = TEXT_SIZE) -> kit::TextGroup& {
        auto& block = group.insert(ui.newText(words, x, top,
                                              {.font = font,
                                               .fontSize = size,
                                               .color = color,
                                               .shadow = true,
                                               .wrapWidth = width,
                                               .align = align}));
        // newText centres a text on its position. With this anchor (x, top) is the upper left
        // corner, so the caller can advance y by the text's height alone.
        block.setAnchor(0, 0);
        return block;
    };

    // The maker: the logo at the upper left, the paragraph beside it and on below it.
    float y = cy - TITLE_LINE_ABOVE_CENTER + FIRST_BLOCK_BELOW_TITLE;
    // Without the image in the theme its space stays empty: the text's position and width use
    // LOGO_SIZE, not the picture.
    if (const auto logo = theme.GetThemeImage("logo.company")) {
        auto& image = group.add<engine::Image>(*logo, LOGO_SIZE, LOGO_SIZE);
        image.setPosition(left + LOGO_SIZE / 2, y + LOGO_SIZE / 2);
        image.name = "about.companyLogo";
    }
    // Used for measuring only. Its font and size must match those paragraph() uses, or the lines
    // would break differently from the ones counted here.
    engine::TextStyle style;
    style.font = font;
    style.fontSize = TEXT_SIZE;
    const auto words = wordsOf(MAKER_PARAGRAPH);
    // The text beside the logo takes every line that starts level with it, so the part below goes on
    // at the paragraph's own line pitch, with no gap where the two parts meet.
    const float pitch = engine::Text::lineHeight(font, TEXT_SIZE);
    // Rounded up to whole lines: the logo and gap take 78 units, so at a pitch of 16 that is
    // 4.875, hence 5 lines and 80 units. The test for a positive pitch avoids a division by zero.
    const float besideLines = pitch > 0 ? std::ceil((LOGO_SIZE + LOGO_GAP) / pitch) : 1;
    // The extra half unit keeps a small rounding difference in the measured height from rejecting
    // the last line.
    const std::size_t beside = wordsThatFit(words, style, BESIDE_LOGO_WIDTH, besideLines * pitch + 0.5f);
    auto& first =
        paragraph(joined(words, 0, beside), left + LOGO_SIZE + LOGO_GAP, y, BESIDE_LOGO_WIDTH, text);
    first.name = "about.makerBeside";
    // The taller side decides, so the text below clears the logo even when the part beside it is
    // short. With five lines of 16, 80 beats 78 and the next line follows at the same pitch.
    y += std::max(first.mainText().height(), LOGO_SIZE + LOGO_GAP);
    if (beside < words.size()) {
        auto& rest = paragraph(joined(words, beside, words.size()), left, y, BLOCK_WIDTH, text);
        rest.name = "about.makerBelow";
        y += rest.mainText().height();
    }
    y = addLink("link.maker", buildMakerUrl(), cx, y + PARAGRAPH_GAP) + BLOCK_GAP;

    // The library the game is built on.
    auto& engineText = paragraph(ENGINE_PARAGRAPH, left, y, BLOCK_WIDTH, text);
    engineText.name = "about.engine";
    y += engineText.mainText().height() + PARAGRAPH_GAP;
    // Kept because y is overwritten by the link's bottom; the logo is centred between the two. A
    // logo taller than the link sticks out equally above and below, and y is not moved for it.
    const float linkTop = y;
    y = addLink("link.engine", buildEngineUrl(), cx, y);
    if (const auto logo = theme.GetThemeImage("logo.enginecredit")) {
        auto& image = group.add<engine::Image>(*logo, ENGINE_LOGO_SIZE, ENGINE_LOGO_SIZE);
        image.setPosition(left + ENGINE_LOGO_SIZE / 2, (linkTop + y) / 2);
        image.name = "about.engineLogo";
    }
    y += BLOCK_GAP;

    auto& thanks = paragraph(THANKS, left, y, BLOCK_WIDTH, theme.color("heading2"), engine::TextAlign::Center);
    thanks.name = "about.thanks";
    y += thanks.mainText().height() + PARAGRAPH_GAP;
    auto& credit = paragraph(DEFINITIONS_CREDIT, left, y, BLOCK_WIDTH, text, engine::TextAlign::Center, CREDIT_SIZE);
    credit.name = "about.definitions";

    // The year comes from the core's clock in local time, so a clock supplied through GameOptions
    // also decides the footer's year.
    const int year = engine::localDate(static_cast<double>(context_.core().clock().unixSeconds())).year;
    // Placed from the centre rather than from y, so longer blocks above do not push it down.
    auto& footer = group.insert(
        ui.newText("\u00a9 " + std::to_string(year) + " " + MAKER_NAME, cx, cy + FOOTER_BELOW_CENTER,
                   {.font = font, .fontSize = TEXT_SIZE, .color = text, .shadow = true}));
    footer.name = "about.footer";

    addBackControl(context_, group);
}

// Here x is the link's centre and top its upper edge. The result is the y just below everything
// drawn, from which the caller goes on: top 100 and height 16 give a centre of 108, an underline
// at 116 and a result of 117.
float AboutScene::addLink(const std::string& name, const std::string& url, float x, float top) {
    auto& group = view();
    const engine::Color color = context_.theme().color("heading1");
    // Made at y 0 because the centre depends on the height, which is known only once the text
    // exists.
    auto label = context_.ui().newText(
        url, x, 0, {.font = context_.standardFont(), .fontSize = TEXT_SIZE, .color = color, .shadow = true});
    const float width = label->mainText().textWidth();
    const float height = label->mainText().height();
    const float y = top + height / 2;
    label->y = y;
    label->name = name + ".text";
    // The label is empty after this move, so its size has to be read and its position and name set
    // before.
    group.insert(std::move(label));

    // The underline along the text's lower edge, its black shadow one unit lower and to the right.
    const float bottom = y + height / 2;
    // Added before the underline, so that the underline is drawn over its shadow.
    auto& shadow = group.add<engine::Line>(engine::Vec2{x - width / 2 + 1, bottom + 1},
                                           engine::Vec2{x + width / 2 + 1, bottom + 1});
    shadow.color = engine::BLACK;
    auto& underline =
        group.add<engine::Line>(engine::Vec2{x - width / 2, bottom}, engine::Vec2{x + width / 2, bottom});
    underline.color = color;

    // Only the end of a touch counts, wherever it began.
    auto& area = group.add<engine::Rectangle>(width + 2 * LINK_TOUCH_MARGIN, height + 2 * LINK_TOUCH_MARGIN);
    area.setPosition(x, y);
    area.alpha = 0;
    area.isHitTestable = true;
    area.name = name;
    // The url is copied because the handler runs long after this call has returned; the scene is
    // held by pointer and must outlive the area.
    area.setOnTouch([this, url](const engine::TouchEvent& event) {
        if (event.phase != engine::TouchPhase::Ended) return true;
        context_.playSound("click");
        // The context owns the links, so a later answer cannot outlive what shows the alert.
        const auto noBrowser = [&context = context_] { context.alerts().tell(NO_BROWSER_TITLE, NO_BROWSER_TEXT); };
        // A false result is reported at once; the same function is also handed over for an answer
        // that comes later.
        if (!context_.links().openWebAddress(url, noBrowser)) noBrowser();
        return true;
    });
    return bottom + 1;
}

// Arrival is reported in the Did phase only; the navigator hears nothing from here in other
// phases.
void AboutScene::show(engine::ScenePhase phase) {
    if (phase == engine::ScenePhase::Did) context_.navigator().arrived();
}

}  // namespace spectra::scenes
