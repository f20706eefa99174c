#pragma once
// ScreenCapturer: cutting a rectangle out of a frozen picture of the screen. The user presses the
// left button and drags to span a selection, then moves it or pulls its edges and corners, and
// double-clicks inside it to take it; the right button or Esc cancels at any time. A help box in
// a top corner says what to do next and where the mouse is. The capturer is a machine of three
// states (no selection yet, the selection being spanned, a selection to adjust); the capture
// window feeds it the mouse, shows its cursor and lets it draw its overlay on a canvas.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace chat {

struct CapturePoint {
    int x = 0;
    int y = 0;
    bool operator==(const CapturePoint&) const = default;
};

struct CaptureSize {
    int width = 0;
    int height = 0;
    bool operator==(const CaptureSize&) const = default;
};

// A rectangle of screen pixels; right and bottom are exclusive.
struct CaptureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(CapturePoint p) const {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Grown by `by` pixels on every side (shrunk when negative).
    CaptureRect grown(int by) const { return {left - by, top - by, right + by, bottom + by}; }
    CaptureRect moved(int dx, int dy) const {
        return {left + dx, top + dy, right + dx, bottom + dy};
    }
    bool operator==(const CaptureRect&) const = default;
};

// The rectangle between two corners, whichever way round they were given.
CaptureRect spannedBy(CapturePoint a, CapturePoint b);

// Where the mouse is on a selection, and so what dragging it changes.
enum class HitKind {
    None = 0,
    Move = 1,  // inside, away from the edges: the whole selection
    Left = 2,
    Right = 3,
    Top = 4,
    Bottom = 5,
    TopLeft = 6,
    TopRight = 7,
    BottomLeft = 8,
    BottomRight = 9,
};

// The kind of the point: the inside shrunk by 4 pixels, then bands 4 pixels wide across each edge
// (leaving the corners out), then 4 x 4 squares around the corners. The kinds are tried in the
// order 1, 2, 3, 4, 5, 6, 7, 9, 8; the first that holds the point wins.
HitKind hitKindAt(const CaptureRect& selection, CapturePoint p);

enum class CaptureCursor {
    Cross,  // the capturer's own cross while there is no selection to adjust
    Arrow,
    Move,                    // four-headed arrow
    SizeWestEast,            // left and right edges
    SizeNorthSouth,          // top and bottom edges
    SizeNorthWestSouthEast,  // top-left and bottom-right corners
    SizeNorthEastSouthWest,  // top-right and bottom-left corners
};

CaptureCursor cursorOf(HitKind kind);

// A selection narrower or lower than this when the button goes up cancels the capture.
inline constexpr int kSmallestSelection = 5;
// Pulled edges keep the selection at least this wide and high.
inline constexpr int kNarrowestSelection = 8;

// The selection after dragging by (dx, dy) what `kind` names: Move shifts it all, the others the
// edges they name. A pulled left edge stops 8 pixels before the right one, a pulled right edge
// 8 pixels after the left one; top and bottom likewise.
CaptureRect dragSelection(const CaptureRect& selection, HitKind kind, int dx, int dy);

inline constexpr std::string_view kHelpNoRect =
    "* 移动鼠标到合适位置后，按下鼠标左键开始设置截图位置\n* 按ESC键，或单击鼠标右键取消";
inline constexpr std::string_view kHelpRectBegin =
    "* 按住鼠标左键不放并拖动，调整截图大小\n* 设置完成后松开鼠标左键\n* "
    "按ESC键，或单击鼠标右键取消";
inline constexpr std::string_view kHelpRectCreated =
    "* 移动鼠标到截图框相应位置，按下鼠标左键可调整大小和位置\n* "
    "在截图框中双击鼠标左键完成截图\n* 按ESC键，或单击鼠标右键取消";

// "当前鼠标位置 (x, y)".
std::string mousePositionLine(CapturePoint mouse);

struct CaptureColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const CaptureColour&) const = default;
};

inline constexpr CaptureColour kHelpShadow{128, 128, 128};
inline constexpr CaptureColour kHelpBorder{80, 80, 128};
inline constexpr CaptureColour kHelpFill{214, 238, 255};
inline constexpr CaptureColour kHelpText{0, 0, 0};
inline constexpr CaptureColour kHelpPosition{80, 80, 0};

// The help box's text starts 24 pixels from the top-left corner of the screen; the box has 12
// pixels of margin around the text, and its shadow lies 4 pixels to the right and down.
inline constexpr int kHelpTextOffset = 24;
inline constexpr int kHelpMargin = 12;
inline constexpr int kHelpShadowOffset = 4;

struct HelpBoxPlace {
    CaptureRect box;
    CaptureRect text;
    bool operator==(const HelpBoxPlace&) const = default;
};

// The help box for text of `textSize`: in the top-left corner, unless it lies above the mouse
// while reaching into the selection (down past its top and right past its left), or the mouse is
// in the left half of the screen; then at the right edge, 12 pixels from it.
HelpBoxPlace placeHelpBox(CaptureSize textSize, CaptureSize screen, CapturePoint mouse,
                          const std::optional<CaptureRect>& selection);

