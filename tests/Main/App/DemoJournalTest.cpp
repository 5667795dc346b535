// The journal in the program on the demo data set: once the keeper gives the errand, the
// journal's tree names the quest in full.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Graphics/GraphicsFont.h"
#include "Engine/Graphics/StyleManager.h"
#include "Engine/Records/ObjectManager.h"
#include "Engine/World/World.h"
#include "Game/Control/ControllerPlayer.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Player.h"
#include "Game/Quests/QuestRepository.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UIPlayerHud.h"
#include "Main/Windows/UIWindowQuest.h"
#include "Support/FakeClock.h"
#include "Support/NullCanvas.h"
#include "Support/NullDevice.h"
#include "Support/ProgramFixture.h"
#include "Support/RecordingAudioBackend.h"

namespace GAME {
namespace {

// Plays the program by hand on a fake clock, so the hero's talk with the keeper and the windows
// that follow pass without real waiting. The test talks to the keeper through the hero's
// controller, waits for the dialog to close, opens the quest window on its journal tab and draws
// that window once by itself. What the headless device recorded of that drawing, texts and
// clipping rectangles, is then measured to see that the quest's name fits the tree.
class DemoJournalTest : public ProgramFixture
{
protected:
    // Moves the clock by 100 before each pass, so Frames(10) moves it by 1000 in all. This drives
    // the program because the test hands the same clock to EnterWorld.
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame) {
            clock.Advance(100);
            game->RunPass();
        }
    }
    FakeClock clock;
};

TEST_F(DemoJournalTest, TheTreeNamesTheQuestInFull)
{
    Player* hero = EnterWorld(&clock);
    ASSERT_NE(hero, nullptr);
    Frames(10);
    Npc* keeper = nullptr;
    std::vector<Entity*> entities;
    gEngine->GetWorld()->GetEntities(entities, EntityListAll);
    // Names are compared in lower case and with either slash, so the spelling of the record's path
    // does not matter. The loop does not stop at a match: with several keepers the last one found
    // is used.
    for (Entity* entity : entities)
        if (auto* npc = DynamicCast<Npc>(entity); npc != nullptr && [&] { std::string n = npc->GetObjectName(); for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); return n.find("creatures/keeper.dbr") != std::string::npos || n.find("creatures\\keeper.dbr") != std::string::npos; }())
            keeper = npc;
    ASSERT_NE(keeper, nullptr);
    auto* controller = ObjectManager::Get()->GetObject<ControllerPlayer>(hero->GetControllerId());
    ASSERT_NE(controller, nullptr);
    controller->ChatWithNPC(keeper->GetObjectId());
    // The limit of 600 frames keeps the test from hanging if the dialog stays open. No sound card
    // plays the voice to its end, so the test ends the voice samples itself after the 31st frame.
    for (int frame = 0; frame < 600 && QuestRepository::Get()->IsDialogWindowOpen(); ++frame) {
        Frames(1);
        if (frame == 30)
            RecordingAudioBackend::EndEngineSamplesFrom("/Voice/");
    }
    Frames(5);
    UIPlayerHud* hud = game->GetInGameUI()->GetPlayerHud();
    hud->ShowWindow(HudWindow::Quest, true);
    Frames(5);
    auto* quests = dynamic_cast<UIWindowQuest*>(hud->GetWindow(HudWindow::Quest));
    ASSERT_NE(quests, nullptr);
    quests->SelectMainTab(UIWindowQuest::TabJournal);
    Frames(5);
    NullDeviceControl* control = GetNullDevice();
    ASSERT_NE(control, nullptr);
    // Passes run by Frames are recorded too; clearing here leaves only the calls of the single
    // Render below.
    control->ClearCalls();
    quests->Render(*gEngine->GetGraphicsEngine()->GetCanvas(), Vec2(), 1.0f);
    // The clipping rectangles set while drawing, and the quest's name where the tree draws it
    // (left of the journal's page).
    std::vector<Rect> clips;
    for (const NullDeviceCall& call : control->GetCalls("SetClippingRect"))
        clips.push_back(Rect(static_cast<float>(call.values[0]), static_cast<float>(call.values[1]),
                             static_cast<float>(call.values[2]), static_cast<float>(call.values[3])));
    const FontStyle* style = StyleManager::Get()->FindStyle("Records/UI/FontStyles/WhiteArial.dbr");
    const FontStyle* plain = StyleManager::Get()->FindStyle("Records/UI/FontStyles/Normal.dbr");
    ASSERT_TRUE(style != nullptr && plain != nullptr && style->font != nullptr && plain->font != nullptr);
    const std::u16string name = u"The Keeper's Errand";
    // The name may be drawn in either style, so the wider measure is taken and the check below
    // holds for both.
    const float width = static_cast<float>(std::max(style->font->GetTextWidth(name, style->size, style->style),
                                                    plain->font->GetTextWidth(name, plain->size, plain->style)));
    int named = 0;
    for (const NullDeviceCall& call : control->GetCalls("Font::DrawTextW")) {
        const float x = static_cast<float>(call.values[0]);
        const float y = static_cast<float>(call.values[1]);
        // Other texts, draws at exactly x 0 and draws from x 300 rightward are not counted as the
        // tree's.
        if (call.text != name || x == 0.0f || x >= 300.0f)
            continue;
        ++named;
        // The tree's own clip: the smallest holding the text's start.
        const Rect* clip = nullptr;
        // Clips are not recorded as belonging to a text, so the narrowest one holding its start is
        // chosen: of clips 800 and 260 wide around the same point, the second sets the edge.
        for (const Rect& r : clips)
            if (r.Contains(Vec2(x, y)) && (clip == nullptr || r.width < clip->width))
                clip = &r;
        ASSERT_NE(clip, nullptr);
        // For example, a name 150 wide drawn at 40 ends at 190 and fits a clip from 20 to 220.
        EXPECT_LE(x + width, clip->x + clip->width) << "the name runs " << x + width - (clip->x + clip->width)
                                                    << " pixels past the tree's edge";
    }
    // Without this a tree that never draws the name would pass, since the loop would have checked
    // nothing.
    EXPECT_GE(named, 1) << "the tree names the quest";
}

} // namespace
} // namespace GAME
