/*
 * Emits, steps and draws particles that face the camera, in one or more layers. A system is itself
 * a layer and may own child layers, made when a ".partsys" file names more than one texture.
 * Emitters take particles from a fixed pool and append them to the live list; the update moves and
 * fades them and returns the dead ones to the pool, and the drawing puts one shared quad at each
 * place. The motion flags, gravity and timers belong to the layer and not to the particle, so an
 * emitter also changes how particles already live behave.
 */
#include "CParticle3DSystem.h"

#include "CFileHandle.h"
#include "CParticle3D.h"
#include "CResourceManager.h"
#include "CShaderProgram.h"
#include "CSpriteAnimation.h"
#include "CStateRenderer.h"
#include "CVertexBuffer.h"
#include "Color.h"
#include "GameActivity.h"
#include "Light.h"
#include "MathH.h"
#include "TextUtils.h"

#include <cstring>

namespace {

constexpr int animationFrameRate = 25;

// A random value in [0, width) in steps of 0.001; a width of 0 (or one that reads as no number)
// gives 0. Very wide spreads are cut to what an int holds.
float randomThousandths(float width)
{
    double count = MathH::round(double(width) * 1000.0);
    // Written as a negated test so that a value that is not a number gets in here too; converting
    // it, or one outside the int range, to int would be undefined.
    if (!(count > -1e9))
        count = count != count ? 0.0 : -1e9;
    if (count > 1e9)
        count = 1e9;
    return float(GameActivity::randomInt(int(count))) / 1000.0f;
}

// [min, max) in steps of 0.001.
float randomBetween(float min, float max)
{
    return min + randomThousandths(max - min);
}

// Each component of value whose rate is not 0 grows by dt x that rate.
void advance(Vector3D& value, const Vector3D& rate, float dt)
{
    if (rate.x != 0.0f)
        value.x += dt * rate.x;
    if (rate.y != 0.0f)
        value.y += dt * rate.y;
    if (rate.z != 0.0f)
        value.z += dt * rate.z;
}

}  // namespace

// What a ".partsys" file sets for the layer being read, until the layer is finished.
struct CParticle3DSystem::LayerSettings
{
    // These defaults hold for keys the file leaves out; blend mode 2 is the one loadFile uses for
    // "alpha".
    Vector2D size{4.0f, 4.0f};
    int blendMode = 2;
    CTexture* texture = nullptr;
    CSpriteAnimation* animation = nullptr;
    float blendInTime = notSet, blendOutTime = notSet;
};

// ---- construction ----

CParticle3DSystem::CParticle3DSystem(GameActivity* activity, const std::string& name) : activity(activity)
{
    // The pool is not filled here: each way through loadFile ends in finishLayer, which does it.
    loadFile(name);
}

CParticle3DSystem::CParticle3DSystem(GameActivity* activity) : activity(activity)
{
    resetPool();
}

CParticle3DSystem::CParticle3DSystem(GameActivity* activity, CTexture** textureList, int count,
                                     CSpriteAnimation* layerAnimation, const Vector2D& size)
    : activity(activity)
{
    resetPool();
    setupLayer(activity, textureList, count, layerAnimation, size);
}

CParticle3DSystem::CParticle3DSystem(GameActivity* activity, CTexture* single, CSpriteAnimation* layerAnimation,
                                     const Vector2D& size)
    : activity(activity)
{
    resetPool();
    // The address of the parameter may be passed because setupLayer copies the list and does not
    // keep the pointer.
    setupLayer(activity, single ? &single : nullptr, single ? 1 : 0, layerAnimation, size);
}

CParticle3DSystem::~CParticle3DSystem()
{
    for (CParticle3DSystem* child : children)
        delete child;
    for (CParticle3D* particle : particles)
        delete particle;
    // Only the array is freed, not the textures it points to. The animation is destroyed only when
    // loadFile made it; one passed to a constructor stays with the caller.
    delete[] textures;
    if (ownsAnimation)
        CSpriteAnimation::destroy(animation);
}

