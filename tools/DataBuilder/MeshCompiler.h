#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Builds a box mesh file (version 11) from a description. Statements:
//   name NAME
//   shader FILE                       the material's shader
//   texture PARAMETER FILE            a texture parameter of the material
//   box CX CY CZ HX HY HZ             centre and half extents
// The box is one face set in one section, "Body". Each face of the box has
// its own four vertices (position, normal, texture coordinates) so that its
// normal and its picture are its own.
class MeshCompiler
{
public:
    static bool Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& mshFile,
                        std::string& error);
};

} // namespace GAME
