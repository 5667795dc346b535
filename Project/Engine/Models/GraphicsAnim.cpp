/*
 * Loads key-framed bone tracks from ANM data and samples them into poses. Initialize picks the
 * binary form and hands the bytes to LoadANMData, which reads the tracks and passes what is left
 * over to ReadText for callback points, entities to create and ragdoll words. The accessors from
 * GetLength on call EnsureAvailable before they touch the loaded data. GetPose turns milliseconds
 * into a frame position, and SampleTrack interpolates one track there, carrying its translation on
 * across loops.
 */
#include "Engine/Models/GraphicsAnim.h"

#include <cmath>
#include <cstring>

#include "Engine/Core/BinaryReader.h"
#include "Engine/Core/LogLine.h"
#include "Engine/Graphics/BaseResourceManager.h"
#include "Engine/Text/TextParser.h"

namespace GAME {

namespace {

// Negating the first three parts and keeping the fourth gives the conjugate, which for a unit
// quaternion is the inverse rotation. Each read advances the reader, so the four lines must stay
// in file order.
void ReadQuaternionConjugate(BinaryReader& reader, float q[4])
{
    q[0] = -reader.ReadFloat();
    q[1] = -reader.ReadFloat();
    q[2] = -reader.ReadFloat();
    q[3] = reader.ReadFloat();
}

// Takes an optional sign and the digits after it, stopping at the first other character: "12abc"
// gives 12 and "abc" gives 0. Larger values are held at plus or minus 2147483647.
int ParseInteger(const std::string& text)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    {
        if (value < 0x7FFFFFFF)
            value = value * 10 + (text[i] - '0');
    }
    if (value > 0x7FFFFFFF)
        value = 0x7FFFFFFF;
    return static_cast<int>(negative ? -value : value);
}

void CheckRagDollWord(const std::string& value, const char* a, const char* b, const char* format)
{
    // A mismatch is only logged; the caller has already stored the word and loading goes on.
    if (value != a && value != b)
        LogLine(LogPriorityError, format, "", value.c_str());
}

} // namespace

GraphicsAnim::GraphicsAnim(BaseResourceManager* manager, const std::string& fileName)
    : Resource(manager, fileName, ResourceTypeAnimation)
{
}

GraphicsAnim::~GraphicsAnim() { Destroy(); }

Resource::InitResult GraphicsAnim::Initialize(const void* data, int size)
{
    if (data == nullptr || size < 0)
        return InitResultFailed;
    const auto* bytes = static_cast<const char*>(data);
    bool loaded = false;
    // Data with the ANM mark must carry 2 as its fourth byte and is read from the fifth on. Data
    // without the mark is read as form 1 from its very first byte.
    if (size >= 3 && std::memcmp(bytes, "ANM", 3) == 0)
    {
        if (size < 4 || bytes[3] != 2)
            return InitResultFailed;
        loaded = LoadANMData(bytes + 4, size - 4, 2);
    }
    else
    {
        loaded = LoadANMData(data, size, 1);
    }
    if (!loaded)
        return InitResultFailed;
    // Takes back the amount of an earlier load first, so initializing again does not count the
    // memory twice.
    ReleaseMemorySize();
    memorySize = static_cast<unsigned>(size);
    if (GetResourceManager() != nullptr)
        GetResourceManager()->IncrementMemoryUsage(memorySize);
    return InitResultSuccess;
}

void GraphicsAnim::ReleaseMemorySize()
{
    if (memorySize != 0 && GetResourceManager() != nullptr)
        GetResourceManager()->DecrementMemoryUsage(memorySize);
    memorySize = 0;
}

void GraphicsAnim::Destroy()
{
    ReleaseMemorySize();
    tracks.clear();
    frameCount = 0;
    frameRate = 0;
    callbackPoints.clear();
    createEntities.clear();
}

