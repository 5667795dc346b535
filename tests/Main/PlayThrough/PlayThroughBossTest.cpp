// The meadows' boss as a player meets it: the hero travels there, holds the left button on
// Cerberus and fights it. The hound roars, and each roar sets its geysers erupting around the
// lair; in bounded frames it falls and leaves its gold, and the hero lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/EWindow.h"
#include "Engine/Render/Particles/EffectEntity.h"
#include "Engine/World/Region.h"
#include "Engine/World/World.h"
#include "Game/Control/Bosses/Cerberus.h"
#include "Game/Control/Bosses/ControllerCerberus.h"
#include "Game/Items/Item.h"
#include "Game/Skills/Projectiles/CerberusGeyserMarker.h"
#include "Main/App/Game.h"
#include "Support/Game/ScopedSeeds.h"
#include "Support/PlayThrough/InProcessPlay.h"

namespace GAME {
namespace {

// Where the hero is sent in the meadows, in world units: a dozen steps north-west of Cerberus,
// beyond its sight.
constexpr int kArrivalX = 128 + 48;
constexpr int kArrivalZ = 64;

// A record's name without regard to case or slash direction.
std::string BossStepRecord(std::string name)
{
    for (char& c : name)
        c = static_cast<char>(c == '\\' ? '/' : std::tolower(static_cast<unsigned char>(c)));
    return name;
}

class PlayThroughBossTest : public InProcessPlayTest
{
protected:
    template <typename T>
    static std::vector<T*> InWorld()
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        std::vector<T*> found;
        for (Entity* entity : entities)
            if (auto* typed = DynamicCast<T>(entity); typed != nullptr)
                found.push_back(typed);
        return found;
    }
    // A frame, then what the fight shows: the boss's state changes, the geysers seen erupting
    // (active, their steam emitting) and the hero's lowest life.
    void Watch()
    {
        Frame();
        if (const ControllerMonster* controller = boss->GetMonsterController()) {
            const char* state = controller->GetExecutingStateName();
            if (state != nullptr && (bossStates.empty() || bossStates.back() != state))
                bossStates.emplace_back(state);
        }
        for (const CerberusGeyserMarker* geyser : geysers) {
            // Erupting: active, its steam emitting, and shown (the marker's own shape stays hidden).
            const EffectEntity* steam = geyser->GetFlightFx().GetEffect();
            const bool shown = geyser->GetVisibility() == VisibilityAttachmentsOnly ||
                               geyser->GetVisibility() == VisibilityFull;
            if (geyser->GetState() == ProjectileAreaEffect::StateActive && steam != nullptr && steam->IsEmitting() &&
                shown)
                erupted.push_back(geyser->GetObjectId());
        }
        lowestLife = std::min(lowestLife, hero->GetCurrentLife());
    }
    bool BossWent(const std::string& first, const std::string& second) const
    {
        const auto at = std::find(bossStates.begin(), bossStates.end(), first);
        return at != bossStates.end() && std::find(at, bossStates.end(), second) != bossStates.end();
    }
    std::string BossTrail() const
    {
        std::string text;
        for (const std::string& state : bossStates)
            text += state + " ";
        return text;
    }

    Player* hero = nullptr;
    Cerberus* boss = nullptr;
    std::vector<CerberusGeyserMarker*> geysers;
    std::vector<std::string> bossStates;
    std::vector<uint32_t> erupted;
    float lowestLife = 0.0f;
};

TEST_F(PlayThroughBossTest, TheHeroTravelsToCerberusWhoRoarsUpItsGeysersAndFalls)
{
    hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    pointer = std::make_unique<WindowPointer>(game->GetWindow()->GetSystemWindow());
    ScopedRand15Seed aiRolls(31);
    ScopedGameSeed gameRolls(31);
    Frames(5);
    Region* meadows = gEngine->GetWorld()->GetRegion(1);
    meadows->WaitForLoadingToFinish();
    Frames(2);
    const std::vector<Cerberus*> bosses = InWorld<Cerberus>();
    ASSERT_EQ(bosses.size(), 1u) << "one Cerberus in the world";
    boss = bosses[0];
    EXPECT_EQ(boss->GetCoords().GetRegion(), meadows);
    geysers = InWorld<CerberusGeyserMarker>();
    ASSERT_EQ(geysers.size(), 3u) << "its three geysers";
    for (const CerberusGeyserMarker* geyser : geysers) {
        EXPECT_FALSE(geyser->IsVisible()) << "a geyser's mouth shows only in the editor";
        EXPECT_NE(geyser->GetFlightFx().GetEffect(), nullptr) << "each has its steam";
    }

    // The game's own journey to the meadows.
    gGameEngine->InitiatePlayerTeleport(kArrivalX, 0, kArrivalZ);
    const auto arrived = [&] { return hero->GetCoords().GetRegion() == meadows && !gGameEngine->IsGameWaiting(); };
    for (int frame = 0; frame < 400 && !arrived(); ++frame)
        Frame();
    ASSERT_TRUE(arrived()) << "the hero did not reach the meadows";
    Frames(10);
    ASSERT_TRUE(boss->IsAlive());
    ASSERT_NO_FATAL_FAILURE(WalkUntilInView(*hero, *boss));
    ASSERT_TRUE(InWindow(BodyOnScreen(*boss))) << "Cerberus never came into view";

    // Held on the boss, following it, until it falls or the frames run out.
    lowestLife = hero->GetCurrentLife();
    const float startLife = lowestLife;
    MoveTo(BodyOnScreen(*boss));
    pointer->Press(WindowPointer::Button::Left);
    int frame = 0;
    for (; frame < 900 && boss->IsAlive() && hero->IsAlive(); ++frame) {
        Watch();
        MoveTo(BodyOnScreen(*boss));
    }
    pointer->Release(WindowPointer::Button::Left);
    for (int rest = 0; rest < 40; ++rest)
        Watch();

    EXPECT_TRUE(BossWent("Attack", "Roar")) << BossTrail();
    EXPECT_TRUE(BossWent("Roar", "RepositionForAttack")) << "both roars ended: " << BossTrail();
    EXPECT_FALSE(erupted.empty()) << "no geyser erupted";
    EXPECT_LT(lowestLife, startLife) << "Cerberus struck back";
    EXPECT_LT(frame, 900) << "Cerberus still stands with " << boss->GetCurrentLife() << " life; it went "
                          << BossTrail();
    EXPECT_FALSE(boss->IsAlive());
    EXPECT_TRUE(hero->IsAlive()) << "the hero fell; Cerberus kept " << boss->GetCurrentLife() << " life";
    size_t gold = 0;
    for (const Item* item : InWorld<Item>())
        if (item->IsInWorld() && BossStepRecord(item->GetObjectName()) == "records/items/loot/goldpile.dbr")
            ++gold;
    // Split three ways, or two when the first pile leaves too little for two more.
    EXPECT_GE(gold, 2u) << "its gold on the ground";
}

} // namespace
} // namespace GAME
