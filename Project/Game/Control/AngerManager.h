#pragma once

namespace GAME {

// The anger bookkeeping of a monster's AI. So far only the class-wide switch
// of the debug display that marks each monster's current enemy.
class AngerManager
{
public:
    // Off at start.
    static bool m_sbShowCurrentEnemy;
};

} // namespace GAME
