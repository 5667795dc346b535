// The OpenGL device's render state and drawing: what the engine sets is
// kept and sent to OpenGL just before a draw, and only when it changed.
#include "RenderOpenGL/OpenGLRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "RenderOpenGL/OpenGLFont.h"
#include "RenderOpenGL/OpenGLObjects.h"

namespace GAME {

namespace {

// The texture unit uploads use, away from the eight stages.
constexpr int kUploadUnit = kRenderTextureStageCount;

// Any value without a case, including a pass-always test, becomes GL_ALWAYS, so an unknown
// function hides nothing.
GLenum ToGlTest(int function)
{
    switch (function) {
    case RenderTestNever: return GL_NEVER;
    case RenderTestLess: return GL_LESS;
    case RenderTestEqual: return GL_EQUAL;
    case RenderTestLessEqual: return GL_LEQUAL;
    case RenderTestGreater: return GL_GREATER;
    case RenderTestNotEqual: return GL_NOTEQUAL;
    case RenderTestGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// RenderBlendOne has no case of its own and comes out of the default, as does any unknown factor.
GLenum ToGlBlend(int factor)
{
    switch (factor) {
    case RenderBlendZero: return GL_ZERO;
    case RenderBlendSourceColor: return GL_SRC_COLOR;
    case RenderBlendInverseSourceColor: return GL_ONE_MINUS_SRC_COLOR;
    case RenderBlendDestAlpha: return GL_DST_ALPHA;
    case RenderBlendInverseDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case RenderBlendSourceAlpha: return GL_SRC_ALPHA;
    case RenderBlendInverseDestColor: return GL_ONE_MINUS_DST_COLOR;
    case RenderBlendInverseSourceAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case RenderBlendDestColor: return GL_DST_COLOR;
    default: return GL_ONE;
    }
}

// Addition is the default, so an unknown operation blends in the ordinary way.
GLenum ToGlBlendOperation(int operation)
{
    switch (operation) {
    case RenderBlendOperationSubtract: return GL_FUNC_SUBTRACT;
    case RenderBlendOperationReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case RenderBlendOperationMin: return GL_MIN;
    case RenderBlendOperationMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

// Repeat is the default for any value that is neither clamp nor mirror.
GLint ToGlAddress(int address)
{
    switch (address) {
    case RenderAddressClamp: return GL_CLAMP_TO_EDGE;
    case RenderAddressMirror: return GL_MIRRORED_REPEAT;
    default: return GL_REPEAT;
    }
}

// OpenGL packs two choices into one minifying value: the filter inside a level and the choice
// between levels. A linear filter with point mips gives GL_LINEAR_MIPMAP_NEAREST. A mip filter
// that is neither point nor linear gives a value without mipmaps, so the base level alone is
// sampled.
GLint ToGlMinFilter(int filter, int mipFilter)
{
    // Anything but point counts as linear, so other filter kinds fall back to linear here.
    const bool linear = filter != RenderFilterPoint;
    switch (mipFilter) {
    case RenderMipFilterPoint: return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    case RenderMipFilterLinear: return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    default: return linear ? GL_LINEAR : GL_NEAREST;
    }
}

} // namespace

// ---------------------------------------------------------------- state

void OpenGLRenderDevice::SetVertexShader(RenderVertexShader* shader)
{
    // No dirty flag is needed: SelectProgram compares the shader pair at each draw. Null stands
    // for the device's own vertex stage. The cast is unchecked, so the shader must really be a
    // GlVertexShader.
    vertexShader = static_cast<GlVertexShader*>(shader);
}

void OpenGLRenderDevice::SetPixelShader(RenderPixelShader* shader)
{
    // Null stands for the device's own pixel stage, as with the vertex shader.
    pixelShader = static_cast<GlPixelShader*>(shader);
}

// Copies registers of four floats into the device's own array and widens the dirty range; nothing
// reaches OpenGL until UploadRegisters runs for a draw. The caller's memory is not needed after
// the call.
void OpenGLRenderDevice::SetVertexShaderConstants(int firstRegister, const float* values, int registerCount)
{
    // A range that does not fit is dropped whole, not cut short. The limit is written as a
    // subtraction so that firstRegister + registerCount cannot overflow before it is checked.
    if (values == nullptr || firstRegister < 0 || registerCount <= 0 ||
        firstRegister > kRenderVertexRegisterCount - registerCount)
        return;
    std::memcpy(vertexRegisters + firstRegister * 4, values, static_cast<size_t>(registerCount) * 4 * sizeof(float));
    // Equal ends mean that nothing is dirty. Otherwise one range covers all writes, gaps included:
    // writing registers 4 to 5 and then register 10 leaves begin 4 and end 11.
    if (vertexDirtyBegin == vertexDirtyEnd) {
        vertexDirtyBegin = firstRegister;
        vertexDirtyEnd = firstRegister + registerCount;
    } else {
        vertexDirtyBegin = std::min(vertexDirtyBegin, firstRegister);
        vertexDirtyEnd = std::max(vertexDirtyEnd, firstRegister + registerCount);
    }
}

// Works as SetVertexShaderConstants does, with the pixel stage's own array, limit and dirty range.
void OpenGLRenderDevice::SetPixelShaderConstants(int firstRegister, const float* values, int registerCount)
{
    if (values == nullptr || firstRegister < 0 || registerCount <= 0 ||
        firstRegister > kRenderPixelRegisterCount - registerCount)
        return;
    std::memcpy(pixelRegisters + firstRegister * 4, values, static_cast<size_t>(registerCount) * 4 * sizeof(float));
    if (pixelDirtyBegin == pixelDirtyEnd) {
        pixelDirtyBegin = firstRegister;
        pixelDirtyEnd = firstRegister + registerCount;
    } else {
        pixelDirtyBegin = std::min(pixelDirtyBegin, firstRegister);
        pixelDirtyEnd = std::max(pixelDirtyEnd, firstRegister + registerCount);
    }
}

void OpenGLRenderDevice::SetTexture(int stage, const RenderTexture* texture)
{
    if (stage < 0 || stage >= kRenderTextureStageCount)
        return;
    const GlTexture* object = static_cast<const GlTexture*>(texture);
    // The stage is marked by a change of pointer, and ApplyTextures does the binding later.
    // Setting the same texture again costs nothing.
    if (stageTextures[stage] != object) {
        stageTextures[stage] = object;
        dirtyStages |= 1u << stage;
    }
}

// Stores the plane and switches it on. UseProgram sends the distances and, through rasterDirty,
// makes ApplyRaster enable the matching clip distance.
void OpenGLRenderDevice::SetClippingPlane(int index, const Plane& plane)
{
    if (index < 0 || index >= kRenderClippingPlaneCount)
        return;
    clipPlanes[index] = plane;
    clipPlaneMask |= 1u << index;
    clipPlanesDirty = true;
}

void OpenGLRenderDevice::ClearClippingPlane(int index)
{
    if (index < 0 || index >= kRenderClippingPlaneCount)
        return;
    clipPlaneMask &= ~(1u << index);
    // Switched off, the plane also becomes one every visible point lies in
    // front of (distance w): programs keep the distances they were given,
    // and the frame drawn after a reflection was seen still cut by the
    // reflection's plane without this.
    clipPlanes[index] = Plane(Vec3(0.0f, 0.0f, 0.0f), 1.0f);
    // Both halves must go out again: the neutral plane as a uniform and the cleared mask bit as a
    // disabled clip distance.
    clipPlanesDirty = true;
}

void OpenGLRenderDevice::EnableVerticalSync(bool enable)
{
    // The swap interval belongs to the context current on the calling thread, so a call from
    // another thread has no effect.
    if (IsContextThread())
        SDL_GL_SetSwapInterval(enable ? 1 : 0);
}

void OpenGLRenderDevice::EnableWireframe(bool enable)
{
    wireframe = enable;
    rasterDirty = true;
}

void OpenGLRenderDevice::SetDepthTestFunction(RenderTestFunction function)
{
    depthFunction = function;
    depthDirty = true;
}

// Takes the cull mode. ApplyRaster culls for RenderCullClockwise and RenderCullCounterClockwise
// and draws both sides for any other value.
void OpenGLRenderDevice::SetShaderRenderState18(int value)
{
    cullMode = value;
    rasterDirty = true;
}

void OpenGLRenderDevice::SetColorWriteMode(RenderWriteMode mode)
{
    // Any mode but off turns on red, green and blue together; alpha has its own switch.
    colorWrite = mode != RenderWriteModeOff;
    masksDirty = true;
}

void OpenGLRenderDevice::SetAlphaWriteMode(RenderWriteMode mode)
{
    alphaWrite = mode != RenderWriteModeOff;
    masksDirty = true;
}

// The depth write flag goes out with the colour masks, hence masksDirty and not depthDirty.
void OpenGLRenderDevice::SetDepthWriteMode(RenderWriteMode mode)
{
    depthWrite = mode != RenderWriteModeOff;
    masksDirty = true;
}

// Takes the depth bias, which ApplyRaster passes on as the constant units of the polygon offset.
// Zero turns the offset off.
void OpenGLRenderDevice::SetShaderRenderState21(int value)
{
    depthBias = value;
    rasterDirty = true;
}

void OpenGLRenderDevice::SetSourceBlendFactor(RenderBlendFactor factor)
{
    sourceBlend = factor;
    blendDirty = true;
}

void OpenGLRenderDevice::SetDestBlendFactor(RenderBlendFactor factor)
{
    destBlend = factor;
    blendDirty = true;
}

void OpenGLRenderDevice::SetShaderRenderState22(float red, float green, float blue, float alpha)
{
    fogColor = Color(red, green, blue, alpha);
}

// Takes the blend operation; ApplyBlend needs it together with both factors to decide whether
// blending can be switched off.
void OpenGLRenderDevice::SetShaderRenderState23(int value)
{
    blendOperation = value;
    blendDirty = true;
}

void OpenGLRenderDevice::SetSamplerState(int sampler, int state, int value)
{
    if (sampler < 0 || sampler >= kRenderTextureStageCount || state < 0 || state >= RenderSamplerStateCount)
        return;
    // An unchanged value returns early, sparing the sampler calls when the engine repeats its
    // settings.
    if (samplerStates[sampler][state] == value)
        return;
    samplerStates[sampler][state] = value;
    // Sampler objects are changed right here and not at the next draw, which needs the context on
    // this thread. The value is kept in samplerStates either way.
    if (HasContext() && IsContextThread())
        ApplySampler(sampler);
}

// Sends the sampler's whole state, not just the value that changed, because the minifying value is
// built from two states. Values stored earlier without being applied go out with it.
void OpenGLRenderDevice::ApplySampler(int stage)
{
    const int* states = samplerStates[stage];
    const GLuint sampler = samplers[stage];
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                           ToGlMinFilter(states[RenderSamplerMinFilter], states[RenderSamplerMipFilter]));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                           states[RenderSamplerMagFilter] == RenderFilterPoint ? GL_NEAREST : GL_LINEAR);
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, ToGlAddress(states[RenderSamplerAddressU]));
    gl.glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, ToGlAddress(states[RenderSamplerAddressV]));
}

void OpenGLRenderDevice::SetVertexBuffer(int stream, RenderVertexBuffer* buffer, int offset, int stride)
{
    BindVertexSource(stream, static_cast<GlVertexBuffer*>(buffer), offset, stride);
}

// Shared entry for whatever can serve as a vertex source. Only a real change marks the inputs
// dirty, since that makes ApplyVertexInputs set up the attribute pointers again.
void OpenGLRenderDevice::BindVertexSource(int stream, GlBufferStore* source, int offset, int stride)
{
    if (stream < 0 || stream >= kStreamCount)
        return;
    StreamSource& current = streams[stream];
    if (current.buffer == source && current.offset == offset && current.stride == stride)
        return;
    current.buffer = source;
    current.offset = offset;
    current.stride = stride;
    inputsDirty = true;
}

// A new declaration changes which attributes are read and from where, so the inputs are set up
// again even if the buffers stay the same.
void OpenGLRenderDevice::SetVertexDeclaration(RenderVertexDeclaration* newDeclaration)
{
    GlVertexDeclaration* object = static_cast<GlVertexDeclaration*>(newDeclaration);
    if (object == declaration)
        return;
    declaration = object;
    inputsDirty = true;
}

void OpenGLRenderDevice::SetIndexBuffer(RenderIndexBuffer* buffer)
{
    GlIndexBuffer* object = static_cast<GlIndexBuffer*>(buffer);
    // With no buffer the type is just a filler: DrawIndexedPrimitives returns when the index
    // source is null.
    BindIndexSource(object, object != nullptr ? object->GetIndexType() : GL_UNSIGNED_SHORT);
}

// No dirty flag is set, because ApplyVertexInputs compares the buffer's name with the one bound
// last.
void OpenGLRenderDevice::BindIndexSource(GlBufferStore* source, GLenum type)
{
    indexSource = source;
    indexType = type;
}

// ---------------------------------------------------------------- drawing

GlSurface* OpenGLRenderDevice::CurrentColorSurface() const
{
    // Without a colour target of its own, drawing goes to the primary surface. The result can
    // still be null if there is none, which ApplyTarget checks.
    return colorTarget != nullptr ? colorTarget : primary;
}

// The colour surface gives the size, unless it is missing or holds no colour, as in a depth-only
// pass; then the depth target does. With neither, both sizes are 0.
void OpenGLRenderDevice::TargetSize(int& width, int& height) const
{
    const GlSurface* surface = CurrentColorSurface();
    if (surface == nullptr || !surface->HasColor())
        surface = depthTarget;
    width = surface != nullptr ? surface->GetSurfaceWidth() : 0;
    height = surface != nullptr ? surface->GetSurfaceHeight() : 0;
}

void OpenGLRenderDevice::GetEffectiveViewport(int& x, int& y, int& width, int& height) const
{
    int targetWidth = 0;
    int targetHeight = 0;
    TargetSize(targetWidth, targetHeight);
    x = viewport.x;
    y = viewport.y;
    width = viewport.width;
    height = viewport.height;
    // A viewport reaching past a smaller target is scaled onto it, so a pass
    // drawn for the source's size fills a smaller destination.
    if (x + width > targetWidth && x + width > 0) {
        // The far edge is brought onto the target's edge and the start moves by the same scale.
        // With a target 512 wide, x 256 and width 768 reach 1024, so the scale is 0.5, x becomes
        // 128 and the width 384. Taking the width as the remainder keeps rounding from leaving a
        // gap. Height is handled on its own, so the proportions may change.
        const double scale = static_cast<double>(targetWidth) / (x + width);
        x = static_cast<int>(std::lround(x * scale));
        width = targetWidth - x;
    }
    if (y + height > targetHeight && y + height > 0) {
        const double scale = static_cast<double>(targetHeight) / (y + height);
        y = static_cast<int>(std::lround(y * scale));
        height = targetHeight - y;
    }
}

// Picks or assembles the framebuffer for the current colour and depth pair and binds it. It
// returns false when nothing may be drawn. A failure leaves targetDirty set, so the next draw
// tries again.
bool OpenGLRenderDevice::ApplyTarget()
{
    if (targetDirty) {
        GlSurface* color = CurrentColorSurface();
        if (color == nullptr)
            return false;
        GLuint framebuffer = 0;
        // In these cases the colour surface's own framebuffer is used: there is no separate depth,
        // the colour is the primary surface or has no texture, or the depth surface has no depth
        // texture to attach.
        if (depthTarget == nullptr || depthTarget == color || color->IsPrimary() ||
            color->GetColorTexture() == nullptr ||
            (!depthTarget->IsPrimary() && depthTarget->GetDepthTarget() == nullptr)) {
            framebuffer = color->Realize();
        } else if (depthTarget->IsPrimary()) {
            // A texture's colour with the frame's depth. The depth must
            // cover the colour and have one sample as it has; otherwise the
            // pairing is refused and nothing is drawn, rather than drawing
            // without the depth test.
            if (depthTarget->Realize() == 0 || depthTarget->GetSamples() > 1 ||
                depthTarget->GetSurfaceWidth() < color->GetSurfaceWidth() ||
                depthTarget->GetSurfaceHeight() < color->GetSurfaceHeight())
                return false;
            const GLuint colorName = color->GetColorTexture()->Realize();
            if (colorName == 0)
                return false;
            // The copy framebuffer is borrowed for mixed pairs. Its attachments are replaced here
            // each time, because copies and other pairs use the same object.
            framebuffer = copyFramebuffer;
            gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                         depthTarget->GetDepthBuffer());
        } else {
            // Colour of one surface with the depth of another.
            const GLuint colorName = color->GetColorTexture()->Realize();
            const GLuint depthName = depthTarget->GetDepthTarget()->Realize();
            framebuffer = copyFramebuffer;
            gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
            gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthName, 0);
        }
        if (framebuffer == 0)
            return false;
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        boundFramebuffer = framebuffer;
        targetDirty = false;
        // These depend on the target: the viewport is fitted to its size, and the depth test is on
        // only if there is a depth target. They are sent again after the switch.
        viewportDirty = scissorDirty = depthDirty = true;
    }
    // With a clean target the answer rests on the framebuffer bound earlier; zero means that none
    // was.
    return boundFramebuffer != 0;
}

