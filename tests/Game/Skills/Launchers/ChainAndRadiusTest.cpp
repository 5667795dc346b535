/*
 * Casts chain, ring and lightning skills at placed foes and checks who loses life, how much and
 * when. Skill records are written first, then Begin starts the world, and only then are skills
 * learned and foes placed. Cast triggers a skill and StepFrames lets its bolts or ring do their
 * work. Taken keeps adding up over a test, so later expectations include the earlier strikes. The
 * last test needs no foes and checks the text a chain shows for its levels.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Core/EventManager.h"
#include "Engine/Models/Actor.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Creatures/Lightning.h"
#include "Game/Skills/Launchers/Skill_AttackChain.h"
#include "Game/Skills/Launchers/Skill_AttackRadius.h"
#include "Game/Skills/Launchers/Skill_AttackRadiusLightning.h"
#include "LauncherWorld.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/Game/ScopedSeeds.h"

namespace GAME {
namespace {

constexpr const char* kChainBolt = "Records/Effects/ChainBolt.dbr";

// Notes the camera shakes sent while it lives.
class StrikeShakes : public EventHandlerInterface
{
public:
    // Registration lasts as long as the object, so a test sees only shakes sent after it creates
    // one.
    StrikeShakes() { EventManager::Get()->Register(kCameraShakeEventId, this); }
    ~StrikeShakes() override { EventManager::Get()->UnRegister(kCameraShakeEventId, this); }
    void HandleEvent(const GameEvent* event) override
    {
        durations.push_back(static_cast<const GameEvent_CameraShake*>(event)->durationMs);
    }
    const char* GetHandlerTypeName() const override { return "StrikeShakes"; }
    std::vector<float> durations;
};

class ChainAndRadiusTest : public LauncherWorldTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(LauncherWorldTest::SetUp());
        // Equal minimum and maximum times leave no random spread in how long a bolt takes.
        records.Record(kChainBolt, {Text("Class", "Lightning"), {"numberOfBolts", 1}, {"timeMin", 0.2f}, {"timeMax", 0.2f}});
    }
    // Keeps the order of the foes, so one comparison shows both who was struck and how hard.
    std::vector<float> TakenBy(const std::vector<Character*>& foes) const
    {
        std::vector<float> taken;
        for (const Character* foe : foes)
            taken.push_back(Taken(*foe));
        return taken;
    }
};

TEST_F(ChainAndRadiusTest, AChainCastFartherThanItsReachDoesNothing)
{
    // A sparkMaxNumber of 1 strikes the target and makes no jump, so any loss comes from the cast
    // itself.
    WriteSkill("Records/Skills/Chain.dbr", "Skill_AttackChain",
               {{"sparkMaxNumber", std::vector<int>{1}}, {"sparkChance", std::vector<float>{100.0f}},
                {"sparkGap", std::vector<float>{3.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Skill* chain = Learn("Records/Skills/Chain.dbr");
    ASSERT_NE(chain, nullptr);
    const struct
    {
        float x;
        // The two distances lie 0.2 apart, just inside and just outside the reach. The first foe
        // is still standing during the second cast, but only the new foe's loss is read.
        bool struck;
    } cases[] = {{5.0f + 31.5f, true}, {5.0f + 31.7f, false}};
    for (const auto& c : cases) {
        Character* foe = Foe(Vec3(c.x, 0, 5));
        ASSERT_NE(foe, nullptr);
        Cast(*chain, foe->GetObjectId(), foe->GetCoords().GetOrigin());
        StepFrames(5, 16);
        EXPECT_EQ(Taken(*foe) > 0.0f, c.struck) << c.x;
    }
}

TEST_F(ChainAndRadiusTest, AChainOfThreeJumpsTwiceFromItsTargetWithOrWithoutBolts)
{
    for (const char* bolt : {kChainBolt, ""}) {
        SCOPED_TRACE(bolt);
        const std::string path = std::string("Records/Skills/Chain") + (*bolt != 0 ? "Bolt" : "Bare") + ".dbr";
        WriteSkill(path, "Skill_AttackChain",
                   {{"sparkMaxNumber", std::vector<int>{3}}, {"sparkChance", std::vector<float>{100.0f}},
                    {"sparkGap", std::vector<float>{2.5f}}, Text("lightningName", bolt)});
    }
    ASSERT_NO_FATAL_FAILURE(Begin());
    hero->SetCurrentMana(1000.0f);
    // The foes stand 2 apart and the gap is 2.5, so a jump reaches a direct neighbour but not the
    // foe 4 away.
    std::vector<Character*> foes;
    for (int i = 0; i < 5; ++i)
        foes.push_back(Foe(Vec3(5.0f, 0, 9.0f + 2.0f * static_cast<float>(i))));
    for (const Character* foe : foes)
        ASSERT_NE(foe, nullptr);
    // A fixed seed makes the random draws the same on each run.
    ScopedGameSeed seed(3);
    float dealt = 0.0f;
    for (const char* kind : {"Bolt", "Bare"}) {
        SCOPED_TRACE(kind);
        auto* chain = LearnAs<Skill_AttackChain>(std::string("Records/Skills/Chain") + kind + ".dbr");
        ASSERT_NE(chain, nullptr);
        // Twice: a chain whose bolts could not be made still ends, so the
        // skill casts again.
        for (int cast = 0; cast < 2; ++cast) {
            Cast(*chain, foes[0]->GetObjectId(), foes[0]->GetCoords().GetOrigin());
            // The limit of 200 frames, about 3.2 s, turns a chain that never ends into a failed
            // check instead of a hang.
            for (int i = 0; i < 200 && chain->IsChaining(); ++i)
                StepFrames(1, 16);
            EXPECT_FALSE(chain->IsChaining()) << "the chain ended and faded";
            dealt += 30.0f;
            float total = 0.0f;
            int struck = 0;
            for (const Character* foe : foes) {
                total += Taken(*foe);
                struck += Taken(*foe) > 0.0f ? 1 : 0;
            }
            EXPECT_FLOAT_EQ(total, dealt) << "the target and two jumps, 10 each";
            EXPECT_GT(Taken(*foes[0]), 0.0f);
            // One cast can touch at most three foes. After further casts on the same row all five
            // may have been struck, hence 3 + 2. Only the upper bound is checked, which leaves
            // room for a jump back to a foe already struck.
            EXPECT_LE(struck, 3 + (dealt > 30.0f ? 2 : 0));
        }
    }
}

TEST_F(ChainAndRadiusTest, TheRadiusAttacksRingReachesAFoeFiveAwayAfterTenSeconds)
{
    // The ring needs 2 s for each unit of radius, so it meets the foe 5 away at 10 s. The other
    // foe stands 11 away, outside the final radius of 10.
    WriteSkill("Records/Skills/Ring.dbr", "Skill_AttackRadius",
               {{"skillTargetRadius", std::vector<float>{10.0f}}, {"expansionTime", std::vector<float>{2.0f}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    Character* near = Foe(Vec3(5, 0, 10));
    Character* far = Foe(Vec3(5, 0, 16));
    auto* ring = LearnAs<Skill_AttackRadius>("Records/Skills/Ring.dbr");
    ASSERT_NE(near, nullptr);
    ASSERT_NE(far, nullptr);
    ASSERT_NE(ring, nullptr);

    Cast(*ring, 0, hero->GetCoords().GetOrigin());
    EXPECT_FLOAT_EQ(hero->GetCurrentMana(), 90.0f) << "paid when the ring starts";
    EXPECT_EQ(ring->GetPending(), std::vector<uint32_t>{near->GetObjectId()}) << "only foes inside the final radius";
    // While the ring is still growing the skill cannot be used again, and it gives cooldown as the
    // reason.
    EXPECT_FALSE(ring->SetAvailability(*hero, true, true));
    EXPECT_EQ(ring->GetReason(), Skill_UseQueryCooldown);
    StepFrames(98, 100);
    EXPECT_FLOAT_EQ(Taken(*near), 0.0f) << "at 9.8 s the ring is not there yet";
    // Four more frames bring the time to 10.2 s, just past the moment the ring arrives.
    StepFrames(4, 100);
    EXPECT_FLOAT_EQ(Taken(*near), 10.0f);
    // This runs on to 20.2 s, past the point where the ring reaches its full radius, so a second
    // strike or one on the far foe would show.
    StepFrames(100, 100);
    EXPECT_FLOAT_EQ(Taken(*near), 10.0f) << "struck once";
    EXPECT_FLOAT_EQ(Taken(*far), 0.0f);
    EXPECT_TRUE(ring->GetPending().empty());
}

TEST_F(ChainAndRadiusTest, RadiusLightningStrikesEveryFoeAroundThePointOnceWhenItsBoltLands)
{
    WriteSkill("Records/Skills/Storm.dbr", "Skill_AttackRadiusLightning",
               {{"skillTargetRadius", std::vector<float>{3.0f}}, Text("lightningName", kChainBolt),
                {"cameraShakeDurationSecs", 0.5f}, {"cameraShakeAmplitude", 2.0f}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    StrikeShakes shakes;
    hero->SetCurrentMana(1000.0f);
    // Measured from the first foe, where the storm is aimed, the others stand 1.5, 1.5 and 7 away,
    // so a radius of 3 leaves out only the last.
    std::vector<Character*> foes = {Foe(Vec3(5, 0, 12)), Foe(Vec3(6.5f, 0, 12)), Foe(Vec3(5, 0, 13.5f)),
                                    Foe(Vec3(5, 0, 19))};
    for (const Character* foe : foes)
        ASSERT_NE(foe, nullptr);
    auto* storm = LearnAs<Skill_AttackRadiusLightning>("Records/Skills/Storm.dbr");
    ASSERT_NE(storm, nullptr);

    // Without a target: the foes around the point.
    Cast(*storm, 0, foes[0]->GetCoords().GetOrigin());
    StepFrames(5, 16);
    EXPECT_EQ(TakenBy(foes), (std::vector<float>{10.0f, 10.0f, 10.0f, 0.0f}));
    EXPECT_EQ(shakes.durations, std::vector<float>{500.0f}) << "the strike shakes the camera";

    // With the target inside its own radius: still struck once.
    Cast(*storm, foes[0]->GetObjectId(), foes[0]->GetCoords().GetOrigin());
    StepFrames(5, 16);
    EXPECT_EQ(TakenBy(foes), (std::vector<float>{20.0f, 20.0f, 20.0f, 0.0f}));

    // A bolt that never lands strikes after 5 s. The replicated result is
    // handed over as every machine takes it, so the bolt can be held back
    // before its first update.
    storm->TargetResult(*hero, {foes[3]->GetObjectId()}, WorldCoords::Translation(foes[3]->GetCoords().GetOrigin()),
                        11, foes[3]->GetObjectId(), false);
    Lightning* bolt = FindObject<Lightning>(storm->GetBoltId());
    ASSERT_NE(bolt, nullptr);
    // Sending the bolt elsewhere and pausing it keeps it from landing, so only the time limit can
    // cause the strike.
    bolt->SetTarget(At(0, 0), At(0, 20));
    bolt->SetPause(true);
    // 48 frames make 4.8 s, still short of the limit; the four that follow reach 5.2 s.
    StepFrames(48, 100);
    EXPECT_FLOAT_EQ(Taken(*foes[3]), 0.0f);
    EXPECT_FALSE(storm->SetAvailability(*hero, true, true)) << "busy while its bolt is out";
    StepFrames(4, 100);
    EXPECT_FLOAT_EQ(Taken(*foes[3]), 10.0f);
    // A bolt id of 0 means no bolt is out any more, which ends the busy state checked above.
    EXPECT_EQ(storm->GetBoltId(), 0u);
}

// Puts each line in the form class:text, so the text class and the wording are compared together.
std::vector<std::string> ChainTextShown(const std::vector<GameTextLine>& lines)
{
    std::vector<std::string> shown;
    for (const GameTextLine& line : lines)
        shown.push_back(std::to_string(line.textClass) + ":" + std::string(line.text.begin(), line.text.end()));
    return shown;
}

// The jumps per level are 1, 3, 3 and 4. Level 1 shows no line of its own but announces the 3 to
// come. Level 2 announces nothing because level 3 has the same number, level 3 announces 4, and
// level 4 has no next level.
TEST_F(ChainAndRadiusTest, TheChainsTextNamesItsJumpsAboveOneAndTheNextLevelsWhenTheyChange)
{
    skillRecords.Skill("Records/Skills/Chain.dbr", "Skill_AttackChain",
                       {{"skillMaxLevel", 4}, {"sparkMaxNumber", std::vector<int>{1, 3, 3, 4}}});
    ASSERT_NO_FATAL_FAILURE(Begin());
    RecordingLocalization texts{{"xtagSparkMaxNumber", "d"}};
    auto* chain = LearnAs<Skill_AttackChain>("Records/Skills/Chain.dbr");
    ASSERT_NE(chain, nullptr);
    const struct
    {
        unsigned level;
        std::vector<std::string> now;
        std::vector<std::string> next;
    } cases[] = {
        {1, {}, {"35:xtagSparkMaxNumber(3)"}},
        {2, {"7:xtagSparkMaxNumber(3)"}, {}},
        {3, {"7:xtagSparkMaxNumber(3)"}, {"35:xtagSparkMaxNumber(4)"}},
        {4, {"7:xtagSparkMaxNumber(4)"}, {}},
    };
    for (const auto& c : cases) {
        chain->SetSkillLevel(c.level);
        std::vector<GameTextLine> now;
        // The current text carries the class passed in, here 7, while the text for the next level
        // sets its own, which shows up as 35.
        chain->CreateUISpecializedText1(static_cast<GameTextClass>(7), now);
        std::vector<GameTextLine> next;
        chain->CreateUINextSpecializedText1(next);
        EXPECT_EQ(ChainTextShown(now), c.now) << c.level;
        EXPECT_EQ(ChainTextShown(next), c.next) << c.level;
    }
}

} // namespace
} // namespace GAME
