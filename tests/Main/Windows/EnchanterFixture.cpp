/*
 * Builds the world the enchanter tests run in, and the helpers that act on it. WriteRecords adds
 * formulas, an artifact, a relic and the tab layouts to the equipment records of the character
 * window fixture, which the formulas refer to. Make creates an item in the hero's inventory, Hold
 * puts it on the cursor, and Drop joins Hold with Click to offer it to a widget. Answer queues a
 * dialog reply, and Kept and KeptOfRecord look for items afterwards. The cursor and the dialog
 * manager are shared state, so SetUp and TearDown clean up around each test.
 */
#include "EnchanterFixture.h"

#include "Game/Control/Cursor/CursorHandlerItemMove.h"
#include "Game/Items/ItemReplicaInfo.h"
#include "Engine/Records/ObjectLookup.h"
#include "Game/Rules/DialogManager.h"
#include "Main/Windows/UIEnchanterItemBox.h"

namespace GAME {

// These names are what the records below give as "Class".
GAME_REGISTER_CLASS(PicturedFormula, ItemArtifactFormula)
GAME_REGISTER_CLASS(PicturedArtifact, ItemArtifact)
GAME_REGISTER_CLASS(PicturedRelic, ItemRelic)

namespace {

using EnchanterFields = std::vector<GameRecordWriter::Field>;

// The fields common to every enchanter box: 64 by 64 at the given corner, with the same shades and
// hint. Callers append what is particular to their box.
EnchanterFields EnchanterBoxFields(int x, int y)
{
    return {{"itemX", x},
            {"itemY", y},
            {"itemXSize", 64},
            {"itemYSize", 64},
            {"backgroundShadeColorRed", 0.1f},
            {"backgroundShadeColorGreen", 0.2f},
            {"backgroundShadeColorBlue", 0.3f},
            {"backgroundShadeColorAlpha", 0.4f},
            {"failsRequirementsColorRed", 0.9f},
            {"failsRequirementsColorGreen", 0.6f},
            {"failsRequirementsColorBlue", 0.2f},
            {"failsRequirementsColorAlpha", 0.7f},
            {"rolloverStyleName", std::string("Records/Test/UI/Enchant/RolloverStyle.dbr")},
            {"textStyleName", std::string("StyleHint")},
            {"rolloverTag", std::string("tagEnchantHint")}};
}

} // namespace

// The index counts from 0 and the record names from 1, so index 0 gives Reagent1Box.dbr.
std::string EnchanterTest::ReagentBoxRecord(int index)
{
    return "Records/Test/UI/Enchant/Reagent" + std::to_string(index + 1) + "Box.dbr";
}

void EnchanterTest::WriteRecords()
{
    // The base goes first because the formulas name its ring, helm and sword records.
    CharacterWindowTest::WriteRecords();
    const std::string formula = "PicturedFormula";
    // The sword is listed the other way round, to be matched all the same.
    const std::string swordListed = "records\\test\\SWORD.dbr";
    // The third reagent asks for a prefix as well as a base name, so a plain sword is not the full
    // match. The first two name only a base.
    records.Record(kFormula, {{"Class", formula},
                              {"artifactName", std::string(kArtifact)},
                              {"artifactCreationCost", int32_t{kCost}},
                              {"reagent1BaseName", std::vector<std::string>{kRing}},
                              {"reagent2BaseName", std::vector<std::string>{kHelm}},
                              {"reagent3BaseName", std::vector<std::string>{swordListed}},
                              {"reagent3PrefixName", std::vector<std::string>{kPrefix}}});
    // The second reagent is left out on purpose, to give a gap between two listed ones. The third
    // names no prefix, so a plain sword will do.
    records.Record(kTwoReagentFormula, {{"Class", formula},
                                        {"artifactName", std::string(kArtifact)},
                                        {"artifactCreationCost", int32_t{kCost}},
                                        {"reagent1BaseName", std::vector<std::string>{kRing}},
                                        {"reagent3BaseName", std::vector<std::string>{kSword}}});
    // No record is written under the artifact name given here, which is what makes the formula a
    // bad one.
    records.Record(kBadFormula, {{"Class", formula},
                                 {"artifactName", std::string("Records/Test/Enchant/Missing.dbr")},
                                 {"reagent1BaseName", std::vector<std::string>{kRing}}});
    records.Record(kArtifact, {{"Class", std::string("PicturedArtifact")}, {"itemCost", int32_t{2000}}});
    records.Record(kRelic, {{"Class", std::string("PicturedRelic")}, {"completedRelicLevel", int32_t{1}},
                            {"sword", true}});
    // A cost that does not divide evenly: the recovery factor of 0.25 set below makes 250.75 of
    // 1003, so the handling of the fraction can be seen.
    records.Record(kCostlySword, {{"Class", std::string("PicturedSword")},
                                  {"itemClassification", std::string("Common")},
                                  {"itemCost", int32_t{1003}}});
    records.Record(kPrefix, {{"characterStrength", std::vector<float>{3.0f}}});
    // Weapons priced as their records say: without a cost equation an item costs nothing.
    records.Record("Records/Game/ItemCost.dbr", {{"Class", std::string("ItemCost")},
                                                 {"weaponCostEquation", std::string("itemBaseCost+0")}});
    records.Record("Records/ZIrad/Game/GameEngine.dbr", {{"enchanterRecoveryFactor", 0.25f}});

    records.Record(kFormulaBox, EnchanterBoxFields(100, 100));
    // The boxes start at x 200, 280 and 360. Being 64 wide, they leave gaps of 16, so a point
    // belongs to one box at most.
    for (int i = 0; i < 3; ++i) {
        EnchanterFields reagent = EnchanterBoxFields(200 + 80 * i, 100);
        // Each state of a reagent box has a style name of its own, so a test can tell from the
        // styles alone which lines a rollover holds.
        reagent.insert(reagent.end(), {{"textStyleNameDisplay", std::string("StyleName")},
                                       {"rolloverTagNotAvailable", std::string("tagNotCarried")},
                                       {"textStyleNameNoAvailable", std::string("StyleNone")},
                                       {"rolloverTagNoFormula", std::string("tagNoFormula")},
                                       {"textStyleNoFormula", std::string("StyleNoFormula")}});
        records.Record(ReagentBoxRecord(i), reagent);
    }
    EnchanterFields artifactBox = EnchanterBoxFields(500, 100);
    artifactBox.push_back({"rolloverTagFull", std::string("tagTakeArtifact")});
    records.Record(kArtifactBox, artifactBox);
    records.Record(kRecoveryBox, EnchanterBoxFields(100, 300));
    // The sensing area runs from 50 to 650 across and from 50 to 250 down. It takes in the
    // formula, reagent and artifact boxes with room to spare, so a test can point inside it and
    // still miss every box.
    records.Record(kArtifactTab, {{"autoSenseX", 50.0f},
                                  {"autoSenseY", 50.0f},
                                  {"autoSenseXSize", 600.0f},
                                  {"autoSenseYSize", 200.0f},
                                  {"artifactFormulaBox", std::string(kFormulaBox)},
                                  {"reagent1Box", ReagentBoxRecord(0)},
                                  {"reagent2Box", ReagentBoxRecord(1)},
                                  {"reagent3Box", ReagentBoxRecord(2)},
                                  {"artifactBox", std::string(kArtifactBox)}});
    records.Record(kRecoveryTab, {{"recoveryBox", std::string(kRecoveryBox)}});
    records.Record("Records/Test/UI/Enchant/Base.dbr", {{"Class", std::string("UIRecordBitmap")},
                                                       {"bitmapName", std::string("Textures/Cell.dds")}});
    // The window starts at the origin and is large enough for all the boxes: the artifact box ends
    // at x 564 and the recovery box at y 364.
    records.Record(kEnchanterWindow, {{"windowDefaultX", 0},
                                      {"windowDefaultY", 0},
                                      {"windowDefaultExtentX", 700},
                                      {"windowDefaultExtentY", 500},
                                      {"enchanterBaseBitmap", std::string("Records/Test/UI/Enchant/Base.dbr")},
                                      {"enchanterArtifactTab", std::string(kArtifactTab)},
                                      {"enchanterRecoverTab", std::string(kRecoveryTab)}});
}

void EnchanterTest::SetUp()
{
    ASSERT_NO_FATAL_FAILURE(CharacterWindowTest::SetUp());
    // Drops any dialogs or replies left in the manager, since tests count the open dialogs and
    // expect their own on top.
    gGameEngine->GetDialogManager().Clear();
}

void EnchanterTest::TearDown()
{
    // A held item's handler keeps a pointer to the hero, so it leaves the cursor before the base
    // takes the hero's world down.
    Cursor().SetCursorHandler(nullptr);
    CharacterWindowTest::TearDown();
}

Item* EnchanterTest::Make(const std::string& record, const std::string& prefix, const std::string& relic)
{
    ItemReplicaInfo info;
    info.baseName = record;
    info.prefixName = prefix;
    info.relicName = relic;
    // A fixed seed keeps the item the same from run to run.
    info.seed = 7;
    Item* item = Item::CreateItem(info);
    // A fatal assertion cannot be used in a function that returns a value, so a failed creation is
    // reported here and null goes back to the caller.
    EXPECT_NE(item, nullptr) << record;
    if (item != nullptr)
        hero->GetInventory().AddItemToInventory(item->GetObjectId(), true);
    return item;
}

// The item must not be null, as its id is read without a check. The handler is given to the cursor
// and not deleted here.
void EnchanterTest::Hold(Item* item)
{
    auto* handler = new CursorHandlerItemMove();
    handler->SetPlayer(hero);
    handler->SetId(item->GetObjectId());
    Cursor().SetCursorHandler(handler, true);
}

// Gives 0 when the cursor has no handler.
uint32_t EnchanterTest::HeldId()
{
    CursorHandler* handler = Cursor().GetCursorHandler();
    return handler != nullptr ? handler->GetId() : 0;
}

// The result says whether the widget handled the event. The call needs somewhere to put the widget
// that took it, but that is not passed on.
bool EnchanterTest::Click(UIWidget& widget, float x, float y, int type, const Vec2& offset)
{
    UIWidget* taker = nullptr;
    return widget.HandleMouseEvent(Mouse(x, y, type), offset, &taker);
}

void EnchanterTest::Drop(UIWidget& widget, float x, float y, Item* item)
{
    Hold(item);
    Click(widget, x, y);
    // The cursor is emptied whether or not the widget took the item, so a refused drop shows only
    // in the box staying empty.
    Cursor().SetCursorHandler(nullptr);
}

// The reply must carry the party the question was asked under. It is only queued here, and the
// asker acts on it when it next looks.
void EnchanterTest::Answer(int party, bool yes)
{
    DialogManager::YesNoResponse response;
    response.party = party;
    response.answer = yes;
    gGameEngine->GetDialogManager().AddResponse(response);
}

bool EnchanterTest::Kept(uint32_t id)
{
    // Refused at the start, as 0 would otherwise match any slot that reports no item as 0.
    if (id == 0)
        return false;
    if (InBags(id))
        return true;
    // Walks the slots by number with both ends included, which relies on the locations from Head
    // to Artifact being consecutive.
    for (int location = EquipmentCtrlLocation_Head; location <= EquipmentCtrlLocation_Artifact; ++location)
        if (Equipment().GetItem(static_cast<EquipmentCtrlLocation>(location)) == id)
            return true;
    return false;
}

// Finds an item by record instead of id. The bags are gathered before the equipment, so an item in
// the bags is returned ahead of a worn one of the same record, and 0 means none was found.
uint32_t EnchanterTest::KeptOfRecord(const std::string& record)
{
    std::vector<uint32_t> kept;
    for (const auto& [id, place] : Bags().GetInventoryInSack(-1))
        kept.push_back(id);
    for (int location = EquipmentCtrlLocation_Head; location <= EquipmentCtrlLocation_Artifact; ++location)
        kept.push_back(Equipment().GetItem(static_cast<EquipmentCtrlLocation>(location)));
    // Ids that lead to no object, as for an empty slot, are skipped. The names are compared by the
    // reagent box's own rule, which lets them differ in case and slashes.
    for (uint32_t id : kept)
        if (const Item* item = FindObject<Item>(id);
            item != nullptr && UIEnchanterReagentBox::SameRecordName(record, item->GetObjectName()))
            return id;
    return 0;
}

// Keeps the order of the lines, so a comparison checks their sequence as well as their styles.
std::vector<std::string> EnchanterTest::Styles(const UIRolloverRequest& request)
{
    std::vector<std::string> styles;
    for (const GameTextString& line : request.lines)
        styles.push_back(line.styleName);
    return styles;
}

} // namespace GAME