// Hands out the shared framebuffer for the caller to bind and fill. Marking the target dirty makes
// the next draw bind its own framebuffer again and, for a mixed pair, restore the attachments.
GLuint OpenGLRenderDevice::GetCopyFramebuffer()
{
    targetDirty = true;
    return copyFramebuffer;
}

// Call this before binding a texture for upload. Using a unit outside the stages leaves their
// bindings alone, so boundTextures stays true. activeUnit is shared with ApplyTextures, which
// switches back when it needs to.
void OpenGLRenderDevice::UseUploadTextureUnit()
{
    if (activeUnit != kUploadUnit) {
        gl.glActiveTexture(GL_TEXTURE0 + kUploadUnit);
        activeUnit = kUploadUnit;
    }
}

void OpenGLRenderDevice::ApplyViewport()
{
    if (!viewportDirty)
        return;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    GetEffectiveViewport(x, y, width, height);
    // OpenGL rejects negative sizes, so they become 0.
    gl.glViewport(x, y, std::max(0, width), std::max(0, height));
    viewportDirty = false;
}

void OpenGLRenderDevice::ApplyScissor()
{
    if (!scissorDirty)
        return;
    if (hasClippingRect) {
        // The edges are rounded, not the size, so rectangles that share an edge meet without gap
        // or overlap. With x 10.4 and width 20.2 the left edge is 10, the right edge at 30.6
        // becomes 31, and the width is 21.
        const int left = static_cast<int>(std::floor(clippingRect.x + 0.5f));
        const int top = static_cast<int>(std::floor(clippingRect.y + 0.5f));
        const int right = static_cast<int>(std::floor(clippingRect.x + clippingRect.width + 0.5f));
        const int bottom = static_cast<int>(std::floor(clippingRect.y + clippingRect.height + 0.5f));
        gl.glEnable(GL_SCISSOR_TEST);
        // A rectangle turned inside out gets size 0 and clips everything, where a negative size
        // would be an OpenGL error.
        gl.glScissor(left, top, std::max(0, right - left), std::max(0, bottom - top));
    } else {
        gl.glDisable(GL_SCISSOR_TEST);
    }
    scissorDirty = false;
}

