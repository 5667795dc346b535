#pragma once

#include "Game/Creatures/Monster.h"

namespace GAME {

// A monster that stands as a lifeless statue until a spirit animates it;
// whether it has risen is kept in its level state.
class SpiritHost : public Monster
{
    GAME_DECLARE_CLASS(SpiritHost)

public:
    SpiritHost() = default;

    void SaveState(BinaryWriter& writer) const override;
    // A cut block leaves the host a statue.
    void RestoreState(BinaryReader& reader) override;

    void SetAnimated(bool value) { animated = value; }
    bool IsAnimated() const { return animated; }

private:
    bool animated = false;
};

} // namespace GAME
