#pragma once

#include <list>
#include <string>

#include "Matrix4.h"
#include "Vector3D.h"

class CFont;
class GameActivity;
class Sprite;

// A pool of texts drawn in the 3D scene. A growing text ages and grows for one second and then
// vanishes; a fixed-size text stays until it is released.
class CFloatingText
{
public:
    static constexpr int poolSize = 100;

    // The first free entry, or null when all are in use.
    static CFloatingText* spawn(CFont* font, const Vector3D& position, const std::string& text, bool fixedSize);
    static void updateAll(float dt);
    static void drawAll();
    static void release(CFloatingText* entry);
    static void releaseAll();  // every entry free, the sprites deleted (at exit)
    static int activeCount();

    static CFloatingText pool[poolSize];
    static std::list<CFloatingText*> active;

    Matrix4 matrix;
    Vector3D position;
    float age = 0.0f;
    std::string text;
    Sprite* sprite = nullptr;  // made on the entry's first use and kept
    bool free = true;
    bool fixedSize = false;
};
