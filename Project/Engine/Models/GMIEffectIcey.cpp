/*
 * Drives the scale of a mesh instance through the states Growing, Grown, Finishing and Finished.
 * The constructor loads the texture, records the scale and may install a shader; Update then moves
 * the thickness and rewrites the scale, and SetShaderParameters feeds the pass being drawn. On
 * reaching Finished, Update tells the listener and has the instance retire the effect. CleanParent
 * takes the shader off, and the destructor unloads the texture.
 */
#include "Engine/Models/GMIEffectIcey.h"

#include "Engine/Core/Name.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Graphics/GraphicsEngine.h"
#include "Engine/Models/GraphicsMesh.h"
#include "Engine/Models/GraphicsMeshInstance.h"
#include "Engine/Graphics/GraphicsShader2.h"
#include "Engine/Graphics/GraphicsTexture.h"

namespace GAME {

namespace {

GraphicsEngine* Graphics()
{
    return gEngine != nullptr ? gEngine->GetGraphicsEngine() : nullptr;
}

} // namespace

GMIEffectIcey::GMIEffectIcey(GraphicsMeshInstance* instance, GMIEffectListener* listener, int effectId,
                             float targetThickness, float growthRate, float deflateRate,
                             const std::string& environmentMapName)
    : GMIEffect(instance, listener, effectId),
      targetThickness(targetThickness),
      growthRate(growthRate),
      deflateRate(deflateRate)
{
    if (GraphicsEngine* graphics = Graphics())
        environmentMap = graphics->LoadTexture(environmentMapName);
    if (instance == nullptr)
        return;
    // Kept so that Update can compute the scale afresh from it; adding to the current scale would
    // pile up step by step.
    baseScale = instance->GetScale();
    // A fade or dissolve owns the override shader meanwhile.
    if (!instance->GetIsDissolving())
        installedShader = instance->SetOverrideShader(instance->IsSkinned() ? kSkinnedShader : kStaticShader);
}

GMIEffectIcey::~GMIEffectIcey()
{
    if (GraphicsEngine* graphics = Graphics())
        graphics->UnloadTexture(environmentMap);
}

bool GMIEffectIcey::IsCompatible(const GraphicsMeshInstance* instance)
{
    if (instance == nullptr || instance->GetMesh() == nullptr)
        return false;
    const GraphicsMesh* mesh = instance->GetMesh();
    // Asking for the material count brings a mesh not yet loaded in first,
    // so its shaders are known.
    mesh->GetNumMaterials();
    return mesh->UsesShaderOfType("standard") || mesh->UsesShaderOfType("Standard");
}

void GMIEffectIcey::BeginFinishing()
{
    if (state == Growing || state == Grown)
        state = Finishing;
}

void GMIEffectIcey::CleanParent()
{
    // Null when no shader was installed here, which leaves an override put on by a fade alone.
    // Clearing it afterwards makes a second call do nothing.
    if (installedShader != nullptr && instance != nullptr)
        instance->UnloadOverrideShader(installedShader);
    installedShader = nullptr;
}

void GMIEffectIcey::Update(int milliseconds)
{
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    if (state == Growing)
    {
        // At a rate of 0.5, an update of 100 ms adds 0.05; the result is capped at the target.
        thickness += seconds * growthRate;
        if (thickness >= targetThickness)
        {
            thickness = targetThickness;
            state = Grown;
        }
    }
    if (state == Finishing)
    {
        thickness -= seconds * deflateRate;
        if (thickness <= 0.0f)
        {
            thickness = 0.0f;
            state = Finished;
        }
    }
    if (state == Finished && !reported)
    {
        // Set before the calls out, so an update reached from the listener cannot report again.
        reported = true;
        if (listener != nullptr)
            listener->OnGMIEffectFinished(effectId);
        // Deleted by the instance at the end of its update; still alive below.
        if (instance != nullptr)
            instance->RetireEffect(this);
    }
    // Written in the finished state too, where a thickness of zero brings back the base scale
    // times the factor. With a target of zero the scale is left alone.
    if (targetThickness != 0.0f && instance != nullptr)
        instance->SetScale((baseScale + Vec3(thickness, thickness, thickness)) * uniformScaleFactor);
}

void GMIEffectIcey::SetShaderParameters(const GraphicsShader2* constShader)
{
    if (constShader == nullptr)
        return;
    // The instance hands over the shader it is drawing with; setting a
    // parameter changes only the pass's bracket.
    GraphicsShader2* shader = const_cast<GraphicsShader2*>(constShader);
    // Created on the first call and reused for later passes.
    static const Name kAlpha = Name::Create("iceyAlphaMultiplier");
    static const Name kEnvironment = Name::Create("envmapTexture");
    shader->SetFloat(kAlpha, 0, kAlphaMultiplier);
    if (environmentMap != nullptr)
        shader->SetTexture(kEnvironment, 0, environmentMap->GetTexture());
}

} // namespace GAME
