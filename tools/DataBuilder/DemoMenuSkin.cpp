/*
 * Draws the menu's buttons, borders, arrows, gems and bars, then builds its font and interface
 * sounds, appending the results to three lists. The drawing helpers return an Image filled through
 * a paint function, and Tex turns it into the bytes of a texture file. AddDemoMenuSkin runs
 * through tables that give names, sizes, colours and brightness, so variants differ in data rather
 * than code. Textures come first, then the font, then the sounds; a failure in the later steps
 * returns at once and leaves the lists with what was added before it.
 */
#include "DataBuilder/DemoMenuSkin.h"

#include <algorithm>
#include <cmath>

#include "DataBuilder/FontCompiler.h"
#include "Writers/DdsWriter.h"
#include "Writers/SoundSignals.h"
#include "Writers/TexWriter.h"
#include "Writers/WavWriter.h"

namespace GAME {

namespace {

// The defaults make a pixel fully transparent, so an Image starts out clear.
struct SkinPixel
{
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;
};

// An image drawn texel by texel, stored as a still texture.
class Image
{
public:
    Image(int width, int height) : width(width), height(height), texels(static_cast<size_t>(width) * height) {}

    // Positions outside the image are ignored, so a painter may overshoot the edges without harm.
    void Set(int x, int y, SkinPixel pixel)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            texels[static_cast<size_t>(y) * width + x] = pixel;
    }
    // Calls paint(x, y) once for each texel, row by row from the top, and replaces what was there.
    // The paint function must return something that converts to SkinPixel.
    template <class Paint>
    void Fill(Paint paint)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, paint(x, y));
    }
    // Packs the texels in the blue, green, red, alpha order of Bgra8. The image is not changed.
    std::vector<uint8_t> Tex() const
    {
        std::vector<uint8_t> bytes;
        bytes.reserve(texels.size() * 4);
        for (const SkinPixel& p : texels)
            bytes.insert(bytes.end(), {p.blue, p.green, p.red, p.alpha});
        return WriteTex(0, {WriteDds(DdsFileFormat::Bgra8, width, height, {bytes})});
    }

    // Constant, so the size cannot drift from the length of texels, on which the bounds check in
    // Set relies. It also means an Image can be copied but not assigned to.
    const int width;
    const int height;

private:
    std::vector<SkinPixel> texels;
};

// Multiplies the colour and keeps alpha. Clamping comes before the conversion because a float
// beyond the byte range has no defined result; 176 at 1.5 would be 264 and becomes 255. Fractions
// are cut off, not rounded.
SkinPixel Scaled(SkinPixel base, float factor)
{
    auto channel = [factor](uint8_t value) {
        return static_cast<uint8_t>(std::clamp(static_cast<float>(value) * factor, 0.0f, 255.0f));
    };
    return {channel(base.red), channel(base.green), channel(base.blue), base.alpha};
}

// A bronze face lit from above with a dark rim.
Image ButtonFace(float light, int width = 96, int height = 24)
{
    const SkinPixel bronze{176, 132, 72, 255};
    Image face(width, height);
    face.Fill([&](int x, int y) {
        const bool rim = x == 0 || y == 0 || x == face.width - 1 || y == face.height - 1;
        if (rim)
            return SkinPixel{40, 28, 16, 255};
        // The shade falls evenly from the top. At the default height of 24 it is about 1.18 in row
        // 1 and 0.74 in row 22, the first and last rows inside the rim. The caller's light
        // multiplies this, so the brightest rows of an Over face can reach the cap of 255.
        const float shade = 1.2f - 0.5f * static_cast<float>(y) / static_cast<float>(face.height);
        return Scaled(bronze, shade * light);
    });
    return face;
}

