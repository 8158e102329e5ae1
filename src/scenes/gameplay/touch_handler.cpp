// The touch state machine of the play screen.
#include "scenes/gameplay/touch_handler.h"

#include <cmath>

#include "engine/image.h"

namespace spectra::scenes::gameplay {

namespace {

// Sites are numbered from 1 and display entries from 0, so site 3 is entry 2. Callers must rule
// out 0 first: the cast would turn it into a huge index.
std::size_t at(int oneBased) {
    return static_cast<std::size_t>(oneBased - 1);
}

}  // namespace

TouchHandler::TouchHandler(Parts parts) : parts_(std::move(parts)) {}

// The state is worked out, not stored. press() sets either pickedStack_ or dragSite_, never both,
// and 0 means none, so clearing that number is what returns the handler to idle. dragCopy_ alone
// tells a drag from a press.
TouchHandler::State TouchHandler::state() const {
    if (pickedStack_ != 0) return dragCopy_ ? State::BoardDrag : State::BoardPress;
    if (dragSite_ != 0) return dragCopy_ ? State::ColumnDrag : State::ColumnPress;
    return State::Idle;
}

bool TouchHandler::farEnough(engine::Vec2 point) const {
    // Each axis is tested by itself, not the straight-line distance: a move of (5, 0) starts a
    // drag, while (4, 4) does not, though it is longer.
    return std::fabs(point.x - touchStart_.x) >= DRAG_START_DISTANCE ||
           std::fabs(point.y - touchStart_.y) >= DRAG_START_DISTANCE;
}

void TouchHandler::refreshColumn() {
    parts_.column.refresh();
}

bool TouchHandler::onTouch(const engine::TouchEvent& event) {
    const engine::Vec2 point{event.x, event.y};
    if (event.phase == engine::TouchPhase::Began) {
        // A second finger is not tracked, and a press only starts from idle.
        if (!isIdle()) return false;
        if (!press(point)) return false;
        // The id is kept only for an accepted press, so a touch that hit nothing has its later
        // events refused below.
        touch_ = event.id;
        return true;
    }
    if (!touch_ || *touch_ != event.id || isIdle()) return false;
    // Read once, before a handler runs, because the ended and cancelled handlers clear the fields
    // that state() is worked out from.
    const State now = state();
    const bool onBoard = now == State::BoardPress || now == State::BoardDrag;
    switch (event.phase) {
        case engine::TouchPhase::Moved:
            if (onBoard) {
                boardMoved(point);
            } else {
                columnMoved(point);
            }
            return true;
        case engine::TouchPhase::Ended:
            if (onBoard) {
                boardEnded(event);
            } else {
                columnEnded(event);
            }
            break;
        case engine::TouchPhase::Cancelled:
            if (onBoard) {
                boardCancelled();
            } else {
                columnCancelled();
            }
            break;
        case engine::TouchPhase::Began:
            break;
    }
    // Only an ended or cancelled touch gets here; Moved returned earlier and keeps its id for the
    // next event.
    touch_.reset();
    return true;
}

void TouchHandler::cancel() {
    if (isIdle()) return;
    if (pickedStack_ != 0) {
        boardCancelled();
    } else {
        columnCancelled();
    }
    touch_.reset();
}

// Tries the board first, then the column, and changes nothing when neither accepts. A board tile
// is only picked while the word has room for one more letter, which gives the end site in
// boardMoved() a place.
bool TouchHandler::press(engine::Vec2 point) {
    GameData& game = parts_.game;
    if (game.WordLength < MAX_WORD_LENGTH && parts_.board.extent().contains(point)) {
        const int stack = parts_.board.stackAt(point);
        if (stack != 0 && parts_.board.topTile(stack) != nullptr && parts_.turn.canPick(stack)) {
            pickedStack_ = stack;
            parts_.turn.setStackDimmed(stack, true);
            touchStart_ = point;
            return true;
        }
    }
    if (game.WordLength > 0 && parts_.column.extent().contains(point)) {
        const int site = parts_.column.siteAt(point, 0);
        if (site != 0 && parts_.column.showsLetter(site)) {
            dragSite_ = site;
            touchStart_ = point;
            // Both indices start on the pressed site, so a release without any move gives from ==
            // to in columnEnded().
            startIndex_ = endIndex_ = site;
            return true;
        }
    }
    return false;
}

// ---- board ----

void TouchHandler::makeBoardCopy(engine::Vec2 point) {
    const kit::TileView* picked = parts_.board.topTile(pickedStack_);
    // Without a copy the state stays BoardPress, and the next far enough move tries again.
    if (picked == nullptr) return;
    auto options = std::make_shared<kit::TileOptions>();
    options->type = kit::TileKind::Tile;
    options->color = picked->options()->color;
    options->character = picked->options()->character;
    options->tileState = kit::TileState::Down;
    auto copy = parts_.tile.New(options);
    copy->name = "dragCopy";
    copy->setPosition(point.x, point.y);
    engine::DisplayObject& placed = parts_.dragLayer.insert(std::move(copy));
    dragCopy_ = placed.ref();
    parts_.tweens.to(placed, {.xScale = DRAG_GROWTH, .yScale = DRAG_GROWTH}, {.time = DRAG_GROWTH_MS});
}

void TouchHandler::withdrawPlaceholder() {
    std::vector<DisplayEntry>& display = parts_.column.display();
    // A tile hovering past the last letter opened no gap: with four letters, site 5 returns here,
    // while site 2 goes on to erase entry 1. hoverSite_ is left alone, so callers must set it
    // afterwards, not before.
    if (hoverSite_ == 0 || hoverSite_ > parts_.game.WordLength) return;
    if (at(hoverSite_) < display.size() && display[at(hoverSite_)].isPlaceholder()) {
        display.erase(display.begin() + (hoverSite_ - 1));
    }
}

void TouchHandler::boardMoved(engine::Vec2 point) {
    if (!dragCopy_) {
        // The copy appears once the finger has gone far enough; this event tests no site.
        if (farEnough(point)) makeBoardCopy(point);
        return;
    }
    engine::DisplayObject* copy = dragCopy_.get();
    copy->setPosition(point.x, point.y);

    const int wordLength = parts_.game.WordLength;
    const int endSite = wordLength + 1;
    if (parts_.column.extent().contains(point)) {
        const int site = parts_.column.siteAt(point, HOVER_MARGIN);
        // Inside the column box but on no site, the gap stays where it was.
        if (site == 0) return;
        if (site <= wordLength) {
            if (hoverSite_ == site) return;
            // The old gap goes first, so the display holds one placeholder at most and the new one
            // is inserted at an index counted in the plain word.
            withdrawPlaceholder();
            auto& display = parts_.column.display();
            display.insert(display.begin() + (site - 1), DisplayEntry::placeholder());
            hoverSite_ = site;
            refreshColumn();
            // The hover look is set after the refresh, on the site as just redrawn.
            parts_.column.site(site).SetState(kit::TileState::Hover);
        } else {
            // Every site beyond the word counts as the first free one: with three letters,
            // hovering over site 9 gives site 4.
            if (hoverSite_ == endSite) return;
            withdrawPlaceholder();
            hoverSite_ = endSite;
            refreshColumn();
            parts_.column.site(endSite).SetState(kit::TileState::Hover);
        }
    } else if (hoverSite_ != 0) {
        withdrawPlaceholder();
        hoverSite_ = 0;
        refreshColumn();
    }
}

void TouchHandler::putPickedBack() {
    parts_.turn.setStackDimmed(pickedStack_, false);
    if (kit::TileView* picked = parts_.board.topTile(pickedStack_)) picked->SetState(kit::TileState::Rest);
}

void TouchHandler::boardEnded(const engine::TouchEvent& event) {
    removeDragCopy();
    // Stack and site are copied and the fields cleared before the turn logic is called, so the
    // handler already reads as idle while PlaceTile() or TakeTile() runs.
    const int stack = pickedStack_;
    if (hoverSite_ != 0) {
        const int site = hoverSite_;
        hoverSite_ = 0;
        pickedStack_ = 0;
        if (parts_.turn.PlaceTile(stack, site)) {
            parts_.column.site(site).SetState(kit::TileState::Rest);
        } else {
            // The game ended under the finger: nothing may enter the word any more.
            parts_.column.showWord(parts_.game.Word);
            parts_.turn.setStackDimmed(stack, false);
        }
        return;
    }
    putPickedBack();
    pickedStack_ = 0;
    if (event.tap) parts_.turn.TakeTile(stack);
}

void TouchHandler::boardCancelled() {
    removeDragCopy();
    // Needs pickedStack_, so it has to run before the field is cleared.
    putPickedBack();
    pickedStack_ = 0;
    if (hoverSite_ != 0) {
        withdrawPlaceholder();
        hoverSite_ = 0;
        refreshColumn();
    }
}

// ---- column ----

void TouchHandler::makeColumnCopy() {
    const engine::Vec2 column = parts_.column.topLeft();
    const bool left = parts_.hand() == Hand::Left;
    auto copy = std::make_unique<engine::Group>();
    copy->name = "columnCopy";
    // The copy stands to the right of the column for the left hand and to its left for the right
    // hand. Its backing is anchored at the top left, so this point is that corner.
    copy->setPosition(left ? column.x + COPY_RIGHT_OF_COLUMN : column.x - COPY_LEFT_OF_COLUMN,
                      column.y - COPY_ABOVE_COLUMN);
    const float height = static_cast<float>(parts_.game.WordLength) * SITE_PITCH + 6;
    auto& backing = copy->add<engine::Image>(parts_.dragBoxImage, COPY_WIDTH, height);
    backing.setAnchor(0, 0);
    // A bare pointer into the copy, which owns the group; removeDragCopy() drops both together.
    copyLetters_ = &copy->add<engine::Group>();
    dragCopy_ = parts_.dragLayer.insert(std::move(copy)).ref();
    redrawColumnCopy();
}

void TouchHandler::redrawColumnCopy() {
    if (!dragCopy_ || copyLetters_ == nullptr) return;
    copyLetters_->clear();
    // The letters are 9 units shorter than the backing and centred on it.
    const float top = 4.5f + SITE_SIZE / 2;
    for (int i = 1; i <= parts_.game.WordLength && i <= SITE_COUNT; ++i) {
        const kit::TileView& site = parts_.column.site(i);
        auto options = std::make_shared<kit::TileOptions>();
        options->type = kit::TileKind::Tile;
        options->color = site.options()->color;
        options->character = site.options()->character;
        options->tileState = kit::TileState::Down;
        options->siteState = site.options()->siteState;
        auto letter = parts_.tile.New(options);
        letter->setPosition(COPY_WIDTH / 2, top + static_cast<float>(i - 1) * SITE_PITCH);
        copyLetters_->insert(std::move(letter));
    }
}

// Reorders only the display entries; the game's word stays untouched until columnEnded().
// endIndex_ follows where the dragged letter now stands, or is OFF_COLUMN.
void TouchHandler::columnMoved(engine::Vec2 point) {
    if (!dragCopy_) {
        if (!farEnough(point)) return;
        makeColumnCopy();
    }
    auto& display = parts_.column.display();
    // Takes the entry out, then inserts it at the target: C A T S from 1 to 3 becomes A T S, then
    // A T C S. The entry is copied because erase() would invalidate a reference.
    auto moveEntry = [&display](int from, int to) {
        const DisplayEntry entry = display[at(from)];
        display.erase(display.begin() + (from - 1));
        display.insert(display.begin() + (to - 1), entry);
    };
    const int site = parts_.column.siteAt(point, HOVER_MARGIN);
    if (site == 0) {
        endIndex_ = OFF_COLUMN;
        // Off the column the word shows its own order again, so coming back must count from
        // startIndex_ and not from the last site.
        parts_.column.displayWord(parts_.game.Word);
    } else if (site == dragSite_) {
        if (endIndex_ == OFF_COLUMN) endIndex_ = site;
        if (endIndex_ != site) {
            moveEntry(endIndex_, site);
            endIndex_ = site;
        }
    } else if (parts_.column.showsLetter(site) && site != endIndex_) {
        if (endIndex_ == OFF_COLUMN) endIndex_ = startIndex_;
        moveEntry(endIndex_, site);
        endIndex_ = site;
    }
    // The copy reads its letters from the column's sites, so the column has to be refreshed first.
    refreshColumn();
    redrawColumnCopy();
}

void TouchHandler::columnEnded(const engine::TouchEvent& event) {
    removeDragCopy();
    const int from = startIndex_;
    const int to = endIndex_;
    dragSite_ = 0;
    // OFF_COLUMN is -1, so a letter released outside the column moves nowhere.
    if (to > 0) parts_.turn.MoveLetter(from, to);
    // A letter that moved stays, however short the touch; a tap takes the letter out only when it
    // is released on that letter's own site.
    if (event.tap && to == from && parts_.column.siteAt({event.x, event.y}, 0) == from) {
        parts_.turn.RemoveLetter(from);
    }
}

void TouchHandler::columnCancelled() {
    removeDragCopy();
    dragSite_ = 0;
    // Dragging changed only the display, so showing the game's word undoes it.
    parts_.column.showWord(parts_.game.Word);
}

void TouchHandler::removeDragCopy() {
    if (engine::DisplayObject* copy = dragCopy_.get()) {
        // The growth tween may still be running on a board copy, so it is cancelled before its
        // target is removed.
        parts_.tweens.cancel(*copy);
        copy->removeSelf();
    }
    dragCopy_ = {};
    copyLetters_ = nullptr;
}

}  // namespace spectra::scenes::gameplay
