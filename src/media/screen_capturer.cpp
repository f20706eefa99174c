/*
 * Holds the selection geometry as free functions and the three-state machine that uses them. Each
 * public mouse handler goes through dispatch, which records the mouse, lets the current state act,
 * and only afterwards installs a state requested with switchTo. The states share the capturer's
 * anchor, current point, selection, cursor and end. Drawing goes through the current state back to
 * drawHelpBox. Once finish or cancel sets an end other than Running, every later input is dropped.
 */
#include "media/screen_capturer.h"

#include <algorithm>
#include <array>

namespace chat {
namespace {

// Half the width of the bands across the edges and of the squares around the corners.
constexpr int kGrip = 2;
// How far inside the edges the inside begins.
constexpr int kInset = 4;

// Half-open, so inBand(x, a - 2, a + 2) covers the four values a - 2 to a + 1.
bool inBand(int value, int from, int to) {
    return value >= from && value < to;
}

bool nearCorner(CapturePoint p, int x, int y) {
    return inBand(p.x, x - kGrip, x + kGrip) && inBand(p.y, y - kGrip, y + kGrip);
}

}  // namespace

// Min and max let a drag go either way: anchor (50,80) and mouse (20,90) give {20,80,50,90}.
CaptureRect spannedBy(CapturePoint a, CapturePoint b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// For selection {100,100,200,200}: (150,150) lies inside the shrunk {104,104,196,196}, so Move.
// (100,150) is in the left band 98..101 and inside the height band 104..195, so Left. (101,101)
// misses the inside and every band, then falls in the top-left square, so TopLeft.
HitKind hitKindAt(const CaptureRect& r, CapturePoint p) {
    const bool acrossHeight = inBand(p.y, r.top + kInset, r.bottom - kInset);
    const bool acrossWidth = inBand(p.x, r.left + kInset, r.right - kInset);
    const std::array<std::pair<HitKind, bool>, 9> kinds = {{
        {HitKind::Move, r.grown(-kInset).contains(p)},
        {HitKind::Left, inBand(p.x, r.left - kGrip, r.left + kGrip) && acrossHeight},
        {HitKind::Right, inBand(p.x, r.right - kGrip, r.right + kGrip) && acrossHeight},
        {HitKind::Top, acrossWidth && inBand(p.y, r.top - kGrip, r.top + kGrip)},
        {HitKind::Bottom, acrossWidth && inBand(p.y, r.bottom - kGrip, r.bottom + kGrip)},
        {HitKind::TopLeft, nearCorner(p, r.left, r.top)},
        {HitKind::TopRight, nearCorner(p, r.right, r.top)},
        {HitKind::BottomRight, nearCorner(p, r.right, r.bottom)},
        {HitKind::BottomLeft, nearCorner(p, r.left, r.bottom)},
    }};
    for (const auto& [kind, holds] : kinds) {
        if (holds) {
            return kind;
        }
    }
    return HitKind::None;
}

// Opposite edges share a cursor, and so do opposite corners, because each pair drags along the
// same axis or diagonal; None falls through to the arrow.
CaptureCursor cursorOf(HitKind kind) {
    switch (kind) {
        case HitKind::Move:
            return CaptureCursor::Move;
        case HitKind::Left:
        case HitKind::Right:
            return CaptureCursor::SizeWestEast;
        case HitKind::Top:
        case HitKind::Bottom:
            return CaptureCursor::SizeNorthSouth;
        case HitKind::TopLeft:
        case HitKind::BottomRight:
            return CaptureCursor::SizeNorthWestSouthEast;
        case HitKind::TopRight:
        case HitKind::BottomLeft:
            return CaptureCursor::SizeNorthEastSouthWest;
        case HitKind::None:
            break;
    }
    return CaptureCursor::Arrow;
}

// No kind names both left and right, or both top and bottom, so each clamp uses an opposite edge
// this call leaves alone. For {100,100,200,200}, Left with dx 150 gives left = min(250, 192) =
// 192. None sets no flag and returns the selection unchanged.
CaptureRect dragSelection(const CaptureRect& selection, HitKind kind, int dx, int dy) {
    CaptureRect r = selection;
    if (kind == HitKind::Move) {
        return r.moved(dx, dy);
    }
    const bool left =
        kind == HitKind::Left || kind == HitKind::TopLeft || kind == HitKind::BottomLeft;
    const bool right =
        kind == HitKind::Right || kind == HitKind::TopRight || kind == HitKind::BottomRight;
    const bool top = kind == HitKind::Top || kind == HitKind::TopLeft || kind == HitKind::TopRight;
    const bool bottom =
        kind == HitKind::Bottom || kind == HitKind::BottomLeft || kind == HitKind::BottomRight;
    if (left) {
        r.left = std::min(r.left + dx, r.right - kNarrowestSelection);
    }
    if (right) {
        r.right = std::max(r.right + dx, r.left + kNarrowestSelection);
    }
    if (top) {
        r.top = std::min(r.top + dy, r.bottom - kNarrowestSelection);
    }
    if (bottom) {
        r.bottom = std::max(r.bottom + dy, r.top + kNarrowestSelection);
    }
    return r;
}

std::string mousePositionLine(CapturePoint mouse) {
    return "当前鼠标位置 (" + std::to_string(mouse.x) + ", " + std::to_string(mouse.y) + ")";
}

// Text 300 x 60 gives text {24,24,324,84} and box {12,12,336,96}. With the mouse at x 500 on a
// 1920-wide screen, dx = 1920 - 12 - 336 = 1572, so the box becomes {1584,12,1908,96}.
HelpBoxPlace placeHelpBox(CaptureSize textSize, CaptureSize screen, CapturePoint mouse,
                          const std::optional<CaptureRect>& selection) {
    HelpBoxPlace place;
    place.text = {kHelpTextOffset, kHelpTextOffset, kHelpTextOffset + textSize.width,
                  kHelpTextOffset + textSize.height};
    place.box = place.text.grown(kHelpMargin);
    // With no selection, only the mouse's half of the screen decides.
    const bool inTheWay = selection.has_value() && place.box.bottom <= mouse.y &&
                          place.box.bottom > selection->top && place.box.right > selection->left;
    if (inTheWay || mouse.x < screen.width / 2) {
        const int dx = screen.width - kHelpMargin - place.box.right;
        place.box = place.box.moved(dx, 0);
        place.text = place.text.moved(dx, 0);
    }
    return place;
}

// --- the states ---

void ScreenCapturer::StateNoRect::leftButtonDown(CapturePoint p) {
    // Anchor and current both start at the press, so the selection stays empty until the first
    // move.
    capturer_.anchor_ = p;
    capturer_.current_ = p;
    capturer_.spanSelection();
    capturer_.switchTo<StateRectBegin>();
    capturer_.cursor_ = CaptureCursor::Cross;
}

void ScreenCapturer::StateNoRect::mouseMove(CapturePoint, bool) {
    capturer_.cursor_ = CaptureCursor::Cross;
}

void ScreenCapturer::StateNoRect::draw(CaptureCanvas& canvas) const {
    capturer_.drawHelpBox(canvas, std::nullopt);
}

void ScreenCapturer::StateRectBegin::leftButtonDown(CapturePoint) {
    capturer_.cursor_ = CaptureCursor::Cross;
}

void ScreenCapturer::StateRectBegin::leftButtonUp(CapturePoint p) {
    // The selection ends where the button is let go, which is where the last move was.
    capturer_.current_ = p;
    capturer_.spanSelection();
    const CaptureRect& r = capturer_.selection_;
    // A press at (10,10) and a release at (13,40) span 3 x 30. That ends the whole capture as
    // Cancelled rather than going back to waiting.
    if (r.width() < kSmallestSelection || r.height() < kSmallestSelection) {
        capturer_.finish(CaptureEnd::Cancelled);
        return;
    }
    capturer_.switchTo<StateRectCreated>();
    capturer_.cursor_ = CaptureCursor::Arrow;
}

void ScreenCapturer::StateRectBegin::mouseMove(CapturePoint p, bool) {
    capturer_.current_ = p;
    capturer_.spanSelection();
    capturer_.cursor_ = CaptureCursor::Cross;
}

void ScreenCapturer::StateRectBegin::draw(CaptureCanvas& canvas) const {
    capturer_.drawHelpBox(canvas, capturer_.selection_);
    canvas.invertOutline(capturer_.selection_);
}

void ScreenCapturer::StateRectCreated::leftButtonDown(CapturePoint p) {
    // The kind under the press is the one the move before it found; the drag starts here.
    mouseMove(p, false);
    last_ = p;
}

void ScreenCapturer::StateRectCreated::leftButtonUp(CapturePoint p) {
    mouseMove(p, false);
}

// While the button is held, hitKind_ keeps what the last free move or press found, and the
// selection follows the delta from last_. A press outside every area leaves None, so that drag
// changes nothing.
void ScreenCapturer::StateRectCreated::mouseMove(CapturePoint p, bool leftHeld) {
    if (leftHeld) {
        capturer_.selection_ =
            dragSelection(capturer_.selection_, hitKind_, p.x - last_.x, p.y - last_.y);
        last_ = p;
    } else {
        hitKind_ = hitKindAt(capturer_.selection_, p);
    }
    capturer_.cursor_ = cursorOf(hitKind_);
}

void ScreenCapturer::StateRectCreated::leftDoubleClick(CapturePoint p) {
    if (capturer_.selection_.contains(p)) {
        capturer_.finish(CaptureEnd::Finished);
    }
}

void ScreenCapturer::StateRectCreated::draw(CaptureCanvas& canvas) const {
    capturer_.drawHelpBox(canvas, capturer_.selection_);
    canvas.invertOutline(capturer_.selection_);
}

// --- the capturer ---

ScreenCapturer::ScreenCapturer(CaptureSize screen)
    : screen_(screen), state_(std::make_unique<StateNoRect>(*this)) {}

ScreenCapturer::~ScreenCapturer() = default;

template <class Next>
void ScreenCapturer::switchTo() {
    next_ = std::make_unique<Next>(*this);
}

template <class Input>
void ScreenCapturer::dispatch(CapturePoint p, Input input) {
    // After the end, the mouse position, state and cursor no longer change.
    if (end_ != CaptureEnd::Running) {
        return;
    }
    // Set before the state runs, so the help box shows this event's position.
    mouse_ = p;
    input(*state_);
    if (next_ != nullptr) {
        state_ = std::move(next_);
    }
}

void ScreenCapturer::leftButtonDown(CapturePoint p) {
    dispatch(p, [p](State& state) { state.leftButtonDown(p); });
}

void ScreenCapturer::leftButtonUp(CapturePoint p) {
    dispatch(p, [p](State& state) { state.leftButtonUp(p); });
}

void ScreenCapturer::mouseMove(CapturePoint p, bool leftHeld) {
    dispatch(p, [p, leftHeld](State& state) { state.mouseMove(p, leftHeld); });
}

void ScreenCapturer::leftDoubleClick(CapturePoint p) {
    dispatch(p, [p](State& state) { state.leftDoubleClick(p); });
}

void ScreenCapturer::cancel() {
    // Only a running capture can be cancelled, so a Finished end is kept.
    if (end_ == CaptureEnd::Running) {
        end_ = CaptureEnd::Cancelled;
    }
}

void ScreenCapturer::draw(CaptureCanvas& canvas) const {
    state_->draw(canvas);
}

void ScreenCapturer::drawHelpBox(CaptureCanvas& canvas,
                                 const std::optional<CaptureRect>& selection) const {
    const std::string_view help = state_->helpText();
    const std::string position = mousePositionLine(mouse_);
    const std::string text = std::string(help) + "\n\n" + position;
    // The measured size covers the help, a blank line and the position line. The help is drawn
    // from the top-left and the position from the bottom-right, so both fit one box.
    const HelpBoxPlace place = placeHelpBox(canvas.measureText(text), screen_, mouse_, selection);
    // Shadow first, then the box over it, so only a 4-pixel strip right and below shows.
    canvas.fillRect(place.box.moved(kHelpShadowOffset, kHelpShadowOffset), kHelpShadow);
    canvas.drawBox(place.box, kHelpBorder, kHelpFill);
    canvas.drawText(place.text, help, kHelpText, CaptureCanvas::TextPlace::TopLeft);
    canvas.drawText(place.text, position, kHelpPosition,
                    CaptureCanvas::TextPlace::BottomRightSingleLine);
}

}  // namespace chat
