/*
 * Turns two oriented boxes into the plain position, rotation and side arrays that ODE's dBoxBox
 * takes, runs that test once and copies its result into the caller's contact array, keeping no
 * state between calls.
 */
#include "Engine/Physics/FindBoxBoxContacts.h"

#include <algorithm>
#include <vector>

#include <ode/ode.h>

#include "Engine/Physics/PhysicsObject.h"

namespace GAME {

int FindBoxBoxContacts(const OBBox& first, const OBBox& second, CollisionContact* contacts, int capacity)
{
    if (contacts == nullptr || capacity <= 0)
        return 0;
    // The library keeps at most 16 bits of count in its flags.
    const int maximum = std::min(capacity, 0xffff);
    const OBBox* boxes[2] = {&first, &second};
    dVector3 positions[2];
    dMatrix3 rotations[2];
    dVector3 sides[2];
    for (int i = 0; i < 2; ++i)
    {
        const Vec3& origin = boxes[i]->placement.origin;
        const Vec3& half = boxes[i]->halfExtents;
        positions[i][0] = origin.x;
        positions[i][1] = origin.y;
        positions[i][2] = origin.z;
        positions[i][3] = 0.0;
        PhysicsObject::ConvertToRotation(boxes[i]->placement, rotations[i]);
        // ODE wants full side lengths while the box stores half extents, so a half extent of 0.5
        // becomes a side of 1.
        sides[i][0] = 2.0 * half.x;
        sides[i][1] = 2.0 * half.y;
        sides[i][2] = 2.0 * half.z;
        sides[i][3] = 0.0;
    }
    // Sized for the largest count passed to dBoxBox, which writes straight into this buffer with
    // sizeof(dContactGeom) as its stride.
    std::vector<dContactGeom> found(static_cast<std::size_t>(maximum));
    dVector3 normal = {0.0, 0.0, 0.0, 0.0};
    dReal depth = 0.0;
    int code = 0;
    const int count = dBoxBox(positions[0], rotations[0], sides[0], positions[1], rotations[1], sides[1], normal,
                              &depth, &code, maximum, found.data(), sizeof(dContactGeom));
    // dBoxBox gives a single normal for the whole pair, pointing from the first box to the second.
    // It is negated here to get the direction this function promises, and each contact then shares
    // it.
    const Vec3 contactNormal(static_cast<float>(-normal[0]), static_cast<float>(-normal[1]),
                             static_cast<float>(-normal[2]));
    const int written = std::clamp(count, 0, maximum);
    for (int i = 0; i < written; ++i)
    {
        contacts[i].point = Vec3(static_cast<float>(found[i].pos[0]), static_cast<float>(found[i].pos[1]),
                                 static_cast<float>(found[i].pos[2]));
        contacts[i].normal = contactNormal;
        contacts[i].depth = static_cast<float>(found[i].depth);
        contacts[i].surface = PhysicsSurface::None;
        contacts[i].other = nullptr;
    }
    return written;
}

} // namespace GAME
