#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Rasterises a TrueType face into a device font file (version 2) with
// FreeType. Statements:
//   face FILE            the TrueType file (an absolute path)
//   pixels N             the nominal height of the glyphs
//   codes FIRST LAST     the character codes to take (inclusive)
// Glyphs are packed in rows into an atlas 256 pixels wide.
class FontCompiler
{
public:
    static bool Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& fntFile,
                        std::string& error);
};

} // namespace GAME