void CParticle3DSystem::resetPool()
{
    // The live list points into this pool, so it has to be emptied in the same call. The blend
    // rates are unset here as well, which is why finishLayer stores its own only afterwards.
    for (CParticle3D* particle : particles)
        delete particle;
    particles.clear();
    particles.reserve(poolSize);
    for (int i = 0; i < poolSize; ++i)
        particles.push_back(new CParticle3D());
    inUseCount = 0;
    blendInRate = blendOutRate = notSet;
    live.clear();
    lightTimer = 0.0f;
    step.setZero();
}

// Gives the layer its images and quad and resets gravity, release timing and blend mode. A caller
// that wants a blend mode other than 1 must set it after this call.
void CParticle3DSystem::setupLayer(GameActivity* owner, CTexture** textureList, int count,
                                   CSpriteAnimation* layerAnimation, const Vector2D& size)
{
    activity = owner;
    delete[] textures;
    textures = nullptr;
    texture = nullptr;
    textureCount = 0;
    if (textureList && count > 0) {
        textures = new CTexture*[static_cast<size_t>(count)];
        std::memcpy(textures, textureList, sizeof(CTexture*) * static_cast<size_t>(count));
        textureCount = count;
        texture = textures[0];
    }
    if (layerAnimation) {
        layerAnimation->loopCount = 1;  // a particle's animation plays once
        layerAnimation->reset();
    }
    animation = layerAnimation;
    modelMatrix.setIdentity();

    // The quad is centred on the origin, so scaling and rotation in draw work about the particle's
    // middle; a size of 4 by 4 gives corners at -2 and 2.
    const float w = size.x / 2.0f, h = size.y / 2.0f;
    const float quad[20] = {-w, -h,   0.0f, w,    -h,   0.0f, w,    h,    0.0f, -w,
                            h,  0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    std::memcpy(quadVertices, quad, sizeof quad);
    // The two triangles share the diagonal between corners 1 and 3.
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    std::memcpy(quadIndices, indices, sizeof indices);
    if (renderer && !vertexBuffer) {
        // The 80 bytes are four positions of three floats, 48 bytes, followed by four texture
        // coordinate pairs, 32 bytes; hence the offset of 48.
        vertexBuffer =
            renderer->createVertexBuffer(80, quadVertices, vertexTagPositionComponents, 3, vertexTagTexCoord0Components,
                                         2, vertexTagTexCoord0Offset, 48, vertexTagCount, 4, vertexTagEnd);
        indexBuffer = renderer->createIndexBuffer(static_cast<int>(sizeof quadIndices), quadIndices);
    }
    gravity.setZero();
    // A timer of 0 means that no timed release is running; emitStream starts it.
    releaseTimer = 0.0f;
    releaseInterval.set(0.0f, 0.0f);
    blendMode = 1;
}

// ---- the ".partsys" file ----

void CParticle3DSystem::loadFile(const std::string& name)
{
    LayerSettings settings;
    CResourceManager* resources = activity ? activity->resourceManager : nullptr;
    // A name is tried as a texture first, and when that gives nothing it is taken as the name of
    // an animation.
    auto takeImage = [&](const std::string& imageName) {
        settings.texture = resources ? resources->acquireTexture(imageName) : nullptr;
        if (!settings.texture)
            settings.animation = new CSpriteAnimation(imageName, animationFrameRate, 0);
    };
    // Set before the first takeImage, since the destructor goes by this flag to destroy the
    // animation made there.
    ownsAnimation = true;

    CFileHandle* handle = CFileHandle::openRead(name + ".partsys");
    if (!handle) {
        // Without a file the name itself is the image of a single layer with default settings.
        takeImage(name);
        finishLayer(settings);
        return;
    }
    size_t count = 0;
    char* text = CFileHandle::readAll(handle, &count);
    if (!text) {
        CFileHandle::close(handle);
        // Even without text the layer is finished, so that it has a pool and can be emitted from.
        finishLayer(settings);
        return;
    }
    // The last counted byte is left out; the test keeps a count of 0 from wrapping to a huge
    // length.
    const std::string content(text, count > 0 ? count - 1 : 0);
    freeFileBuffer(text);
    CFileHandle::close(handle);

    static const char* const keys[] = {"texture", "blending", "size", "randomOffset", "blendouttime", "blendintime"};
    CParticle3DSystem* layer = this;
    bool textureSeen = false;
    size_t lineStart = 0;
    // The start may equal the size, which gives one last empty line; the next start is then past
    // the end and stops the loop.
    while (lineStart <= content.size()) {
        size_t lineEnd = content.find('\n', lineStart);
        if (lineEnd == std::string::npos)
            lineEnd = content.size();
        std::string line = content.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;

        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == ';')
            continue;
        int key = -1;
        size_t at = std::string::npos;
        // A key is found anywhere in the line, and the first in the list wins, not the leftmost.
        // With "texture" listed first, an image name that contains "size" is still read as an
        // image.
        for (int k = 0; k < 6 && key < 0; ++k) {
            at = line.find(keys[k]);
            if (at != std::string::npos)
                key = k;
        }
        if (key < 0)
            continue;
        // The value starts one character after the key (its "=", not examined).
        const size_t valueAt = at + std::strlen(keys[key]) + 1;
        const std::string value = valueAt < line.size() ? line.substr(valueAt) : std::string();
        if (value.empty())
            continue;  // also for "texture": an empty image name starts no layer
        const std::vector<std::string> fields = splitString(value, ",");
        switch (key) {
        case 0:
            // The first texture line belongs to this system; a later one finishes the layer before
            // it and opens a child. Three texture lines thus give this layer and two children, and
            // fresh settings keep values from carrying over.
            if (textureSeen) {
                layer->finishLayer(settings);
                CParticle3DSystem* next = new CParticle3DSystem(activity);
                next->ownsAnimation = true;
                children.push_back(next);
                layer = next;
                settings = LayerSettings();
            }
            takeImage(value);
            textureSeen = true;
            break;
        case 1:
            // An unknown word leaves the mode as it was.
            if (value == "alpha")
                settings.blendMode = 2;
            else if (value == "additive")
                settings.blendMode = 1;
            else if (value == "multiply2x")
                settings.blendMode = 4;
            else if (value == "multiply")
                settings.blendMode = 3;
            else if (value == "overlay")
                settings.blendMode = 5;
            break;
        case 2:
            if (fields.size() >= 2)
                settings.size.set(float(parseDouble(fields[0])), float(parseDouble(fields[1])));
            break;
        case 3:
            if (fields.size() >= 2) {
                // The offset goes straight into the layer because finishing does not touch it; the
                // other values wait in settings, as finishing would overwrite them.
                layer->randomOffset.x = float(parseDouble(fields[0]));
                layer->randomOffset.y = float(parseDouble(fields[1]));
            }
            if (fields.size() >= 3)
                layer->randomOffset.z = float(parseDouble(fields[2]));
            break;
        case 4: settings.blendOutTime = float(parseDouble(value)); break;
        default: settings.blendInTime = float(parseDouble(value)); break;
        }
    }
    // No further texture line closes the last layer, so it is done here; this also covers a file
    // that names no texture.
    layer->finishLayer(settings);
}