void OpenGLRenderDevice::ApplyBlend()
{
    if (!blendDirty)
        return;
    // Source times one plus destination times zero is the source itself, so blending can be off.
    // The factors need not be sent then: any later change sets blendDirty and sends all three
    // values.
    if (sourceBlend == RenderBlendOne && destBlend == RenderBlendZero && blendOperation == RenderBlendOperationAdd) {
        gl.glDisable(GL_BLEND);
    } else {
        gl.glEnable(GL_BLEND);
        gl.glBlendFunc(ToGlBlend(sourceBlend), ToGlBlend(destBlend));
        gl.glBlendEquation(ToGlBlendOperation(blendOperation));
    }
    blendDirty = false;
}

void OpenGLRenderDevice::ApplyDepth()
{
    if (!depthDirty)
        return;
    // Without a depth target the test is off, which in OpenGL also stops depth writes. ApplyTarget
    // sets depthDirty so that this is decided again after a target change.
    if (depthTarget != nullptr) {
        gl.glEnable(GL_DEPTH_TEST);
        gl.glDepthFunc(ToGlTest(depthFunction));
    } else {
        gl.glDisable(GL_DEPTH_TEST);
    }
    depthDirty = false;
}

void OpenGLRenderDevice::ApplyMasks()
{
    if (!masksDirty)
        return;
    // One flag drives the three colour channels. The depth mask shares the dirty flag, so both
    // calls go out together.
    gl.glColorMask(colorWrite, colorWrite, colorWrite, alphaWrite);
    gl.glDepthMask(depthWrite);
    masksDirty = false;
}

