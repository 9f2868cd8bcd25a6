// The sprites made in code: every one is a real picture, the sliceable ones keep borders, the soft
// ones fade, and the avatar layers line up when stacked.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/ui/Sprite.h"

using namespace eng;

// Works in two passes: first the names the menus rely on must be listed, then everything listed
// must load. A picture added to the list is therefore checked without touching this test, while
// one that is dropped or renamed shows up in the first pass.
TEST(ProceduralSprites, EveryNameLoadsAsAPictureWithCoveredAndClearPixels) {
    const auto& names = Sprite::ProceduralNames();
    // What the menus draw with.
    for (const char* wanted : {"icon_play",
                               "icon_settings",
                               "icon_music",
                               "icon_music_off",
                               "icon_sound",
                               "icon_sound_off",
                               "icon_power",
                               "icon_gift",
                               "icon_lock",
                               "icon_unlock",
                               "icon_back",
                               "icon_star",
                               "icon_shield",
                               "icon_grid",
                               "icon_check",
                               "icon_coin",
                               "icon_clock",
                               "icon_touch",
                               "icon_video",
                               "icon_profile",
                               "icon_car",
                               "icon_home",
                               "icon_chevron_left",
                               "icon_chevron_right",
                               "icon_calendar",
                               "icon_siren",
                               "icon_fist",
                               "rounded_outline",
                               "pill",
                               "badge_shield",
                               "star",
                               "glow",
                               "gradient_v",
                               "avatar_shoulders",
                               "avatar_head",
                               "avatar_hair_short",
                               "avatar_hair_long",
                               "avatar_hair_bun",
                               "avatar_cap",
                               "avatar_glasses"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted << " is not listed";

    for (const std::string& name : names) {
        std::string error;
        Sprite s = Sprite::Load(name, &error);
        // Stops the test here, because the checks below read through the data pointer of a loaded
        // sprite.
        ASSERT_FALSE(s.Empty()) << name << ": " << error;
        const SpriteData* d = s.Data();
        // One alpha byte per pixel, stored row by row. The edge check below indexes straight into
        // this array, so a wrong size must end the test first.
        ASSERT_EQ(d->alpha.size(), static_cast<size_t>(d->width * d->height)) << name;
        if (d->name.starts_with("icon_") || d->name.starts_with("avatar_")) {
            EXPECT_EQ(d->width, 128) << name;
            EXPECT_EQ(d->height, 128) << name;
        }
        // Counts only fully opaque and fully clear pixels; the half-covered ones along smooth
        // edges count for neither. A blank picture fails the first check and a solid block the
        // second.
        auto covered = std::count(d->alpha.begin(), d->alpha.end(), uint8_t{255});
        auto clear = std::count(d->alpha.begin(), d->alpha.end(), uint8_t{0});
        EXPECT_GT(covered, 0) << name << " has no opaque pixel";
        // The plain white spot is the one picture meant to cover its whole square.
        if (name != "white") {
            EXPECT_GT(clear, 0) << name << " has no see-through pixel";
        }
        // For each i the four indices are a pixel of the top row, bottom row, left column and
        // right column of a 128x128 picture. With i = 5 they are 5, 16261, 640 and 767.
        if (name.starts_with("icon_")) {
            // Icons keep a margin: nothing drawn in the outermost pixels.
            for (int i = 0; i < 128; ++i)
                for (size_t k : {static_cast<size_t>(i), static_cast<size_t>(127 * 128 + i),
                                 static_cast<size_t>(i * 128), static_cast<size_t>(i * 128 + 127)})
                    ASSERT_EQ(d->alpha[k], 0) << name << " touches its edge";
        }
    }
}

// Probes single points where the shape of each picture is known, then checks borders and fall-off.
// The avatar points matter together: hair and glasses must be clear where the head beneath has to
// show through.
TEST(ProceduralSprites, SoftAndSliceablePicturesHaveTheirShape) {
    struct Case {
        const char* name;
        // A position as a fraction of the picture, with y growing downwards: gradient_v is opaque
        // at y 0 and clear near y 1. Fractions keep the cases independent of pixel size.
        Vec2 at;
        // Equal bounds demand an exact value, used for solid and empty spots. Soft pictures get a
        // range, such as 0.3 to 0.7 halfway out from the middle of the glow, so the curve can be
        // tuned without breaking the test.
        float alphaMin, alphaMax;
    } cases[] = {
        {"rounded_outline", {0.5f, 0.5f}, 0.0f, 0.0f},  // hollow
        {"rounded_outline", {0.5f, 0.02f}, 1.0f, 1.0f},
        {"rounded_outline", {0.005f, 0.005f}, 0.0f, 0.0f},  // rounded corner
        {"pill", {0.5f, 0.5f}, 1.0f, 1.0f},
        {"pill", {0.02f, 0.02f}, 0.0f, 0.0f},
        {"glow", {0.5f, 0.5f}, 0.99f, 1.0f},
        {"glow", {0.75f, 0.5f}, 0.3f, 0.7f},
        {"glow", {0.99f, 0.5f}, 0.0f, 0.01f},
        {"gradient_v", {0.5f, 0.0f}, 1.0f, 1.0f},
        {"gradient_v", {0.5f, 0.5f}, 0.45f, 0.55f},
        {"gradient_v", {0.5f, 0.999f}, 0.0f, 0.0f},
        // Long hair leaves the face clear, so it can lie over the head; the head has its eyes
        // where the glasses have their lenses.
        {"avatar_head", {0.43f, 0.44f}, 1.0f, 1.0f},
        {"avatar_hair_long", {0.43f, 0.44f}, 0.0f, 0.0f},
        {"avatar_hair_long", {0.5f, 0.2f}, 1.0f, 1.0f},
        {"avatar_hair_short", {0.5f, 0.5f}, 0.0f, 0.0f},
        {"avatar_glasses", {0.425f, 0.44f}, 0.0f, 0.0f},
        {"avatar_glasses", {0.425f, 0.398f}, 1.0f, 1.0f},
        {"avatar_shoulders", {0.5f, 0.95f}, 1.0f, 1.0f},
        {"avatar_shoulders", {0.5f, 0.4f}, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        Sprite s = Sprite::Load(c.name);
        ASSERT_FALSE(s.Empty()) << c.name;
        float a = s.AlphaAt(c.at);
        EXPECT_GE(a, c.alphaMin) << c.name << " at " << c.at.x << "," << c.at.y;
        EXPECT_LE(a, c.alphaMax) << c.name << " at " << c.at.x << "," << c.at.y;
    }
    // Borders mark the parts that keep their size when a picture is stretched. With all four at
    // zero, the rounded corners would be stretched along with the middle.
    for (const char* sliced : {"rounded", "rounded_outline", "pill"})
        EXPECT_NE(Sprite::Load(sliced).Border(), Vec4(0.0f)) << sliced;

    // The soft pictures fall off steadily.
    const SpriteData* glow = Sprite::Load("glow").Data();
    // Both pointers are used after the temporary sprites are gone, so the loop relies on the
    // loaded data outliving them.
    const SpriteData* ramp = Sprite::Load("gradient_v").Data();
    // Walks the glow from the middle of row 64 to its right edge, comparing each pixel with its
    // left neighbour: i = 1 compares column 65 with 64. Equal values pass, because the bright
    // centre and faded rim may be flat.
    for (int i = 1; i < 64; ++i) {
        EXPECT_LE(glow->alpha[static_cast<size_t>(64 * glow->width + 64 + i)],
                  glow->alpha[static_cast<size_t>(64 * glow->width + 63 + i)]);
        // Down the first column, each sample must be strictly darker than the one two rows above:
        // i = 1 compares row 2 with row 0, and i = 63 row 126 with row 124. A flat stretch in the
        // ramp fails here.
        EXPECT_LT(ramp->alpha[static_cast<size_t>((2 * i) * ramp->width)],
                  ramp->alpha[static_cast<size_t>((2 * i - 2) * ramp->width)]);
    }
}
