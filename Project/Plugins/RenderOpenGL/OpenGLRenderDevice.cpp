/*
 * Runs the engine's drawing on OpenGL 3.3 through SDL: it makes the context, hands out surfaces,
 * textures, buffers, shaders and fonts, and shows the finished picture in the window. Initialize
 * must come first, then CreatePrimarySurface, whose calling thread becomes the context's thread.
 * Creation on that thread realizes most objects at once; elsewhere they wait for their first use,
 * and destruction elsewhere queues them in `retired` until BeginFrame. The target, viewport and
 * clipping setters only record what is wanted and raise dirty flags. PresentSurface changes OpenGL
 * state directly, so it ends with InvalidateState, which makes the cached state count as unknown.
 */
#include "RenderOpenGL/OpenGLRenderDevice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Engine/Display/Letterbox.h"
#include "Engine/Framework/Engine.h"
#include "Engine/Platform/SdlWindow.h"
#include "RenderCommon/DdsImage.h"
#include "RenderOpenGL/OpenGLFont.h"
#include "RenderOpenGL/OpenGLObjects.h"

namespace GAME {

namespace {

// Largest texture or target side the device accepts.
constexpr int kMaxTextureSide = 16384;
// Largest buffer the device accepts, in bytes.
constexpr int64_t kMaxBufferBytes = 256LL * 1024 * 1024;
// Samples of the primary surface with anti-aliasing.
constexpr int kAntiAliasingSamples = 4;
// Driver extensions that tell the video memory.
constexpr GLenum kNvxTotalMemoryKb = 0x9048;
constexpr GLenum kAtiTextureFreeMemory = 0x87FC;

// Accepts 1 to 16384. At that limit a four-byte texture takes 16384 x 16384 x 4 = 2^30 bytes,
// which still fits an int.
bool ValidSide(int side)
{
    return side > 0 && side <= kMaxTextureSide;
}

// Colour formats of texture surfaces; 0 for none or one the device lacks.
GLenum ToGlColorFormat(int format)
{
    // The three 8-bit formats share GL_RGBA8, so a surface asked for as RGB has an alpha channel
    // as well.
    switch (format) {
    case RenderTextureFormatRGB:
    case RenderTextureFormatRGBA:
    case RenderTextureFormatRGBA2: return GL_RGBA8;
    case RenderTextureFormatDsDt: return GL_RG16F;
    case RenderTextureFormatR16F: return GL_R16F;
    case RenderTextureFormatR32F: return GL_R32F;
    case RenderTextureFormatRGB565: return GL_RGB565;
    default: return 0;
    }
}

// Gives 0 both for no depth and for a format it does not know; callers tell the two apart by
// comparing with RenderTextureFormatNone themselves.
GLenum ToGlDepthFormat(int format)
{
    switch (format) {
    case RenderTextureFormatD16: return GL_DEPTH_COMPONENT16;
    case RenderTextureFormatD24: return GL_DEPTH_COMPONENT24;
    case RenderTextureFormatD32: return GL_DEPTH_COMPONENT32F;
    default: return 0;
    }
}

// Adapts SDL's lookup to the signature gl.Load takes. The context has to be current by then, since
// the addresses may belong to it.
void* LookUpGl(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

// The whole image, from its first byte to the end of its smallest level.
int WholeImageBytes(const void* data, const DdsImage& image)
{
    // Needs at least one level, so it is called only after ReadDds has succeeded. A last level
    // that starts 148 bytes into the data and holds 8 bytes gives 156.
    const DdsLevel& last = image.levels.back();
    return static_cast<int>(last.data + last.bytes - static_cast<const uint8_t*>(data));
}

// Extends the chain in place down to 1 x 1; the caller supplies the first level, with four bytes a
// texel. A 5 x 3 image gains levels of 2 x 1 and 1 x 1.
void AppendMipLevels(std::vector<GlTexture::Level>& levels)
{
    // Each level the average of 2 x 2 texels of the one above (edges reuse
    // their last row or column).
    while (levels.back().width > 1 || levels.back().height > 1) {
        // This reference points into the vector, and the push_back that ends the pass may move the
        // elements. It must not be used after that, so each pass takes it anew.
        const GlTexture::Level& above = levels.back();
        GlTexture::Level level;
        // Halving rounds down but stops at 1, so a long thin image keeps shrinking along its other
        // side: 8 x 1 becomes 4 x 1, not 4 x 0.
        level.width = std::max(1, above.width / 2);
        level.height = std::max(1, above.height / 2);
        level.bytes.resize(static_cast<size_t>(level.width) * level.height * 4);
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x)
                for (int channel = 0; channel < 4; ++channel) {
                    int sum = 0;
                    for (int dy = 0; dy < 2; ++dy)
                        for (int dx = 0; dx < 2; ++dx) {
                            // The clamp takes effect only where the level above is one texel wide
                            // or high; there the single column or row is counted twice and the sum
                            // still has four terms.
                            const int sx = std::min(x * 2 + dx, above.width - 1);
                            const int sy = std::min(y * 2 + dy, above.height - 1);
                            sum += above.bytes[(static_cast<size_t>(sy) * above.width + sx) * 4 + channel];
                        }
                    // Adding 2 before dividing rounds to nearest instead of down: texels of 10,
                    // 10, 11 and 11 sum to 42, and 44 / 4 gives 11.
                    level.bytes[(static_cast<size_t>(y) * level.width + x) * 4 + channel] =
                        static_cast<uint8_t>((sum + 2) / 4);
                }
        levels.push_back(std::move(level));
    }
}

} // namespace

// Records the starting sampler states without calling OpenGL. The sampler objects are made later,
// in CreateContextObjects, which runs ApplySampler for each stage.
OpenGLRenderDevice::OpenGLRenderDevice(Engine* engine) : engine(engine)
{
    for (auto& states : samplerStates) {
        states[RenderSamplerMinFilter] = RenderFilterPoint;
        states[RenderSamplerMagFilter] = RenderFilterPoint;
        states[RenderSamplerMaxAnisotropy] = 1;
        states[RenderSamplerAddressU] = RenderAddressWrap;
        states[RenderSamplerAddressV] = RenderAddressWrap;
        states[RenderSamplerMipFilter] = RenderMipFilterNone;
    }
}

OpenGLRenderDevice::~OpenGLRenderDevice()
{
    // With a context, the OpenGL objects are deleted while it is still current; without one there
    // is nothing to release in OpenGL and only the memory goes.
    if (HasContext()) {
        SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context));
        // Comes before the primary surface and the programs go, because Forget compares against
        // both and deletes the programs made with a retired shader.
        DeleteRetired();
        if (primary != nullptr) {
            primary->Release();
            delete primary;
            primary = nullptr;
            SdlWindow::SetPictureSize(window, 0, 0);
        }
        DestroyContextObjects();
        SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context));
        context = nullptr;
    } else {
        std::lock_guard<std::mutex> guard(retiredLock);
        retired.clear();
        delete primary;
    }
    // The default cursor is put in place first, so the cursor being freed is no longer the one in
    // use.
    if (cursor != nullptr) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
    }
    // Gives back, in reverse order, the library and the video subsystem that Initialize took.
    if (videoInitialized) {
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool OpenGLRenderDevice::IsContextThread() const
{
    // False until a context exists, so whatever is created before CreatePrimarySurface is left to
    // be realized on first use, whichever thread asks.
    return context != nullptr && std::this_thread::get_id() == contextThread;
}

// ---------------------------------------------------------------- device and surfaces

bool OpenGLRenderDevice::Initialize()
{
    // A repeated call succeeds without starting the subsystem again. SDL counts its starts, and
    // the destructor gives back just one.
    if (videoInitialized)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    // A video driver without OpenGL (the dummy one) cannot serve this device.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        // Undoes the start made above, since videoInitialized stays false and the destructor would
        // not do it.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    videoInitialized = true;
    return true;
}

// Appends to the caller's list without emptying it. SDL lists a size once for each refresh rate
// and pixel format; here a size goes in once, and sizes already in the list count as known.
void OpenGLRenderDevice::GetSupportedDisplayModes(std::vector<RenderDisplayMode>& modes)
{
    if (!videoInitialized)
        return;
    // SDL returns a negative number on failure, in which case the loop does not run and the list
    // stays as it was.
    const int count = SDL_GetNumDisplayModes(0);
    for (int index = 0; index < count; ++index) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, index, &mode) != 0)
            continue;
        const bool known = std::any_of(modes.begin(), modes.end(), [&](const RenderDisplayMode& other) {
            return other.width == mode.w && other.height == mode.h;
        });
        if (known)
            continue;
        RenderDisplayMode entry;
        entry.width = mode.w;
        entry.height = mode.h;
        entry.format = RenderTextureFormatRGBA;
        modes.push_back(entry);
    }
}

