#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Records/ObjectManager.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Characters/Character.h"
#include "Game/Items/OneShot.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/GameEngineTestPeer.h"
#include "Support/Game/RecordingInboundInterface.h"
#include "Support/Game/RecordingLocalization.h"

namespace GAME {
// Named, not anonymous: the unity build joins the test files of a folder.
namespace OneShotTestLocal {

constexpr const char* kHero = "Records/Test/OneShotHero.dbr";
constexpr const char* kHeroine = "Records/Test/OneShotHeroine.dbr";
constexpr const char* kSatyr = "Records/Test/OneShotSatyr.dbr";
constexpr const char* kPotion = "Records/Items/OneShot/Potion.dbr";
constexpr const char* kScroll = "Records/Items/OneShot/Scroll.dbr";
constexpr const char* kGold = "Records/Items/OneShot/Gold.dbr";
constexpr const char* kSack = "Records/Items/OneShot/Sack.dbr";
constexpr const char* kDye = "Records/Items/OneShot/Dye.dbr";

// One-shot items used by players of a world of their own; the bonuses sent
// to the server are recorded instead of sent.
class OneShotTest : public CharacterWorldTest
{
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(GameEngine::kRecordPath, {{"scrollStackLimit", 4}});
        for (const auto& [path, gender] : {std::pair{kHero, "Male"}, {kHeroine, "Female"}, {kSatyr, "Satyr"}})
            records.Record(path, {Text("Class", "Player"), Text("characterGenderProfile", gender),
                                  {"characterLife", 100.0f}, Text("playerTexture", "Base.tex")});
        records.Record(kPotion, {Text("Class", "OneShot_PotionHealth"), {"itemCost", std::vector<int32_t>{25}},
                                 {"bonusLifePoints", 20.0f}, {"useDelayTime", 1.25f}});
        records.Record(kScroll, {Text("Class", "OneShot_Scroll"), Text("skillName", "Records/Skills/Unknown.dbr")});
        records.Record(kGold, {Text("Class", "OneShot_Gold"), Text("description", "tagGoldPile")});
        records.Record(kSack, {Text("Class", "OneShot_Sack"), {"bonusGoldPoints", 30}});
        records.Record(kDye, {Text("Class", "OneShot_Dye"), Text("maleTexture", "Blue.tex"),
                              Text("femaleTexture", "")});
        MakeGameEngine();
        GameEngineTestPeer::SetNetworkInterface(*rules, &sent);
    }

    template <class T>
    T* Create(const char* record, uint32_t var1 = 0)
    {
        ItemReplicaInfo info;
        info.baseName = record;
        info.seed = 7;
        info.var1 = var1;
        T* item = DynamicCast<T>(Item::CreateItem(info));
        EXPECT_NE(item, nullptr) << record;
        return item;
    }
    Player* MakePlayer(const char* record)
    {
        auto* player = DynamicCast<Player>(MakeCharacter(record));
        EXPECT_NE(player, nullptr) << record;
        return player;
    }
    // The player joins this machine's list on the way: that full update is not what a test looks for.
    void MakeMain(const Player& player)
    {
        rules->GetPlayerManagerClient()->SetMainPlayer(player.GetObjectId());
        sent.calls.clear();
    }

    RecordingInboundInterface sent;
};

// Each kind's classification comes from its constructor (7 and 12 from no
// text); a record's higher classification still raises it.
TEST_F(OneShotTest, EachKindStartsWithItsOwnClassification)
{
    records.Record("Records/Items/OneShot/QuestPotion.dbr",
                   {Text("Class", "OneShot_Potion"), Text("itemClassification", "Quest")});
    records.Record("Records/Items/OneShot/RareGold.dbr",
                   {Text("Class", "OneShot_Gold"), Text("itemClassification", "Rare")});
    Mount();
    const std::pair<const char*, ItemClassification> cases[] = {
        {kPotion, ItemClassificationPotion},
        {kScroll, ItemClassificationScroll},
        {kGold, ItemClassificationNone},
        {kSack, ItemClassificationNone},
        {kDye, ItemClassificationNone},
        {"Records/Items/OneShot/QuestPotion.dbr", ItemClassificationQuest},
        {"Records/Items/OneShot/RareGold.dbr", ItemClassificationNone},
    };
    for (const auto& [record, classification] : cases) {
        Item* item = Create<Item>(record);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetItemClassification(), classification) << record;
    }
    for (const char* text : {"None", "Scroll", "Gold"}) {
        const ItemClassification resolved = GameEngine::ResolveItemClassificationEnum(text);
        EXPECT_NE(resolved, ItemClassificationNone) << text;
        EXPECT_NE(resolved, ItemClassificationScroll) << text;
    }
}

