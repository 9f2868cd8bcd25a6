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
    candidates_.reserve(64);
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
    focusObject_ = Focused();
    focusLaidOut_ = false;
    order_.clear();
    for (Canvas* c : Canvas::Live()) {
        Object& o = c->GetObject();
        // A canvas inside another canvas is laid out as part of the outer one.
        if (!c->IsActiveAndEnabled() || (o.Parent() && CanvasOf(o.Parent()))) continue;
        order_.push_back(c);
    }
    std::sort(order_.begin(), order_.end(), [](const Canvas* a, const Canvas* b) {
        // Camera canvases are drawn with the camera, under every overlay.
        int ma = a->renderMode == Canvas::ScreenSpaceCamera ? 0 : 1,
            mb = b->renderMode == Canvas::ScreenSpaceCamera ? 0 : 1;
        if (ma != mb) return ma < mb;
        if (a->sortOrder != b->sortOrder) return a->sortOrder < b->sortOrder;
        return a->Sequence() < b->Sequence();
    });
    elements_.clear();
    for (size_t i = 0; i < order_.size(); ++i) {
        Canvas* c = order_[i];
        Branch b;
        b.camera = c->renderMode == Canvas::ScreenSpaceCamera;
        b.canvas = static_cast<int>(i);
        LayoutTree(&c->GetObject(), c->ScreenRect(), true, b);
    }
}

void UISystem::LayoutTree(Object* o, const LayoutRect& parent, bool isCanvasRoot, const Branch& branch) {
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
    Branch own = branch;
    // A held button draws itself and its children smaller (or larger) about its centre.
    if (auto* b = o->GetComponent<Button>();
        b && b->pressedScale != 1.0f && b->IsPressed() && b->IsActiveAndEnabled()) {
        Vec2 c = rect.Rotate(rect.Centre());
        own.offset = branch.offset + c * (1.0f - b->pressedScale) * branch.scale;
        own.scale = branch.scale * b->pressedScale;
    }
    if (o == focusObject_) {
        focusLaidOut_ = true;
        focusRect_ = rect;
        focusBranch_ = own;
    }
    for (auto& comp : o->Components()) {
        auto* g = ComponentCast<Graphic>(comp.get());
        if (g && g->IsActiveAndEnabled()) elements_.push_back({o, g, rect, own});
    }
    Branch inner = own;
    if (auto* m = o->GetComponent<RectMask>(); m && m->IsActiveAndEnabled()) {
        Vec2 mn = rect.min, mx = rect.max;
        if (branch.clip.on) {
            mn = glm::max(mn, branch.clip.min);
            mx = glm::max(mn, glm::min(mx, branch.clip.max));
        }
        inner.clip = Clip{true, mn, mx};
    }
    // Children drawn over parents; the rotation of a parent does not carry to its children.
    LayoutRect childParent = rect;
    childParent.rotation = 0.0f;
    for (auto& ch : o->Children())
        if (ch->ActiveInHierarchy()) LayoutTree(ch.get(), childParent, false, inner);
}

namespace {
// A laid-out rectangle as drawn under a held button's scaling.
LayoutRect Scaled(const LayoutRect& r, float scale, Vec2 offset) {
    if (scale == 1.0f && offset == Vec2(0.0f)) return r;
    LayoutRect d = r;
    d.min = r.min * scale + offset;
    d.max = r.max * scale + offset;
    d.pivot = r.pivot * scale + offset;
    d.scale = r.scale * scale;
    return d;
}
}  // namespace

