#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"
#include "engine/ui/LayoutRect.h"
#include "engine/ui/Sprite.h"

namespace eng {

class Canvas;
class Graphic;
struct UIDrawList;

// Lays out every live canvas, sends the frame's pointers to the controls they touch (top-most
// raycast target first: canvas order, then hierarchy order) and builds the draw list.
//
// Menus opt in to keys and gamepad with Canvas::keyboardNavigation. One button is focused: one
// that a tap would reach, on the top-most opted-in canvas that has such buttons. The first
// navigation key shows the focus (when none is focused: on the screen's main button, marked
// Button::autoFocus, else the first in reading order), the arrows move it to the nearest button
// that way, UINext cycles in reading order (backwards with Run, the Shift key, held) and
// UISubmit presses it as a tap would. When the focused button goes away with its whole screen,
// or nothing could be focused and a screen comes up, that screen's main button takes the focus;
// a button that only hides itself hands it to the nearest one. A touch hides the focus ring
// until the next navigation key.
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
    // with a touch handler), or nullptr. A button smaller than kMinTouchMillimetres on the glass
    // also takes touches that miss it within a box of that size about its centre, when nothing
    // with a handler is under the point and nothing drawn over the button is hit there.
    Object* HandlerAt(Vec2 p) const;
    // The smallest a button's hit area is on the glass, either way (its picture stays as it is).
    static constexpr float kMinTouchMillimetres = 7.0f;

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

    // The object of the focused button, or nullptr.
    Object* Focused() const;
    // Whether the focus ring is showing (a touch hides it until the next navigation key).
    bool FocusVisible() const { return focusVisible_ && Focused(); }
    // Focuses the button on `button`; at the next check it moves on if that cannot be pressed.
    void SetFocus(Object* button);
    // Nothing focused.
    void ClearFocus();
    // Canvas units between a focused button's edge and its ring.
    static constexpr float kFocusRingGap = 6.0f;

private:
    struct Clip {
        bool on = false;
        Vec2 min{0.0f}, max{0.0f};
        bool Contains(Vec2 p) const { return !on || (p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y); }
    };
    // Pointer id of the presses the submit key gives.
    static constexpr int64_t kKeyPointer = -2;
    // What a subtree inherits while it is laid out.
    struct Branch {
        Clip clip;
        bool camera = false;  // on a screen-space-camera canvas
        int canvas = 0;       // index into order_
        // Drawing-only scaling of held buttons: drawn = laid out * scale + offset.
        float scale = 1.0f;
        Vec2 offset{0.0f};
    };
    struct Element {
        Object* object;
        Graphic* graphic;
        LayoutRect rect;  // as laid out (hit tests)
        Branch branch;
    };
    // A button the focus can go to, with its on-screen bounds.
    struct Candidate {
        Object* object;
        int canvas;
        Vec2 min, max;
        Vec2 tap;  // a point where a tap reaches it
        Vec2 Centre() const { return (min + max) * 0.5f; }
    };
    struct PressState {
        int64_t id = -1;
        Handle target;  // object with the handlers, or empty
        Vec2 pressPosition{0.0f};
        Vec2 last{0.0f};
    };
    void LayoutTree(Object* o, const LayoutRect& parent, bool isCanvasRoot, const Branch& branch);
    // Index in elements_ of the top-most raycast target graphic at `p`, or elements_.size().
    size_t RaycastIndex(Vec2 p) const;
    // The nearest small button whose widened hit area holds `p`, among the graphics from
    // elements_[from] up, or nullptr.
    Object* ButtonNear(Vec2 p, size_t from) const;
    // A point that a tap on `o` (laid out at `r`) would reach it through: its centre or the nearest
    // point of a grid over it. No layout, no allocation.
    bool TapPoint(Object* o, const LayoutRect& r, Vec2& p) const;
    // Whether a tap at `p` reaches `o`.
    bool Reaches(Object* o, Vec2 p) const;
    // Index into order_ of the top-level canvas `o` is on, or -1.
    int CanvasIndexOf(const Object* o) const;
    // Whether the focus may rest on `o`; fills its candidate entry. `hint`: a point to try
    // before searching the rectangle for one that a tap reaches.
    bool IsCandidate(Object* o, Candidate& out, const Vec2* hint = nullptr) const;
    // Fills candidates_ with the buttons of the top-most opted-in canvas that has any.
    void CollectCandidates();
    // Candidates in reading order: rows top to bottom, each row left to right.
    void SortReadingOrder();
    void Focus(const Candidate& c);
    // Focuses the first candidate marked autoFocus, else the first in reading order.
    void FocusFirst();
    // Whether a live canvas takes the navigation keys.
    bool AnyMenuCanvas() const;
    // Hands the focus on when its button can no longer take it (or a higher menu came up).
    void KeepFocusValid();
    // The frame's navigation and submit keys.
    void Navigate();
    // Presses the button on `o` as a tap would; the release follows at the next input step.
    void Submit(Object* o);
    void ReleaseSubmit();
    // The ring around the focused button, in its canvas's focus colour.
    void DrawFocusRing(UIDrawList& list);
    void BeginPress(PressState& s, const Pointer& p);
    void Drag(PressState& s, const Pointer& p);
    void Release(PressState& s, Vec2 at, bool allowClick);
    template <class F>
    static void ForEachTarget(Object* o, F&& f);

    std::vector<Canvas*> order_;
    std::vector<Element> elements_;
    std::array<PressState, Input::kMaxPointers> presses_;
    std::vector<Candidate> candidates_;
    Handle focused_;    // object of the focused button
    Handle submitted_;  // button pressed by the submit key, released at the next input step
    bool focusVisible_ = false;
    Vec2 focusCentre_{0.0f};  // where the focus was last, for handing it on
    Vec2 focusTap_{-1.0f};    // where a tap reached the focused button at the last check
    // Where the focused button was laid out in the last pass (drawing, with its press scaling).
    bool focusLaidOut_ = false;
    Object* focusObject_ = nullptr;
    LayoutRect focusRect_;
    Branch focusBranch_;
    Sprite ring_;
    static inline UISystem* current_ = nullptr;
};

}  // namespace eng
