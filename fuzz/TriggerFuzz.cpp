// Quest triggers and trigger tokens from property streams: the first byte
// picks the reader. What a trigger reads writes out and reads back alike.
#include <memory>

#include "Engine/Files/IOStreamRead.h"
#include "Engine/Files/IOStreamWrite.h"
#include "Engine/Triggers/Trigger.h"
#include "Engine/Triggers/TriggerCondition.h"
#include "Engine/Triggers/TriggerFactory.h"
#include "Engine/Triggers/TriggerToken.h"
#include "FuzzSupport.h"

using namespace GAME;

namespace {

// One condition class the quest text may name, so its blocks are read too.
class FuzzCondition : public TriggerCondition
{
public:
    explicit FuzzCondition(unsigned id) : TriggerCondition(id, nullptr) {}
    // The same text as the key the producer is registered under below; the two have to be changed
    // together.
    const char* GetNameOfClass() const override { return "FuzzCondition"; }
};

class FuzzConditionProducer : public TriggerConditionProducer
{
public:
    // Each call allocates a new condition and the producer keeps no pointer to it, so its lifetime
    // is up to the caller.
    TriggerCondition* Create(unsigned id) override { return new FuzzCondition(id); }
};

// Copies the stream's bytes out, so the result can be read after the stream is gone.
std::vector<uint8_t> Written(IOStreamWrite& stream)
{
    return std::vector<uint8_t>(stream.GetFileBuffer(), stream.GetFileBuffer() + stream.GetFileLength());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Static, so the address given to the factory stays valid from one input to the next.
    // Registration is repeated on each call with the same key and pointer, and comes before any
    // trigger is read.
    static FuzzConditionProducer producer;
    TriggerConditionFactory::Get().Register("FuzzCondition", &producer);
    if (size == 0)
        return 0;
    IOStreamRead stream(reinterpret_cast<const char*>(data + 1), IOStream::IOStreamTypeMemory,
                        static_cast<int>(size - 1));
    switch (data[0] % 3)
    {
    case 0:
    {
        // Serialize works in the direction of the stream it is given: it fills the trigger from
        // the input, then writes it to out, and the copy, made with the same id, reads that. Only
        // the condition count and the display tag are compared afterwards.
        Trigger trigger(0x100);
        trigger.Serialize(&stream);
        IOStreamWrite out(nullptr, IOStream::IOStreamTypeDiskPath, 0);
        trigger.Serialize(&out);
        const std::vector<uint8_t> first = Written(out);
        Trigger copy(0x100);
        IOStreamRead again(reinterpret_cast<const char*>(first.data()), IOStream::IOStreamTypeMemory,
                           static_cast<int>(first.size()));
        copy.Serialize(&again);
        FUZZ_CHECK(copy.GetConditionCount() == trigger.GetConditionCount());
        FUZZ_CHECK(copy.GetDisplayTag() == trigger.GetDisplayTag());
        break;
    }
    case 1:
    {
        Trigger trigger(0x200);
        // Added before streaming, so the properties are read into a trigger that already holds a
        // condition.
        trigger.AddCondition(new FuzzCondition(0x200));
        trigger.StreamProperties(&stream);
        trigger.GetDebugString();
        break;
    }
    default:
    {
        TriggerTokenList tokens;
        tokens.StreamProperties(&stream);
        // Checks each pair of tokens once for distinct names: three tokens give (0, 1), (0, 2) and
        // (1, 2). With no token or one, nothing is compared.
        for (unsigned index = 0; index < tokens.GetTokenCount(); ++index)
            for (unsigned other = index + 1; other < tokens.GetTokenCount(); ++other)
                FUZZ_CHECK(tokens.GetTokenName(index) != tokens.GetTokenName(other));
        break;
    }
    }
    return 0;
}
