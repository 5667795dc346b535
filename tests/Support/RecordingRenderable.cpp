/*
 * Answers a renderer's questions from a scripted list of passes and turns each RenderPass into a
 * log entry. The queries look their pass up through At and fall back to neutral values when the
 * index is out of range. RenderPass reads the parameters that are set on the pass's shader at that
 * moment and copies them into the entry. The log belongs to the caller, and LabelsOf reduces it to
 * the order of drawing.
 */
#include "Support/RecordingRenderable.h"

#include <algorithm>

#include "Engine/Graphics/GraphicsShader2.h"

namespace GAME {

namespace {

// Copies at most count floats, or fewer if the parameter holds fewer. An unset parameter leaves
// out untouched, so the defaults of Recorded survive: -1 for shadowBluriness then means it was not
// set.
void CopyFloats(const GraphicsShader2& shader, const char* name, float* out, int count)
{
    const GraphicsShader2::Value* value = shader.GetSetValue(Name::Create(name));
    if (value == nullptr)
        return;
    for (int i = 0; i < count && i < static_cast<int>(value->floats.size()); ++i)
        out[i] = value->floats[static_cast<size_t>(i)];
}

// Null stands both for a parameter that was not set and for one set without textures; of several
// textures the first is taken.
const RenderTexture* TextureOf(const GraphicsShader2& shader, const char* name)
{
    const GraphicsShader2::Value* value = shader.GetSetValue(Name::Create(name));
    if (value == nullptr || value->deviceTextures.empty())
        return nullptr;
    return value->deviceTextures[0];
}

} // namespace

// The pointer leads into passes, so it holds only until that vector is changed.
const RecordingRenderable::ScriptedPass* RecordingRenderable::At(int pass) const
{
    if (pass < 0 || pass >= static_cast<int>(passes.size()))
        return nullptr;
    return &passes[static_cast<size_t>(pass)];
}

int RecordingRenderable::GetNumRenderPasses(const Name& style, RenderGenerationId /*generation*/) const
{
    // A style outside a non-empty list has no passes at all, while an empty list skips the search
    // and accepts any style.
    if (!styles.empty() && std::find(styles.begin(), styles.end(), style) == styles.end())
        return 0;
    return static_cast<int>(passes.size());
}

int RecordingRenderable::GetRenderPassSortOrder(int pass, const Name& /*style*/,
                                                RenderGenerationId /*generation*/) const
{
    const ScriptedPass* scripted = At(pass);
    return scripted != nullptr ? scripted->sortOrder : 0;
}

GraphicsShader2* RecordingRenderable::GetShader2(int pass, const Name& /*style*/) const
{
    const ScriptedPass* scripted = At(pass);
    return scripted != nullptr ? scripted->shader : nullptr;
}

Name RecordingRenderable::GetShaderStyle(int pass, const Name& style, RenderGenerationId /*generation*/,
                                         const GraphicsLight* light) const
{
    // Noted before the pass is looked up, so a null light or an out-of-range pass is recorded too.
    lightsAsked.push_back(light);
    const ScriptedPass* scripted = At(pass);
    if (scripted != nullptr && !scripted->shaderStyle.empty())
        return Name::Create(scripted->shaderStyle.c_str());
    return style;
}

const GraphicsTexture* RecordingRenderable::GetTexture(int pass, const Name& /*style*/) const
{
    const ScriptedPass* scripted = At(pass);
    return scripted != nullptr ? scripted->texture : nullptr;
}

float RecordingRenderable::GetOpacity(int pass, const Name& /*style*/) const
{
    const ScriptedPass* scripted = At(pass);
    return scripted != nullptr ? scripted->opacity : 1.0f;
}

void RecordingRenderable::RenderPass(const RenderablePass& pass, const Name& style, GraphicsCanvas& /*canvas*/,
                                     const GraphicsSceneRenderer& /*renderer*/)
{
    if (log == nullptr)
        return;
    // Values are copied rather than read later, since the same shader may be given other
    // parameters for the next pass.
    Recorded recorded;
    recorded.label = label;
    recorded.style = style;
    recorded.pass = pass;
    if (pass.shader != nullptr)
    {
        const GraphicsShader2& shader = *pass.shader;
        // Kept apart from the colour, because a black light and no light both leave lightColor at
        // 0, 0, 0.
        recorded.hasLight = shader.GetSetValue(Name::Create("lightColor")) != nullptr;
        CopyFloats(shader, "lightColor", recorded.lightColor, 3);
        CopyFloats(shader, "lightDirection", recorded.lightDirection, 3);
        CopyFloats(shader, "lightPosition", recorded.lightPosition, 3);
        CopyFloats(shader, "alphaMaskFactor", &recorded.alphaMaskFactor, 1);
        recorded.shadowTexture = TextureOf(shader, "shadowTexture");
        recorded.alphaMaskTexture = TextureOf(shader, "alphaMaskTexture");
        recorded.depthLookupTexture = TextureOf(shader, "depthLookupTexture");
        CopyFloats(shader, "shadowBluriness", &recorded.shadowBluriness, 1);
        recorded.nesting = shader.GetNestingLevel();
    }
    log->push_back(recorded);
}

std::vector<std::string> LabelsOf(const std::vector<RecordingRenderable::Recorded>& log)
{
    std::vector<std::string> labels;
    for (const RecordingRenderable::Recorded& recorded : log)
        labels.push_back(recorded.label);
    return labels;
}

} // namespace GAME
