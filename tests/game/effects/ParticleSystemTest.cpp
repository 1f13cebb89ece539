// Particle effects: ".partsys" files, emitting, stepping with a fixed dt, and drawing.
#include "CParticle3D.h"
#include "HostFakes.h"
#include "CParticle3DSystem.h"
#include "CResourceFactory.h"
#include "CResourceManager.h"
#include "CShaderProgram.h"
#include "CSpriteAnimation.h"
#include "CTexture.h"
#include "Color.h"
#include "DrawingSpyRenderer.h"
#include "Light.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace {

// Real (never uploaded) textures for the names it knows; other names are no texture. Frame-list
// animations read their frames' names, so the pointer stand-ins of FakeFactory will not do.
class KnownTextures : public CResourceFactory
{
public:
    // Takes over as the global resource factory and remembers the one it replaces, so it must
    // exist before the first texture is requested and go away after the last.
    KnownTextures() : previous(resourceFactory()) { setResourceFactory(this); }
    ~KnownTextures() override
    {
        // The former factory goes back first, so nothing can reach this one through the global
        // while its textures are being deleted.
        setResourceFactory(previous);
        for (CTexture* t : made)
            delete t;
    }
    CTexture* createTexture(const std::string& name) override
    {
        // A null result matters to the effects: "anim/flash" is not in the known names although
        // its two frames are, which sends that name down the path of a frame folder.
        if (!known.count(name))
            return nullptr;
        CTexture* texture = new CTexture();  // outlives the activity
        made.push_back(texture);
        return texture;
    }
    void stampTexture(CTexture* texture, const std::string& name, CResourceManager* manager, int slot) override
    {
        texture->name = name;
        texture->manager = manager;
        texture->slot = slot;
    }
    // Leaves the texture alive: everything handed out stays owned by the made list, and deleting
    // it here too would free it twice.
    void unloadTexture(CTexture*) override {}
    void ensureTextureLoaded(CTexture*) override {}
    CFont* createFont(CResourceManager*, const std::string&) override { return nullptr; }
    CTexture* fontTexture(CFont*) override { return nullptr; }
    void destroyFont(CFont*) override {}

    std::set<std::string> known{"gfx/spark", "gfx/ring", "gfx/glow", "anim/flash/a.png", "anim/flash/b.png"};
    std::vector<CTexture*> made;

private:
    CResourceFactory* previous;
};

// Records what particle drawing asks of the renderer: the state it sets, and per drawn quad
// its texture, colour and view matrix.
class ParticleSpy : public DrawingSpyRenderer
{
public:
    using DrawingSpyRenderer::DrawingSpyRenderer;

    struct Quad
    {
        CTexture* texture;
        Color color;
        Matrix4 view;
    };

    bool useProgram(CShaderProgram* program) override
    {
        // Logs whether the program is the renderer's own 2D one, which is all the expected state
        // lists compare.
        state.push_back(program == program2D ? "2D program" : "other program");
        return false;
    }
    void setBlendMode(int mode) override { state.push_back("blend " + std::to_string(mode)); }
    void setReservedUniformFlag(int flag) override { state.push_back("flag " + std::to_string(flag)); }
    void setDepthTest(bool on) override { state.push_back(on ? "depth on" : "depth off"); }
    void bindVertexBuffer(CVertexBuffer* buffer) override
    {
        state.push_back(buffer ? "vertex buffer" : "no vertex buffer");
        DrawingSpyRenderer::bindVertexBuffer(buffer);
    }
    void bindIndexBuffer(CIndexBuffer* buffer) override
    {
        state.push_back(buffer ? "index buffer" : "no index buffer");
    }
    // Texture, colour and view go into the pending quad instead of the state log, so the log shows
    // just the order of state changes and draws.
    void bindTexture(CTexture* t) override { pending.texture = t; }
    void setColor(float r, float g, float b, float a) override { pending.color = Color(r, g, b, a); }
    void uploadMatrices(Matrix4&, Matrix4& view) override { pending.view = view; }
    void drawElements(int count) override
    {
        state.push_back("draw " + std::to_string(count));
        // Copies the pending values without clearing them, so a texture bound once for a layer
        // counts for each quad drawn after it until another is bound.
        quads.push_back(pending);
    }

