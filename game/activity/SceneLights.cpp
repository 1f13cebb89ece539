/*
 * Keeps a fixed pool of ageing light points and hands them to a shader as packed triples. Adding a
 * light marks a pool entry taken and puts its address in the active list; the update ages the
 * listed entries and gives expired ones back, and the upload reads the same list. An entry's free
 * flag and its place in that list must change together, or a light would be listed twice or never
 * reused.
 */
#include "SceneLights.h"

#include "CCamera.h"
#include "CStateRenderer.h"


SceneLight sceneLightPool[sceneLightCapacity];
std::list<SceneLight*> activeSceneLights;
int sceneLightPositionLocation = -1;
int sceneLightCountLocation = -1;

void resetSceneLights()
{
    for (SceneLight& entry : sceneLightPool)
        entry = SceneLight();
    activeSceneLights.clear();
}

SceneLight* addSceneLight(const Vector3D& position)
{
    if (sceneLightPositionLocation == -1)
        return nullptr;
    for (SceneLight& entry : sceneLightPool) {
        if (!entry.free)
            continue;
        entry.free = false;
        entry.age = 0.0f;
        entry.x = position.x;
        entry.y = position.y;
        entry.z = position.z;
        activeSceneLights.push_back(&entry);
        return &entry;
    }
    return nullptr;
}

void updateSceneLights(float dt)
{
    if (sceneLightPositionLocation == -1)
        return;
    for (SceneLight* entry : activeSceneLights)
        entry->age += dt;
    for (auto it = activeSceneLights.begin(); it != activeSceneLights.end();) {
        SceneLight* entry = *it;
        // An entry is dropped in the same call that brings it to 1, so ages uploaded after an
        // update are below 1.
        if (entry->age >= 1.0f) {
            entry->free = true;
            it = activeSceneLights.erase(it);
        } else {
            ++it;
        }
    }
}

void uploadSceneLights(CCamera* camera, CStateRenderer* renderer)
{
    if (sceneLightPositionLocation == -1 || !camera || !renderer)
        return;
    static float triples[sceneLightCapacity * 3];
    int count = 0;
    for (SceneLight* entry : activeSceneLights) {
        if (count == sceneLightCapacity)
            break;
        Vector3D p(entry->x, entry->y, entry->z);
        camera->projectToScreen(p);
        triples[count * 3] = p.x;
        triples[count * 3 + 1] = p.y;
        triples[count * 3 + 2] = entry->age;
        ++count;
    }
    // With no lights the array is not sent again; the count, sent even when it is 0, marks the old
    // triples as stale.
    if (count > 0)
        renderer->setUniform3fv(sceneLightPositionLocation, count, triples);
    renderer->setUniform1i(sceneLightCountLocation, count);
}