void UISystem::BuildDrawList(UIDrawList& list) {
    Layout();
    list.Clear();
    list.screenWidth = Screen::width;
    list.screenHeight = Screen::height;
    const int ringCanvas = FocusVisible() && focusLaidOut_ ? focusBranch_.canvas : -1;
    bool inCamera = true;
    for (size_t i = 0; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        if (inCamera && !e.branch.camera) {
            // Camera canvases sort first; the overlays start in batches of their own.
            inCamera = false;
            list.cameraBatches = static_cast<uint32_t>(list.batches.size());
            list.Break();
        }
        if (e.branch.clip.on) list.PushScissor(e.branch.clip.min, e.branch.clip.max);
        LayoutRect drawn = Scaled(e.rect, e.branch.scale, e.branch.offset);
        World::Guard(e.graphic, "Draw", [&] { e.graphic->Draw(list, drawn); });
        if (e.branch.clip.on) list.PopScissor();
        // The focus ring goes over everything else of the focused button's canvas.
        if (e.branch.canvas == ringCanvas &&
            (i + 1 == elements_.size() || elements_[i + 1].branch.canvas != ringCanvas))
            DrawFocusRing(list);
    }
    if (inCamera) list.cameraBatches = static_cast<uint32_t>(list.batches.size());
}

void UISystem::DrawFocusRing(UIDrawList& list) {
    if (ring_.Empty()) ring_ = Sprite::Load("rounded_outline");
    LayoutRect r = Scaled(focusRect_, focusBranch_.scale, focusBranch_.offset);
    float gap = kFocusRingGap * r.scale;
    r.min -= Vec2(gap);
    r.max += Vec2(gap);
    const Canvas* canvas = order_[static_cast<size_t>(focusBranch_.canvas)];
    // A little wider-cornered than a button's "rounded" body, so the two curves run side by side.
    Image::DrawSliced(list, ring_, r, 0.6f, canvas->focusColor);
}

// ---- hit testing ----

size_t UISystem::RaycastIndex(Vec2 p) const {
    for (size_t i = elements_.size(); i-- > 0;) {
        const Element& e = elements_[i];
        if (e.graphic->raycastTarget && e.branch.clip.Contains(p) && e.graphic->HitAt(e.rect, p)) return i;
    }
    return elements_.size();
}

Object* UISystem::Raycast(Vec2 p) const {
    size_t i = RaycastIndex(p);
    return i < elements_.size() ? elements_[i].object : nullptr;
}

