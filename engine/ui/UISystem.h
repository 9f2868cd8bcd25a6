#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutRect.h"

namespace eng {

class Canvas;
class Graphic;
struct UIDrawList;

// Lays out every live canvas, sends the frame's pointers to the controls they touch (top-most
// raycast target first: canvas order, then hierarchy order) and builds the draw list.
class UISystem : public EngineSystem {
public:
    // Becomes the current UI system.
    UISystem();
    ~UISystem() override;
    // The UI system of this process, or nullptr before one is made.
    static UISystem* Current() { return current_; }

    // Step 1: layout, then hit testing of Input::Pointers() and the controls' handlers.
    void OnInput() override;
    // After LateUpdate: layout again so scripts' changes of this frame are in place.
    void OnLateFrame() override;
    // Presses in flight belong to the scene being unloaded.
    void OnSceneUnload() override;

    // Recomputes every rectangle and the draw order now.
    void Layout();
    // Fills `list` with this frame's UI in draw order (no allocation once warmed up).
    void BuildDrawList(UIDrawList& list);
    // The object of the top-most raycast target graphic at a screen point, or nullptr.
    Object* Raycast(Vec2 p) const;
    // The object that takes a touch at that point (the hit graphic's or its nearest ancestor
    // with a touch handler), or nullptr.
    Object* HandlerAt(Vec2 p) const;

    // A screen point that taps the object: its centre, or a point of its picture that is not
    // see-through and not covered. False when the object is not on a canvas.
    bool ScreenPointOf(Object* uiObject, Vec2& centre);
    // Whether a tap would reach the object; otherwise why not.
    bool IsClickable(Object* uiObject, std::string& whyNot);

    // The rectangle of any object on a canvas (active or not). False when not on a canvas.
    static bool RectOf(const Object* o, LayoutRect& out);
    // The canvas an object belongs to (its own or the nearest ancestor's), or nullptr.
    static Canvas* CanvasOf(const Object* o);
    // The nearest object from `o` up to its canvas that has a touch handler, or nullptr.
    static Object* HandlerObjectOf(Object* o);

private:
    struct Clip {
        bool on = false;
        Vec2 min{0.0f}, max{0.0f};
        bool Contains(Vec2 p) const { return !on || (p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y); }
    };
    struct Element {
        Object* object;
        Graphic* graphic;
        LayoutRect rect;
        Clip clip;
        bool camera;  // on a screen-space-camera canvas
    };
    struct PressState {
        int64_t id = -1;
        Handle target;  // object with the handlers, or empty
        Vec2 pressPosition{0.0f};
        Vec2 last{0.0f};
    };
    void LayoutTree(Object* o, const LayoutRect& parent, bool isCanvasRoot, const Clip& clip, bool camera);
    void BeginPress(PressState& s, const Pointer& p);
    void Drag(PressState& s, const Pointer& p);
    void Release(PressState& s, Vec2 at, bool allowClick);
    template <class F>
    static void ForEachTarget(Object* o, F&& f);

    std::vector<Canvas*> order_;
    std::vector<Element> elements_;
    std::array<PressState, Input::kMaxPointers> presses_;
    static inline UISystem* current_ = nullptr;
};

}  // namespace eng
