/*
 * Holds a set of values of different types and passes them through a stream in one fixed order.
 * Reading and writing share the same Stream method, and the stream given decides the direction, so
 * names, order and block nesting cannot differ between the two.
 */
#pragma once

// The save-shaped set of properties that the property-stream target reads and
// the seed maker writes.

#include <string>
#include <vector>

#include "Engine/Core/UniqueId.h"
#include "Engine/Files/IOStream.h"
#include "Engine/Math/Coords.h"
#include "Engine/World/WorldCoords.h"

namespace GAME::Fuzz {

struct State
{
    int level = 0;
    unsigned gold = 0;
    float speed = 0.0f;
    bool alive = true;
    std::string name;
    std::u16string title;
    std::vector<unsigned> ids;
    UniqueId id;
    Coords coords;
    WorldCoords place;

    void Stream(IOStream& stream)
    {
        stream.BeginBlock();
        stream.StreamPropertyEx("level", level);
        stream.StreamPropertyEx("gold", gold);
        stream.StreamPropertyEx("speed", speed);
        stream.StreamPropertyEx("alive", alive);
        // The inner block nests the two strings, so block handling is exercised with properties
        // both before and after it.
        stream.BeginBlock();
        stream.StreamPropertyEx("name", name);
        stream.StreamPropertyEx("title", title);
        stream.EndBlock();
        stream.StreamPropertyEx("ids", ids);
        stream.StreamPropertyEx("id", id);
        stream.StreamPropertyEx("coords", coords);
        stream.StreamPropertyEx("place", place);
        stream.EndBlock();
    }
};

} // namespace GAME::Fuzz