// Returns null when Initialize has not succeeded, when a primary surface already exists, or when
// the window was not made for OpenGL. The context outlives the surface: after DestroySurface, or
// after a failure further down, another call reuses it and builds only the surface.
RenderSurface* OpenGLRenderDevice::CreatePrimarySurface(void* newWindow, const RenderDeviceSettings& newSettings)
{
    if (!videoInitialized || newWindow == nullptr || primary != nullptr)
        return nullptr;
    SDL_Window* sdlWindow = static_cast<SDL_Window*>(newWindow);
    if ((SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_OPENGL) == 0)
        return nullptr;
    if (context == nullptr) {
        // SDL reads these attributes when it creates the context, so they have to be set before
        // that call.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GLContext created = SDL_GL_CreateContext(sdlWindow);
        if (created == nullptr)
            return nullptr;
        // The context is made current before loading, as the function lookup depends on it. If
        // either step fails, the context goes again and no member has been changed.
        if (SDL_GL_MakeCurrent(sdlWindow, created) != 0 || !gl.Load(&LookUpGl, nullptr)) {
            SDL_GL_DeleteContext(created);
            return nullptr;
        }
        window = newWindow;
        // From here the calling thread is the only one that may use OpenGL; IsContextThread
        // compares against this id.
        contextThread = std::this_thread::get_id();
        context = created;
        // A failure can leave some of the objects made, so they are taken down while the context
        // still exists. Clearing `context` afterwards lets a later call start over.
        if (!CreateContextObjects()) {
            DestroyContextObjects();
            SDL_GL_DeleteContext(created);
            context = nullptr;
            return nullptr;
        }
    }

    int width = newSettings.width;
    // A width or height of 0 or less asks for the window's own size, and then both are taken from
    // the window.
    int height = newSettings.height;
    if (width <= 0 || height <= 0)
        SDL_GetWindowSize(sdlWindow, &width, &height);
    if (!ValidSide(width) || !ValidSide(height))
        return nullptr;
    GLint maxSamples = 0;
    gl.glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The driver's limit caps the four samples: a limit of 8 gives 4, a limit of 2 gives 2.
    // Without anti-aliasing the count is 0.
    const int samples = newSettings.antiAliasing != 0 ? std::min(kAntiAliasingSamples, static_cast<int>(maxSamples)) : 0;
    GlSurface* surface = new GlSurface(*this, width, height, samples);
    // Building the framebuffer now lets a failure reach the caller as null; `primary` is set only
    // after it has succeeded.
    if (surface->Realize() == 0) {
        surface->Release();
        delete surface;
        return nullptr;
    }
    primary = surface;
    // The input reads the mouse over the window in this picture's pixels.
    SdlWindow::SetPictureSize(newWindow, width, height);
    // The settings keep the size actually used, so a request for the window's size is stored as
    // real numbers.
    settings = newSettings;
    settings.width = width;
    settings.height = height;
    // An interval of 1 makes the swap wait for the screen's vertical refresh, 0 swaps at once. It
    // applies to the current context, so it has to follow its creation.
    SDL_GL_SetSwapInterval((newSettings.flags & RenderDeviceVerticalSync) != 0 ? 1 : 0);
    // The surface serves as colour and depth target together. The dirty flags below have the
    // target, viewport and scissor sent again before they are next relied on.
    colorTarget = primary;
    depthTarget = primary;
    viewport = Viewport(0, 0, width, height);
    hasClippingRect = false;
    targetDirty = viewportDirty = scissorDirty = true;
    return primary;
}

