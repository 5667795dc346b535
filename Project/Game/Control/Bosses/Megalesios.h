#pragma once

#include "Game/Creatures/Monster.h"

namespace GAME {

class BinaryReader;
class BinaryWriter;

// Megalesios's two steps of progress, kept after the monster's level state:
// each a 32-bit 1 or 0, bursts first.
struct MegalesiosLevelState
{
    bool burstsLaunched = false;
    bool conduitDestroyed = false;

    void Write(BinaryWriter& writer) const;
    // False, with the reader failed, when the block is too short.
    bool Read(BinaryReader& reader);
    bool operator==(const MegalesiosLevelState&) const = default;
};

// The boss that draws on a conduit: it remembers whether the quest has
// started its fight and whether the conduit has been destroyed.
class Megalesios : public Monster
{
    GAME_DECLARE_CLASS(Megalesios)

public:
    Megalesios() = default;

    void SaveState(BinaryWriter& writer) const override;
    // A short block applies neither flag (the reader is left failed, so the
    // level load reports it damaged).
    void RestoreState(BinaryReader& reader) override;

    bool AreBurstsLaunched() const { return progress.burstsLaunched; }
    void SetBurstsLaunched(bool value) { progress.burstsLaunched = value; }
    bool IsConduitDestroyed() const { return progress.conduitDestroyed; }
    void SetConduitDestroyed(bool value) { progress.conduitDestroyed = value; }

private:
    MegalesiosLevelState progress;
};

// The conduit Megalesios strikes: it stands on the players' side and
// angers nobody when hit.
class MegalesiosConduit : public Monster
{
    GAME_DECLARE_CLASS(MegalesiosConduit)

public:
    MegalesiosConduit() = default;

    void InitialUpdate() override;
    bool CausesAnger() const override { return false; }
};

} // namespace GAME
