#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Name.h"
#include "Engine/Graphics/Resource.h"
#include "Engine/Models/SkeletalPose.h"

namespace GAME {

// One skeletal animation: per bone a track of key frames sharing one frame
// count and rate, the authored points at which the owner is called back or an
// entity is created, and the rag-doll settings a dying character uses.
class GraphicsAnim : public Resource
{
public:
    struct BoneTrack
    {
        virtual ~BoneTrack() = default;
        Name boneName;
        std::string boneText;
        int frameCount = 0;
        std::unique_ptr<SkeletalPose::AffineParts[]> frames;
    };

    struct CallbackPoint
    {
        Name name;
        std::string text;
        int frame = 0;
    };

    struct CreateEntity
    {
        int frame = -1;
        std::string entity;
        std::string attach;
    };

    GraphicsAnim(BaseResourceManager* manager, const std::string& fileName);
    ~GraphicsAnim() override;

    InitResult Initialize(const void* data, int size) override;
    void Destroy() override;
    unsigned GetSystemMemoryUsage() const override;

    // Reads the body with key frames of form 1 (7 floats, a 32-byte name) or
    // form 2 (14 floats, a counted name). False on data it cannot accept; what
    // was read before stays.
    bool LoadANMData(const void* data, int size, int form);

    unsigned GetLength() const;
    int GetFrameRate() const;
    // The length in seconds; 0 without a frame rate.
    float GetAnimSpeed() const;
    unsigned GetNumBones() const;
    const std::string& GetBoneName(unsigned i) const;
    unsigned GetNumCallbackPoints() const;
    const CallbackPoint& GetCallbackPoint(unsigned i) const;
    unsigned GetNumCreateEntity() const;
    const CreateEntity& GetCreateEntity(unsigned i) const;
    const std::string& GetRagDollEffectType() const;
    const std::string& GetRagDollDirection() const;
    const std::string& GetRagDollElevation() const;
    const std::string& GetRagDollPush() const;

    static const char* GetDefaultName() { return "?DefaultAnim"; }

    void GetPose(SkeletalPose& pose, float timeMs, bool loop) const;
    // Only the named bone's track.
    void GetPose(SkeletalPose& pose, float timeMs, bool loop, const Name& bone) const;
    void GetFramePose(SkeletalPose& pose, float framePos, bool loop) const;

    // One track at a frame position: identity before 0; a looping track
    // treats its last key as its first and keeps adding the root travel of
    // each pass.
    static SkeletalPose::AffineParts SampleTrack(const BoneTrack& track, float framePos, bool loop);

private:
    // Gives the charged bytes back to the manager.
    void ReleaseMemorySize();

    bool ReadText(const char* text, unsigned length);

    std::vector<std::unique_ptr<BoneTrack>> tracks;
    unsigned frameCount = 0;
    int frameRate = 0;
    // Bytes of the file charged to the manager while loaded.
    unsigned memorySize = 0;
    std::vector<CallbackPoint> callbackPoints;
    std::vector<CreateEntity> createEntities;
    std::string ragDollEffectType;
    std::string ragDollDirection;
    std::string ragDollElevation;
    std::string ragDollPush;
};

} // namespace GAME