// Needs the context to be current. On false, some objects may already exist, and the caller is
// expected to call DestroyContextObjects.
bool OpenGLRenderDevice::CreateContextObjects()
{
    GLint major = 0;
    GLint minor = 0;
    gl.glGetIntegerv(GL_MAJOR_VERSION, &major);
    gl.glGetIntegerv(GL_MINOR_VERSION, &minor);
    // Checks the version that was actually delivered: 3.2 is refused, while 3.3 and 4.1 pass.
    if (major < 3 || (major == 3 && minor < 3))
        return false;

    const char* renderer = reinterpret_cast<const char*>(gl.glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(gl.glGetString(GL_VERSION));
    description = std::string("OpenGL ") + (version != nullptr ? version : "") + " on " +
                  (renderer != nullptr ? renderer : "an unknown renderer");
    compressionOffered = gl.HasExtension("GL_EXT_texture_compression_s3tc");
    if (gl.HasExtension("GL_NVX_gpu_memory_info")) {
        GLint kilobytes = 0;
        gl.glGetIntegerv(kNvxTotalMemoryKb, &kilobytes);
        // The driver answers in kilobytes. The product is taken in 64 bits and capped at what an
        // unsigned holds: 8388608 KB is 8589934592 bytes and is stored as 4294967295.
        if (kilobytes > 0)
            totalVideoMemory = static_cast<unsigned>(std::min<int64_t>(kilobytes * 1024LL, 0xFFFFFFFFLL));
    } else if (gl.HasExtension("GL_ATI_meminfo")) {
        // This query writes four integers, so the array must have room for all of them. The first
        // is the free memory of the texture pool, and its value at start-up is taken as the total.
        GLint pool[4] = {};
        gl.glGetIntegerv(kAtiTextureFreeMemory, pool);
        if (pool[0] > 0)
            totalVideoMemory = static_cast<unsigned>(std::min<int64_t>(pool[0] * 1024LL, 0xFFFFFFFFLL));
    }

    // The core profile draws only with a vertex array bound. Separate arrays keep the fixed layout
    // of the built-in vertices apart from the others, and the one for presenting needs no
    // attributes at all.
    gl.glGenVertexArrays(1, &vertexArray);
    gl.glGenVertexArrays(1, &builtInArray);
    gl.glGenVertexArrays(1, &presentArray);
    gl.glGenBuffers(1, &builtInBuffer);
    gl.glBindVertexArray(builtInArray);
    // glVertexAttribPointer stores the buffer bound at the time of the call in the vertex array,
    // so both have to be bound before the attributes are described.
    gl.glBindBuffer(GL_ARRAY_BUFFER, builtInBuffer);
    // A built-in vertex is 20 bytes: three floats of position at offset 0, then two of texture
    // coordinates at offset 12. Code that fills the buffer has to keep to this layout.
    constexpr GLsizei kStride = 5 * sizeof(float);
    gl.glEnableVertexAttribArray(RenderVertexUsagePosition);
    gl.glVertexAttribPointer(RenderVertexUsagePosition, 3, GL_FLOAT, GL_FALSE, kStride, nullptr);
    gl.glEnableVertexAttribArray(RenderVertexUsageTexCoord0);
    gl.glVertexAttribPointer(RenderVertexUsageTexCoord0, 2, GL_FLOAT, GL_FALSE, kStride,
                             reinterpret_cast<const void*>(3 * sizeof(float)));
    boundArray = builtInArray;
    gl.glGenFramebuffers(1, &copyFramebuffer);

    gl.glGenSamplers(kRenderTextureStageCount, samplers);
    for (int stage = 0; stage < kRenderTextureStageCount; ++stage) {
        // A bound sampler object overrides the filter and wrap settings of whatever texture is on
        // the same unit, so these states belong to the stage and not to the texture.
        gl.glBindSampler(static_cast<GLuint>(stage), samplers[stage]);
        ApplySampler(stage);
    }
    gl.glGenSamplers(1, &textSampler);
    gl.glSamplerParameteri(textSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glSamplerParameteri(textSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    builtInVertex = CompileShader(gl, GL_VERTEX_SHADER, kBuiltInVertexSource);
    builtInPixel = CompileShader(gl, GL_FRAGMENT_SHADER, kBuiltInPixelSource);
    const GLuint presentVertex = CompileShader(gl, GL_VERTEX_SHADER, kPresentVertexSource);
    const GLuint presentPixel = CompileShader(gl, GL_FRAGMENT_SHADER, kPresentPixelSource);
    // Linking is tried only when all four shaders have compiled, and the second program only when
    // the first has linked.
    const bool linked = builtInVertex != 0 && builtInPixel != 0 && presentVertex != 0 && presentPixel != 0 &&
                        LinkProgram(gl, builtInVertex, builtInPixel, builtInProgram) &&
                        LinkProgram(gl, presentVertex, presentPixel, presentProgram);
    // The presenting shaders are needed only for linking; a linked program works without them.
    // They are deleted after a failure too, since no member remembers their names. The built-in
    // pair stays in members until DestroyContextObjects.
    if (presentVertex != 0)
        gl.glDeleteShader(presentVertex);
    if (presentPixel != 0)
        gl.glDeleteShader(presentPixel);
    currentProgram = nullptr;
    // The setup above has bound arrays, buffers and samplers directly, so the remembered state no
    // longer describes the context.
    InvalidateState();
    return linked;
}

// Copes with a set that is only partly made: names of 0 are skipped, and names are put back to 0
// after deletion, so a second call does nothing. The context has to be current.
void OpenGLRenderDevice::DestroyContextObjects()
{
    for (auto& entry : programs)
        if (entry.second.program.name != 0)
            gl.glDeleteProgram(entry.second.program.name);
    programs.clear();
    // Points into the map just emptied, as do the two program pointers cleared at the end.
    lastProgram = nullptr;
    if (builtInProgram.name != 0)
        gl.glDeleteProgram(builtInProgram.name);
    if (presentProgram.name != 0)
        gl.glDeleteProgram(presentProgram.name);
    builtInProgram = GlProgram();
    presentProgram = GlProgram();
    if (builtInVertex != 0)
        gl.glDeleteShader(builtInVertex);
    if (builtInPixel != 0)
        gl.glDeleteShader(builtInPixel);
    builtInVertex = builtInPixel = 0;
    // The samplers are generated in a single call, so the first name tells whether the whole set
    // exists.
    if (samplers[0] != 0)
        gl.glDeleteSamplers(kRenderTextureStageCount, samplers);
    std::fill(std::begin(samplers), std::end(samplers), 0u);
    if (textSampler != 0)
        gl.glDeleteSamplers(1, &textSampler);
    textSampler = 0;
    if (copyFramebuffer != 0)
        gl.glDeleteFramebuffers(1, &copyFramebuffer);
    copyFramebuffer = 0;
    if (builtInBuffer != 0)
        gl.glDeleteBuffers(1, &builtInBuffer);
    builtInBuffer = 0;
    if (vertexArray != 0)
        gl.glDeleteVertexArrays(1, &vertexArray);
    if (builtInArray != 0)
        gl.glDeleteVertexArrays(1, &builtInArray);
    if (presentArray != 0)
        gl.glDeleteVertexArrays(1, &presentArray);
    vertexArray = builtInArray = presentArray = 0;
    currentProgram = registersProgram = nullptr;
}

// To be called after OpenGL state has been changed without going through the cache. Flags are
// raised and remembered values replaced by ones meaning unknown, so that nothing is skipped as
// already set. It sends nothing itself.
void OpenGLRenderDevice::InvalidateState()
{
    targetDirty = viewportDirty = scissorDirty = true;
    blendDirty = depthDirty = masksDirty = rasterDirty = clipPlanesDirty = true;
    inputsDirty = true;
    boundFramebuffer = 0;
    currentProgram = nullptr;
    // No texture is expected to have this name; 0 would not do as a marker because it means that
    // no texture is bound.
    std::fill(std::begin(boundTextures), std::end(boundTextures), ~0u);
    // Sets one bit for each stage: with eight stages this would be (1 << 8) - 1 = 0xFF.
    dirtyStages = (1u << kRenderTextureStageCount) - 1;
    activeUnit = -1;
    boundArray = 0;
    genericColorWhite = false;
    sentTextureMode = -1;
    sentAlphaFunction = -1;
    sentAlphaReference = -1.0f;
    sentScreenScale[0] = sentScreenScale[1] = 0.0f;
}

RenderSurface* OpenGLRenderDevice::CreateTextureSurface(int width, int height, const RenderTexture* colorTexture,
                                                        RenderTextureFormat depth)
{
    // The texture must come from this device, as the cast is not checked. It is only borrowed: the
    // surface gets ownsColor false, while a depth texture made here goes with the surface.
    if (colorTexture == nullptr || !ValidSide(width) || !ValidSide(height))
        return nullptr;
    GlTexture* color = const_cast<GlTexture*>(static_cast<const GlTexture*>(colorTexture));
    GlTexture* depthTexture = nullptr;
    if (depth != RenderTextureFormatNone) {
        const GLenum depthFormat = ToGlDepthFormat(depth);
        if (depthFormat == 0)
            return nullptr;
        depthTexture = new GlTexture(*this, width, height, GlTexture::Layout::TargetDepth, {}, false, depthFormat);
    }
    GlSurface* surface = new GlSurface(*this, width, height, color, false, depthTexture);
    // Only the context's thread can find out now whether the framebuffer works. On another thread
    // the surface is returned untested, and Realize gives 0 later if it cannot be made.
    if (IsContextThread() && surface->Realize() == 0) {
        surface->Release();
        delete surface;
        return nullptr;
    }
    return surface;
}

RenderSurface* OpenGLRenderDevice::CreateTextureSurface(int width, int height, RenderTextureFormat color,
                                                        RenderTextureFormat depth)
{
    if (!ValidSide(width) || !ValidSide(height))
        return nullptr;
    const GLenum colorFormat = ToGlColorFormat(color);
    const GLenum depthFormat = ToGlDepthFormat(depth);
    // Refuses a format that was asked for but has no counterpart, and a surface with neither part.
    // Colour none with D24 passes as a depth-only surface; none with none does not.
    if ((color != RenderTextureFormatNone && colorFormat == 0) ||
        (depth != RenderTextureFormatNone && depthFormat == 0) || (colorFormat == 0 && depthFormat == 0))
        return nullptr;
    GlTexture* colorTexture = colorFormat == 0 ? nullptr
                                               : new GlTexture(*this, width, height, GlTexture::Layout::TargetColor,
                                                               {}, false, colorFormat);
    GlTexture* depthTexture = depthFormat == 0 ? nullptr
                                               : new GlTexture(*this, width, height, GlTexture::Layout::TargetDepth,
                                                               {}, false, depthFormat);
    // Both textures were made here, so the surface is told that it owns its colour too.
    GlSurface* surface = new GlSurface(*this, width, height, colorTexture, true, depthTexture);
    if (IsContextThread() && surface->Realize() == 0) {
        surface->Release();
        delete surface;
        return nullptr;
    }
    return surface;
}

void OpenGLRenderDevice::DestroySurface(RenderSurface*& surface)
{
    // The caller's pointer is cleared before anything else, so it is null even while the object
    // waits in the queue.
    GlSurface* object = static_cast<GlSurface*>(surface);
    surface = nullptr;
    if (object == nullptr)
        return;
    // Has to come before Retire: Forget moves the colour target back to `primary`, which would
    // otherwise still be the surface being destroyed.
    if (object == primary)
        primary = nullptr;
    Retire(std::unique_ptr<GlObject>(object));
}

void OpenGLRenderDevice::SetGamma(float brightness, float contrast, float newGamma)
{
    // Only stored here; PresentSurface applies the values to the next picture shown. Values of
    // 0.5, 0.5 and 1 leave the picture unchanged.
    gamma[0] = brightness;
    gamma[1] = contrast;
    // A gamma of 0 or less would divide by zero in the ramp.
    gamma[2] = newGamma > 0.01f ? newGamma : 0.01f;
}

void OpenGLRenderDevice::UnregisterVertexDeclaration(RenderVertexDeclaration* unregistered)
{
    // A declaration is not a GlObject, so Forget does not cover it and the device's pointer has to
    // be dropped here.
    if (unregistered != nullptr && unregistered == declaration) {
        declaration = nullptr;
        inputsDirty = true;
    }
}

void OpenGLRenderDevice::SetTargetSurface(int index, RenderSurface* surface)
{
    // Only target 0 is supported; calls for other indices change nothing.
    if (index != 0)
        return;
    // Sets colour and depth together, with null meaning the primary surface. A surface without
    // depth leaves no depth target, so the previous one cannot linger beside a colour target of
    // another size.
    GlSurface* target = surface != nullptr ? static_cast<GlSurface*>(surface) : primary;
    colorTarget = target;
    depthTarget = target != nullptr && target->HasDepth() ? target : nullptr;
    OnTargetChanged();
    ResetViewportToTarget();
}

void OpenGLRenderDevice::SetRenderTarget(int index, RenderSurface* surface)
{
    if (index != 0)
        return;
    // Changes the colour alone and keeps the depth target, unlike SetTargetSurface.
    colorTarget = surface != nullptr ? static_cast<GlSurface*>(surface) : primary;
    OnTargetChanged();
    ResetViewportToTarget();
}

void OpenGLRenderDevice::SetDepthTarget(RenderSurface* surface)
{
    GlSurface* target = static_cast<GlSurface*>(surface);
    // Null means no depth here, not the primary surface's depth as it would for colour. A surface
    // without a depth part counts as null.
    depthTarget = target != nullptr && target->HasDepth() ? target : nullptr;
    OnTargetChanged();
}

void OpenGLRenderDevice::OnTargetChanged()
{
    // As with the usual graphics interfaces, a new target drops the clipping
    // rectangle.
    hasClippingRect = false;
    targetDirty = viewportDirty = scissorDirty = depthDirty = true;
}

void OpenGLRenderDevice::ResetViewportToTarget()
{
    // A new colour target gets a viewport over the whole of it, as the usual
    // graphics interfaces do: the engine's passes set a viewport for a
    // target of their own and only put the target back, so the viewport of a
    // small texture must not outlive it. A new depth target keeps the
    // viewport.
    int width = 0;
    int height = 0;
    TargetSize(width, height);
    viewport = Viewport(0, 0, width, height);
}

int OpenGLRenderDevice::GetWidth()
{
    return primary != nullptr ? primary->GetSurfaceWidth() : 0;
}

int OpenGLRenderDevice::GetHeight()
{
    return primary != nullptr ? primary->GetSurfaceHeight() : 0;
}

bool OpenGLRenderDevice::BeginFrame()
{
    // A frame can start only on the context's thread and with a primary surface; on false, nothing
    // has been deleted or counted anew.
    if (!IsContextThread() || primary == nullptr)
        return false;
    // Objects that other threads gave up are deleted here, between frames, before any drawing
    // could still refer to them.
    DeleteRetired();
    faceCount = 0;
    drawCallCount = 0;
    return true;
}

void OpenGLRenderDevice::EndFrame()
{
    // Hands the queued commands to the driver without waiting for them to finish. Showing the
    // picture is left to PresentSurface.
    if (IsContextThread())
        gl.glFlush();
}

void OpenGLRenderDevice::PresentSurface(RenderSurface* surface)
{
    // Null means the primary surface. A texture surface is turned away below, since only the
    // primary surface can be shown.
    GlSurface* shown = surface != nullptr ? static_cast<GlSurface*>(surface) : primary;
    if (!IsContextThread() || shown == nullptr || !shown->IsPrimary())
        return;
    // Has to come before the window's framebuffer is bound, because resolving a multisampled
    // picture may bind framebuffers of its own.
    const GLuint picture = shown->Resolve();
    if (picture == 0)
        return;
    int windowWidth = 0;
    int windowHeight = 0;
    // The drawable size is in pixels, which on high-density screens can differ from the window
    // size that SDL_GetWindowSize reports.
    SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window), &windowWidth, &windowHeight);
    const int width = shown->GetSurfaceWidth();
    const int height = shown->GetSurfaceHeight();

    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // What the last draw left behind would affect this picture: the scissor cuts clears and blits
    // as well as draws, and the colour mask could hold back channels.
    gl.glDisable(GL_SCISSOR_TEST);
    gl.glDisable(GL_DEPTH_TEST);
    gl.glDisable(GL_BLEND);
    gl.glDisable(GL_CULL_FACE);
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // A window of another shape than the picture (cut to a smaller screen,
    // maximised) shows it whole with its aspect kept, black beside it.
    const Letterbox fit(width, height, windowWidth, windowHeight);
    const Viewport& drawn = fit.GetDrawnArea();
    // Only a picture that leaves part of the window uncovered needs the black clear; otherwise
    // each pixel is overwritten anyway.
    if (drawn.width != windowWidth || drawn.height != windowHeight) {
        gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
    }
    // The window's rows run bottom up.
    const int drawnBottom = windowHeight - (drawn.y + drawn.height);
    // The neutral values are compared exactly, so anything else, however close, goes through the
    // gamma shader.
    const bool identity = gamma[0] == 0.5f && gamma[1] == 0.5f && gamma[2] == 1.0f;
    if (identity) {
        // The picture goes in upside down.
        gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
        // The destination's rows are given from top to bottom, which makes the blit flip the
        // picture. For a full window of 1200 rows they run from 1200 to 0. Linear filtering is
        // used only when the picture has to be scaled or moved.
        gl.glBlitFramebuffer(0, 0, width, height, drawn.x, drawnBottom + drawn.height, drawn.x + drawn.width,
                             drawnBottom, GL_COLOR_BUFFER_BIT, fit.IsIdentity() ? GL_NEAREST : GL_LINEAR);
    } else {
        gl.glViewport(drawn.x, drawnBottom, drawn.width, drawn.height);
        // A blit cannot change colours, so with gamma set the resolved texture is drawn through
        // the presenting program instead.
        gl.glUseProgram(presentProgram.name);
        gl.glUniform3f(presentProgram.gamma, gamma[0], gamma[1], gamma[2]);
        gl.glActiveTexture(GL_TEXTURE0);
        gl.glBindTexture(GL_TEXTURE_2D, shown->GetResolvedTexture());
        // With no sampler object on unit 0, the texture's own filter and wrap settings apply. The
        // stage's sampler is bound again after the draw, because InvalidateState keeps no record
        // of sampler bindings.
        gl.glBindSampler(0, 0);
        // The triangle comes from the vertex numbers alone.
        gl.glBindVertexArray(presentArray);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        gl.glBindSampler(0, samplers[0]);
    }
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window));
    // The calls above went past the cache, so the next draw has to send its state afresh.
    InvalidateState();
}