void CParticle3DSystem::finishLayer(const LayerSettings& settings)
{
    // The order matters: resetPool unsets the blend rates and setupLayer sets blend mode 1, so the
    // values from the file come last.
    resetPool();
    CTexture* single = settings.texture;
    setupLayer(activity, single ? &single : nullptr, single ? 1 : 0, settings.animation, settings.size);
    blendMode = settings.blendMode;
    // Turns a time in seconds into alpha per second: 0.5 s becomes 2. A time of 0 is passed on as
    // it is, which avoids the division.
    auto rate = [](float time) { return time == notSet || time == 0.0f ? time : 1.0f / time; };
    blendInRate = rate(settings.blendInTime);
    blendOutRate = rate(settings.blendOutTime);
}

// ---- the pool ----

CParticle3D* CParticle3DSystem::takeParticle()
{
    // The first free particle is marked as used at once. The caller has to put it in the live
    // list, since only the update of that list gives it back.
    for (CParticle3D* particle : particles) {
        if (!particle->inUse) {
            particle->inUse = true;
            ++inUseCount;
            return particle;
        }
    }
    return nullptr;
}

void CParticle3DSystem::releaseParticle(CParticle3D* particle)
{
    // The test keeps the count right if a particle is released twice.
    if (particle && particle->inUse) {
        particle->inUse = false;
        --inUseCount;
    }
}

