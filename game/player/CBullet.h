#pragma once

class CParticle3D;

// One gun bullet in flight, owned by the player. The particle carries it and belongs to the
// activity's bullet effect; null when that effect had no free particle.
struct CBullet
{
    CParticle3D* particle = nullptr;
};