// A potion stack of limit 10 takes 15 more on 3 and holds 10 (11 items),
// full from 9; removing 2 from 1 leaves 0. Scrolls read their own limit.
// The whole stack costs the single price times the items it stands for.
TEST_F(OneShotTest, StacksAreCappedAtTheirKindsLimitAndCostPerItem)
{
    auto* potion = Create<OneShot_Potion>(kPotion);
    auto* scroll = Create<OneShot_Scroll>(kScroll);
    ASSERT_NE(potion, nullptr);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(potion->GetMaxStackCount(), 10u) << "no key: the default";
    EXPECT_EQ(scroll->GetMaxStackCount(), 4u);
    EXPECT_EQ(potion->GetUseDelayTime(), 1250);

    potion->SetStackCount(3);
    EXPECT_EQ(potion->AddToStack(15), 10u);
    potion->SetStackCount(8);
    EXPECT_FALSE(potion->IsStackFull());
    potion->SetStackCount(9);
    EXPECT_TRUE(potion->IsStackFull());
    potion->SetStackCount(1);
    EXPECT_EQ(potion->RemoveFromStack(2), 0u);
    EXPECT_EQ(scroll->AddToStack(20), 4u);

    potion->SetStackCount(3);
    EXPECT_EQ(potion->GetItemCost(false), 25u);
    EXPECT_EQ(potion->GetItemCost(true), 100u);
}

// A potion heals its user (over time; its statistics count the potion's
// life at once), counts once and leaves the stack one shorter; the
// main player's use is noted for the tutorial. A scroll whose skill the user
// lacks is used up without casting.
TEST_F(OneShotTest, PotionsHealAndScrollsWithoutTheirSkillAreUsedUp)
{
    Player* hero = MakePlayer(kHero);
    ASSERT_NE(hero, nullptr);
    MakeMain(*hero);
    hero->SubtractLife(50.0f, PlayStatsDamageType{}, true);
    auto* potion = Create<OneShot_Potion>(kPotion);
    auto* scroll = Create<OneShot_Scroll>(kScroll);
    ASSERT_NE(potion, nullptr);
    ASSERT_NE(scroll, nullptr);
    potion->SetStackCount(2);
    scroll->SetStackCount(1);

    potion->Use(hero);
    EXPECT_EQ(potion->GetNumberInStack(), 1u);
    EXPECT_TRUE(rules->GetTutorialCounters().potionUsed);
    EXPECT_FLOAT_EQ(hero->GetPlayStats().GetLifeGained(PlayStatsLifeType_Potion), 20.0f);

    scroll->Use(hero);
    EXPECT_EQ(scroll->GetNumberInStack(), 0u);
    EXPECT_TRUE(rules->GetTutorialCounters().scrollUsed);
    EXPECT_EQ(scroll->GetUseCount(), 1);
    EXPECT_EQ(scroll->CreateSecondaryCursorHandler(nullptr), nullptr) << "no user, no requirements met";
}

// A pile made with var1 250 shows and carries 250; using it asks the server
// for the gold when the user is this machine's player, and never otherwise.
// A sack hands its bonus straight to the user.
TEST_F(OneShotTest, GoldTravelsInItsIdentityAndIsAskedOfTheServer)
{
    RecordingLocalization texts({{"tagGoldFormat", "ds"}, {"tagGoldPile", ""}});
    Player* hero = MakePlayer(kHero);
    Player* other = MakePlayer(kHeroine);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(other, nullptr);
    MakeMain(*hero);
    auto* gold = Create<OneShot_Gold>(kGold, 250);
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->GetGoldValue(), 250);
    EXPECT_EQ(gold->GetBonus().goldPoints, 250);
    EXPECT_EQ(gold->GetGameDescription(true, false), u"tagGoldFormat(250,tagGoldPile)");
    gold->SetGoldValue(99.9f);
    ItemReplicaInfo info;
    gold->GetItemReplicaInfo(info);
    EXPECT_EQ(info.var1, 99u);

    gold->Use(other);
    EXPECT_TRUE(sent.calls.empty()) << "another machine's player asks for itself";
    gold->Use(hero);
    EXPECT_EQ(sent.calls, (std::vector<std::string>{"HandleBonusToServer 99 " + std::to_string(hero->GetObjectId())}));
    EXPECT_EQ(hero->GetCurrentMoney(), 0u) << "credited when the server applies it";

    auto* sack = Create<OneShot_Sack>(kSack);
    ASSERT_NE(sack, nullptr);
    sack->Use(other);
    EXPECT_EQ(other->GetCurrentMoney(), 30u);
}

// A dye takes the texture of the player's gender; an empty texture or
// another gender leaves the player as it was.
TEST_F(OneShotTest, ADyeRecoloursByGender)
{
    struct Case
    {
        const char* record;
        const char* texture;
    };
    const Case cases[] = {{kHero, "Blue.tex"}, {kHeroine, "Base.tex"}, {kSatyr, "Base.tex"}};
    for (const Case& c : cases) {
        Player* player = MakePlayer(c.record);
        ASSERT_NE(player, nullptr);
        const std::string before = player->GetPlayerTexture();
        auto* dye = Create<OneShot_Dye>(kDye);
        ASSERT_NE(dye, nullptr);
        dye->Use(player);
        EXPECT_EQ(player->GetPlayerTexture(), std::string(c.texture) == "Base.tex" ? before : c.texture)
                << c.record;
    }
}

} // namespace OneShotTestLocal
} // namespace GAME