    std::vector<std::string> state;
    std::vector<Quad> quads;
    Quad pending{nullptr, Color(), Matrix4()};
};

// The member order is a rule here. The folder must be the current directory before any effect
// reads a file, and the factory must be installed before the manager asks it for textures.
// Destruction runs backwards, so the activity and its manager are gone before the factory deletes
// the textures that they refer to.
class ParticleSystemTest : public ::testing::Test
{
protected:
    TempFolder folder;
    CurrentDirectory inFolder{folder.path()};
    HostFakes hosts;
    KnownTextures factory;
    TestActivity activity;  // deletes its resource manager
    // Creates the manager, hands it to the activity, which owns it, and keeps a reference for the
    // tests.
    CResourceManager& resources = *(activity.resourceManager = new CResourceManager());
    ParticleSpy spy{&activity};

    void SetUp() override
    {
        // Two frames at 10 per second make an animation of 0.2 s, the length that the
        // animated-particle test counts on.
        writeFileBytes(folder / "anim/flash/files.txt", "fps 10\na.png\nb.png\n");
        // A fixed seed gives each test the same run of random turns, offsets and speeds every time
        // on a given C library.
        std::srand(7);
    }

    // Each call overwrites the same file, so an effect has to take all it needs from it while
    // being constructed. The name is passed without its extension.
    std::unique_ptr<CParticle3DSystem> effectOf(const std::string& text)
    {
        writeFileBytes(folder / "fx/test.partsys", text);
        return std::make_unique<CParticle3DSystem>(&activity, "fx/test");
    }

    // Asks the manager for the name again and gets the texture it already holds, which lets the
    // tests compare plain pointers.
    CTexture* textureNamed(const std::string& name) { return resources.acquireTexture(name); }

    // The default step of 0.05 s takes 0.25 off the alpha of a particle that fades at the usual 5
    // per second.
    static void step(CParticle3DSystem& system, int times, float dt = 0.05f)
    {
        for (int i = 0; i < times; ++i)
            system.update(dt);
    }
};

// The 20 floats are four corners of x, y, z followed by four texture coordinate pairs, not
// interleaved. The corners lie around the origin, so a 2 by 3 quad runs from (-1, -1.5) to (1,
// 1.5), and the matrix of a particle places its centre.
void expectQuad(const CParticle3DSystem& layer, float width, float height)
{
    const float expected[20] = {-width / 2, -height / 2, 0,          width / 2,  -height / 2, 0, width / 2,
                                height / 2, 0,           -width / 2, height / 2, 0,           0, 1,
                                1,          1,           1,          0,          0,           0};
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(layer.quadVertices[i], expected[i]) << "quad float " << i;
    // Two triangles that share the edge between corners 1 and 3.
    const uint16_t indices[6] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(layer.quadIndices[i], indices[i]);
}

