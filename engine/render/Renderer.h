#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/GLApi.h"
#include "engine/render/OcclusionBuffer.h"
#include "engine/render/StaticBatcher.h"

namespace eng {

struct UIDrawList;
class Camera;
class MeshRenderer;
class SkinnedMeshRenderer;
class Object;

// Draws the scene with the current GL 3.3 core or GLES 3.0 context: the static batches and the sky
// with fog, then (the raster threads already filling those in) the moving renderers instanced by
// mesh front to back and the skinned characters, blob shadows, see-through parts, and the UI draw
// list on top.
// Flat-shaded: the meshes carry one normal per face. Only the windowed runtime makes one.
class Renderer {
public:
    // Counters of the last frame.
    struct Stats {
        int drawCalls = 0;
        int triangles = 0;
        int instances = 0;
        int staticBatches = 0;  // drawn this frame
        int shadows = 0;
        int staticTriangles = 0;    // of the triangles, those of the static batches
        int skinnedTriangles = 0;   // and those of skinned characters
        int occluded = 0;           // static batches and moving things left out, wholly behind buildings
        size_t staticVertices = 0;  // in all batches
    };

    explicit Renderer(bool gles);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Loads GL and builds the shaders; the context must be current. False with `error` set.
    bool Init(void* (*getProc)(const char*), std::string& error);
    // The GL context went away (a phone may drop it while the app is in the background): forgets
    // every GL object without deleting it. The CPU side stays (meshes, the texture store's
    // pixels), and the next Render builds everything again on the context current then.
    void ContextLost();
    // True from ContextLost until the rebuild.
    bool IsContextLost() const { return lost_; }
    // Builds every GL object again on the current context now (Render does it by itself);
    // false with `error` set.
    bool Recreate(std::string& error);
    // Draws a triangle with every program and state a frame uses, so the driver has compiled them
    // before the first real frame. Touches no scene data (the scene may be loading meanwhile).
    void Warm(int width, int height);
    // Draws one frame into the default framebuffer of `width` x `height` pixels. `ui` may be null.
    void Render(int width, int height, const UIDrawList* ui);
    // Hands the frame drawn to the driver at once (a software one rasterizes it on its own
    // threads while the caller goes on, say with the next frame's game update).
    void Submit();
    // Reads the frame just drawn as RGBA rows from the top; false when nothing was drawn.
    bool ReadPixels(int width, int height, std::vector<uint8_t>& rgba);
    const Stats& LastStats() const { return stats_; }
    // Rebuilds the static batches on the next frame (also happens whenever static renderers change).
    void InvalidateStatic() { staticVersion_ = 0; }

    // Height of the ground below a point for blob shadows (physics ray cast in the game); without
    // it a shadow lies at the bottom of its renderer.
    std::function<bool(const Vec3& from, float& groundY)> groundProbe;
    // Logical-to-drawable pixel ratio for the UI (high-DPI windows).
    float uiScale = 1.0f;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        int version = -1;
        Vec3 centre{0.0f};
        float radius = 0.0f;
        int skinJoints = 4;  // skinned: weight slots its vertices use (two or fewer: the cheaper variant)
    };
    struct Instance {
        Mat4 model;
        Vec4 color;
        Vec4 emissive;
    };
    struct Blob {
        Vec4 centre;  // xyz, w strength
        Vec4 axes;    // cos, sin of yaw, half sizes x and z
    };
    struct GpuBatch {
        size_t firstIndex = 0;  // in the static index buffer every batch shares
        int indexCount = 0;
        Vec3 min{0.0f}, max{0.0f};
        StaticBatcher::BatchInfo info;
    };

