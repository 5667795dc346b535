/*
 * Paints the in-game button textures in memory and appends them to the caller's list as named
 * files. AddDemoInGameButtons pairs each row of the shape table with each row of the face table;
 * DrawFace then asks FaceTexel for a colour texel by texel and wraps the pixels as a DDS image
 * inside a TEX file. The calls share nothing but constant tables, so a new row in either table
 * yields its files without further code.
 */
#include "DataBuilder/DemoInGameButtons.h"

#include <algorithm>
#include <cmath>

#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

constexpr int kBevel = 2;

struct Texel
{
    uint8_t red, green, blue, alpha;
};

struct Shape
{
    const char* name;
    int width;
    int height;
    bool round;
};

struct Face
{
    const char* name;
    Texel body;
    Texel light;
    Texel shadow;
};

const Shape kShapes[] = {{"Square", 32, 32, false}, {"Round", 32, 32, true}, {"Wide", 96, 24, false}};

// The down face swaps light and shadow, so it reads as pressed in.
const Face kFaces[] = {
    {"Up", {120, 84, 44, 255}, {214, 170, 104, 255}, {44, 28, 14, 255}},
    {"Down", {92, 62, 30, 255}, {44, 28, 14, 255}, {170, 130, 74, 255}},
    {"Over", {156, 112, 60, 255}, {240, 204, 140, 255}, {60, 40, 20, 255}},
    {"Disabled", {88, 88, 88, 255}, {128, 128, 128, 255}, {48, 48, 48, 255}},
};

Texel FaceTexel(const Shape& shape, const Face& face, int x, int y)
{
    // Half a texel is added to measure from texel centres, which keeps the circle symmetric. For
    // 32 × 32 the radius is 16: texel (4,4) lies 16.3 away and stays clear, (5,5) lies 14.8 away
    // and falls in the bevel.
    if (shape.round) {
        const float cx = static_cast<float>(shape.width) / 2.0f;
        const float cy = static_cast<float>(shape.height) / 2.0f;
        const float dx = static_cast<float>(x) + 0.5f - cx;
        const float dy = static_cast<float>(y) + 0.5f - cy;
        const float radius = std::min(cx, cy);
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > radius)
            return Texel{0, 0, 0, 0};
        // The sign of dx + dy splits the ring along a diagonal: upper left light, lower right
        // shadow.
        if (distance > radius - kBevel)
            return dx + dy < 0.0f ? face.light : face.shadow;
        return face.body;
    }
    // Tested before the shadow, so light wins the two corners where both apply, such as (31,0) on
    // the square.
    if (x < kBevel || y < kBevel)
        return face.light;
    if (x >= shape.width - kBevel || y >= shape.height - kBevel)
        return face.shadow;
    return face.body;
}

std::vector<uint8_t> DrawFace(const Shape& shape, const Face& face)
{
    std::vector<uint8_t> bgra;
    bgra.reserve(static_cast<size_t>(shape.width * shape.height * 4));
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const Texel texel = FaceTexel(shape, face, x, y);
            // Bgra8 stores blue first, unlike the field order of Texel.
            bgra.insert(bgra.end(), {texel.blue, texel.green, texel.red, texel.alpha});
        }
    return WriteTex(0, {WriteDds(DdsFileFormat::Bgra8, shape.width, shape.height, {bgra})});
}

} // namespace

bool AddDemoInGameButtons(std::vector<std::pair<std::string, std::vector<uint8_t>>>& inGameUI, std::string& /*error*/)
{
    for (const Shape& shape : kShapes)
        for (const Face& face : kFaces)
            inGameUI.emplace_back(std::string("Buttons/") + shape.name + face.name + ".tex", DrawFace(shape, face));
    return true;
}

} // namespace GAME
