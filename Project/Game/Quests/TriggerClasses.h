#pragma once

// The game's quest actions and conditions, as the producers that make them
// known to the engine's factories see them.
#include "Game/Quests/TriggerClassList.h"
#include "Game/Quests/Triggers/QuestActions.h"
#include "Game/Quests/Triggers/QuestConditions.h"