void OpenGLRenderDevice::SetViewport(const Viewport& newViewport)
{
    viewport = newViewport;
    viewportDirty = true;
}

void OpenGLRenderDevice::SetClippingRect(const Rect& rect)
{
    // Stays in force until a change of target, ResetDevice or a new primary surface drops it.
    clippingRect = rect;
    hasClippingRect = true;
    scissorDirty = true;
}

void OpenGLRenderDevice::Clear(unsigned flags, float depth)
{
    // Unlike the setters, this works at once, so the recorded target has to be bound first.
    if (!IsContextThread() || !ApplyTarget())
        return;
    GLbitfield bits = 0;
    if ((flags & RenderClearColor) != 0 && colorTarget != nullptr && colorTarget->HasColor())
        bits |= GL_COLOR_BUFFER_BIT;
    if ((flags & RenderClearDepth) != 0 && depthTarget != nullptr)
        bits |= GL_DEPTH_BUFFER_BIT;
    if (bits == 0)
        return;
    // A clear covers the viewport (within the clipping rectangle) whatever
    // the write masks say.
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    GetEffectiveViewport(x, y, width, height);
    if (hasClippingRect) {
        // The clipping rectangle's edges are rounded to the nearest pixel, not its size, so
        // rectangles that share an edge meet without a gap. With x 10.4 and width 5.3 the edges
        // are 10 and 16, giving 6 pixels, where rounding the width alone would give 5.
        const int left = std::max(x, static_cast<int>(std::floor(clippingRect.x + 0.5f)));
        const int top = std::max(y, static_cast<int>(std::floor(clippingRect.y + 0.5f)));
        const int right = std::min(x + width, static_cast<int>(std::floor(clippingRect.x + clippingRect.width + 0.5f)));
        const int bottom =
            std::min(y + height, static_cast<int>(std::floor(clippingRect.y + clippingRect.height + 0.5f)));
        x = left;
        y = top;
        // When the rectangle lies outside the viewport, right is less than left. The size then
        // becomes 0 and nothing is cleared; glScissor rejects a negative size and would keep the
        // old rectangle.
        width = std::max(0, right - left);
        height = std::max(0, bottom - top);
    }
    // glClear ignores the viewport, so the scissor is what confines it. The rectangle goes in with
    // y from the top, as the picture is stored upside down for OpenGL until PresentSurface flips
    // it.
    gl.glEnable(GL_SCISSOR_TEST);
    gl.glScissor(x, y, width, height);
    // Write masks hold back glClear as well: with depth writes off, the depth buffer would keep
    // its old contents.
    gl.glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.glDepthMask(GL_TRUE);
    gl.glClearColor(clearColor.red, clearColor.green, clearColor.blue, clearColor.alpha);
    gl.glClearDepth(depth);
    gl.glClear(bits);
    // The masks and scissor set here are not the ones the caller recorded, so they have to be sent
    // again before the next draw.
    masksDirty = scissorDirty = true;
}