Object* UISystem::ButtonNear(Vec2 p, size_t from) const {
    const float minSize = Screen::PixelsForMillimetres(kMinTouchMillimetres);
    Object* best = nullptr;
    float bestDistance = 0.0f;
    for (size_t i = from; i < elements_.size(); ++i) {
        const Element& e = elements_[i];
        if (!e.graphic->raycastTarget || !e.branch.clip.Contains(p)) continue;
        Vec2 size = e.rect.Size();
        if (size.x >= minSize && size.y >= minSize) continue;
        auto* b = e.object->GetComponent<Button>();
        if (!b || !b->IsActiveAndEnabled() || !b->TakesPointer()) continue;
        Vec2 d = glm::abs(e.rect.Unrotate(p) - e.rect.Centre());
        Vec2 half = glm::max(size, Vec2(minSize)) * 0.5f;
        if (d.x > half.x || d.y > half.y) continue;
        // The nearest button's edge wins; on a tie the one drawn last (on top).
        Vec2 outside = glm::max(d - size * 0.5f, Vec2(0.0f));
        float distance = glm::dot(outside, outside);
        if (!best || distance <= bestDistance) {
            best = e.object;
            bestDistance = distance;
        }
    }
    return best;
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

Object* UISystem::HandlerAt(Vec2 p) const {
    size_t hit = RaycastIndex(p);
    if (hit < elements_.size())
        if (Object* h = HandlerObjectOf(elements_[hit].object)) return h;
    // Nothing to press right there: a small button close by, among what is drawn over the hit.
    return ButtonNear(p, hit < elements_.size() ? hit + 1 : 0);
}

// ---- pointers ----

void UISystem::OnInput() {
    auto& pointers = Input::Pointers();
    // Hit tests and focus moves need this frame's layout. A frame with no new touch, no menu key
    // and no focus to keep (driving with a pedal held) is laid out only once, at its end.
    bool needLayout = focused_ != Handle{} || focusVisible_ || Input::Pressed(Action::UIUp) ||
                      Input::Pressed(Action::UIDown) || Input::Pressed(Action::UILeft) ||
                      Input::Pressed(Action::UIRight) || Input::Pressed(Action::UINext) ||
                      Input::Pressed(Action::UISubmit);
    for (size_t i = 0; i < pointers.size() && !needLayout; ++i) needLayout = pointers[i].pressed;
    if (needLayout) Layout();
    ReleaseSubmit();
    bool touched = false;
    for (size_t i = 0; i < pointers.size(); ++i) {
        const Pointer& p = pointers[i];
        PressState& s = presses_[i];
        touched = touched || p.pressed || p.released;
        // The slot now holds another pointer (or none): the old press ends where it was.
        if (s.id != -1 && s.id != p.id) Release(s, s.last, false);
        if (p.id == -1) continue;
        if (p.pressed) {
            focusVisible_ = false;
            if (s.id == p.id) Release(s, s.last, false);
            BeginPress(s, p);
        }
        if (s.id == p.id) {
            if (p.position != s.last) Drag(s, p);
            if (p.released || !p.down) Release(s, p.position, true);
        }
    }
    // The handlers of the touches may have changed the screen.
    if (touched) Layout();
    KeepFocusValid();
    Navigate();
}

void UISystem::BeginPress(PressState& s, const Pointer& p) {
    s.id = p.id;
    s.pressPosition = s.last = p.position;
    Object* target = HandlerAt(p.position);
    s.target = target ? target->GetHandle() : Handle{};
    if (!target) return;
    PointerEventData e{p.id, p.position, p.position, Vec2(0.0f)};
    ForEachTarget(target, [&](Component* c, PointerTarget* t) {
        World::Guard(c, "OnPointerDown", [&] { t->OnPointerDown(e); });
    });
}

void UISystem::Drag(PressState& s, const Pointer& p) {
    PointerEventData e{p.id, p.position, s.pressPosition, p.position - s.last};
    s.last = p.position;
    auto* target = dynamic_cast<Object*>(HandleTable::Lookup(s.target));
    if (!target || !target->ActiveInHierarchy()) return;
    ForEachTarget(target, [&](Component* c, PointerTarget* t) {
        World::Guard(c, "OnPointerDrag", [&] { t->OnPointerDrag(e); });
    });
}

void UISystem::Release(PressState& s, Vec2 at, bool allowClick) {
    PointerEventData e{s.id, at, s.pressPosition, at - s.last};
    auto* target = dynamic_cast<Object*>(HandleTable::Lookup(s.target));
    s.id = -1;
    s.target = {};
    if (!target || !target->ActiveInHierarchy()) return;
    ForEachTarget(target,
                  [&](Component* c, PointerTarget* t) { World::Guard(c, "OnPointerUp", [&] { t->OnPointerUp(e); }); });
    if (!allowClick || target->IsDestroyed() || !target->ActiveInHierarchy()) return;
    // The Up handlers may have changed the screen; the click needs the release over the same object.
    Layout();
    if (HandlerAt(at) != target) return;
    ForEachTarget(target, [&](Component* c, PointerTarget* t) {
        World::Guard(c, "OnPointerClick", [&] { t->OnPointerClick(e); });
    });
}

void UISystem::OnLateFrame() {
    // Only a focus to keep needs the end-of-frame layout; hit tests and drawing lay out themselves.
    if (focused_ == Handle{} && !focusVisible_) return;
    Layout();
    KeepFocusValid();
}

void UISystem::OnSceneUnload() {
    // Presses on persistent overlays survive; the rest end without events.
    auto onPersistent = [](Handle h) {
        Object* root = dynamic_cast<Object*>(HandleTable::Lookup(h));
        while (root && root->Parent()) root = root->Parent();
        return root && root->persistent;
    };
    for (auto& s : presses_)
        if (!onPersistent(s.target)) s.target = {};
    if (!onPersistent(submitted_)) submitted_ = {};
    if (!onPersistent(focused_)) focused_ = {};
    focusObject_ = nullptr;
    focusLaidOut_ = false;
    elements_.clear();
}

// ---- keyboard and gamepad focus ----

Object* UISystem::Focused() const {
    auto* o = dynamic_cast<Object*>(HandleTable::Lookup(focused_));
    return o && !o->IsDestroyed() ? o : nullptr;
}

void UISystem::SetFocus(Object* button) {
    if (!button) return ClearFocus();
    focused_ = button->GetHandle();
    LayoutRect r;
    if (RectOf(button, r)) focusTap_ = focusCentre_ = r.Rotate(r.Centre());
}

void UISystem::ClearFocus() {
    focused_ = {};
}

int UISystem::CanvasIndexOf(const Object* o) const {
    const Canvas* top = nullptr;
    for (; o; o = o->Parent())
        if (auto* c = o->GetComponent<Canvas>()) top = c;
    for (size_t i = 0; i < order_.size(); ++i)
        if (order_[i] == top) return static_cast<int>(i);
    return -1;
}

bool UISystem::Reaches(Object* o, Vec2 p) const {
    Object* h = HandlerAt(p);
    return h ? h == o : Raycast(p) == o;
}

bool UISystem::TapPoint(Object* o, const LayoutRect& r, Vec2& p) const {
    auto reaches = [&](Vec2 q) { return Reaches(o, q); };
    Vec2 c = r.Rotate(r.Centre());
    p = c;
    if (reaches(c)) return true;
    // The centre is see-through or covered: the nearest point of a grid over the rectangle that reaches it.
    const int n = 24;
    float best = 1e30f;
    bool found = false;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            Vec2 local =
                r.min + (Vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f) / static_cast<float>(n) * r.Size();
            Vec2 q = r.Rotate(local);
            float d = glm::dot(q - c, q - c);
            if (d < best && reaches(q)) {
                best = d;
                p = q;
                found = true;
            }
        }
    return found;
}

