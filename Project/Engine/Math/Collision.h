#pragma once

#include <cstdint>

#include "Engine/Math/ABBox.h"
#include "Engine/Math/OBBox.h"
#include "Engine/Math/PhysicsSurface.h"
#include "Engine/Math/Vec3.h"

namespace GAME {

class Entity;

// One contact of a collision test.
struct CollisionContact
{
    Vec3 point;
    Vec3 normal;
    float depth = 0.0f;
    PhysicsSurface surface = PhysicsSurface::None;
    // The entity touched, or null for level geometry. Not owned.
    Entity* other = nullptr;
};

// An oriented box handed to a world collision query, together with the contacts
// found for it: the four deepest ones that are not deeper than maxDepth.
struct CollisionBox
{
    static constexpr uint32_t kMaxContacts = 4;

    float maxDepth = 0.0f;
    OBBox box;
    // The axis-aligned box around `box`.
    ABBox bounds;
    // Index of the kept contact with the smallest depth (the first such).
    uint32_t shallowest = 0;
    uint32_t contactCount = 0;
    CollisionContact contacts[kMaxContacts];

    CollisionBox() = default;
    CollisionBox(const OBBox& box_, float maxDepth_);

    // Moves the box, its bounds and every kept contact.
    void Translate(const Vec3& offset);

    // Keeps the contact when it is not deeper than maxDepth and there is room,
    // or when it is deeper than the shallowest of four kept ones, which it then
    // replaces. True when it was kept.
    bool AddContact(const CollisionContact& contact);

private:
    void FindShallowest();
};

} // namespace GAME
