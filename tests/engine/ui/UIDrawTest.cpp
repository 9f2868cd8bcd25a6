/*
 * Turns small UI scenes into draw lists and checks the vertices, indices and batches that come
 * out: order, batching, fills, borders, press scaling and the focus ring. A test places objects
 * through the fixture, calls BuildDrawList and measures parts of the list with Bounds,
 * VertexBounds and Covers. Several checks find a picture by its position in the list, at four
 * vertices and six indices per quad, so they depend on the order in which canvases and their
 * children are drawn. Lists are often built into again, so a build has to replace what the
 * previous one left. The font test needs no scene.
 */
#include <algorithm>

#include "UIFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextureStore.h"
#include "engine/ui/UIDrawList.h"

using namespace eng;

// Gives these tests a suite name of their own; the scene helpers and a new world for each test
// come from UIFixture.
class UIDrawTest : public UIFixture {};

namespace {
// Bounding box of the vertices of batches [first, last).
void Bounds(const UIDrawList& l, const UIBatch& b, Vec2& mn, Vec2& mx) {
    // The box starts inside out so that the first vertex replaces both corners; a batch without
    // indices leaves it that way.
    mn = Vec2(1e9f);
    mx = Vec2(-1e9f);
    // Going through the indices measures only the vertices this batch uses, wherever they lie in
    // the shared vertex array.
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
        const UIVertex& v = l.vertices[l.indices[i]];
        mn = glm::min(mn, Vec2(v.x, v.y));
        mx = glm::max(mx, Vec2(v.x, v.y));
    }
}
}  // namespace

TEST_F(UIDrawTest, DrawsCanvasesInSortOrderFromOneSharedAtlas) {
    // The canvas with the higher sort order is made first, so drawing in creation order would put
    // the badge before the letters and fail the checks below.
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 0);
    auto* badge = MakeRect(&top->GetObject(), "Badge", {100, 100}, {64, 64})->AddComponent<Image>();
    badge->sprite = Sprite::Load("round");
    auto* label = MakeRect(&bottom->GetObject(), "Label", {400, 100}, {300, 60})->AddComponent<Text>();
    label->text = "Siren";
    // An inactive object must add nothing: five letters, the plain square and the badge make 7
    // quads, or 42 indices.
    MakeRect(&bottom->GetObject(), "Hidden", {600, 100}, {50, 50})->AddComponent<Image>()->GetObject().SetActive(false);
    MakeRect(&bottom->GetObject(), "Plain", {700, 100}, {50, 50})->AddComponent<Image>();

    UIDrawList list;
    ui.BuildDrawList(list);
    const Font* font = Font::Get("regular");
    ASSERT_NE(font, nullptr);
    // Glyphs, the plain square and the badge come from one texture: a single batch.
    ASSERT_EQ(list.batches.size(), 1u);
    EXPECT_EQ(font->Texture(), badge->sprite.Texture());
    ASSERT_EQ(list.indices.size(), (5u + 1u + 1u) * 6u);
    // The lower canvas first: five letters, the plain square, then the badge on top.
    Vec2 mn, mx;
    // A batch made by hand over the first 30 indices measures the letters alone. The label is
    // 300x60 about (400, 100), so they must stay within 250..550 by 70..130.
    UIBatch letters{list.batches[0].texture, 0, 5 * 6};
    Bounds(list, letters, mn, mx);
    EXPECT_GE(mn.x, 250.0f);
    EXPECT_LE(mx.x, 550.0f);
    EXPECT_GE(mn.y, 70.0f);
    EXPECT_LE(mx.y, 130.0f);
    // Six quads come before the badge and take indices 0 to 35, so its own start at 36. At 64
    // units about (100, 100) it spans 68..132 both ways.
    UIBatch last{list.batches[0].texture, 6 * 6, 6};
    Bounds(list, last, mn, mx);
    EXPECT_EQ(mn, Vec2(68, 68));
    EXPECT_EQ(mx, Vec2(132, 132));

    // The badge's texture coordinates land on its own pixels: opaque middle, clear corner.
    const CpuTexture* atlas = TextureStore::Shared().Get(badge->sprite.Texture());
    ASSERT_NE(atlas, nullptr);
    // Scales a texture coordinate to a pixel, cutting off the fraction, and reads the fourth of
    // its four bytes. Coordinates must stay below 1, or the index runs past the row or the image.
    auto alphaAt = [&](Vec2 uv) {
        int x = static_cast<int>(uv.x * atlas->width), y = static_cast<int>(uv.y * atlas->height);
        return atlas->pixels[(static_cast<size_t>(y) * atlas->width + x) * 4 + 3];
    };
    // The list ends with the plain square's four vertices and then the badge's four. The badge's
    // first and third vertices are diagonal to each other, so their mean is the middle of the
    // sprite.
    const UIVertex& corner = list.vertices[list.vertices.size() - 4];
    const UIVertex& opposite = list.vertices[list.vertices.size() - 2];
    // The small step inwards keeps rounding from landing on a pixel that belongs to a neighbour in
    // the atlas.
    EXPECT_EQ(alphaAt({corner.u + 0.0005f, corner.v + 0.0005f}), 0);
    EXPECT_EQ(alphaAt({(corner.u + opposite.u) * 0.5f, (corner.v + opposite.v) * 0.5f}), 255);
    // The plain square samples white.
    const UIVertex& plain = list.vertices[list.vertices.size() - 8];
    int px = static_cast<int>(plain.u * atlas->width), py = static_cast<int>(plain.v * atlas->height);
    EXPECT_EQ(atlas->pixels[(static_cast<size_t>(py) * atlas->width + px) * 4 + 0], 255);
    EXPECT_EQ(atlas->pixels[(static_cast<size_t>(py) * atlas->width + px) * 4 + 3], 255);
}

