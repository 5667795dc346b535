// The figure that shows another player in a front-end scene, over the demo's
// hero records and items in a region of the test's own: one figure per doll,
// dressed from the reported items, hidden until the next update, turning in
// place, and nothing done once the figure has gone.
#include <cctype>
#include <cmath>
#include <string>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Framework/GameInfo.h"
#include "Engine/Models/Actor.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/Region.h"
#include "Engine/World/WorldCoords.h"
#include "Game/Items/EquipManager.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Main/Menus/MenuPaperDoll.h"
#include "MenuManagerFixture.h"

namespace GAME {
namespace {

// Record names compare without regard to case or separator.
bool PaperDollSameRecord(const std::string& a, const std::string& b)
{
    // Works on its own copy of the text, so the arguments stay as they are: "Records\Items" and
    // "records/items" both become "records/items". The cast to unsigned char is required because
    // tolower is undefined for negative values, which a plain char can hold.
    auto fold = [](std::string text) {
        for (char& c : text)
            c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    return fold(a) == fold(b);
}

// Follows a doll's figure through its life in a small region: SetPlayer makes and dresses it
// hidden, Update shows it, Rotate turns it, and Clear or another SetPlayer lets it go. The doll
// knows its figure by an object id, with 0 for none, and looks it up when asked. Letting go only
// queues the object for destruction, so tests call DestroyPendingObjects before they check that it
// has gone. The fixture owns the dolls and the region they point to, and the dolls have to go
// first.
class PaperDollTest : public MenuManagerFixture
{
protected:
    void SetUp() override
    {
        // A fatal failure inside a called function returns only from that function. The wrapper
        // ends SetUp as well, so no region is made after a failed start.
        ASSERT_NO_FATAL_FAILURE(MenuManagerFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(StartOnMenus());
        region = std::make_unique<Region>(ABBox(Vec3(50.0f, 50.0f, 50.0f), Vec3(50.0f, 50.0f, 50.0f)));
    }
    void TearDown() override
    {
        // The order matters: the dolls let go of their figures, the queued figures are destroyed
        // while their region still exists, and then the region goes. The base comes last because
        // the object manager is needed until then.
        dolls.clear();
        ObjectManager::Get()->DestroyPendingObjects(static_cast<uint32_t>(-1));
        region.reset();
        MenuManagerFixture::TearDown();
    }
    MenuPaperDoll& Doll(Region* where, const Vec3& offset = Vec3(0.0f, 0.0f, 0.0f))
    {
        // Each doll has its own heap allocation, so a reference handed out earlier stays valid
        // when the vector grows. It ends when the doll is taken out of the list.
        dolls.push_back(std::make_unique<MenuPaperDoll>(where, offset, 1.0f, true));
        return *dolls.back();
    }
    static std::vector<GameInfoAttachedInventoryItem> Armed()
    {
        // The sword comes before the shield, and the first test expects the worn items back in
        // this order.
        return {GameInfoAttachedInventoryItem("Records/Items/Sword.dbr", EquipLocations_RightHand),
                GameInfoAttachedInventoryItem("Records/Items/Shield.dbr", EquipLocations_LeftHand)};
    }
    static std::vector<std::string> WornRecords(const Player& figure)
    {
        std::vector<std::string> records;
        // An id that no longer leads to an Item is skipped, so the result can be shorter than the
        // attached list. Check its size before indexing.
        for (const EquipManagerContainer& worn : figure.GetAttachedItems())
            if (const Item* item = ObjectManager::Get()->GetObject<Item>(worn.itemId))
                records.push_back(item->GetObjectName());
        return records;
    }
    // The qualified name calls Entity's own GetVisibility without virtual dispatch, so an override
    // further down could not change the answer.
    static bool Hidden(Actor& actor) { return actor.Entity::GetVisibility() == VisibilityHidden; }
    // Coordinates within the region, which can be compared directly with the offset the doll was
    // given.
    static Coords Placement(const Player& figure) { return figure.GetCoords().GetRegionCoords(); }

    // Declared before the dolls on purpose to be kept so: members are destroyed in reverse order,
    // and the dolls must not outlive the region.
    std::unique_ptr<Region> region;
    std::vector<std::unique_ptr<MenuPaperDoll>> dolls;
};

TEST_F(PaperDollTest, AFigureIsMadeFromTheSexsRecordAndDressedFromTheReportedItems)
{
    struct Case {
        const char* what;
        bool isMale;
        std::vector<GameInfoAttachedInventoryItem> items;
        const char* record;
        size_t worn;
    };
    const Case cases[] = {
        {"armed man", true, Armed(), MenuPaperDoll::kMaleRecord, 2},
        {"undressed woman", false, {}, MenuPaperDoll::kFemaleRecord, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new doll for each case. The earlier one stays in the fixture's list, so the second
        // figure is made while the first still stands in the region.
        MenuPaperDoll& doll = Doll(region.get(), Vec3(1.0f, 0.0f, 2.0f));
        doll.SetPlayer(c.items, c.isMale, "Creatures/PC/TunicBlue.tex");
        Player* figure = doll.GetPlayer();
        ASSERT_NE(figure, nullptr);
        EXPECT_EQ(doll.GetFigureId(), figure->GetObjectId());
        EXPECT_TRUE(PaperDollSameRecord(figure->GetObjectName(), c.record)) << figure->GetObjectName();
        EXPECT_EQ(figure->GetPlayerTexture(), "Creatures/PC/TunicBlue.tex");
        EXPECT_EQ(figure->GetAttachedItems().size(), c.worn);
        if (c.worn == 2) {
            const std::vector<std::string> records = WornRecords(*figure);
            ASSERT_EQ(records.size(), 2u);
            EXPECT_TRUE(PaperDollSameRecord(records[0], "Records/Items/Sword.dbr")) << records[0];
            EXPECT_TRUE(PaperDollSameRecord(records[1], "Records/Items/Shield.dbr")) << records[1];
        }
        // Standing at the offset, facing the region's own way.
        EXPECT_EQ(figure->GetRegion(), region.get());
        const Coords placed = Placement(*figure);
        EXPECT_NEAR(placed.origin.x, 1.0f, 1e-4f);
        EXPECT_NEAR(placed.origin.z, 2.0f, 1e-4f);
        EXPECT_NEAR(placed.zAxis.z, 1.0f, 1e-4f);
        EXPECT_NEAR(placed.xAxis.x, 1.0f, 1e-4f);

        // Hidden until the next update, then shown and fading in.
        EXPECT_TRUE(Hidden(*figure));
        // The effect waits together with the figure: one Update both shows it and starts the fade,
        // so neither may happen before.
        EXPECT_TRUE(doll.IsEffectPending());
        doll.Update();
        EXPECT_FALSE(Hidden(*figure));
        EXPECT_FALSE(doll.IsEffectPending());
        ASSERT_NE(figure->GetMeshInstance(), nullptr);
        EXPECT_TRUE(figure->GetMeshInstance()->GetIsUnDissolving());
    }
}

TEST_F(PaperDollTest, ASecondFigureReplacesTheFirstAndClearingRemovesIt)
{
    ObjectManager& objects = *ObjectManager::Get();
    MenuPaperDoll& doll = Doll(region.get());
    doll.SetPlayer(Armed(), true, "");
    const uint32_t first = doll.GetFigureId();
    ASSERT_NE(first, 0u);
    // The second figure differs in sex and has no items, and it is set without a Clear in between,
    // so SetPlayer itself has to let the first one go.
    doll.SetPlayer({}, false, "");
    const uint32_t second = doll.GetFigureId();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(objects.GetObject(first), nullptr);
    // Destroying the queued objects must take only the replaced figure; the new one is still found
    // and stands in the region.
    ASSERT_NE(doll.GetPlayer(), nullptr);
    EXPECT_EQ(doll.GetPlayer()->GetRegion(), region.get());

    doll.Clear();
    EXPECT_EQ(doll.GetFigureId(), 0u);
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(objects.GetObject(second), nullptr);

    // Clearing or destroying a doll without a figure touches nothing.
    const unsigned before = objects.GetNumObjects();
    doll.Clear();
    EXPECT_EQ(doll.GetFigureId(), 0u);
    // Made and dropped without a SetPlayer, which runs the destructor of a doll that never had a
    // figure.
    dolls.push_back(std::make_unique<MenuPaperDoll>(region.get(), Vec3(), 1.0f, false));
    dolls.pop_back();
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(objects.GetNumObjects(), before);
}

TEST_F(PaperDollTest, RotatingTurnsInPlaceAndAFullTurnComesBack)
{
    // The offset is away from the region's origin so that a turn about that origin, rather than
    // about the figure's own place, would move it and be noticed.
    MenuPaperDoll& doll = Doll(region.get(), Vec3(3.0f, 0.0f, -2.0f));
    doll.SetPlayer(Armed(), true, "");
    Player* figure = doll.GetPlayer();
    ASSERT_NE(figure, nullptr);
    const Coords start = Placement(*figure);
    struct Case {
        float angle;
        float facingZ;  // of the z axis after the turn, from the start
    };
    const float pi = 3.14159265f;
    // The turns add up, and facingZ is the cosine of their sum: pi / 2 gives 0, another pi / 2
    // makes pi and gives -1, and pi more makes 2 pi and gives 1.
    for (const Case c : {Case{pi / 2.0f, 0.0f}, Case{pi / 2.0f, -1.0f}, Case{pi, 1.0f}}) {
        SCOPED_TRACE(c.angle);
        doll.Rotate(c.angle);
        const Coords now = Placement(*figure);
        EXPECT_NEAR(now.zAxis.z, c.facingZ, 1e-4f);
        EXPECT_NEAR(now.yAxis.y, 1.0f, 1e-4f);
        EXPECT_NEAR(now.origin.x, start.origin.x, 1e-4f);
        EXPECT_NEAR(now.origin.y, start.origin.y, 1e-4f);
        EXPECT_NEAR(now.origin.z, start.origin.z, 1e-4f);
    }
    // A whole turn in one step.
    doll.Rotate(2.0f * pi);
    // By now the figure has turned by 4 pi in all, so error piling up over the four steps would
    // show here too.
    const Coords back = Placement(*figure);
    EXPECT_NEAR(back.xAxis.x, start.xAxis.x, 1e-4f);
    EXPECT_NEAR(back.zAxis.x, start.zAxis.x, 1e-4f);
    EXPECT_NEAR(back.zAxis.z, start.zAxis.z, 1e-4f);
    EXPECT_NEAR(back.origin.x, 3.0f, 1e-4f);
    EXPECT_NEAR(back.origin.z, -2.0f, 1e-4f);
}

TEST_F(PaperDollTest, AFigureGoneByOtherMeansOrNoRegionLeavesNothingToDo)
{
    ObjectManager& objects = *ObjectManager::Get();
    MenuPaperDoll& doll = Doll(region.get());
    doll.SetPlayer({}, true, "");
    Player* figure = doll.GetPlayer();
    ASSERT_NE(figure, nullptr);
    const uint32_t id = doll.GetFigureId();
    // The figure is taken out and destroyed behind the doll's back, so the doll still holds an id
    // that leads nowhere.
    region->RemoveEntity(figure);
    objects.DestroyObjectEx(figure, __FILE__, __LINE__);
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(doll.GetPlayer(), nullptr);
    doll.Rotate(1.0f);
    doll.Update();
    // Rotate and Update leave the dead id alone; only the Clear below sets it back to 0.
    EXPECT_EQ(doll.GetFigureId(), id);
    doll.Clear();
    EXPECT_EQ(doll.GetFigureId(), 0u);

    // Without a region no figure is made.
    const unsigned before = objects.GetNumObjects();
    MenuPaperDoll& loose = Doll(nullptr);
    loose.SetPlayer(Armed(), true, "");
    loose.Rotate(1.0f);
    EXPECT_EQ(loose.GetFigureId(), 0u);
    objects.DestroyPendingObjects(static_cast<uint32_t>(-1));
    EXPECT_EQ(objects.GetNumObjects(), before);
}

} // namespace
} // namespace GAME
