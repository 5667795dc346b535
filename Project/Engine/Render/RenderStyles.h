#pragma once

#include "Engine/Core/Name.h"

namespace GAME {

// The shader-style names the renderers draw by, shared with every renderable.
// Each is made once, on first use.
struct RenderStyles
{
    Name ambientLight;          // "ambientLightStyle"; sort order 10000 marks see-through surfaces
    Name depthOnly;             // "depthOnlyStyle"
    Name depth;                 // "depthStyle": depth pre-pass of see-through groups
    Name emissive;              // "emissiveStyle"
    Name fog;                   // "fogStyle"
    Name color;                 // "colorStyle"
    Name postRender;            // "postRenderStyle": passes that read a copy of the frame
    Name dLightDiffuseAmbient;  // "dLightDiffuseAmbientStyle"
    Name dLightDiffuse;         // "dLightDiffuseStyle"
    Name pLightDiffuseAmbient;  // "pLightDiffuseAmbientStyle"
    Name pLightDiffuse;         // "pLightDiffuseStyle"
    Name pLightSimpleAmbient;   // "pLightSimpleAmbientStyle"
    Name pLightSimple;          // "pLightSimpleStyle"
    Name transparencyMask;      // "transparencyMaskStyle"
    Name shadow;                // "shadow": directional shadow maps and shadow-casting portals
    Name pLightShadow;          // "pLightShadowStyle": point shadow maps
    Name mask;                  // "mask": the reflection mask
};

const RenderStyles& GetRenderStyles();

} // namespace GAME
