#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/LayoutRect.h"

namespace eng {

// The root of a UI tree: the objects below it with UI rectangles are laid out on the screen and
// drawn, canvases in `sortOrder` (camera canvases under overlay ones). Layout uses canvas units
// that scale with the screen against a reference resolution.
class Canvas : public Component {
public:
    enum RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
    int renderMode = ScreenSpaceOverlay;        // RenderMode
    int sortOrder = 0;                          // higher draws over lower and takes touches first
    Vec2 referenceResolution{1280.0f, 720.0f};  // the screen size canvas units are laid out for
    // 0 matches the width, 1 the height, in between blends them.
    float matchWidthOrHeight = 0.5f;
    // False: one canvas unit is one screen pixel.
    bool scaleWithScreenSize = true;
    // Keys and gamepad move a focus over this canvas's buttons (menus); off: touch only.
    bool keyboardNavigation = false;
    // Colour of the ring drawn around the focused button.
    Vec4 focusColor{1.0f, 0.78f, 0.24f, 1.0f};
    // Lays out inside Screen::safeArea() (clear of notches and rounded corners) instead of the
    // whole screen; off for a canvas that must reach every edge (a full-screen backdrop).
    bool safeArea = true;

    // Canvas units to screen pixels at the current screen size.
    float ScaleFactor() const;
    // This canvas's rectangle: the safe area of the screen, or the whole screen with `safeArea` off.
    LayoutRect ScreenRect() const;
    // Canvases with OnEnable called and OnDisable not since, in the order they came live.
    static const std::vector<Canvas*>& Live() { return live_; }
    // Order among canvases of equal sort order (earlier first).
    uint64_t Sequence() const { return sequence_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    ~Canvas() override;
    static void Describe(FieldTable<Canvas>& t);

private:
    void Unlist();
    static inline std::vector<Canvas*> live_;
    static inline uint64_t nextSequence_ = 1;
    uint64_t sequence_ = 0;
};

}  // namespace eng
