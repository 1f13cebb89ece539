#pragma once

#include "CObject.h"

#include <cstdint>
#include <string>
#include <vector>

// A trigger or collision box of the map's object groups, usually without a model. Its opacity
// is its fade state: below 1 it fades out, stays away 3 s after reaching 0 and comes back.
class CPlatform : public CObject
{
public:
    CPlatform(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
              const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags = 0);
    ~CPlatform() override;

    void onTrigger() override {}
    bool update(float dt) override;
    void draw(int32_t pass, int32_t skipTransparent) override;

    static std::vector<CObject*> spawnList;  // nothing fills it; the level appends it to its extra list
};