bool UISystem::IsCandidate(Object* o, Candidate& out, const Vec2* hint) const {
    auto* b = o->GetComponent<Button>();
    if (!b || !b->IsActiveAndEnabled() || !b->Interactable() || !o->ActiveInHierarchy()) return false;
    int canvas = CanvasIndexOf(o);
    if (canvas < 0 || !order_[static_cast<size_t>(canvas)]->keyboardNavigation) return false;
    LayoutRect r;
    Vec2 p;
    if (!RectOf(o, r)) return false;
    // The point that reached it last time usually still does: no search over the rectangle then.
    if (hint && r.Contains(*hint) && Reaches(o, *hint))
        p = *hint;
    else if (!TapPoint(o, r, p))
        return false;
    if (p.x < 0 || p.y < 0 || p.x >= static_cast<float>(Screen::width) || p.y >= static_cast<float>(Screen::height))
        return false;
    out.object = o;
    out.canvas = canvas;
    out.tap = p;
    out.min = Vec2(1e30f);
    out.max = Vec2(-1e30f);
    const Vec2 corners[4] = {r.min, {r.max.x, r.min.y}, r.max, {r.min.x, r.max.y}};
    for (Vec2 corner : corners) {
        Vec2 q = r.Rotate(corner);
        out.min = glm::min(out.min, q);
        out.max = glm::max(out.max, q);
    }
    return true;
}

void UISystem::CollectCandidates() {
    candidates_.clear();
    int top = -1;
    // Every handler object under a raycast graphic of an opted-in canvas, once; the ones that
    // cannot take the focus stay in the list (canvas -1) so they are not tested again.
    for (const Element& e : elements_) {
        if (!e.graphic->raycastTarget || !order_[static_cast<size_t>(e.branch.canvas)]->keyboardNavigation) continue;
        Object* h = HandlerObjectOf(e.object);
        if (!h) continue;
        bool seen = false;
        for (const Candidate& c : candidates_) seen = seen || c.object == h;
        if (seen) continue;
        Candidate c{h, -1, Vec2(0.0f), Vec2(0.0f), Vec2(0.0f)};
        if (!IsCandidate(h, c)) c.canvas = -1;
        top = std::max(top, c.canvas);
        candidates_.push_back(c);
    }
    auto off = std::remove_if(candidates_.begin(), candidates_.end(),
                              [top](const Candidate& c) { return c.canvas != top || top < 0; });
    candidates_.erase(off, candidates_.end());
}