// ---------------------------------------------------------------- object creation

RenderVertexBuffer* OpenGLRenderDevice::CreateVertexBuffer(int usage, int bytes)
{
    // Sizes run from 1 byte to 256 MiB. The limit is a 64-bit constant, so the comparison is made
    // in 64 bits.
    if (bytes <= 0 || bytes > kMaxBufferBytes)
        return nullptr;
    GlVertexBuffer* buffer = new GlVertexBuffer(*this, bytes, usage == RenderVertexBufferDynamic);
    if (IsContextThread())
        buffer->Realize(GL_ARRAY_BUFFER);
    return buffer;
}

void OpenGLRenderDevice::DestroyVertexBuffer(RenderVertexBuffer*& buffer)
{
    RetireAs<GlVertexBuffer>(buffer);
}

RenderDynamicVertexBuffer* OpenGLRenderDevice::CreateDynamicVertexBuffer(int bytes)
{
    if (bytes <= 0 || bytes > kMaxBufferBytes)
        return nullptr;
    // Not realized here, even on the context's thread; the ring gets its OpenGL buffer when it is
    // first needed.
    return new GlDynamicVertexBuffer(*this, bytes);
}

void OpenGLRenderDevice::DestroyDynamicVertexBuffer(RenderDynamicVertexBuffer*& buffer)
{
    RetireAs<GlDynamicVertexBuffer>(buffer);
}

RenderDynamicIndexBuffer* OpenGLRenderDevice::CreateDynamicIndexBuffer(int bytes)
{
    // Anything below 4 bytes could not hold even one of the 32-bit indices this buffer hands out.
    if (bytes < 4 || bytes > kMaxBufferBytes)
        return nullptr;
    return new GlDynamicIndexBuffer(*this, bytes);
}

void OpenGLRenderDevice::DestroyDynamicIndexBuffer(RenderDynamicIndexBuffer*& buffer)
{
    RetireAs<GlDynamicIndexBuffer>(buffer);
}

