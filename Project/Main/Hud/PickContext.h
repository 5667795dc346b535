#pragma once

#include <vector>

#include "Engine/Display/Viewport.h"
#include "Engine/Levels/FilterFunction.h"
#include "Engine/World/WorldIntersection.h"
#include "Engine/World/WorldRay.h"
#include "Game/Rules/Team.h"

namespace GAME {

class WorldCamera;

// What a click in the world may act on: interesting fixed items and NPCs,
// items, other players, hostile barriers, and characters alive or of interest.
class PickableFilter : public FilterFunction
{
public:
    bool operator()(const Entity* entity) const override;
};

class AcceptAllFilter : public FilterFunction
{
public:
    bool operator()(const Entity* entity) const override { return entity != nullptr; }
};

// The entity whose centre lies nearest to the first 10000 units of the ray;
// the earlier one on equal distances; null for an empty list.
Entity* NearestToRay(const WorldRay& ray, const std::vector<Entity*>& entities);

// The candidates under the mouse for one mouse event. Foes are gathered in a
// small cone around the cursor, so that a moving monster is easy to click;
// everything else needs the exact ray pick.
class PickContext
{
public:
    // Half the side of the cone, in image units.
    static constexpr float kConeHalfSize = 0.01f;

    PickContext() = default;
    virtual ~PickContext() = default;

    void SetViewport(const Viewport& value) { viewport = value; }
    void SetMouse(float x, float y)
    {
        mouseX = x;
        mouseY = y;
    }
    void SetTeam(const Team& value) { team = value; }
    void SetRay(const WorldRay& value) { ray = value; }
    void SetExcludeBroken(bool value) { excludeBroken = value; }
    void SetExcludeCommon(bool value) { excludeCommon = value; }
    void SetExcludeItems(bool value) { excludeItems = value; }
    // The camera the cone is cast from; null (the default) means the game's.
    void SetCamera(const WorldCamera* value) { camera = value; }

    // Fills the lists from the entities in the cone.
    void Gather();
    // The item nearest to the ray, or null.
    Entity* PickItem() const;
    // Only with a foe in the cone: the character nearest to the ray and, for
    // a character, the nearest foe and friend (each may be null).
    Entity* PickCharacter(Entity*& foe, Entity*& friendly) const;
    // Only when the exact ray pick meets a pickable: the pickable nearest to
    // the ray, also given as ally when it is a character.
    Entity* PickAny(Entity*& ally) const;
    void Clear();

    const std::vector<Entity*>& GetCharacters() const { return characters; }
    const std::vector<Entity*>& GetFoes() const { return foes; }
    const std::vector<Entity*>& GetFriends() const { return friends; }
    const std::vector<Entity*>& GetItems() const { return items; }
    const std::vector<Entity*>& GetPickables() const { return pickables; }

private:
    class InPickablesFilter : public FilterFunction
    {
    public:
        explicit InPickablesFilter(const PickContext& owner) : owner(owner) {}
        bool operator()(const Entity* entity) const override;

    private:
        const PickContext& owner;
    };

    const WorldCamera* Camera() const;
    void Classify(Entity* entity);
    // Drops the foes the local player cannot see: behind a door, or behind
    // rock underground.
    void RemoveOccludedFoes();

    Viewport viewport;
    float mouseX = 0.0f;
    float mouseY = 0.0f;
    WorldRay ray;
    Team team;
    bool excludeBroken = false;
    bool excludeCommon = false;
    bool excludeItems = false;
    std::vector<Entity*> characters;
    std::vector<Entity*> foes;
    std::vector<Entity*> friends;
    std::vector<Entity*> items;
    std::vector<Entity*> pickables;
    InPickablesFilter inPickablesFilter{*this};
    const WorldCamera* camera = nullptr;
};

// The world point under the ray: the nearest surface hit, else through the
// portals it crosses or that face away from the camera in view. False when
// nothing is hit; out then holds distance +infinity.
bool PickGroundThroughPortals(const WorldRay& ray, const WorldCamera& camera, const Viewport& viewport,
                              WorldIntersection& out);

} // namespace GAME
