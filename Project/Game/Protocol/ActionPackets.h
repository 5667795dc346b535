#pragma once

#include "Engine/Net/TypedPacket.h"

namespace GAME {

// Character actions, replayed by the receiving machine's copy of the character.
// Each type is a class of its own; its contents come with the rules that send it.
using IdleActionPacket = TypedPacket<75>;
using LongIdleActionPacket = TypedPacket<76>;
using MoveToPacket = TypedPacket<77>;
using WalkPacket = TypedPacket<78>;
using PickUpItemPacket = TypedPacket<79>;
using UseItemPacket = TypedPacket<80>;
using AttackPacket = TypedPacket<81>;
using TakeStunPacket = TypedPacket<82>;
using TakeSleepPacket = TypedPacket<83>;
using ImmobilizePacket = TypedPacket<84>;
using TakeTrapPacket = TypedPacket<85>;
using DiePacket = TypedPacket<86>;
using ChatActionPacket = TypedPacket<87>;
using LookAtActionPacket = TypedPacket<88>;
using PlayAnimationActionPacket = TypedPacket<89>;
using EngageNpcPacket = TypedPacket<90>;
using SpawnActionPacket = TypedPacket<91>;
using RespawnPacket = TypedPacket<92>;

} // namespace GAME
