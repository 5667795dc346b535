#pragma once

#include <array>

#include "Main/Windows/UICharacterSheetPage.h"

namespace GAME {

// Page two of the character sheet: regeneration, speeds, offensive and
// defensive ability, five further resistances and the play statistics,
// which an inspected player's page takes from the inspect answer.
class UICharacterSheetPageTwo : public UICharacterSheetPage
{
public:
    static constexpr int kRefreshMs = 500;
    static constexpr int kPlayTimeRefreshMs = 10000;

    UICharacterSheetPageTwo();

    void Update(int elapsed) override;
    void Render(GraphicsCanvas& canvas, const Vec2& offset, float alpha) override;
    // Sets inspect mode; the statistics come from the packet when there is one.
    void SetFromInspectPacket(const InspectHelperPacket* packet) override;

    // Days, hours and minutes this page shows. Each page keeps its own, so an
    // inspected player's figures never reach the own sheet.
    const std::array<int, 3>& GetPlayTime() const { return playTime; }

protected:
    void LoadKeys(const LoadTable& table) override;

private:
    void ShowPlayTime();
    void UpdateStatistics(Player& player);

    std::array<UIRecordBitmap, 3> bars;
    std::array<int, 3> playTime{};
    int playTimeClock = 0;
};

} // namespace GAME
