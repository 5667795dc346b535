#pragma once

namespace GAME {

class GraphicsMeshInstance;
class GraphicsShader2;

// Told when a mesh-instance effect has run its course.
class GMIEffectListener
{
public:
    virtual void OnGMIEffectFinished(int effectId) = 0;

protected:
    ~GMIEffectListener() = default;
};

// A timed visual effect on one mesh instance. Once installed
// (GraphicsMeshInstance::InstallGMIEffect) the instance owns it: it calls
// Update at the start of each of its updates, SetShaderParameters last when
// it sets a pass's parameters, CleanParent when the effect is retired, and
// deletes retired effects at the end of its next update.
class GMIEffect
{
public:
    // The listener may be null; neither pointer is owned.
    GMIEffect(GraphicsMeshInstance* instance, GMIEffectListener* listener, int effectId)
        : effectId(effectId), listener(listener), instance(instance)
    {
    }
    virtual ~GMIEffect() = default;

    GMIEffect(const GMIEffect&) = delete;
    GMIEffect& operator=(const GMIEffect&) = delete;

    virtual void Update(int milliseconds) = 0;
    // Adds the effect's parameters to a pass being drawn; none here.
    virtual void SetShaderParameters(const GraphicsShader2* shader);
    // Undoes what the effect did to its instance (an override shader it put on).
    virtual void CleanParent() = 0;
    virtual void BeginFinishing() = 0;

    int GetEffectId() const { return effectId; }
    GMIEffectListener* GetListener() const { return listener; }
    GraphicsMeshInstance* GetMeshInstance() const { return instance; }

protected:
    int effectId;
    GMIEffectListener* listener;
    GraphicsMeshInstance* instance;
};

} // namespace GAME
