/*
 * Checks that tween callbacks store, copy and release their callables correctly, that freed blocks
 * are reused, and that repeating a typical batch of tweens takes nothing from the heap. The
 * callable tests count live captures through Counted, while the fixture builds a panel with a
 * CanvasGroup and an Image for Turn to animate. The allocation test runs Turn twice: the first
 * batch has to end before the second starts, because its blocks are what the second one reuses.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenBlocks.h"
#include "engine/tween/TweenCallback.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts how many copies of it are alive.
struct Counted {
    explicit Counted(int* alive) : alive(alive) { ++*alive; }
    Counted(const Counted& o) : alive(o.alive) { ++*alive; }
    // A move adds one as well, because the moved-from object still exists and its destructor will
    // take one off.
    Counted(Counted&& o) noexcept : alive(o.alive) { ++*alive; }
    ~Counted() { --*alive; }
    int* alive;
};

TEST(TweenFunctionTest, KeepsSmallAndLargeCallablesAndDestroysEachCopyOnce) {
    struct Case {
        const char* name;
        bool large;
    };
    for (const Case c : {Case{"inside", false}, Case{"in a kept block", true}}) {
        SCOPED_TRACE(c.name);
        int alive = 0, calls = 0;
        {
            Counted counted(&alive);
            // 200 extra bytes make the capture too big to be stored inside the callback itself.
            // The array is zeroed, so adding padding[0] still counts one per call.
            std::array<char, 200> padding{};
            TweenCallback f;
            if (c.large)
                f = [counted, padding, &calls] { calls += 1 + padding[0]; };
            else
                f = [counted, &calls] { ++calls; };
            TweenCallback copy = f;
            TweenCallback moved = std::move(f);
            // Moving empties the source, so f holds no Counted and does not show up in the count
            // of three below.
            EXPECT_FALSE(f);
            copy();
            moved();
            EXPECT_EQ(calls, 2);
            EXPECT_EQ(alive, 3);  // the original, the copy and the moved one
            // Assigning nullptr destroys the held callable at once, not at the end of the scope.
            copy = nullptr;
            EXPECT_EQ(alive, 2);
        }
        EXPECT_EQ(alive, 0);
    }
}

TEST(TweenFunctionTest, AnEmptyStdFunctionOrNullptrMakesAnEmptyOne) {
    // An empty std::function is itself an object that could be wrapped; it has to be recognised as
    // empty, or the bool test would say there is something to call.
    const TweenCallback fromEmpty = std::function<void()>();
    const TweenCallback fromNull = nullptr;
    EXPECT_FALSE(fromEmpty);
    EXPECT_FALSE(fromNull);
    EXPECT_THROW(fromEmpty(), std::bad_function_call);
    int called = 0;
    const TweenFunction<void(float)> wrapped =
        std::function<void(float)>([&](float v) { called = static_cast<int>(v); });
    wrapped(3.0f);
    EXPECT_EQ(called, 3);
}

TEST(TweenBlocksTest, ABlockGivenBackIsTheNextTakenOfItsSize) {
    void* a = TweenBlocks::Take(40);
    // The size passed back picks the class the block is kept under, so it has to match the one it
    // was taken with.
    TweenBlocks::Give(a, 40);
    // 40 and 48 bytes share a class.
    void* b = TweenBlocks::Take(48);
    EXPECT_EQ(a, b);
    TweenBlocks::Give(b, 48);
    // Past the largest class, the heap.
    void* big = TweenBlocks::Take(4096);
    // Read while the big block is out, so a Give that kept it would raise the count.
    const std::size_t kept = TweenBlocks::KeptCount();
    TweenBlocks::Give(big, 4096);
    EXPECT_EQ(TweenBlocks::KeptCount(), kept);
}

class TweenAllocationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        Scene* scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        Object* canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        panel = Object::Create("Panel", canvas);
        group = panel->AddComponent<CanvasGroup>();
        image = Object::Create("Picture", panel)->AddComponent<Image>();
    }
    void TearDown() override { Runtime::Reset(); }

    // What a page turn of the detail screens makes: the panel's fade out, a callback that
    // fills it, its fade in, all in one sequence linked to the panel; a move with an
    // update hook and a float, both linked as well; and a colour tween.
    void Turn(int& filled, int& updates) {
        Tweens::Kill(panel);
        // The callbacks run frames later, so they hold a handle and ask it for the panel instead
        // of keeping a raw pointer.
        Handle<Object> self(panel);
        auto sequence = Tweens::CreateSequence();
        sequence->SetId(panel).SetLink(panel);
        // Two fades of 0.05 s with the callback between them: the sequence lasts 0.1 s, or six
        // frames.
        sequence->Append(Tweens::Fade(*group, 0, 0.05f));
        sequence->AppendCallback([self, &filled] {
            if (self.Get())
                ++filled;
        });
        sequence->Append(Tweens::Fade(*group, 1, 0.05f));
        auto move = Tweens::LocalMoveBy(panel->Transform(), {10, 0}, 0.1f);
        move->SetLink(panel);
        move->OnUpdate([self, &updates] {
            if (self.Get())
                ++updates;
        });
        // The setter does nothing, but its captured handle gives the callback something to store.
        Tweens::Float(0, 1, 0.1f, [self](float) {})->SetLink(panel);
        Tweens::ColorTo(*image, Color(1, 0, 0, 1), 0.1f);
    }

    Object* panel = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
};

TEST_F(TweenAllocationTest, ATurnMadeAgainAllocatesNothingOnceTheFirstHasEnded) {
    int filled = 0, updates = 0;
    // The runtime's own threads are left out.
    const testing::AllocationCounter firstTurn;
    Turn(filled, updates);
    // Without this a counter that never counts would let the zero below pass.
    ASSERT_GT(firstTurn.OnThisThread(), 0u) << "the counting allocator counts";
    // Ten frames are about 0.167 s, past the 0.1 s of the longest tween, so the whole first batch
    // has ended.
    for (int i = 0; i < 10; ++i)
        Runtime::Instance().Step(kFrame);
    ASSERT_EQ(filled, 1);
    ASSERT_GT(updates, 0);
    const int updatesBefore = updates;

    const testing::AllocationCounter secondTurn;
    Turn(filled, updates);
    // Still inside the second count, so updating and ending the tweens must not allocate either.
    for (int i = 0; i < 10; ++i)
        Runtime::Instance().Step(kFrame);
    EXPECT_EQ(secondTurn.OnThisThread(), 0u);
    EXPECT_EQ(filled, 2);
    EXPECT_GT(updates, updatesBefore);
    EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
}

TEST_F(TweenAllocationTest, AnUpdateHookMayReplaceOrClearItselfAndTheChangeHolds) {
    auto replaced = Tweens::LocalMoveBy(panel->Transform(), {10, 0}, 1.0f);
    int first = 0, second = 0;
    // The hook replaces the very callable that is running, so it touches its captures before that
    // call and not after. It holds a raw pointer because a shared one inside the tween's own hook
    // would keep the tween alive.
    replaced->OnUpdate([&, t = replaced.get()] {
        ++first;
        t->OnUpdate([&] { ++second; });
    });
    auto cleared = Tweens::LocalMoveBy(panel->Transform(), {0, 10}, 1.0f);
    int once = 0;
    cleared->OnUpdate([&, t = cleared.get()] {
        ++once;
        t->OnUpdate(nullptr);
    });
    // The first frame runs the original hooks. The next two run the replacement, giving 1 and 2,
    // while the cleared hook stays at 1.
    for (int i = 0; i < 3; ++i)
        Runtime::Instance().Step(kFrame);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(once, 1);
}

}  // namespace
}  // namespace engine