// Must run after UseProgram, which turns a change of clipping planes into rasterDirty. Run
// earlier, the clip distances would be switched one draw late.
void OpenGLRenderDevice::ApplyRaster()
{
    if (!rasterDirty)
        return;
    gl.glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
    // Targets hold the top row first, so a triangle running clockwise on
    // screen runs counter-clockwise in OpenGL's window coordinates.
    if (cullMode == RenderCullClockwise || cullMode == RenderCullCounterClockwise) {
        gl.glEnable(GL_CULL_FACE);
        gl.glFrontFace(GL_CCW);
        // Counter-clockwise is the front face in window coordinates, and by the flip above that is
        // clockwise on screen. Culling clockwise triangles therefore means culling the front.
        gl.glCullFace(cullMode == RenderCullClockwise ? GL_FRONT : GL_BACK);
    } else {
        gl.glDisable(GL_CULL_FACE);
    }
    if (depthBias != 0) {
        gl.glEnable(GL_POLYGON_OFFSET_FILL);
        // The slope factor is 0, so the bias is a constant in depth units and does not grow with
        // the triangle's tilt.
        gl.glPolygonOffset(0.0f, static_cast<float>(depthBias));
    } else {
        gl.glDisable(GL_POLYGON_OFFSET_FILL);
    }
    for (int index = 0; index < kRenderClippingPlaneCount; ++index) {
        if ((clipPlaneMask & (1u << index)) != 0)
            gl.glEnable(GL_CLIP_DISTANCE0 + index);
        else
            gl.glDisable(GL_CLIP_DISTANCE0 + index);
    }
    rasterDirty = false;
}

