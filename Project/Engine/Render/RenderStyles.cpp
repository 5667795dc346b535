/*
 * Holds one shared table of shader-style names, filled on the first call of GetRenderStyles and
 * returned by reference on every call.
 */
#include "Engine/Render/RenderStyles.h"

namespace GAME {

const RenderStyles& GetRenderStyles()
{
    // The names are matched to the fields by position, so both lists need the same order; a swap
    // would still compile, as all are Names.
    static const RenderStyles styles{
        Name::Create("ambientLightStyle"),
        Name::Create("depthOnlyStyle"),
        Name::Create("depthStyle"),
        Name::Create("emissiveStyle"),
        Name::Create("fogStyle"),
        Name::Create("colorStyle"),
        Name::Create("postRenderStyle"),
        Name::Create("dLightDiffuseAmbientStyle"),
        Name::Create("dLightDiffuseStyle"),
        Name::Create("pLightDiffuseAmbientStyle"),
        Name::Create("pLightDiffuseStyle"),
        Name::Create("pLightSimpleAmbientStyle"),
        Name::Create("pLightSimpleStyle"),
        Name::Create("transparencyMaskStyle"),
        Name::Create("shadow"),
        Name::Create("pLightShadowStyle"),
        Name::Create("mask"),
    };
    return styles;
}

} // namespace GAME
