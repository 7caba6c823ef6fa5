/*
 * Drives a camera through scripted moves and compares its position after each update with values
 * worked out by hand. A table row sets the play flag, the starting counter, the position and the
 * moves, in that order, and one loop runs every row. The other tests cover a new camera's state,
 * the independence of a copy's move list, the fatal report for an invalid easing kind and the text
 * the camera's own self-test prints.
 */
#include "vok/game/Camera2D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace {

struct CameraCase {
    const char* name;
    bool play;
    // Nonzero only where moves must meet a counter that is already running: adding a move does not
    // restart the count.
    unsigned int framesBefore;  // updates made (playing) before the moves are added
    int x;                      // scroll position when the moves are added
    int y;
    std::vector<Vok::CameraMove> moves;  // start frame, start x, start y, frames, dx, dy, kind
    std::vector<int> xAfterEachUpdate;
    std::vector<int> yAfterEachUpdate;  // empty: not checked
};

const Vok::EaseType LINEAR = Vok::EASE_TYPE_LINEAR;
const Vok::EaseType QUAD_OUT = static_cast<Vok::EaseType>(5);

// Update n evaluates the moves at counter n - 1, so the first value is the move's start. A move
// applies from its start frame up to and including its frames value. With start 10, distance 30
// and 4 frames the change is 40, giving 10 + 40 * 1 / 4 = 20 at counter 1. With two moves, counter
// 1 gives 25 and then -4, and the later result stands; at counter 3 the second move has run out
// and the first gives 75.
const CameraCase CASES[] = {
    {"play flag off", false, 0, 7, 9, {{0, 0, 0, 16, 64, 0, LINEAR}}, {7, 7, 7}, {9, 9, 9}},
    {"linear 64 in 16 frames, then no longer applies",
     true,
     0,
     0,
     0,
     {{0, 0, 0, 16, 64, 32, LINEAR}},
     {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 40, 44, 48, 52, 56, 60, 64, 64, 64},
     {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 32, 32}},
    {"a move added after its frames value never applies",
     true,
     40,
     10,
     20,
     {{0, 0, 0, 8, 32, -16, LINEAR}},
     {10, 10, 10},
     {20, 20, 20}},
    {"the counter is the easing's time: a later start frame joins the curve midway",
     true,
     0,
     3,
     3,
     {{4, 0, 0, 8, 64, 0, LINEAR}},
     {3, 3, 3, 3, 32, 40, 48, 56, 64, 64},
     {3, 3, 3, 3, 0, 0, 0, 0, 0, 0}},
    {"the change given to the easing is start + distance",
     true,
     0,
     0,
     0,
     {{0, 10, 20, 4, 30, -20, LINEAR}},
     {10, 20, 30, 40, 50, 50},
     {20, 20, 20, 20, 20, 20}},
    {"two moves: the later one decides",
     true,
     0,
     0,
     0,
     {{0, 0, 0, 4, 100, 0, LINEAR}, {0, 0, 0, 2, -8, 0, LINEAR}},
     {0, -4, -8, 75, 100, 100},
     {}},
    {"frames 0 never applies", true, 0, 5, 5, {{0, 0, 0, 0, 64, 64, LINEAR}}, {5, 5, 5}, {5, 5, 5}},
    {"quadratic out", true, 0, 0, 0, {{0, 0, 0, 4, 16, 0, QUAD_OUT}}, {0, 7, 12, 15, 16, 16}, {}},
};

TEST(Camera2D, MovesTable) {
    for (const CameraCase& c : CASES) {
        SCOPED_TRACE(c.name);
        Vok::Camera2D camera;
        // The counter runs only while playing, so play is on for the lead-in updates and takes the
        // case's own value afterwards.
        camera.SetPlay(true);
        for (unsigned int i = 0; i < c.framesBefore; ++i) camera.Update();
        camera.SetPlay(c.play);
        camera.SetRltLeftTopPos(c.x, c.y);
        for (const Vok::CameraMove& m : c.moves) camera.AddMove(m);
        for (size_t i = 0; i < c.xAfterEachUpdate.size(); ++i) {
            camera.Update();
            EXPECT_EQ(camera.GetX(), c.xAfterEachUpdate[i]) << "after update " << i + 1;
            if (!c.yAfterEachUpdate.empty()) {
                EXPECT_EQ(camera.GetY(), c.yAfterEachUpdate[i]) << "after update " << i + 1;
            }
        }
        // With play off the updates must leave the counter alone as well as the position.
        const unsigned int played = c.play ? static_cast<unsigned int>(c.xAfterEachUpdate.size()) : 0u;
        EXPECT_EQ(camera.GetFrameCount(), c.framesBefore + played);
    }
}

TEST(Camera2D, NewCameraAndCopy) {
    Vok::Camera2D camera;
    EXPECT_EQ(camera.GetX(), 0);
    EXPECT_EQ(camera.GetViewWidth(), 0);
    EXPECT_FALSE(camera.IsPlay());
    EXPECT_TRUE(camera.GetMoves().empty());

    camera.SetViewRect(1, 2, 3, 4);
    camera.AddMove({0, 0, 0, 10, 1, 1, Vok::EASE_TYPE_LINEAR});
    Vok::Camera2D copy = camera;
    EXPECT_EQ(copy.GetViewHeight(), 4);
    ASSERT_EQ(copy.GetMoves().size(), 1u);
    // Clearing the original after the copy was made shows that the two do not share one list.
    camera.ClearMoves();
    EXPECT_TRUE(camera.GetMoves().empty());
    EXPECT_EQ(copy.GetMoves().size(), 1u);
}

TEST(Camera2D, MoveOfTheSentryKindEndsInTheFatalReport) {
    Vok::Camera2D camera;
    camera.SetPlay(true);
    camera.AddMove({0, 0, 0, 4, 1, 1, Vok::EASE_TYPE_MAX});
    EXPECT_FATAL(camera.Update(), "Func=Easing::Calc");
}

TEST(Camera2D, UnitTestWritesToStandardError) {
    testing::internal::CaptureStderr();
    Vok::Camera2D::UnitTest();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "ref.SetRltLeftTopPos(50,50)\n");
}

}  // namespace
