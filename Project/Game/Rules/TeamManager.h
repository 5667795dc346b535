#pragma once

#include "Engine/Core/CriticalSection.h"

namespace GAME {

// The characters' teams; the team rules fill it. Its lock is constructed and
// destroyed with it.
class TeamManager
{
public:
    TeamManager() = default;
    virtual ~TeamManager() = default;

    TeamManager(const TeamManager&) = delete;
    TeamManager& operator=(const TeamManager&) = delete;

private:
    CriticalSection lock;
};

} // namespace GAME
