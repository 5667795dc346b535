#pragma once

#include <cstdint>
#include <string>

#include "Engine/Core/Name.h"
#include "Engine/Math/Color.h"
#include "Engine/Math/Coords.h"
#include "Engine/Math/Vec3.h"
#include "Main/Widgets/InGame/UIWidget.h"

namespace GAME {

class GraphicsShader2;
class GraphicsTexture;
class Player;
class Region;

// What SetParameters copies, chosen bit by bit.
class UISceneViewParams
{
public:
    enum Bits : uint32_t
    {
        BitRect = 0x1,
        BitBackgroundTexture = 0x2,
        BitMaskTexture = 0x4,
        BitTargetPoint = 0x8,
        BitTargetOffset = 0x10,
        BitFieldOfView = 0x20,
        BitNearPlane = 0x40,
        BitFarPlane = 0x80,
        BitLightDirection = 0x100,
        BitBackgroundColor = 0x200,
        BitLightColor = 0x400,
        BitSkyAmbientColor = 0x800,
        BitGroundAmbientColor = 0x1000,
    };

    virtual ~UISceneViewParams() = default;

    Rect rect{0.0f, 0.0f, 100.0f, 100.0f};
    const char* backgroundTextureName = nullptr;
    const char* maskTextureName = nullptr;
    Vec3 targetPoint;
    Vec3 targetOffset;
    // Degrees.
    float fieldOfView = 15.0f;
    float nearPlane = 0.1f;
    float farPlane = 5.0f;
    Vec3 lightDirection{0.3891f, 0.7647f, 0.5137f};
    Color backgroundColor{0.196f, 0.173f, 0.141f, 1.0f};
    Color lightColor{0.96f, 0.87f, 0.70f, 1.0f};
    Color skyAmbientColor{0.43f, 0.45f, 0.49f, 1.0f};
    Color groundAmbientColor{0.5f, 0.36f, 0.27f, 1.0f};
};

// A small live 3-D scene in the interface: a camera aimed at a point of a
// region (normally the one holding a player's paper doll), one directional
// light and two ambient colours. The owning window draws it through
// RenderScene; with a mask texture the scene goes to a temporary surface
// first and reaches the screen through the mask, which shapes its outline.
class UISceneView : public UIWidget
{
public:
    static constexpr const char* kMaskShader = "Shaders/BasicTextureMasked.ssh";

    UISceneView();
    ~UISceneView() override;

    void LoadFromRecord(const std::string& recordName) override;
    // Takes the event over the view (a circle for a circular view) and
    // passes it to OnClick.
    bool HandleMouseEvent(const InputDevice::MouseEvent& event, const Vec2& offset, UIWidget** taker) override;

    virtual void SetParameters(const UISceneViewParams& params, uint32_t mask);
    virtual Rect& GetViewRect() { return viewRect; }
    // Not scaled.
    virtual void SetPosition(const Vec2& point);
    virtual void RenderScene(GraphicsCanvas& canvas, const Vec2& offset);
    virtual bool OnClick(bool /*buttonDown*/, bool /*leftButton*/, UIWidget** /*taker*/) { return false; }

    void SetRegion(Region* value) { region = value; }
    Region* GetRegion() const { return region; }
    void SetPlayer(Player* value) { player = value; }
    Player* GetPlayer() const { return player; }
    // 0: the shown player is not checked against its owner.
    void SetOwnerId(uint32_t id) { ownerId = id; }
    void SetRotation(float radians) { rotation = radians; }
    float GetRotation() const { return rotation; }
    void SetCircular(bool value) { circular = value; }
    void SetCastsShadows(bool value) { castsShadows = value; }

    // Forgets the player and the region when the owner is gone or no longer
    // shows that player as its paper doll.
    void CheckOwner();
    // The camera frame looking at the target, turned by the rotation.
    Coords GetCameraCoords(const Vec3& target) const;
    // The light's frame in the region: forward is the turned light direction.
    Coords GetLightCoords() const;

    const Vec3& GetTargetPoint() const { return targetPoint; }
    const Vec3& GetTargetOffset() const { return targetOffset; }
    const Name& GetTargetPointName() const { return targetPointName; }
    float GetFieldOfView() const { return fieldOfView; }
    float GetNearPlane() const { return nearPlane; }
    float GetFarPlane() const { return farPlane; }
    const Vec3& GetLightDirection() const { return lightDirection; }
    const Color& GetLightColor() const { return lightColor; }
    const Color& GetSkyAmbientColor() const { return skyAmbientColor; }
    const Color& GetGroundAmbientColor() const { return groundAmbientColor; }
    const Color& GetBackgroundColor() const { return backgroundColor; }
    const GraphicsTexture* GetMaskTexture() const { return maskTexture; }
    const GraphicsTexture* GetBackgroundTexture() const { return backgroundTexture; }

private:
    // A view that was never given a usable direction lights from above.
    void SetLightDirection(const Vec3& direction);
    // The old texture goes back to the engine before the new one is loaded.
    static void ReplaceTexture(const GraphicsTexture*& texture, const char* name);
    // Design units to screen pixels on a downsized interface.
    void SetViewRect(const Rect& design);
    static void SetRgb(Color& color, const Color& from);

    uint32_t ownerId = 0;
    Region* region = nullptr;
    Rect viewRect;
    float fieldOfView = 0.5235988f;
    float nearPlane = 1.0f;
    float farPlane = 100.0f;
    Player* player = nullptr;
    Name targetPointName;
    Vec3 targetPoint;
    Vec3 targetOffset;
    Vec3 lightDirection{0.0f, -1.0f, 0.0f};
    Color lightColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color skyAmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    Color groundAmbientColor{0.0f, 0.0f, 0.0f, 1.0f};
    float rotation = 0.0f;
    const GraphicsTexture* maskTexture = nullptr;
    GraphicsShader2* shader = nullptr;
    Color backgroundColor{0.0f, 0.0f, 0.0f, 1.0f};
    const GraphicsTexture* backgroundTexture = nullptr;
    bool circular = false;
    bool castsShadows = true;
};

} // namespace GAME
