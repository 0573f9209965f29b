// A scene with a root canvas for list tests, a cell that remembers what it was filled
// with, and a data source of fixed lengths that counts what it was asked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/list/ScrollRect.h"
#include "engine/list/Scroller.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine::testing {

constexpr float kFrame = 1.0f / 60.0f;

class FilledCell : public ScrollerCell {
public:
    // -1 is no valid data index, so a cell that was shown without being filled fails the
    // comparison in ExpectNoStaleCell.
    int filledWith = -1;
};

// Two tallies tell reuse from creation: created rises only when the template has to build a cell,
// asked rises with each request for one. A list that recycles keeps created near the number of
// cells in view while asked goes on growing.
class FixedSource : public IScrollerDataSource {
public:
    FixedSource(int count, float length) : count(count), length(length) {
        // The builder captures this, so created is counted on the very object the template was
        // made in.
        cellTemplate = ScrollerCellTemplate("row", {100, length}, [this](Object& parent) {
            ++created;
            return Object::Create("Row", &parent)->AddComponent<FilledCell>();
        });
    }
    int GetNumberOfCells(Scroller&) override { return count; }
    float GetCellViewSize(Scroller&, int dataIndex) override {
        // A test that sets lengthOf gives each entry its own length; otherwise the fixed length
        // applies.
        return lengthOf ? lengthOf(dataIndex) : length;
    }
    ScrollerCell* GetCellView(Scroller& scroller, int dataIndex, int) override {
        ++asked;
        // The cast holds because the template's builder makes nothing but FilledCell. A recycled
        // cell still carries its old filledWith, so it is overwritten on each request.
        auto* cell = static_cast<FilledCell*>(scroller.Dequeue(cellTemplate));
        cell->filledWith = dataIndex;
        return cell;
    }

    int count;
    float length;
    std::function<float(int)> lengthOf;
    ScrollerCellTemplate cellTemplate;
    int created = 0;
    int asked = 0;
};

class ListSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::Reset();
        // The scene's setup is empty: the canvas added below is all it holds before a test adds
        // its list.
        Runtime::Instance().Scenes().Register("S", [](Scene&) {});
        scene = Runtime::Instance().Scenes().LoadImmediate("S", LoadSceneMode::Single);
        canvas = Object::CreateRoot("Canvas", *scene);
        canvas->AddComponent<Canvas>();
        Log::SetEchoToStderr(false);
        _sub = Log::Subscribe([this](const LogEntry& e) {
            if (e.level == LogLevel::Exception)
                exceptions.push_back(e.message);
        });
    }
    void TearDown() override {
        Log::Unsubscribe(_sub);
        Log::SetEchoToStderr(true);
        Runtime::Reset();
        // The message is evaluated only when the check fails, and then the list is not empty, so
        // front() is valid.
        EXPECT_TRUE(exceptions.empty()) << exceptions.front();
    }

    // A list filling a world rectangle.
    Scroller* MakeList(ScrollDirection direction, Rect world) {
        Scroller* list = Scroller::Create(*canvas, "List", direction);
        RectTransform& t = list->GetObject().Transform();
        // With anchors and pivot all at the lower left corner, the size delta is the size itself
        // and the anchored position is that corner. World coordinates can then be passed straight
        // through.
        t.SetAnchors({0, 0}, {0, 0});
        t.SetPivot({0, 0});
        t.SetSizeDelta({world.width, world.height});
        t.SetAnchoredPosition({world.x, world.y});
        return list;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Runtime::Instance().Step(kFrame);
    }
    // Each event gets a frame of its own, so speeds and last movements are measured over known
    // time steps.
    void Pointer(InputEventType type, Vec2 p) {
        Runtime::Instance().Events().Enqueue({type, p});
        Frames(1);
    }
    // Presses at from, moves there in steps (one per frame) and, unless hold, lets go.
    void Drag(Vec2 from, Vec2 to, int steps, bool release = true) {
        Pointer(InputEventType::PointerDown, from);
        // Starts at 1 because the press already happened at from, and ends exactly on to. Going
        // from 300 to 500 in 10 steps moves 20 units per frame.
        for (int i = 1; i <= steps; ++i) {
            Pointer(InputEventType::PointerMove, Lerp(from, to, static_cast<float>(i) / steps));
        }
        if (release)
            Pointer(InputEventType::PointerUp, to);
    }

    // Every cell in view shows the entry of its place and stands where its place is.
    static void ExpectNoStaleCell(const Scroller& list) {
        // -1 marks that there is no earlier cell to compare with; after the first, view indices
        // must rise by one without gaps.
        int previous = -1;
        for (ScrollerCell* cell : list.ActiveCells()) {
            const auto* filled = static_cast<const FilledCell*>(cell);
            EXPECT_TRUE(cell->GetObject().ActiveSelf());
            EXPECT_EQ(filled->filledWith, cell->DataIndex());
            EXPECT_EQ(cell->DataIndex(), list.DataIndexOf(cell->CellIndex()));
            if (previous >= 0) {
                EXPECT_EQ(cell->CellIndex(), previous + 1);
            }
            previous = cell->CellIndex();
            // Vertical lists run downwards, where y falls, so the sign is turned to give the
            // distance from the start of the content.
            const float lead = list.Direction() == ScrollDirection::Vertical
                                   ? -cell->GetObject().Transform().AnchoredPosition().y
                                   : cell->GetObject().Transform().AnchoredPosition().x;
            EXPECT_FLOAT_EQ(lead, list.GetScrollPositionForCellViewIndex(cell->CellIndex()));
        }
    }

    Scene* scene = nullptr;
    Object* canvas = nullptr;
    std::vector<std::string> exceptions;

private:
    Log::SubscriptionId _sub{};
};

}  // namespace engine::testing