void OpenGLRenderDevice::ApplyTextures(bool builtIn)
{
    // Only stages whose texture changed since they were bound, or that the
    // device's own drawing rebound.
    const unsigned wanted = builtIn ? 1u : (1u << kRenderTextureStageCount) - 1;
    if ((dirtyStages & wanted) == 0)
        return;
    for (int stage = 0; stage < kRenderTextureStageCount; ++stage) {
        if ((dirtyStages & wanted & (1u << stage)) == 0)
            continue;
        dirtyStages &= ~(1u << stage);
        GlTexture* texture = const_cast<GlTexture*>(stageTextures[stage]);
        const GLuint name = texture != nullptr ? texture->Realize() : 0;
        // The texture object may differ while the name in the unit is already right, for example
        // null over an empty unit.
        if (boundTextures[stage] == name)
            continue;
        // Compared after Realize, so a move to the upload unit made while realizing the texture
        // would be noticed.
        if (activeUnit != stage) {
            gl.glActiveTexture(GL_TEXTURE0 + stage);
            activeUnit = stage;
        }
        gl.glBindTexture(GL_TEXTURE_2D, name);
        boundTextures[stage] = name;
    }
}

// Finds the linked program for the current shader pair, linking it on first use. A missing stage
// is filled with the device's own shader, and deviceVertexStage leaves the engine's vertex shader
// out even if one is set. Null means that the pair cannot be drawn with.
const GlProgram* OpenGLRenderDevice::SelectProgram(bool forceBuiltIn, bool deviceVertexStage)
{
    GlVertexShader* vertexStage = deviceVertexStage ? nullptr : vertexShader;
    if (forceBuiltIn || (vertexStage == nullptr && pixelShader == nullptr))
        return &builtInProgram;
    const ProgramKey key{vertexStage, pixelShader};
    // Successive draws often share their shaders, so the last pair is compared before the map is
    // searched.
    if (lastProgram != nullptr && key.vertex == lastProgramKey.vertex && key.pixel == lastProgramKey.pixel)
        return lastProgram;
    auto found = programs.find(key);
    if (found == programs.end()) {
        ProgramEntry entry;
        const GLuint vertex = vertexStage != nullptr ? vertexStage->Realize() : builtInVertex;
        const GLuint pixel = pixelShader != nullptr ? pixelShader->Realize() : builtInPixel;
        // A zero name skips the link. The failure is stored with the entry, so a bad pair is not
        // linked again at each draw.
        entry.failed = vertex == 0 || pixel == 0 || !LinkProgram(gl, vertex, pixel, entry.program);
        // Linking changed the program in use.
        currentProgram = nullptr;
        found = programs.emplace(key, entry).first;
    }
    if (found->second.failed)
        return nullptr;
    lastProgramKey = key;
    // This points into the map, and currentProgram and registersProgram can as well. An entry must
    // not move or be erased while any of them still holds its address.
    lastProgram = &found->second.program;
    return lastProgram;
}

// Makes the program current and brings its uniforms up to date. Uniform values live in each
// program, so one that was not in use has missed the changes made meanwhile.
void OpenGLRenderDevice::UseProgram(const GlProgram* program)
{
    const bool changed = program != currentProgram;
    if (changed) {
        gl.glUseProgram(program->name);
        currentProgram = program;
    }
    // registersProgram is the last program to receive the registers. Any other gets its whole
    // arrays, while the same one gets just what changed. This is apart from currentProgram, which
    // linking resets without touching the uniforms.
    const bool all = program != registersProgram;
    UploadRegisters(*program, all);
    registersProgram = program;
    // After a switch the planes are sent even if unchanged, since this program may hold older
    // ones.
    if ((changed || clipPlanesDirty) && program->clipPlanes >= 0) {
        float planes[kRenderClippingPlaneCount * 4];
        for (int index = 0; index < kRenderClippingPlaneCount; ++index) {
            planes[index * 4 + 0] = clipPlanes[index].normal.x;
            planes[index * 4 + 1] = clipPlanes[index].normal.y;
            planes[index * 4 + 2] = clipPlanes[index].normal.z;
            planes[index * 4 + 3] = clipPlanes[index].distance;
        }
        gl.glUniform4fv(program->clipPlanes, kRenderClippingPlaneCount, planes);
    }
    if (clipPlanesDirty) {
        // Passes the change on to ApplyRaster, which switches the clip distances according to
        // clipPlaneMask.
        rasterDirty = true;
        clipPlanesDirty = false;
    }
}

void OpenGLRenderDevice::UploadRegisters(const GlProgram& program, bool all)
{
    // From element 0: the locations of later elements are not promised to
    // follow on.
    if (program.vertexRegisters >= 0) {
        // Sending starts at register 0, so just the end of the dirty range matters, cut to what
        // the program declares. With a dirty range of 4 to 11 a program with 32 registers gets 11,
        // and one with 8 gets 8.
        const int count = all ? program.vertexRegisterCount : std::min(vertexDirtyEnd, program.vertexRegisterCount);
        if (count > 0 && (all || vertexDirtyEnd > vertexDirtyBegin))
            gl.glUniform4fv(program.vertexRegisters, count, vertexRegisters);
    }
    if (program.pixelRegisters >= 0) {
        const int count = all ? program.pixelRegisterCount : std::min(pixelDirtyEnd, program.pixelRegisterCount);
        if (count > 0 && (all || pixelDirtyEnd > pixelDirtyBegin))
            gl.glUniform4fv(program.pixelRegisters, count, pixelRegisters);
    }
    // Clearing holds even if this program has no register array: moving to another program sends
    // everything again.
    vertexDirtyBegin = vertexDirtyEnd = 0;
    pixelDirtyBegin = pixelDirtyEnd = 0;
}

