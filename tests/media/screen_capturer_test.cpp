/*
 * Unit tests for the screen capture logic, run with no window system: a ScreenCapturer is driven
 * only by plain mouse, double-click and cancel calls, and the tests read back its state object,
 * selection, anchor, cursor and end. The hit test, the help box placement and the drawing are
 * checked on their own. Drawing goes through a CaptureCanvas that the capturer measures and paints
 * on, and a recording canvas turns each call into a text line so the whole drawing order can be
 * compared. The last test checks that ScreenshotFiles deletes the files it was told to keep when
 * it is destroyed.
 */
#include "media/screen_capturer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "media/screenshot_files.h"

namespace chat {
namespace {

// The help box cases depend on this size: the middle is x 640, and a box that keeps a 12 pixel
// margin at the right edge ends at 1280 - 12 = 1268.
constexpr CaptureSize kScreen{1280, 800};

template <class S>
bool isIn(const ScreenCapturer& capturer) {
    // Checks which state object the capturer currently holds. The dynamic_cast is true for S or
    // any type derived from S.
    return dynamic_cast<const S*>(&capturer.state()) != nullptr;
}

// Points at `from`, presses, drags to `to` and lets go there: spans a selection, or adjusts the
// one there is.
void drag(ScreenCapturer& capturer, CapturePoint from, CapturePoint to) {
    // The move without the button comes first so the capturer looks for the hit kind at `from`
    // before the press, the same way a real pointer would.
    capturer.mouseMove(from, false);
    capturer.leftButtonDown(from);
    capturer.mouseMove(to, true);
    capturer.leftButtonUp(to);
}

// Makes the selection (100, 100, 300, 200).
void makeSelection(ScreenCapturer& capturer) {
    drag(capturer, {100, 100}, {300, 200});
}

// Each drag ends with the same normalized rectangle: forward, backward and with the corners
// crossed (140,30 to 40,90) all give (40, 30, 140, 90). Dragging backward leaves the anchor at the
// press point (140, 90).
TEST(ScreenCapturer, SpansTheSelectionWhicheverWayItIsDragged) {
    ScreenCapturer forward(kScreen);
    EXPECT_TRUE(isIn<ScreenCapturer::StateNoRect>(forward));
    EXPECT_EQ(forward.cursor(), CaptureCursor::Cross);
    forward.leftButtonDown({40, 30});
    EXPECT_TRUE(isIn<ScreenCapturer::StateRectBegin>(forward));
    forward.mouseMove({140, 90}, true);
    EXPECT_EQ(forward.selection(), (CaptureRect{40, 30, 140, 90}));
    EXPECT_EQ(forward.cursor(), CaptureCursor::Cross);
    forward.leftButtonUp({140, 90});
    EXPECT_TRUE(isIn<ScreenCapturer::StateRectCreated>(forward));
    EXPECT_EQ(forward.cursor(), CaptureCursor::Arrow);

    ScreenCapturer backward(kScreen);
    drag(backward, {140, 90}, {40, 30});
    EXPECT_EQ(backward.selection(), forward.selection());
    EXPECT_EQ(backward.anchor(), (CapturePoint{140, 90}));

    ScreenCapturer crossed(kScreen);
    drag(crossed, {140, 30}, {40, 90});
    EXPECT_EQ(crossed.selection(), forward.selection());
    EXPECT_EQ(crossed.end(), CaptureEnd::Running);
}

// Width and height are right - left and bottom - top after normalizing. Dragging from 50 to 54 or
// to 46 gives 4, which cancels. Dragging to 55 or 45 gives 5, which keeps the capture running.
TEST(ScreenCapturer, ASelectionSmallerThanFiveByFiveCancels) {
    const struct {
        const char* name;
        CapturePoint to;
        CaptureEnd end;
    } cases[] = {
        {"a click without dragging", {50, 50}, CaptureEnd::Cancelled},
        {"4 wide", {54, 90}, CaptureEnd::Cancelled},
        {"4 high", {90, 54}, CaptureEnd::Cancelled},
        {"4 wide to the left", {46, 90}, CaptureEnd::Cancelled},
        {"5 by 5", {55, 55}, CaptureEnd::Running},
        {"5 by 5 to the top left", {45, 45}, CaptureEnd::Running},
    };
    for (const auto& c : cases) {
        ScreenCapturer capturer(kScreen);
        drag(capturer, {50, 50}, c.to);
        EXPECT_EQ(capturer.end(), c.end) << c.name;
    }
}

// Each lambda brings a new capturer to one state. The capturer must still be running before
// cancel, so the test shows that cancel alone ends it.
TEST(ScreenCapturer, RightButtonOrEscCancelsInEveryState) {
    const std::vector<std::pair<const char*, std::function<void(ScreenCapturer&)>>> states = {
        {"no selection", [](ScreenCapturer&) {}},
        {"spanning",
         [](ScreenCapturer& c) {
             c.leftButtonDown({10, 10});
         }},
        {"adjusting",
         [](ScreenCapturer& c) {
             drag(c, {10, 10}, {90, 90});
         }},
        {"dragging an edge",
         [](ScreenCapturer& c) {
             drag(c, {10, 10}, {90, 90});
             // On the selection (10, 10, 90, 90), x 10 lies in the left band and y 50 lies between
             // 14 and 85, so the press that follows grabs the left edge.
             c.mouseMove({10, 50}, false);
             c.leftButtonDown({10, 50});
         }},
    };
    for (const auto& [name, reach] : states) {
        ScreenCapturer capturer(kScreen);
        reach(capturer);
        ASSERT_EQ(capturer.end(), CaptureEnd::Running) << name;
        capturer.cancel();
        EXPECT_EQ(capturer.end(), CaptureEnd::Cancelled) << name;
        // Input after the end changes nothing.
        const CaptureRect before = capturer.selection();
        capturer.leftDoubleClick({50, 50});
        capturer.mouseMove({500, 500}, true);
        EXPECT_EQ(capturer.end(), CaptureEnd::Cancelled) << name;
        EXPECT_EQ(capturer.selection(), before) << name;
    }
}

// The selection is (100, 100, 300, 200), with right and bottom exclusive. So 299,199 is still
// inside, while x 300 or y 200 is outside. A press and a release at the same point come before
// each double click, as they do with a real mouse, and they move nothing.
TEST(ScreenCapturer, DoubleClickInsideFinishesAndOutsideDoesNothing) {
    const struct {
        const char* name;
        CapturePoint at;
        CaptureEnd end;
    } cases[] = {
        {"inside", {200, 150}, CaptureEnd::Finished},
        {"top-left pixel", {100, 100}, CaptureEnd::Finished},
        {"bottom-right pixel", {299, 199}, CaptureEnd::Finished},
        {"on the right edge (exclusive)", {300, 150}, CaptureEnd::Running},
        {"on the bottom edge (exclusive)", {200, 200}, CaptureEnd::Running},
        {"far outside", {700, 600}, CaptureEnd::Running},
    };
    for (const auto& c : cases) {
        ScreenCapturer capturer(kScreen);
        makeSelection(capturer);
        capturer.mouseMove(c.at, false);
        capturer.leftButtonDown(c.at);
        capturer.leftButtonUp(c.at);
        capturer.leftDoubleClick(c.at);
        EXPECT_EQ(capturer.end(), c.end) << c.name;
        EXPECT_EQ(capturer.selection(), (CaptureRect{100, 100, 300, 200})) << c.name;
    }
    // Before there is a selection a double click does nothing either.
    ScreenCapturer fresh(kScreen);
    fresh.leftDoubleClick({10, 10});
    EXPECT_EQ(fresh.end(), CaptureEnd::Running);
    EXPECT_TRUE(isIn<ScreenCapturer::StateNoRect>(fresh));
}

// The cases show a band from 2 before to 1 past each edge: left 100 gives x 98 to 101. The move
// area runs from 4 inside the top-left to 5 inside the bottom-right (104 to 295), which leaves a
// band of no kind between them.
TEST(ScreenCapturer, FindsTheHitKindsInTheirOrder) {
    const CaptureRect r{100, 100, 300, 200};
    const struct {
        CapturePoint p;
        HitKind kind;
    } cases[] = {
        {{200, 150}, HitKind::Move},
        {{104, 104}, HitKind::Move},
        {{295, 195}, HitKind::Move},
        {{296, 150}, HitKind::None},  // between the inside and the right band
        {{98, 150}, HitKind::Left},
        {{101, 150}, HitKind::Left},
        {{102, 150}, HitKind::None},
        {{97, 150}, HitKind::None},
        {{100, 104}, HitKind::Left},  // the band starts 4 below the top
        {{100, 103}, HitKind::None},  // the gap between the band and the corner
        {{100, 196}, HitKind::None},  // the band ends 4 above the bottom
        {{298, 150}, HitKind::Right},
        {{301, 150}, HitKind::Right},
        {{200, 98}, HitKind::Top},
        {{200, 101}, HitKind::Top},
        {{200, 198}, HitKind::Bottom},
        {{200, 201}, HitKind::Bottom},
        {{98, 98}, HitKind::TopLeft},
        {{101, 101}, HitKind::TopLeft},
        {{301, 98}, HitKind::TopRight},
        {{98, 201}, HitKind::BottomLeft},
        {{301, 201}, HitKind::BottomRight},
        {{302, 202}, HitKind::None},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hitKindAt(r, c.p), c.kind) << c.p.x << "," << c.p.y;
    }

