#pragma once

#include <cstdint>

#include "Main/Widgets/InGame/Scene/UISceneView.h"

namespace GAME {

class InGameUI;
class Item;

// The character and inspect windows' view of the hero: a click on it puts
// the item held on the cursor into the equipment box that fits it.
class UICharacterSceneView : public UISceneView
{
public:
    // Hands the click to the HUD's box for the held item; always false.
    bool OnClick(bool buttonDown, bool leftButton, UIWidget** taker) override;

    void SetPlayerId(uint32_t id) { playerId = id; }
    void SetInGameUI(InGameUI* ui) { inGameUI = ui; }

private:
    // 0 for an item no box takes.
    static int EquipmentBoxFor(const Item& item, uint32_t finger1, uint32_t rightHand);

    uint32_t playerId = 0;
    InGameUI* inGameUI = nullptr;
};

} // namespace GAME