TEST_F(ParticleSystemTest, ReadsTheLayersOfAParticleFile)
{
    // The effect looks up its name from the current directory, so the fixture is copied into the
    // temporary folder first.
    writeFileBytes(folder / "gfx/burst.partsys",
                   readFileBytes(std::string(QV_TEST_FIXTURE_DIR) + "/particles/burst.partsys"));
    CParticle3DSystem effect(&activity, "gfx/burst");

    EXPECT_EQ(effect.texture, textureNamed("gfx/spark"));
    EXPECT_EQ(effect.textureCount, 1);
    EXPECT_EQ(effect.animation, nullptr);
    EXPECT_EQ(effect.blendMode, 4);
    expectQuad(effect, 2, 3);
    EXPECT_EQ(effect.randomOffset.x, 2.0f);
    EXPECT_EQ(effect.randomOffset.y, 1.0f);
    EXPECT_EQ(effect.randomOffset.z, 0.0f);
    // Fade times are kept as rates: 0.5 s becomes 2 per second. A rate of 0 means that the
    // particle never fades, and the -1 seen on the next layer marks a rate that was not set.
    EXPECT_FLOAT_EQ(effect.blendInRate, 2.0f);
    EXPECT_EQ(effect.blendOutRate, 0.0f);
    EXPECT_NE(effect.vertexBuffer, nullptr);
    EXPECT_NE(effect.indexBuffer, nullptr);

    // A comment line and the empty values start no layer.
    ASSERT_EQ(effect.children.size(), 2u);
    const CParticle3DSystem& ring = *effect.children[0];
    EXPECT_EQ(ring.texture, textureNamed("gfx/ring"));  // after "texture" and its separator
    EXPECT_EQ(ring.blendMode, 3);                       // "Alpha" is no blending name
    expectQuad(ring, 4, 4);                             // one size field is ignored
    EXPECT_EQ(ring.randomOffset.x, 1.0f);
    EXPECT_EQ(ring.randomOffset.y, 2.0f);
    EXPECT_EQ(ring.randomOffset.z, 3.0f);
    EXPECT_EQ(ring.blendInRate, -1.0f);
    EXPECT_EQ(ring.blendOutRate, -1.0f);
    EXPECT_TRUE(ring.children.empty());

    // No texture of that name: a frame folder, played once.
    const CParticle3DSystem& flash = *effect.children[1];
    EXPECT_EQ(flash.texture, nullptr);
    ASSERT_NE(flash.animation, nullptr);
    EXPECT_EQ(flash.animation->frameCount, 2);
    EXPECT_EQ(flash.animation->loopCount, 1);
    EXPECT_EQ(flash.animation->frames[0], textureNamed("anim/flash/a.png"));
    EXPECT_EQ(flash.blendMode, 1);
}

// A name that differs in case or has a trailing space or carriage return does not match, and the
// layer stays at 2, the mode it has without any blending line. A colon separates key and value as
// well as an equals sign does.
TEST_F(ParticleSystemTest, BlendingNamesMustMatchWhole)
{
    const std::pair<const char*, int> cases[] = {
        {"blending=alpha", 2},     {"blending=additive", 1}, {"blending=multiply2x", 4}, {"blending=multiply", 3},
        {"blending=overlay", 5},   {"blending=Additive", 2}, {"blending=additive\r", 2}, {"blending:additive", 1},
        {"blending=additive ", 2}, {"blending", 2},
    };
    for (const auto& [line, mode] : cases) {
        // The texture line comes first because it opens the layer that the line under test then
        // changes.
        auto effect = effectOf(std::string("texture=gfx/spark\n") + line + "\n");
        EXPECT_EQ(effect->blendMode, mode) << line;
    }
}

// The name is tried as a particle file, then as a texture, then as a frame folder. An empty
// particle file still counts as found, so its name is not tried as an image.
TEST_F(ParticleSystemTest, WithoutAParticleFileTheNameIsTheImage)
{
    CParticle3DSystem glow(&activity, "gfx/glow");
    EXPECT_EQ(glow.texture, textureNamed("gfx/glow"));
    EXPECT_EQ(glow.animation, nullptr);
    EXPECT_EQ(glow.blendMode, 2);
    expectQuad(glow, 4, 4);
    EXPECT_TRUE(glow.children.empty());

    CParticle3DSystem flash(&activity, "anim/flash");
    ASSERT_NE(flash.animation, nullptr);
    EXPECT_EQ(flash.animation->frameCount, 2);

    // An empty file: one layer with neither texture nor animation, which still emits and steps.
    auto empty = effectOf("");
    EXPECT_EQ(empty->texture, nullptr);
    EXPECT_EQ(empty->animation, nullptr);
    ASSERT_NE(empty->emit(Vector3D(), nullptr, nullptr), nullptr);
    step(*empty, 10);
    empty->draw();
    EXPECT_TRUE(empty->liveParticles().empty());
}

