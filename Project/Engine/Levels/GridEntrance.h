#pragma once

#include "Engine/Core/UniqueId.h"
#include "Engine/Terrain/Tile.h"
#include "Engine/World/RegionId.h"

namespace GAME {

class Portal;

// A placed piece whose model carries one portal: the doorway between a grid
// region and another region (stairs down into a crypt, say). It makes, moves
// and removes that portal with the level and keeps the ids that tie it to
// the portal on the other side.
class GridEntrance : public Tile
{
    GAME_DECLARE_CLASS(GridEntrance)

public:
    GridEntrance();
    ~GridEntrance() override;

    // The entity data, then the portal id, the connected portal id (each word
    // 0 first) and the connected region id.
    void Read(BinaryReader& reader) override;
    // The same, with the ids taken from the live portal; zero ids without one.
    void Write(BinaryWriter& writer) const override;
    void OnAddToLevel(Level* level) override;
    void OnRemoveFromLevel(Level* level) override;
    void OnMoveInLevel(Level* level) override;

    // A region portal from the model's one portal, at the entrance. Nothing
    // without a region or for a model with another number of portals. A
    // portal made before is replaced, keeping its id.
    virtual void CreatePortal();
    void RemovePortal();
    void MovePortal();

    void SetPortalIsOpen(bool open);
    void SetPortalCastsShadows(bool casts);
    // False without a portal.
    bool GetPortalIsOpen() const;
    bool DoesPortalExist() const { return portal != nullptr; }
    Portal* GetPortal() const { return portal; }

    const UniqueId& GetPortalId() const { return portalId; }
    const UniqueId& GetConnectedPortalId() const { return connectedPortalId; }
    const RegionId& GetConnectedRegionId() const { return connectedRegionId; }
    // Both stored portal ids set and a valid region id.
    bool IsPortalInfoValid() const;

    // A one-way entrance's portal is tied to nothing on the other side.
    void SetOneWay(bool value) { oneWay = value; }
    bool IsOneWay() const { return oneWay; }

    void DumpIds() const;

protected:
    // The ids a saved or replicated entrance brings back; the portal, when one
    // exists, keeps its own until it is made again.
    void SetPortalIds(const UniqueId& own, const UniqueId& connected, const RegionId& region)
    {
        portalId = own;
        connectedPortalId = connected;
        connectedRegionId = region;
    }

private:
    UniqueId portalId;
    UniqueId connectedPortalId;
    RegionId connectedRegionId;
    bool oneWay = false;
    // Made in and owned by the region; null while none exists.
    Portal* portal = nullptr;
};

} // namespace GAME
