#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Paints a texture from a description and writes it as a ".tex" file of one
// DDS image. Statements, one a line:
//   format bgra8 | dxt1        how the image is stored (bgra8 when not given)
//   size W H                   pixels; DXT1 needs multiples of 4
//   colour C RRGGBBAA          a one-character name for a colour of the grid
//   grid SCALE                 the following lines (up to "end") are rows of
//                              colour names, each cell SCALE × SCALE pixels
//   fill RRGGBBAA
//   rect X Y W H RRGGBBAA
//   checker CELL RRGGBBAA RRGGBBAA
//   disc CX CY RADIUS RRGGBBAA
//   ring CX CY INNER OUTER RRGGBBAA
// Statements paint in order over a transparent black image.
class TextureCompiler
{
public:
    // False, with the reason, for a statement it does not understand or a
    // picture that does not fit its size.
    static bool Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& texFile,
                        std::string& error);

    // DXT1 blocks of an R, G, B, A image whose sides are multiples of 4: each
    // block's two end colours are its darkest and brightest texels.
    static std::vector<uint8_t> EncodeDxt1(const std::vector<uint8_t>& rgba, int width, int height);
};

} // namespace GAME
