/*
 * Keeps a box, its bounds and up to four contacts in step as the box moves, and finds the
 * shallowest kept contact again after each accepted one, which the next comparison on a full set
 * relies on.
 */
#include "Engine/Math/Collision.h"

namespace GAME {

CollisionBox::CollisionBox(const OBBox& box_, float maxDepth_)
    : maxDepth(maxDepth_), box(box_), bounds(ABBox::FromOBBox(box_))
{
}

void CollisionBox::Translate(const Vec3& offset)
{
    box.placement.origin += offset;
    bounds.centre += offset;
    for (uint32_t i = 0; i < contactCount; ++i)
        contacts[i].point += offset;
}

bool CollisionBox::AddContact(const CollisionContact& contact)
{
    if (contact.depth > maxDepth)
        return false;
    if (contactCount < kMaxContacts) {
        contacts[contactCount++] = contact;
    } else if (contact.depth > contacts[shallowest].depth) {
        // With depths 3, 1, 2, 5 kept, a new 2 overwrites the 1; a further 2 only ties and is
        // refused.
        contacts[shallowest] = contact;
    } else {
        return false;
    }
    FindShallowest();
    return true;
}

void CollisionBox::FindShallowest()
{
    shallowest = 0;
    for (uint32_t i = 1; i < contactCount; ++i) {
        if (contacts[i].depth < contacts[shallowest].depth)
            shallowest = i;
    }
}

} // namespace GAME