// The elements carry no offsets: each follows the one before it in the same stream, in array
// order. Sizes of 12, 4 and 8 in stream 0 get offsets 0, 12 and 16, while the first element of
// stream 1 starts at 0 again.
RenderVertexDeclaration* OpenGLRenderDevice::CreateVertexDeclaration(const RenderVertexElement* elements, int count)
{
    if (elements == nullptr || count <= 0 || count > RenderVertexUsageCount)
        return nullptr;
    std::vector<GlVertexDeclaration::Input> inputs;
    int offsets[kStreamCount] = {};
    for (int index = 0; index < count; ++index) {
        const RenderVertexElement& element = elements[index];
        const int size = GetRenderVertexDataTypeSize(element.dataType);
        // The stream is checked before it indexes `offsets`. A size of 0 marks a data type without
        // a known size; one bad element refuses the whole declaration.
        if (element.stream < 0 || element.stream >= kStreamCount || element.usage < 0 ||
            element.usage >= RenderVertexUsageCount || size == 0)
            return nullptr;
        GlVertexDeclaration::Input input;
        input.stream = element.stream;
        // The usage code doubles as the attribute location, so shaders have to declare their
        // inputs at these numbers. The built-in vertices follow the same rule.
        input.location = static_cast<GLuint>(element.usage);
        input.offset = offsets[element.stream];
        input.bytes = size;
        if (element.dataType == RenderVertexBytes4) {
            input.type = GL_UNSIGNED_BYTE;
            if (element.usage == RenderVertexUsageColor) {
                // 0xAARRGGBB in memory: bytes B, G, R, A.
                input.components = GL_BGRA;
                input.normalized = GL_TRUE;
            } else {
                input.components = 4;
                // Blend indices have to reach the shader as whole numbers: a byte of 3 arrives as
                // 3.0, where normalizing would make it 3 / 255. Other byte data is scaled to 0 to
                // 1.
                input.normalized = element.usage == RenderVertexUsageBlendIndices ? GL_FALSE : GL_TRUE;
            }
        } else {
            input.type = GL_FLOAT;
            // Float types other than the two- and three-component ones are read as four
            // components.
            input.components = element.dataType == RenderVertexFloat2 ? 2 : element.dataType == RenderVertexFloat3 ? 3 : 4;
        }
        offsets[element.stream] += size;
        inputs.push_back(input);
    }
    return new GlVertexDeclaration(std::move(inputs));
}

void OpenGLRenderDevice::DestroyVertexDeclaration(RenderVertexDeclaration*& vertexDeclaration)
{
    RenderVertexDeclaration* object = vertexDeclaration;
    vertexDeclaration = nullptr;
    if (object == nullptr)
        return;
    // A declaration holds no OpenGL object.
    if (IsContextThread())
        UnregisterVertexDeclaration(object);
    delete object;
}

RenderIndexBuffer* OpenGLRenderDevice::CreateIndexBuffer(int indexCount, int bytesPerIndex)
{
    // The product is taken in 64 bits: 1073741824 indices of 4 bytes are 2^32 bytes, which 32 bits
    // could not hold, and the limit would not catch them.
    if (indexCount <= 0 || (bytesPerIndex != 2 && bytesPerIndex != 4) ||
        static_cast<int64_t>(indexCount) * bytesPerIndex > kMaxBufferBytes)
        return nullptr;
    GlIndexBuffer* buffer = new GlIndexBuffer(*this, indexCount, bytesPerIndex);
    if (IsContextThread())
        buffer->Realize(GL_ELEMENT_ARRAY_BUFFER);
    return buffer;
}

void OpenGLRenderDevice::DestroyIndexBuffer(RenderIndexBuffer*& buffer)
{
    RetireAs<GlIndexBuffer>(buffer);
}

namespace {

// Shader text as stored: possibly ended by zero bytes.
std::string ShaderText(const void* code, int bytes)
{
    std::string text(static_cast<const char*>(code), static_cast<size_t>(bytes));
    // Cuts at the first zero byte, so anything stored after it is dropped too.
    const size_t end = text.find('\0');
    if (end != std::string::npos)
        text.resize(end);
    return text;
}

// A shader of either stage from its GLSL text; compiled at once on the
// context's thread (null when it does not compile), else on first use.
template <class Shader>
Shader* MakeShader(OpenGLRenderDevice& device, const void* code, int bytes)
{
    if (code == nullptr || bytes <= 0)
        return nullptr;
    const std::string text = ShaderText(code, bytes);
    // Data that begins with a zero byte leaves no text, and so no shader.
    if (text.empty())
        return nullptr;
    Shader* shader = new Shader(device, text);
    // On another thread a shader that cannot compile is still returned; its Realize then gives 0
    // and HasFailed tells of it.
    if (device.IsContextThread() && shader->Realize() == 0) {
        delete shader;
        return nullptr;
    }
    return shader;
}

} // namespace

RenderVertexShader* OpenGLRenderDevice::CreateVertexShader(const void* code, int bytes)
{
    return MakeShader<GlVertexShader>(*this, code, bytes);
}

void OpenGLRenderDevice::DestroyVertexShader(RenderVertexShader*& shader)
{
    RetireAs<GlVertexShader>(shader);
}

RenderPixelShader* OpenGLRenderDevice::CreatePixelShader(const void* code, int bytes)
{
    return MakeShader<GlPixelShader>(*this, code, bytes);
}

void OpenGLRenderDevice::DestroyPixelShader(RenderPixelShader*& shader)
{
    RetireAs<GlPixelShader>(shader);
}

int OpenGLRenderDevice::GetReducedTextureSize(const void* ddsData, int bytes, int reduction)
{
    (void)reduction;
    DdsImage image;
    // A result of 0 means that the data could not be read as an image.
    if (!ReadDds(ddsData, bytes, image))
        return 0;
    // The largest level comes first, so no leading part of the file holds a
    // reduced texture: it takes the whole image whatever the reduction.
    return WholeImageBytes(ddsData, image);
}

RenderTexture* OpenGLRenderDevice::CreateTextureFromFile(const void* ddsData, int bytes, int reduction)
{
    DdsImage image;
    if (!ReadDds(ddsData, bytes, image))
        return nullptr;
    // The index of the first level to keep; the larger ones before it are never copied.
    const int first = GetDdsReduction(image, reduction);
    const bool compressed = IsDdsCompressed(image.format);
    // Blocks go to the driver as they are only when compressed textures are in use; otherwise each
    // level is unpacked to RGBA below, and that is why the compressed cases fall back to
    // Layout::Rgba.
    const bool keepCompressed = compressed && UsesCompressedTextures();
    GlTexture::Layout layout = GlTexture::Layout::Rgba;
    bool opaque = false;
    switch (image.format) {
    case DdsFormat::Dxt1: layout = keepCompressed ? GlTexture::Layout::Dxt1 : GlTexture::Layout::Rgba; break;
    case DdsFormat::Dxt3: layout = keepCompressed ? GlTexture::Layout::Dxt3 : GlTexture::Layout::Rgba; break;
    case DdsFormat::Dxt5: layout = keepCompressed ? GlTexture::Layout::Dxt5 : GlTexture::Layout::Rgba; break;
    case DdsFormat::Bgra8: layout = GlTexture::Layout::Bgra; break;
    case DdsFormat::Bgrx8:
        layout = GlTexture::Layout::Bgra;
        // The fourth byte of this format carries no alpha, so it must not be sampled as
        // transparency.
        opaque = true;
        break;
    case DdsFormat::Rgba8: layout = GlTexture::Layout::Rgba; break;
    case DdsFormat::L8: layout = GlTexture::Layout::Luminance; break;
    }
    std::vector<GlTexture::Level> levels;
    for (size_t index = static_cast<size_t>(first); index < image.levels.size(); ++index) {
        const DdsLevel& source = image.levels[index];
        GlTexture::Level level;
        level.width = source.width;
        level.height = source.height;
        // The decoded bytes have to match the layout chosen above: four bytes a texel in R, G, B,
        // A order. One level that cannot be decoded fails the whole texture.
        if (compressed && !keepCompressed) {
            if (!DecodeDdsLevel(image, static_cast<int>(index), level.bytes))
                return nullptr;
        } else {
            // The level is copied, so the caller may free the file's data even if the upload
            // happens later.
            level.bytes.assign(source.data, source.data + source.bytes);
        }
        levels.push_back(std::move(level));
    }
    // The texture takes the size of the first level kept, not that of the file: a 1024 x 1024
    // image with `first` at 1 becomes a 512 x 512 texture.
    const int width = levels.front().width;
    const int height = levels.front().height;
    GlTexture* texture = new GlTexture(*this, width, height, layout, std::move(levels), opaque);
    if (IsContextThread() && texture->Realize() == 0) {
        delete texture;
        return nullptr;
    }
    return texture;
}

