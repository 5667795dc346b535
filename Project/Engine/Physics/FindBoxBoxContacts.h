#pragma once

#include "Engine/Math/Collision.h"
#include "Engine/Math/OBBox.h"

namespace GAME {

// The contacts of two oriented boxes by the simulation library's box-box
// test: its points and depths, the normal pointing from the second box to the
// first, surface 100 and no entity. Returns how many were written, at most
// `capacity`.
int FindBoxBoxContacts(const OBBox& first, const OBBox& second, CollisionContact* contacts, int capacity);

} // namespace GAME
