#pragma once

#include <utility>
#include <vector>

#include "Engine/Core/Name.h"
#include "Game/Creatures/DeathHandler.h"

namespace GAME {

// A death handler that writes down each outside event it is handed, with its
// flags, into a log the test keeps.
class RecordingDeathHandler : public DeathHandler
{
public:
    using Log = std::vector<std::pair<Name, unsigned>>;

    RecordingDeathHandler(Character& character, Log& log) : DeathHandler(character), log(log) {}
    void ExternalEvent(const Name& event, unsigned flags) override { log.emplace_back(event, flags); }
    bool IsOverideAllowed() const override { return true; }

private:
    Log& log;
};

} // namespace GAME