    // Where the corner squares of a tiny rectangle overlap, the order 6, 7, 9, 8 decides.
    const CaptureRect tiny{10, 10, 13, 13};
    // The corner squares span 2 before to 1 past each edge. For 10..13 they cover 8..11 and
    // 11..14, so at 11 all four squares overlap.
    EXPECT_EQ(hitKindAt(tiny, {11, 11}), HitKind::TopLeft);      // in 6, 7, 8 and 9
    EXPECT_EQ(hitKindAt(tiny, {11, 12}), HitKind::BottomRight);  // in 8 and 9
    EXPECT_EQ(hitKindAt(tiny, {9, 12}), HitKind::BottomLeft);    // in 8 only
    EXPECT_EQ(hitKindAt(tiny, {12, 10}), HitKind::TopRight);     // in 7 and 9
}

// The points lie exactly on the edges and corners of (100, 100, 300, 200), inside the bands found
// by hitKindAt. A point with no kind shows the arrow.
TEST(ScreenCapturer, ShowsTheCursorOfTheHitKind) {
    const struct {
        CapturePoint p;
        CaptureCursor cursor;
    } cases[] = {
        {{200, 150}, CaptureCursor::Move},
        {{100, 150}, CaptureCursor::SizeWestEast},
        {{300, 150}, CaptureCursor::SizeWestEast},
        {{200, 100}, CaptureCursor::SizeNorthSouth},
        {{200, 200}, CaptureCursor::SizeNorthSouth},
        {{100, 100}, CaptureCursor::SizeNorthWestSouthEast},
        {{300, 200}, CaptureCursor::SizeNorthWestSouthEast},
        {{300, 100}, CaptureCursor::SizeNorthEastSouthWest},
        {{100, 200}, CaptureCursor::SizeNorthEastSouthWest},
        {{600, 600}, CaptureCursor::Arrow},
    };
    ScreenCapturer capturer(kScreen);
    makeSelection(capturer);
    for (const auto& c : cases) {
        capturer.mouseMove(c.p, false);
        EXPECT_EQ(capturer.cursor(), c.cursor) << c.p.x << "," << c.p.y;
    }
}

// An edge dragged past the opposite edge stops 8 pixels short of it: left 400 becomes 300 - 8 =
// 292, and right 20 becomes 100 + 8 = 108. A move is not held to the screen: going from (110, 110)
// to (0, 0) shifts the selection by -110, to -10.
TEST(ScreenCapturer, DragsTheSelectionAndItsEdgesWithinTheLimits) {
    const struct {
        const char* name;
        CapturePoint from;
        CapturePoint to;
        CaptureRect selection;
    } cases[] = {
        {"move", {200, 150}, {230, 140}, {130, 90, 330, 190}},
        {"move off the screen's edge", {110, 110}, {0, 0}, {-10, -10, 190, 90}},
        {"left edge", {100, 150}, {150, 170}, {150, 100, 300, 200}},
        {"left edge past the right edge", {100, 150}, {400, 150}, {292, 100, 300, 200}},
        {"right edge past the left edge", {300, 150}, {20, 150}, {100, 100, 108, 200}},
        {"top edge past the bottom edge", {200, 100}, {200, 500}, {100, 192, 300, 200}},
        {"bottom edge past the top edge", {200, 200}, {200, 0}, {100, 100, 300, 108}},
        {"top-left corner", {100, 100}, {80, 70}, {80, 70, 300, 200}},
        {"bottom-right corner past the top-left", {300, 200}, {0, 0}, {100, 100, 108, 108}},
        {"top-right corner", {300, 100}, {320, 120}, {100, 120, 320, 200}},
        {"bottom-left corner", {100, 200}, {90, 230}, {90, 100, 300, 230}},
        {"no kind: nothing moves", {600, 600}, {700, 700}, {100, 100, 300, 200}},
    };
    for (const auto& c : cases) {
        ScreenCapturer capturer(kScreen);
        makeSelection(capturer);
        drag(capturer, c.from, c.to);
        EXPECT_EQ(capturer.selection(), c.selection) << c.name;
        EXPECT_EQ(capturer.end(), CaptureEnd::Running) << c.name;
    }

    // A drag applies each step's difference: going past the limit and back again ends where the
    // mouse went, less what the limit held back.
    ScreenCapturer capturer(kScreen);
    makeSelection(capturer);
    capturer.mouseMove({100, 150}, false);
    capturer.leftButtonDown({100, 150});
    // The drag is held at 292, so 108 of the 300 pixels the mouse moved are held back.
    capturer.mouseMove({400, 150}, true);
    EXPECT_EQ(capturer.selection().left, 292);
    // The step from 400 to 350 applies -50 to the held value: 292 - 50 = 242, not 350.
    capturer.mouseMove({350, 150}, true);
    EXPECT_EQ(capturer.selection().left, 242);
    // Moving on without the button looks for the kind again.
    capturer.leftButtonUp({350, 150});
    // The selection is now (242, 100, 300, 200), and x 350 is past the right band (298 to 301). So
    // the hit kind is none.
    capturer.mouseMove({350, 150}, false);
    EXPECT_EQ(capturer.cursor(), CaptureCursor::Arrow);
}

// The box is the 300 by 100 text plus 12 padding on each side, set 12 from the screen edge: 12 +
// 12 + 300 + 12 = 336 wide and 136 tall. On the right it starts at 1268 - 324 = 944. The mouse's
// half chooses the side: x 640 and up puts the box left. A selection that overlaps the left box
// moves it right when the mouse is at y 300 or 136, but not at y 100. A selection edge on 136 or
// 336 does not count as overlapping.
TEST(ScreenCapturer, PlacesTheHelpBoxAwayFromTheMouseAndTheSelection) {
    const CaptureSize text{300, 100};
    // At the left the box is (12, 12, 336, 136); at the right edge (944, 12, 1268, 136).
    const HelpBoxPlace left{{12, 12, 336, 136}, {24, 24, 324, 124}};
    const HelpBoxPlace right{{944, 12, 1268, 136}, {956, 24, 1256, 124}};
    const struct {
        const char* name;
        CapturePoint mouse;
        std::optional<CaptureRect> selection;
        HelpBoxPlace place;
    } cases[] = {
        {"mouse in the right half", {900, 300}, std::nullopt, left},
        {"mouse in the left half", {300, 300}, std::nullopt, right},
        {"mouse just left of the middle", {639, 5}, std::nullopt, right},
        {"mouse in the middle", {640, 5}, std::nullopt, left},
        {"left half, away from the selection", {100, 700}, CaptureRect{600, 500, 900, 700}, right},
        {"right half, selection under the box", {900, 300}, CaptureRect{200, 100, 900, 300}, right},
        {"selection below the box", {900, 300}, CaptureRect{200, 136, 900, 300}, left},
        {"selection right of the box", {900, 300}, CaptureRect{336, 20, 900, 300}, left},
        {"mouse beside the box", {900, 100}, CaptureRect{200, 100, 900, 300}, left},
        {"mouse level with the box's bottom", {900, 136}, CaptureRect{200, 100, 900, 300}, right},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(placeHelpBox(text, kScreen, c.mouse, c.selection), c.place) << c.name;
    }
}

// Records what the capturer draws; every text measures 10 pixels per byte and 20 per line.
class RecordingCanvas : public CaptureCanvas {
  public:
    CaptureSize measureText(std::string_view text) override {
        measured.emplace_back(text);
        // The width counts bytes, not characters, so a UTF-8 Chinese character measures 30 pixels.
        return {static_cast<int>(text.size()) * 10, 20};
    }
    void fillRect(const CaptureRect& rect, CaptureColour colour) override {
        steps.push_back("fill " + describe(rect) + describe(colour));
    }
    void drawBox(const CaptureRect& rect, CaptureColour border, CaptureColour fill) override {
        steps.push_back("box " + describe(rect) + describe(border) + describe(fill));
    }
    void drawText(const CaptureRect& rect, std::string_view text, CaptureColour colour,
                  TextPlace place) override {
        // TopLeft text is recorded as "text" and any other place as "line", so the help text and
        // the position line can be told apart.
        steps.push_back(std::string(place == TextPlace::TopLeft ? "text " : "line ") +
                        describe(rect) + describe(colour) + " " + std::string(text));
    }
    void invertOutline(const CaptureRect& rect) override {
        steps.push_back("invert " + describe(rect));
    }