TEST_F(UIDrawTest, CameraCanvasesComeFirstInBatchesOfTheirOwn) {
    Canvas* overlay = MakeCanvas("Overlay", -5);  // a lower sort order does not put it under a camera canvas
    Canvas* menu = MakeCanvas("Menu", 3);
    menu->renderMode = Canvas::ScreenSpaceCamera;
    MakeRect(&overlay->GetObject(), "Top", {100, 100}, {50, 50})->AddComponent<Image>();
    MakeRect(&menu->GetObject(), "Back", {100, 100}, {50, 50})->AddComponent<Image>();
    UIDrawList list;
    ui.BuildDrawList(list);
    // Both images are plain and could share a batch, so the second one is there only because
    // camera and overlay canvases are kept apart.
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.cameraBatches, 1u);
    // Both squares cover (100, 100), so this shows that the overlay canvas also wins the touch in
    // spite of its lower sort order.
    EXPECT_EQ(ui.Raycast({100, 100}), world.Find("Overlay/Top"));

    overlay->GetObject().SetActive(false);
    ui.BuildDrawList(list);
    EXPECT_EQ(list.cameraBatches, 1u);  // all of it
    // Only the mode changes here, so the count has to be worked out afresh in each build and not
    // carried over in the list.
    menu->renderMode = Canvas::ScreenSpaceOverlay;
    ui.BuildDrawList(list);
    EXPECT_EQ(list.cameraBatches, 0u);
}

