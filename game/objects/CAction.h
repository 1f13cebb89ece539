#pragma once

#include "CObject.h"

#include <cstdint>
#include <string>
#include <vector>

// An action tile: an animated model that enemies pass through. It can carry a child object,
// drawn and transformed with it, and can be deadly to enemies from chosen sides.
class CAction : public CObject
{
public:
    CAction(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
            const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags = 0);
    ~CAction() override;

    void onTrigger() override {}
    void draw(int32_t pass, int32_t skipTransparent) override;
    void updateTransform() override;
    bool update(float dt) override;

    static void clearRegistry();  // empties the child registry; deletes nothing
    static void afterBuild() {}   // level building calls it once at its end

    int32_t sideMask = -1;  // bit 1 << side: deadly from that side
    bool deadly = true;
    float directionSign = 0.0f;  // -1 or +1, set by the enemy that fires the action
    CObject* child = nullptr;    // not owned

    static std::vector<CObject*> childRegistry;  // the children of every action
};
