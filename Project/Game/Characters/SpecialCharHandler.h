#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Math/Color.h"
#include "Engine/Models/GMIEffect.h"

namespace GAME {

class Character;
class GraphicsMeshInstance;
class LoadTable;
class Name;
class SoundPak;

// A small record-driven behaviour attached to one character: fading its
// colour as players come near or go away, or encasing it in ice while frozen.
// The character owns its handlers.
class SpecialCharHandler
{
public:
    virtual ~SpecialCharHandler() = default;
    SpecialCharHandler(const SpecialCharHandler&) = default;
    SpecialCharHandler& operator=(const SpecialCharHandler&) = default;

    // Made from the record's "handlerType" and loaded from it; null when the
    // record is missing or its type makes no handler.
    static SpecialCharHandler* CreateHandler(Character* owner, const std::string& recordName);

    virtual void LoadFromTable(const LoadTable&) {}
    virtual void Enable() { enabled = true; }
    virtual void Disable() { enabled = false; }
    virtual void Reset() {}
    virtual void Update(int /*ms*/) {}
    virtual void PreLoad(bool /*force*/) {}

    const std::string& GetRecordName() const { return recordName; }
    bool IsEnabled() const { return enabled; }
    Character* GetOwner() const { return owner; }
    std::size_t CalculateAllocatedMemory() const { return recordName.capacity(); }

protected:
    explicit SpecialCharHandler(Character* owner) : owner(owner) {}
    void SetEnabled(bool value) { enabled = value; }

    Character* owner;
    std::string recordName;

private:
    bool enabled = false;
};

// Blends the owner's tint from its own colour to a fade colour as the nearest
// player goes from the near to the far distance.
class SpecialCharHandler_FadeAwayFromPlayer : public SpecialCharHandler
{
public:
    explicit SpecialCharHandler_FadeAwayFromPlayer(Character* owner) : SpecialCharHandler(owner) {}

    void LoadFromTable(const LoadTable& table) override;
    void Enable() override;
    void Disable() override;
    void Update(int ms) override;

    // The nearest player's distance, at most the far distance.
    float GetDistanceToClosestPlayer() const;
    float GetNearDistance() const { return nearDistance; }
    float GetFarDistance() const { return farDistance; }
    const Color& GetOwnColor() const { return ownColor; }
    const Color& GetFadeColor() const { return fadeColor; }
    bool IsAtFadeColor() const { return atFadeColor; }
    // The colour at a distance, and whether it is the fade colour.
    bool ColorAt(Color& out, float distance) const { return GetFadeColor(out, distance); }

protected:
    virtual bool GetFadeColor(Color& out, float distance) const;
    // t of the blend; false (and a log line) when near and far coincide.
    bool BlendFactor(float distance, float& t, const char* className) const;

    Color ownColor;
    Color fadeColor{0.0f, 0.0f, 0.0f, 0.0f};
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    bool atFadeColor = false;
};

// The mirror: the fade colour when a player is near, the own colour far away.
class SpecialCharHandler_FadeNearPlayer : public SpecialCharHandler_FadeAwayFromPlayer
{
public:
    using SpecialCharHandler_FadeAwayFromPlayer::SpecialCharHandler_FadeAwayFromPlayer;

protected:
    bool GetFadeColor(Color& out, float distance) const override;
};

// Encases its character in ice while frozen: ice on its mesh and its items,
// chunks of ice on its bones; thaws, or shatters when the character died.
class SpecialCharHandler_IcyCharacter : public SpecialCharHandler, public GMIEffectListener
{
public:
    static constexpr const char* kDefaultIceTexture = "ZIrad/Effects/Textures/Icy.tex";
    static constexpr const char* kDefaultIceChunk = "Records/ZIrad/Effects/Meshes/IceChunk.dbr";

    explicit SpecialCharHandler_IcyCharacter(Character* owner) : SpecialCharHandler(owner) {}
    ~SpecialCharHandler_IcyCharacter() override;
    SpecialCharHandler_IcyCharacter(const SpecialCharHandler_IcyCharacter&) = delete;
    SpecialCharHandler_IcyCharacter& operator=(const SpecialCharHandler_IcyCharacter&) = delete;

    void LoadFromTable(const LoadTable& table) override;
    void Enable() override;
    void Disable() override;
    void Reset() override;
    void Update(int) override {}
    void PreLoad(bool force) override;
    void OnGMIEffectFinished(int) override {}

    // Iced while any of its lists holds an entry.
    bool IsIced() const { return !effects.empty() || !items.empty() || !chunks.empty(); }
    const std::vector<GMIEffect*>& GetEffects() const { return effects; }
    const std::vector<uint32_t>& GetItems() const { return items; }
    const std::vector<uint32_t>& GetChunks() const { return chunks; }
    const std::string& GetIceTexture() const { return iceTexture; }
    const std::string& GetIceChunkRecord() const { return iceChunk; }
    bool IsHidden() const { return hidden; }

protected:
    virtual bool AllowBone(const GraphicsMeshInstance* instance, const Name& bone) const;

private:
    void Start();
    void End(bool shatter, bool playSound);
    bool ShouldShatter() const;
    void PlayAtOwner(uint32_t pak) const;
    GMIEffect* MakeIce(GraphicsMeshInstance* instance);

    std::vector<GMIEffect*> effects;
    std::vector<uint32_t> items;
    std::vector<uint32_t> chunks;
    std::string iceTexture = kDefaultIceTexture;
    std::string iceChunk = kDefaultIceChunk;
    // Sound paks by object id, owned.
    uint32_t freezeSound = 0;
    uint32_t thawSound = 0;
    uint32_t shatterSound = 0;
    float effectRate = 0.1f;
    bool hidden = false;
};

} // namespace GAME