TEST_F(UIDrawTest, FilledImageCoversItsFillAmount) {
    Canvas* c = MakeCanvas("Canvas");
    // The full bar is 400x20 about (640, 360), which is 440..840 by 350..370. A quarter of its
    // width is 100 units, taken from the left with origin 0 (440..540) and from the right with
    // origin 1 (740..840). Half its height from origin 0 is the lower half, 360..370, as y grows
    // downwards.
    auto* bar = MakeRect(&c->GetObject(), "Bar", {640, 360}, {400, 20})->AddComponent<Image>();
    bar->type = Image::Filled;
    UIDrawList list;
    struct Case {
        int method, origin;
        float amount;
        Vec2 min, max;
    } cases[] = {
        {Image::Horizontal, 0, 0.25f, {440, 350}, {540, 370}},
        {Image::Horizontal, 1, 0.25f, {740, 350}, {840, 370}},
        {Image::Vertical, 0, 0.5f, {440, 360}, {840, 370}},
    };
    for (const Case& k : cases) {
        bar->fillMethod = k.method;
        bar->fillOrigin = k.origin;
        bar->fillAmount = k.amount;
        ui.BuildDrawList(list);
        ASSERT_EQ(list.batches.size(), 1u);
        Vec2 mn, mx;
        Bounds(list, list.batches[0], mn, mx);
        EXPECT_EQ(mn, k.min);
        EXPECT_EQ(mx, k.max);
    }
    // An empty fill leaves no batch at all, not one with a quad of no width.
    bar->fillAmount = 0.0f;
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.batches.empty());
}

TEST_F(UIDrawTest, AWarmedUpListKeepsItsStorage) {
    Canvas* c = MakeCanvas("Canvas");
    for (int i = 0; i < 20; ++i) {
        auto* t = MakeRect(&c->GetObject(), "T", {60.0f * i, 300}, {60, 40})->AddComponent<Text>();
        t->text = "42 m";
        MakeRect(&c->GetObject(), "I", {60.0f * i, 400}, {40, 40})->AddComponent<Image>()->sprite =
            Sprite::Load("arrow");
    }
    UIDrawList list;
    ui.BuildDrawList(list);
    // The first build may grow the arrays. From here on the same scene must fit in them, and an
    // array that had to grow again would normally move and change its address.
    const void* v = list.vertices.data();
    const void* ix = list.indices.data();
    const void* b = list.batches.data();
    for (int i = 0; i < 5; ++i) ui.BuildDrawList(list);
    EXPECT_EQ(list.vertices.data(), v);
    EXPECT_EQ(list.indices.data(), ix);
    EXPECT_EQ(list.batches.data(), b);
}

TEST(FontTest, WrapsAtSpacesNewlinesAndInsideOverlongWords) {
    const Font* font = Font::Get("regular");
    ASSERT_NE(font, nullptr);
    const float size = 20.0f;
    // Widths are measured from the font, so the cases hold whatever its metrics are. One and a
    // half times "hello" has room for the first word but not for both.
    float hello = font->Measure("hello", size);
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    } cases[] = {
        {"hello world", 0.0f, {"hello world"}},
        {"hello world", hello * 1.5f, {"hello", "world"}},
        {"one\ntwo", 0.0f, {"one", "two"}},
        {"abcdefghij", font->Measure("abcde", size) + 0.5f, {"abcde", "fghij"}},
        {"", 100.0f, {""}},
    };
    std::vector<TextLine> lines;
    for (const Case& c : cases) {
        // The same vector serves each case, so Wrap has to drop the earlier lines; leftovers would
        // show up as extra entries in the comparison. A width of 0 sets no limit, and an empty
        // text still gives one empty line.
        font->Wrap(c.text, size, c.width, lines);
        std::vector<std::string> got;
        // Lines are offsets into the text, not copies, so the text has to outlive them. The space
        // or newline at a break belongs to neither line.
        for (const TextLine& l : lines) got.emplace_back(c.text + l.begin, l.end - l.begin);
        EXPECT_EQ(got, c.lines) << "'" << c.text << "' in " << c.width;
        for (const TextLine& l : lines)
            if (c.width > 0) {
                // The small allowance is for float rounding in the summed widths. Width 0 is left
                // out above because it means no limit.
                EXPECT_LE(l.width, c.width + 1e-3f);
            }
    }
}

