#pragma once

#include <string>

namespace GAME {

// What designers learn of the items of each level file; the game engine
// holds one. The gathering and the export come with the items.
class SimulationInformation
{
public:
    void SetCurrentLevelFile(const std::string& levelFile) { currentLevelFile = levelFile; }
    const std::string& GetCurrentLevelFile() const { return currentLevelFile; }

private:
    std::string currentLevelFile;
};

} // namespace GAME
