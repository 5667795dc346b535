#pragma once

#include <string>
#include <vector>

#include "Game/Items/ItemArtifact.h"
#include "Game/Items/ItemArtifactFormula.h"
#include "Game/Items/ItemRelic.h"
#include "Main/Widgets/InGame/UIRolloverRequest.h"
#include "CharacterWindowFixture.h"

namespace GAME {

// A formula and an artifact of the test items' one-cell picture, so they fit
// the bags.
class PicturedFormula : public ItemArtifactFormula
{
    GAME_DECLARE_CLASS(PicturedFormula)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

class PicturedArtifact : public ItemArtifact
{
    GAME_DECLARE_CLASS(PicturedArtifact)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

// A relic of the same picture, so a relic parted from an item fits the bags.
class PicturedRelic : public ItemRelic
{
    GAME_DECLARE_CLASS(PicturedRelic)

public:
    GraphicsTexture* GetBitmap() const override { return BitmapItem::DefaultPicture(); }
};

// The carrying hero with an artifact formula wanting a ring, a helm and a
// sword (cost 500), its artifact, a relic for swords, a sword costing 1003,
// a recovery factor of 0.25 and the layout records of the enchanter's boxes,
// tabs and window.
class EnchanterTest : public CharacterWindowTest
{
protected:
    static constexpr const char* kFormula = "Records/Test/Enchant/Formula.dbr";
    // Reagent 2 has no base list.
    static constexpr const char* kTwoReagentFormula = "Records/Test/Enchant/TwoReagents.dbr";
    // Names an artifact record that does not exist.
    static constexpr const char* kBadFormula = "Records/Test/Enchant/BadFormula.dbr";
    static constexpr const char* kArtifact = "Records/Test/Enchant/Artifact.dbr";
    static constexpr const char* kRelic = "Records/Test/Enchant/Relic.dbr";
    static constexpr const char* kCostlySword = "Records/Test/Enchant/CostlySword.dbr";
    static constexpr const char* kPrefix = "Records/Test/Enchant/PrefixKeen.dbr";
    static constexpr int kCost = 500;
    // Boxes of 64 x 64: formula at (100, 100), reagents at (200, 100),
    // (280, 100) and (360, 100), artifact at (500, 100), recovery at (100, 300).
    static constexpr const char* kFormulaBox = "Records/Test/UI/Enchant/FormulaBox.dbr";
    static constexpr const char* kArtifactBox = "Records/Test/UI/Enchant/ArtifactBox.dbr";
    static constexpr const char* kRecoveryBox = "Records/Test/UI/Enchant/RecoveryBox.dbr";
    static constexpr const char* kArtifactTab = "Records/Test/UI/Enchant/ArtifactTab.dbr";
    static constexpr const char* kRecoveryTab = "Records/Test/UI/Enchant/RecoveryTab.dbr";
    static constexpr const char* kEnchanterWindow = "Records/Test/UI/Enchant/Window.dbr";
    static std::string ReagentBoxRecord(int index);

    void WriteRecords() override;
    void SetUp() override;
    void TearDown() override;

    // A fresh item of the record and affixes, carried by the hero but in no bag.
    Item* Make(const std::string& record, const std::string& prefix = "", const std::string& relic = "");
    // Puts the item on the cursor as the inventory would.
    void Hold(Item* item);
    uint32_t HeldId();
    // A left press (or another event type) at the point.
    bool Click(UIWidget& widget, float x, float y, int type = InputDevice::MouseEvent::TypeLeftDown,
               const Vec2& offset = Vec2());
    // A press at the box's centre with the item held: the box takes it.
    void Drop(UIWidget& widget, float x, float y, Item* item);
    void Answer(int party, bool yes);
    // In the bags or worn: the controller took the item back (equipment goes
    // to a free slot first).
    bool Kept(uint32_t id);
    // The id of the item of that record the hero keeps; 0 when none.
    uint32_t KeptOfRecord(const std::string& record);
    static std::vector<std::string> Styles(const UIRolloverRequest& request);
};

} // namespace GAME
