#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Core/Timer.h"
#include "Engine/Math/Color.h"
#include "Main/Menus/CreditsText.h"
#include "Main/Widgets/MenuWindow.h"

namespace GAME {

class MenuButton;
class SoundPak;

// The records of the monster parade, in their fixed order.
std::vector<std::string> BuildParadeList();
// Shuffles in place with the engine's 15-bit generator: from the last index
// down, each element swaps with one at or before it.
void ShuffleRecords(std::vector<std::string>& records);

// Menu state 7: the credits scroll up the right of the screen over the
// night-lit backdrop; once the game has been won on this machine (the marker
// file exists) monsters are shown one at a time in the backdrop, each
// dissolving in and out. Leaving goes back to the main menu, or after a won
// game to the campaign's play menu with word of an unlocked difficulty.
class MenuCreditsMenu : public MenuWindow
{
public:
    struct TextStyle
    {
        float size;
        Color colour;
        int heading;
        bool shadow;
        bool filter;
    };

    static constexpr const char* kCreditsFile = "credits.txt";
    static constexpr const char* kMarkerFile = "KV.dhx";
    static constexpr const char* kMarkerText = "Congratulations on beating Kestrova!";
    static constexpr const char* kFirstMonster = "records\\creature\\monster\\zombie\\am_soldier_09.dbr";
    static constexpr const char* kDissolveSound = "Records/Sounds/Soundpak/UI/TitleMonsterDissolvePak.dbr";
    static constexpr const char* kDissolveTexture = "System/Textures/Cloud.tex";
    static constexpr float kScrollSpeed = 0.04f;  // pixels per millisecond
    static constexpr float kLineSpacing = 1.1f;
    static constexpr float kTallestMonster = 2.5f;
    static constexpr int kWaitBeforeFirst = 4000;
    static constexpr int kDissolveOutAt = 6201;
    static constexpr int kShownFor = 7001;
    static constexpr int kPauseBetween = 2500;

    // Adds itself to the root.
    MenuCreditsMenu(MenuWindow* root, MenuManager* owner);
    ~MenuCreditsMenu() override;

    bool HandleKeyEvent(const InputDevice::ButtonEvent& event) override;
    void OnButtonEvent(MenuButton* button) override;
    // The text, the parade and their timing, every frame.
    void RenderBackground(GraphicsCanvas* canvas) override;

    void LoadCredits();
    void Leave();
    void SpawnMonster();
    // Shows one record's monster; false, with nothing shown, for a record
    // that is missing or not a monster, or without a backdrop.
    bool SpawnRecord(const std::string& record);
    void RemoveMonster();
    void DissolveIn();
    void DissolveOut();

    static const TextStyle& GetStyle(int style);
    static std::string GetMarkerPath();
    // The credits text's lines after a frame at this screen height with the
    // text scrolled for `elapsed` ms: each line's top.
    static std::vector<float> LayOut(const std::vector<CreditsLine>& lines, float screenHeight, int elapsed);

    const std::vector<CreditsLine>& GetLines() const { return lines; }
    bool IsParadeEnabled() const { return paradeEnabled; }
    uint32_t GetParadeMonster() const { return paradeMonster; }
    int GetParadePhase() const { return paradePhase; }
    // Milliseconds the text has scrolled since it last began at the bottom.
    int GetScrollTime() const { return scrollTimer.GetTotalElapsedTime(); }
    MenuButton* GetBackButton() const { return backButton; }

private:
    void DrawText(GraphicsCanvas* canvas);
    void StepParade();
    void Dissolve(bool in);

    uint32_t paradeMonster = 0;
    bool firstMonster = true;
    std::vector<CreditsLine> lines;
    int paradePhase = 0;
    GameTimer paradeTimer;
    GameTimer scrollTimer;
    bool spawned = false;
    bool dissolving = false;
    bool paradeEnabled = false;
    SoundPak* dissolveSounds[2] = {};
    MenuButton* backButton = nullptr;
};

} // namespace GAME
