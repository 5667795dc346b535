#pragma once

#include <functional>
#include <string>

#include "Engine/World/PathFinder.h"
#include "Support/Game/AnimationEngine.h"
#include "Support/Game/CharacterWorld.h"

namespace GAME {

class Character;
class PathMesh;
class Region;

// An open path floor of unit cells over x from -10 to 50 and z from -30 to 30
// (height 0) in the loaded region, searched by the path finder: room for
// moves that do not care about the ground.
bool LayOpenPathFloor(Region& region);

// Characters on a path floor of unit cells over x and z from 0 to 20 (world
// height 0), searched by the real path-finding module. Characters spawned
// here can run and walk (their animation set has both) at the motion given.
class MovementWorldTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kWolf = "Records/Creatures/Wolf.dbr";
    static constexpr const char* kBear = "Records/Creatures/Bear.dbr";
    static constexpr const char* kOgre = "Records/Creatures/Ogre.dbr";
    static constexpr const char* kGoblin = "Records/Creatures/Goblin.dbr";
    static constexpr const char* kHero = "Records/Creatures/Hero.dbr";

    void SetUp() override;
    void TearDown() override;

    // The floor with the cells `wall(x, z)` names left out; an open floor by default.
    void BuildFloor(const std::function<bool(int, int)>& wall);
    // No floor: the paths on it lose their way.
    void ClearFloor();
    // A character (small wolf, medium bear, large ogre, small goblin monster,
    // small hero player) at the position, after its first frame.
    Character* Spawn(const std::string& record, const Vec3& position, float motion = 6.0f);
    WorldVec3 At(float x, float z) const { return WorldVec3(region, Vec3(x, 0.0f, z)); }

    AnimationEngine animations;
    PathFinder* finder = nullptr;
    PathMesh* mesh = nullptr;
};

} // namespace GAME
