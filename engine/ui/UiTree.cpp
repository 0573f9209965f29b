/*
 * Draws the UI and finds what a point hits, both from a list of sorting canvases rebuilt on each
 * call. DrawAll walks that list twice: first to find the last graphic that covers the screen
 * opaquely, then to draw, skipping whatever comes before it. Raycast takes the list from the back
 * and tries children before parents, the reverse of drawing. A canvas can sit below groups and
 * masks its own walk never visits, so the Inherited helpers first gather alpha, clip and raycast
 * blocking from its ancestors.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/SoftEdge.h"

namespace engine {
namespace {

Graphic* AsGraphic(Component* c) {
    return (c->Roles() & kRoleGraphic) ? static_cast<Graphic*>(c) : nullptr;
}

// Adds a parent canvas before those nested in it, which settles ties when the list is sorted. The
// search goes on below a canvas that is disabled or no sorting root, but an inactive object ends
// it for its whole subtree.
void CollectCanvases(Object* object, std::vector<Canvas*>& out) {
    if (!object->ActiveSelf() || object->IsDestroyRequested())
        return;
    if (auto* canvas = object->GetComponentWithRole<Canvas>(kRoleCanvas)) {
        if (canvas->Enabled() && canvas->IsSortingRoot())
            out.push_back(canvas);
    }
    for (const auto& child : object->Children())
        CollectCanvases(child.get(), out);
}

// The product of the CanvasGroup alphas above an object (not including its own).
float InheritedAlpha(const Object* object) {
    // The object's own group is left out because DrawObject and FindOccluder multiply it in
    // themselves. With groups of 0.5 and 0.8 above, the result is 0.4; if the nearer one (0.5)
    // ignores its parents, it stays 0.5.
    float alpha = 1;
    for (const Object* o = object->Parent(); o; o = o->Parent()) {
        if (auto* g = o->GetComponentWithRole<CanvasGroup>(kRoleCanvasGroup)) {
            alpha *= g->Alpha();
            if (g->IgnoreParentGroups())
                break;
        }
    }
    return alpha;
}

bool InheritedBlocksRaycasts(const Object* object) {
    for (const Object* o = object->Parent(); o; o = o->Parent()) {
        if (auto* g = o->GetComponentWithRole<CanvasGroup>(kRoleCanvasGroup)) {
            if (!g->BlocksRaycasts())
                return false;
            if (g->IgnoreParentGroups())
                break;
        }
    }
    return true;
}

bool InheritedClip(const Object* object, Rect& clip, bool& clipped) {
    for (const Object* o = object->Parent(); o; o = o->Parent()) {
        if (auto* mask = o->GetComponentWithRole<RectMask>(kRoleRectMask);
            mask && mask->Enabled()) {
            const Rect r = mask->WorldClipRect();
            // The rectangle means nothing until clipped is set, so the first mask replaces it and
            // later ones narrow it.
            clip = clipped ? Rect::Intersect(clip, r) : r;
            clipped = true;
        }
    }
    return clipped;
}

// The last graphic in drawing order that paints the whole screen opaquely, outside any
// clip: everything drawn before it is hidden, so the frame starts there.
struct Occlusion {
    Rect screen;
    const Graphic* occluder = nullptr;
    bool skipping = false;
};

// Must visit objects in the order of DrawObject and under the same conditions: if it picked a
// graphic that DrawObject never reaches, skipping would never end and nothing would be drawn.
void FindOccluder(Object* object, Occlusion& o, float alpha, bool isBatchRoot, bool clipped) {
    if (!object->ActiveSelf() || object->IsDestroyRequested())
        return;
    // An enabled nested sorting canvas has its own entry in the canvas list, so walking into it
    // here would handle it twice. The batch root is such a canvas itself, hence the exemption.
    if (!isBatchRoot) {
        if (auto* canvas = object->GetComponentWithRole<Canvas>(kRoleCanvas);
            canvas && canvas->IsSortingRoot())
            return;
    }
    if (auto* group = object->GetComponentWithRole<CanvasGroup>(kRoleCanvasGroup)) {
        alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
    }
    if (!clipped) {
        for (const auto& c : object->Components()) {
            if (auto* g = AsGraphic(c.get()); g && g->Enabled() && !g->IsDestroyRequested() &&
                                              g->CoversOpaquely(o.screen, alpha)) {
                // No early exit: a later match overwrites an earlier one, so what remains is the
                // last cover in drawing order.
                o.occluder = g;
            }
        }
    }
    // Set only after this object's own graphics were tested, since a mask clips the children and
    // not the object that carries it.
    if (auto* mask = object->GetComponentWithRole<RectMask>(kRoleRectMask); mask && mask->Enabled())
        clipped = true;
    for (std::size_t i = 0; i < object->ChildCount(); ++i) {
        FindOccluder(object->Child(i), o, alpha, false, clipped);
    }
}

Occlusion* g_occlusion = nullptr;

void DrawObject(Object* object, DrawContext& context, float alpha, bool isBatchRoot) {
    if (!object->ActiveSelf() || object->IsDestroyRequested())
        return;
    if (!isBatchRoot) {
        if (auto* canvas = object->GetComponentWithRole<Canvas>(kRoleCanvas);
            canvas && canvas->IsSortingRoot())
            return;
    }
    if (auto* group = object->GetComponentWithRole<CanvasGroup>(kRoleCanvasGroup)) {
        alpha = group->IgnoreParentGroups() ? group->Alpha() : alpha * group->Alpha();
    }
    for (const auto& c : object->Components()) {
        if (auto* g = AsGraphic(c.get()); g && g->Enabled() && !g->IsDestroyRequested()) {
            // Until the occluder comes up, graphics are passed over but the walk still descends,
            // because the occluder may lie deeper in the tree.
            if (g_occlusion && g_occlusion->skipping) {
                if (g != g_occlusion->occluder)
                    continue;
                g_occlusion->skipping = false;
            }
            g->Draw(context, alpha);
        }
    }
    RectMask* mask = object->GetComponentWithRole<RectMask>(kRoleRectMask);
    const bool clips = mask && mask->Enabled();
    if (clips)
        context.PushClip(mask->WorldClipRect());
    if (clips && mask->IsSoft()) {
        SoftEdgeDrawContext soft(context, mask->WorldClipRect(), mask->Softness());
        for (std::size_t i = 0; i < object->ChildCount(); ++i) {
            DrawObject(object->Child(i), soft, alpha, false);
        }
    } else {
        for (std::size_t i = 0; i < object->ChildCount(); ++i) {
            DrawObject(object->Child(i), context, alpha, false);
        }
    }
    if (clips)
        context.PopClip();
}

// Drawing paints an object's components first and then its children, so the search goes through
// the children from last to first and then the components from last to first; the first match is
// the top-most.
Object* HitObject(Object* object, Vec2 p, bool isBatchRoot, bool clipped, const Rect& clip) {
    if (!object->ActiveSelf() || object->IsDestroyRequested())
        return nullptr;
    if (!isBatchRoot) {
        if (auto* canvas = object->GetComponentWithRole<Canvas>(kRoleCanvas);
            canvas && canvas->IsSortingRoot()) {
            return nullptr;
        }
    }
    if (auto* group = object->GetComponentWithRole<CanvasGroup>(kRoleCanvasGroup);
        group && !group->BlocksRaycasts()) {
        return nullptr;
    }
    Rect childClip = clip;
    bool childClipped = clipped;
    if (auto* mask = object->GetComponentWithRole<RectMask>(kRoleRectMask);
        mask && mask->Enabled()) {
        const Rect r = mask->WorldClipRect();
        childClip = clipped ? Rect::Intersect(clip, r) : r;
        childClipped = true;
    }
    for (std::size_t i = object->ChildCount(); i-- > 0;) {
        if (Object* hit = HitObject(object->Child(i), p, false, childClipped, childClip))
            return hit;
    }
    // The object's own graphics are held to the clip from above, not to its own mask, which was
    // applied to the children only.
    if (clipped &&
        !(p.x >= clip.XMin() && p.x <= clip.XMax() && p.y >= clip.YMin() && p.y <= clip.YMax())) {
        return nullptr;
    }
    const auto comps = object->Components();
    for (std::size_t i = comps.size(); i-- > 0;) {
        auto* g = AsGraphic(comps[i].get());
        if (g && g->Enabled() && !g->IsDestroyRequested() && g->RaycastTarget() && g->HitTest(p)) {
            return object;
        }
    }
    return nullptr;
}

}  // namespace

void UiTree::CollectSortingCanvases(std::vector<Canvas*>& out) {
    out.clear();
    Runtime::Instance().Scenes().ForEachScene([&](Scene& scene) {
        for (std::size_t i = 0; i < scene.RootObjects().size(); ++i) {
            CollectCanvases(scene.RootObjects()[i].get(), out);
        }
    });
    // Stable by sort order, in place: std::stable_sort would take a buffer every frame, and
    // a screen has a handful of canvases.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // The strict comparison leaves equal orders in place. Orders 5, 0, 5 become 0, 5, 5: the 0
        // moves past the first 5, and the second 5 stops behind it.
        for (; j > 0 && c->SortOrder() < out[j - 1]->SortOrder(); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

void UiTree::DrawAll(DrawContext& context) {
    static thread_local std::vector<Canvas*> canvases;
    CollectSortingCanvases(canvases);
    Occlusion occlusion;
    occlusion.screen = {0, 0, static_cast<float>(Screen::Width()),
                        static_cast<float>(Screen::Height())};
    for (Canvas* canvas : canvases) {
        Object& root = canvas->GetObject();
        Rect clip;
        bool clipped = false;
        InheritedClip(&root, clip, clipped);
        FindOccluder(&root, occlusion, InheritedAlpha(&root), true, clipped);
    }
    occlusion.skipping = occlusion.occluder != nullptr;
    // Points at a local, so it has to be cleared again before this function returns.
    g_occlusion = &occlusion;
    for (Canvas* canvas : canvases) {
        Object& root = canvas->GetObject();
        Rect clip;
        bool clipped = false;
        InheritedClip(&root, clip, clipped);
        if (clipped)
            context.PushClip(clip);
        DrawObject(&root, context, InheritedAlpha(&root), true);
        if (clipped)
            context.PopClip();
    }
    g_occlusion = nullptr;
}

Object* UiTree::Raycast(Vec2 worldPoint) {
    static thread_local std::vector<Canvas*> canvases;
    CollectSortingCanvases(canvases);
    for (std::size_t i = canvases.size(); i-- > 0;) {
        Object& root = canvases[i]->GetObject();
        if (!InheritedBlocksRaycasts(&root))
            continue;
        Rect clip;
        bool clipped = false;
        InheritedClip(&root, clip, clipped);
        if (Object* hit = HitObject(&root, worldPoint, true, clipped, clip))
            return hit;
    }
    return nullptr;
}

}  // namespace engine
