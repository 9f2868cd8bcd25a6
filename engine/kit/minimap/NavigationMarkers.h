#pragma once
#include <functional>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace eng {

// On-screen markers over the listed target objects with their distance in metres, and arrows
// at the screen edge for targets out of view. Inactive targets get no marker. The camera's
// view-projection comes from `viewProjection`, else from `defaultViewProjection` (the main
// camera's in builds with the renderer); without either, or when it returns a zero matrix,
// nothing is drawn. Distances are from `player`, else from the
// camera position. Markers that would overlap (a gang standing together, several far targets
// whose arrows meet on one stretch of the edge) merge into one: the nearest target's marker and
// figure stand for the bunch.
class NavigationMarkers : public Graphic {
public:
    NavigationMarkers() {
        raycastTarget = false;
        color = Vec4(1.0f, 0.85f, 0.1f, 1.0f);
    }
    RefArray<Object> targets;
    Ref<Object> player;
    float heightOffset = 2.5f;  // metres above the target's origin
    float markerSize = 44.0f;   // canvas units
    float edgeMargin = 48.0f;
    bool showDistance = true;
    float fontSize = 22.0f;

    std::function<Mat4()> viewProjection;
    static inline std::function<Mat4()> defaultViewProjection;

    // Where each target's marker went in the last frame.
    struct View {
        bool shown = false;     // target present and active
        bool onScreen = false;  // marker over the target (else an edge arrow)
        Vec2 position{0.0f};    // screen pixels
        float angle = 0.0f;     // edge arrow: radians clockwise from pointing up
        int metres = 0;
        bool labelled = false;  // its distance is written (markers bunched together share one)
        bool merged = false;    // drawn as part of a nearer target's marker (they would overlap)
    };
    const std::vector<View>& Views() const { return views_; }

    void Draw(UIDrawList& list, const LayoutRect& rect) override;
    static void Describe(FieldTable<NavigationMarkers>& t);

private:
    std::vector<View> views_;
    std::vector<int> order_;  // view indices, nearest target first
    std::vector<TextLine> lines_;
};

}  // namespace eng
