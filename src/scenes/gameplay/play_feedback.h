// The play screen's answers to what the player does: the word column shakes when a word or a typed
// letter is refused, an accepted word's value rises from the column and fades, and a notice over
// the board says that the game is over before the next screen comes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "engine/display.h"
#include "engine/timers.h"
#include "engine/tweens.h"
#include "kit/ui.h"

namespace spectra::scenes::gameplay {

struct FeedbackStyle {
    std::string font;          // a face name, as the font catalogue knows it
    engine::Color valueColor;  // the rising value
    engine::Color textColor;   // the notice's text
    engine::Color noticeFill;
    engine::Color noticeBorder;
};

class PlayFeedback {
  public:
    // Out and back, smaller each time, ending where it started: a refusal, not a slide.
    static constexpr std::array<float, 6> SHAKE_OFFSETS{-7, 6, -5, 3, -1.5f, 0};
    static constexpr double SHAKE_STEP_MS = 40;

    static constexpr float RISE_SIZE = 22;
    static constexpr float RISE_DISTANCE = 56;
    static constexpr double RISE_MS = 1100;
    static constexpr double RISE_HOLD_MS = 450;   // fully shown before it starts to fade
    static constexpr float RISE_EDGE_MARGIN = 2;  // the value stays this far inside the content area

    static constexpr const char* END_NOTICE_TEXT = "No more words can be made";
    static constexpr double END_NOTICE_MS = 1500;
    static constexpr double END_NOTICE_FADE_IN_MS = 150;
    static constexpr float END_NOTICE_WIDTH = 200;
    static constexpr float END_NOTICE_HEIGHT = 78;
    static constexpr float END_NOTICE_RADIUS = 8;
    static constexpr float END_NOTICE_TEXT_SIZE = 19;
    static constexpr float END_NOTICE_TEXT_WIDTH = 180;
    static constexpr float END_NOTICE_VEIL_ALPHA = 0.35f;
    static constexpr float END_NOTICE_VEIL_BLEED = 200;  // past the content area, over any bars

    // `layer` is drawn over every other part of the screen; `content` is the content area, which
    // the value stays inside and the notice's veil covers.
    PlayFeedback(engine::Group& layer, engine::Tweens& tweens, engine::Timers& timers, const kit::Ui& ui,
                 FeedbackStyle style, engine::Bounds content);
    ~PlayFeedback();
    PlayFeedback(const PlayFeedback&) = delete;
    PlayFeedback& operator=(const PlayFeedback&) = delete;

    // A part that shakes and the x it is left at in the end.
    struct Shaken {
        engine::DisplayObject& object;
        float homeX;
    };
    // Shakes the parts sideways together (the column and the markers that frame its letters); a
    // shake under way starts over.
    void shake(std::initializer_list<Shaken> parts);
    bool shaking() const { return !shaken_.empty(); }

    // "+1,234" rising from `from` and fading out; each word has its own.
    void riseValue(std::int64_t value, engine::Vec2 from);

    // The notice centred on `centre` over a veil of the whole screen that takes every touch; `done`
    // runs once, when the notice has been held long enough or is skipped.
    void showEndNotice(engine::Vec2 centre, std::function<void()> done);
    bool endNoticeShown() const { return static_cast<bool>(noticeDone_); }
    // A tap or a key: the game goes on to what follows at once.
    void skipEndNotice();
    // The notice keeps its remaining time while the app is in the background.
    void pauseEndNotice();
    void resumeEndNotice();

    // Every animation stops; a shaken column is put back. The notice goes without running `done`.
    void cancel();

  private:
    void shakeStep(std::size_t step);
    void putShakenBack();
    void finishNotice();

    engine::Group& layer_;
    engine::Tweens& tweens_;
    engine::Timers& timers_;
    const kit::Ui& ui_;
    FeedbackStyle style_;
    engine::Bounds content_;

    std::vector<std::pair<engine::ObjectRef, float>> shaken_;  // with the x each goes back to

    engine::ObjectRef notice_;
    engine::Subscription noticeTimer_;
    std::function<void()> noticeDone_;
};

}  // namespace spectra::scenes::gameplay