void OpenGLRenderDevice::SetAlphaTestUniforms(const GlProgram& program)
{
    // Sent every time: the program is shared by every draw of its shaders.
    if (program.alphaFunction >= 0)
        gl.glUniform1i(program.alphaFunction, alphaFunction);
    if (program.alphaReference >= 0)
        gl.glUniform1f(program.alphaReference, alphaReference);
}

void OpenGLRenderDevice::SetBuiltInUniforms(const GlProgram& program, bool textured)
{
    // Turns pixels into clip units, which span 2 across the viewport: for a width of 800 the scale
    // is 0.0025. The viewport as set is used, not the one fitted to the target, so coordinates
    // shrink along with it. An empty viewport gives 0 instead of a division by zero.
    const float scaleX = viewport.width > 0 ? 2.0f / static_cast<float>(viewport.width) : 0.0f;
    const float scaleY = viewport.height > 0 ? 2.0f / static_cast<float>(viewport.height) : 0.0f;
    const int mode = textured ? 1 : 0;
    if (&program != &builtInProgram) {
        // An engine shader with one of the device's stages: sent every time.
        if (program.screenScale >= 0)
            gl.glUniform2f(program.screenScale, scaleX, scaleY);
        if (program.textureMode >= 0)
            gl.glUniform1i(program.textureMode, mode);
        SetAlphaTestUniforms(program);
        return;
    }
    // The built-in program keeps its uniforms between draws, so the sent values are remembered and
    // only differences go out. The program must already be in use.
    if (scaleX != sentScreenScale[0] || scaleY != sentScreenScale[1]) {
        gl.glUniform2f(program.screenScale, scaleX, scaleY);
        sentScreenScale[0] = scaleX;
        sentScreenScale[1] = scaleY;
    }
    if (mode != sentTextureMode) {
        gl.glUniform1i(program.textureMode, mode);
        sentTextureMode = mode;
    }
    if (alphaFunction != sentAlphaFunction) {
        gl.glUniform1i(program.alphaFunction, alphaFunction);
        sentAlphaFunction = alphaFunction;
    }
    if (alphaReference != sentAlphaReference) {
        gl.glUniform1f(program.alphaReference, alphaReference);
        sentAlphaReference = alphaReference;
    }
}

// First half of every draw here: it checks that drawing is allowed, binds the target and sends the
// state that does not depend on the program. On false the caller must draw nothing.
bool OpenGLRenderDevice::BeginDraw(int faces)
{
    if (!IsContextThread())
        return false;
    // Counted before the limit is tested, so refused draws count too. A limit of 3 lets calls 1 to
    // 3 through and stops the fourth; a negative limit means none.
    ++drawCallCount;
    if (drawCallLimit >= 0 && drawCallCount > drawCallLimit)
        return false;
    if (!ApplyTarget())
        return false;
    // Faces are added once the target is ready, so a draw refused above adds none.
    faceCount += faces;
    // Must follow ApplyTarget, which may mark the viewport, scissor and depth state dirty.
    ApplyViewport();
    ApplyScissor();
    ApplyBlend();
    ApplyDepth();
    ApplyMasks();
    return true;
}

// Tells whether each input of the declaration stays inside its buffer up to the highest vertex
// used. The declaration must not be null.
bool OpenGLRenderDevice::VerticesCover(int baseVertex, uint32_t maxIndex) const
{
    if (baseVertex < 0)
        return false;
    const int64_t last = static_cast<int64_t>(baseVertex) + maxIndex;
    for (const GlVertexDeclaration::Input& input : declaration->GetInputs()) {
        const StreamSource& stream = streams[input.stream];
        if (stream.buffer == nullptr || stream.offset < 0 || stream.stride < 0)
            return false;
        // The end of the last vertex's input, in 64 bits so large values cannot wrap. With base
        // 10, highest index 99, stride 20, input offset 12 and 8 bytes, the last vertex is 109 and
        // the end is 2180 + 12 + 8 = 2200, just what 110 vertices take.
        const int64_t end = stream.offset + last * stream.stride + input.offset + input.bytes;
        if (end > stream.buffer->GetBytes())
            return false;
    }
    return true;
}

