/*
 * Checks the two comparators ShadowCasterAreaOrder, over LightRecord, and FarthestFromCameraOrder,
 * over RenderablePass, in two ways. One test feeds NaN, infinite and very large values through
 * ExpectStrictWeakOrder, which tries the ordering laws by brute force. The other two compare
 * chosen pairs in both directions and then run std::sort on a short list whose result is worked
 * out by hand. The laws matter because std::sort has undefined behaviour when its predicate breaks
 * them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "Engine/Render/RenderOrdering.h"
#include "Engine/Render/RenderablePass.h"
#include "Engine/Render/LightRecord.h"
#include "Engine/Scene/GraphicsLight.h"

using namespace GAME;

namespace {

// The record keeps the address of the light, so the light must outlive it. The tests therefore
// hold their lights as named locals.
LightRecord Listed(const GraphicsLight& light, float width, float height)
{
    LightRecord entry;
    entry.light = &light;
    entry.rect = Rect(0, 0, width, height);
    return entry;
}

RenderablePass PassAt(const Vec3& centre)
{
    RenderablePass pass;
    pass.bounds = ABBox(centre, Vec3(1, 1, 1));
    return pass;
}

// What a sort needs of its predicate: irreflexive, asymmetric, transitive, and
// ties transitive too.
template <typename T, typename Less>
void ExpectStrictWeakOrder(const std::vector<T>& items, Less less)
{
    // Two items tie when neither goes before the other, which is how std::sort sees equivalence.
    const auto tie = [&](const T& a, const T& b) { return !less(a, b) && !less(b, a); };
    const size_t n = items.size();
    for (size_t i = 0; i < n; ++i)
    {
        EXPECT_FALSE(less(items[i], items[i])) << i;
        for (size_t j = 0; j < n; ++j)
        {
            if (less(items[i], items[j])) {
                EXPECT_FALSE(less(items[j], items[i])) << i << " " << j;
            }
            // Trying all triples is cubic, so keep the lists short: 12 lights already make 1728
            // triples.
            for (size_t k = 0; k < n; ++k)
            {
                if (less(items[i], items[j]) && less(items[j], items[k])) {
                    EXPECT_TRUE(less(items[i], items[k])) << i << " " << j << " " << k;
                }
                // Plain float comparison fails here: NaN would tie with both 1 and 2, although 1
                // goes before 2.
                if (tie(items[i], items[j]) && tie(items[j], items[k])) {
                    EXPECT_TRUE(tie(items[i], items[k])) << i << " " << j << " " << k;
                }
            }
        }
    }
}

} // namespace

TEST(RenderOrderingTest, BothOrdersAreStrictWeakOrdersOverNaNs)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    GraphicsLight caster;
    caster.SetCastsShadows(true);
    const GraphicsLight plain;
    std::vector<LightRecord> lights;
    // The cast gives both pointers one type; a braced list of mixed pointer types would not
    // deduce.
    for (const GraphicsLight* light : {static_cast<const GraphicsLight*>(&caster), &plain})
        for (float width : {nan, 0.0f, 10.0f, 10.5f, 3e9f, inf})
            lights.push_back(Listed(*light, width, 1));
    // With height 1 the area equals the width: 10 and 10.5 share a whole number, 3e9 is beyond a
    // 32-bit int, and NaN and infinity have no integer value.
    ExpectStrictWeakOrder(lights, ShadowCasterAreaOrder);

    Coords camera;
    camera.origin = Vec3(1, 2, 3);
    std::vector<RenderablePass> passes;
    // The centres share the eye's y and z, so the distance is |x - 1|: -5 and 7 tie at 6, and the
    // square of 1e30 overflows a float to infinity.
    for (float x : {nan, -inf, -5.0f, 1.0f, 7.0f, 1e30f})
        passes.push_back(PassAt(Vec3(x, 2, 3)));
    ExpectStrictWeakOrder(passes, FarthestFromCameraOrder(camera));
}

TEST(RenderOrderingTest, ShadowCastersFirstThenByWholePixelArea)
{
    GraphicsLight caster;
    caster.SetCastsShadows(true);
    const GraphicsLight plain;

    // aFirst is the expected answer for (a, b) and bFirst for (b, a); both false means a tie.
    struct Case
    {
        const char* name;
        LightRecord a;
        LightRecord b;
        bool aFirst;
        bool bFirst;
    };
    const Case cases[] = {
        {"tiny caster before a whole-screen plain light", Listed(caster, 1, 1), Listed(plain, 1024, 768), true, false},
        {"larger first among plain lights", Listed(plain, 20, 10), Listed(plain, 10, 10), true, false},
        {"larger first among casters", Listed(caster, 10, 10), Listed(caster, 20, 10), false, true},
        {"areas truncating alike tie", Listed(plain, 100.9f, 1), Listed(plain, 100.2f, 1), false, false},
        {"a record with itself", Listed(caster, 5, 5), Listed(caster, 5, 5), false, false},
        {"huge areas compare without overflow", Listed(plain, 1e6f, 1e6f), Listed(plain, 10, 10), true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.aFirst, ShadowCasterAreaOrder(c.a, c.b)) << c.name;
        EXPECT_EQ(c.bFirst, ShadowCasterAreaOrder(c.b, c.a)) << c.name;
    }

    std::vector<LightRecord> lights = {Listed(plain, 800, 600), Listed(caster, 4, 4), Listed(plain, 30, 30),
                                        Listed(caster, 50, 50)};
    std::sort(lights.begin(), lights.end(), ShadowCasterAreaOrder);
    // The casters lead with areas 2500 and 16, then come the plain lights with 480000 and 900.
    const float widths[] = {50, 4, 800, 30};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(widths[i], lights[i].rect.width) << i;
}

TEST(RenderOrderingTest, PassesSortBackToFrontFromTheEye)
{
    Coords camera;
    camera.origin = Vec3(10, 0, 0);
    const FarthestFromCameraOrder order(camera);

    std::vector<RenderablePass> passes = {PassAt(Vec3(11, 0, 0)), PassAt(Vec3(10, 0, -30)), PassAt(Vec3(0, 0, 0)),
                                          PassAt(Vec3(10, 5, 0))};
    std::sort(passes.begin(), passes.end(), order);
    // The distances from the eye at x = 10 are 1, 30, 10 and 5 in list order. The pass at the
    // world origin comes second, which shows that the eye and not the origin is the reference.
    const float zs[] = {-30, 0, 0, 0};
    const float xs[] = {10, 0, 10, 11};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(zs[i], passes[i].bounds.centre.z) << i;
        EXPECT_EQ(xs[i], passes[i].bounds.centre.x) << i;
    }

    // Same distance on opposite sides of the eye tie; NaN distances go last and
    // tie with each other.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(order(PassAt(Vec3(13, 0, 0)), PassAt(Vec3(7, 0, 0))));
    EXPECT_FALSE(order(PassAt(Vec3(7, 0, 0)), PassAt(Vec3(13, 0, 0))));
    EXPECT_TRUE(order(PassAt(Vec3(100, 0, 0)), PassAt(Vec3(nan, 0, 0))));
    EXPECT_FALSE(order(PassAt(Vec3(nan, 0, 0)), PassAt(Vec3(100, 0, 0))));
    // A NaN in either coordinate makes the whole distance NaN, so the two passes tie.
    EXPECT_FALSE(order(PassAt(Vec3(nan, 0, 0)), PassAt(Vec3(0, nan, 0))));
}
