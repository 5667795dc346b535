#include "Engine/Net/SpawnActorPacket.h"

namespace GAME {

SpawnActorPacket::SpawnActorPacket() : ObjectInteractionPacket(kType), object(this) {}

SpawnActorPacket::~SpawnActorPacket() = default;

} // namespace GAME
