#include <algorithm>

#include "UIFixture.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextureStore.h"
#include "engine/ui/UIDrawList.h"

using namespace eng;

class UIDrawTest : public UIFixture {};

namespace {
// Bounding box of the vertices of batches [first, last).
void Bounds(const UIDrawList& l, const UIBatch& b, Vec2& mn, Vec2& mx) {
    mn = Vec2(1e9f);
    mx = Vec2(-1e9f);
    for (uint32_t i = b.firstIndex; i < b.firstIndex + b.indexCount; ++i) {
        const UIVertex& v = l.vertices[l.indices[i]];
        mn = glm::min(mn, Vec2(v.x, v.y));
        mx = glm::max(mx, Vec2(v.x, v.y));
    }
}
}  // namespace

TEST_F(UIDrawTest, DrawsCanvasesInSortOrderFromOneSharedAtlas) {
    Canvas* top = MakeCanvas("Top", 5);
    Canvas* bottom = MakeCanvas("Bottom", 0);
    auto* badge = MakeRect(&top->GetObject(), "Badge", {100, 100}, {64, 64})->AddComponent<Image>();
    badge->sprite = Sprite::Load("round");
    auto* label = MakeRect(&bottom->GetObject(), "Label", {400, 100}, {300, 60})->AddComponent<Text>();
    label->text = "Siren";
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
    UIBatch letters{list.batches[0].texture, 0, 5 * 6};
    Bounds(list, letters, mn, mx);
    EXPECT_GE(mn.x, 250.0f);
    EXPECT_LE(mx.x, 550.0f);
    EXPECT_GE(mn.y, 70.0f);
    EXPECT_LE(mx.y, 130.0f);
    UIBatch last{list.batches[0].texture, 6 * 6, 6};
    Bounds(list, last, mn, mx);
    EXPECT_EQ(mn, Vec2(68, 68));
    EXPECT_EQ(mx, Vec2(132, 132));

    // The badge's texture coordinates land on its own pixels: opaque middle, clear corner.
    const CpuTexture* atlas = TextureStore::Shared().Get(badge->sprite.Texture());
    ASSERT_NE(atlas, nullptr);
    auto alphaAt = [&](Vec2 uv) {
        int x = static_cast<int>(uv.x * atlas->width), y = static_cast<int>(uv.y * atlas->height);
        return atlas->pixels[(static_cast<size_t>(y) * atlas->width + x) * 4 + 3];
    };
    const UIVertex& corner = list.vertices[list.vertices.size() - 4];
    const UIVertex& opposite = list.vertices[list.vertices.size() - 2];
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
    ASSERT_EQ(list.batches.size(), 2u);
    EXPECT_EQ(list.cameraBatches, 1u);
    EXPECT_EQ(ui.Raycast({100, 100}), world.Find("Overlay/Top"));

    overlay->GetObject().SetActive(false);
    ui.BuildDrawList(list);
    EXPECT_EQ(list.cameraBatches, 1u);  // all of it
    menu->renderMode = Canvas::ScreenSpaceOverlay;
    ui.BuildDrawList(list);
    EXPECT_EQ(list.cameraBatches, 0u);
}

TEST_F(UIDrawTest, FilledImageCoversItsFillAmount) {
    Canvas* c = MakeCanvas("Canvas");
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
    bar->fillAmount = 0.0f;
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.batches.empty());
}

TEST_F(UIDrawTest, AWarmedUpListKeepsItsStorage) {
    Canvas* c = MakeCanvas("Canvas");
    for (int i = 0; i < 20; ++i) {
        auto* t = MakeRect(&c->GetObject(), "T", {60.0f * i, 300}, {60, 40})->AddComponent<Text>();
        t->text = "42 m";
        MakeRect(&c->GetObject(), "I", {60.0f * i, 400}, {40, 40})->AddComponent<Image>()->sprite = Sprite::Load("arrow");
    }
    UIDrawList list;
    ui.BuildDrawList(list);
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
        font->Wrap(c.text, size, c.width, lines);
        std::vector<std::string> got;
        for (const TextLine& l : lines) got.emplace_back(c.text + l.begin, l.end - l.begin);
        EXPECT_EQ(got, c.lines) << "'" << c.text << "' in " << c.width;
        for (const TextLine& l : lines)
            if (c.width > 0) {
                EXPECT_LE(l.width, c.width + 1e-3f);
            }
    }
}