RenderTexture* OpenGLRenderDevice::CreateTexture(int width, int height, const void* texels, bool filter, bool dynamic)
{
    (void)filter;
    (void)dynamic;
    if (!ValidSide(width) || !ValidSide(height))
        return nullptr;
    GlTexture::Level level;
    level.width = width;
    level.height = height;
    // One byte a texel, so `texels` must hold width x height bytes without row padding. Null gives
    // zeros, which sample as black.
    const size_t bytes = static_cast<size_t>(width) * height;
    if (texels != nullptr)
        level.bytes.assign(static_cast<const uint8_t*>(texels), static_cast<const uint8_t*>(texels) + bytes);
    else
        level.bytes.assign(bytes, 0);
    std::vector<GlTexture::Level> levels;
    levels.push_back(std::move(level));
    GlTexture* texture = new GlTexture(*this, width, height, GlTexture::Layout::Luminance, std::move(levels));
    if (IsContextThread() && texture->Realize() == 0) {
        delete texture;
        return nullptr;
    }
    return texture;
}

RenderTexture* OpenGLRenderDevice::CreateTextureRGBA(int width, int height, const void* texels, bool mipmaps,
                                                     bool dynamic)
{
    (void)dynamic;
    if (!ValidSide(width) || !ValidSide(height))
        return nullptr;
    // Four bytes a texel without row padding. The first factor is widened to size_t so that the
    // product is not taken in int.
    const size_t bytes = static_cast<size_t>(width) * height * 4;
    std::vector<GlTexture::Level> levels;
    GlTexture::Level level;
    level.width = width;
    level.height = height;
    if (texels != nullptr)
        level.bytes.assign(static_cast<const uint8_t*>(texels), static_cast<const uint8_t*>(texels) + bytes);
    else
        level.bytes.assign(bytes, 0);
    levels.push_back(std::move(level));
    // Runs after the first level is in place, because each further level is computed from the one
    // before it.
    if (mipmaps)
        AppendMipLevels(levels);
    GlTexture* texture = new GlTexture(*this, width, height, GlTexture::Layout::Rgba, std::move(levels));
    if (IsContextThread() && texture->Realize() == 0) {
        delete texture;
        return nullptr;
    }
    return texture;
}

RenderTexture* OpenGLRenderDevice::CreateEmptyTexture(int width, int height, bool filter, bool dynamic)
{
    (void)filter;
    // Has four bytes a texel and one level, all zeros: transparent black until something is
    // written into it.
    return CreateTextureRGBA(width, height, nullptr, false, dynamic);
}

void OpenGLRenderDevice::DestroyTexture(RenderTexture*& texture)
{
    RetireAs<GlTexture>(texture);
}

RenderFont* OpenGLRenderDevice::CreateFont(const char* fontName, const void* data, int bytes)
{
    (void)fontName;
    FontData font;
    // An atlas without any area is refused along with unreadable data, as no texture could be made
    // from it.
    if (!ReadFontData(data, bytes, font) || font.atlasWidth <= 0 || font.atlasHeight <= 0)
        return nullptr;
    GlTexture::Level level;
    level.width = font.atlasWidth;
    level.height = font.atlasHeight;
    // Copied, not moved, because `font` is handed over whole to the OpenGLFont at the end.
    level.bytes = font.atlas;
    std::vector<GlTexture::Level> levels;
    levels.push_back(std::move(level));
    GlTexture* atlas = new GlTexture(*this, font.atlasWidth, font.atlasHeight, GlTexture::Layout::Coverage,
                                     std::move(levels));
    if (IsContextThread() && atlas->Realize() == 0) {
        delete atlas;
        return nullptr;
    }
    return new OpenGLFont(*this, std::move(font), atlas);
}

void OpenGLRenderDevice::DestroyFont(RenderFont*& font)
{
    OpenGLFont* object = static_cast<OpenGLFont*>(font);
    font = nullptr;
    if (object == nullptr)
        return;
    // The atlas is taken out of the font and destroyed on its own, because it is an OpenGL object
    // and may have to wait for the context's thread, while the font can be deleted right away.
    RenderTexture* atlas = object->GetAtlas();
    object->GetAtlas() = nullptr;
    DestroyTexture(atlas);
    delete object;
}

// ---------------------------------------------------------------- retiring objects

void OpenGLRenderDevice::Retire(std::unique_ptr<GlObject> object)
{
    // On the context's thread the object goes at once: the device lets go of it, its OpenGL names
    // are deleted, and the memory follows when `object` leaves scope.
    if (IsContextThread()) {
        Forget(object.get());
        object->Release();
        return;
    }
    // Any other thread only queues the object. BeginFrame or the destructor deletes it later, so
    // the lock guards nothing but the list.
    std::lock_guard<std::mutex> guard(retiredLock);
    retired.push_back(std::move(object));
}

void OpenGLRenderDevice::DeleteRetired()
{
    // The list is swapped out under the lock and worked through after it is released, so other
    // threads can retire objects while OpenGL deletes these.
    std::vector<std::unique_ptr<GlObject>> dying;
    {
        std::lock_guard<std::mutex> guard(retiredLock);
        dying.swap(retired);
    }
    for (std::unique_ptr<GlObject>& object : dying) {
        Forget(object.get());
        if (HasContext())
            object->Release();
    }
}