bool GraphicsAnim::LoadANMData(const void* data, int size, int form)
{
    if (data == nullptr || size < 0 || (form != 1 && form != 2))
        return false;
    BinaryReader reader(data, static_cast<uint32_t>(size));
    const int32_t boneCount = reader.ReadInt32();
    frameCount = reader.ReadUInt32();
    frameRate = reader.ReadInt32();
    if (!reader.IsValid())
        return false;
    // Form 1 stores seven floats per key, a translation and a quaternion; form 2 adds three more
    // and a second quaternion. Thirty keys therefore take 840 or 1680 bytes per bone.
    const uint32_t frameSize = form == 1 ? 7 * 4 : 14 * 4;
    for (int32_t b = 0; b < boneCount; ++b)
    {
        auto track = std::make_unique<BoneTrack>();
        if (form == 1)
        {
            // One byte more than is read, so a name filling all 32 bytes is still terminated.
            char field[33] = {};
            if (!reader.ReadBytes(field, 32))
                return false;
            track->boneText = field;
        }
        else
        {
            const uint32_t length = reader.ReadUInt32();
            if (!reader.IsValid())
                return false;
            // A name that is too long or runs past the data stays empty and
            // reading goes on after its length.
            if (length <= BinaryReader::kMaxStringLength && reader.CanRead(length))
            {
                track->boneText.assign(reinterpret_cast<const char*>(reader.GetCurrent()), length);
                reader.Skip(length);
            }
        }
        // Every key frame must lie within the data before any is stored.
        if (!reader.CanReadElements(frameCount, frameSize))
            return false;
        track->boneName = Name::Create(track->boneText.c_str());
        track->frameCount = static_cast<int>(frameCount);
        // Allocated only after the size check, so a wild frame count cannot ask for more keys than
        // the data holds.
        track->frames = std::make_unique<SkeletalPose::AffineParts[]>(frameCount);
        for (uint32_t f = 0; f < frameCount; ++f)
        {
            SkeletalPose::AffineParts& parts = track->frames[f];
            for (float& v : parts.t)
                v = reader.ReadFloat();
            ReadQuaternionConjugate(reader, parts.q);
            if (form == 2)
            {
                for (float& v : parts.k)
                    v = reader.ReadFloat();
                ReadQuaternionConjugate(reader, parts.u);
            }
        }
        tracks.push_back(std::move(track));
    }
    // The text part is optional; data ending with the last track is complete.
    if (reader.GetRemaining() == 0)
        return true;
    return ReadText(reinterpret_cast<const char*>(reader.GetCurrent()), reader.GetRemaining());
}

bool GraphicsAnim::ReadText(const char* text, unsigned length)
{
    BasicTextParser<char> parser(text, length);
    parser.SetStripQuotes(true);
    while (!parser.IsAtEnd())
    {
        const std::string block = parser.GetToken();
        const bool isCallback = block == "CallbackPoint";
        const bool isCreate = block == "CreateEntity";
        const bool isRagDoll = block == "RagDollData";
        if (!isCallback && !isCreate && !isRagDoll)
            continue;
        if (parser.GetToken() != "{")
            return false;
        CallbackPoint point;
        bool hasName = false;
        CreateEntity create;
        for (;;)
        {
            const std::string key = parser.GetToken();
            if (key == "}" || (key.empty() && parser.IsAtEnd()))
                break;
            const std::string equals = parser.GetToken();
            // Data that ends inside a block closes it quietly, and what was read so far is still
            // considered below. A token other than the equals sign fails the load.
            if (equals.empty() && parser.IsAtEnd())
                break;
            if (equals != "=")
                return false;
            if (isCallback && key == "name")
            {
                point.text = parser.GetToken();
                point.name = Name::Create(point.text.c_str());
                hasName = true;
            }
            else if (isCallback && key == "frame")
                point.frame = ParseInteger(parser.GetToken());
            else if (isCreate && key == "frame")
                create.frame = ParseInteger(parser.GetToken());
            else if (isCreate && key == "entity")
                create.entity = parser.GetToken();
            else if (isCreate && key == "attach")
                create.attach = parser.GetToken();
            else if (isRagDoll && key == "effectType")
                ragDollEffectType = parser.GetToken();
            else if (isRagDoll && key == "direction")
            {
                ragDollDirection = parser.GetToken();
                CheckRagDollWord(ragDollDirection, "Push", "Pull", "animation - %s - illegal ragDollDirection - %s");
            }
            else if (isRagDoll && key == "elevation")
            {
                ragDollElevation = parser.GetToken();
                CheckRagDollWord(ragDollElevation, "Upward", "Downward",
                                 "animation - %s - illegal ragDollElevation - %s");
            }
            else if (isRagDoll && key == "push")
            {
                ragDollPush = parser.GetToken();
                CheckRagDollWord(ragDollPush, "Left", "Right", "animation - %s - illegal ragDollPush - %s");
            }
        }
        // A callback point without a name is dropped, and so is an entity whose frame is -1.
        if (isCallback && hasName)
            callbackPoints.push_back(point);
        if (isCreate && create.frame != -1)
            createEntities.push_back(create);
    }
    return true;
}

