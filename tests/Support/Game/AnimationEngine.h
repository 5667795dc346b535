#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Files/FileSystem.h"
#include "Support/TempFolder.h"

namespace GAME {

class Engine;

// A headless engine (the Null device) over a data folder of its own,
// published as gEngine, so that the graphics engine loads the animation
// files a test writes. For fixtures that have no engine otherwise.
class AnimationEngine
{
public:
    AnimationEngine();
    ~AnimationEngine();

    AnimationEngine(const AnimationEngine&) = delete;
    AnimationEngine& operator=(const AnimationEngine&) = delete;

    // False when the engine did not come up. A second start (a fixture set up again within
    // one test) comes up on a fresh engine: an engine is initialised once.
    bool Start();
    // An animation file of `frames` frames at 30 per second, one root bone.
    void WriteAnimation(const std::string& name, int frames = 10);
    // Any file below the data folder.
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

    Engine* Get() const { return engine; }

private:
    void MakeEngine();

    TempFolder folder;
    FileSystem fileSystem;
    Engine* engine = nullptr;
    bool started = false;
};

} // namespace GAME