// One piece of a frame: `line` texels of colour along the outer sides the
// piece touches, transparent inside.
Image BorderPiece(const std::string& code, int thickness, int length, int line, SkinPixel colour)
{
    // The first letter of the code is the column (L, C, R) and the second the row (T, C, B), so
    // the code needs at least two characters. A C marks a straight edge, which runs for `length`
    // in that direction: with thickness 8 and length 32, "CT" is 32 × 8, "LC" is 8 × 32 and "LT"
    // is 8 × 8.
    const bool left = code[0] == 'L';
    const bool right = code[0] == 'R';
    const bool top = code[1] == 'T';
    const bool bottom = code[1] == 'B';
    const bool horizontalEdge = code[0] == 'C';
    const bool verticalEdge = code[1] == 'C';
    const int width = horizontalEdge ? length : thickness;
    const int height = verticalEdge ? length : thickness;
    Image piece(width, height);
    piece.Fill([&](int x, int y) {
        // A corner has two sides set and gets both lines, which form an L. An edge has one, so its
        // line runs the full length and meets those of the corners.
        const bool onLine = (left && x < line) || (right && x >= width - line) || (top && y < line) ||
                            (bottom && y >= height - line);
        return onLine ? colour : SkinPixel{0, 0, 0, 0};
    });
    return piece;
}

// A bronze triangle pointing left, right or down on a transparent square.
enum class ArrowWay { Left, Right, Down };
Image SkinArrow(int size, ArrowWay way, float light)
{
    const SkinPixel bronze{196, 152, 84, 255};
    const SkinPixel rim{40, 28, 16, 255};
    Image arrow(size, size);
    // At odd sizes the axis runs through the middle of a texel row: for 29, half is 14.5 and row
    // 14 has distance 0. At even sizes it falls between two rows.
    const float half = static_cast<float>(size) * 0.5f;
    arrow.Fill([&](int x, int y) {
        // Along: 0 at the base, 1 at the tip; across: distance from the axis.
        float along = 0.0f;
        float across = 0.0f;
        switch (way) {
        case ArrowWay::Left: along = 1.0f - (x + 0.5f) / size; across = std::fabs(y + 0.5f - half); break;
        case ArrowWay::Right: along = (x + 0.5f) / size; across = std::fabs(y + 0.5f - half); break;
        case ArrowWay::Down: along = (y + 0.5f) / size; across = std::fabs(x + 0.5f - half); break;
        }
        // Half the width of the triangle at this point: half - 1 at the base, shrinking to 0 at
        // the tip. At size 32, halfway along, it is 0.5 × 15 = 7.5 texels.
        const float reach = (1.0f - along) * (half - 1.0f);
        // Leaves a clear margin at both ends. A right arrow of size 32 has columns 0 to 2 clear at
        // the base and columns 30 and 31 at the tip.
        if (along < 0.1f || along > 0.95f || across > reach)
            return SkinPixel{0, 0, 0, 0};
        // The rim is 1.5 texels deep along the slanted sides, and at the base it fills the strip
        // from 0.1 to 0.15, columns 3 and 4 in the same example. Near the tip the reach drops
        // below 1.5 and rim is all that remains.
        if (across > reach - 1.5f || along < 0.15f)
            return rim;
        return Scaled(bronze, light);
    });
    return arrow;
}

// A gem of one colour on a transparent square: the difficulty marks.
Image SkinGem(int size, SkinPixel colour, float light)
{
    Image gem(size, size);
    const float centre = static_cast<float>(size) * 0.5f;
    gem.Fill([&](int x, int y) {
        const float dx = x + 0.5f - centre;
        const float dy = y + 0.5f - centre;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // The tests go from the outside in. At size 32 the centre is 16: beyond 15 is clear, from
        // there down to 13 is the gold setting, and the rest is the stone.
        if (distance > centre - 1.0f)
            return SkinPixel{0, 0, 0, 0};
        if (distance > centre - 3.0f)
            return SkinPixel{212, 176, 96, 255};
        // Lit from the upper left.
        const float shade = 1.15f - 0.35f * (dx + dy) / centre;
        // At size 32 the factor before light is about 1.52 at dx = dy = -8.5 and 0.78 at the
        // opposite point. Strong channels therefore clip at 255 on the lit side.
        return Scaled(colour, shade * light);
    });
    return gem;
}