CTexture* CParticle3DSystem::pickTexture() const
{
    if (textureCount > 1)
        return textures[GameActivity::randomInt(textureCount)];
    return texture;
}

void CParticle3DSystem::giveImage(CParticle3D* particle) const
{
    if (animation) {
        // Every particle gets its own copy and owns it, so particles emitted at different times
        // play independently.
        CSpriteAnimation* copy = new CSpriteAnimation(*animation);
        copy->reset();
        particle->setAnimation(copy);
    } else {
        particle->texture = pickTexture();
    }
}

void CParticle3DSystem::spread(Vector3D& position) const
{
    // The offset is the full width of the spread around the point: 2 moves x by -1 up to just
    // under 1.
    if (randomOffset.x != 0.0f)
        position.x += -randomOffset.x / 2.0f + randomThousandths(randomOffset.x);
    if (randomOffset.y != 0.0f)
        position.y += -randomOffset.y / 2.0f + randomThousandths(randomOffset.y);
    if (randomOffset.z != 0.0f)
        position.z += -randomOffset.z / 2.0f + randomThousandths(randomOffset.z);
}

// ---- emitting ----

CParticle3D* CParticle3DSystem::emit(const Vector3D& position, const Vector3D* rotation, const Vector3D* scale)
{
    // The child layers emit at the same place, but only this layer's particle is returned, so
    // changes a caller makes to it do not reach the children.
    for (CParticle3DSystem* child : children)
        child->emit(position, rotation, scale);
    return emitHere(position, rotation, scale);
}

CParticle3D* CParticle3DSystem::emitHere(const Vector3D& position, const Vector3D* rotation, const Vector3D* scale)
{
    lightTimer = 0.0f;
    CParticle3D* particle = takeParticle();
    if (!particle)
        return nullptr;
    rotateFlag = moveFlag = false;
    if (rotation)
        particle->rotation = *rotation;
    else
        particle->rotation.set(particle->rotation.x, float(GameActivity::randomInt(0, 360)), 0.0f);
    if (scale)
        particle->scale = *scale;
    if (animation) {
        // Such a particle ends when its animation has finished or its alpha runs out, whichever
        // comes first.
        dieWithAnimation = true;
        particle->setAnimation(new CSpriteAnimation(*animation));
    } else {
        dieWithAnimation = false;
        // Fades from full alpha to 0 in 0.2 seconds, unless the layer's own blend-out rate
        // replaces it below.
        particle->fadeOutRate = 5.0f;
        // An animation takes precedence over the texture in draw, so one left from an earlier use
        // is dropped.
        particle->setAnimation(nullptr);
        particle->texture = pickTexture();
    }
    particle->started = true;
    particle->color = Color(1.0f, 1.0f, 1.0f, 1.0f);
    particle->position = position;
    spread(particle->position);
    particle->velocity.setZero();
    particle->spin.setZero();
    if (blendOutRate != notSet)
        particle->fadeOutRate = blendOutRate;
    if (blendInRate > 0.0f) {
        particle->fadingIn = true;
        particle->fadeInRate = blendInRate;
        // The fade-in starts at alpha 0.1 and not at 0, because updateParticles retires a particle
        // with no alpha before it could brighten.
        particle->color.addAlpha(-0.9f);
    }
    live.push_back(particle);
    return particle;
}

CParticle3D* CParticle3DSystem::emitAttached(const Vector3D* anchor, const Vector3D& position, const Vector3D* rotation,
                                             const Vector3D* scale)
{
    for (CParticle3DSystem* child : children)
        child->emitAttached(anchor, position, rotation, scale);
    // Uses emitHere and not emit: the children have emitted in the loop above and would do so a
    // second time. The anchor is kept as a pointer, so it must outlive the particle's use of it.
    CParticle3D* particle = emitHere(position, rotation, scale);
    if (particle)
        particle->anchor = anchor;
    return particle;
}

