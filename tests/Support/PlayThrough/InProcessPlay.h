#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "Engine/Display/EWindow.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsCanvas.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/World/World.h"
#include "Game/Characters/Character.h"
#include "Game/Creatures/Npc.h"
#include "Game/Items/Item.h"
#include "Game/Items/Player.h"
#include "Game/Rules/GameCamera.h"
#include "Game/Rules/GameEngine.h"
#include "Main/Hud/InGameUI.h"
#include "Main/Hud/UICursorItem.h"
#include "Main/Windows/UIWorldDescManager.h"
#include "Support/FakeClock.h"
#include "Support/PlayThrough/WindowPointer.h"
#include "Support/ProgramFixture.h"
#include "Support/WorldByRecord.h"

namespace GAME {

// The demo's keeper among the world's entities, found by its record (its name as the level
// wrote it, any case and either slash); null when it is not in the world.
inline Npc* FindTheDemoKeeper()
{
    return FirstOfRecord<Npc>("Records/Demo/Creatures/Keeper.dbr");
}

// A play-through of the real program inside the test's own process, on a test clock: frames
// of 100 ms, the player's hand through SDL's own mouse events (`pointer`, made by the test once
// it is in the world), and where the world's points show in the window.
class InProcessPlayTest : public ProgramFixture
{
protected:
    void Frame()
    {
        clock.Advance(100);
        game->RunPass();
    }
    void Frames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
            Frame();
    }
    // Where a point of the world shows, as the world's clicks are picked: in the part of the
    // screen the HUD leaves it.
    Vec2 OnScreen(const WorldVec3& point) const
    {
        const GraphicsCanvas& canvas = *gEngine->GetGraphicsEngine()->GetCanvas();
        return gGameEngine->GetCamera()->GetRegionCamera().Project(point.GetRegionPosition(),
                                                                   game->GetInGameUI()->GetViewport(canvas));
    }
    Vec2 BodyOnScreen(const Character& character) const
    {
        WorldVec3 middle = character.GetCoords().GetOrigin();
        middle.TranslateInRegion(Vec3(0.0f, 0.9f, 0.0f));
        return OnScreen(middle);
    }
    // Inside the world's part of the window, clear of the HUD's bars.
    static bool InWindow(const Vec2& at) { return at.x > 40 && at.x < 984 && at.y > 40 && at.y < 700; }
    void MoveTo(const Vec2& at) { pointer->MoveTo(static_cast<int>(at.x), static_cast<int>(at.y)); }
    // A click (the left button unless told): the pointer goes there, then the button goes down
    // and up, a frame each.
    void Click(const Vec2& at, WindowPointer::Button button = WindowPointer::Button::Left)
    {
        MoveTo(at);
        Frame();
        pointer->Press(button);
        Frame();
        pointer->Release(button);
        Frame();
    }
    // A key of the keyboard, by its SDL scancode, pressed for one frame.
    void TypeKey(SDL_Scancode scancode)
    {
        for (bool down : {true, false}) {
            SDL_Event event{};
            event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
            event.key.timestamp = SDL_GetTicks();
            event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(game->GetWindow()->GetSystemWindow()));
            event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
            event.key.keysym.scancode = scancode;
            event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
            SDL_PushEvent(&event);
            Frame();
        }
    }
    // The left Alt key going down or up, as the video driver would report it.
    void TypeAlt(bool down)
    {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.timestamp = SDL_GetTicks();
        event.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(game->GetWindow()->GetSystemWindow()));
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_LALT;
        event.key.keysym.sym = SDLK_LALT;
        event.key.keysym.mod = down ? KMOD_LALT : KMOD_NONE;
        SDL_PushEvent(&event);
    }
    // With Alt held the things on the ground are named: a click on the item's name, where it
    // shows (else on the point given), then Alt let go. A name stays clear of a body lying over
    // the item.
    void ClickOnItemName(uint32_t itemId, Vec2 at)
    {
        TypeAlt(true);
        Frames(2);
        for (const UIWorldDescManager::WorldLabel& label : game->GetInGameUI()->GetWorldLabels()->GetLabels())
            if (label.object == itemId) {
                const Viewport& view = game->GetInGameUI()->GetViewport();
                at = Vec2(static_cast<float>(view.x) + label.rect.x + label.rect.width / 2,
                          static_cast<float>(view.y) + label.rect.y + label.rect.height / 2);
            }
        Click(at);
        TypeAlt(false);
    }
    // Whether the pointer carries an item.
    bool Holding() const { return game->GetInGameUI()->GetCursorItem()->GetCursorHandler() != nullptr; }
    // Frames, at most that many, until the condition holds; whether it holds.
    template <typename Condition>
    bool FramesUntil(int count, Condition condition)
    {
        for (int frame = 0; frame < count && !condition(); ++frame)
            Frame();
        return condition();
    }
    // Whether an item lies in the world within `reach` of the point on the ground: a click
    // there may take the item in place of the ground.
    static bool ItemLiesNear(const WorldVec3& point, float reach)
    {
        std::vector<Entity*> entities;
        gEngine->GetWorld()->GetEntities(entities, EntityListAll);
        for (Entity* entity : entities) {
            const auto* item = DynamicCast<Item>(entity);
            if (item == nullptr || !item->IsInWorld())
                continue;
            Vec3 apart = item->GetCoords().GetOrigin() - point;
            apart.y = 0.0f;
            if (apart.Length() < reach)
                return true;
        }
        return false;
    }
    // Clicks on the ground, three units at a time, towards the character until it shows: where
    // `shown` says of its body's place on the screen, else anywhere in the window. A stride that
    // did not move the hero (a body or a wall in the way) is tried again turned aside, to one
    // side and then the other; ground where an item lies is not clicked (the hero would take it).
    void WalkUntilInView(Player& hero, const Character& character,
                         const std::function<bool(const Vec2&)>& shown = {})
    {
        const auto inView = [&] {
            const Vec2 at = BodyOnScreen(character);
            return shown ? shown(at) : InWindow(at);
        };
        const auto turned = [](const Vec3& way, float turn) {
            return Vec3(way.x * std::cos(turn) - way.z * std::sin(turn), 0.0f,
                        way.x * std::sin(turn) + way.z * std::cos(turn));
        };
        int blocked = 0;
        for (int step = 0; step < 24 && !inView(); ++step) {
            const WorldVec3 from = hero.GetCoords().GetOrigin();
            Vec3 towards = character.GetCoords().GetOrigin() - from;
            towards.y = 0.0f;
            const float length = std::min(3.0f, towards.Length());
            towards = towards.Unit();
            // 60 degrees aside after a blocked stride, alternately left and right.
            if (blocked > 0)
                towards = turned(towards, (blocked % 2 == 1 ? 1.0f : -1.0f) * 1.0472f);
            WorldVec3 ground(from.GetRegion(), from.GetRegionPosition() + towards * length);
            for (float turn : {0.5f, -0.5f, 1.0f, -1.0f}) {
                if (!ItemLiesNear(ground, 1.5f))
                    break;
                ground = WorldVec3(from.GetRegion(), from.GetRegionPosition() + turned(towards, turn) * length);
            }
            ASSERT_TRUE(InWindow(OnScreen(ground)));
            Click(OnScreen(ground));
            Frames(30);
            Vec3 moved = hero.GetCoords().GetOrigin() - from;
            moved.y = 0.0f;
            blocked = moved.Length() < 0.5f ? blocked + 1 : 0;
        }
    }

    FakeClock clock;
    std::unique_ptr<WindowPointer> pointer;
};

} // namespace GAME
