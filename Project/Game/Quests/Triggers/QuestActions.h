#pragma once

// The actions quest designers give a trigger. Each is made by the factory
// under its class name with its id and no trigger yet, and reads its keys
// from the quest file; the per-difficulty keys end in "[0]", "[1]", "[2]"
// (Normal, Epic, Legendary). What an action does to the world when it fires
// is its own; an entity-bound one waits for its entities.
//
// The classes are declared by concern in the headers below; this one
// gathers them for the code that makes or lists them all.
#include "Game/Quests/Triggers/QuestCharacterActions.h"
#include "Game/Quests/Triggers/QuestProgressActions.h"
#include "Game/Quests/Triggers/QuestRewardActions.h"
#include "Game/Quests/Triggers/QuestSceneActions.h"
#include "Game/Quests/Triggers/QuestWorldObjectActions.h"
