#pragma once

#include "Matrix4.h"
#include "Vector2D.h"
#include "Vector3D.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CIndexBuffer;
class Color;
class CParticle3D;
class CSpriteAnimation;
class CTexture;
class CVertexBuffer;
class GameActivity;

// One layer of a particle effect: a fixed pool of particles drawn as camera-facing textured
// quads of one size, with its texture (or frame-list animation), blend mode, fade times and
// random spread. An effect's first layer holds the further layers as its children; emitting,
// updating and drawing the first layer does the same for every child.
//
// Effects are described by "<name>.partsys" text files, one setting a line; ";" starts a comment:
//     texture=gfx/spark        starts a layer: a texture name, else a frame folder
//     blending=additive        alpha, additive, multiply, multiply2x or overlay
//     size=2,3                 quad width and height
//     randomOffset=2,1,0       widths of the random spread along x, y (and z)
//     blendintime=0.5          seconds of fading in; 0 or absent: none
//     blendouttime=1           seconds of fading out; 0: never
class CParticle3DSystem
{
public:
    static constexpr int poolSize = 1000;
    static constexpr float notSet = -1.0f;

    // The effect of "<name>.partsys"; without that file, one layer showing the texture (or the
    // frame folder) of that name.
    CParticle3DSystem(GameActivity* activity, const std::string& name);
    explicit CParticle3DSystem(GameActivity* activity);  // an empty layer with its pool
    // One layer of count textures (or none) and an optional animation; blend mode 1.
    CParticle3DSystem(GameActivity* activity, CTexture** textures, int count, CSpriteAnimation* animation,
                      const Vector2D& size);
    CParticle3DSystem(GameActivity* activity, CTexture* texture, CSpriteAnimation* animation, const Vector2D& size);
    // Frees the child layers, the pool, the texture array and an animation that a ".partsys"
    // file made; an animation given to the constructor and the renderer's buffers stay.
    virtual ~CParticle3DSystem();
    CParticle3DSystem(const CParticle3DSystem&) = delete;
    CParticle3DSystem& operator=(const CParticle3DSystem&) = delete;

    virtual void draw();
    virtual void update(float dt);

    // One particle here and one in every child layer; rotation null: a random turn about y.
    // Null when this layer's pool is exhausted.
    CParticle3D* emit(const Vector3D& position, const Vector3D* rotation, const Vector3D* scale);
    // emit, then the new particles of every layer follow the anchor (position is an offset).
    CParticle3D* emitAttached(const Vector3D* anchor, const Vector3D& position, const Vector3D* rotation,
                              const Vector3D* scale);
    CParticle3D* takeParticle();  // the first free pool particle, now in use; null when none
    void releaseParticle(CParticle3D* particle);

    void emitExplosion(int count, const Color& color, const Vector3D& position);
    void emitStream(int count, const Color& color, const Vector3D& position, const Vector3D* direction);
    void emitStreamAnchored(int count, const Color& color, const Vector3D* anchor, const float* directionCos,
                            const float* directionSin);
    void emitJets(int count, const Color& color, const Vector3D& position, const Vector3D* offset);
    void emitGrowing(CTexture* texture, const Vector3D& position, const Vector3D* rotation, const Vector3D* scale,
                     float fadeOutRate);

    void resetPool();
    void setupLayer(GameActivity* owner, CTexture** textureList, int count, CSpriteAnimation* layerAnimation,
                    const Vector2D& size);

    const std::list<CParticle3D*>& liveParticles() const { return live; }
    const std::vector<CParticle3D*>& pool() const { return particles; }
    int particlesInUse() const { return inUseCount; }

    Vector3D gravity;
    bool rotateFlag = false, moveFlag = false, scaleFlag = false, dieWithAnimation = false;
    float lightTimer = 0.0f;
    float blendInRate = notSet, blendOutRate = notSet;
    std::vector<CParticle3DSystem*> children;  // owned
    int blendMode = 1;
    float quadVertices[20] = {};  // four positions (x, y, z), then four texture coordinates (u, v)
    uint16_t quadIndices[6] = {};
    CVertexBuffer* vertexBuffer = nullptr;
    CIndexBuffer* indexBuffer = nullptr;
    CTexture* texture = nullptr;    // the first texture
    CTexture** textures = nullptr;  // owned array
    int textureCount = 0;
    Matrix4 modelMatrix;
    GameActivity* activity = nullptr;
    CSpriteAnimation* animation = nullptr;
    Vector3D randomOffset;
    Vector2D releaseInterval;  // milliseconds, minimum and maximum
    float releaseTimer = 0.0f;

private:
    struct LayerSettings;
    void loadFile(const std::string& name);
    CParticle3D* emitHere(const Vector3D& position, const Vector3D* rotation, const Vector3D* scale);
    void finishLayer(const LayerSettings& settings);
    CTexture* pickTexture() const;                // the only one, or a random one of the array
    void giveImage(CParticle3D* particle) const;  // an animation copy, else a texture
    void spread(Vector3D& position) const;
    void updateParticles(float dt);
    static void dropLight(CParticle3D* particle);  // deleted from the renderer

    bool ownsAnimation = false;           // made by loading
    std::vector<CParticle3D*> particles;  // the pool, owned
    int inUseCount = 0;
    std::list<CParticle3D*> live;  // in emission order
    Vector3D step;                 // the gravity of one update
};