// Without blend times the alpha drops by 5 per second, here 0.25 a step. Reaching 0 and leaving
// the pool are separate: the fourth step ends at 0 with the particle still live, and the fifth
// step retires it.
TEST_F(ParticleSystemTest, TexturedParticlesFadeOutInAFifthOfASecond)
{
    auto effect = effectOf("texture=gfx/spark\n");
    CParticle3D* particle = effect->emit(Vector3D(1, 2, 3), nullptr, nullptr);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->texture, textureNamed("gfx/spark"));
    EXPECT_EQ(particle->color.a, 1.0f);
    EXPECT_GE(particle->rotation.y, 0.0f);
    EXPECT_LT(particle->rotation.y, 360.0f);
    // The random turn is a whole number of degrees, so casting to int and back changes nothing.
    EXPECT_EQ(particle->rotation.y, float(int(particle->rotation.y)));
    EXPECT_EQ(particle->rotation.z, 0.0f);
    EXPECT_EQ(effect->particlesInUse(), 1);

    const float alphas[] = {0.75f, 0.5f, 0.25f, 0.0f};
    for (float alpha : alphas) {
        step(*effect, 1);
        EXPECT_FLOAT_EQ(particle->color.a, alpha);
    }
    EXPECT_EQ(effect->liveParticles().size(), 1u);
    step(*effect, 1);  // at 0 it goes back to the pool
    EXPECT_TRUE(effect->liveParticles().empty());
    EXPECT_EQ(effect->particlesInUse(), 0);
    // The pointer can still be read because the pool keeps the entry and just marks it as not in
    // use.
    EXPECT_FALSE(particle->inUse);
    EXPECT_EQ(particle->position, Vector3D(1, 2, 3));  // particles of emit do not move
}

// Fading in starts at 0.1 and adds 2 * 0.05 = 0.1 a step, so eight steps give 0.9. The fade-out
// rate applies only after fading in has ended.
TEST_F(ParticleSystemTest, BlendTimesSetFadingInAndLastingParticles)
{
    auto effect = effectOf("texture=gfx/spark\nblendintime=0.5\nblendouttime=0\n");
    CParticle3D* particle = effect->emit(Vector3D(), nullptr, nullptr);
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->fadingIn);
    EXPECT_NEAR(particle->color.a, 0.1f, 1e-6f);
    step(*effect, 8);  // 0.4 s
    EXPECT_TRUE(particle->fadingIn);
    EXPECT_NEAR(particle->color.a, 0.9f, 1e-5f);
    step(*effect, 2);  // 0.5 s: at 1 it stops fading in
    EXPECT_FALSE(particle->fadingIn);
    EXPECT_EQ(particle->color.a, 1.0f);
    step(*effect, 200);  // a blend-out time of 0: it never fades
    EXPECT_EQ(particle->color.a, 1.0f);
    EXPECT_EQ(effect->liveParticles().size(), 1u);

    // A blend-out time of 2 s is a rate of 0.5 per second, so ten steps, or 0.5 s, take off 0.25.
    auto slow = effectOf("texture=gfx/spark\nblendouttime=2\n");
    CParticle3D* lasting = slow->emit(Vector3D(), nullptr, nullptr);
    step(*slow, 10);
    EXPECT_NEAR(lasting->color.a, 0.75f, 1e-5f);
}