void CParticle3DSystem::emitExplosion(int count, const Color& color, const Vector3D& position)
{
    moveFlag = rotateFlag = true;
    scaleFlag = dieWithAnimation = false;
    lightTimer = 0.0f;
    // Pulls the burst back down: a particle that leaves at 4 units per second turns after about
    // 0.67 seconds, while a full alpha lasts 2 seconds at the rate of 0.5.
    gravity.z = -6.0f;
    for (int i = 0; i < count; ++i) {
        CParticle3D* particle = takeParticle();
        // An exhausted pool ends the burst early; the particles already taken stay live.
        if (!particle)
            return;
        particle->started = true;
        giveImage(particle);
        particle->fadeOutRate = 0.5f;
        particle->color = color;
        particle->position.set(position.x, position.y, position.z + 1.0f);
        particle->velocity.set(randomBetween(-1.0f, 1.0f), randomBetween(-1.0f, 1.0f), randomBetween(4.0f, 5.0f));
        // The spin follows the sideways speed: a velocity x of 0.5 gives -250 degrees per second.
        particle->spin.y = particle->velocity.x * 0.5f * -1000.0f;
        live.push_back(particle);
    }
}

void CParticle3DSystem::emitStream(int count, const Color& color, const Vector3D& position, const Vector3D* direction)
{
    moveFlag = true;
    dieWithAnimation = false;
    lightTimer = 0.0f;
    // The bounds are in thousandths of a second, so the particles leave 0.01 to 0.1 seconds apart.
    releaseInterval.set(10.0f, 100.0f);
    // The timer runs only while it is above 0; this tiny value makes the first particle leave at
    // the next update of at least a millisecond.
    releaseTimer = 0.001f;
    for (int i = 0; i < count; ++i) {
        CParticle3D* particle = takeParticle();
        if (!particle)
            return;
        // The particle waits in the live list, neither drawn nor faded, until updateParticles
        // releases it.
        particle->started = false;
        particle->fadeOutRate = 5.0f;
        particle->fadeInRate = 4.0f;
        particle->fadingIn = true;
        giveImage(particle);
        particle->color = color;
        // From a full alpha this starts at 0.1, rises in 0.225 seconds at rate 4 and fades in 0.2
        // at rate 5.
        particle->color.addAlpha(-0.9f);
        particle->position.set(position.x + randomBetween(-0.2f, 0.2f), position.y,
                               position.z + randomBetween(-0.2f, 0.2f));
        particle->speed = randomBetween(10.0f, 20.0f);
        if (direction)
            direction->scale(particle->speed, particle->velocity);
        particle->spin.y = -(particle->velocity.x * 0.5f) * 1000.0f;
        live.push_back(particle);
    }
}

void CParticle3DSystem::emitStreamAnchored(int count, const Color& color, const Vector3D* anchor,
                                           const float* directionCos, const float* directionSin)
{
    lightTimer = 0.0f;
    // The origin is passed because positions count from the anchor until release. No direction is
    // given either: the velocity is worked out at release from the cosine and sine then current,
    // so the stream follows a turning emitter.
    emitStream(count, color, Vector3D(), nullptr);
    for (CParticle3D* particle : live) {
        particle->anchor = anchor;
        particle->directionCos = directionCos;
        particle->directionSin = directionSin;
    }
}

