#pragma once

#include <vector>

#include "Engine/Net/Packets/NetPacket.h"

namespace GAME {

class SmartObjectId;

// A packet that talks about objects. Its references (members of the derived packet, or owned
// by its reference lists) register themselves here, so that after the body has been read the
// packet finishes every reference that arrived with spawn data.
class ObjectInteractionPacket : public NetPacket
{
public:
    explicit ObjectInteractionPacket(PACKET_TYPE type);
    ~ObjectInteractionPacket() override;

    // Appends a reference; not owned.
    void RegisterId(SmartObjectId* reference);
    // FinishReplication of every registered reference, in registration order.
    void FinishObjectProcessing() override;
    // Before a server sends the packet to `host`: each reference to a registered entity (a
    // nullable reference holding 0 is passed over) is marked for replication unless the
    // host's entry in the network entity list already has the entity. False, withholding the
    // packet from the host, when no reference names an entity the host has (a packet without
    // references always goes); otherwise the marked entities are entered in the host's list,
    // as they will travel with their spawn data.
    bool CheckObjects(int host) override;

protected:
    // For a packet that came short: every reference forgets what it read, so that finishing
    // the packet creates nothing.
    void ResetRegisteredIds();

private:
    // The references in registration order: the first kInlineIds inside the packet (enough
    // for nearly every packet), the rest in `moreIds`.
    static constexpr unsigned kInlineIds = 8;
    unsigned RegisteredCount() const { return idCount; }
    SmartObjectId* RegisteredAt(unsigned index) const
    {
        return index < kInlineIds ? inlineIds[index] : moreIds[index - kInlineIds];
    }

    SmartObjectId* inlineIds[kInlineIds];
    unsigned idCount = 0;
    std::vector<SmartObjectId*> moreIds;
};

} // namespace GAME
