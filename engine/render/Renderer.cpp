/*
 * Draws one frame through OpenGL: merged static geometry, sky, instanced moving meshes, skinned
 * characters, blob shadows, see-through things and last the UI. Render goes over the live
 * renderers, culls them into per-frame lists, packs their placements into one instance buffer and
 * then issues the draws, so the order in which the lists are filled must match the order in which
 * they are drawn. Meshes are uploaded when a renderer first needs them, which lets ContextLost
 * simply forget the GL names and leave the next Render to build everything again from the CPU
 * copies. Init has to succeed before anything is drawn. The passes share GL state, so moving one
 * of them means checking which depth, blend and cull settings it inherits.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Device.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshLibrary.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/TextureStore.h"
#include "engine/ui/UIDrawList.h"

namespace eng {

namespace {

// Shader bodies are shared by both APIs; only the #version line differs.
// Flat shading: one normal per face and a directional sun, so lighting is done per vertex and
// the fragment stage only draws windows and fog (llvmpipe pays for every fragment instruction).
const char* kSceneVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aExtra;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColor;
layout(location = 9) in vec4 iEmissive;
layout(location = 10) in vec4 aJoints;   // skinned meshes: up to four joints
layout(location = 11) in vec4 aWeights;  // and their weights (adding up to 1, or 0: no joint)
uniform mat4 uViewProj;
#ifdef SKINNED
uniform vec4 uBones[BONE_ROWS];          // three rows of each joint's 3x4 matrix
#endif
uniform vec3 uCamPos;
uniform vec3 uCamFwd;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
// Three outputs of four: llvmpipe's triangle setup and interpolation pay per output.
out vec4 vColor;   // lit colour; a: see-through parts (glass) are below 1
out vec4 vFacade;  // window grid coordinates, distance ahead of the camera, 1 on a windowed facade
out vec4 vLight;   // light reaching the face; a: how much it glows
void main() {
    vec4 p = vec4(aPos, 1.0);
    vec3 n0 = aNormal;
#ifdef SKINNED
    {
        // Weights blend the joints' rows; what they leave over stays where the bind pose put it.
        // The weights come heaviest first, so a mesh none of whose vertices has more than two
        // joints is drawn by the variant that blends two (each joint is three gathers a vertex).
        float rest = 1.0 - dot(aWeights, vec4(1.0));
        vec4 r0 = vec4(rest, 0.0, 0.0, 0.0), r1 = vec4(0.0, rest, 0.0, 0.0), r2 = vec4(0.0, 0.0, rest, 0.0);
        for (int k = 0; k < SKIN_JOINTS; ++k) {
            int j = int(aJoints[k] + 0.5) * 3;
            float wk = aWeights[k];
            r0 += uBones[j] * wk;
            r1 += uBones[j + 1] * wk;
            r2 += uBones[j + 2] * wk;
        }
        p = vec4(dot(r0, p), dot(r1, p), dot(r2, p), 1.0);
        n0 = vec3(dot(r0.xyz, n0), dot(r1.xyz, n0), dot(r2.xyz, n0));
    }
#endif
#ifdef STATIC
    // The static batches: vertices already in the world with their colours baked in (the
    // instance would be the identity, white and not glowing: the same arithmetic).
    vec4 w = p;
    vec3 n = normalize(n0);
    float glow = aExtra.y;
    vec3 glowColor = aColor.rgb;
    vec3 base = aColor.rgb;
    float alpha = aColor.a;
#else
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * p;
    vec3 n = normalize(mat3(m) * n0);
    float glow = iEmissive.a > 0.5 ? 1.0 : aExtra.y;
    vec3 glowColor = iEmissive.a > 0.5 ? iEmissive.rgb : aColor.rgb;
    vec3 base = aColor.rgb * iColor.rgb;
    float alpha = aColor.a * iColor.a;
#endif
    vec3 light = uAmbient * (0.78 + 0.22 * n.y) + uSunColor * max(dot(n, -uSunDir), 0.0);
    float mat = aExtra.x * 255.0;
    vColor = vec4(mix(base * light, glowColor * 1.15, glow), alpha);
    vLight = vec4(light, glow);
    vFacade = vec4((abs(n.x) > 0.5 ? w.z : w.x) / 2.8, w.y / 3.2, dot(w.xyz - uCamPos, uCamFwd),
                   (mat > 0.5 && mat < 1.5 && abs(n.y) < 0.5) ? 1.0 : 0.0);
    gl_Position = uViewProj * w;
}
)";

// Window panes come from the fractional part of the facade coordinates: one bay is 2.8 units wide
// and a floor 3.2 high, so a pane covers 0.56 x 2.8 = 1.57 by 0.48 x 3.2 = 1.54 units. Fog is
// linear: with a range of 100 to 500, a surface 300 ahead is half fogged, and one that glows fully
// takes only half of that, a quarter.
const char* kSceneFs = R"(
in vec4 vColor;
in vec4 vFacade;
in vec4 vLight;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
out vec4 fragColor;
void main() {
    vec3 c = vColor.rgb;
    if (vFacade.w > 0.5) {
        // Building windows: a grid of panes, one per bay and floor, some brighter than others.
        vec2 f = fract(vFacade.xy);
        float pane = step(0.22, f.x) * step(f.x, 0.78) * step(0.32, f.y) * step(f.y, 0.8);
        float h = fract(sin(dot(floor(vFacade.xy), vec2(12.9898, 78.233))) * 43758.5453);
        vec3 glass = mix(vec3(0.15, 0.2, 0.28), vec3(0.5, 0.6, 0.7), h * 0.7) * vLight.rgb + vec3(0.03);
        c = mix(c, glass, pane);
    }
    float fog = clamp((vFacade.z - uFogRange.x) / max(uFogRange.y - uFogRange.x, 1.0), 0.0, 1.0);
    fragColor = vec4(mix(c, uFogColor, fog * (1.0 - 0.5 * vLight.a)), vColor.a);
}
)";

// The sky is a low dome around the camera with its colours worked out per vertex (gradient, glow
// around the sun, soft clouds); only the sun's disc is drawn per pixel.
const char* kSkyVs = R"(
layout(location = 0) in vec3 aDir;
uniform mat4 uViewProj;
uniform vec3 uCam;
uniform float uRadius;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSun;
uniform vec3 uSunColor;
uniform vec3 uFog;
uniform vec4 uParams;
out vec3 vColor;
out vec3 vDir;
void main() {
    vec3 dir = normalize(aDir);
    float t = dir.y;
    vec3 c = t > 0.0 ? mix(uHorizon, uTop, pow(min(t * 1.4, 1.0), 0.6)) : mix(uFog, uGround, min(-t * 2.0, 1.0) * 0.25);
    float s = max(dot(dir, -uSun), 0.0);
    c += uSunColor * pow(s, 10.0) * 0.22;
    if (t > 0.01) {
        float ca = cos(uParams.x), sa = sin(uParams.x);
        vec2 q = dir.xz / (t + 0.1);
        q = vec2(ca * q.x - sa * q.y, sa * q.x + ca * q.y) * 1.2;
        float n = sin(q.x * 1.3 + sin(q.y * 0.7) * 1.7) * sin(q.y * 1.1 + sin(q.x * 0.9) * 1.3) + 0.45 * sin(q.x * 2.9 + q.y * 2.3);
        float cloud = smoothstep(1.05 - uParams.y, 1.45 - uParams.y, n) * smoothstep(0.0, 0.3, t);
        c = mix(c, vec3(0.96, 0.96, 0.98), cloud * 0.85);
    }
    c = mix(c, uFog, (1.0 - smoothstep(0.0, 0.1, abs(t))) * 0.75);
    vColor = c;
    vDir = dir;
    vec4 p = uViewProj * vec4(uCam + dir * uRadius, 1.0);
    gl_Position = p.xyww;  // on the far plane: only where nothing else was drawn
}
)";

// vDir is normalised again because interpolating across the dome's large triangles shortens it,
// which would dim a power as steep as 700. The disc drops to half brightness about 2.5 degrees
// from its centre. uSun is the way the light travels, so the sun stands at -uSun.
const char* kSkyFs = R"(
in vec3 vColor;
in vec3 vDir;
uniform vec3 uSun;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    float s = max(dot(normalize(vDir), -uSun), 0.0);
    fragColor = vec4(vColor + uSunColor * pow(s, 700.0) * 1.5, 1.0);
}
)";

// Lays a flat quad on the ground: the corner (-1 or 1 each way) is scaled by the half sizes in
// iAxes.zw, then turned about the vertical by the pair in iAxes.xy. That pair has to be of unit
// length or it would scale the blob a second time; FinishShadows divides it by the axis length for
// this.
const char* kBlobVs = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iCentre;
layout(location = 2) in vec4 iAxes;
uniform mat4 uViewProj;
out vec2 vUv;
out float vStrength;
void main() {
    vec2 l = aCorner * iAxes.zw;
    vec2 r = vec2(iAxes.x * l.x + iAxes.y * l.y, -iAxes.y * l.x + iAxes.x * l.y);
    vUv = aCorner;
    vStrength = iCentre.w;
    gl_Position = uViewProj * vec4(iCentre.xyz + vec3(r.x, 0.0, r.y), 1.0);
}
)";

// The distance from the middle is measured in corner units, so the blob is an ellipse touching the
// quad's sides: full strength up to 0.3, nothing from 1.0 on, and the quad's corners (length 1.41)
// stay clear.
const char* kBlobFs = R"(
in vec2 vUv;
in float vStrength;
out vec4 fragColor;
void main() {
    float a = (1.0 - smoothstep(0.3, 1.0, length(vUv))) * vStrength;
    fragColor = vec4(0.0, 0.0, 0.0, a);
}
)";

// Turns UI coordinates, origin at the top left and y down, into clip space with y up. On a 1280 x
// 720 screen (0, 0) becomes (-1, 1) and (640, 360) becomes (0, 0).
const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// The texel is multiplied by the vertex colour, so an opaque white texel leaves that colour as it
// is and plain fills need no program of their own.
const char* kUiFs = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv) * vColor; }
)";

// A point p is on the inner side when dot(n, p) + d is not negative. The tests below read that
// value as a distance in world units, so n must have unit length.
struct Plane {
    Vec3 n;
    float d;
};

// Takes the six planes straight from the matrix. A point is in view when -w <= x <= w, and
// likewise for y and z, so each plane is the w row plus or minus another row. The matrix is
// indexed column first, which is why a row is gathered from four columns. The resulting planes are
// in world space and face inwards.
void FrustumPlanes(const Mat4& m, Plane out[6]) {
    Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    Vec4 p[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        // The offset is divided by the same length as the normal, so the plane stays where it was:
        // (0, 0, 2) with -0.6 becomes (0, 0, 1) with -0.3. Without this a radius could not be
        // compared with the result.
        float len = glm::length(Vec3(p[i]));
        out[i] = {Vec3(p[i]) / len, p[i].w / len};
    }
}

// Rejects a sphere only when it lies wholly behind a single plane. One that sits just outside a
// corner of the view may still pass, which costs a draw but never loses a visible object.
bool SphereVisible(const Plane planes[6], const Vec3& c, float r) {
    for (int i = 0; i < 6; ++i)
        if (glm::dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

// For each plane it tries only the box corner farthest along the normal: if even that one is
// behind, the whole box is. For a normal of (1, 0, 0) the corner has x = hi.x. As with the
// spheres, a box near a corner of the view may pass though it can't be seen.
bool BoxVisible(const Plane planes[6], const Vec3& lo, const Vec3& hi) {
    for (int i = 0; i < 6; ++i) {
        Vec3 p(planes[i].n.x >= 0 ? hi.x : lo.x, planes[i].n.y >= 0 ? hi.y : lo.y, planes[i].n.z >= 0 ? hi.z : lo.z);
        if (glm::dot(planes[i].n, p) + planes[i].d < 0) return false;
    }
    return true;
}

// Replaces the start of a streaming buffer with count elements and leaves the buffer bound.
// Capacity counts elements, not bytes, so one capacity variable must stay with one buffer and one
// type. Growth at least doubles it: from 100, a count of 120 allocates 200 and a count of 500
// allocates 500. Reallocating drops the old contents, which is harmless because the data is
// written from offset 0 each time.
template <class T>
void GrowBuffer(GLApi& gl, unsigned target, unsigned buffer, size_t& capacity, size_t count, const T* data) {
    gl.BindBuffer(target, buffer);
    size_t bytes = count * sizeof(T);
    if (count > capacity) {
        capacity = std::max(count, capacity * 2);
        gl.BufferData(target, static_cast<GLsizeiptr>(capacity * sizeof(T)), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) gl.BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace

// Each joint takes three rows, and 64 x 3 = 192 is also written as text in both headers in
// Compile. The C++ compiler can't see into those strings, so raising the joint limit means
// changing the two headers along with this number.
static_assert(SkinnedMeshRenderer::kMaxJoints * 3 == 192, "the shader's BONE_ROWS");
// Joint indices stored in a mesh address the palette its renderer supplies, so both sides must
// agree on the limit.
static_assert(SkinnedMesh::kMaxJoints == SkinnedMeshRenderer::kMaxJoints);

// Makes no GL call, so a renderer can be built before there is a context; Init does the GL work.
Renderer::Renderer(bool gles) : gles_(gles) {}

// Deletes names only while ready_ is set: without a successful Init the GL functions may not be
// loaded, and after ContextLost the names are already forgotten. The context that owns the objects
// must be current.
Renderer::~Renderer() {
    if (!ready_) return;
    // Both lists are indexed by mesh id, so an id that was never uploaded leaves a slot with zero
    // names; hence the test before each delete.
    for (auto* list : {&meshes_, &skinnedMeshes_})
        for (auto& m : *list) {
            if (m.vao) gl_.DeleteVertexArrays(1, &m.vao);
            if (m.vbo) gl_.DeleteBuffers(1, &m.vbo);
            if (m.ibo) gl_.DeleteBuffers(1, &m.ibo);
        }
    if (staticVao_) gl_.DeleteVertexArrays(1, &staticVao_);
    for (unsigned b : {staticVbo_, staticIbo_})
        if (b) gl_.DeleteBuffers(1, &b);
    if (!textures_.empty()) gl_.DeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    for (unsigned p : {scene_.id, skinned_.id, skinned2_.id, static_.id, skyProgram_, blobProgram_, uiProgram_})
        if (p) gl_.DeleteProgram(p);
}

// Builds a program from two shader bodies and returns its name, or 0 with the reason in error.
// Nothing is left behind on failure. The defines reach both stages and must end in a newline,
// since the body is joined on right after them.
unsigned Renderer::Compile(const char* vs, const char* fs, std::string& error, const char* defines) {
    // Joint rows: 64 joints x 3 rows keeps the scene program within GLES 3.0's 256 vertex uniform vectors.
    const char* header = gles_ ? "#version 300 es\nprecision highp float;\n#define BONE_ROWS 192\n"
                               : "#version 330 core\nprecision highp float;\n#define BONE_ROWS 192\n";
    // The three parts are compiled as one source. The header has to come first because GLSL wants
    // #version before anything else, and the defines must precede the body that tests them.
    auto stage = [&](GLenum type, const char* body) -> unsigned {
        unsigned s = gl_.CreateShader(type);
        const char* parts[3] = {header, defines, body};
        gl_.ShaderSource(s, 3, parts, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            gl_.GetShaderInfoLog(s, sizeof log, nullptr, log);
            error = std::string("shader compile failed: ") + log;
            gl_.DeleteShader(s);
            return 0;
        }
        return s;
    };
    unsigned v = stage(GL_VERTEX_SHADER, vs);
    if (!v) return 0;
    unsigned f = stage(GL_FRAGMENT_SHADER, fs);
    // The vertex shader is already made at this point, so it is deleted before giving up; the
    // comma expression then returns 0.
    if (!f) return gl_.DeleteShader(v), 0u;
    unsigned p = gl_.CreateProgram();
    gl_.AttachShader(p, v);
    gl_.AttachShader(p, f);
    gl_.LinkProgram(p);
    // Deleting a shader that is still attached only marks it; GL frees it together with the
    // program. Doing so before the link check covers both outcomes.
    gl_.DeleteShader(v);
    gl_.DeleteShader(f);
    GLint ok = 0;
    gl_.GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl_.GetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link failed: ") + log;
        gl_.DeleteProgram(p);
        return 0;
    }
    return p;
}

// The loader is kept because a new context needs its functions looked up again, and Recreate has
// only this pointer to do it with.
bool Renderer::Init(void* (*getProc)(const char*), std::string& error) {
    getProc_ = getProc;
    return CreateResources(error);
}

void Renderer::ContextLost() {
    // The names belonged to the old context: deleting them now would hit the new one's objects.
    ready_ = false;
    // Makes the next Render with a real size call Recreate before it draws.
    lost_ = true;
    scene_ = skinned_ = skinned2_ = static_ = SceneProgram{};
    skyProgram_ = blobProgram_ = uiProgram_ = 0;
    instanceVbo_ = blobVao_ = blobQuadVbo_ = blobInstVbo_ = skyVao_ = skyVbo_ = skyIbo_ = 0;
    uiVao_ = uiVbo_ = uiIbo_ = 0;
    // The new buffers will have no storage. Were the old capacities kept, GrowBuffer would skip
    // the allocation and write into an empty buffer.
    instanceCapacity_ = blobCapacity_ = uiVertexCapacity_ = uiIndexCapacity_ = 0;
    meshes_.clear();  // uploaded again as renderers draw them
    skinnedMeshes_.clear();
    batches_.clear();  // rebuilt from the static renderers
    staticVao_ = staticVbo_ = staticIbo_ = 0;
    staticVersion_ = 0;
    textures_.clear();  // every texture of the store uploaded again
    textureVersions_.clear();
    reportedError_ = false;
}

// Builds the GL objects again after ContextLost, with the loader that Init kept. On failure ready_
// stays false, so nothing is drawn and Render can try again.
bool Renderer::Recreate(std::string& error) {
    if (!getProc_) {
        error = "the renderer was never initialised";
        return false;
    }
    if (!CreateResources(error)) return false;
    Log("renderer: GL objects made again on a new context");
    return true;
}

// Shared by Init and Recreate, so it assumes that no GL object exists yet. Any name added here
// must also be zeroed in ContextLost. ready_ is set only at the very end: a failure halfway leaves
// the renderer unable to draw instead of half working.
bool Renderer::CreateResources(std::string& error) {
    const char* missing = nullptr;
    if (!gl_.Load(getProc_, missing)) {
        error = std::string("OpenGL function missing: ") + missing;
        return false;
    }
    // Four variants of the scene shader: behind a uniform switch the joint blending cost
    // llvmpipe time on every vertex, skinned meshes blend four joints a vertex or (most of
    // them) two, and the static batches need no instance matrix.
    bool scene = MakeSceneProgram(scene_, "", error) &&
                 MakeSceneProgram(skinned_, "#define SKINNED 1\n#define SKIN_JOINTS 4\n", error) &&
                 MakeSceneProgram(skinned2_, "#define SKINNED 1\n#define SKIN_JOINTS 2\n", error) &&
                 MakeSceneProgram(static_, "#define STATIC 1\n", error);
    // Each program is compiled only if the one before it succeeded, and a failure passes 0 down
    // the chain. The single test of uiProgram_ therefore covers all of them, and error keeps the
    // message of the first failure.
    skyProgram_ = scene ? Compile(kSkyVs, kSkyFs, error) : 0;
    blobProgram_ = skyProgram_ ? Compile(kBlobVs, kBlobFs, error) : 0;
    uiProgram_ = blobProgram_ ? Compile(kUiVs, kUiFs, error) : 0;
    if (!uiProgram_) return false;

    auto U = [&](unsigned p, const char* n) { return gl_.GetUniformLocation(p, n); };
    // In spite of the member's name this is the location of uViewProj: the sky gets the forward
    // matrix, since its dome is projected like any other geometry.
    uSkyInvVP_ = U(skyProgram_, "uViewProj");
    uSkyCam_ = U(skyProgram_, "uCam");
    uSkyRadius_ = U(skyProgram_, "uRadius");
    uSkyTop_ = U(skyProgram_, "uTop");
    uSkyHorizon_ = U(skyProgram_, "uHorizon");
    uSkyGround_ = U(skyProgram_, "uGround");
    uSkySun_ = U(skyProgram_, "uSun");
    uSkySunColor_ = U(skyProgram_, "uSunColor");
    uSkyParams_ = U(skyProgram_, "uParams");
    uSkyFog_ = U(skyProgram_, "uFog");
    uBlobVP_ = U(blobProgram_, "uViewProj");
    uUiScreen_ = U(uiProgram_, "uScreen");
    uUiTex_ = U(uiProgram_, "uTex");

    // Only the name is made here; GrowBuffer gives the buffer its storage at the first upload.
    gl_.GenBuffers(1, &instanceVbo_);
    // Sky dome: rings of directions from a little below the horizon up to the zenith.
    {
        std::vector<Vec3> dirs;
        std::vector<uint16_t> idx;
        // Every ring holds lon + 1 = 33 directions, the last repeating the first, so the closing
        // quad needs no wrap-around. With 13 rings that makes 429 vertices, well within 16-bit
        // indices, and 12 x 32 x 6 = 2304 indices.
        const int lon = 32;
        // Latitudes in radians, packed closely around 0 because the vertex shader works out the
        // colours per vertex and blends to the fog within about 0.1 of the horizon. Wider steps
        // there would smear that band.
        const float lats[] = {-0.5f, -0.12f, -0.03f, 0.0f,  0.03f, 0.08f,  0.15f,
                              0.25f, 0.4f,   0.6f,   0.85f, 1.2f,  1.5707f};
        const int rings = static_cast<int>(sizeof lats / sizeof lats[0]);
        for (int r = 0; r < rings; ++r)
            for (int i = 0; i <= lon; ++i) {
                float a = 6.2831853f * static_cast<float>(i) / lon;
                dirs.push_back(
                    Vec3(std::cos(lats[r]) * std::cos(a), std::sin(lats[r]), std::cos(lats[r]) * std::sin(a)));
            }
        for (int r = 0; r + 1 < rings; ++r)
            for (int i = 0; i < lon; ++i) {
                // The vertex straight above is one ring, 33 entries, further on. For r = 1 and i =
                // 0, v is 33 and up is 66, giving the triangles 33, 34, 67 and 33, 67, 66.
                auto v = static_cast<uint16_t>(r * (lon + 1) + i), up = static_cast<uint16_t>(v + lon + 1);
                idx.insert(idx.end(), {v, static_cast<uint16_t>(v + 1), static_cast<uint16_t>(up + 1), v,
                                       static_cast<uint16_t>(up + 1), up});
            }
        skyIndexCount_ = static_cast<int>(idx.size());
        gl_.GenVertexArrays(1, &skyVao_);
        gl_.GenBuffers(1, &skyVbo_);
        gl_.GenBuffers(1, &skyIbo_);
        // The vertex array is bound first because it records both the attribute pointers and the
        // element buffer binding made while it is bound.
        gl_.BindVertexArray(skyVao_);
        gl_.BindBuffer(GL_ARRAY_BUFFER, skyVbo_);
        gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(dirs.size() * sizeof(Vec3)), dirs.data(),
                       GL_STATIC_DRAW);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, skyIbo_);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(uint16_t)), idx.data(),
                       GL_STATIC_DRAW);
        gl_.EnableVertexAttribArray(0);
        gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
        // Unbinding matters: an element buffer bound later would otherwise replace the one
        // recorded in the sky's vertex array.
        gl_.BindVertexArray(0);
    }

    // Blob shadows: a unit quad and per-blob instance data.
    const float quad[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    // The four corners go round the square, as the triangle fan that draws a blob expects.
    gl_.GenVertexArrays(1, &blobVao_);
    gl_.GenBuffers(1, &blobQuadVbo_);
    gl_.GenBuffers(1, &blobInstVbo_);
    gl_.BindVertexArray(blobVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, blobQuadVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
    gl_.BindBuffer(GL_ARRAY_BUFFER, blobInstVbo_);
    // Attributes 1 and 2 are the two Vec4s of a Blob, at byte offsets 0 and 16. The divisor of 1
    // moves them on once per blob, while the corner in attribute 0 moves on per vertex.
    for (unsigned i = 1; i <= 2; ++i) {
        gl_.EnableVertexAttribArray(i);
        gl_.VertexAttribPointer(i, 4, GL_FLOAT, GL_FALSE, sizeof(Blob),
                                reinterpret_cast<void*>((i - 1) * sizeof(Vec4)));
        gl_.VertexAttribDivisor(i, 1);
    }

    // UI vertices: position, uv, colour.
    gl_.GenVertexArrays(1, &uiVao_);
    gl_.GenBuffers(1, &uiVbo_);
    gl_.GenBuffers(1, &uiIbo_);
    gl_.BindVertexArray(uiVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
    gl_.EnableVertexAttribArray(0);
    gl_.EnableVertexAttribArray(1);
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, x)));
    gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, u)));
    // Four bytes from r on, normalised so that 255 arrives in the shader as 1.0.
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UIVertex),
                            reinterpret_cast<void*>(offsetof(UIVertex, r)));
    gl_.BindVertexArray(0);

    // Room for a usual frame, so the first ones don't keep reallocating. These are not limits: the
    // lists grow past them.
    instances_.reserve(4096);
    blobs_.reserve(512);
    shadowParts_.reserve(256);
    translucent_.reserve(64);
    skinnedDraws_.reserve(64);
    CheckErrors("init");
    ready_ = true;
    lost_ = false;
    reportedRecreateFailure_ = false;
    return true;
}

// Compiles one variant of the scene shader and looks up its uniforms. A uniform the variant
// doesn't have, such as uBones outside the skinned ones, gets location -1, which GL ignores when
// it is set. That is why UseScene can treat all variants alike.
bool Renderer::MakeSceneProgram(SceneProgram& p, const char* defines, std::string& error) {
    p.id = Compile(kSceneVs, kSceneFs, error, defines);
    if (!p.id) return false;
    auto U = [&](const char* n) { return gl_.GetUniformLocation(p.id, n); };
    p.viewProj = U("uViewProj");
    p.camPos = U("uCamPos");
    p.camFwd = U("uCamFwd");
    p.sunDir = U("uSunDir");
    p.sunColor = U("uSunColor");
    p.ambient = U("uAmbient");
    p.fogColor = U("uFogColor");
    p.fogRange = U("uFogRange");
    p.bones = U("uBones");
    return true;
}

// Makes a scene program current and sends it the frame's values. Uniforms belong to a program, not
// to the context, so every switch has to send them again. frame_ must be filled before the first
// call of a frame.
void Renderer::UseScene(const SceneProgram& p) {
    const FrameUniforms& f = frame_;
    gl_.UseProgram(p.id);
    gl_.UniformMatrix4fv(p.viewProj, 1, GL_FALSE, &f.viewProj[0][0]);
    gl_.Uniform3f(p.camPos, f.camPos.x, f.camPos.y, f.camPos.z);
    gl_.Uniform3f(p.camFwd, f.camFwd.x, f.camFwd.y, f.camFwd.z);
    gl_.Uniform3f(p.sunDir, f.sunDir.x, f.sunDir.y, f.sunDir.z);
    gl_.Uniform3f(p.sunColor, f.sunColor.r, f.sunColor.g, f.sunColor.b);
    gl_.Uniform3f(p.ambient, f.ambient.r, f.ambient.g, f.ambient.b);
    gl_.Uniform3f(p.fogColor, f.fogColor.r, f.fogColor.g, f.fogColor.b);
    gl_.Uniform2f(p.fogRange, f.fogRange.x, f.fogRange.y);
}

// Debug builds only, as asking for errors can stall the driver. The first error is logged with the
// place it was noticed, and the rest are drained so they aren't blamed on the next check. The
// report is made once until ContextLost resets the flag.
void Renderer::CheckErrors(const char* where) {
#ifndef NDEBUG
    GLenum e = gl_.GetError();
    if (e != GL_NO_ERROR && !reportedError_) {
        reportedError_ = true;
        char line[96];
        std::snprintf(line, sizeof line, "GL error 0x%04x after %s (reported once)", e, where);
        LogWarning(line);
    }
    while (e != GL_NO_ERROR) e = gl_.GetError();
#else
    (void)where;
#endif
}

// Describes the MeshVertex layout to a vertex array. An attribute pointer takes the array buffer
// bound at that moment, so the bindings come first. All three stay bound on return, and Upload and
// Warm rely on this when they fill the buffers right after.
void Renderer::SetupMeshVao(unsigned vao, unsigned vbo, unsigned ibo) {
    gl_.BindVertexArray(vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, vbo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    const GLsizei stride = sizeof(MeshVertex);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(MeshVertex, material)));
}

// Returns the GPU copy of a library mesh, making it on first use and refilling the same buffers
// when the library's version has moved on. The reference points into meshes_, and a later call
// with a higher id may resize that vector, so don't hold it across another Upload.
Renderer::GpuMesh& Renderer::Upload(int meshId) {
    if (meshId >= static_cast<int>(meshes_.size())) meshes_.resize(static_cast<size_t>(meshId) + 1);
    GpuMesh& g = meshes_[static_cast<size_t>(meshId)];
    int version = MeshLibrary::Version(meshId);
    if (g.vao && g.version == version) return g;
    const Mesh& m = MeshLibrary::Get(meshId);
    if (!g.vao) {
        gl_.GenVertexArrays(1, &g.vao);
        gl_.GenBuffers(1, &g.vbo);
        gl_.GenBuffers(1, &g.ibo);
    }
    SetupMeshVao(g.vao, g.vbo, g.ibo);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)), m.vertices.data(),
                   GL_STATIC_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                   m.indices.data(), GL_STATIC_DRAW);
    // Per-instance attributes come from the shared instance buffer; pointers are set per draw.
    for (unsigned i = 4; i <= 9; ++i) {
        // Instance attributes are switched on here, but they have no valid pointer until
        // PointInstances runs; drawing this vertex array without that call would read from
        // nowhere.
        gl_.EnableVertexAttribArray(i);
        gl_.VertexAttribDivisor(i, 1);
    }
    gl_.BindVertexArray(0);
    g.indexCount = static_cast<int>(m.indices.size());
    g.version = version;
    // The bounding sphere is centred on the box and reaches its corners: a 2 x 2 x 1 box has a
    // diagonal of 3, so the radius is 1.5. Render scales it to cull the mesh.
    g.centre = (m.boundsMin + m.boundsMax) * 0.5f;
    g.radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f;
    return g;
}

// The skinned counterpart of Upload, with its own id range and list. It uploads once and doesn't
// compare versions, so a later change to the mesh is not picked up while the context lives.
Renderer::GpuMesh& Renderer::UploadSkinned(int skinnedId) {
    if (skinnedId >= static_cast<int>(skinnedMeshes_.size())) skinnedMeshes_.resize(static_cast<size_t>(skinnedId) + 1);
    GpuMesh& g = skinnedMeshes_[static_cast<size_t>(skinnedId)];
    if (g.vao) return g;
    const SkinnedMesh& m = SkinnedMeshLibrary::Get(skinnedId);
    gl_.GenVertexArrays(1, &g.vao);
    gl_.GenBuffers(1, &g.vbo);
    gl_.GenBuffers(1, &g.ibo);
    gl_.BindVertexArray(g.vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, g.vbo);
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    const GLsizei stride = sizeof(SkinnedVertex);
    auto at = [](size_t offset) { return reinterpret_cast<void*>(offset); };
    // A SkinnedVertex holds a whole MeshVertex, so the offsets of the plain attributes start from
    // where that member sits.
    const size_t base = offsetof(SkinnedVertex, base);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshVertex, position)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, at(base + offsetof(MeshVertex, normal)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(base + offsetof(MeshVertex, color)));
    gl_.EnableVertexAttribArray(3);
    gl_.VertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(base + offsetof(MeshVertex, material)));
    gl_.EnableVertexAttribArray(10);
    // Joint numbers are not normalised: byte 5 arrives as 5.0 and the shader rounds it back to an
    // index. The weights below are normalised, 255 becoming 1.0.
    gl_.VertexAttribPointer(10, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(SkinnedVertex, joints)));
    gl_.EnableVertexAttribArray(11);
    gl_.VertexAttribPointer(11, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(SkinnedVertex, weights)));
    for (unsigned i = 4; i <= 9; ++i) {  // from the instance buffer, one instance a draw
        gl_.EnableVertexAttribArray(i);
        gl_.VertexAttribDivisor(i, 1);
    }
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(SkinnedVertex)),
                   m.vertices.data(), GL_STATIC_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)),
                   m.indices.data(), GL_STATIC_DRAW);
    gl_.BindVertexArray(0);
    g.indexCount = static_cast<int>(m.indices.size());
    g.version = 0;
    g.centre = (m.boundsMin + m.boundsMax) * 0.5f;
    g.radius = glm::length(m.boundsMax - m.boundsMin) * 0.5f;
    g.skinJoints = 0;  // the last weight slot any vertex uses
    // Looks from the last slot downwards and only above the highest found so far, so the value can
    // only grow. Weights of 200, 55, 0, 0 give 2. DrawSkinned picks the two-joint shader from
    // this, so a count that is too low would drop influences.
    for (const SkinnedVertex& v : m.vertices)
        for (int k = 3; k >= g.skinJoints; --k)
            if (v.weights[k] > 0) {
                g.skinJoints = k + 1;
                break;
            }
    return g;
}

// Aims the instance attributes of the bound vertex array at record `first` of the shared buffer:
// slots 4 to 7 take the matrix columns, 8 the colour and 9 the glow. Moving the pointers stands in
// for a base-instance draw, which GLES 3.0 doesn't have. The vertex array must be bound before the
// call.
void Renderer::PointInstances(size_t first) {
    gl_.BindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const size_t base = first * sizeof(Instance);
    for (unsigned i = 0; i < 6; ++i)
        gl_.VertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                reinterpret_cast<void*>(base + i * sizeof(Vec4)));
}

// Draws the queued characters one at a time, as each needs its own joint matrices. `first` is
// where their records begin in the instance buffer, and those records must be in the same order as
// skinnedDraws_. The list is emptied at the end, ready for the next frame.
void Renderer::DrawSkinned(size_t first) {
    if (skinnedDraws_.empty()) return;
    const SceneProgram* program = nullptr;
    for (const SkinnedDraw& d : skinnedDraws_) {
        SkinnedMeshRenderer* r = d.renderer;
        GpuMesh& g = skinnedMeshes_[static_cast<size_t>(d.mesh)];
        // The choice follows the mesh actually drawn, which may be the lighter one. The program is
        // switched only when the variant changes, since each switch sends all the frame's uniforms
        // again.
        const SceneProgram* wanted = g.skinJoints <= 2 ? &skinned2_ : &skinned_;
        if (wanted != program) UseScene(*(program = wanted));
        const int joints = r->JointCount();
        const Mat4* palette = r->JointMatrices();
        for (int j = 0; j < joints; ++j) {
            // Turns the column-first matrix into its top three rows. The fourth row of a joint's
            // placement is 0, 0, 0, 1 and is left out, which saves a quarter of the uniform space.
            const Mat4& b = palette[j];
            for (int row = 0; row < 3; ++row)
                boneRows_[static_cast<size_t>(j * 3 + row)] = Vec4(b[0][row], b[1][row], b[2][row], b[3][row]);
        }
        // Only the rows in use are sent. joints * 3 has to stay within the 192 rows the shader
        // declares.
        gl_.Uniform4fv(program->bones, joints * 3, &boneRows_[0].x);
        gl_.BindVertexArray(g.vao);
        // The placement comes from the shared instance buffer, as for the instanced meshes.
        PointInstances(first + static_cast<size_t>(&d - skinnedDraws_.data()));
        gl_.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats_.drawCalls;
        ++stats_.instances;
        stats_.triangles += g.indexCount / 3;
        stats_.skinnedTriangles += g.indexCount / 3;
    }
    // Leaves the plain scene program current, as it was before the first character.
    gl_.UseProgram(scene_.id);
    skinnedDraws_.clear();
}

// Puts an instance in the bucket of its mesh, so that all copies of a mesh go out in one draw. An
// id enters usedBuckets_ just once, when its bucket stops being empty; this relies on Render
// emptying each bucket after drawing it. The nearest distance seen decides the bucket's place in
// the front-to-back order.
void Renderer::AddInstance(int meshId, const Instance& instance, float distance) {
    auto id = static_cast<size_t>(meshId);
    if (id >= buckets_.size()) {
        buckets_.resize(id + 1);
        bucketNear_.resize(id + 1);
    }
    auto& bucket = buckets_[id];
    if (bucket.empty()) {
        usedBuckets_.push_back(meshId);
        bucketNear_[id] = distance;
    }
    bucketNear_[id] = std::min(bucketNear_[id], distance);
    bucket.push_back(instance);
}

// Merges all static renderers into batches in one vertex and one index buffer, so they can be
// drawn without switching vertex arrays, and collects the boxes used for occlusion. It goes
// through the whole scene, so Render calls it only when the static version has changed.
void Renderer::RebuildStatic() {
    batches_.clear();
    batcher_.Clear();
    occluders_.clear();
    for (MeshRenderer* r : MeshRenderer::Live()) {
        if (!r->isStatic) continue;
        int id = r->MeshId();
        if (r->occluder) AddOccluder(MeshLibrary::Get(id), r->DrawMatrix());
        const Vec4* glow = r->emissiveOn ? &r->emissive : nullptr;
        const auto surface = static_cast<uint8_t>(r->surface);
        int lod = r->LodMeshId();
        // The simpler model is used only if its distance comes before the draw distance, where 0
        // means no limit. With a LOD distance of 80 and a draw distance of 60 it would never be
        // seen, so the full model is added alone.
        if (lod >= 0 && (r->drawDistance <= 0.0f || r->lodDistance < r->drawDistance)) {
            // Near, the full model; from the LOD distance on, the simpler one, cell by cell.
            batcher_.AddLevel(MeshLibrary::Get(id), r->DrawMatrix(), r->color, glow, surface, 0.0f, r->lodDistance);
            batcher_.AddLevel(MeshLibrary::Get(lod), r->DrawMatrix(), r->color, glow, surface, r->lodDistance,
                              r->drawDistance);
        } else {
            batcher_.Add(MeshLibrary::Get(id), r->DrawMatrix(), r->color, glow, surface, r->drawDistance);
        }
    }
    // Every batch into the one pair of buffers, its indices moved past the batches before it.
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    vertices.reserve(batcher_.VertexCount());
    for (size_t bi = 0; bi < batcher_.Batches().size(); ++bi) {
        const Mesh& m = batcher_.Batches()[bi];
        GpuBatch b;
        b.info = batcher_.Info(bi);
        // A batch is remembered as a range of the shared index buffer. If the first batch has 100
        // vertices and 300 indices, the second starts at index 300 and its own index 0 is stored
        // as 100.
        b.firstIndex = indices.size();
        b.indexCount = static_cast<int>(m.indices.size());
        b.min = m.boundsMin;
        b.max = m.boundsMax;
        const auto base = static_cast<uint32_t>(vertices.size());
        vertices.insert(vertices.end(), m.vertices.begin(), m.vertices.end());
        for (uint32_t i : m.indices) indices.push_back(base + i);
        batches_.push_back(b);
    }
    if (!staticVao_) {
        gl_.GenVertexArrays(1, &staticVao_);
        gl_.GenBuffers(1, &staticVbo_);
        gl_.GenBuffers(1, &staticIbo_);
        SetupMeshVao(staticVao_, staticVbo_, staticIbo_);
        for (unsigned i = 4; i <= 9; ++i) gl_.DisableVertexAttribArray(i);
    }
    // Binding the vertex array brings its element buffer back with it. The array buffer binding is
    // not part of that state, so it has to be bound separately before the upload.
    gl_.BindVertexArray(staticVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, staticVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                   GL_STATIC_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl_.BindVertexArray(0);
    // Read before the batcher is cleared, which would lose the count.
    stats_.staticVertices = batcher_.VertexCount();
    batcher_.Clear();  // the GPU has the data now
    staticVersion_ = MeshRenderer::StaticVersion();
}

void Renderer::AddOccluder(const Mesh& mesh, const Mat4& m) {
    // Its box stays solid in the world only if the matrix turns axes onto axes.
    for (int c = 0; c < 3; ++c) {
        // Counts the components of a column that are larger than a ten-thousandth of its length;
        // exactly one must be. A quarter turn about the vertical passes. A turn of 45 degrees has
        // two such components and adds no occluder, since its enclosing box would claim to hide
        // more than the mesh does. A column of zero length is turned away too.
        int along = 0;
        for (int r = 0; r < 3; ++r) along += std::fabs(m[c][r]) > 1e-4f * glm::length(Vec3(m[c])) ? 1 : 0;
        if (along != 1) return;
    }
    // A turn or a negative scale can swap which corner is the lower one, so minimum and maximum
    // are taken again.
    Vec3 a = Vec3(m * Vec4(mesh.boundsMin, 1.0f)), b = Vec3(m * Vec4(mesh.boundsMax, 1.0f));
    occluders_.push_back({glm::min(a, b), glm::max(a, b)});
}

namespace {
// The object a moving part belongs to for its shadow: the nearest one up the hierarchy that
// carries a rigid body (a car, a character), or nullptr for a part on its own.
Object* ShadowRoot(Object* o) {
    // The search starts at the object itself, so a part that carries the body is its own root. The
    // component is found by its exact type name: a body under another name would leave each part
    // with a shadow of its own.
    for (; o; o = o->Parent())
        for (auto& c : o->Components())
            if (std::strcmp(c->TypeName(), "RigidBody") == 0) return o;
    return nullptr;
}
}  // namespace

// Adds a drawn part to the footprint its shadow will have. Parts under one rigid body are united
// in that body's axes, so a car gives one blob instead of one for each wheel. FinishShadows turns
// the collected footprints into blobs.
void Renderer::AddShadowPart(Object* part, const Vec3& boundsMin, const Vec3& boundsMax, const Mat4& m) {
    struct {
        Vec3 boundsMin, boundsMax;
    } mesh{boundsMin, boundsMax};
    Object* root = ShadowRoot(part);
    Mat4 frame = root ? root->WorldMatrix() : m;
    // The part's box in the frame's own axes (a car's parts add up to one footprint).
    Mat4 toFrame = root ? glm::inverse(frame) * m : Mat4(1.0f);
    // The limits start inside out, so the first corner replaces them. The y of these pairs holds
    // the local z.
    Vec2 lo(1e9f), hi(-1e9f);
    float bottom = 1e9f;
    // The three low bits of k choose between minimum and maximum for x, y and z: k = 5 is maximum
    // x, minimum y, maximum z.
    for (int k = 0; k < 8; ++k) {
        Vec4 corner((k & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (k & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                    (k & 4) ? mesh.boundsMax.z : mesh.boundsMin.z, 1.0f);
        Vec4 local = toFrame * corner;
        lo = glm::min(lo, Vec2(local.x, local.z));
        hi = glm::max(hi, Vec2(local.x, local.z));
        // The footprint is in the frame's axes, but the lowest point is kept as a world height,
        // because it is compared with the ground.
        bottom = std::min(bottom, (m * corner).y);
    }
    // Looks for a footprint of the same root. Parts without a root are never joined, or everything
    // unattached would melt into a single shadow.
    for (auto& s : shadowParts_)
        if (root && s.root == root) {
            s.lo = glm::min(s.lo, lo);
            s.hi = glm::max(s.hi, hi);
            s.bottom = std::min(s.bottom, bottom);
            return;
        }
    shadowParts_.push_back({root, frame, lo, hi, bottom});
}

// Turns each collected footprint into a blob on the ground beneath it, leaving out those that are
// tiny, have no ground or are too far above it. It must run after the last AddShadowPart of the
// frame and before the blobs are uploaded.
void Renderer::FinishShadows() {
    for (auto& s : shadowParts_) {
        Vec3 ax = Vec3(s.frame[0]), az = Vec3(s.frame[2]);
        // Lengths of the frame's x and z axes as seen from above. An axis that points nearly
        // straight up or down gives no heading and would cause a division by almost zero below, so
        // the part gets no shadow.
        float lx = glm::length(Vec3(ax.x, 0, ax.z)), lz = glm::length(Vec3(az.x, 0, az.z));
        if (lx < 1e-4f || lz < 1e-4f) continue;
        // Half sizes in world units: a local range of -1 to 1 on an axis of length 2 gives 2. The
        // area test that follows drops a footprint of 0.4 x 0.4 = 0.16 and keeps one of 0.5 x 0.5
        // = 0.25.
        float hx = (s.hi.x - s.lo.x) * 0.5f * lx, hz = (s.hi.y - s.lo.y) * 0.5f * lz;
        if (hx * hz * 4.0f < 0.2f) continue;  // too small to notice
        Vec2 mid = (s.lo + s.hi) * 0.5f;
        Vec3 centre = Vec3(s.frame * Vec4(mid.x, 0.0f, mid.y, 1.0f));
        float groundY = s.bottom;
        // The probe starts 0.2 above the lowest point, so something resting on the ground or sunk
        // slightly into it still finds the surface. Without a probe the lowest point itself counts
        // as the ground, and the lift is 0.
        if (groundProbe && !groundProbe(Vec3(centre.x, s.bottom + 0.2f, centre.z), groundY)) continue;
        float lift = s.bottom - groundY;
        if (lift > 2.5f || lift < -0.5f) continue;
        // Fades in a straight line with height: 0.5 on the ground, 0.25 at a lift of 1.25 and 0 at
        // 2.5, where the test above cuts off, so a shadow vanishes without a jump. A part below
        // the ground keeps the full 0.5.
        float strength = 0.5f * (1.0f - std::max(lift, 0.0f) / 2.5f);
        // The blob floats 0.04 above the surface so the two don't flicker through each other. It
        // is made a little larger than the footprint because its outer part fades away. The first
        // pair of the second vector is the heading of the x axis, in the form the blob shader's
        // turn expects.
        blobs_.push_back({Vec4(centre.x, groundY + 0.04f, centre.z, strength),
                          Vec4(ax.x / lx, -ax.z / lx, hx * 1.15f + 0.15f, hz * 1.1f + 0.15f)});
    }
    shadowParts_.clear();
}

// Draws something tiny with every program ahead of the first frame, because drivers often put off
// part of their compiling until a program is first used with given state. It needs a successful
// Init and a current context. It overwrites frame_, which Render fills again before use.
void Renderer::Warm(int width, int height) {
    if (!ready_ || width <= 0 || height <= 0) return;
    gl_.Viewport(0, 0, width, height);
    // A triangle far off to the side of a camera at the origin: drawn, culled by nothing, seen by nobody.
    MeshVertex tri[3];
    tri[0].position = Vec3(0, 0, 5);
    tri[1].position = Vec3(0, 0.01f, 5);
    tri[2].position = Vec3(0.01f, 0, 5);
    const uint32_t idx[3] = {0, 1, 2};
    unsigned vao = 0, vbo = 0, ibo = 0;
    gl_.GenVertexArrays(1, &vao);
    gl_.GenBuffers(1, &vbo);
    gl_.GenBuffers(1, &ibo);
    SetupMeshVao(vao, vbo, ibo);
    // Goes into the buffers that SetupMeshVao left bound.
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof tri, tri, GL_STATIC_DRAW);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, sizeof idx, idx, GL_STATIC_DRAW);
    Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), static_cast<float>(width) / static_cast<float>(height),
                                          0.3f, 1000.0f);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);
    gl_.Enable(GL_CULL_FACE);
    gl_.FrontFace(GL_CW);
    gl_.Disable(GL_BLEND);
    frame_ = FrameUniforms{};
    frame_.viewProj = viewProj;
    // The paths a frame takes: the static batches (no instance attributes), then the instanced
    // meshes and the skinned characters (placed from the instance buffer; no joints here, so the
    // triangle stays where it is).
    for (unsigned i = 4; i <= 9; ++i) gl_.DisableVertexAttribArray(i);
    UseScene(static_);
    gl_.DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    // An identity placement, white and without glow.
    Instance one{Mat4(1.0f), Vec4(1.0f), Vec4(0.0f)};
    GrowBuffer(gl_, GL_ARRAY_BUFFER, instanceVbo_, instanceCapacity_, 1, &one);
    // The same vertex array now gets the instance attributes that were switched off for the static
    // path above.
    for (unsigned i = 0; i < 6; ++i) {
        gl_.EnableVertexAttribArray(4 + i);
        gl_.VertexAttribDivisor(4 + i, 1);
    }
    PointInstances(0);
    for (const SceneProgram* p : {&scene_, &skinned_, &skinned2_}) {
        UseScene(*p);
        gl_.DrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
    }

    gl_.UseProgram(skyProgram_);
    gl_.UniformMatrix4fv(uSkyInvVP_, 1, GL_FALSE, &viewProj[0][0]);
    gl_.Uniform1f(uSkyRadius_, 500.0f);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.BindVertexArray(skyVao_);
    // Six indices are the first cell of the dome, which is enough to run the sky program.
    gl_.DrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);

    // A strength of 0 makes the blob fully transparent, so blending leaves the picture unchanged.
    Blob blob{Vec4(0, 0, 5, 0.0f), Vec4(1, 0, 0.01f, 0.01f)};
    gl_.UseProgram(blobProgram_);
    gl_.UniformMatrix4fv(uBlobVP_, 1, GL_FALSE, &viewProj[0][0]);
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(-1.0f, -2.0f);
    gl_.BindVertexArray(blobVao_);
    GrowBuffer(gl_, GL_ARRAY_BUFFER, blobInstVbo_, blobCapacity_, 1, &blob);
    gl_.DrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, 1);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.DepthMask(GL_TRUE);

    // The UI's program with a texture of its own (the store may be filling meanwhile).
    unsigned tex = 0;
    const uint8_t white[4] = {255, 255, 255, 255};
    gl_.GenTextures(1, &tex);
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.BindTexture(GL_TEXTURE_2D, tex);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The vertices have alpha 0, so with blending on the triangle leaves no mark.
    UIVertex quad[3] = {{0, 0, 0, 0, 255, 255, 255, 0}, {1, 0, 1, 0, 255, 255, 255, 0}, {0, 1, 0, 1, 255, 255, 255, 0}};
    gl_.Disable(GL_DEPTH_TEST);
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.UseProgram(uiProgram_);
    gl_.Uniform2f(uUiScreen_, static_cast<float>(width), static_cast<float>(height));
    gl_.Uniform1i(uUiTex_, 0);
    gl_.BindVertexArray(uiVao_);
    GrowBuffer(gl_, GL_ARRAY_BUFFER, uiVbo_, uiVertexCapacity_, 3, quad);
    GrowBuffer(gl_, GL_ELEMENT_ARRAY_BUFFER, uiIbo_, uiIndexCapacity_, 3, idx);
    gl_.DrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
    // Waits until the GPU has finished, so the delay falls here and not in the first real frame.
    gl_.Finish();

    gl_.DeleteTextures(1, &tex);
    gl_.DeleteVertexArrays(1, &vao);
    gl_.DeleteBuffers(1, &vbo);
    gl_.DeleteBuffers(1, &ibo);
    // No error check here: the log may be busy on the loading thread; the first frame checks.
}

// Draws a whole frame into the current framebuffer, then the UI on top if there is one. After a
// lost context it first tries to build the GL objects again. A minimised window, with no width or
// height, draws nothing and also puts off that rebuild.
void Renderer::Render(int width, int height, const UIDrawList* ui) {
    if (lost_ && width > 0 && height > 0) {
        std::string error;
        if (!Recreate(error)) {
            // The rebuild is tried again every frame but its failure is logged once;
            // CreateResources resets the flag when it succeeds.
            if (!reportedRecreateFailure_) LogWarning("renderer: cannot rebuild on the new GL context: " + error);
            reportedRecreateFailure_ = true;
            return;
        }
    }
    if (!ready_ || width <= 0 || height <= 0) return;
    // staticVertices is left alone: it describes the last RebuildStatic, not this frame.
    stats_.drawCalls = stats_.triangles = stats_.instances = stats_.staticBatches = stats_.shadows = 0;
    stats_.staticTriangles = stats_.skinnedTriangles = stats_.occluded = 0;
    if (staticVersion_ != MeshRenderer::StaticVersion()) RebuildStatic();

    Camera* cam = Camera::Main();
    SkyMaterial* sky = SkyMaterial::Main();
    Light* light = Light::Main();
    // DrawSky has the same default direction. Change both together, or the sun's disc will stand
    // apart from the side the light comes from.
    Vec3 sunDir = light ? light->Direction() : glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
    Vec3 sunColor = light ? Vec3(light->color) * light->intensity : Vec3(1.0f, 0.96f, 0.88f);
    Vec3 ambient = light ? Vec3(light->ambient) : Vec3(0.42f, 0.45f, 0.52f);
    Vec3 fogColor = sky ? Vec3(sky->fogColor) : (cam ? Vec3(cam->clearColor) : Vec3(0.5f));
    // Without a sky the fog starts a million units away, which switches it off without a second
    // shader.
    Vec2 fogRange = sky ? Vec2(sky->fogStart, sky->fogEnd) : Vec2(1e6f, 1e7f);

    gl_.Viewport(0, 0, width, height);
    // GL applies the scissor and the depth mask to clearing as well. Leftover state from other
    // drawing could otherwise keep part of the old picture or the old depth.
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.DepthMask(GL_TRUE);
    // With a sky the background starts as fog; without a camera the frame is black and only the UI
    // appears on it.
    Vec3 clear = cam ? (sky ? fogColor : Vec3(cam->clearColor)) : Vec3(0.0f);
    gl_.ClearColor(clear.r, clear.g, clear.b, 1.0f);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (cam) {
        float aspect = static_cast<float>(width) / static_cast<float>(height);
        Mat4 viewProj = cam->ViewProjection(aspect);
        Vec3 camPos = cam->GetObject().Position();
        Plane planes[6];
        FrustumPlanes(viewProj, planes);
        // Past the end of the fog a surface that doesn't glow shows nothing but fog colour, so
        // drawing stops 20 units beyond it: a far clip of 1000 and a fog end of 400 give 420.
        float farCull = std::min(cam->farClip, sky ? sky->fogEnd + 20.0f : cam->farClip);
        // The buildings in view, drawn coarsely on the CPU: what they hide is not sent at all.
        const bool occlude = !occluders_.empty();
        if (occlude) {
            occlusion_.Begin(viewProj, camPos);
            // Clamping the camera position to the box gives the box's nearest point, so the
            // distance is 0 from inside. Only boxes in view and within reach are drawn, since far
            // ones cover few texels for the time they take.
            for (const Box& o : occluders_)
                if (BoxVisible(planes, o.min, o.max) &&
                    glm::length(glm::clamp(camPos, o.min, o.max) - camPos) < kOccluderReach)
                    occlusion_.AddBox(o.min, o.max);
        }
        // Without occluders the buffer wasn't begun this frame and may hold an older view, so it
        // isn't asked. Everything it hides is counted once here.
        auto hidden = [&](const Vec3& lo, const Vec3& hi) {
            if (!occlude || !occlusion_.Hidden(lo, hi)) return false;
            ++stats_.occluded;
            return true;
        };

        gl_.Enable(GL_DEPTH_TEST);
        gl_.DepthFunc(GL_LEQUAL);
        gl_.Enable(GL_CULL_FACE);
        gl_.CullFace(GL_BACK);
        gl_.FrontFace(GL_CW);  // left-handed view: outward counter-clockwise faces turn clockwise on screen
        gl_.Disable(GL_BLEND);
        // All of this must be in place before UseScene, which copies it into whichever program it
        // switches to.
        frame_.viewProj = viewProj;
        frame_.camPos = camPos;
        frame_.camFwd = cam->GetObject().Forward();
        frame_.sunDir = sunDir;
        frame_.sunColor = sunColor;
        frame_.ambient = ambient;
        frame_.fogColor = fogColor;
        frame_.fogRange = fogRange;
        UseScene(scene_);

        // Dynamic renderers, bucketed by mesh, culled by bounding sphere.
        if (buckets_.size() < static_cast<size_t>(MeshLibrary::Count())) {
            buckets_.resize(static_cast<size_t>(MeshLibrary::Count()));
            bucketNear_.resize(buckets_.size());
        }
        usedBuckets_.clear();
        blobs_.clear();
        for (MeshRenderer* r : MeshRenderer::Live()) {
            if (r->isStatic) continue;
            int id = r->MeshId();
            // The simpler model is read with the full one, the first frame the renderer is seen,
            // not in the middle of a drive the first time it passes its LOD distance.
            const int lod = r->LodMeshId();
            // The upload comes before culling because the bounding sphere is kept in the GPU
            // record, so renderers out of view are uploaded too.
            GpuMesh& g = Upload(id);
            Mat4 m = r->DrawMatrix();
            // The largest axis scale keeps the sphere around a stretched mesh: scales of 1, 3 and
            // 2 count as 3.
            float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
            Vec3 c = Vec3(m * Vec4(g.centre, 1.0f));
            float radius = g.radius * scale;
            float reach = r->drawDistance > 0.0f ? std::min(farCull, r->drawDistance) : farCull;
            float dist = glm::length(c - camPos);
            // The cheap distance and view tests come before the occlusion test. Subtracting the
            // radius keeps a large object whose near side is still within reach. The occlusion
            // test takes a box, so it gets the one around the sphere.
            if (dist - radius > reach || !SphereVisible(planes, c, radius) ||
                hidden(c - Vec3(radius), c + Vec3(radius))) {
                continue;
            }
            // Changing id sends the instance to the simpler model's bucket, and the shadow below
            // then uses that model's bounds. The call may resize meshes_, so g must not be used
            // after it.
            if (lod >= 0 && dist > r->lodDistance) Upload(id = lod);
            // The fourth component of the glow is the switch the shader tests: 1 takes the
            // renderer's emissive colour, 0 the mesh's own glow.
            Instance inst{m, r->color, r->emissiveOn ? Vec4(Vec3(r->emissive), 1.0f) : Vec4(0.0f)};
            if (r->color.a < 0.99f) {
                // See-through: drawn after everything solid, farthest first.
                translucent_.push_back({dist, id, inst});
            } else {
                AddInstance(id, inst, dist);
            }

            // Blobs more than 90 units away would be too small to be worth the ground probe.
            if (r->castShadow && dist < 90.0f) {
                const Mesh& mesh = MeshLibrary::Get(id);
                AddShadowPart(&r->GetObject(), mesh.boundsMin, mesh.boundsMax, m);
            }
        }
        // Skinned renderers: drawn one by one after the instanced ones; a model that could not be
        // read goes in with them as its placeholder box.
        for (SkinnedMeshRenderer* r : SkinnedMeshRenderer::Live()) {
            Mat4 m = r->DrawMatrix();
            int skinnedId = r->SkinnedMeshId();
            // A mesh id from 0 up means the model was read and there is no placeholder; -1 marks
            // that case for the tests below.
            int placeholder = skinnedId < 0 ? r->PlaceholderMeshId() : -1;
            // Its lighter and simpler models are read with it (see the moving renderers above).
            const int lod = r->LodMeshId();
            const int mid = r->MidMeshId();
            GpuMesh& g = skinnedId >= 0 ? UploadSkinned(skinnedId) : Upload(placeholder);
            float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
            Vec3 c = Vec3(m * Vec4(g.centre, 1.0f));
            float radius = g.radius * scale * 1.5f;  // limbs reach past the bind pose
            float reach = r->drawDistance > 0.0f ? std::min(farCull, r->drawDistance) : farCull;
            float dist = glm::length(c - camPos);
            if (dist - radius > reach || !SphereVisible(planes, c, radius) ||
                hidden(c - Vec3(radius), c + Vec3(radius)))
                continue;
            // Far off (or unreadable) it goes in with the instanced meshes: the rest pose, or the box.
            int flat = placeholder;
            if (skinnedId >= 0 && r->lodDistance > 0.0f && dist > r->lodDistance)
                Upload(flat = lod >= 0 ? lod : r->RestPoseMeshId());  // its simpler model, or its rest pose
            if (flat >= 0)
                AddInstance(flat, {m, r->color, Vec4(0.0f)}, dist);
            else {
                // From its middle distance on, its lighter skinned mesh in the same pose.
                int drawn = skinnedId;
                // The queue keeps the mesh id and not a reference, because this upload or a later
                // one may move the records in skinnedMeshes_.
                if (mid >= 0 && dist > r->midDistance) UploadSkinned(drawn = mid);
                skinnedDraws_.push_back({r, m, dist, drawn});
            }
            if (r->castShadow && dist < 90.0f) {
                // The footprint is that of the full model's bind pose, whichever level is drawn,
                // so a shadow doesn't change size when the model switches.
                Vec3 lo = skinnedId >= 0 ? SkinnedMeshLibrary::Get(skinnedId).boundsMin
                                         : MeshLibrary::Get(placeholder).boundsMin;
                Vec3 hi = skinnedId >= 0 ? SkinnedMeshLibrary::Get(skinnedId).boundsMax
                                         : MeshLibrary::Get(placeholder).boundsMax;
                AddShadowPart(&r->GetObject(), lo, hi, m);
            }
        }
        // All parts are in by now, both moving meshes and characters, so footprints shared by
        // several parts are complete.
        FinishShadows();
        // Solid things front to back, so what is hidden fails the depth test before it is shaded.
        std::sort(usedBuckets_.begin(), usedBuckets_.end(), [&](int a, int b) {
            return bucketNear_[static_cast<size_t>(a)] < bucketNear_[static_cast<size_t>(b)];
        });
        std::sort(skinnedDraws_.begin(), skinnedDraws_.end(),
                  [](const SkinnedDraw& a, const SkinnedDraw& b) { return a.distance < b.distance; });
        // The instance buffer is laid out as the buckets, then the see-through things, then the
        // characters. With buckets of 3 and 2 and one pane of glass, the glass is record 5 and the
        // characters start at 6. The draws below find their records by this order alone, so no
        // list may be sorted again afterwards.
        instances_.clear();
        for (int id : usedBuckets_) {
            auto& bucket = buckets_[static_cast<size_t>(id)];
            instances_.insert(instances_.end(), bucket.begin(), bucket.end());
        }
        // Farthest first, the reverse of the solid things: blending mixes with what is already
        // there, so the nearer pane has to come later.
        std::sort(translucent_.begin(), translucent_.end(),
                  [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
        size_t translucentFirst = instances_.size();
        for (auto& t : translucent_) instances_.push_back(t.instance);
        size_t skinnedFirst = instances_.size();
        for (const SkinnedDraw& d : skinnedDraws_) instances_.push_back({d.model, d.renderer->color, Vec4(0.0f)});
        // One upload serves every instanced, see-through and skinned draw of the frame.
        GrowBuffer(gl_, GL_ARRAY_BUFFER, instanceVbo_, instanceCapacity_, instances_.size(), instances_.data());
        // The static batches first, nearest first; the ground goes last.
        batchOrder_.clear();
        for (size_t i = 0; i < batches_.size(); ++i) {
            const GpuBatch& b = batches_[i];
            if (!BoxVisible(planes, b.min, b.max)) continue;
            // Distance to the nearest point of the batch, so one the camera stands in counts as 0
            // and is drawn first.
            float dist = glm::length(glm::clamp(camPos, b.min, b.max) - camPos);
            if (dist > farCull) continue;
            const StaticBatcher::BatchInfo& info = b.info;
            if (info.level) {
                // One measure for every level of the cell, so exactly one of them is drawn.
                float cell = StaticBatcher::CellDistance(camPos, info.cellMin, info.CellMax());
                // The range includes its start and excludes its end. With levels of 0 to 80 and 80
                // to 200, a cell at exactly 80 skips the first and draws the second, so there is
                // neither a gap nor a double. An end of 0 means no limit.
                if (cell < info.from || (info.to > 0.0f && cell >= info.to)) continue;
            } else if (info.to > 0.0f && dist > info.to) {
                continue;
            }
            // A backdrop batch isn't tested against the occluders. Its sort key of 1e9 puts it
            // behind every other batch, where most of it fails the depth test and costs no
            // shading.
            if (!info.backdrop && hidden(b.min, b.max)) continue;
            batchOrder_.push_back({info.backdrop ? 1e9f : dist, static_cast<int>(i)});
        }
        std::sort(batchOrder_.begin(), batchOrder_.end());
        if (!batchOrder_.empty()) {
            UseScene(static_);
            gl_.BindVertexArray(staticVao_);
        }
        for (auto& entry : batchOrder_) {
            const GpuBatch& b = batches_[static_cast<size_t>(entry.second)];
            // Indices already count from the start of the shared vertex buffer, so only the byte
            // offset of the batch's first index is needed.
            gl_.DrawElements(GL_TRIANGLES, b.indexCount, GL_UNSIGNED_INT,
                             reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)));
            ++stats_.drawCalls;
            ++stats_.staticBatches;
            stats_.triangles += b.indexCount / 3;
            stats_.staticTriangles += b.indexCount / 3;
        }

        // Sky where nothing was drawn (depth still at the far plane).
        if (sky) DrawSky(viewProj, camPos);
        // Hand what is binned so far to the raster threads: llvmpipe fills the city's pixels
        // while this thread goes on through the vertices of the moving things (drawn after the
        // sky is fine: it wrote no depth, so anything nearer covers it).
        gl_.Flush();
        // The sky left its own program current and culling off; both are put back for the moving
        // things.
        gl_.UseProgram(scene_.id);
        gl_.Enable(GL_CULL_FACE);

        // Moving things, front to back: the instanced meshes, then the skinned characters.
        size_t first = 0;
        // Goes through the buckets in the same order that filled instances_, with `first` moving
        // on by each bucket's size to stay in step.
        for (int id : usedBuckets_) {
            auto& bucket = buckets_[static_cast<size_t>(id)];
            GpuMesh& g = meshes_[static_cast<size_t>(id)];
            gl_.BindVertexArray(g.vao);
            PointInstances(first);
            gl_.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr,
                                      static_cast<GLsizei>(bucket.size()));
            ++stats_.drawCalls;
            stats_.instances += static_cast<int>(bucket.size());
            stats_.triangles += g.indexCount / 3 * static_cast<int>(bucket.size());
            first += bucket.size();
            // Emptied for the next frame with its memory kept. AddInstance takes an empty bucket
            // as the sign that its id isn't listed yet, so leaving this out would lose the mesh
            // from the next frame.
            bucket.clear();
        }

        DrawSkinned(skinnedFirst);

        // Shadows come after everything solid, so the depth test hides those behind walls and they
        // darken the ground that is already drawn.
        if (!blobs_.empty()) {
            gl_.UseProgram(blobProgram_);
            gl_.UniformMatrix4fv(uBlobVP_, 1, GL_FALSE, &viewProj[0][0]);
            gl_.Enable(GL_BLEND);
            // The alpha factors of zero and one keep the framebuffer's alpha as it was, so a
            // shadow darkens the colour without making the window itself see-through.
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            // Without depth writes, overlapping blobs don't cut into each other and the glass
            // drawn later isn't blocked by them.
            gl_.DepthMask(GL_FALSE);
            gl_.Disable(GL_CULL_FACE);
            gl_.Enable(GL_POLYGON_OFFSET_FILL);
            // Negative offsets pull the blobs slightly towards the eye, so that they win the depth
            // test against the ground they lie on, also at flat viewing angles.
            gl_.PolygonOffset(-1.0f, -2.0f);
            gl_.BindVertexArray(blobVao_);
            GrowBuffer(gl_, GL_ARRAY_BUFFER, blobInstVbo_, blobCapacity_, blobs_.size(), blobs_.data());
            gl_.DrawArraysInstanced(GL_TRIANGLE_FAN, 0, 4, static_cast<GLsizei>(blobs_.size()));
            stats_.shadows = static_cast<int>(blobs_.size());
            ++stats_.drawCalls;
            gl_.Disable(GL_POLYGON_OFFSET_FILL);
            gl_.DepthMask(GL_TRUE);
        }

        if (!translucent_.empty()) {
            gl_.UseProgram(scene_.id);
            gl_.Enable(GL_BLEND);
            gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
            gl_.DepthMask(GL_FALSE);
            gl_.Enable(GL_CULL_FACE);
            // One draw for each object: grouping them by mesh would break the far-to-near order.
            // Record k follows translucentFirst in the order sorted above.
            for (size_t k = 0; k < translucent_.size(); ++k) {
                GpuMesh& g = meshes_[static_cast<size_t>(translucent_[k].meshId)];
                gl_.BindVertexArray(g.vao);
                PointInstances(translucentFirst + k);
                gl_.DrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, 1);
                ++stats_.drawCalls;
                ++stats_.instances;
                stats_.triangles += g.indexCount / 3;
            }
            // Depth writes go back on for the next frame's clear, and blending off for its solid
            // passes.
            gl_.DepthMask(GL_TRUE);
            gl_.Disable(GL_BLEND);
            translucent_.clear();
        }
        gl_.BindVertexArray(0);
    }
    CheckErrors("scene");
    if (ui) DrawUI(*ui, width, height);
    CheckErrors("ui");
}

// Passes the queued commands to the driver without waiting for them to finish, unlike the Finish
// in Warm.
void Renderer::Submit() {
    if (ready_) gl_.Flush();
}

// Draws the dome around the camera. The shader puts it exactly on the far plane, so it passes the
// less-or-equal test only where the cleared depth remains; this needs the solid batches drawn
// first and GL_LEQUAL in force. A SkyMaterial must exist, which Render checks before calling.
void Renderer::DrawSky(const Mat4& viewProj, const Vec3& camPos) {
    SkyMaterial* sky = SkyMaterial::Main();
    Light* light = Light::Main();
    Vec3 sunDir = light ? light->Direction() : glm::normalize(Vec3(0.35f, -0.8f, 0.45f));
    Vec3 sunColor = light ? Vec3(light->color) : Vec3(1.0f, 0.96f, 0.88f);
    Camera* cam = Camera::Main();
    gl_.UseProgram(skyProgram_);
    gl_.UniformMatrix4fv(uSkyInvVP_, 1, GL_FALSE, &viewProj[0][0]);
    gl_.Uniform3f(uSkyCam_, camPos.x, camPos.y, camPos.z);
    // The dome moves with the camera, so its radius doesn't show. Half the far clip distance keeps
    // it well inside the view volume.
    gl_.Uniform1f(uSkyRadius_, cam ? std::max(1.0f, cam->farClip * 0.5f) : 500.0f);
    gl_.Uniform3f(uSkyTop_, sky->topColor.r, sky->topColor.g, sky->topColor.b);
    gl_.Uniform3f(uSkyHorizon_, sky->horizonColor.r, sky->horizonColor.g, sky->horizonColor.b);
    gl_.Uniform3f(uSkyGround_, sky->groundColor.r, sky->groundColor.g, sky->groundColor.b);
    gl_.Uniform3f(uSkySun_, sunDir.x, sunDir.y, sunDir.z);
    gl_.Uniform3f(uSkySunColor_, sunColor.r, sunColor.g, sunColor.b);
    gl_.Uniform3f(uSkyFog_, sky->fogColor.r, sky->fogColor.g, sky->fogColor.b);
    // The first value turns the clouds, in radians; the second is their amount. At 0 clouds begin
    // only where the pattern passes 1.05 of its possible 1.45, at 1 already from 0.05, so values
    // outside 0 to 1 are clamped.
    gl_.Uniform4f(uSkyParams_, glm::radians(sky->Rotation()), std::clamp(sky->cloudiness, 0.0f, 1.0f), 0, 0);
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.BindVertexArray(skyVao_);
    gl_.DrawElements(GL_TRIANGLES, skyIndexCount_, GL_UNSIGNED_SHORT, nullptr);
    ++stats_.drawCalls;
    // Depth writes are restored here, but culling stays off and the caller turns it on again.
    gl_.DepthMask(GL_TRUE);
}

// Draws the UI batches in list order, later ones over earlier ones, after bringing the GPU
// textures up to date with the store. Positions are in the UI's logical units, which may differ
// from the framebuffer's pixels.
void Renderer::DrawUI(const UIDrawList& ui, int width, int height) {
    if (ui.batches.empty() || ui.indices.empty()) return;
    // Upload the textures that are new or changed since the last frame.
    const auto& store = TextureStore::Shared().Textures();
    // Textures have the same index here as in the store, so the list only grows at its end. New
    // entries start at version 0, which makes any other version count as changed.
    if (textures_.size() < store.size()) {
        size_t old = textures_.size();
        textures_.resize(store.size(), 0);
        textureVersions_.resize(store.size(), 0);
        gl_.GenTextures(static_cast<GLsizei>(store.size() - old), textures_.data() + old);
    }
    gl_.ActiveTexture(GL_TEXTURE0);
    gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (size_t i = 0; i < store.size(); ++i) {
        const CpuTexture* t = store[i].get();
        // Skips empty slots, textures already uploaded at this version, and those without a size
        // yet; the last are looked at again next frame.
        if (!t || textureVersions_[i] == t->version || t->width <= 0 || t->height <= 0) continue;
        gl_.BindTexture(GL_TEXTURE_2D, textures_[i]);
        gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->pixels.data());
        // There are no mipmaps, so the filters have to be set: GL's default minifying filter
        // expects them, and the texture would sample as black.
        GLint filter = t->smooth ? GL_LINEAR : GL_NEAREST;
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textureVersions_[i] = t->version;
    }

    float logicalW = static_cast<float>(ui.screenWidth > 0 ? ui.screenWidth : Screen::width);
    float logicalH = static_cast<float>(ui.screenHeight > 0 ? ui.screenHeight : Screen::height);
    // Framebuffer pixels per logical unit: a 1920 pixel wide framebuffer and a logical width of
    // 1280 give 1.5. Only the scissor needs this, because the shader divides by the logical size
    // and the viewport does the rest.
    float sx = static_cast<float>(width) / logicalW, sy = static_cast<float>(height) / logicalH;

    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_BLEND);
    // Unlike the scene passes, the alpha factors here build up coverage, so the UI's own alpha is
    // added to what the framebuffer holds.
    gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl_.UseProgram(uiProgram_);
    gl_.Uniform2f(uUiScreen_, logicalW, logicalH);
    gl_.Uniform1i(uUiTex_, 0);
    gl_.BindVertexArray(uiVao_);
    GrowBuffer(gl_, GL_ARRAY_BUFFER, uiVbo_, uiVertexCapacity_, ui.vertices.size(), ui.vertices.data());
    GrowBuffer(gl_, GL_ELEMENT_ARRAY_BUFFER, uiIbo_, uiIndexCapacity_, ui.indices.size(), ui.indices.data());
    // No texture has index -1, so the first batch always binds its own.
    int boundTexture = -1;
    for (const UIBatch& b : ui.batches) {
        if (b.indexCount == 0) continue;
        // An index outside the list falls back to texture 0. With no textures at all, the test
        // below skips the bind.
        int tex = b.texture >= 0 && b.texture < static_cast<int>(textures_.size()) ? b.texture : 0;
        if (tex != boundTexture && tex < static_cast<int>(textures_.size())) {
            gl_.BindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(tex)]);
            boundTexture = tex;
        }
        if (b.scissor) {
            gl_.Enable(GL_SCISSOR_TEST);
            // GL measures the scissor from the bottom left in pixels, so the top edge is flipped.
            // With a height of 1080 and a scale of 1.5, a clip at y 10 and 100 high gives h = 150
            // and y = 1080 - 15 - 150 = 915. Starts round down and sizes round up, so fractions
            // don't shave much off the edge.
            int x = static_cast<int>(std::floor(static_cast<float>(b.scissorX) * sx));
            int w = static_cast<int>(std::ceil(static_cast<float>(b.scissorW) * sx));
            int h = static_cast<int>(std::ceil(static_cast<float>(b.scissorH) * sy));
            int y = height - static_cast<int>(std::floor(static_cast<float>(b.scissorY) * sy)) - h;
            gl_.Scissor(x, y, std::max(0, w), std::max(0, h));
        } else {
            gl_.Disable(GL_SCISSOR_TEST);
        }
        // The offset is in bytes, hence the index count times four.
        gl_.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint32_t)));
        ++stats_.drawCalls;
    }
    gl_.Disable(GL_SCISSOR_TEST);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
}

// Copies the current read framebuffer into rgba as four bytes a pixel, top row first. It returns
// false and leaves the vector alone when the renderer isn't ready or the size is empty. The call
// waits for the GPU, so it suits screenshots more than every frame.
bool Renderer::ReadPixels(int width, int height, std::vector<uint8_t>& rgba) {
    if (!ready_ || width <= 0 || height <= 0) return false;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl_.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    // GL rows run bottom to top; images top to bottom.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in, through one spare row. A height of 5 swaps 0 with 4 and 1
    // with 3; the middle row already lies where it belongs.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
        uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // The passes can leave alpha below 1 in the framebuffer; the image is made opaque so that a
    // viewer doesn't show it see-through.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    CheckErrors("read pixels");
    return true;
}

}  // namespace eng
