#pragma once

#include "CObject.h"

#include <cstdint>
#include <string>

// An item tile: a model that spins about z with a phase shared by every item.
class CItem : public CObject
{
public:
    CItem(int32_t column, const Vector2D& tilePosition, int32_t type, const Vector3D& position, const Vector3D& size,
          const Vector3D& drawOffset, CScene* model, const std::string& name);
    ~CItem() override;

    void onTrigger() override {}
    bool update(float) override { return true; }
    void updateTransform() override;

    static void advancePhase(float dt);  // once per level step
    static void clearShared() {}

    int32_t column = 0;  // the map column the item came from
    static float phase;  // radians, shared by every item
};