namespace {
// Whether point `p` lies in any triangle of the list.
bool Covers(const UIDrawList& l, Vec2 p) {
    // The sign tells on which side of the line from a to b the point c lies.
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const UIVertex &a = l.vertices[l.indices[i]], &b = l.vertices[l.indices[i + 1]],
                       &c = l.vertices[l.indices[i + 2]];
        Vec2 A(a.x, a.y), B(b.x, b.y), C(c.x, c.y);
        float d0 = cross(A, B, p), d1 = cross(B, C, p), d2 = cross(C, A, p);
        // A point is outside only when it lies on different sides of two edges, so the winding
        // does not matter and a point on an edge counts as inside. For (0,0), (10,0), (0,10) the
        // point (2,2) gives 20, 60, 20 and is covered; (8,8) gives 80, -60, 80 and is not.
        bool neg = d0 < 0 || d1 < 0 || d2<0, pos = d0> 0 || d1 > 0 || d2 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}
// Bounds of the vertices [first, first + count).
void VertexBounds(const UIDrawList& l, size_t first, size_t count, Vec2& mn, Vec2& mx) {
    // Unlike Bounds, this takes vertices by their position in the array, so the caller has to know
    // the drawing order and keep first + count within the array. A count of 0 leaves the box
    // inside out.
    mn = Vec2(1e9f);
    mx = Vec2(-1e9f);
    for (size_t i = first; i < first + count; ++i) {
        mn = glm::min(mn, Vec2(l.vertices[i].x, l.vertices[i].y));
        mx = glm::max(mx, Vec2(l.vertices[i].x, l.vertices[i].y));
    }
}
}  // namespace

TEST_F(UIDrawTest, RadialFillIsAPieCutFromTwelveOClock) {
    Canvas* c = MakeCanvas("Canvas");
    auto* ring =
        MakeRect(&c->GetObject(), "Ring", {400, 300}, {200, 200})->AddComponent<Image>();  // 300..500 x 200..400
    ring->sprite = Sprite::Load("ring");
    ring->type = Image::Filled;
    ring->fillMethod = Image::Radial360;
    // The pie is a fan around the centre that gets an extra vertex at each corner of the square it
    // passes, at 45, 135, 225 and 315 degrees. An eighth ends exactly on the first corner and
    // needs 1 triangle, a quarter passes it and needs 2, a half passes two and needs 3, three
    // quarters pass three and need 4. A full image is a plain quad of 2 triangles, and an empty
    // one has none.
    struct Case {
        float amount;
        int origin;
        size_t triangles;
        std::vector<Vec2> in, out;
    } cases[] = {
        {0.125f, 0, 1, {{420, 220}}, {{480, 280}, {380, 220}}},
        {0.25f, 0, 2, {{450, 250}, {480, 280}}, {{350, 250}, {450, 350}}},
        {0.25f, 1, 2, {{350, 250}}, {{450, 250}, {350, 350}}},  // counter-clockwise
        {0.5f, 0, 3, {{450, 250}, {450, 350}}, {{350, 300}, {350, 250}}},
        {0.75f, 0, 4, {{350, 350}, {450, 350}}, {{350, 250}}},
        {1.0f, 0, 2, {{310, 210}, {490, 390}, {310, 390}, {490, 210}}, {}},
        {0.0f, 0, 0, {}, {{450, 250}}},
    };
    UIDrawList list;
    for (const Case& k : cases) {
        ring->fillAmount = k.amount;
        ring->fillOrigin = k.origin;
        ui.BuildDrawList(list);
        EXPECT_EQ(list.indices.size(), k.triangles * 3) << k.amount << " from " << k.origin;
        for (Vec2 p : k.in)
            EXPECT_TRUE(Covers(list, p)) << k.amount << " from " << k.origin << " at " << p.x << "," << p.y;
        for (Vec2 p : k.out)
            EXPECT_FALSE(Covers(list, p)) << k.amount << " from " << k.origin << " at " << p.x << "," << p.y;
        // Each corner of the pie samples the sprite where it sits: the picture is cut, not squeezed.
        for (const UIVertex& v : list.vertices) {
            // Turns the position into 0..1 across the 200x200 image at (300, 200) and lets the
            // sprite map that into the atlas. The centre (400, 300) becomes (0.5, 0.5) and the
            // corner (500, 200) becomes (1, 0).
            Vec2 uv = ring->sprite.UV((Vec2(v.x, v.y) - Vec2(300, 200)) / 200.0f);
            EXPECT_NEAR(v.u, uv.x, 1e-5f);
            EXPECT_NEAR(v.v, uv.y, 1e-5f);
        }
    }
}

