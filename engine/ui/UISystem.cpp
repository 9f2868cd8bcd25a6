#include "engine/ui/UISystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Device.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIRect.h"

namespace eng {

UISystem::UISystem() {
    current_ = this;
    order_.reserve(16);
    elements_.reserve(256);
}

UISystem::~UISystem() {
    if (current_ == this) current_ = nullptr;
}

// ---- layout ----

Canvas* UISystem::CanvasOf(const Object* o) {
    for (; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) return c;
    return nullptr;
}

bool UISystem::RectOf(const Object* o, LayoutRect& out) {
    if (!o) return false;
    if (auto* c = o->GetComponent<Canvas>()) {
        out = c->ScreenRect();
        return true;
    }
    LayoutRect parent;
    if (!RectOf(o->Parent(), parent)) return false;
    auto* r = o->GetComponent<UIRect>();
    out = r ? r->Compute(parent) : parent;
    if (!r) out.rotation = 0.0f;
    return true;
}

void UISystem::Layout() {
    order_.clear();
    for (Canvas* c : Canvas::Live()) {
        Object& o = c->GetObject();
        // A canvas inside another canvas is laid out as part of the outer one.
        if (!c->IsActiveAndEnabled() || (o.Parent() && CanvasOf(o.Parent()))) continue;
        order_.push_back(c);
    }
    std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
        // Camera canvases are drawn with the camera, under every overlay.
        int ma = a->renderMode == Canvas::ScreenSpaceCamera ? 0 : 1, mb = b->renderMode == Canvas::ScreenSpaceCamera ? 0 : 1;
        if (ma != mb) return ma < mb;
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->Sequence() < b->Sequence();
    });
    elements_.clear();
    for (Canvas* c : order_)
        LayoutTree(&c->GetObject(), c->ScreenRect(), true, Clip{}, c->renderMode == Canvas::ScreenSpaceCamera);
}

void UISystem::LayoutTree(Object* o, const LayoutRect& parent, bool isCanvasRoot, const Clip& clip, bool camera) {
    LayoutRect rect = parent;
    if (!isCanvasRoot) {
        if (auto* r = o->GetComponent<UIRect>()) {
            rect = r->Compute(parent);
            r->SetRect(rect);
        } else {
            rect.rotation = 0.0f;
        }
    } else if (auto* r = o->GetComponent<UIRect>()) {
        r->SetRect(rect);
    }
    for (auto& comp : o->Components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (g && g->IsActiveAndEnabled()) elements_.push_back({o, g, rect, clip, camera});
    }
    Clip inner = clip;
    if (auto* m = o->GetComponent<RectMask>(); m && m->IsActiveAndEnabled()) {
        Vec2 mn = rect.min, mx = rect.max;
        if (clip.on) {
            mn = glm::max(mn, clip.min);
            mx = glm::max(mn, glm::min(mx, clip.max));
        }
        inner = Clip{true, mn, mx};
    }
    // Children drawn over parents; the rotation of a parent does not carry to its children.
    LayoutRect childParent = rect;
    childParent.rotation = 0.0f;
    for (auto& ch : o->Children())
        if (ch->ActiveInHierarchy()) LayoutTree(ch.get(), childParent, false, inner, camera);
}

void UISystem::BuildDrawList(UIDrawList& list) {
    Layout();
    list.Clear();
    list.screenWidth = Screen::width;
    list.screenHeight = Screen::height;
    bool inCamera = true;
    for (const Element& e : elements_) {
        if (inCamera && !e.camera) {
            // Camera canvases sort first; the overlays start in batches of their own.
            inCamera = false;
            list.cameraBatches = static_cast<uint32_t>(list.batches.size());
            list.Break();
        }
        if (e.clip.on) list.PushScissor(e.clip.min, e.clip.max);
        World::Guard(e.graphic, "Draw", [&] { e.graphic->Draw(list, e.rect); });
        if (e.clip.on) list.PopScissor();
    }
    if (inCamera) list.cameraBatches = static_cast<uint32_t>(list.batches.size());
}

// ---- hit testing ----

Object* UISystem::Raycast(Vec2 p) const {
    for (size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        if (e.graphic->raycastTarget && e.clip.Contains(p) && e.graphic->HitAt(e.rect, p)) return e.object;
    }
    return nullptr;
}

template <class F>
void UISystem::ForEachTarget(Object* o, F&& f) {
    const auto& comps = o->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        if (!c->IsActiveAndEnabled()) continue;
        if (auto* t = dynamic_cast<PointerTarget*>(c)) f(c, t);
    }
}

Object* UISystem::HandlerObjectOf(Object* o) {
    for (; o; o = o->Parent()) {
        bool has = false;
        ForEachTarget(o, [&](Component*, PointerTarget*) { has = true; });
        if (has) return o;
        if (o->GetComponent<Canvas>()) return nullptr;
    }
    return nullptr;
}

Object* UISystem::HandlerAt(Vec2 p) const { return HandlerObjectOf(Raycast(p)); }

// ---- pointers ----

void UISystem::OnInput() {
    Layout();
    auto& pointers = Input::Pointers();
    for (size_t i = 0; i < pointers.size(); ++i) {
        const Pointer& p = pointers[i];
        PressState& s = presses_[i];
        // The slot now holds another pointer (or none): the old press ends where it was.
        if (s.id != -1 && s.id != p.id) Release(s, s.last, false);
        if (p.id == -1) continue;
        if (p.pressed) {
            if (s.id == p.id) Release(s, s.last, false);
            BeginPress(s, p);
        }
        if (s.id == p.id) {
            if (p.position != s.last) Drag(s, p);
            if (p.released || !p.down) Release(s, p.position, true);
        }
    }
}

