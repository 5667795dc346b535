#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace GAME {

// Builds an animation file (form 2) from a description. Statements:
//   frames N                          length in frames (at least 1)
//   rate R                            frames a second (default 30)
//   event NAME FRAME                  a callback point the character hears
//   stride D                          the root goes forth by D and back over
//                                     the length: a figure with a root bone
//                                     moves at 2 D a length (its root motion)
// The demo's figures have no bones, so an animation holds one still track
// ("Root"): it lasts its frames and calls its events ("Pickup", "SwipeRight"
// ...) on time, and its end is heard as every animation's is.
class AnimationCompiler
{
public:
    static bool Compile(const std::string& name, const std::string& text, std::vector<uint8_t>& anmFile,
                        std::string& error);
};

} // namespace GAME