TEST_F(UIDrawTest, SlicedBordersShrinkTogetherSoRoundEndsStayRound) {
    Canvas* c = MakeCanvas("Canvas");
    auto* img = MakeRect(&c->GetObject(), "Bar", {450, 300}, {300, 80})->AddComponent<Image>();  // 300..600 x 260..340
    img->type = Image::Sliced;
    // Borders that do not fit are scaled by one factor in both directions. For "rounded" at height
    // 30 the two borders of 20 need 40, so the factor is 0.75 and the corner is 15x15, although
    // the width of 300 had room to spare.
    struct Case {
        const char* sprite;
        Vec2 size;
        float corner;  // width and height of the corner pieces
    } cases[] = {
        {"pill", {300, 80}, 40},  // the caps are half the height: fully round
        {"pill", {300, 40}, 20},
        {"rounded", {300, 80}, 20},  // 40 sprite pixels at half a unit each: unchanged
        {"rounded", {300, 30}, 15},  // too short: both directions shrink by the same factor
    };
    UIDrawList list;
    for (const Case& k : cases) {
        img->sprite = Sprite::Load(k.sprite);
        // The size is changed on the rectangle of the same object, so each build has to lay it out
        // again before slicing.
        img->GetObject().GetComponent<UIRect>()->sizeDelta = k.size;
        ui.BuildDrawList(list);
        ASSERT_FALSE(list.vertices.empty()) << k.sprite;
        // The first piece is the top-left corner.
        Vec2 mn, mx;
        VertexBounds(list, 0, 4, mn, mx);
        EXPECT_NEAR(mx.x - mn.x, k.corner, 1e-3f) << k.sprite << " " << k.size.y;
        EXPECT_NEAR(mx.y - mn.y, k.corner, 1e-3f) << k.sprite << " " << k.size.y;
    }
}

TEST_F(UIDrawTest, AHeldButtonDrawsSmallerAboutItsCentreButTakesTouchesAsBefore) {
    Canvas* c = MakeCanvas("Canvas");
    Button* b = MakeButton(&c->GetObject(), "B", {400, 300}, {200, 100});          // 300..500 x 250..350
    MakeRect(&b->GetObject(), "Icon", {50, 50}, {40, 40})->AddComponent<Image>();  // 330..370 x 280..320
    MakeButton(&c->GetObject(), "Plain", {800, 300}, {200, 100});
    // Only this button gets a scale; "Plain" is held as well below and shows that the default
    // leaves the size alone.
    b->pressedScale = 0.9f;
    UIDrawList list;
    struct Expect {
        Vec2 bodyMin, bodyMax, iconMin, iconMax;
    };
    // Expects three quads in drawing order: the button's body, its icon, then the other button. A
    // failed ASSERT in here leaves only the lambda, so the later checks still run.
    auto check = [&](const Expect& e, const char* when) {
        ui.BuildDrawList(list);
        ASSERT_EQ(list.vertices.size(), 12u) << when;
        Vec2 mn, mx;
        VertexBounds(list, 0, 4, mn, mx);
        // Adding the two distances lets one check cover both corners, as the sum is near 0 only if
        // each of them is.
        EXPECT_NEAR(glm::length(mn - e.bodyMin) + glm::length(mx - e.bodyMax), 0.0f, 1e-3f) << when;
        VertexBounds(list, 4, 4, mn, mx);
        EXPECT_NEAR(glm::length(mn - e.iconMin) + glm::length(mx - e.iconMax), 0.0f, 1e-3f) << when;
        VertexBounds(list, 8, 4, mn, mx);
        EXPECT_EQ(mn, Vec2(700, 250)) << when << ": a button with the default scale keeps its size";
    };
    const Expect rest{{300, 250}, {500, 350}, {330, 280}, {370, 320}};
    check(rest, "at rest");
    Down(1, {400, 300});
    Down(2, {800, 300});
    // The icon shrinks about the button's centre (400, 300), not its own, so the whole button
    // scales as one picture. Its left edge goes from 330 to 400 - 70 * 0.9 = 337 and its right
    // edge from 370 to 400 - 30 * 0.9 = 373.
    check({{310, 255}, {490, 345}, {337, 282}, {373, 318}}, "held");
    // x = 303 is left of the drawn edge at 310 but inside the laid-out edge at 300, so a finger
    // near the rim keeps its button.
    EXPECT_EQ(ui.Raycast({303, 300}), &b->GetObject()) << "hit testing keeps the laid-out rectangle";
    Up(1, {400, 300});
    Up(2, {800, 300});
    EXPECT_EQ(b->ClickCount(), 1);
    check(rest, "released");
}