void UISystem::BeginPress(PressState& s, const Pointer& p) {
    s.id = p.id;
    s.pressPosition = s.last = p.position;
    Object* target = HandlerAt(p.position);
    s.target = target ? target->GetHandle() : Handle{};
    if (!target) return;
    PointerEventData e{p.id, p.position, p.position, Vec2(0.0f)};
    ForEachTarget(target, [&](Component* c, PointerTarget* t) { World::Guard(c, "OnPointerDown", [&] { t->OnPointerDown(e); }); });
}

void UISystem::Drag(PressState& s, const Pointer& p) {
    PointerEventData e{p.id, p.position, s.pressPosition, p.position - s.last};
    s.last = p.position;
    auto* target = dynamic_cast<Object*>(HandleTable::Lookup(s.target));
    if (!target || !target->ActiveInHierarchy()) return;
    ForEachTarget(target, [&](Component* c, PointerTarget* t) { World::Guard(c, "OnPointerDrag", [&] { t->OnPointerDrag(e); }); });
}

void UISystem::Release(PressState& s, Vec2 at, bool allowClick) {
    PointerEventData e{s.id, at, s.pressPosition, at - s.last};
    auto* target = dynamic_cast<Object*>(HandleTable::Lookup(s.target));
    s.id = -1;
    s.target = {};
    if (!target || !target->ActiveInHierarchy()) return;
    ForEachTarget(target, [&](Component* c, PointerTarget* t) { World::Guard(c, "OnPointerUp", [&] { t->OnPointerUp(e); }); });
    if (!allowClick || target->IsDestroyed() || !target->ActiveInHierarchy()) return;
    // The Up handlers may have changed the screen; the click needs the release over the same object.
    Layout();
    if (HandlerAt(at) != target) return;
    ForEachTarget(target, [&](Component* c, PointerTarget* t) { World::Guard(c, "OnPointerClick", [&] { t->OnPointerClick(e); }); });
}

void UISystem::OnLateFrame() { Layout(); }

void UISystem::OnSceneUnload() {
    for (auto& s : presses_) {
        // Presses on persistent overlays survive; the rest end without events.
        auto* target = dynamic_cast<Object*>(HandleTable::Lookup(s.target));
        Object* root = target;
        while (root && root->Parent()) root = root->Parent();
        if (!root || !root->persistent) s.target = {};
    }
    elements_.clear();
}

// ---- scenario support ----

namespace {
// "<before>'<path>'<after>" for messages.
std::string Quoted(const Object* o, const char* after, const char* before = "") {
    std::string s(before);
    s += '\'';
    s += o->Path();
    s += '\'';
    s += after;
    return s;
}
}  // namespace

bool UISystem::ScreenPointOf(Object* o, Vec2& centre) {
    LayoutRect r;
    if (!o || o->IsDestroyed() || !RectOf(o, r)) return false;
    Layout();
    Vec2 c = r.Rotate(r.Centre());
    centre = c;
    auto reaches = [&](Vec2 p) {
        Object* h = HandlerAt(p);
        return h ? h == o : Raycast(p) == o;
    };
    if (reaches(c)) return true;
    // The centre is see-through or covered: the nearest point of a grid over the rectangle that reaches it.
    const int n = 24;
    float best = 1e30f;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 local = r.min + (Vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) / static_cast<float>(n) * r.Size();
            Vec2 p = r.Rotate(local);
            float d = glm::dot(p - c, p - c);
            if (d < best && reaches(p)) {
                best = d;
                centre = p;
            }
        }
    return true;
}

bool UISystem::IsClickable(Object* o, std::string& whyNot) {
    if (!o || o->IsDestroyed()) return whyNot = "the object no longer exists", false;
    if (!o->ActiveInHierarchy()) {
        const Object* off = o;
        for (const Object* p = o; p; p = p->Parent())
            if (!p->ActiveSelf()) off = p;
        whyNot = off == o ? Quoted(o, " is inactive") : Quoted(off, " is inactive", "its parent ");
        return false;
    }
    Canvas* canvas = CanvasOf(o);
    if (!canvas) return whyNot = Quoted(o, " is not on a canvas"), false;
    if (!canvas->IsActiveAndEnabled()) return whyNot = Quoted(&canvas->GetObject(), " is disabled", "its canvas "), false;
    bool hasTarget = false, takes = false;
    ForEachTarget(o, [&](Component*, PointerTarget* t) {
        hasTarget = true;
        takes = takes || t->TakesPointer();
    });
    if (!hasTarget) {
        if (auto* b = o->GetComponent<Button>(); b && !b->Enabled()) return whyNot = "its button is disabled", false;
        return whyNot = Quoted(o, " has no button or other touch control"), false;
    }
    if (!takes) return whyNot = Quoted(o, " is not interactable"), false;
    Vec2 p;
    ScreenPointOf(o, p);
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::width) || p.y >= static_cast<float>(Screen::height))
        return whyNot = Quoted(o, " is off the screen"), false;
    Object* hit = Raycast(p);
    if (!hit) return whyNot = "nothing at its position takes touches (no raycast target graphic)", false;
    Object* handler = HandlerObjectOf(hit);
    if (handler != o) return whyNot = Quoted(hit, "", "it is covered by "), false;
    return true;
}

}  // namespace eng
