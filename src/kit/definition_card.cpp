// The definition card: built whole on every show, in the theme's colours, on the app's overlay.
#include "kit/definition_card.h"

#include <algorithm>
#include <cctype>

#include "engine/shapes.h"
#include "engine/text.h"

namespace spectra::kit {

namespace {

// Distances and text sizes are in the app's content units; the gaps are what show leaves under
// each text while stacking them.
constexpr float SIDE_MARGIN = 18;
constexpr float PAD = 14;
constexpr float TITLE_SIZE = 22;
constexpr float HEADING_SIZE = 12;
constexpr float GLOSS_SIZE = 13;
constexpr float CREDIT_SIZE = 10;
constexpr float TITLE_GAP = 12;
constexpr float HEADING_GAP = 3;
constexpr float SENSE_GAP = 10;
constexpr float CORNER_RADIUS = 10;
constexpr float BORDER_WIDTH = 1.5f;

// Dark enough behind the themes' near-white texts in every theme.
constexpr engine::Color BACKDROP{0, 0, 0, 0.45f};
constexpr engine::Color PANEL{0.06f, 0.08f, 0.16f, 0.95f};

}  // namespace

// The comparison is exact and show passes the word in capitals, so a lemma spelled in any other
// case is added in brackets even when it is the same word.
std::string senseHeading(std::size_t number, std::string_view word, const WordSense& sense) {
    std::string heading = std::to_string(number) + ". " + std::string(partOfSpeechName(sense.partOfSpeech));
    if (sense.lemma != word) heading += " (" + sense.lemma + ")";
    return heading;
}

DefinitionCard::DefinitionCard(engine::App& app, ThemeManager& theme, Ui& ui, std::string face)
    : app_(app), theme_(theme), ui_(ui), face_(std::move(face)) {}

DefinitionCard::~DefinitionCard() {
    if (auto* root = static_cast<engine::Group*>(root_.get())) {
        // The card may outlive this object until the event being handled returns.
        root->child(0).setOnTouch(nullptr);
        root->removeSelf();
    }
}

// After close the root stays for one more frame as a shield; a pending frame_ marks that time, and
// the card then counts as gone.
bool DefinitionCard::isShowing() const {
    return static_cast<bool>(root_) && !frame_;
}

void DefinitionCard::show(std::string_view word, WordDefinitions& definitions) {
    show(word, definitions.Define(word), definitions.available());
}

void DefinitionCard::show(std::string_view wordIn, const std::vector<WordSense>& senses, bool available) {
    if (auto* old = static_cast<engine::Group*>(root_.get())) {
        old->child(0).setOnTouch(nullptr);
        old->removeSelf();
    }
    // A close still waiting for its frame is called off: its listener removes whatever root_
    // refers to by then, which would be the new card.
    frame_.reset();
    swallowRelease_.clear();

    std::string word(wordIn);
    // Byte by byte; the unsigned char parameter matters because toupper is undefined for negative
    // values.
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // At a content width of 320 this gives min(284, 320 - 36) = 284 and an inner width of 256; at
    // 300 it gives 264 and 236.
    const float width = std::min(WIDTH, app_.contentWidth() - 2 * SIDE_MARGIN);
    const float inner = width - 2 * PAD;

    auto root = std::make_unique<engine::Group>();
    root->name = "definition";
    root->setPosition(app_.centerX(), app_.centerY());

    // Far larger than the content area, so the letterbox bars are shielded too.
    auto& backdrop = root->add<engine::Rectangle>(app_.contentWidth() * 4, app_.contentHeight() * 4);
    // The backdrop must stay the root's first child: the destructor, show and close reach it as
    // child 0, and close hides everything from child 1 on.
    backdrop.name = "definition.backdrop";
    backdrop.fillColor = BACKDROP;
    backdrop.isHitTestable = true;
    backdrop.setOnTouch([this](const engine::TouchEvent& event) { return onTouch(event); });
    backdrop.setOnTap([](const engine::TapEvent&) { return true; });

    auto& panel = root->add<engine::Group>();
    panel.name = "definition.panel";
    // The height of 10 is provisional; the real one is set below, once all texts are placed. Added
    // first, the face lies behind them.
    auto& face = panel.add<engine::Rectangle>(width, 10, CORNER_RADIUS);
    face.name = "definition.face";
    face.fillColor = PANEL;
    face.strokeColor = theme_.color("border");
    face.strokeWidth = BORDER_WIDTH;

    // Laid out from the top at y 0, then the panel is moved so the card stands centred.
    float y = PAD;
    // Each text goes under the last: centred, or from the panel's inner left edge.
    const auto place = [&](std::unique_ptr<TextGroup> text, std::string name, bool centred, float gapAfter) {
        text->setAnchor(centred ? 0.5f : 0, 0);
        text->name = std::move(name);
        // Read before the insert, which moves the text away.
        const float height = text->mainText().height();
        text->setPosition(centred ? 0 : -inner / 2, y);
        panel.insert(std::move(text));
        y += height + gapAfter;
    };

    auto title = ui_.newText(word, 0, 0,
                             {.font = face_, .fontSize = TITLE_SIZE, .color = theme_.color("heading1"), .shadow = true});
    // Must come before place, which measures the height: a long word shrinks from 22 towards 12
    // and is then cut.
    title->fitTo(inner, 12);
    place(std::move(title), "definition.word", true, TITLE_GAP);

    const TextLook gloss{.font = face_, .fontSize = GLOSS_SIZE, .color = theme_.color("text"), .shadow = true,
                         .wrapWidth = inner, .align = engine::TextAlign::Left};
    if (senses.empty()) {
        place(ui_.newText(available ? NO_DEFINITION : NO_DEFINITIONS, 0, 0, gloss), "definition.none", false,
              SENSE_GAP);
    }
    for (std::size_t i = 0; i < senses.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        place(ui_.newText(senseHeading(i + 1, word, senses[i]), 0, 0,
                          {.font = face_, .fontSize = HEADING_SIZE, .color = theme_.color("heading2"), .shadow = true}),
              "definition.heading." + n, false, HEADING_GAP);
        place(ui_.newText(senses[i].gloss, 0, 0, gloss), "definition.gloss." + n, false, SENSE_GAP);
    }
    // The last gap is PAD, so y ends as the full height of the panel, bottom margin included.
    place(ui_.newText(DEFINITION_CREDIT, 0, 0,
                      {.font = face_, .fontSize = CREDIT_SIZE, .color = theme_.color("text"), .alpha = 0.7f}),
          "definition.credit", true, PAD);

    face.setAnchor(0.5f, 0);
    face.setPosition(0, 0);
    face.height = y;
    // With y at 200 the panel runs from -100 to 100 around the root, which sits at the centre of
    // the content area.
    panel.setPosition(0, -y / 2);

    root->alpha = 0;
    engine::TweenOptions fade;
    fade.time = FADE_MS;
    engine::TweenTo up;
    up.alpha = 1.0f;
    app_.tweens().to(*root, up, fade);

    // Taken before the move, which leaves root empty.
    root_ = root->ref();
    app_.overlay().insert(std::move(root));
    // Listening anew puts the card ahead of the screen's own key listener.
    keys_.reset();
    keys_ = app_.addKeyListener([this](const engine::KeyEvent& event) { return onKey(event); });
}

// Does nothing without a card or when a close is already under way, so repeated calls are
// harmless.
void DefinitionCard::close() {
    auto* root = static_cast<engine::Group*>(root_.get());
    if (root == nullptr || frame_) return;
    // Stopped first, so that a running fade cannot overwrite the alpha set below.
    app_.tweens().cancel(*root);
    // The card goes at once; a clear shield stays until the next frame so that the release that
    // closed it cannot tap what lies beneath.
    root->alpha = 1;
    for (std::size_t i = 1; i < root->numChildren(); ++i) root->child(i).isVisible = false;
    static_cast<engine::Rectangle&>(root->child(0)).fillColor = engine::CLEAR;
    frame_ = app_.addFrameListener([this](double) {
        if (engine::DisplayObject* r = root_.get()) r->removeSelf();
        root_ = {};
        // After a touch no release is awaited and the key listener goes now; after a key it stays
        // until onKey has seen that key come up.
        if (swallowRelease_.empty()) keys_.reset();
        // Last, because it drops the very listener that is running.
        frame_.reset();
    });
    app_.requestFrame();
}

// Focus ties the touch to the backdrop from its start to its end. A cancelled touch gives up the
// focus but leaves the card open.
bool DefinitionCard::onTouch(const engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Began && event.target != nullptr) app_.setFocus(event.target, event.id);
    if (event.phase == engine::TouchPhase::Ended || event.phase == engine::TouchPhase::Cancelled) {
        app_.setFocus(nullptr, event.id);
        if (event.phase == engine::TouchPhase::Ended) close();
    }
    return true;
}

bool DefinitionCard::onKey(const engine::KeyEvent& event) {
    // Tested before isShowing, since the card is already closed when the release arrives.
    if (!swallowRelease_.empty() && event.phase == engine::KeyPhase::Up && event.keyName == swallowRelease_) {
        swallowRelease_.clear();
        // If the release comes before the next frame, root_ is still set and the frame listener
        // drops keys_ instead.
        if (!root_) keys_.reset();
        return true;
    }
    if (!isShowing()) return false;
    // Repeats are ignored, so a key still held from opening the card does not close it at once.
    if (event.phase == engine::KeyPhase::Down && !event.isRepeat &&
        (event.keyName == "back" || event.keyName == "return" || event.keyName == "keypad enter" ||
         event.keyName == "space")) {
        swallowRelease_ = event.keyName;
        close();
    }
    return true;  // nothing beneath hears keys while the card is up
}

}  // namespace spectra::kit