TEST_F(UIDrawTest, TheFocusRingGoesAroundTheFocusedButtonOverItsCanvasInItsColour) {
    Canvas* menu = MakeCanvas("Menu", 0);
    menu->keyboardNavigation = true;
    menu->focusColor = Vec4(0.2f, 0.9f, 0.4f, 1.0f);
    MakeButton(&menu->GetObject(), "Play", {400, 300}, {200, 80});  // 300..500 x 260..340
    MakeRect(&menu->GetObject(), "Later", {900, 600}, {50, 50})->AddComponent<Image>();
    Canvas* top = MakeCanvas("Top", 5);
    MakeRect(&top->GetObject(), "Badge", {1000, 100}, {40, 40})->AddComponent<Image>();
    // Finds the ring by its colour: 0.2 becomes 51 and 0.9 becomes 230 in bytes. It reports the
    // first match and the number of matches, so the ring's vertices have to lie together and no
    // other picture may use these values. With a count of 0, first means nothing.
    auto ring = [](const UIDrawList& l, size_t& first, size_t& count) {
        first = count = 0;
        for (size_t i = 0; i < l.vertices.size(); ++i)
            if (l.vertices[i].g == 230 && l.vertices[i].r == 51) {
                if (count == 0) first = i;
                ++count;
            }
    };
    UIDrawList list;
    size_t first, count;
    ui.BuildDrawList(list);
    ring(list, first, count);
    EXPECT_EQ(count, 0u) << "no ring before a key";

    // One frame with the key held is enough to show the focus, and the ring has to stay after the
    // key is let go.
    Input::SetHeld(Action::UIDown, true);
    Frame();
    Input::SetHeld(Action::UIDown, false);
    ui.BuildDrawList(list);
    ring(list, first, count);
    ASSERT_GT(count, 0u);
    // "Play" and "Later" take vertices 0 to 7. The ring comes after both, so a picture drawn later
    // on the same canvas cannot cover it, and only the badge's four vertices follow.
    EXPECT_EQ(first, 8u) << "after the menu's own pictures";
    EXPECT_EQ(first + count, list.vertices.size() - 4) << "under the canvas above";
    Vec2 mn, mx;
    VertexBounds(list, first, count, mn, mx);
    const float gap = UISystem::kFocusRingGap;
    // The ring's outer edge lies the gap outside the button on each side, so this follows the
    // constant if it changes.
    EXPECT_EQ(mn, Vec2(300 - gap, 260 - gap));
    EXPECT_EQ(mx, Vec2(500 + gap, 340 + gap));

    Tap({1200, 700});  // a touch anywhere hides the ring
    ui.BuildDrawList(list);
    ring(list, first, count);
    EXPECT_EQ(count, 0u);
}
