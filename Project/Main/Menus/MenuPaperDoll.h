#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Player;
class Region;

// Another machine's hero as a small figure in a front-end scene: a new
// player made from the male or female hero record, dressed with the items
// that machine reported, placed at an offset in a region the caller owns.
// Only the figure's object id is kept; every use looks it up again, so a
// figure removed by other means is simply left alone.
class MenuPaperDoll
{
public:
    static constexpr const char* kMaleRecord = "Records/ZIrad/Creatures/PC/MalePC01.dbr";
    static constexpr const char* kFemaleRecord = "Records/ZIrad/Creatures/PC/FemalePC01.dbr";
    static constexpr const char* kEffectTexture = "System/Textures/Cloud.tex";

    MenuPaperDoll(Region* region, const Vec3& offset, float scale, bool castsShadows);
    // Clears the figure.
    virtual ~MenuPaperDoll();
    MenuPaperDoll(const MenuPaperDoll&) = delete;
    MenuPaperDoll& operator=(const MenuPaperDoll&) = delete;

    // Replaces any figure by a new one wearing the items; it stays hidden
    // until the next Update. Needs the region.
    void SetPlayer(const std::vector<GameInfoAttachedInventoryItem>& items, bool isMale,
                   const std::string& tunicTexture);
    // Takes the figure out of the region and destroys it.
    void Clear();
    // Turns the figure about the vertical axis through its place.
    void Rotate(float angle);
    // Shows a figure placed since the last update, fading in.
    void Update();
    // Null without a figure, or when the object is no longer a player.
    Player* GetPlayer() const;
    uint32_t GetFigureId() const { return figureId; }
    bool IsEffectPending() const { return effectPending; }

private:
    void StartEffect();

    Region* region;
    Vec3 offset;
    uint32_t figureId = 0;
    float scale;
    bool castsShadows;
    bool effectPending = false;
};

} // namespace GAME