// What the capturer draws its overlay on: the back buffer that already holds the frozen screen.
class CaptureCanvas {
  public:
    enum class TextPlace {
        TopLeft,                // lines broken at "\n"
        BottomRightSingleLine,  // one line in the rectangle's bottom-right corner
    };

    virtual ~CaptureCanvas() = default;
    // The size of `text` (UTF-8, lines broken at "\n", "&" shown as it is) in the window's font.
    virtual CaptureSize measureText(std::string_view text) = 0;
    virtual void fillRect(const CaptureRect& rect, CaptureColour colour) = 0;
    // A 1-pixel border along the inside of the rectangle, the rest filled.
    virtual void drawBox(const CaptureRect& rect, CaptureColour border, CaptureColour fill) = 0;
    virtual void drawText(const CaptureRect& rect, std::string_view text, CaptureColour colour,
                          TextPlace place) = 0;
    // Inverts the pixels of the rectangle's 1-pixel outline and leaves its inside alone.
    virtual void invertOutline(const CaptureRect& rect) = 0;
};

enum class CaptureEnd { Running, Cancelled, Finished };

class ScreenCapturer {
  public:
    // One state of the capture; the capturer owns the current one and replaces it on every
    // transition.
    class State {
      public:
        explicit State(ScreenCapturer& capturer) : capturer_(capturer) {}
        virtual ~State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;

        virtual void leftButtonDown(CapturePoint p) = 0;
        virtual void leftButtonUp(CapturePoint p) = 0;
        virtual void mouseMove(CapturePoint p, bool leftHeld) = 0;
        virtual void leftDoubleClick(CapturePoint p) = 0;
        virtual void draw(CaptureCanvas& canvas) const = 0;
        virtual std::string_view helpText() const = 0;

      protected:
        ScreenCapturer& capturer_;
    };

    // Waiting for the left button to go down.
    class StateNoRect final : public State {
      public:
        using State::State;
        void leftButtonDown(CapturePoint p) override;
        void leftButtonUp(CapturePoint) override {}
        void mouseMove(CapturePoint p, bool leftHeld) override;
        void leftDoubleClick(CapturePoint) override {}
        void draw(CaptureCanvas& canvas) const override;
        std::string_view helpText() const override { return kHelpNoRect; }
    };

    // The button is down: the selection spans the anchor and the mouse.
    class StateRectBegin final : public State {
      public:
        using State::State;
        void leftButtonDown(CapturePoint p) override;
        void leftButtonUp(CapturePoint p) override;
        void mouseMove(CapturePoint p, bool leftHeld) override;
        void leftDoubleClick(CapturePoint) override {}
        void draw(CaptureCanvas& canvas) const override;
        std::string_view helpText() const override { return kHelpRectBegin; }
    };

    // A selection to move and resize; a double click inside takes it.
    class StateRectCreated final : public State {
      public:
        using State::State;
        void leftButtonDown(CapturePoint p) override;
        void leftButtonUp(CapturePoint p) override;
        void mouseMove(CapturePoint p, bool leftHeld) override;
        void leftDoubleClick(CapturePoint p) override;
        void draw(CaptureCanvas& canvas) const override;
        std::string_view helpText() const override { return kHelpRectCreated; }

        HitKind hitKind() const { return hitKind_; }

      private:
        CapturePoint last_;
        HitKind hitKind_ = HitKind::None;
    };

    // A capture of a screen of that size, in the state StateNoRect with the cross cursor.
    explicit ScreenCapturer(CaptureSize screen);
    ~ScreenCapturer();
    ScreenCapturer(const ScreenCapturer&) = delete;
    ScreenCapturer& operator=(const ScreenCapturer&) = delete;

    // The mouse in screen coordinates. Once the capture has ended they change nothing.
    void leftButtonDown(CapturePoint p);
    void leftButtonUp(CapturePoint p);
    void mouseMove(CapturePoint p, bool leftHeld);
    void leftDoubleClick(CapturePoint p);
    // The right button or Esc.
    void cancel();

    // The current state's overlay: the help box, and the selection's inverted outline once there
    // is one.
    void draw(CaptureCanvas& canvas) const;

    CaptureEnd end() const { return end_; }
    const State& state() const { return *state_; }
    CaptureSize screen() const { return screen_; }
    CapturePoint anchor() const { return anchor_; }
    CapturePoint current() const { return current_; }
    const CaptureRect& selection() const { return selection_; }
    CapturePoint mouse() const { return mouse_; }
    CaptureCursor cursor() const { return cursor_; }

  private:
    template <class Input>
    void dispatch(CapturePoint p, Input input);
    template <class Next>
    void switchTo();
    void finish(CaptureEnd end) { end_ = end; }
    void drawHelpBox(CaptureCanvas& canvas, const std::optional<CaptureRect>& selection) const;
    void spanSelection() { selection_ = spannedBy(anchor_, current_); }

    CaptureSize screen_;
    CapturePoint anchor_;
    CapturePoint current_;
    CaptureRect selection_;
    CapturePoint mouse_;
    CaptureCursor cursor_ = CaptureCursor::Cross;
    CaptureEnd end_ = CaptureEnd::Running;
    std::unique_ptr<State> state_;
    // The state a transition asked for; it takes over once the running input is done, so that no
    // state is destroyed while one of its operations runs.
    std::unique_ptr<State> next_;
};

}  // namespace chat
