// The binary writer and reader over a block of mixed fixed-width values against
// a minimal inline codec that checks its bounds the same way.
#include <benchmark/benchmark.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/BinaryWriter.h"

namespace {

// One record of mixed values: u32, f32, u8, u16, bool (32-bit), i32.
constexpr uint32_t kRecordSize = 4 + 4 + 1 + 2 + 4 + 4;

// Converts the benchmark argument from kibibytes to whole 19-byte records, rounding down so that
// no run ends in a partial record. The argument 6400 gives 6,553,600 / 19 = 344,926 records, or
// 6,553,594 bytes. At the largest argument, 102400, the 5,518,821 records take 104,857,599 bytes,
// so the products of records and kRecordSize below still fit in 32 bits.
uint32_t RecordCount(const benchmark::State& state)
{
    return static_cast<uint32_t>(state.range(0) * 1024 / kRecordSize);
}

// The baseline: a cursor over a fixed block, each value bounds-checked and copied inline.
class InlineCodec
{
public:
    // Borrows the block without owning or growing it, so the block must outlive the codec and hold
    // at least blockSize bytes.
    InlineCodec(uint8_t* block, uint32_t blockSize) : data(block), size(blockSize) {}

    // Appends the value's bytes in the machine's own byte order and without padding. A value that
    // does not fit is dropped whole, and the failure sticks: later calls do nothing, even for a
    // smaller value that would still fit.
    template <class T>
    void Put(T value)
    {
        // Position never passes size, so the subtraction cannot wrap, whereas position + sizeof(T)
        // could near the top of the 32-bit range.
        if (failed || sizeof(T) > size - position)
        {
            failed = true;
            return;
        }
        // Packed fields fall on odd offsets, such as the 16-bit value at byte 9 of a record, so
        // the bytes are copied rather than stored through a cast pointer.
        std::memcpy(data + position, &value, sizeof(T));
        position += sizeof(T);
    }
    // Mirrors Put. Once a read would pass the end, it and all later reads return zero without
    // moving, so callers can read a whole block and ask Failed once afterwards.
    template <class T>
    T Get()
    {
        T value{};
        if (failed || sizeof(T) > size - position)
        {
            failed = true;
            return value;
        }
        std::memcpy(&value, data + position, sizeof(T));
        position += sizeof(T);
        return value;
    }
    bool Failed() const { return failed; }

private:
    uint8_t* data;
    uint32_t size;
    uint32_t position = 0;
    bool failed = false;
};

// The records as the plain loop writes them: what both writers must give.
std::vector<uint8_t> ExpectedBlock(uint32_t records)
{
    std::vector<uint8_t> block(records * kRecordSize);
    InlineCodec codec(block.data(), records * kRecordSize);
    for (uint32_t i = 0; i < records; ++i)
    {
        codec.Put<uint32_t>(i);
        // The float travels as its bit pattern, so that 1.0f is stored as 0x3F800000 and not
        // converted to the integer 1.
        codec.Put<uint32_t>(std::bit_cast<uint32_t>(static_cast<float>(i)));
        // The narrow fields keep only the low bits of the index: record 300 stores 44 here and 300
        // in the 16-bit field, which itself wraps at 65,536.
        codec.Put<uint8_t>(static_cast<uint8_t>(i));
        codec.Put<uint16_t>(static_cast<uint16_t>(i));
        // A bool takes four bytes, 1 for odd records and 0 for even ones, as kRecordSize counts
        // it.
        codec.Put<uint32_t>((i & 1) != 0 ? 1u : 0u);
        codec.Put<int32_t>(-static_cast<int32_t>(i));
    }
    return block;
}

// Takes either the writer or its cursor, which share these method names. The field order and
// widths must match ExpectedBlock and the two read loops; a change to one needs the same change in
// the others and in kRecordSize. Forced inlining puts the loop in the caller, so the timing has no
// extra call around it.
template <class Sink>
[[gnu::always_inline]] inline void WriteRecords(Sink& sink, uint32_t records)
{
    for (uint32_t i = 0; i < records; ++i)
    {
        sink.WriteUInt32(i);
        sink.WriteFloat(static_cast<float>(i));
        sink.WriteUInt8(static_cast<uint8_t>(i));
        sink.WriteUInt16(static_cast<uint16_t>(i));
        sink.WriteBool((i & 1) != 0);
        sink.WriteInt32(-static_cast<int32_t>(i));
    }
}

void WriteWithWriter(GAME::BinaryWriter& writer, uint32_t records) { WriteRecords(writer, records); }

void WriteWithCursor(GAME::BinaryWriter& writer, uint32_t records)
{
    // The cursor ends with this function, before the caller looks at the writer's size and bytes.
    GAME::BinaryWriteCursor cursor(writer);
    WriteRecords(cursor, records);
}

// Before timing: the written bytes are the plain loop's, every one of them.
template <void (*Write)(GAME::BinaryWriter&, uint32_t)>
bool WritesTheExpectedBytes(uint32_t records)
{
    GAME::BinaryWriter writer(records * kRecordSize);
    Write(writer, records);
    const std::vector<uint8_t> expected = ExpectedBlock(records);
    // The order matters: memcmp runs only once the sizes agree, so it cannot read past the shorter
    // block.
    return writer.IsValid() && writer.GetSize() == expected.size() &&
           std::memcmp(writer.GetBuffer(), expected.data(), expected.size()) == 0;
}

void BinaryWrite_Ours(benchmark::State& state)
{
    const uint32_t records = RecordCount(state);
    if (!WritesTheExpectedBytes<WriteWithWriter>(records))
    {
        state.SkipWithError("the writer wrote other bytes than the plain loop");
        return;
    }
    for (auto _ : state)
    {
        // A new writer for each pass puts the cost of its construction and destruction in the
        // timing; the baseline likewise allocates and frees its block inside the loop.
        GAME::BinaryWriter writer(records * kRecordSize);
        WriteRecords(writer, records);
        if (!writer.IsValid() || writer.GetSize() != records * kRecordSize)
            state.SkipWithError("the writer lost bytes");
        benchmark::DoNotOptimize(writer.GetBuffer());
    }
    // Counts the bytes really written, not the kibibytes asked for. The product starts with the
    // 64-bit iteration count, so it does not overflow 32 bits over many passes.
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}

// The same values through a cursor, which keeps the position in registers.
void BinaryWriteCursor_Ours(benchmark::State& state)
{
    const uint32_t records = RecordCount(state);
    if (!WritesTheExpectedBytes<WriteWithCursor>(records))
    {
        state.SkipWithError("the cursor wrote other bytes than the plain loop");
        return;
    }
    for (auto _ : state)
    {
        GAME::BinaryWriter writer(records * kRecordSize);
        {
            // The inner scope ends the cursor before the writer is queried, since the cursor holds
            // the position itself while it is in use.
            GAME::BinaryWriteCursor cursor(writer);
            WriteRecords(cursor, records);
        }
        if (!writer.IsValid() || writer.GetSize() != records * kRecordSize)
            state.SkipWithError("the cursor lost bytes");
        benchmark::DoNotOptimize(writer.GetBuffer());
    }
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}

void BinaryWrite_Baseline(benchmark::State& state)
{
    const uint32_t records = RecordCount(state);
    for (auto _ : state)
    {
        // Uninitialised, as the writer's own block.
        std::unique_ptr<uint8_t[]> block(new uint8_t[records * kRecordSize]);
        InlineCodec codec(block.get(), records * kRecordSize);
        for (uint32_t i = 0; i < records; ++i)
        {
            codec.Put<uint32_t>(i);
            codec.Put<uint32_t>(std::bit_cast<uint32_t>(static_cast<float>(i)));
            codec.Put<uint8_t>(static_cast<uint8_t>(i));
            codec.Put<uint16_t>(static_cast<uint16_t>(i));
            codec.Put<uint32_t>((i & 1) != 0 ? 1u : 0u);
            codec.Put<int32_t>(-static_cast<int32_t>(i));
        }
        if (codec.Failed())
            state.SkipWithError("the codec lost bytes");
        benchmark::DoNotOptimize(block.get());
    }
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}

// Builds the input for both read benchmarks through the writer, outside their timed loops, so both
// sides decode identical bytes.
std::vector<uint8_t> MakeBlock(uint32_t records)
{
    GAME::BinaryWriter writer(records * kRecordSize);
    for (uint32_t i = 0; i < records; ++i)
    {
        writer.WriteUInt32(i);
        writer.WriteFloat(static_cast<float>(i));
        writer.WriteUInt8(static_cast<uint8_t>(i));
        writer.WriteUInt16(static_cast<uint16_t>(i));
        writer.WriteBool((i & 1) != 0);
        writer.WriteInt32(-static_cast<int32_t>(i));
    }
    return writer.GetBytes();
}

void BinaryRead_Ours(benchmark::State& state)
{
    const uint32_t records = RecordCount(state);
    const std::vector<uint8_t> block = MakeBlock(records);
    for (auto _ : state)
    {
        GAME::BinaryReader reader(block.data(), static_cast<uint32_t>(block.size()));
        uint64_t sum = 0;
        // Floats get their own sum, which avoids timing a conversion to integer for each record.
        float floats = 0;
        for (uint32_t i = 0; i < records; ++i)
        {
            sum += reader.ReadUInt32();
            floats += reader.ReadFloat();
            sum += reader.ReadUInt8();
            sum += reader.ReadUInt16();
            sum += reader.ReadBool() ? 1 : 0;
            // The cast to unsigned stops sign extension: -1 adds 4,294,967,295 to the 64-bit sum.
            // The baseline does the same, so both sides do equal arithmetic.
            sum += static_cast<uint32_t>(reader.ReadInt32());
        }
        if (!reader.IsValid())
            state.SkipWithError("the reader failed");
        // Both sums are handed over as used; otherwise the compiler could drop the reads that feed
        // them.
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(floats);
    }
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}

void BinaryRead_Baseline(benchmark::State& state)
{
    const uint32_t records = RecordCount(state);
    // Not const, unlike the block in BinaryRead_Ours, because the codec takes a writable pointer
    // even when it only reads.
    std::vector<uint8_t> block = MakeBlock(records);
    for (auto _ : state)
    {
        InlineCodec codec(block.data(), static_cast<uint32_t>(block.size()));
        uint64_t sum = 0;
        float floats = 0;
        for (uint32_t i = 0; i < records; ++i)
        {
            sum += codec.Get<uint32_t>();
            floats += std::bit_cast<float>(codec.Get<uint32_t>());
            sum += codec.Get<uint8_t>();
            sum += codec.Get<uint16_t>();
            // Reads all four bytes of the stored bool and reduces them to 0 or 1.
            sum += codec.Get<uint32_t>() != 0 ? 1 : 0;
            sum += static_cast<uint32_t>(codec.Get<int32_t>());
        }
        if (codec.Failed())
            state.SkipWithError("the codec failed");
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(floats);
    }
    state.SetBytesProcessed(state.iterations() * records * kRecordSize);
}

} // namespace