// Drops each pointer the device holds to a dying object, so no later draw follows it. The pointers
// are cast to GlObject before comparing because that base can sit at another address than the
// object itself.
void OpenGLRenderDevice::Forget(const GlObject* object)
{
    for (int stage = 0; stage < kRenderTextureStageCount; ++stage)
        if (stageTextures[stage] != nullptr && static_cast<const GlObject*>(stageTextures[stage]) == object) {
            stageTextures[stage] = nullptr;
            // Marks the stage so that the deleted texture's binding is replaced at the next draw.
            dirtyStages |= 1u << stage;
        }
    for (StreamSource& stream : streams)
        if (stream.buffer != nullptr && static_cast<const GlObject*>(stream.buffer) == object) {
            // The whole entry is reset, not only the buffer, as its other values described that
            // buffer.
            stream = StreamSource();
            inputsDirty = true;
        }
    if (indexSource != nullptr && static_cast<const GlObject*>(indexSource) == object) {
        indexSource = nullptr;
        inputsDirty = true;
    }
    if (colorTarget != nullptr && static_cast<const GlObject*>(colorTarget) == object) {
        // Falls back to the primary surface. When that is the one dying, DestroySurface has
        // already cleared `primary`, so the target becomes null.
        colorTarget = primary;
        targetDirty = true;
    }
    if (depthTarget != nullptr && static_cast<const GlObject*>(depthTarget) == object) {
        depthTarget = nullptr;
        targetDirty = true;
    }
    if (vertexShader != nullptr && static_cast<const GlObject*>(vertexShader) == object)
        vertexShader = nullptr;
    if (pixelShader != nullptr && static_cast<const GlObject*>(pixelShader) == object)
        pixelShader = nullptr;
    // Programs made with a dying shader go with it.
    for (auto it = programs.begin(); it != programs.end();) {
        if (static_cast<const GlObject*>(it->first.vertex) == object ||
            static_cast<const GlObject*>(it->first.pixel) == object) {
            // These pointers lead into the map entry that is about to be erased, so they have to
            // be cleared before it goes.
            if (&it->second.program == currentProgram)
                currentProgram = nullptr;
            if (&it->second.program == registersProgram)
                registersProgram = nullptr;
            if (&it->second.program == lastProgram)
                lastProgram = nullptr;
            if (it->second.program.name != 0 && HasContext())
                gl.glDeleteProgram(it->second.program.name);
            // erase returns the next entry, so the loop steps forward only in the other branch.
            it = programs.erase(it);
        } else {
            ++it;
        }
    }
}

// ---------------------------------------------------------------- cursor, memory, debugger, reset

void OpenGLRenderDevice::SetCursor(int hotSpotX, int hotSpotY, const RenderCursorImage* image)
{
    if (!videoInitialized)
        return;
    SDL_Cursor* made = nullptr;
    DdsImage dds;
    std::vector<uint8_t> rgba;
    // No image, unreadable data or a failed decode leaves `made` null, and the default cursor is
    // shown.
    if (image != nullptr && ReadDds(image->data, image->bytes, dds) && DecodeDdsLevel(dds, 0, rgba)) {
        // The surface uses the pixels in `rgba` without copying them, so the vector has to outlive
        // it; it is freed in this block.
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), dds.width, dds.height, 32,
                                                                  dds.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) {
            // SDL refuses a hot spot outside the image, so it is moved to the nearest edge: 40 in
            // a 32-pixel image becomes 31.
            made = SDL_CreateColorCursor(surface, std::clamp(hotSpotX, 0, dds.width - 1),
                                         std::clamp(hotSpotY, 0, dds.height - 1));
            SDL_FreeSurface(surface);
        }
    }
    // The new cursor is set before the old one is freed, so the one in use is not pulled away.
    SDL_SetCursor(made != nullptr ? made : SDL_GetDefaultCursor());
    if (cursor != nullptr)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor));
    // Null stands for the default cursor, which belongs to SDL and must not be freed here.
    cursor = made;
}

bool OpenGLRenderDevice::ShowCursor(bool show)
{
    if (!videoInitialized)
        return false;
    // Read before the change, so that the caller can put the earlier state back.
    const bool wasShown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
    return wasShown;
}

unsigned OpenGLRenderDevice::GetFreeVideoMemory()
{
    // An estimate: the total found at start-up less what this device has counted as its own,
    // without other programs' use. If the count reaches the total the result is 0; an unsigned
    // difference would wrap to a huge number.
    const int64_t own = ownVideoMemory.load();
    return own >= static_cast<int64_t>(totalVideoMemory) ? 0u : static_cast<unsigned>(totalVideoMemory - own);
}

unsigned OpenGLRenderDevice::GetTotalVideoMemory()
{
    return totalVideoMemory;
}

void OpenGLRenderDevice::SetDebugShaderInfo(const char* shaderFile, const char* styleName, const char* objectName)
{
    debugShaderName = shaderFile != nullptr ? shaderFile : "";
    debugStyleName = styleName != nullptr ? styleName : "";
    debugObjectName = objectName != nullptr ? objectName : "";
}

int OpenGLRenderDevice::GetDebugLineCount()
{
    // Builds the list afresh, and GetDebugLine only reads it, so this has to be called first.
    // Texts handed out earlier are no longer valid after this call.
    debugLines.clear();
    debugLines.push_back(description);
    char line[128];
    std::snprintf(line, sizeof(line), "Draw calls %d, faces %d", drawCallCount, faceCount);
    debugLines.push_back(line);
    // Shifting by 20 turns bytes into whole MiB: 536870912 becomes 512.
    std::snprintf(line, sizeof(line), "Video memory %u of %u MiB free", GetFreeVideoMemory() >> 20,
                  GetTotalVideoMemory() >> 20);
    debugLines.push_back(line);
    return static_cast<int>(debugLines.size());
}

const char* OpenGLRenderDevice::GetDebugLine(int index)
{
    // An index outside the list gives null, which includes each index before the first
    // GetDebugLineCount.
    if (index < 0 || index >= static_cast<int>(debugLines.size()))
        return nullptr;
    return debugLines[static_cast<size_t>(index)].c_str();
}

bool OpenGLRenderDevice::ResetDevice(const RenderDeviceSettings& newSettings)
{
    if (engine != nullptr)
        engine->PreDeviceReset();
    // Stays false when called off the context's thread, without a primary surface or with a size
    // out of range; the old surface and settings are then kept.
    bool rebuilt = false;
    if (IsContextThread() && primary != nullptr) {
        int width = newSettings.width;
        int height = newSettings.height;
        if (width <= 0 || height <= 0)
            SDL_GetWindowSize(static_cast<SDL_Window*>(window), &width, &height);
        if (ValidSide(width) && ValidSide(height)) {
            GLint maxSamples = 0;
            gl.glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
            const int samples =
                newSettings.antiAliasing != 0 ? std::min(kAntiAliasingSamples, static_cast<int>(maxSamples)) : 0;
            // Resizes the existing object instead of making another, so pointers to the primary
            // surface stay valid across the reset.
            primary->Resize(width, height, samples);
            rebuilt = primary->Realize() != 0;
            SdlWindow::SetPictureSize(window, width, height);
            settings = newSettings;
            settings.width = width;
            settings.height = height;
            SDL_GL_SetSwapInterval((newSettings.flags & RenderDeviceVerticalSync) != 0 ? 1 : 0);
            // A texture surface that was the target before the reset does not remain so; drawing
            // starts again on the whole primary surface.
            colorTarget = primary;
            depthTarget = primary;
            viewport = Viewport(0, 0, width, height);
            hasClippingRect = false;
            InvalidateState();
        }
    }
    // Always paired, also when the surface could not be made again: the
    // engine's reset listeners pause until they hear the end.
    if (engine != nullptr)
        engine->PostDeviceReset();
    return rebuilt;
}

bool OpenGLRenderDevice::ReadFrameBuffer(Pixel* pixels, int width, int height) const
{
    // Reads the primary surface whatever the current target is. `pixels` needs room for width x
    // height entries.
    if (pixels == nullptr || primary == nullptr)
        return false;
    return primary->ReadPixels(pixels, width, height, RenderPixelFormatRGBA);
}

} // namespace GAME
