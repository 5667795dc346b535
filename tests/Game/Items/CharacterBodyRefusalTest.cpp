#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Records/ObjectManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/EquipmentCtrl.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameEngine.h"
#include "Support/Game/CharacterBodyWriter.h"
#include "Support/Game/CharacterWorld.h"
#include "Support/Game/ControllerRecords.h"
#include "Support/Game/ItemRecords.h"

namespace GAME {
namespace {

// Where the entry of this key starts (its length word), at or after `from`;
// the size of the bytes when there is none.
size_t RefusalEntryOf(const std::vector<uint8_t>& bytes, const std::string& key, size_t from = 0)
{
    std::vector<uint8_t> entry{static_cast<uint8_t>(key.size()), 0, 0, 0};
    entry.insert(entry.end(), key.begin(), key.end());
    for (size_t at = from; at + entry.size() <= bytes.size(); ++at)
        if (std::equal(entry.begin(), entry.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
    return bytes.size();
}

// A hero whose body is read the way the game reads one: made from its record,
// made controlling, then filled. The body wears a ring and the game already
// has a tutorial page open.
class CharacterBodyRefusalTest : public CharacterWorldTest
{
protected:
    static constexpr const char* kHero = "Records/Test/RefusedHero.dbr";
    // The begin marker as one entry: its key and its value.
    static constexpr size_t kBeginEntry = 4 + 11 + 4;

    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        records.Record(kHero, {{"Class", std::string("Player")}, {"characterLife", 50.0f}});
        ControllerRecords controllers(records);
        controllers.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
        controllers.Controller("Records/Controllers/Player/CharacterControllerStub.dbr", "ControllerCharacter");
        ItemRecords(records).Ring({{"levelRequirement", int32_t{0}}});
        records.Record(GameEngine::kRecordPath, {});
        MakeGameEngine();
        rules->UnlockTutorialPage(5, false);
        body.tutorialPages = {9, 3};
        body.money = 321;
        body.armor[5] = {{ItemRecords::kRing, "", "", "", ""}, true};
    }

    // Reads the bytes into a fresh hero, then lets it go as the game does
    // with a refused one.
    bool ReadIntoFreshHero(const std::vector<uint8_t>& bytes, uint32_t* ring = nullptr)
    {
        auto* hero = ObjectManager::Get()->CreateObjectFromFile<Player>(kHero);
        EXPECT_NE(hero, nullptr);
        if (hero == nullptr)
            return false;
        hero->SetIsControllingCharacter(true);
        IOStreamRead reader(reinterpret_cast<const char*>(bytes.data()), IOStream::IOStreamTypeMemory,
                            static_cast<int>(bytes.size()));
        const bool read = hero->StreamProperties(&reader);
        if (ring != nullptr)
            if (auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId()))
                *ring = controller->GetEquipmentCtrl().GetItem_Finger1();
        ObjectManager::Get()->DestroyObjectEx(hero, __FILE__, __LINE__);
        ObjectManager::Get()->DestroyPendingObjects(ObjectManager::kNoLimit);
        return read;
    }

    CharacterBody body;
};

// A body cut short inside any block, or one whose block does not open with
// its own marker, is refused: the game's tutorial state stays as it was, and
// the hero read so far goes with everything made for it.
TEST_F(CharacterBodyRefusalTest, ADamagedBlockRefusesTheWholeBody)
{
    const std::vector<uint8_t> sound = CharacterBodyBytes(body);
    uint32_t ring = 0;
    ASSERT_TRUE(ReadIntoFreshHero(sound, &ring)) << "the undamaged body reads";
    EXPECT_NE(ring, 0u);
    EXPECT_EQ(ObjectManager::Get()->GetObject(ring), nullptr) << "the ring went with its hero";
    EXPECT_EQ(rules->GetTutorialUnlockList(), (std::vector<int>{9, 3}));

    struct Case
    {
        const char* name;
        const char* key; // of the block's first entries
        bool cut;        // cut inside the key's value, else break the begin marker before it
    };
    const Case cases[] = {
            {"the player block cut", "money", true},
            {"the interface settings cut", "skillWindowSelection", true},
            {"the experience cut", "currentStats.experiencePoints", true},
            {"the statistics cut", "numberOfDeaths", true},
            {"the equipment cut", "useAlternate", true},
            {"the hot slots cut", "storedType", true},
            {"the experience without its begin marker", "currentStats.charLevel", false},
            {"the statistics without their begin marker", "playTimeInSeconds", false},
            {"the hot slots without their begin marker", "storedType", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rules->ResetTutorialState();
        rules->UnlockTutorialPage(5, false);
        std::vector<uint8_t> damaged = sound;
        const size_t entry = RefusalEntryOf(damaged, c.key);
        ASSERT_LT(entry, damaged.size());
        if (c.cut) {
            damaged.resize(entry + 4 + std::string(c.key).size() + 2);
        } else {
            ASSERT_GE(entry, kBeginEntry);
            ASSERT_EQ(RefusalEntryOf(damaged, "begin_block", entry - kBeginEntry), entry - kBeginEntry);
            damaged[entry - kBeginEntry + 4] = 'x';
        }
        ring = 0;
        EXPECT_FALSE(ReadIntoFreshHero(damaged, &ring));
        EXPECT_EQ(rules->GetTutorialUnlockList(), std::vector<int>{5});
        if (ring != 0) {
            EXPECT_EQ(ObjectManager::Get()->GetObject(ring), nullptr) << "the ring went with its hero";
        }
    }
}

} // namespace
} // namespace GAME
