#pragma once

#include <string>
#include <utility>
#include <vector>

namespace GAME {

class GameInfo;
class Region;
struct PlayMenuChoices;

// What the play menu needs of the menu manager that shows it: the choices
// that outlive the screen, the game information, menu-state requests and
// the backdrop region the character preview stands in.
class PlayMenuHost
{
public:
    virtual ~PlayMenuHost() = default;
    virtual PlayMenuChoices& GetPlayMenuChoices() = 0;
    virtual GameInfo& GetPlayMenuGameInfo() = 0;
    // Applied by the manager after its next render pass.
    virtual void SetMenuState(int state) = 0;
    // Null while there is no backdrop.
    virtual Region* GetRegion() = 0;
    // (mod folder, map file) of each installed custom map; none by default.
    virtual void GetCustomMaps(std::vector<std::pair<std::string, std::string>>& /*maps*/) const {}
};

} // namespace GAME
