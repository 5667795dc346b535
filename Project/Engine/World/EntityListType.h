#pragma once

namespace GAME {

// Which of the entities an entity query finds it keeps. Any value not named
// here keeps every entity found.
enum EntityListType : int
{
    EntityListAll = 0,
    // Only entities whose initial update has been done.
    EntityListInitialized = 2,
    // Only initialised entities that are also part of their level.
    EntityListInitializedInLevel = 3
};

} // namespace GAME
