/*
 * Stands an in-game screen up over a small fight world so that tests can drive and observe it
 * without a window. SetUp works from the bottom up: texts, textures and records are written first,
 * the game engine is made over them, then come hero, camera and ground, and last the InGameUI with
 * call recording switched on. A test then puts items down with Drop, turns world points into
 * pixels with ScreenOf and sends input through Mouse and Key. Draw empties the device's call log
 * and renders once; DrawnTexts and DrawnRects read that log, so they describe the latest Draw.
 */
#include "HudWorldFixture.h"

#include <gtest/gtest.h>

#include "Engine/Framework/Engine.h"
#include "Engine/Framework/Options.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Math/Coords.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/Scene/Camera.h"
#include "Engine/Text/LocalizationManager.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Protocol/PlayerManagerClient.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Game/Rules/TeamManager.h"
#include "Main/Hud/InGameUI.h"
#include "Support/NullCanvas.h"
#include "Support/TestFont.h"
#include "Support/WorldBuilder.h"
#include "Writers/DdsWriter.h"
#include "Writers/TexWriter.h"

namespace GAME {

namespace {

// Taking a std::string turns a literal into a text value, beside the number and bool fields that
// are written with plain braces.
GameRecordWriter::Field HudWorldText(const char* key, const std::string& value)
{
    return {key, value};
}

// The pieces of the actor box, with sizes the tests can add up.
struct HudWorldPiece
{
    const char* name;
    int width;
    int height;
};
// The two bevels differ in width (10 and 12), and so do the two fillers (16 and 20), so swapping
// left and right would shift the drawn rectangles.
constexpr HudWorldPiece kHudWorldPieces[] = {
    {"UI/UI_GenericBox_UL.tex", 8, 8},         {"UI/UI_GenericBox_UR.tex", 8, 8},
    {"UI/UI_GenericBox_LL.tex", 8, 8},         {"UI/UI_GenericBox_LR.tex", 8, 8},
    {"UI/UI_GenericBox_Top.tex", 8, 8},        {"UI/UI_GenericBox_Bottom.tex", 8, 8},
    {"UI/UI_GenericBox_Left.tex", 8, 8},       {"UI/UI_GenericBox_Right.tex", 8, 8},
    {"UI/UI_GenericBox_Bevel.tex", 10, 20},    {"UI/UI_GenericBox_BevelR.tex", 12, 20},
    {"UI/UI_GenericBox_Level.tex", 24, 20},    {"UI/UI_GenericBox_FillerLeft.tex", 16, 14},
    {"UI/UI_GenericBox_FillerRight.tex", 20, 14}, {"UI/UI_GenericSmallBox_Left.tex", 4, 20},
    {"UI/UI_GenericSmallBox_Right.tex", 4, 20}, {"UI/UI_GenericSmallBox_Middle.tex", 16, 20},
    {"UI/UI_GenericSmallBox_Health.tex", 16, 6}, {"UI/UI_GenericSmallBox_HealthEmpty.tex", 16, 6},
    {"UI/UI_GenericSmallBox_Mana.tex", 16, 6},  {"UI/UI_GenericSmallBox_ManaEmpty.tex", 16, 6},
};

} // namespace

void HudWorldTest::SetUp()
{
    // A fatal assertion in the base only leaves the base's own SetUp; the macro makes this one
    // stop too instead of building on half a world.
    ASSERT_NO_FATAL_FAILURE(FightWorldTest::SetUp());
    // Names read as their description tags.
    LocalizationManager* text = LocalizationManager::Instance();
    // The format is a single placeholder, so it adds no characters of its own to a name.
    text->AddTagToMap("SimpleStringFormat=%s0", "test", false);
    for (const char* line : {"tagPebble=Pebble", "tagShard=Shard", "tagGem=Gem", "tagStuck=Stuck", "tagSatyr=Satyr"})
        text->AddTagToMap(line, "test", false);
    animations.WriteFile(kTestFontFile, WriteTestFont());
    for (const HudWorldPiece& piece : kHudWorldPieces)
        WriteTexture(piece.name, piece.width, piece.height);
    // The label is found through a chain: the screen's record names kLabelRecord, which names
    // kLabelStyle. Normal and highlighted background differ in red alone (0.25 against 0.75), both
    // at full alpha.
    records.Record(kLabelStyle, TestFontStyle(16));
    records.Record(kLabelRecord, {HudWorldText("style", kLabelStyle),
                                  {"backgroundColorRed", kLabelBackground},
                                  {"backgroundColorAlpha", 1.0f},
                                  {"backgroundHighlightColorRed", kLabelHighlight},
                                  {"backgroundHighlightColorAlpha", 1.0f}});
    records.Record(InGameUI::kRecord, {HudWorldText("uiGroundItemRolloverStyle", kLabelRecord)});
    records.Record("Records/UI/FontStyles/ActorDescriptionName.dbr", TestFontStyle(16));
    records.Record("Records/UI/FontStyles/ActorDescriptionLevel.dbr", TestFontStyle(8));
    records.Record(GameEngine::kRecordPath,
                   {HudWorldText("rareItemColor", "^y"), HudWorldText("brokenItemColor", "^k")});
    // Fields common to the items come first and the extra ones are appended, so an item with
    // special needs lists just what sets it apart.
    const auto item = [this](const char* path, const char* tag, const char* kind,
                             std::vector<GameRecordWriter::Field> extra = {}) {
        std::vector<GameRecordWriter::Field> fields = {HudWorldText("Class", "Item"),
                                                       {"unloadedBoundingBoxExtents", 0.3f},
                                                       HudWorldText("description", tag),
                                                       HudWorldText("itemClassification", kind)};
        fields.insert(fields.end(), extra.begin(), extra.end());
        records.Record(path, fields);
    };
    // Broken and Rare have a colour in the rules record and Common has none. Stuck is Rare like
    // Gem, so apart from its name the pickup ban is the one difference between them.
    item(kPebble, "tagPebble", "Common");
    item(kShard, "tagShard", "Broken");
    item(kGem, "tagGem", "Rare");
    item(kStuck, "tagStuck", "Rare", {{"cannotPickUp", true}});
    controllerRecords.Controller("Records/Controllers/Player/PlayerController.dbr", "ControllerPlayer");
    // The rules again, over the records written above.
    MakeGameEngine();

    hero = DynamicCast<Player>(Spawn(kHero, Vec3(10, 0, 10)));
    ASSERT_NE(hero, nullptr);
    hero->SetIsControllingCharacter(true);
    hero->SetTeam(TeamManager::DefaultPlayerTeam());
    // The hero refers to its controller by id, so the pointer has to be looked up, and the
    // controller's record must be written before the hero is spawned.
    controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(gGameEngine->GetPlayerManagerClient(), nullptr);
    gGameEngine->GetPlayerManagerClient()->SetMainPlayer(hero->GetObjectId());
    camera = gGameEngine->GetCamera();
    ASSERT_NE(camera, nullptr);
    camera->SetPlayer(hero);
    camera->SetTarget(hero->GetPathPosition());
    Camera eye;
    eye.SetType(Camera::Perspective);
    eye.SetFOV(0.8f);
    // Eye and target share x = 10, so the view runs along +z, dropping 12 over 8 forward, about 56
    // degrees below level.
    eye.SetCoords(Coords::LookAt(Vec3(10, 12, 2), Vec3(10, 0, 10), Vec3(0, 1, 0)));
    camera->SetRegionCamera(eye);
    camera->SetCameraDistance(20.0f);
    WorldBlock* ground = WorldBuilder(world).Block(region, Vec3(10, -1, 10), Vec3(40, 1, 40));
    ASSERT_NE(ground, nullptr);
    // The block is there for the camera's ray to meet, not as an obstacle.
    ground->collides = false;
    StepFrames(1, 16);
    gGameEngine->SetGameLoading(false);
    gEngine->GetOptions()->SetBool(Options::lockItemPickup, false);

    ui = std::make_unique<InGameUI>(nullptr);
    ui->Update();
    const GraphicsEngine* graphics = gEngine->GetGraphicsEngine();
    ASSERT_TRUE(graphics != nullptr && graphics->GetCanvas() != nullptr);
    // This is a copy taken after the first Update. If a test changes the view later, ScreenOf goes
    // on using this one until the test stores the new one.
    viewport = ui->GetViewport();
    ASSERT_GT(viewport.GetWidth(), 0);
    control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    control->SetRecording(true);
}

void HudWorldTest::TearDown()
{
    // TearDown also runs when SetUp stopped at a failed assertion, and then control may still be
    // null.
    if (control != nullptr) {
        control->SetRecording(false);
        control->ClearCalls();
    }
    // The screen goes before the world and engine it was built over; the text manager goes last,
    // taking the tags added in SetUp with it.
    ui.reset();
    FightWorldTest::TearDown();
    LocalizationManager::Destroy();
}

void HudWorldTest::WriteTexture(const std::string& name, int width, int height)
{
    animations.WriteFile(name, WriteTex(0, std::vector<std::vector<uint8_t>>{
                                               WriteSolidDds(width, height, 200, 200, 200, 255, false)}));
}

// Mounting first makes records that a test wrote after SetUp available. Null means either that the
// record gave no item or that the world did not accept it, so callers should assert on the result.
Item* HudWorldTest::Drop(const std::string& record, float x, float z)
{
    Mount();
    Item* item = ObjectManager::Get()->CreateObjectFromFile<Item>(record);
    if (item == nullptr)
        return nullptr;
    if (!world.AddEntity(item, WorldCoords(region, Coords::FromOrigin(Vec3(x, 0, z))), true))
        return nullptr;
    return item;
}

Vec2 HudWorldTest::ScreenOf(const WorldVec3& point) const
{
    // The projection is relative to the viewport, so its corner is added: with a corner at (0,
    // 20), a projected (100, 50) becomes (100, 70).
    const Vec2 at = camera->Project(point, viewport);
    return Vec2(at.x + static_cast<float>(viewport.x), at.y + static_cast<float>(viewport.y));
}

void HudWorldTest::Mouse(int type, const Vec2& at)
{
    InputDevice::MouseEvent event;
    event.type = type;
    // The button counts as held for a left press alone; a TypeState event sent here is therefore a
    // hover and not a drag.
    event.left = type == InputDevice::MouseEvent::TypeLeftDown ? 1 : 0;
    event.x = at.x;
    event.y = at.y;
    ui->HandleMouseEvent(event);
}

void HudWorldTest::Key(int action, bool down)
{
    // Keys 100 and up are free in the default map.
    const int key = 100 + action % 40;
    // Actions 5 and 45 both map to key 105, so the binding is renewed on each call, before the
    // event is sent. Keys end at 139, below the 145 to 147 that wheel and middle button use.
    ui->GetKeyBindings().Bind(key, action, 0);
    InputDevice::ButtonEvent event;
    event.key = static_cast<decltype(event.key)>(key);
    event.released = down ? 0 : 1;
    ui->HandleKeyEvent(event);
}

void HudWorldTest::Draw()
{
    control->ClearCalls();
    ui->Render(*gEngine->GetGraphicsEngine()->GetCanvas());
}

std::vector<std::u16string> HudWorldTest::DrawnTexts() const
{
    // The size check comes before values[4], the format, is read; calls made with another format
    // are left out.
    std::vector<std::u16string> texts;
    for (const NullDeviceCall& call : control->GetCalls())
        if ((call.name == "Font::DrawText" || call.name == "Font::DrawTextW") && call.values.size() >= 6 &&
            static_cast<unsigned>(call.values[4]) == RenderFontFormatDraw)
            texts.push_back(call.text);
    return texts;
}

std::vector<Rect> HudWorldTest::DrawnRects() const
{
    // Triangle fans are skipped because they are not reported as rectangles; the rest keep their
    // drawing order.
    std::vector<Rect> rects;
    for (const NullDeviceCall& call : ShapesOf(control))
        if (call.name != "DrawTriangleFan")
            rects.push_back(RectOf(call));
    return rects;
}

} // namespace GAME
