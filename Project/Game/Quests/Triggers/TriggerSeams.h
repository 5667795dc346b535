#pragma once

// The game events and listener interfaces the conditions and actions share
// with the quest repository, the quests and the hero, from their owners.

#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Rules/GameEvents.h"