    // A moving part's share of a blob shadow (parts of one body make one blob).
    struct ShadowPart {
        Object* root;  // the body, or nullptr for a part on its own
        Mat4 frame;    // the body's (or part's) world matrix
        Vec2 lo, hi;   // footprint in the frame's x/z
        float bottom;  // lowest world height of the parts
    };
    void AddShadowPart(Object* part, const Vec3& boundsMin, const Vec3& boundsMax, const Mat4& m);
    void FinishShadows();
    // Loads the entry points and makes the programs and fixed buffers on the current context.
    bool CreateResources(std::string& error);
    unsigned Compile(const char* vs, const char* fs, std::string& error, const char* defines = "");
    // The scene shader in one variant: its program and uniform locations.
    struct SceneProgram {
        unsigned id = 0;
        int viewProj = -1, camPos = -1, camFwd = -1, sunDir = -1, sunColor = -1, ambient = -1, fogColor = -1,
            fogRange = -1, bones = -1;
    };
    // What the scene programs take for the whole frame.
    struct FrameUniforms {
        Mat4 viewProj{1.0f};
        Vec3 camPos{0.0f}, camFwd{0.0f, 0.0f, 1.0f}, sunDir{0.0f, -1.0f, 0.0f}, sunColor{1.0f}, ambient{0.0f},
            fogColor{0.0f};
        Vec2 fogRange{1e6f, 1e7f};
    };
    bool MakeSceneProgram(SceneProgram& p, const char* defines, std::string& error);
    // Makes `p` current with this frame's uniforms.
    void UseScene(const SceneProgram& p);
    void SetupMeshVao(unsigned vao, unsigned vbo, unsigned ibo);
    GpuMesh& Upload(int meshId);
    GpuMesh& UploadSkinned(int skinnedId);
    // Points the instance attributes at the shared instance buffer from instance `first` on.
    void PointInstances(size_t first);
    // Draws the skinned renderers gathered this frame, their instances from `first` on in the
    // instance buffer.
    void DrawSkinned(size_t first);
    // Queues one solid instance of a mesh for the instanced draws.
    void AddInstance(int meshId, const Instance& instance, float distance);
    void RebuildStatic();
    void AddOccluder(const Mesh& mesh, const Mat4& world);
    static constexpr float kOccluderReach = 400.0f;  // metres: farther buildings hide too little to draw
    void DrawSky(const Mat4& viewProj, const Vec3& camPos);
    void DrawUI(const UIDrawList& ui, int width, int height);
    void CheckErrors(const char* where);

    GLApi gl_;
    void* (*getProc_)(const char*) = nullptr;
    bool gles_;
    bool ready_ = false;
    bool lost_ = false;
    bool reportedRecreateFailure_ = false;
    bool reportedError_ = false;
    SceneProgram scene_, skinned_, skinned2_, static_;  // the skinned ones move vertices by their joints
                                                        // (four or two a vertex); the static one takes
                                                        // world-space batches as they are
    FrameUniforms frame_;
    unsigned skyProgram_ = 0, blobProgram_ = 0, uiProgram_ = 0;
    unsigned instanceVbo_ = 0, blobVao_ = 0, blobQuadVbo_ = 0, blobInstVbo_ = 0, skyVao_ = 0, skyVbo_ = 0, skyIbo_ = 0;
    int skyIndexCount_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t instanceCapacity_ = 0, blobCapacity_ = 0, uiVertexCapacity_ = 0, uiIndexCapacity_ = 0;
    std::vector<GpuMesh> meshes_;
    std::vector<GpuMesh> skinnedMeshes_;  // by SkinnedMeshLibrary id
    struct SkinnedDraw {
        SkinnedMeshRenderer* renderer;
        Mat4 model;
        float distance;  // from the camera
        int mesh;        // skinned mesh id: the renderer's own or its lighter one
    };
    std::vector<SkinnedDraw> skinnedDraws_;
    std::array<Vec4, 192> boneRows_{};  // the joint palette as the shader takes it
    std::vector<GpuBatch> batches_;
    std::vector<std::pair<float, int>> batchOrder_;
    std::vector<std::vector<Instance>> buckets_;
    std::vector<int> usedBuckets_;
    std::vector<float> bucketNear_;  // by mesh id: the nearest instance of a used bucket
    std::vector<Instance> instances_;
    std::vector<Blob> blobs_;
    std::vector<ShadowPart> shadowParts_;
    struct Translucent {
        float distance;
        int meshId;
        Instance instance;
    };
    std::vector<Translucent> translucent_;
    std::vector<unsigned> textures_;
    std::vector<uint32_t> textureVersions_;
    // Static batches in 32 m cells of the ground: small enough that what a building hides is
    // left out in whole cells (the occluders, boxes square to the axes, are kept apart).
    StaticBatcher batcher_{32.0f};
    struct Box {
        Vec3 min, max;
    };
    std::vector<Box> occluders_;
    // One vertex and index buffer for every static batch: a batch is a range of indices, so
    // drawing them one after the other changes no GL state.
    unsigned staticVao_ = 0, staticVbo_ = 0, staticIbo_ = 0;
    OcclusionBuffer occlusion_;
    uint64_t staticVersion_ = 0;
    Stats stats_;
    // Uniform locations.
    int uSkyInvVP_ = -1, uSkyCam_ = -1, uSkyRadius_ = -1, uSkyTop_ = -1, uSkyHorizon_ = -1, uSkyGround_ = -1,
        uSkySun_ = -1, uSkySunColor_ = -1, uSkyParams_ = -1, uSkyFog_ = -1;
    int uBlobVP_ = -1, uUiScreen_ = -1, uUiTex_ = -1;
};

}  // namespace eng