unsigned GraphicsAnim::GetSystemMemoryUsage() const
{
    // An estimate from capacities, so reserved but unused space counts too. EnsureAvailable is not
    // called here, unlike in the accessors below.
    std::size_t total = sizeof(*this);
    for (const auto& track : tracks)
        total += sizeof(BoneTrack) + track->boneText.capacity() +
                 static_cast<std::size_t>(track->frameCount) * sizeof(SkeletalPose::AffineParts);
    total += callbackPoints.capacity() * sizeof(CallbackPoint);
    for (const CallbackPoint& point : callbackPoints)
        total += point.text.capacity();
    total += createEntities.capacity() * sizeof(CreateEntity);
    for (const CreateEntity& create : createEntities)
        total += create.entity.capacity() + create.attach.capacity();
    total += ragDollEffectType.capacity() + ragDollDirection.capacity() + ragDollElevation.capacity() +
             ragDollPush.capacity();
    return static_cast<unsigned>(total);
}

unsigned GraphicsAnim::GetLength() const
{
    EnsureAvailable();
    return frameCount;
}

int GraphicsAnim::GetFrameRate() const
{
    EnsureAvailable();
    return frameRate;
}

// Gives the playing time in seconds, despite the name: 60 frames at 30 per second yield 2. A rate
// of zero yields 0 instead of a division by zero.
float GraphicsAnim::GetAnimSpeed() const
{
    EnsureAvailable();
    return frameRate != 0 ? static_cast<float>(frameCount) / static_cast<float>(frameRate) : 0.0f;
}

unsigned GraphicsAnim::GetNumBones() const
{
    EnsureAvailable();
    return static_cast<unsigned>(tracks.size());
}

const std::string& GraphicsAnim::GetBoneName(unsigned i) const
{
    EnsureAvailable();
    // The index is not checked and must be below GetNumBones. The reference lasts only as long as
    // the track does.
    return tracks[i]->boneText;
}

unsigned GraphicsAnim::GetNumCallbackPoints() const
{
    EnsureAvailable();
    return static_cast<unsigned>(callbackPoints.size());
}

const GraphicsAnim::CallbackPoint& GraphicsAnim::GetCallbackPoint(unsigned i) const
{
    EnsureAvailable();
    return callbackPoints[i];
}

unsigned GraphicsAnim::GetNumCreateEntity() const
{
    EnsureAvailable();
    return static_cast<unsigned>(createEntities.size());
}

const GraphicsAnim::CreateEntity& GraphicsAnim::GetCreateEntity(unsigned i) const
{
    EnsureAvailable();
    return createEntities[i];
}

const std::string& GraphicsAnim::GetRagDollEffectType() const
{
    EnsureAvailable();
    return ragDollEffectType;
}