void CParticle3DSystem::emitJets(int count, const Color& color, const Vector3D& position, const Vector3D* offset)
{
    scaleFlag = rotateFlag = moveFlag = true;
    dieWithAnimation = false;
    lightTimer = 0.0f;
    // With an offset there are two groups, mirrored about the position and moving apart, and count
    // holds for each: 5 makes 10 particles. Without one a single group goes straight along z.
    const int groups = offset ? 2 : 1;
    for (int group = 0; group < groups; ++group) {
        const float side = group == 0 ? -1.0f : 1.0f;
        Vector3D at(position);
        Vector3D velocity(0.0f, 0.0f, 1.3f);
        if (offset) {
            at.set(position.x + side * offset->x, position.y + side * offset->y, position.z + side * offset->z);
            velocity.set(side * offset->x, side * offset->y, 1.3f);
        }
        for (int i = 0; i < count; ++i) {
            CParticle3D* particle = takeParticle();
            if (!particle)
                return;
            particle->started = true;
            particle->fadeOutRate = 1.5f;
            giveImage(particle);
            particle->color = color;
            particle->position = at;
            particle->velocity = velocity;
            particle->spin.y = velocity.x < 0.0f ? 150.0f : -150.0f;
            particle->rotation.y = float(GameActivity::randomInt(0, 360));
            // Starts at half size and grows by 2 per second; a full alpha fades in about 0.67
            // seconds at rate 1.5, so the size ends near 1.83.
            particle->scale.x = particle->scale.z = 0.5f;
            particle->scaleSpeed.x = particle->scaleSpeed.z = 2.0f;
            live.push_back(particle);
        }
    }
}

void CParticle3DSystem::emitGrowing(CTexture* image, const Vector3D& position, const Vector3D* rotation,
                                    const Vector3D* scale, float fadeOutRate)
{
    lightTimer = 0.0f;
    CParticle3D* particle = emit(position, rotation, scale);
    if (!particle)
        return;
    particle->texture = image;
    // The first image also becomes the layer's texture if it had none, so later emitters have
    // something to pick.
    if (!texture)
        texture = image;
    // Set after emit, which chooses a fade rate of its own.
    particle->fadeOutRate = fadeOutRate;
    particle->scaleSpeed.set(1.0f, 1.0f, 1.0f);
    scaleFlag = true;
}

// ---- stepping ----

void CParticle3DSystem::update(float dt)
{
    // The children come before the early return, as they may have live particles when this layer
    // has none.
    for (CParticle3DSystem* child : children)
        child->update(dt);
    if (live.empty())
        return;
    updateParticles(dt);
}

void CParticle3DSystem::dropLight(CParticle3D* particle)
{
    if (!particle->light)
        return;
    // A light registered with the renderer is deleted through it. The pointer is cleared
    // afterwards because the particle's destructor deletes what it still holds.
    if (renderer)
        renderer->deleteLight(particle->light);
    else
        delete particle->light;
    particle->light = nullptr;
}

