/*
 * Lets the Space template hold entities by forwarding its box, node and link access to the entity
 * itself. An entity has one node and one pair of links, so it can be in one such list at a time.
 * The specialization must be declared before Space<Entity> is first instantiated.
 */
#pragma once

#include "Engine/Levels/Space.h"
#include "Engine/World/Entity.h"

namespace GAME {

// Entities are placed by their region bounding box and carry their own links.
template <>
struct SpaceTraits<Entity>
{
    static ABBox GetBox(const Entity& entity, bool alternate) { return entity.GetRegionBoundingBox(alternate); }
    static SpaceNode<Entity>* GetNode(const Entity& entity) { return entity.GetSpaceNode(); }
    static void SetNode(Entity& entity, SpaceNode<Entity>* node) { entity.SetSpaceNode(node); }
    static Entity* GetPrevious(const Entity& entity) { return entity.GetPreviousInSpace(); }
    static void SetPrevious(Entity& entity, Entity* other) { entity.SetPreviousInSpace(other); }
    static Entity* GetNext(const Entity& entity) { return entity.GetNextInSpace(); }
    static void SetNext(Entity& entity, Entity* other) { entity.SetNextInSpace(other); }
};

using EntitySpace = Space<Entity>;

} // namespace GAME