// Kibibytes of values over a 16x range up to 100 MiB.
// The largest writes take about a second a pass: several passes a round, not one.
BENCHMARK(BinaryWrite_Ours)->Name("BinaryWrite/Ours")->Arg(6400)->Arg(25600)->Unit(benchmark::kMillisecond);
// Registered apart from the smaller sizes because MinTime applies to every argument of a
// registration.
BENCHMARK(BinaryWrite_Ours)->Name("BinaryWrite/Ours")->Arg(102400)->MinTime(4.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWrite_Baseline)->Name("BinaryWrite/Baseline")->Arg(6400)->Arg(25600)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWrite_Baseline)->Name("BinaryWrite/Baseline")->Arg(102400)->MinTime(4.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWriteCursor_Ours)->Name("BinaryWriteCursor/Ours")->Arg(6400)->Arg(25600)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWriteCursor_Ours)->Name("BinaryWriteCursor/Ours")->Arg(102400)->MinTime(4.0)->Unit(benchmark::kMillisecond);
// The same baseline function as above under a second name, so the cursor's results have a
// counterpart with a matching prefix.
BENCHMARK(BinaryWrite_Baseline)->Name("BinaryWriteCursor/Baseline")->Arg(6400)->Arg(25600)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryWrite_Baseline)->Name("BinaryWriteCursor/Baseline")->Arg(102400)->MinTime(4.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryRead_Ours)->Name("BinaryRead/Ours")->Arg(6400)->Arg(25600)->Arg(102400)->Unit(benchmark::kMillisecond);
BENCHMARK(BinaryRead_Baseline)->Name("BinaryRead/Baseline")->Arg(6400)->Arg(25600)->Arg(102400)->Unit(benchmark::kMillisecond);