    static std::string describe(const CaptureRect& r) {
        return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," +
               std::to_string(r.right) + "," + std::to_string(r.bottom) + ")";
    }
    static std::string describe(CaptureColour c) {
        return "#" + std::to_string(c.red) + "." + std::to_string(c.green) + "." +
               std::to_string(c.blue);
    }

    std::vector<std::string> measured;
    std::vector<std::string> steps;
};

// Without a selection the capturer draws four steps: a grey shadow, the box, the help text and the
// mouse position line. With a selection a fifth step, the inverted outline, comes last.
TEST(ScreenCapturer, DrawsTheHelpBoxWithItsShadowThenTheInvertedOutline) {
    ScreenCapturer capturer(kScreen);
    capturer.mouseMove({1000, 400}, false);
    RecordingCanvas noRect;
    capturer.draw(noRect);
    const std::string position = "当前鼠标位置 (1000, 400)";
    ASSERT_EQ(noRect.measured.size(), 1u);
    // The help text and the position line are joined by an empty line and measured once, so that a
    // single measurement sizes the box for both.
    EXPECT_EQ(noRect.measured[0], std::string(kHelpNoRect) + "\n\n" + position);
    const int width = static_cast<int>(noRect.measured[0].size()) * 10;
    // The text starts at 12 margin + 12 padding = 24 and is one measured line, 20 high, so its
    // bottom is 44. The box adds 12 on each side, giving a bottom of 56. The shadow is the box
    // shifted by 4.
    const std::string text = "(24,24," + std::to_string(24 + width) + ",44)";
    const std::string box = "(12,12," + std::to_string(36 + width) + ",56)";
    const std::string shadow = "(16,16," + std::to_string(40 + width) + ",60)";
    EXPECT_EQ(noRect.steps, (std::vector<std::string>{
                                "fill " + shadow + "#128.128.128",
                                "box " + box + "#80.80.128#214.238.255",
                                "text " + text + "#0.0.0 " + std::string(kHelpNoRect),
                                "line " + text + "#80.80.0 " + position,
                            }));

    capturer.leftButtonDown({1000, 400});
    capturer.mouseMove({1100, 500}, true);
    RecordingCanvas begin;
    capturer.draw(begin);
    ASSERT_EQ(begin.steps.size(), 5u);
    EXPECT_NE(begin.steps[2].find(kHelpRectBegin), std::string::npos);
    EXPECT_NE(begin.steps[3].find("当前鼠标位置 (1100, 500)"), std::string::npos);
    // The outline runs from the anchor to the mouse while the selection is still being spanned.
    EXPECT_EQ(begin.steps[4], "invert (1000,400,1100,500)");

    capturer.leftButtonUp({1100, 500});
    RecordingCanvas created;
    capturer.draw(created);
    ASSERT_EQ(created.steps.size(), 5u);
    EXPECT_NE(created.steps[2].find(kHelpRectCreated), std::string::npos);
    EXPECT_EQ(created.steps[4], "invert (1000,400,1100,500)");
}

// Each kept path is removed when the ScreenshotFiles goes. The path that is already gone does not
// stop the removal of the second file, which was kept after it. A file that was never kept stays.
TEST(ScreenshotFiles, DeletesItsFilesWhenItGoes) {
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) / "screenshot_files_test";
    // Clears whatever an earlier run left, so every file seen here comes from this test.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path first = folder / "xy1.tmp";
    const std::filesystem::path second = folder / "xy2.tmp";
    const std::filesystem::path other = folder / "other.tmp";
    for (const auto& file : {first, second, other}) {
        // The content does not matter; only whether the file exists is checked.
        std::ofstream(file) << "jpeg";
    }
    {
        ScreenshotFiles files;
        files.keep(first);
        files.keep(folder / "already gone.tmp");
        files.keep(second);
        EXPECT_TRUE(std::filesystem::exists(first));
    }
    EXPECT_FALSE(std::filesystem::exists(first));
    EXPECT_FALSE(std::filesystem::exists(second));
    EXPECT_TRUE(std::filesystem::exists(other));
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace chat