const std::string& GraphicsAnim::GetRagDollDirection() const
{
    EnsureAvailable();
    return ragDollDirection;
}

const std::string& GraphicsAnim::GetRagDollElevation() const
{
    EnsureAvailable();
    return ragDollElevation;
}

const std::string& GraphicsAnim::GetRagDollPush() const
{
    EnsureAvailable();
    return ragDollPush;
}

// Interpolates between the two keys around framePos: at 12.25 these are keys 12 and 13 with a
// fraction of 0.25. The first test is negated so that NaN, like a negative position, gives the
// default parts.
SkeletalPose::AffineParts GraphicsAnim::SampleTrack(const BoneTrack& track, float framePos, bool loop)
{
    const int n = track.frameCount;
    // A track without keys has nothing to give but the rest pose.
    if (!(framePos >= 0.0f) || n <= 0)
        return SkeletalPose::AffineParts();
    // The cap keeps the conversions to integer defined even for an infinite position.
    const double x = std::min(static_cast<double>(framePos), 1.0e9);
    const int64_t f0 = static_cast<int64_t>(std::floor(x));
    const int64_t f1 = static_cast<int64_t>(std::ceil(x));
    const float a = static_cast<float>(x - static_cast<double>(f0));
    const SkeletalPose::AffineParts* frames = track.frames.get();

    SkeletalPose::AffineParts p0;
    SkeletalPose::AffineParts p1;
    if (loop)
    {
        // A single key has no period: it is the pose at every time.
        const int64_t period = n - 1;
        if (period == 0)
            return frames[0];
        // The period is n - 1 because the last key stands for the first one a pass later. With 31
        // keys, frame 65 is key 5 plus two passes of travel.
        auto key = [&](int64_t f) {
            if (f < period)
                return frames[f];
            SkeletalPose::AffineParts parts = frames[f % period];
            const float passes = static_cast<float>(f / period);
            // Only the translation accumulates. AnimChannel takes velocity from the difference of
            // root positions, and this keeps the root from jumping back at the wrap.
            for (int i = 0; i < 3; ++i)
                parts.t[i] += passes * (frames[n - 1].t[i] - frames[0].t[i]);
            return parts;
        };
        p0 = key(f0);
        p1 = key(f1);
    }
    else
    {
        // Without looping the last key is held. With 30 keys, position 29.5 rounds up to 30, which
        // the clamp below turns into 29.
        if (f0 >= n)
            return frames[n - 1];
        p0 = frames[f0];
        p1 = frames[std::min<int64_t>(f1, n - 1)];
    }
    return SkeletalPose::Interpolate(p0, p1, a);
}

void GraphicsAnim::GetFramePose(SkeletalPose& pose, float framePos, bool loop) const
{
    EnsureAvailable();
    // Only bones with a track are written; others in the pose are not touched here.
    for (const auto& track : tracks)
        pose.SetBone(track->boneName, SampleTrack(*track, framePos, loop));
}

void GraphicsAnim::GetPose(SkeletalPose& pose, float timeMs, bool loop) const
{
    // Needed here as well, since frameRate is read before GetFramePose makes its own call.
    EnsureAvailable();
    GetFramePose(pose, static_cast<float>(frameRate) * timeMs * 0.001f, loop);
}

// Samples just the named bone, as AnimChannel does when it wants only the root. The first matching
// track wins, and without a match the pose stays as it was.
void GraphicsAnim::GetPose(SkeletalPose& pose, float timeMs, bool loop, const Name& bone) const
{
    EnsureAvailable();
    const float framePos = static_cast<float>(frameRate) * timeMs * 0.001f;
    for (const auto& track : tracks)
    {
        if (track->boneName == bone)
        {
            pose.SetBone(track->boneName, SampleTrack(*track, framePos, loop));
            return;
        }
    }
}

} // namespace GAME