// A vertical gradient that reaches `top` in the first row and `bottom` in the last, or a flat
// colour when the two are equal. Alpha is blended as well, which lets the glass fade out: from 90
// to 0 over 12 rows, row 5 gets 90 - 90 × 5/11, rounded to 49. An image one row high takes the top
// colour, since the division by height - 1 would otherwise be by zero.
Image Solid(int width, int height, SkinPixel top, SkinPixel bottom)
{
    Image image(width, height);
    image.Fill([&](int, int y) {
        const float t = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
        auto mix = [t](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(a + (b - a) * t)); };
        return SkinPixel{mix(top.red, bottom.red), mix(top.green, bottom.green), mix(top.blue, bottom.blue),
                     mix(top.alpha, bottom.alpha)};
    });
    return image;
}

} // namespace

bool AddDemoMenuSkin(DemoFiles& menu, DemoFiles& fonts, DemoFiles& sounds, std::string& error)
{
    menu.emplace_back("ButtonSmallUp01.tex", ButtonFace(1.0f).Tex());
    menu.emplace_back("ButtonSmallOver01.tex", ButtonFace(1.25f).Tex());
    menu.emplace_back("ButtonSmallDown01.tex", ButtonFace(0.75f).Tex());

    // Column letter, then row letter, as BorderPiece reads them. The middle "CC" is absent, so a
    // frame has no piece for its inside. The larger frames below go through the same list.
    const char* const codes[] = {"LT", "CT", "RT", "LC", "RC", "LB", "CB", "RB"};
    for (const char* code : codes) {
        menu.emplace_back(std::string("BorderSimple") + code + "01.tex",
                          BorderPiece(code, 8, 32, 2, SkinPixel{212, 176, 96, 255}).Tex());
        menu.emplace_back(std::string("BorderTextBox") + code + "01.tex",
                          BorderPiece(code, 4, 32, 1, SkinPixel{150, 150, 150, 255}).Tex());
    }

    // The screens' own faces and frames: the main menu's stone buttons, the
    // play menu's Back and Next, arrows, difficulty gems, and the frames of
    // the screen, the main menu and the play menu's panels.
    const struct
    {
        const char* name;
        int width;
        int height;
    } faces[] = {{"ButtonMain", 280, 44}, {"ButtonBack", 128, 36}, {"ButtonNext", 128, 36}};
    // Shared by the faces, arrows and gems below, so a change of brightness here alters the three
    // kinds together. The small buttons above carry the same values as literals.
    const struct
    {
        const char* state;
        float light;
    } states[] = {{"Up", 1.0f}, {"Over", 1.25f}, {"Down", 0.75f}};
    for (const auto& face : faces)
        for (const auto& state : states)
            menu.emplace_back(std::string(face.name) + state.state + "01.tex",
                              ButtonFace(state.light, face.width, face.height).Tex());
    const struct
    {
        const char* name;
        int size;
        ArrowWay way;
    } arrows[] = {{"ButtonCharacterRotateLeft", 32, ArrowWay::Left},
                  {"ButtonCharacterRotateRight", 32, ArrowWay::Right},
                  {"ButtonCharacterSelectBack", 40, ArrowWay::Left},
                  {"ButtonCharacterSelect", 40, ArrowWay::Right},
                  {"ButtonCharacterSelectBackSmall", 29, ArrowWay::Left},
                  {"ButtonCharacterSelectSmall", 29, ArrowWay::Right}};
    for (const auto& arrow : arrows)
        for (const auto& state : states)
            menu.emplace_back(std::string(arrow.name) + state.state + "01.tex",
                              SkinArrow(arrow.size, arrow.way, state.light).Tex());
    menu.emplace_back("DropBoxButtonDown.tex", SkinArrow(20, ArrowWay::Down, 1.0f).Tex());
    const struct
    {
        const char* name;
        SkinPixel colour;
    } gems[] = {{"DifficultyNormal", {70, 170, 80, 255}},
                {"DifficultyEpic", {220, 140, 40, 255}},
                {"DifficultyLegendary", {200, 50, 50, 255}}};
    for (const auto& gem : gems)
        for (const auto& state : states)
            menu.emplace_back(std::string(gem.name) + state.state + "01.tex", SkinGem(32, gem.colour, state.light).Tex());
    const struct
    {
        const char* name;
        int thickness;
        int line;
        SkinPixel colour;
    } frames[] = {{"BorderTitle", 12, 4, {96, 72, 40, 255}},
                  {"BorderMain", 16, 3, {212, 176, 96, 255}},
                  {"BorderOrnate", 12, 3, {212, 176, 96, 255}},
                  {"BorderSimpleCharacter", 8, 2, {212, 176, 96, 255}}};
    for (const auto& frame : frames)
        for (const char* code : codes)
            menu.emplace_back(std::string(frame.name) + code + "01.tex",
                              BorderPiece(code, frame.thickness, 32, frame.line, frame.colour).Tex());

    // A two-texel gold rim around a dark field whose alpha of 230 lets a little of the background
    // through.
    Image title(256, 40);
    title.Fill([&](int x, int y) {
        const bool rim = x < 2 || y < 2 || x >= title.width - 2 || y >= title.height - 2;
        return rim ? SkinPixel{212, 176, 96, 255} : SkinPixel{24, 20, 16, 230};
    });
    menu.emplace_back("TitlePanel01.tex", title.Tex());

    const SkinPixel backdrop{20, 20, 20, 255};
    const SkinPixel fillTop{120, 200, 110, 255};
    const SkinPixel fillBottom{40, 110, 40, 255};
    const SkinPixel glassTop{255, 255, 255, 90};
    const SkinPixel glassBottom{255, 255, 255, 0};
    // Three layers, backdrop, fill and glass, cut alike into 6-texel caps and a 32-texel centre.
    // The loop gives them one height of 12, so the layers line up when laid over each other. The
    // backdrop has equal top and bottom colours and comes out flat.
    const struct
    {
        const char* name;
        int width;
        SkinPixel top;
        SkinPixel bottom;
    } bar[] = {
        {"Lobby/ProgressBarBackdropLC01.tex", 6, backdrop, backdrop},
        {"Lobby/ProgressBarBackdropCC01.tex", 32, backdrop, backdrop},
        {"Lobby/ProgressBarBackdropRC01.tex", 6, backdrop, backdrop},
        {"Lobby/ProgressBarLC01.tex", 6, fillTop, fillBottom},
        {"Lobby/ProgressBar01.tex", 32, fillTop, fillBottom},
        {"Lobby/ProgressBarRC01.tex", 6, fillTop, fillBottom},
        {"Lobby/ProgressBarGlassLC01.tex", 6, glassTop, glassBottom},
        {"Lobby/ProgressBarGlassCC01.tex", 32, glassTop, glassBottom},
        {"Lobby/ProgressBarGlassRC01.tex", 6, glassTop, glassBottom},
    };
    for (const auto& piece : bar)
        menu.emplace_back(piece.name, Solid(piece.width, 12, piece.top, piece.bottom).Tex());

    // The description names a font file by its absolute path on the build machine, the pixel size
    // and the character range 32 to 126, which is printable ASCII. On failure the compiler's own
    // message is left in error, and no sounds are added.
    std::vector<uint8_t> font;
    if (!FontCompiler::Compile("Fonts/Albertus MT Light.fnt",
                               "face /usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf\npixels 20\ncodes 32 126\n",
                               font, error))
        return false;
    fonts.emplace_back("Albertus MT Light.fnt", std::move(font));

    const struct
    {
        const char* name;
        double from;
        double to;
        uint32_t frames;
    } clicks[] = {
        {"UI/Click.wav", 1800.0, 900.0, 1100},
        {"ui/mouseclick.wav", 1600.0, 800.0, 1100},
        {"ui/rollover.wav", 700.0, 1100.0, 1600},
    };
    // An empty result from the encoder counts as a refusal. The message then names the sound by
    // its path under Sounds/, and the clicks encoded before it stay in the list.
    for (const auto& click : clicks) {
        std::vector<uint8_t> wav = WriteWav(ChirpSignal(click.from, click.to, 22050, click.frames, 0.4), 1, 22050);
        if (wav.empty()) {
            error = std::string("Sounds/") + click.name + ": the encoder refused it";
            return false;
        }
        sounds.emplace_back(click.name, std::move(wav));
    }
    return true;
}

} // namespace GAME
