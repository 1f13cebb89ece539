/*
 * Keeps a copy of the still blocks' depth so that a shadow pass can start from it. A restore
 * either copies the kept target into the map, or draws the blocks into the map and copies the map
 * into the target. A refused copy is remembered until release, and until then the pass draws the
 * blocks itself.
 */
#include "CStillShadow.h"

#include "CLevel.h"
#include "CRenderTarget.h"
#include "CStateRenderer.h"
#include "Light.h"
#include "MainActivity.h"

#include <cstring>

CStillShadow::~CStillShadow()
{
    release();
}

void CStillShadow::release()
{
    if (target && renderer)
        renderer->deleteRenderTarget(target);
    target = nullptr;
    valid = false;
    copyRefused = false;
    light = nullptr;
    level = nullptr;
}

bool CStillShadow::restore(MainActivity& game, Light* forLight)
{
    CStateRenderer* r = renderer;
    CLevel* stage = game.currentLevel;
    CRenderTarget* map = forLight ? forLight->getShadowMap() : nullptr;
    if (!enabled || !r || !stage || !map || forLight != stage->shadowLight) {
        if (!enabled)
            release();
        return false;
    }
    // A new stage alone keeps the target, since only its content is stale.
    if (target && (target->width != map->width || target->height != map->height || forLight != light)) {
        release();
    }
    if (copyRefused)
        return false;
    if (!target) {
        target = r->createShadowRenderTarget(map->width, map->height);
        if (!target) {
            copyRefused = true;
            return false;
        }
    }
    const bool changed = stage->gatherStillBlocks(1);
    const Matrix4& now = forLight->getShadowMatrix();
    const bool sameView = std::memcmp(now.m, shadowMatrix.m, sizeof now.m) == 0;
    if (valid && !changed && sameView && stage == level) {
        if (r->copyRenderTarget(target, map, true))
            return true;
        copyRefused = true;
        valid = false;
        return false;  // the map was cleared and nothing went into it yet
    }
    // Drawn into the cleared map, then kept as it is.
    stage->drawStillBlockShadows();
    ++redraws;
    // The map already holds the blocks, so this frame succeeds even when the copy fails; the next
    // call then stops at copyRefused.
    valid = r->copyRenderTarget(map, target, true);
    copyRefused = !valid;
    light = forLight;
    level = stage;
    shadowMatrix.copyFrom(now);
    return true;
}
