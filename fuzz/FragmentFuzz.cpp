// Received fragments: the first byte chooses the link's packet size (MTU), the rest is a run
// of fragment packets, each behind the 16-bit length it takes. The link keeps no more than its
// bound of fragment sets, and a packet it rebuilds lies wholly inside the bytes it was joined
// from.
#include <memory>

#include "Engine/Net/Transport/NetworkConnection.h"
#include "FuzzSupport.h"
#include "PacketFuzzSupport.h"

using namespace GAME;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::SetUpPacketWorld();
    static Fuzz::EnginePacketCreator creator;
    NetworkConnection link;
    link.SetPacketCreator(&creator);
    link.SetHostID(2);

    Fuzz::Input input(data, size);
    link.SetMTU(128 + input.Byte() * 8);
    while (input.RestSize() >= 2)
    {
        const size_t length = input.Byte() | (input.Byte() << 8);
        const size_t taken = length < input.RestSize() ? length : input.RestSize();
        auto fragment = std::make_unique<FragmentPacket>();
        fragment->CopyInbound(input.Rest(), static_cast<int>(taken));
        for (size_t i = 0; i < taken; ++i)
            input.Byte();
        if (NetPacket* whole = link.ProcessFragment(fragment.release()))
        {
            std::unique_ptr<NetPacket> owned(whole);
            FUZZ_CHECK(whole->GetHeader().size >= NetPacketHeader::kSize);
            FUZZ_CHECK(whole->GetReceiveBufferSize() == whole->GetHeader().size);
            FUZZ_CHECK(whole->GetSenderHostID() == 2);
        }
        FUZZ_CHECK(link.GetFragmentSetCount() <= NetworkConnection::kMaxFragmentSets);
    }
    Singleton<ObjectManager>::Get()->DestroyPendingObjects(0xffffffffu);
    return 0;
}
