#pragma once

#include "Vector3D.h"

#include <list>

class CCamera;
class CStateRenderer;

// A short-lived light point of the scene: free or taken, its age and its place.
struct SceneLight
{
    bool free = true;
    float age = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

// The scene light pool: at most sceneLightCapacity points, taken in pool order, each freed
// when it is one second old. Their canvas positions and ages go to two shader locations;
// while the position location is unset (-1) every operation returns at once.
constexpr int sceneLightCapacity = 10;

SceneLight* addSceneLight(const Vector3D& position);  // null when the pool is full
void updateSceneLights(float dt);
void uploadSceneLights(CCamera* camera, CStateRenderer* renderer);

// The pool's state, for the frame and for tests.
extern SceneLight sceneLightPool[sceneLightCapacity];
extern std::list<SceneLight*> activeSceneLights;
extern int sceneLightPositionLocation;  // -1: never looked up
extern int sceneLightCountLocation;     // -1: never looked up
void resetSceneLights();                // every entry free, the list empty
