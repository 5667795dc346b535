#include "Engine/Display/Letterbox.h"

#include <gtest/gtest.h>

#include <string>

namespace GAME {
namespace {

struct FitCase
{
    const char* name;
    int pictureWidth;
    int pictureHeight;
    int areaWidth;
    int areaHeight;
    Viewport drawn;
    bool identity;
};

// The picture keeps its shape: the side that runs out first is filled, the
// other is centred with bands of equal size (an odd pixel to the far band).
TEST(LetterboxTest, ThePictureFillsOneSideAndIsCentredOnTheOther)
{
    const FitCase cases[] = {
        {"wide screen: bands beside", 1024, 768, 1280, 720, Viewport(160, 0, 960, 720), false},
        {"window cut in height", 1024, 768, 1024, 720, Viewport(32, 0, 960, 720), false},
        {"tall window: bands above and below", 1024, 768, 1024, 1024, Viewport(0, 128, 1024, 768), false},
        {"same size", 1024, 768, 1024, 768, Viewport(0, 0, 1024, 768), true},
        {"same shape, larger", 800, 600, 1600, 1200, Viewport(0, 0, 1600, 1200), false},
        {"same shape, smaller", 1024, 768, 960, 720, Viewport(0, 0, 960, 720), false},
        {"odd band split", 4, 3, 9, 3, Viewport(2, 0, 4, 3), false},
        {"rounded to the nearest pixel", 1024, 768, 1000, 1000, Viewport(0, 125, 1000, 750), false},
        {"a sliver of a picture keeps a pixel", 1000, 1, 10, 10, Viewport(0, 4, 10, 1), false},
        {"no picture: the whole area", 0, 768, 1280, 720, Viewport(0, 0, 1280, 720), true},
        {"no area: nothing to fit", 1024, 768, 0, 0, Viewport(0, 0, 0, 0), true},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Letterbox fit(c.pictureWidth, c.pictureHeight, c.areaWidth, c.areaHeight);
        const Viewport& drawn = fit.GetDrawnArea();
        EXPECT_EQ(drawn.x, c.drawn.x);
        EXPECT_EQ(drawn.y, c.drawn.y);
        EXPECT_EQ(drawn.width, c.drawn.width);
        EXPECT_EQ(drawn.height, c.drawn.height);
        EXPECT_EQ(fit.IsIdentity(), c.identity);
    }
}

struct PointCase
{
    const char* name;
    Vec2 area;
    Vec2 picture;
};

// A picture of 1024 x 768 shown in a window of 1024 x 720 (drawn at 32, 0,
// 960 x 720): window points go back to the picture point drawn under them.
TEST(LetterboxTest, AreaPointsGoBackToThePicturePointDrawnThere)
{
    const Letterbox fit(1024, 768, 1024, 720);
    const PointCase cases[] = {
        {"drawn top-left corner", Vec2(32, 0), Vec2(0, 0)},
        {"drawn bottom-right corner", Vec2(992, 720), Vec2(1024, 768)},
        {"middle", Vec2(512, 360), Vec2(512, 384)},
        {"a button low on the right", Vec2(32 + 809 * 0.9375f, 364 * 0.9375f), Vec2(809, 364)},
        {"left band", Vec2(16, 360), Vec2(-17.0667f, 384)},
        {"right band", Vec2(1010, 0), Vec2(1043.2f, 0)},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Vec2 picture = fit.ToPicture(c.area);
        EXPECT_NEAR(picture.x, c.picture.x, 0.01f);
        EXPECT_NEAR(picture.y, c.picture.y, 0.01f);
    }
    // Shown pixel for pixel, a point is its own.
    const Vec2 own = Letterbox(1024, 768, 1024, 768).ToPicture(Vec2(100.5f, 700.25f));
    EXPECT_EQ(own.x, 100.5f);
    EXPECT_EQ(own.y, 700.25f);
    // With nothing to fit, points pass unchanged and nothing is divided by zero.
    const Vec2 unfitted = Letterbox(1024, 768, 0, 0).ToPicture(Vec2(5, 6));
    EXPECT_EQ(unfitted.x, 5.0f);
    EXPECT_EQ(unfitted.y, 6.0f);
}

} // namespace
} // namespace GAME