void UISystem::SortReadingOrder() {
    std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
        Vec2 ca = a.Centre(), cb = b.Centre();
        return ca.y != cb.y ? ca.y < cb.y : ca.x < cb.x;
    });
    // Buttons whose centres sit within half a button's height of a row's first one share its row.
    for (size_t row = 0; row < candidates_.size();) {
        const Candidate& first = candidates_[row];
        size_t end = row + 1;
        while (end < candidates_.size()) {
            const Candidate& c = candidates_[end];
            float half = 0.5f * std::min(first.max.y - first.min.y, c.max.y - c.min.y);
            if (c.Centre().y - first.Centre().y > half) break;
            ++end;
        }
        std::sort(candidates_.begin() + static_cast<std::ptrdiff_t>(row),
                  candidates_.begin() + static_cast<std::ptrdiff_t>(end),
                  [](const Candidate& a, const Candidate& b) { return a.Centre().x < b.Centre().x; });
        row = end;
    }
}

bool UISystem::AnyMenuCanvas() const {
    for (const Canvas* c : order_)
        if (c->keyboardNavigation) return true;
    return false;
}

void UISystem::FocusFirst() {
    SortReadingOrder();
    for (const Candidate& c : candidates_) {
        auto* b = c.object->GetComponent<Button>();
        if (b && b->autoFocus) return Focus(c);
    }
    Focus(candidates_[0]);
}

void UISystem::Focus(const Candidate& c) {
    focused_ = c.object->GetHandle();
    focusCentre_ = c.Centre();
    focusTap_ = c.tap;
}

void UISystem::KeepFocusValid() {
    if (focused_ == Handle{}) {
        // A keyboard player between screens (a loading screen has nothing to press): the next
        // screen's main button takes the focus as soon as it shows. Not a frame's work where no
        // menu canvas is live (the city's HUD).
        if (!focusVisible_ || !AnyMenuCanvas()) return;
        CollectCandidates();
        if (!candidates_.empty()) FocusFirst();
        return;
    }
    Object* f = Focused();
    Candidate current{};
    bool ok = f && IsCandidate(f, current, &focusTap_);
    if (ok) {
        focusCentre_ = current.Centre();
        focusTap_ = current.tap;
        // It must also be on the top-most opted-in canvas that has buttons to press.
        bool higher = false;
        for (size_t i = static_cast<size_t>(current.canvas) + 1; i < order_.size(); ++i)
            higher = higher || order_[i]->keyboardNavigation;
        if (!higher) return;
    }
    CollectCandidates();
    if (candidates_.empty()) {
        focused_ = {};
        return;
    }
    if (ok && candidates_[0].canvas == current.canvas) return;
    // The whole screen went away with the focused button (its parent is hidden or gone): the
    // new screen's first button in reading order takes the focus. A button that only hid
    // itself, or a menu left for one above it, hands the focus to the nearest one instead.
    if (!ok && f && (!f->Parent() || !f->Parent()->ActiveInHierarchy())) {
        FocusFirst();
        return;
    }
    const Candidate* best = &candidates_[0];
    float bestDistance = 1e30f;
    for (const Candidate& c : candidates_) {
        Vec2 d = c.Centre() - focusCentre_;
        float distance = glm::dot(d, d);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = &c;
        }
    }
    Focus(*best);
}