// Sets up the engine's vertex array from the declaration, streams and index source, the first and
// last of which must not be null. On false the draw is dropped; a failure among the vertex inputs
// leaves inputsDirty set, so the work is repeated.
bool OpenGLRenderDevice::ApplyVertexInputs()
{
    // The attribute pointers, enabled locations and index binding all belong to the bound vertex
    // array, so it must be bound before any of them changes.
    if (boundArray != vertexArray) {
        gl.glBindVertexArray(vertexArray);
        boundArray = vertexArray;
    }
    // Buffers written away from the context's thread upload now.
    for (const GlVertexDeclaration::Input& input : declaration->GetInputs())
        if (streams[input.stream].buffer == nullptr)
            return false;
    if (inputsDirty) {
        unsigned wanted = 0;
        for (const GlVertexDeclaration::Input& input : declaration->GetInputs()) {
            const StreamSource& stream = streams[input.stream];
            const GLuint name = stream.buffer->Realize(GL_ARRAY_BUFFER);
            if (name == 0)
                return false;
            // glVertexAttribPointer records the buffer bound at that moment, so each input binds
            // its own first.
            gl.glBindBuffer(GL_ARRAY_BUFFER, name);
            gl.glVertexAttribPointer(input.location, input.components, input.type, input.normalized, stream.stride,
                                     reinterpret_cast<const void*>(static_cast<intptr_t>(stream.offset + input.offset)));
            wanted |= 1u << input.location;
        }
        // enabledLocations mirrors the vertex array, so only locations that differ are switched.
        for (GLuint location = 0; location < RenderVertexUsageCount; ++location) {
            const unsigned bit = 1u << location;
            if ((wanted & bit) != 0 && (enabledLocations & bit) == 0)
                gl.glEnableVertexAttribArray(location);
            else if ((wanted & bit) == 0 && (enabledLocations & bit) != 0)
                gl.glDisableVertexAttribArray(location);
        }
        enabledLocations = wanted;
        inputsDirty = false;
    } else {
        // The recorded pointers still hold; Realize is called just to bring the contents up to
        // date.
        for (const GlVertexDeclaration::Input& input : declaration->GetInputs())
            streams[input.stream].buffer->Realize(GL_ARRAY_BUFFER);
    }
    // Without a colour input every vertex is white.
    if ((enabledLocations & (1u << RenderVertexUsageColor)) == 0 && !genericColorWhite) {
        gl.glVertexAttrib4f(RenderVertexUsageColor, 1.0f, 1.0f, 1.0f, 1.0f);
        // This value belongs to the context and not to the vertex array. DrawBuiltIn puts its own
        // colour there and clears the flag, which makes the next draw restore white.
        genericColorWhite = true;
    }
    const GLuint indexName = indexSource->Realize(GL_ELEMENT_ARRAY_BUFFER);
    if (indexName == 0)
        return false;
    if (indexName != boundIndexBuffer) {
        gl.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
        boundIndexBuffer = indexName;
    }
    return true;
}

// Checks the arguments and buffer ranges first, then lets BeginDraw prepare the target and state,
// and last sets program, inputs, textures and uniforms. Any failing step drops the draw quietly.
void OpenGLRenderDevice::DrawIndexedPrimitives(int kind, int startIndex, int vertexCount, int primitiveCount,
                                               int baseVertex, int reserved)
{
    (void)vertexCount;
    (void)reserved;
    GLenum mode = GL_TRIANGLES;
    int64_t count = 0;
    // Turns primitives into indices: ten triangles take 30 as a list but 12 as a strip or fan. The
    // 64-bit literals keep a huge count from overflowing before the range check.
    switch (kind) {
    case RenderPrimitiveTriangleList: mode = GL_TRIANGLES; count = primitiveCount * 3LL; break;
    case RenderPrimitiveTriangleStrip: mode = GL_TRIANGLE_STRIP; count = primitiveCount + 2LL; break;
    case RenderPrimitiveTriangleFan: mode = GL_TRIANGLE_FAN; count = primitiveCount + 2LL; break;
    case RenderPrimitiveLineList: mode = GL_LINES; count = primitiveCount * 2LL; break;
    case RenderPrimitiveLineStrip: mode = GL_LINE_STRIP; count = primitiveCount + 1LL; break;
    case RenderPrimitivePointList: mode = GL_POINTS; count = primitiveCount; break;
    default: return;
    }
    if (primitiveCount <= 0 || startIndex < 0 || declaration == nullptr || indexSource == nullptr)
        return;
    // Indices beyond the buffer are never read, nor vertices beyond theirs.
    const int indexSize = indexType == GL_UNSIGNED_INT ? 4 : 2;
    // The index range is tested first, so GetMaxIndexIn scans only indices inside the buffer.
    // Starting at 6 with 30 two-byte indices needs (6 + 30) * 2 = 72 bytes.
    if ((startIndex + count) * indexSize > indexSource->GetBytes() ||
        !VerticesCover(baseVertex, indexSource->GetMaxIndexIn(startIndex, static_cast<int>(count), indexSize)))
        return;
    // Relies on the enum placing the three triangle kinds before the line and point kinds. Lines
    // and points add no faces.
    const bool isTriangles = kind <= RenderPrimitiveTriangleFan;
    if (!BeginDraw(isTriangles ? primitiveCount : 0))
        return;
    const bool builtIn = vertexShader == nullptr && pixelShader == nullptr;
    const GlProgram* program = SelectProgram(false);
    if (program == nullptr || !ApplyVertexInputs())
        return;
    // glUniform calls act on the program in use, so this comes before the uniforms below, and
    // before ApplyRaster because of the clipping planes.
    UseProgram(program);
    ApplyRaster();
    ApplyTextures(builtIn);
    // Either device stage may need the screen scale or texture mode. Texturing takes both a
    // texture in stage 0 and texture coordinates in the declaration.
    if (vertexShader == nullptr || pixelShader == nullptr)
        SetBuiltInUniforms(*program,
                           stageTextures[0] != nullptr && declaration->HasLocation(RenderVertexUsageTexCoord0));
    else
        SetAlphaTestUniforms(*program);
    // With an index buffer bound, the pointer argument is a byte offset into it: start 6 with
    // two-byte indices is 12.
    const void* offset = reinterpret_cast<const void*>(static_cast<intptr_t>(startIndex) * indexSize);
    if (baseVertex == 0)
        gl.glDrawElements(mode, static_cast<GLsizei>(count), indexType, offset);
    else
        gl.glDrawElementsBaseVertex(mode, static_cast<GLsizei>(count), indexType, offset, baseVertex);
}

