#pragma once

#include "Color.h"

#include <array>
#include <cstdint>
#include <string>

class CTexture;
class CMaterialColors;

// The surface of a mesh part. Textures are use references of the resource manager; the scene
// gives them back when it is released.
class CMaterial
{
public:
    // blendMode as the draw reads it: 1 additive, 5 overlay (both unlit), anything else normal.
    static constexpr int32_t blendAdditive = 1;
    static constexpr int32_t blendNormal = 2;
    static constexpr int32_t blendOverlay = 5;

    CMaterial() = default;
    ~CMaterial();  // frees colours, not the textures
    CMaterial(const CMaterial&) = delete;
    CMaterial& operator=(const CMaterial&) = delete;

    // 1 or 5 (the value with bit 2 cleared is 1): drawn after the opaque nodes.
    bool isTransparent() const { return (blendMode & ~4) == 1; }

    std::string name;
    int32_t blendMode = blendNormal;
    Color diffuse{0.8f, 0.8f, 0.8f, 1.0f};
    Color emissive{0.0f, 0.0f, 0.0f, 1.0f};  // the colour the draw hands to the renderer
    Color specular{0.0f, 0.0f, 0.0f, 1.0f};
    float shininess = 0.0f;
    CTexture* texture0 = nullptr;  // unit 0
    CTexture* texture1 = nullptr;  // units 1 to 3 with their combine modes: 3 multiply, 1 add, 2 other
    int32_t combine1 = 0;
    CTexture* texture2 = nullptr;
    int32_t combine2 = 0;
    CTexture* texture3 = nullptr;
    int32_t combine3 = 0;
    CTexture* normalMap = nullptr;
    CTexture* emissionMap = nullptr;
    CTexture* specularMap = nullptr;
    CMaterialColors* colours = nullptr;  // owned; set by the OpenGEX importer only

    // Every texture slot: the diffuse layers, then the normal, emission and specular maps.
    std::array<CTexture**, 7> textureSlots()
    {
        return {&texture0, &texture1, &texture2, &texture3, &normalMap, &emissionMap, &specularMap};
    }
};
