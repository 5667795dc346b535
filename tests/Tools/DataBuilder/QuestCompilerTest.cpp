/*
 * Checks how the compilers turn line-based quest and world text into game files. A quest text is
 * compiled to bytes, matched against the bytes WriteQuestFile gives for a hand-filled QuestFile,
 * and then loaded through Quest. Malformed texts must be refused with an error that opens with the
 * source name and line. A world text must carry its quest paths into both the map and the world
 * file, in the order given.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DataBuilder/QuestCompiler.h"
#include "DataBuilder/WorldCompiler.h"
#include "Engine/Files/IOStreamRead.h"
#include "Engine/Triggers/Trigger.h"
#include "Game/Quests/Quest.h"
#include "Game/Quests/QuestRepository.h"
#include "Game/Quests/QuestStep.h"
#include "Writers/QuestFileWriter.h"

namespace GAME {

TEST(QuestCompilerTest, ADescriptionBecomesTheQuestFileItSays)
{
    const std::string text = "title The Keeper's Errand\n"
                             "reward 1 tagRing 250 900\n"
                             "step Talk tagTalk\n"
                             "trigger tagTalk active ratchet\n"
                             "condition Condition_ConversationStart not personRecord=s:Records/Keeper.dbr\n"
                             "action Action_GiveToken 1.5 tokenName=s:Gate count=i:-2 scale=f:0.5 once=b:1\n"
                             "completion\n"
                             "action Action_GiveToken 0\n";
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(QuestCompiler::Compile("Q", text, bytes, error)) << error;

    // Filled by hand rather than parsed, so the comparison below also covers each field the text
    // leaves at its default. The reward's number is the array index as it stands: "reward 1" fills
    // slot 1.
    QuestFile expected;
    expected.title = "The Keeper's Errand";
    expected.rewardItemTag[1] = "tagRing";
    expected.rewardGold[1] = 250;
    expected.rewardXP[1] = 900;
    QuestFileStep step;
    step.name = "Talk";
    step.nextTaskDescription = "tagTalk";
    QuestFileTrigger trigger;
    trigger.displayTag = "tagTalk";
    trigger.isActive = trigger.bRatchet = true;
    // The word "not" in the text becomes the first flag, true.
    trigger.conditions.push_back(
        {"Condition_ConversationStart", "", true, false, false, false, {{"personRecord", std::string("Records/Keeper.dbr")}}});
    // The prefix before the colon picks the stored type: s a string, i an integer, f a float, b a
    // bool, so "once=b:1" must arrive as true and not as the integer 1.
    trigger.actions.push_back({"Action_GiveToken", "", 1.5f,
                               {{"tokenName", std::string("Gate")}, {"count", -2}, {"scale", 0.5f}, {"once", true}}});
    step.triggers.push_back(trigger);
    // After the "completion" line an action belongs to the step's completion, no longer to the
    // trigger above it.
    step.completion.actions.push_back({"Action_GiveToken", "", 0.0f, {}});
    expected.steps.push_back(step);
    EXPECT_EQ(bytes, WriteQuestFile(expected));

    // Loading through Quest guards against the compiler and WriteQuestFile agreeing on a layout
    // the game can't read.
    IOStreamRead stream(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                        static_cast<int>(bytes.size()));
    Quest quest(0);
    quest.Serialize(&stream);
    EXPECT_EQ(quest.GetName(), "The Keeper's Errand");
    EXPECT_EQ(quest.GetRewardGold(1), 250);
    ASSERT_EQ(quest.GetStepCount(), 1);
    EXPECT_TRUE(quest.GetQuestStepAtIndx(0)->GetTriggerOfIdx(0)->IsRatchet());
    QuestRepository::Destroy();
}

TEST(QuestCompilerTest, MistakesNameTheirLine)
{
    // In each text the mistake is on the last line, so the expected number equals the count of
    // lines.
    const struct
    {
        const char* text;
        const char* where;
    } cases[] = {
        {"trigger T\n", "Q:1"},
        {"step S\ncondition C\n", "Q:2"},
        {"step S\ntrigger T\naction A soon\n", "Q:3"},
        {"step S\ntrigger T\ncondition C key=x:1\n", "Q:3"},
        {"step S\ntrigger T\ncondition C flag=b:2\n", "Q:3"},
        {"reward 3 - 0 0\n", "Q:1"},
        {"step S\ntrigger T sometimes\n", "Q:2"},
        {"quest\n", "Q:1"},
    };
    for (const auto& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(QuestCompiler::Compile("Q", c.text, bytes, error)) << c.text;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " -> " << error;
    }
}

TEST(QuestCompilerTest, AWorldListsItsQuestsInTheMapAndTheWorldFile)
{
    WorldCompiler::Output output;
    std::string error;
    ASSERT_TRUE(WorldCompiler::Compile("W",
                                       "quest Quests/First.qst\nregion A offset 0 0 0 centre 0 0 0 half 1 1 1\n"
                                       "quest Quests/Second.qst\n",
                                       output, error))
        << error;
    for (const std::vector<uint8_t>* file : {&output.map, &output.world}) {
        const std::string text(file->begin(), file->end());
        // The second search starts where the first path was found, so it proves the order as well
        // as the presence.
        const size_t first = text.find("Quests/First.qst");
        ASSERT_NE(first, std::string::npos);
        EXPECT_NE(text.find("Quests/Second.qst", first), std::string::npos);
    }
    EXPECT_FALSE(WorldCompiler::Compile("W", "quest\n", output, error));
}

} // namespace GAME
