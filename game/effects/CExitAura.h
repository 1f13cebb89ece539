#pragma once

#include "Vector3D.h"

class CScene;
class GameActivity;

// Two models stacked at a level exit that spin and rise while open, sink while closed, and shoot
// up and sink after a burst.
class CExitAura
{
public:
    explicit CExitAura(GameActivity* owner);
    ~CExitAura();
    CExitAura(const CExitAura&) = delete;
    CExitAura& operator=(const CExitAura&) = delete;

    void place(const Vector3D& p);
    void setOpen(bool b) { open = b; }
    void burst();
    void update(float dt);
    bool isRisen() const;
    void draw();

    CScene* outerModel = nullptr;  // "objects/exitAura2", owned
    CScene* innerModel = nullptr;  // "objects/exitAura1", owned
    GameActivity* owner = nullptr;
    Vector3D* position = nullptr;       // owned
    Vector3D* size = nullptr;           // owned; z is the height
    Vector3D* burstPosition = nullptr;  // owned
    float speed = 2.0f;
    float outerAngle = 0.0f;
    float innerAngle = 0.0f;
    bool open = false;
};