void CParticle3DSystem::updateParticles(float dt)
{
    // The velocity change for this step is the same for the whole layer, so it is worked out once
    // before the loop.
    if (moveFlag)
        gravity.scale(dt, step);
    bool releaseDue = false;
    if (releaseTimer > 0.0f) {
        releaseTimer -= dt;
        if (releaseTimer <= 0.0f) {
            // At most one particle leaves per update, however long dt is; the time overshot is not
            // carried into the next interval.
            releaseDue = true;
            releaseTimer = float(GameActivity::randomInt(int(releaseInterval.x), int(releaseInterval.y))) / 1000.0f;
        }
    }
    lightTimer += dt;

    for (auto it = live.begin(); it != live.end();) {
        CParticle3D* p = *it;
        if (!p->started) {
            if (!releaseDue) {
                ++it;
                continue;
            }
            p->started = true;
            // Cleared so that the next waiting particle has to wait for another interval.
            releaseDue = false;
            if (p->directionCos && p->directionSin) {
                // The anchored place is stored before the anchor is dropped, so the particle flies
                // on from where the emitter was and no longer follows it.
                p->position = p->drawnPosition();
                p->anchor = nullptr;
                Vector3D heading(0.0f, -1.0f, 0.0f);
                MathH::rotateVector(heading, heading, *p->directionSin, *p->directionCos);
                heading.scale(p->speed, p->velocity);
            }
            // The timer counts up from a negative value, which spaces new lights at least 0.2
            // seconds apart; a particle released before that flies without one, as it does when
            // the renderer's lights are all taken.
            if (lightTimer >= 0.0f && !p->light && renderer && renderer->lightCount() < int(renderer->maxLights)) {
                lightTimer = -float(GameActivity::randomInt(200, 400)) / 1000.0f;
                p->light = new Light(1.5f, 0.5f, 0.5f);
                p->light->setIntensity(0.0f);
                p->light->setPosition(p->position);
                p->light->setScale(15.0f);
                renderer->addLight(p->light);
            }
        }
        if (p->color.a <= 0.0f) {
            // Retiring comes before fading, so a particle that reaches 0 below stays listed until
            // the next update, and draw skips it meanwhile. The pointer was copied from the list,
            // so it is still good after the erase.
            it = live.erase(it);
            dropLight(p);
            releaseParticle(p);
            continue;
        }
        if (dieWithAnimation && p->animation && p->animation->finished)
            p->color.a = 0.0f;
        if (p->animation)
            p->animation->update(dt);
        p->update(dt);
        // The light goes at once and not with the particle at the next update, which frees its
        // place in the renderer sooner.
        if (p->light && p->color.a <= 0.0f) {
            dropLight(p);
        } else if (p->light) {
            // The light is at full intensity down to an alpha of 0.5 and then dims with it: 0.25
            // gives 0.5.
            p->light->setIntensity(MathH::clamp(2.0f * p->color.a, 0.0f, 1.0f));
            p->light->setPosition(p->position);
        }
        if (scaleFlag)
            advance(p->scale, p->scaleSpeed, dt);
        if (rotateFlag)
            advance(p->rotation, p->spin, dt);
        if (moveFlag) {
            Vector3D moved;
            // The position moves by the old velocity before gravity changes it: with dt 0.1, a z
            // velocity of 4 and gravity -6 the particle rises 0.4 and then has 3.4.
            p->velocity.scale(dt, moved);
            p->position += moved;
            p->velocity += step;
        }
        ++it;
    }
}

// ---- drawing ----

void CParticle3DSystem::draw()
{
    if (!live.empty() && renderer) {
        renderer->useProgram(program2D);
        renderer->setBlendMode(blendMode);
        renderer->setReservedUniformFlag(0);
        renderer->setDepthTest(false);
        renderer->bindVertexBuffer(vertexBuffer);
        renderer->bindIndexBuffer(indexBuffer);
        const Matrix4 savedView(activity ? activity->viewMatrix : Matrix4());
        for (CParticle3D* p : live) {
            // Particles still waiting for release and those already faded out remain in the list
            // but are not shown.
            if (!p->started || p->color.a <= 0.0f)
                continue;
            renderer->bindTexture(p->animation ? p->animation->currentFrame() : p->texture);
            // Only the particle's place is taken from the view: the quad keeps facing the camera.
            Matrix4 view(savedView);
            view.translate(p->drawnPosition());
            // Elements 12 to 14 hold the translation, here the particle's centre in view space.
            // The rest of the view is discarded and these are written back after scaling and
            // rotating.
            const float tx = view.get(12), ty = view.get(13), tz = view.get(14);
            view.setIdentity();
            if (!(p->scale.x == 1.0f && p->scale.y == 1.0f && p->scale.z == 1.0f))
                view.scale(p->scale);
            if (p->rotation.x != 0.0f)
                view.rotate(p->rotation.x, 1.0f, 0.0f, 0.0f);
            // The y angle turns about the view's z axis, which spins the quad in its own plane;
            // the z angle below tilts it about the vertical axis.
            if (p->rotation.y != 0.0f)
                view.rotate(p->rotation.y, 0.0f, 0.0f, 1.0f);
            if (p->rotation.z != 0.0f)
                view.rotate(p->rotation.z, 0.0f, 1.0f, 0.0f);
            view.set(12, tx);
            view.set(13, ty);
            view.set(14, tz);
            renderer->setColor(p->color.r, p->color.g, p->color.b, p->color.a);
            renderer->uploadMatrices(modelMatrix, view);
            renderer->drawElements(6);
        }
    }
    // Outside the test above, so the children are drawn even when this layer is empty. With depth
    // testing off, they appear over it.
    for (CParticle3DSystem* child : children)
        child->draw();
}