void UISystem::Navigate() {
    const bool up = Input::Pressed(Action::UIUp), down = Input::Pressed(Action::UIDown);
    const bool left = Input::Pressed(Action::UILeft), right = Input::Pressed(Action::UIRight);
    const bool next = Input::Pressed(Action::UINext), submit = Input::Pressed(Action::UISubmit);
    if (!(up || down || left || right || next || submit)) return;
    if (!AnyMenuCanvas()) return;
    Object* f = Focused();
    if (!f || !focusVisible_) {
        // The first key only shows where the focus is.
        if (!f) {
            CollectCandidates();
            if (candidates_.empty()) return;
            FocusFirst();
        }
        focusVisible_ = true;
        return;
    }
    if (submit) return Submit(f);
    CollectCandidates();
    const Candidate* from = nullptr;
    for (const Candidate& c : candidates_)
        if (c.object == f) from = &c;
    if (!from) return;
    if (next) {
        SortReadingOrder();
        size_t i = 0;
        while (candidates_[i].object != f) ++i;
        size_t n = candidates_.size();
        // Shift (the Run key) held: backwards.
        Focus(candidates_[Input::Held(Action::Run) ? (i + n - 1) % n : (i + 1) % n]);
        return;
    }
    const int axis = left || right ? 0 : 1, other = 1 - axis;
    const float sign = right || down ? 1.0f : -1.0f;
    const Candidate src = *from;
    // Ahead of the focused button: starts beyond its near edge and ends beyond its far edge.
    auto ahead = [&](const Candidate& c) {
        if (sign > 0)
            return (src.min[axis] < c.min[axis] || src.max[axis] <= c.min[axis]) && src.max[axis] < c.max[axis];
        return (src.max[axis] > c.max[axis] || src.min[axis] >= c.max[axis]) && src.min[axis] > c.min[axis];
    };
    const Candidate* best = nullptr;
    float bestScore = 0.0f;
    for (const Candidate& c : candidates_) {
        if (c.object == f || !ahead(c)) continue;
        float gapAhead = sign > 0 ? c.min[axis] - src.max[axis] : src.min[axis] - c.max[axis];
        float major = std::max(0.0f, gapAhead);
        float minor = std::fabs(c.Centre()[other] - src.Centre()[other]);
        bool aligned = c.min[other] < src.max[other] && c.max[other] > src.min[other];
        // Buttons in line with the focused one come first, the nearest of them; then the rest by
        // a distance that weighs the way pressed over the sideways offset.
        float score = aligned ? major + 0.1f * minor : 1e12f + 13.0f * major * major + minor * minor;
        if (!best || score < bestScore) {
            best = &c;
            bestScore = score;
        }
    }
    if (best) Focus(*best);
}

void UISystem::Submit(Object* o) {
    auto* b = o->GetComponent<Button>();
    if (!b) return;
    LayoutRect r;
    Vec2 c = RectOf(o, r) ? r.Rotate(r.Centre()) : Vec2(0.0f);
    PointerEventData e{kKeyPointer, c, c, Vec2(0.0f)};
    World::Guard(b, "OnPointerDown", [&] { b->OnPointerDown(e); });
    submitted_ = o->GetHandle();
    // The down handlers may have taken the button away; a tap would not click then either.
    if (o->IsDestroyed() || !o->ActiveInHierarchy() || !b->IsActiveAndEnabled()) return;
    World::Guard(b, "OnPointerClick", [&] { b->OnPointerClick(e); });
}

void UISystem::ReleaseSubmit() {
    auto* o = dynamic_cast<Object*>(HandleTable::Lookup(submitted_));
    submitted_ = {};
    if (!o || o->IsDestroyed() || !o->ActiveInHierarchy()) return;
    auto* b = o->GetComponent<Button>();
    if (!b) return;
    LayoutRect r;
    Vec2 c = RectOf(o, r) ? r.Rotate(r.Centre()) : Vec2(0.0f);
    PointerEventData e{kKeyPointer, c, c, Vec2(0.0f)};
    World::Guard(b, "OnPointerUp", [&] { b->OnPointerUp(e); });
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
    TapPoint(o, r, centre);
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
    if (!canvas->IsActiveAndEnabled())
        return whyNot = Quoted(&canvas->GetObject(), " is disabled", "its canvas "), false;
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
