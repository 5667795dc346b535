#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Display/InputDevice.h"
#include "Game/Items/Inventory/HotSlotOption.h"
#include "Game/Rules/GameEngine.h"
#include "Support/EngineFixture.h"
#include "Support/Game/RecordingLocalization.h"
#include "Support/GameRecordWriter.h"
#include "Support/NullDevice.h"

namespace GAME {

class InGameUI;
class Player;
class UIPlayerHud;

// An option whose status, cooldown and count the test sets; it counts its
// activations and, when asked, waits for a target.
class ScriptedHotSlotOption : public HotSlotOption
{
public:
    explicit ScriptedHotSlotOption(int tag) : HotSlotOption(SLOT_TYPE_SKILL), tag(tag) {}

    bool operator==(const HotSlotOption& other) const override;
    void Activate(bool& targetingNeeded, bool& activated) override;
    float GetCooldownCompletion() const override { return completion; }
    HotSlotOptionStatus GetStatus() const override { return status; }
    const char* GetBitmapNameUp() const override { return "Test/HotSlots/Face.tex"; }
    const char* GetBitmapNameDown() const override { return "Test/HotSlots/Face.tex"; }
    int GetNumberAvailable() const override { return count; }
    void GetRolloverText(std::vector<GameTextLine>& lines) const override;
    std::unique_ptr<HotSlotOption> Clone() const override;

    int tag;
    int status = 1;
    float completion = 0.0f;
    int count = -1;
    bool wantsTarget = false;
    int activations = 0;
};

// A headless engine, a hero with real skills made by our record writer and
// the in-game screen over a HUD layout of our own.
//
// Skills (all learned unless said): Strike (weapon attack: primary), Bolt
// (projectile: primary and secondary), Wall (defensive wall: secondary),
// Aura (passive: neither), Unlearned (weapon attack at level 0), and
// Extra1..Extra6 (weapon attacks), plus the hero's two default attacks.
//
// The toolbar is 1024 x 64 at the bottom (origin (0, 704)); hot slot n
// (1..10) of both bars sits at (100 + 50 n, 10) of it, the primary button at
// (20, 10) and the secondary at (60, 10), all 40 x 40. The chooser keeps no
// offsets, separates icons by 4 (across) and 2 (down); a pick icon is its
// 32 x 32 picture (40 x 40 for a skill or potion) and a 20 wide label.
class HotSlotFixture : public EngineFixture
{
protected:
    static constexpr const char* kHero = "Records/Test/HotSlots/Hero.dbr";
    static constexpr const char* kStrike = "Records/Test/HotSlots/Strike.dbr";
    static constexpr const char* kBolt = "Records/Test/HotSlots/Bolt.dbr";
    static constexpr const char* kWall = "Records/Test/HotSlots/Wall.dbr";
    static constexpr const char* kAura = "Records/Test/HotSlots/Aura.dbr";
    static constexpr const char* kUnlearned = "Records/Test/HotSlots/Unlearned.dbr";
    static constexpr const char* kChooser = "Records/Test/HotSlots/Chooser.dbr";
    // The same chooser with 400-wide labels, three columns too wide for the screen.
    static constexpr const char* kWideChooser = "Records/Test/HotSlots/WideChooser.dbr";
    static constexpr const char* kSlotRecord = "Records/Test/HotSlots/Slot.dbr";
    static constexpr int kExtraSkills = 6;
    static constexpr float kToolbarY = 704.0f;

    void SetUp() override;
    void TearDown() override;
    // The engine, the hero with its skills, and the in-game screen over it.
    Player* Start();

    uint32_t SkillId(const char* record) const;
    // The screen centre of bar slot n (0..9).
    static Vec2 SlotCentre(int n);
    static InputDevice::MouseEvent Mouse(float x, float y, int type, bool ctrl = false);
    // The option of that player slot, as the slot controller holds it.
    ScriptedHotSlotOption* Scripted(unsigned slot) const;
    // Puts a scripted option (with that tag) into a player slot.
    ScriptedHotSlotOption* PutScripted(unsigned slot, int tag);
    UIPlayerHud& Hud() const;

    GameRecordWriter records;
    NullDeviceControl* control = nullptr;
    std::unique_ptr<GameEngine> rules;
    std::unique_ptr<RecordingLocalization> texts;
    std::unique_ptr<InGameUI> ui;
    Player* hero = nullptr;

private:
    void WriteTexture(const std::string& name, int width, int height);
};

} // namespace GAME
