#pragma once

// What the server tells clients when a proxy placed its creatures: the
// proxy's name and the ids of what it placed (QuestNetMsg_ProxySpawn).
#include "Game/Quests/QuestNetMsg.h"
#include "Game/Quests/Triggers/TriggerSeams.h"