// Draws the device's own shapes. Each vertex is five floats, x, y, depth, u and v, and one colour
// serves them all. With enginePixelStage the engine's pixel shader is used if one is set, behind
// the device's vertex stage.
void OpenGLRenderDevice::DrawBuiltIn(GLenum mode, const float* vertices, int vertexCount, const Color& color,
                                     bool textured, bool enginePixelStage)
{
    // Separate triangles take three vertices each; any other mode counts as a strip or fan, so 4
    // vertices make 2 faces.
    int faces = 0;
    if (mode == GL_TRIANGLES)
        faces = vertexCount / 3;
    else if (vertexCount >= 3)
        faces = vertexCount - 2;
    // The empty case is tested first, so it does not count as a draw call.
    if (vertexCount <= 0 || !BeginDraw(faces))
        return;
    if (boundArray != builtInArray) {
        gl.glBindVertexArray(builtInArray);
        boundArray = builtInArray;
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, builtInBuffer);
    // Replaces the buffer's whole store, so the driver need not wait for earlier draws still
    // reading the old one.
    gl.glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount) * 5 * sizeof(float), vertices,
                    GL_STREAM_DRAW);
    gl.glVertexAttrib4f(RenderVertexUsageColor, color.red, color.green, color.blue, color.alpha);
    genericColorWhite = false;
    const bool engineStage = enginePixelStage && pixelShader != nullptr;
    // Null here means that the engine's pixel shader failed to realize or link with the device's
    // vertex stage, and the shape is not drawn.
    const GlProgram* program = engineStage ? SelectProgram(false, true) : &builtInProgram;
    if (program == nullptr)
        return;
    UseProgram(program);
    ApplyRaster();
    ApplyTextures(!engineStage);
    SetBuiltInUniforms(*program, textured && stageTextures[0] != nullptr);
    gl.glDrawArrays(mode, 0, vertexCount);
}

void OpenGLRenderDevice::DrawRect(const Rect& rect, const Color& color, float depth)
{
    const float left = rect.x;
    const float top = rect.y;
    const float right = rect.x + rect.width;
    const float bottom = rect.y + rect.height;
    // Strip order: top left, top right, bottom left, bottom right, giving two triangles that share
    // the diagonal. The zeros are unused texture coordinates.
    const float vertices[4 * 5] = {
        left, top, depth, 0.0f, 0.0f,    right, top, depth, 0.0f, 0.0f,
        left, bottom, depth, 0.0f, 0.0f, right, bottom, depth, 0.0f, 0.0f,
    };
    DrawBuiltIn(GL_TRIANGLE_STRIP, vertices, 4, color, false);
}

void OpenGLRenderDevice::DrawTexturedRect(const Rect& texCoords, const Rect& destination, const Color& color,
                                          float depth)
{
    const float left = destination.x;
    const float top = destination.y;
    const float right = destination.x + destination.width;
    const float bottom = destination.y + destination.height;
    const float u0 = texCoords.x;
    const float v0 = texCoords.y;
    const float u1 = texCoords.x + texCoords.width;
    const float v1 = texCoords.y + texCoords.height;
    // Texture corners go with the matching screen corners, so v0 lies at the top. A negative width
    // or height in texCoords mirrors the picture.
    const float vertices[4 * 5] = {
        left, top, depth, u0, v0,    right, top, depth, u1, v0,
        left, bottom, depth, u0, v1, right, bottom, depth, u1, v1,
    };
    // Filters draw their rectangles through an engine pixel shader.
    DrawBuiltIn(GL_TRIANGLE_STRIP, vertices, 4, color, true, true);
}

// Triangles spread from the first point, so the points should run in order around a convex
// outline. Five points give three triangles; fewer than three draw nothing.
void OpenGLRenderDevice::DrawTriangleFan(const std::vector<Vec2>& points, const Color& color)
{
    if (points.size() < 3)
        return;
    std::vector<float> vertices;
    vertices.reserve(points.size() * 5);
    for (const Vec2& point : points) {
        vertices.push_back(point.x);
        vertices.push_back(point.y);
        vertices.push_back(0.0f);
        vertices.push_back(0.0f);
        vertices.push_back(0.0f);
    }
    DrawBuiltIn(GL_TRIANGLE_FAN, vertices.data(), static_cast<int>(points.size()), color, false);
}

// Prepares stage 0 and alpha blending for text and remembers what was set. There is one set of
// saved values, so calls must not nest, and EndTextState must follow each one.
void OpenGLRenderDevice::BeginTextState(bool filter)
{
    savedSourceBlend = sourceBlend;
    savedDestBlend = destBlend;
    savedStageTexture = stageTextures[0];
    SetSourceBlendFactor(RenderBlendSourceAlpha);
    SetDestBlendFactor(RenderBlendInverseSourceAlpha);
    if (IsContextThread()) {
        gl.glSamplerParameteri(textSampler, GL_TEXTURE_MIN_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        gl.glSamplerParameteri(textSampler, GL_TEXTURE_MAG_FILTER, filter ? GL_LINEAR : GL_NEAREST);
        // A sampler object overrides the texture's own settings. Using a separate one leaves the
        // engine's settings for stage 0 untouched in samplers[0].
        gl.glBindSampler(0, textSampler);
    }
}

void OpenGLRenderDevice::EndTextState()
{
    // Going through the setters marks the state dirty, so the next draw sends the engine's values
    // again.
    SetSourceBlendFactor(savedSourceBlend);
    SetDestBlendFactor(savedDestBlend);
    SetTexture(0, savedStageTexture);
    if (IsContextThread())
        gl.glBindSampler(0, samplers[0]);
}

} // namespace GAME