TEST_F(ParticleSystemTest, RandomOffsetSpreadsOverItsWidthAroundThePosition)
{
    auto effect = effectOf("texture=gfx/spark\nrandomOffset=2,1\nblendouttime=0\n");
    // The starting bounds lie outside every possible position, so the first particle replaces all
    // four.
    float minX = 100, maxX = -100, minY = 100, maxY = -100;
    // Nothing is stepped in between, so all 300 particles stay in use at once and the pool has to
    // hold at least that many.
    for (int i = 0; i < 300; ++i) {
        CParticle3D* p = effect->emit(Vector3D(10, 20, 30), nullptr, nullptr);
        ASSERT_NE(p, nullptr);
        minX = std::min(minX, p->position.x), maxX = std::max(maxX, p->position.x);
        minY = std::min(minY, p->position.y), maxY = std::max(maxY, p->position.y);
        EXPECT_EQ(p->position.z, 30.0f);
    }
    // The offset is a full width, half to each side: 2 around x = 10 gives 9 to 11, and 1 around y
    // = 20 gives 19.5 to 20.5.
    EXPECT_GE(minX, 9.0f);
    EXPECT_LT(maxX, 11.0f);
    EXPECT_GE(minY, 19.5f);
    EXPECT_LT(maxY, 20.5f);
    EXPECT_LT(minX, 9.5f);  // the whole width is used
    EXPECT_GT(maxX, 10.5f);

    // The huge and the not-a-number widths must still yield a particle. For y, half of -4 is
    // subtracted from 0, which puts the lower end at +2.
    auto wide = effectOf("texture=gfx/spark\nrandomOffset=1e30,-4,nan\n");  // no overflow, no hang
    CParticle3D* p = wide->emit(Vector3D(), nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(p->position.y, 2.0f);  // a negative width spreads from +width/2
}

// Each layer has a pool of its own, and emit fills the children too but returns the particle of
// the layer it was called on. Null therefore means that this layer's pool is used up.
TEST_F(ParticleSystemTest, EmitFillsEveryLayerUntilItsPoolIsExhausted)
{
    auto effect = effectOf("texture=gfx/spark\ntexture=gfx/ring\nblendouttime=0\n");
    ASSERT_EQ(effect->children.size(), 1u);
    CParticle3DSystem& ring = *effect->children[0];
    const Vector3D given(10, 20, 30);
    CParticle3D* first = effect->emit(Vector3D(), &given, nullptr);
    ASSERT_NE(first, nullptr);
    // A given rotation is taken as it is; the random turn is for callers that pass null.
    EXPECT_EQ(first->rotation, given);
    EXPECT_EQ(ring.liveParticles().size(), 1u);
    EXPECT_EQ(ring.liveParticles().front()->texture, textureNamed("gfx/ring"));

    // Starts at 1 because the particle emitted above already holds one entry.
    for (int i = 1; i < CParticle3DSystem::poolSize; ++i)
        ASSERT_NE(effect->emit(Vector3D(), nullptr, nullptr), nullptr) << i;
    EXPECT_EQ(effect->emit(Vector3D(), nullptr, nullptr), nullptr);
    EXPECT_EQ(effect->particlesInUse(), CParticle3DSystem::poolSize);
    EXPECT_EQ(ring.particlesInUse(), CParticle3DSystem::poolSize);
    EXPECT_EQ(effect->liveParticles().size(), size_t(CParticle3DSystem::poolSize));
}

// The alpha falls from 1 to 0.8 in the 0.2 s that the animation lasts, so fading does not end this
// particle. The step after the animation has finished sets the alpha to 0, and the one after that
// returns the particle to the pool.
TEST_F(ParticleSystemTest, AnimatedParticlesEndWithTheirAnimation)
{
    auto effect = effectOf("texture=anim/flash\n");  // two frames at 10 per second, played once
    ASSERT_NE(effect->animation, nullptr);
    CParticle3D* particle = effect->emit(Vector3D(), nullptr, nullptr);
    ASSERT_NE(particle, nullptr);
    ASSERT_NE(particle->animation, nullptr);
    // With a shared animation, particles emitted at different times would all show the same frame
    // and end together.
    EXPECT_NE(particle->animation, effect->animation);  // its own copy
    EXPECT_TRUE(effect->dieWithAnimation);

    step(*effect, 1);
    EXPECT_FLOAT_EQ(particle->color.a, 0.95f);  // a fresh particle fades at 1 per second
    effect->draw();
    ASSERT_EQ(spy.quads.size(), 1u);
    EXPECT_EQ(spy.quads[0].texture, textureNamed("anim/flash/a.png"));
    // Now at 0.15 s; each frame lasts 0.1 s, so the second one is showing.
    step(*effect, 2);
    effect->draw();
    EXPECT_EQ(spy.quads.back().texture, textureNamed("anim/flash/b.png"));
    step(*effect, 1);  // 0.2 s: the animation has finished
    EXPECT_TRUE(particle->animation->finished);
    EXPECT_GT(particle->color.a, 0.0f);
    step(*effect, 1);
    EXPECT_EQ(particle->color.a, 0.0f);
    step(*effect, 1);
    EXPECT_TRUE(effect->liveParticles().empty());
}

// The view is given both a shift and a turn, so the test can tell them apart: the shift and turn
// decide where a particle lands, while its quad keeps facing the camera.
TEST_F(ParticleSystemTest, DrawsCameraFacingQuadsLayerAfterLayer)
{
    auto effect = effectOf("texture=gfx/spark\nblending=additive\nblendouttime=0\ntexture=gfx/ring\nblendouttime=0\n");
    activity.viewMatrix.setIdentity();
    activity.viewMatrix.translate(100, 0, 0);
    activity.viewMatrix.rotate(90, 0, 0, 1);  // the view turns x into y
    const Matrix4 view = activity.viewMatrix;

    const Vector3D noTurn(0, 0, 0), scale(2, 3, 4);
    effect->emit(Vector3D(1, 2, 3), &noTurn, &scale);
    Vector3D anchor(0, 0, 10);
    effect->emitAttached(&anchor, Vector3D(1, 0, 0), &noTurn, nullptr);
    // Moved after emitting, so the place must be worked out while drawing: (0, 0, 20) plus the
    // offset (1, 0, 0) gives (1, 0, 20).
    anchor.set(0, 0, 20);  // the attached particles follow it in every layer
    effect->draw();

    // State is set once per layer, then each particle costs one draw of six indices. The parent
    // layer comes before its child.
    const std::vector<std::string> state = {
        "2D program", "blend 1", "flag 0", "depth off", "vertex buffer", "index buffer", "draw 6", "draw 6",
        "2D program", "blend 2", "flag 0", "depth off", "vertex buffer", "index buffer", "draw 6", "draw 6"};
    EXPECT_EQ(spy.state, state);
    ASSERT_EQ(spy.quads.size(), 4u);
    // Where each quad lands: the view applied to the particle's place; no turn of the view.
    const Vector3D places[] = {{1, 2, 3}, {1, 0, 20}, {1, 2, 3}, {1, 0, 20}};
    for (int i = 0; i < 4; ++i) {
        const Matrix4& m = spy.quads[size_t(i)].view;
        const Vector3D& p = places[i];
        // Elements 12 to 14 hold the translation, and here they must equal the full view matrix
        // applied to the particle's place.
        EXPECT_NEAR(m.get(12), view.get(0) * p.x + view.get(4) * p.y + view.get(8) * p.z + view.get(12), 1e-4f) << i;
        EXPECT_NEAR(m.get(13), view.get(1) * p.x + view.get(5) * p.y + view.get(9) * p.z + view.get(13), 1e-4f) << i;
        EXPECT_NEAR(m.get(14), view.get(2) * p.x + view.get(6) * p.y + view.get(10) * p.z + view.get(14), 1e-4f) << i;
        // In both layers the first particle was emitted with a scale and the second without one,
        // so even quads are the scaled ones.
        const bool scaled = i % 2 == 0;
        EXPECT_FLOAT_EQ(m.get(0), scaled ? 2.0f : 1.0f) << i;
        EXPECT_FLOAT_EQ(m.get(5), scaled ? 3.0f : 1.0f) << i;
        EXPECT_FLOAT_EQ(m.get(10), scaled ? 4.0f : 1.0f) << i;
        // A quarter turn left over from the view would show up here as 1 or -1 times the scale.
        EXPECT_EQ(m.get(1), 0.0f) << i;
        EXPECT_EQ(m.get(4), 0.0f) << i;
        EXPECT_EQ(spy.quads[size_t(i)].color.a, 1.0f);
    }
    EXPECT_EQ(spy.quads[0].texture, textureNamed("gfx/spark"));
    EXPECT_EQ(spy.quads[2].texture, textureNamed("gfx/ring"));
    EXPECT_EQ(activity.viewMatrix.get(12), view.get(12));  // the activity's view stays

    // A turned particle: rotation y turns about z.
    spy.quads.clear();
    auto single = effectOf("texture=gfx/spark\n");
    // The angle sits in y, yet it turns the quad within its own plane, so the quad still faces the
    // camera.
    const Vector3D quarter(0, 90, 0);
    single->emit(Vector3D(), &quarter, nullptr);
    single->draw();
    ASSERT_EQ(spy.quads.size(), 1u);
    EXPECT_NEAR(spy.quads[0].view.get(1), 1.0f, 1e-6f);  // x turned into y
    EXPECT_NEAR(spy.quads[0].view.get(10), 1.0f, 1e-6f);
}

TEST_F(ParticleSystemTest, NothingIsDrawnWithoutLiveParticles)
{
    auto effect = effectOf("texture=gfx/spark\ntexture=gfx/ring\n");
    effect->draw();
    // With no live particle, draw returns before it touches any renderer state.
    EXPECT_TRUE(spy.state.empty());
    effect->emit(Vector3D(), nullptr, nullptr);
    // Four steps of 0.25 bring the alpha to 0; the fifth, which would retire the particle, is left
    // out on purpose.
    step(*effect, 4);  // alpha 0: still live, not drawn
    effect->draw();
    EXPECT_TRUE(spy.quads.empty());
}

// Explosion particles start one unit above the given place in z. Their position moves with the
// velocity from before the step, and gravity then takes 6 per second off z, which is 3 for this
// half second. Their alpha falls by 0.5 per second, slower than that of plain emitted particles.
TEST_F(ParticleSystemTest, ExplosionsFlyUnderGravity)
{
    auto effect = effectOf("texture=gfx/spark\n");
    effect->emitExplosion(5, Color(1.0f, 0.5f, 0.25f, 1.0f), Vector3D(1, 2, 3));
    ASSERT_EQ(effect->liveParticles().size(), 5u);
    // The update overwrites velocity and rotation, so the starting values are saved in list order
    // and matched by index afterwards.
    std::vector<Vector3D> before, turned;
    for (CParticle3D* p : effect->liveParticles()) {
        turned.push_back(p->rotation);
        EXPECT_EQ(p->position, Vector3D(1, 2, 4));
        EXPECT_GE(p->velocity.x, -1.0f);
        EXPECT_LT(p->velocity.x, 1.0f);
        EXPECT_GE(p->velocity.z, 4.0f);
        EXPECT_LT(p->velocity.z, 5.0f);
        EXPECT_FLOAT_EQ(p->spin.y, p->velocity.x * -500.0f);
        before.push_back(p->velocity);
    }
    step(*effect, 1, 0.5f);
    size_t i = 0;
    for (CParticle3D* p : effect->liveParticles()) {
        EXPECT_FLOAT_EQ(p->rotation.y, turned[i].y + p->spin.y * 0.5f);
        const Vector3D& v = before[i++];
        EXPECT_FLOAT_EQ(p->position.x, 1 + v.x * 0.5f);
        EXPECT_FLOAT_EQ(p->position.z, 4 + v.z * 0.5f);
        EXPECT_FLOAT_EQ(p->velocity.z, v.z - 3.0f);
        EXPECT_FLOAT_EQ(p->color.a, 0.75f);
    }
    step(*effect, 2, 0.5f);  // alpha 0.25, then 0 ... then gone
    step(*effect, 2, 0.5f);
    EXPECT_TRUE(effect->liveParticles().empty());
}

// All particles of a stream are live at once but wait, barely visible, until a timer releases them
// one by one. A particle gets its light on release and gives it up when it retires.
TEST_F(ParticleSystemTest, StreamsReleaseOneQueuedParticleAtATimeWithALight)
{
    auto effect = effectOf("texture=gfx/spark\n");
    const Vector3D direction(0, 1, 0);
    effect->emitStream(3, Color(1.0f, 1.0f, 1.0f, 1.0f), Vector3D(0, 0, 0), &direction);
    ASSERT_EQ(effect->liveParticles().size(), 3u);
    // The velocity is already set while a particle waits; the direction is a unit vector along y,
    // so velocity.y equals the speed.
    for (CParticle3D* p : effect->liveParticles()) {
        EXPECT_FALSE(p->started);
        EXPECT_NEAR(p->color.a, 0.1f, 1e-6f);
        EXPECT_GE(p->speed, 10.0f);
        EXPECT_LT(p->speed, 20.0f);
        EXPECT_FLOAT_EQ(p->velocity.y, p->speed);
    }
    effect->update(0.01f);  // the first release is due
    int started = 0;
    for (CParticle3D* p : effect->liveParticles())
        started += p->started;
    EXPECT_EQ(started, 1);
    CParticle3D* first = effect->liveParticles().front();
    ASSERT_NE(first->light, nullptr);
    EXPECT_EQ(spy.lightCount(), 1);
    const float* light = first->light->parameterBlock();
    EXPECT_EQ(light[9], 15.0f);                                        // scale
    EXPECT_FLOAT_EQ(light[8], std::min(1.0f, 2.0f * first->color.a));  // intensity follows the alpha
    // Where the particle stood before this step's move.
    EXPECT_EQ(light[0], first->position.x);
    // The light is placed before the particle moves, so it trails by one step: at a speed of 15,
    // by 0.15.
    EXPECT_NEAR(light[1], first->position.y - first->velocity.y * 0.01f, 1e-5f);
    EXPECT_EQ(light[4], 1.5f);
    // The release has set the timer again, to a wait of at most 0.1 s for the next particle.
    EXPECT_GT(effect->releaseTimer, 0.0f);
    EXPECT_LE(effect->releaseTimer, 0.1f);

    // The limit of 100 steps, 5 s in all, makes the test fail instead of hang if a particle never
    // ends.
    for (int i = 0; i < 100 && !effect->liveParticles().empty(); ++i)
        effect->update(0.05f);
    EXPECT_TRUE(effect->liveParticles().empty());
    EXPECT_EQ(spy.lightCount(), 0);  // each light went with its particle
    EXPECT_EQ(first->light, nullptr);
}

// While it waits, the particle's position is an offset from the anchor. Release adds the anchor's
// place and drops the pointer, so the particle then flies free; until then the anchor has to stay
// alive.
TEST_F(ParticleSystemTest, AnchoredStreamsLeaveTheirAnchorAlongTheEmittersDirection)
{
    auto effect = effectOf("texture=gfx/spark\n");
    Vector3D anchor(5, 6, 7);
    const float cosine = 0.0f, sine = 1.0f;  // a quarter turn: (0, -1) becomes (1, 0)
    effect->emitStreamAnchored(1, Color(1.0f, 1.0f, 1.0f, 1.0f), &anchor, &cosine, &sine);
    CParticle3D* p = effect->liveParticles().front();
    EXPECT_EQ(p->anchor, &anchor);
    // Copied before the update, since release turns the stored offset into a world position.
    const Vector3D offset = p->position;
    effect->update(0.01f);
    ASSERT_TRUE(p->started);
    EXPECT_EQ(p->anchor, nullptr);
    EXPECT_NEAR(p->velocity.x, p->speed, 1e-4f);
    EXPECT_NEAR(p->velocity.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p->position.x, 5 + offset.x + p->velocity.x * 0.01f, 1e-4f);
    EXPECT_NEAR(p->position.z, 7 + offset.z, 1e-4f);
}

TEST_F(ParticleSystemTest, JetsAndGrowingParticles)
{
    auto effect = effectOf("texture=gfx/spark\n");
    const Vector3D offset(2, 1, 0);
    // Emits two particles on each side, the -1 side first. The offset is mirrored for that side,
    // giving (8, 9) against (12, 11), and also serves as the velocity in x and y.
    effect->emitJets(2, Color(1.0f, 1.0f, 1.0f, 1.0f), Vector3D(10, 10, 0), &offset);
    ASSERT_EQ(effect->liveParticles().size(), 4u);
    int i = 0;
    for (CParticle3D* p : effect->liveParticles()) {
        const float side = i++ < 2 ? -1.0f : 1.0f;
        EXPECT_EQ(p->position, Vector3D(10 + 2 * side, 10 + side, 0));
        EXPECT_EQ(p->velocity, Vector3D(2 * side, side, 1.3f));
        EXPECT_EQ(p->spin.y, side < 0 ? 150.0f : -150.0f);
        EXPECT_EQ(p->scale.x, 0.5f);
    }
    effect->update(0.25f);
    // Jet particles start at half size and grow by 2 per second, so 0.25 s brings them to 1.
    EXPECT_FLOAT_EQ(effect->liveParticles().front()->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(effect->liveParticles().front()->scale.y, 1.0f);

    auto grow = effectOf("texture=gfx/spark\n");
    CTexture* ring = textureNamed("gfx/ring");
    // The texture passed in replaces the effect's own for this particle.
    grow->emitGrowing(ring, Vector3D(), nullptr, nullptr, 0.5f);
    CParticle3D* g = grow->liveParticles().front();
    EXPECT_EQ(g->texture, ring);
    grow->update(0.5f);
    EXPECT_FLOAT_EQ(g->scale.x, 1.5f);
    // In half a second the alpha loses 0.25; at the usual 5 per second the particle would already
    // be invisible.
    EXPECT_FLOAT_EQ(g->color.a, 0.75f);
}

}  // namespace
