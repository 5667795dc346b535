#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "Support/Game/RulesEngineFixture.h"

namespace GAME {

class IOStream;
class Quest;
class Trigger;

// One quest-file key of a condition or action block, with its value.
struct QuestKey
{
    std::string key;
    std::variant<int, std::string, bool, float> value;
};
using QuestKeys = std::vector<QuestKey>;

// A real engine and game in single play, with the local player made and
// listed, and one quest whose step takes triggers read from quest-file
// blocks written by the engine's property-stream writer.
class QuestTriggerTest : public RulesEngineFixture
{
public:
    void SetUp() override;
    void TearDown() override;

    GameEngine& Rules() { return *rulesOwned; }

    // A registered object of the class with that object name.
    uint32_t Make(const char* className, const std::string& name);
    // Another player in the game, in no party with the local one.
    uint32_t MakeStranger();

    // A trigger of the quest's step read from a quest file holding one
    // condition (or action) of the class with those keys.
    Trigger* LoadConditionTrigger(const std::string& className, const QuestKeys& keys, bool isNot = false,
                                  bool ratchet = false);
    Trigger* LoadActionTrigger(const std::string& className, const QuestKeys& keys, float delay = 0.0f);
    // The quest-file bytes those read, and the reading itself.
    static std::vector<uint8_t> ConditionTriggerBytes(const std::string& className, const QuestKeys& keys, bool isNot,
                                                      bool ratchet);
    static std::vector<uint8_t> ActionTriggerBytes(const std::string& className, const QuestKeys& keys, float delay);
    Trigger* ReadTrigger(const std::vector<uint8_t>& bytes);
    // The bytes of the trigger's definition as written back.
    static std::vector<uint8_t> WriteTrigger(Trigger& trigger);
    static void WriteKeys(IOStream& stream, const QuestKeys& keys);

    Quest* quest = nullptr;
    uint32_t me = 0;
};

} // namespace GAME
