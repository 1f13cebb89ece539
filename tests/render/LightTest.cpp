// Lights: the parameter block, the lights-changed flag, shadow passes and their matrices, and
// the upload of lights and fog through the recording GL table.
#include "CCamera.h"
#include "CEGL20Renderer.h"
#include "CFog.h"
#include "CRenderTarget.h"
#include "CShaderProgram.h"
#include "CTexture.h"
#include "FakeGLHosts.h"
#include "Frustum.h"
#include "Light.h"
#include "TestActivity.h"
#include "Tooltypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>

namespace {

// A GL renderer whose shadow render targets are table entries with a named depth texture, so the
// shadow passes and the upload run without real framebuffers.
class ShadowMapRenderer : public CEGL20Renderer
{
public:
    explicit ShadowMapRenderer(GameActivity* activity) : CEGL20Renderer(activity) {}

    // Claims the first free entry of the inherited table and fills it with made-up names, or
    // returns null when maps are refused or the table is full. The counter rises before the
    // refusal check, so it counts requests, not maps that were made.
    CRenderTarget* createShadowRenderTarget(int width, int height) override
    {
        ++shadowMapsMade;
        if (refuseShadowMaps)
            return nullptr;
        for (int i = 0; i < renderTargetTableSize; ++i) {
            CRenderTarget* target = renderTargetEntry(i);
            if (!target->isFree)
                continue;
            target->isFree = false;
            // Each entry gets its own non-zero names: entry 0 has id 1, framebuffer 100 and depth
            // texture 200. The slot test relies on distinct texture names to tell which light's
            // map was bound.
            target->id = i + 1;
            target->width = width;
            target->height = height;
            target->framebuffer = 100 + i;
            target->depthTexture = new CTexture();
            target->depthTexture->glId = 200 + i;
            return target;
        }
        return nullptr;
    }

    int shadowMapsMade = 0;
    bool refuseShadowMaps = false;
};

// The values of the vector and matrix uniforms, by location (the recorder keeps only "p" for
// a pointer); each call is still recorded.
struct UniformValues
{
    // Holds the last upload for each location. A location missing here was not uploaded since the
    // last clear, which tests must check with count(), because operator[] would insert an empty
    // vector.
    std::map<GLint, std::vector<float>> values;
    GLFunctionTable::glUniform3fvFunction recorded3 = nullptr;
    GLFunctionTable::glUniform4fvFunction recorded4 = nullptr;
    GLFunctionTable::glUniformMatrix4fvFunction recordedMatrix = nullptr;
    // The GL table takes plain function pointers, so the lambdas below cannot capture this and
    // reach the object through a static instead. Only one instance can therefore be in place at a
    // time.
    static UniformValues* current;

    // Puts itself in front of the recorder. The old pointers have to be saved before the table is
    // overwritten, otherwise each hook would forward to itself without end.
    UniformValues()
    {
        using namespace GLFunctionTable;
        current = this;
        recorded3 = glUniform3fv;
        recorded4 = glUniform4fv;
        recordedMatrix = glUniformMatrix4fv;
        glUniform3fv = [](GLint location, GLsizei count, const GLfloat* v) {
            // Here count is a number of vectors, not of floats, hence the factor 3. The floats are
            // copied during the call, as the caller's array may change or go away afterwards.
            current->values[location].assign(v, v + 3 * count);
            current->recorded3(location, count, v);
        };
        glUniform4fv = [](GLint location, GLsizei count, const GLfloat* v) {
            current->values[location].assign(v, v + 4 * count);
            current->recorded4(location, count, v);
        };
        glUniformMatrix4fv = [](GLint location, GLsizei count, GLboolean transpose, const GLfloat* v) {
            // Elements are kept in the order they were sent, whatever the transpose argument says.
            current->values[location].assign(v, v + 16 * count);
            current->recordedMatrix(location, count, transpose, v);
        };
    }
    // Puts the recorder's own functions back, so nothing calls a hook after current has become
    // null.
    ~UniformValues()
    {
        GLFunctionTable::glUniform3fv = recorded3;
        GLFunctionTable::glUniform4fv = recorded4;
        GLFunctionTable::glUniformMatrix4fv = recordedMatrix;
        current = nullptr;
    }
};
UniformValues* UniformValues::current = nullptr;

// Gives each test a fresh renderer on a recording GL table. Lights added to the renderer are
// deleted by the fixture unless the test takes them out, so a test frees only the lights it still
// owns.
class Lights : public ::testing::Test
{
protected:
    Lights()
    {
        windowedFlag = 1;
        r = new ShadowMapRenderer(&activity);
        ::renderer = r;
        capture = std::make_unique<UniformValues>();  // after the start-up filled the GL table
        // Drops the calls made by the renderer's start-up, so that counts and call lists in a test
        // cover only what the test did. The flag below is global and would otherwise carry over
        // from an earlier test.
        gl.clear();
        lightsChangedFlag = 0;
    }
    ~Lights() override
    {
        // The lights go while the renderer that lists them still exists. The hooks are then
        // removed while the GL table's recorder is alive, and the global pointer is cleared before
        // its object is deleted.
        r->deleteAllLights();
        capture.reset();
        ::renderer = nullptr;
        delete r;
    }

    // Gives the current program the light and fog uniforms at locations 1 to 21.
    void giveLightUniforms(CShaderProgram* program)
    {
        ShaderLocations& loc = program->loc;
        // Locations are handed out in list order: lightPos gets 1, enableFog 7 and
        // depthBiasMatrix3 13. The order must stay the same as in the enum of locations below.
        int next = 1;
        for (int32_t* location : {&loc.lightPos, &loc.lightPosFrag, &loc.lightProp, &loc.lightCount, &loc.enableLight,
                                  &loc.ambienteColor, &loc.enableFog, &loc.fogStart, &loc.fogEnd, &loc.fogColor,
                                  &loc.depthBiasMatrix, &loc.depthBiasMatrix2, &loc.depthBiasMatrix3})
            *location = next++;
    }

    // Members are built in this order and destroyed in reverse. The window, activity and GL table
    // thus exist before the constructor body makes the renderer and outlive its deletion in the
    // destructor body, and headless must come before the reference gl into it.
    FakeWindow window;
    TestActivity activity;
    HeadlessGL headless;
    RecordingGL& gl = headless.gl;
    ShadowMapRenderer* r = nullptr;
    std::unique_ptr<UniformValues> capture;
    UniformValues& uniforms() { return *capture; }
};

// Uniform locations that giveLightUniforms hands out.
enum : GLint
{
    // Later names count up from 1 in step with giveLightUniforms. The fog test spells locations 7,
    // 8 and 9 out in its expected strings, so a reordering has to change those too.
    lightPosAt = 1,
    lightPosFragAt,
    lightPropAt,
    lightCountAt,
    enableLightAt,
    ambientAt,
    enableFogAt,
    fogStartAt,
    fogEndAt,
    fogColorAt,
    shadowMatrixAt,
    shadowMatrix2At,
    shadowMatrix3At
};

// Makes a white light that can cast a shadow, with update interval 0. The caller owns it until it
// is handed to addLight.
Light* directionalLight(float size = 512.0f)
{
    Light* light = new Light(1.0f, 1.0f, 1.0f);
    light->setPositional(false);
    light->setShadowMapSize(static_cast<int>(size), 0.0f);
    return light;
}

// Compares with an absolute tolerance, because a relative one is useless for elements that should
// be 0 but carry rounding noise. For large elements it is strict: near 500 neighbouring floats lie
// about 0.00003 apart, so the values must be identical. The array reference makes the compiler
// reject any length but 16.
void expectMatrix(const Matrix4& actual, const float (&expected)[16], const char* what)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected[i], 1e-6f) << what << " element " << i;
}

}  // namespace

// Pins the layout that the setters write and the upload copies from. Floats 0 to 3 are the
// position and the positional switch, 4 to 7 the colour, 8 the intensity, 16 and 17 the shadow
// intensity and bias, 20 to 22 the direction and 23 half the cone angle.
TEST(LightBlock, ANewLightHasTheDocumentedBlock)
{
    Light light(0.25f, 0.5f, 0.75f);
    // 24 floats of 4 bytes. The upload splits them into one vec4 of position and five vec4 of
    // properties, so a changed size affects the shaders' side as well.
    static_assert(sizeof(float) * Light::parameterCount == 96, "the block is 96 bytes");
    const float expected[Light::parameterCount] = {0, 0, 0, 1, 0.25f, 0.5f,    0.75f, 0, 1, 0, 1, 0,
                                                   0, 0, 0, 0, 1,     0.0005f, 0,     0, 0, 0, 0, 0};
    for (int i = 0; i < Light::parameterCount; ++i)
        EXPECT_FLOAT_EQ(light.parameterBlock()[i], expected[i]) << "float " << i;
    EXPECT_FALSE(light.isDirectional());
    EXPECT_TRUE(light.isEnabled());
    EXPECT_EQ(light.getShadowMapSize(), 1024);
    // The default projection is the orthographic box (-50, 50, -50, 50, 100, 2000).
    Matrix4 ortho;
    ortho.setOrtho(-50, 50, -50, 50, 100, 2000);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(light.getProjection().m[i], ortho.m[i]);
    ASSERT_NE(light.getFrustum(), nullptr);
}

// Runs each setter on a fresh light and checks the flag and the listed floats; floats that are not
// listed are not checked. Some values are derived: an angle of 60 is stored as its half, 30, and
// (0, 3, -4) has length 5 and becomes (0, 0.6, -0.8). A zero direction stays zero instead of being
// divided by its length.
TEST(LightBlock, SettersWriteTheirFloatsAndRaiseTheFlagUnlessTheyOnlyTouchTheShadowMap)
{
    struct Case
    {
        const char* what;
        std::function<void(Light&)> set;
        std::map<int, float> floats;  // index -> value after the setter
        bool raisesFlag;
    } cases[] = {
        {"position", [](Light& l) { l.setPosition(1, 2, 3); }, {{0, 1}, {1, 2}, {2, 3}}, true},
        {"move twice",
         [](Light& l) {
             // Moves add up, and both overloads do the same: from the origin, (1, 2, 3) and then
             // (1, 1, 1) give (2, 3, 4).
             l.move(1, 2, 3);
             l.move(Vector3D(1, 1, 1));
         },
         {{0, 2}, {1, 3}, {2, 4}},
         true},
        {"directional", [](Light& l) { l.setPositional(false); }, {{3, 0}, {10, 0}}, true},
        {"positional again",
         [](Light& l) {
             // A new light is already positional, so it is switched off first to make the second
             // call a real change. Floats 3 and 10 switch together.
             l.setPositional(false);
             l.setPositional(true);
         },
         {{3, 1}, {10, 1}},
         true},
        {"colour",
         [](Light& l) { l.setColor(Vector3D(0.1f, 0.2f, 0.3f)); },
         {{4, 0.1f}, {5, 0.2f}, {6, 0.3f}, {7, 0}},
         true},
        {"intensity", [](Light& l) { l.setIntensity(2.5f); }, {{8, 2.5f}}, true},
        {"scale", [](Light& l) { l.setScale(0.01f); }, {{9, 0.01f}}, true},
        {"cone angle 60", [](Light& l) { l.setAngle(60); }, {{23, 30}}, true},
        {"direction normalised", [](Light& l) { l.setDirection(0, 3, -4); }, {{20, 0}, {21, 0.6f}, {22, -0.8f}}, true},
        {"zero direction", [](Light& l) { l.setDirection(0, 0, 0); }, {{20, 0}, {21, 0}, {22, 0}}, true},
        {"shadow colour",
         [](Light& l) { l.setShadowColor(0.1f, 0.2f, 0.3f); },
         {{12, 0.1f}, {13, 0.2f}, {14, 0.3f}},
         true},
        {"shadow intensity", [](Light& l) { l.setShadowIntensity(0.4f); }, {{16, 0.4f}}, true},
        {"shadow bias", [](Light& l) { l.setShadowBias(0.01f); }, {{17, 0.01f}}, false},
        {"shadow map size", [](Light& l) { l.setShadowMapSize(512, 0.5f); }, {}, false},
        {"ortho box", [](Light& l) { l.setOrtho(10, 20, 1, 50); }, {}, true},
        {"perspective", [](Light& l) { l.setPerspective(60, 1, 50); }, {}, true},
        {"disable", [](Light& l) { l.disable(); }, {}, true},
        {"enable while enabled", [](Light& l) { l.enable(); }, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Light light(1.0f, 1.0f, 1.0f);
        // Cleared after the light is built, so that only the setter under test can raise it.
        lightsChangedFlag = 0;
        c.set(light);
        EXPECT_EQ(lightsChangedFlag, c.raisesFlag ? 1 : 0);
        // With an empty map nothing is compared here, so the projection, map size and switch cases
        // test the flag alone.
        for (const auto& [index, value] : c.floats)
            EXPECT_FLOAT_EQ(light.parameterBlock()[index], value) << "float " << index;
    }

    Light light(1.0f, 1.0f, 1.0f);
    light.move(1, 2, 3);
    EXPECT_FLOAT_EQ(light.getPosition().z, 3.0f);
    lightsChangedFlag = 0;
    light.disable();
    light.disable();
    EXPECT_FALSE(light.isEnabled());
    // The first disable was a real change and raised the flag, so it has to be cleared before the
    // repeated call can be judged.
    lightsChangedFlag = 0;
    light.disable();
    EXPECT_EQ(lightsChangedFlag, 0) << "an unchanged switch is no change";
}

TEST(LightBlock, FogFormsKeepTheirColourAndRange)
{
    CFog linear(Vector3D(0.1f, 0.2f, 0.3f), 5.0f, 50.0f);
    EXPECT_EQ(linear.mode, 0x2601);
    // The colour was given as three floats; the fog adds the alpha of 1 itself.
    const float colour[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(linear.color[i], colour[i]);
    EXPECT_FLOAT_EQ(linear.start, 5.0f);
    EXPECT_FLOAT_EQ(linear.end, 50.0f);
    EXPECT_FLOAT_EQ(linear.density, 1.0f);

    // A density fog can still be handed to setFog: its colour exists and its range fogs nothing.
    CFog dense(0.3f, true);
    EXPECT_EQ(dense.mode, -1);
    EXPECT_FLOAT_EQ(dense.density, 0.3f);
    // A fatal check, since the next line reads through the pointer.
    ASSERT_NE(dense.color, nullptr);
    EXPECT_FLOAT_EQ(dense.color[3], 1.0f);
    EXPECT_FLOAT_EQ(dense.start, dense.end);
}

// Deleting a light must also take it off the renderer's list, or the fixture's deleteAllLights
// would later meet a dead pointer. The raised flag makes the next bind upload the lights without
// it.
TEST_F(Lights, ALightLeavesItsOwnersListWhenDeleted)
{
    Light* light = new Light(1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(r->addLight(light));
    lightsChangedFlag = 0;
    delete light;
    EXPECT_EQ(r->lightCount(), 0);
    EXPECT_EQ(lightsChangedFlag, 1);
}

// Binding the program that is already current does nothing and returns false, unless the
// lights-changed flag is up; then it binds, uploads and clears the flag. The cases share one light
// and one list and build on each other, so their order matters.
TEST_F(Lights, UseProgramUploadsAgainAfterEveryKindOfLightChange)
{
    r->setLightingEnabled(true);
    giveLightUniforms(program3D);
    Light* light = r->createLight();
    // Makes program3D current before the first case; otherwise the bind that should do nothing
    // would be a real program change.
    r->useProgram(program3D);
    struct Case
    {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a setter", [&] { light->setIntensity(0.5f); }},
        {"disabling", [&] { light->disable(); }},
        {"adding", [&] { r->addLight(new Light(0.0f, 1.0f, 0.0f)); }},
        {"removing", [&] { r->removeLight(light); }},
        {"deleting all", [&] { r->deleteAllLights(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lightsChangedFlag = 0;
        gl.clear();
        EXPECT_FALSE(r->useProgram(program3D)) << "no change, no bind";
        // Only the flag can cause the upload that follows, because the program stays the same.
        c.change();
        EXPECT_EQ(lightsChangedFlag, 1);
        EXPECT_TRUE(r->useProgram(program3D));
        EXPECT_EQ(lightsChangedFlag, 0);
        EXPECT_EQ(gl.count("glUseProgram"), 1);
        EXPECT_EQ(gl.count("glUniform1i"), 3) << "enableFog, lightCount and enableLight";
        // The switch follows setLightingEnabled and not the number of lights: it is still 1 in the
        // last case, when the list is empty.
        EXPECT_TRUE(gl.has("glUniform1i " + std::to_string(enableLightAt) + " 1"));
        // The upload has used up the flag, so a second bind is idle again.
        EXPECT_FALSE(r->useProgram(program3D));
    }
    delete light;  // removed from the list above, so its own
}


// The disabled light stands between the two enabled ones, so a gap left for it, or a wrong order,
// would show in the compared arrays.
TEST_F(Lights, TheUploadSendsTheEnabledLightsInListOrder)
{
    r->setLightingEnabled(true);
    giveLightUniforms(program3D);
    Light* red = new Light(1.0f, 0.0f, 0.0f);
    Light* hidden = new Light(0.0f, 1.0f, 0.0f);
    Light* blue = new Light(0.0f, 0.0f, 1.0f);
    hidden->disable();
    red->setPosition(1, 2, 3);
    blue->setPositional(false);
    blue->setDirection(0, 0, -2);
    // Stored as 20 in the last float of the block, which gives the end of the copied range a value
    // other than 0.
    blue->setAngle(40);
    for (Light* light : {red, hidden, blue})
        r->addLight(light);
    r->setAmbientColor(0.1f, 0.2f, 0.3f);
    r->useProgram(program3D);

    // The fourth float of each position is the positional switch: 1 for red, 0 for the directional
    // blue light.
    EXPECT_EQ(uniforms().values[lightPosAt], (std::vector<float>{1, 2, 3, 1, 0, 0, 0, 0}));
    EXPECT_EQ(uniforms().values[lightPosFragAt], uniforms().values[lightPosAt]);
    const std::vector<float> properties = uniforms().values[lightPropAt];
    ASSERT_EQ(properties.size(), 40u) << "five vec4 per enabled light";
    // Floats 4 to 23 of each block are sent unchanged, 20 per light. Red fills the first half and
    // blue follows directly.
    EXPECT_EQ(std::vector<float>(properties.begin(), properties.begin() + 20),
              std::vector<float>(red->parameterBlock() + 4, red->parameterBlock() + 24));
    EXPECT_EQ(std::vector<float>(properties.begin() + 20, properties.end()),
              std::vector<float>(blue->parameterBlock() + 4, blue->parameterBlock() + 24));
    // Counts the enabled lights, not the three in the list.
    EXPECT_TRUE(gl.has("glUniform1i " + std::to_string(lightCountAt) + " 2"));
    EXPECT_EQ(uniforms().values[ambientAt], (std::vector<float>{0.1f, 0.2f, 0.3f}));

    // Lighting off: only the switch and the ambient colour.
    r->setLightingEnabled(false);
    gl.clear();
    // Called directly, so neither a raised flag nor a program change is needed to get an upload.
    r->uploadLightUniforms();
    EXPECT_EQ(gl.callsOf("glUniform1i"),
              (std::vector<std::string>{"glUniform1i " + std::to_string(enableFogAt) + " 0",
                                        "glUniform1i " + std::to_string(enableLightAt) + " 0"}));
    EXPECT_EQ(gl.count("glUniform4fv"), 0);
}

// Fog does not depend on the lights-changed flag here: each case changes the fog while another
// program is bound and then looks at what the bind of program3D sends.
TEST_F(Lights, FogReachesEveryProgramAtItsBind)
{
    giveLightUniforms(program3D);
    giveLightUniforms(program2D);
    CFog fog(0.5f, 0.25f, 1.0f, 12.0f, 70.0f);
    struct Case
    {
        const char* what;
        std::function<void()> state;
        std::vector<std::string> fogCalls;  // enableFog, fogStart, fogEnd (the colour is checked by value)
    } cases[] = {
        {"no fog", [&] { r->setFog(nullptr); }, {"glUniform1i 7 0"}},
        {"fog on", [&] { r->setFog(&fog); }, {"glUniform1i 7 1", "glUniform1f 8 12", "glUniform1f 9 70"}},
        {"fog switched off",
         [&] {
             r->setFog(&fog);
             r->enableFog(false);
         },
         {"glUniform1i 7 0", "glUniform1f 8 12", "glUniform1f 9 70"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaves program3D, so that binding it below is a real change and uploads even when no
        // light has changed.
        r->useProgram(program2D);
        c.state();
        // Forgets the colour of the previous case, which would otherwise hide a missing upload or
        // fake one.
        uniforms().values.clear();
        gl.clear();
        r->useProgram(program3D);
        // Integer calls are gathered first and float calls after them, so the result has the order
        // of the expected lists whatever order the calls came in.
        std::vector<std::string> calls = gl.callsOf("glUniform1i");
        for (const std::string& line : gl.callsOf("glUniform1f"))
            calls.push_back(line);
        // Drops the integer uniforms that are not the fog switch, such as the light count. Float
        // calls all stay, so an unexpected one fails the comparison.
        calls.erase(std::remove_if(calls.begin(), calls.end(),
                                   [](const std::string& line) {
                                       // Searching backwards from position 0 tests for a prefix.
                                       // The space after the 7 keeps locations such as 70 from
                                       // matching.
                                       return line.rfind("glUniform1i 7 ", 0) != 0 &&
                                           line.rfind("glUniform1f ", 0) != 0;
                                   }),
                    calls.end());
        EXPECT_EQ(calls, c.fogCalls);
        // Range and colour are sent together: with a fog set, even one switched off, both arrive,
        // and without a fog only the switch does.
        if (c.fogCalls.size() > 1)
            EXPECT_EQ(uniforms().values[fogColorAt], (std::vector<float>{0.5f, 0.25f, 1.0f}));
        else
            EXPECT_EQ(uniforms().values.count(fogColorAt), 0u);
    }
    // The fog is a local of this test and the renderer outlives it, so it is taken off before it
    // goes out of scope.
    r->setFog(nullptr);
}

// Forcing the pass does not help a positional light: it is turned away before a map is requested
// or the pass flag is raised.
TEST_F(Lights, APositionalLightDrawsNoShadowMap)
{
    Light light(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(Light::beginShadowPass(&light, true));
    EXPECT_EQ(r->shadowMapsMade, 0);
    EXPECT_EQ(light.getShadowMap(), nullptr);
    EXPECT_EQ(shadowPassFlag, 0);
}

// Walks one light through the reasons for a pass. Each pass that begins is closed by
// endShadowPass; one that returns false was never opened and must not be closed.
TEST_F(Lights, AShadowMapIsDrawnWhenDueForcedOrMoved)
{
    Light* light = directionalLight(512);
    r->addLight(light);
    ASSERT_TRUE(Light::beginShadowPass(light, false));
    ASSERT_NE(light->getShadowMap(), nullptr);
    EXPECT_EQ(light->getShadowMap()->width, 512);
    EXPECT_EQ(shadowPassFlag, 1);
    Light::endShadowPass();
    EXPECT_EQ(shadowPassFlag, 0);
    EXPECT_TRUE(Light::beginShadowPass(light, false)) << "interval 0: every pass";
    Light::endShadowPass();

    light->updateInterval = -1.0f;
    ASSERT_TRUE(Light::beginShadowPass(light, false));  // still due from the last interval
    Light::endShadowPass();
    EXPECT_FALSE(Light::beginShadowPass(light, false)) << "on request only";
    EXPECT_TRUE(Light::beginShadowPass(light, true)) << "forced";
    Light::endShadowPass();
    // Moving the light makes its map out of date, so a pass is due even with the negative interval
    // that otherwise waits for a request.
    light->move(1, 0, 0);
    EXPECT_TRUE(Light::beginShadowPass(light, false)) << "moved";
    Light::endShadowPass();
    // All five passes so far drew into the same map.
    EXPECT_EQ(r->shadowMapsMade, 1);

    // Another size makes the map anew; a refused map means no pass.
    CRenderTarget* old = light->getShadowMap();
    // The new size takes effect at the next pass, which gives up the old map before it asks for
    // another. If that request is refused, the light is left with no map instead of a pointer to
    // the freed entry.
    light->setShadowMapSize(256, 0.0f);
    r->refuseShadowMaps = true;
    EXPECT_FALSE(Light::beginShadowPass(light, true));
    EXPECT_EQ(light->getShadowMap(), nullptr);
    EXPECT_TRUE(old->isFree) << "the old map was deleted";
    r->refuseShadowMaps = false;
    // A refusal is not remembered; the next pass asks again.
    ASSERT_TRUE(Light::beginShadowPass(light, true));
    EXPECT_EQ(light->getShadowMap()->width, 256);
    Light::endShadowPass();
}

// With a map, each tick takes the elapsed time off the countdown and reports true once it runs
// out. From 0.25, steps of 0.1 leave 0.15 and 0.05, and the third goes below zero, is clamped to 0
// and reports due.
TEST_F(Lights, TheShadowCountdownRunsOnlyWithAMap)
{
    Light* light = directionalLight(64);
    r->addLight(light);
    EXPECT_FALSE(light->tickShadowUpdate(1.0f)) << "no map yet";
    ASSERT_TRUE(Light::beginShadowPass(light, false));
    Light::endShadowPass();
    light->updateCountdown = 0.25f;
    EXPECT_FALSE(light->tickShadowUpdate(0.1f));
    EXPECT_FALSE(light->tickShadowUpdate(0.1f));
    EXPECT_TRUE(light->tickShadowUpdate(0.1f));
    EXPECT_FLOAT_EQ(light->updateCountdown, 0.0f);
    // A negative countdown means no timed updates, so no amount of elapsed time makes the map due.
    light->updateCountdown = -1.0f;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(light->tickShadowUpdate(10.0f));
}

TEST_F(Lights, TheShadowPassDrawsFromTheLightsViewAndEndsOnThePostProcessingTarget)
{
    CCamera camera;
    r->setCamera(&camera);
    Light* light = directionalLight(512);
    r->addLight(light);
    // Looking down -z from (0, 0, 200) at the origin, a box 20 wide and high, depth 100 to 300.
    light->setPosition(0, 0, 200);
    light->lookAtPoint.set(0, 0, 0);
    light->upVector.set(0, 1, 0);
    light->setOrtho(10, 10, 100, 300);
    light->shadowCullMode = 1;
    // High entries are used because they are not marked as taken, and the shadow map goes into the
    // first free entry of the same table.
    CRenderTarget* postTarget = r->renderTargetEntry(40);
    postTarget->framebuffer = 77;
    r->setPostProcessSize(postTarget);
    CRenderTarget* other = r->renderTargetEntry(41);
    other->framebuffer = 78;
    // Bound so that the end of the pass can be told apart: going back to the previous target would
    // give this one, not postTarget.
    r->bindRenderTarget(other);

    lightsChangedFlag = 0;
    gl.clear();
    ASSERT_TRUE(Light::beginShadowPass(light, false));
    EXPECT_EQ(lightsChangedFlag, 1) << "a new shadow matrix is uploaded";
    // x and y scaled by 1/10, depth 100 to 300 onto -1 to 1, then into texture space: world
    // z = 0 lies at depth 0.5, z = 100 on the near plane (0), z = -100 on the far one (1).
    const float expected[16] = {0.05f, 0, 0, 0, 0, 0.05f, 0, 0, 0, 0, -0.005f, 0, 0.5f, 0.5f, 0.5f, 1};
    // Traced for depth: the view turns z into z - 200, the box maps that to -0.01 z, and halving
    // and adding 0.5 gives 0.5 - 0.005 z. The translation sits in elements 12 to 14.
    expectMatrix(light->getShadowMatrix(), expected, "shadow matrix");
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -200, 1};
    expectMatrix(light->getViewMatrix(), view, "view");
    // An outcode of 0 means inside every plane. The point at x = 20 lies beyond the half width of
    // 10.
    EXPECT_EQ(light->getFrustum()->outcode(Vector3D(0, 0, 0)), 0) << "the origin is inside the light's box";
    EXPECT_NE(light->getFrustum()->outcode(Vector3D(20, 0, 0)), 0);
    EXPECT_EQ(r->currentRenderTarget, light->getShadowMap());
    EXPECT_EQ(r->viewport[2], 512);
    EXPECT_EQ(r->cullMode, 1);
    EXPECT_EQ(r->getCurrentProgram(), programDepth);
    // The four switches sum to 0 when no colour channel is written, and to 4 once the pass has
    // ended and all are on again.
    EXPECT_EQ(r->colorMask[0] + r->colorMask[1] + r->colorMask[2] + r->colorMask[3], 0);
    expectMatrix(activity.projectionMatrix, light->getProjection().m, "projection handed on");
    EXPECT_TRUE(gl.has("glClear 256")) << "depth cleared";

    Light::endShadowPass();
    EXPECT_EQ(r->currentRenderTarget, postTarget) << "not the target bound before the pass";
    EXPECT_EQ(r->colorMask[0] + r->colorMask[1] + r->colorMask[2] + r->colorMask[3], 4);
    EXPECT_EQ(r->cullMode, 0);
    r->clearLights();
}

// Below the threshold the light keeps its last view; past it the view is rebuilt around the
// camera. The threshold is compared with a squared distance, so 100 * 100 stands for 100 units.
TEST_F(Lights, TheShadowViewFollowsTheCameraOnlyPastItsThreshold)
{
    CCamera camera;
    r->setCamera(&camera);
    Light* light = directionalLight(64);
    r->addLight(light);
    light->setPosition(100, 0, 100);
    // The pass is forced, so each call draws whatever the interval says and only the threshold
    // decides which view is used. A failed ASSERT leaves just the lambda, not the test.
    auto pass = [&](float cameraX) {
        camera.lookAt(Vector3D(cameraX, 0, 10), Vector3D(cameraX, 0, 0), Vector3D(0, 1, 0));
        ASSERT_TRUE(Light::beginShadowPass(light, true));
        Light::endShadowPass();
    };
    // Eye = position - look-at point + camera, centre = camera + follow offset.
    auto followedFrom = [](float cameraX) {
        // With the default look-at point (32, 0, -32) and the camera at (500, 0, 10), the eye is
        // (568, 0, 142) and the centre (550, 50, 10).
        Matrix4 view;
        Matrix4::setLookAt(Vector3D(100 - 32 + cameraX, 0, 100 + 32 + 10), Vector3D(cameraX + 50, 50, 10),
                           Vector3D(0, 0, 1), view);
        return view;
    };
    pass(0);
    Matrix4 own;
    Matrix4::setLookAt(Vector3D(100, 0, 100), Vector3D(32, 0, -32), Vector3D(0, 0, 1), own);
    expectMatrix(light->getViewMatrix(), own.m, "from the position to the look-at point");
    pass(500);
    expectMatrix(light->getViewMatrix(), own.m, "the default threshold never follows");

    light->followThreshold = 100.0f * 100.0f;
    // The camera has not moved since the previous pass, but no view has followed it yet, so there
    // is no earlier position to measure from.
    pass(500);
    expectMatrix(light->getViewMatrix(), followedFrom(500).m, "a new view follows at once");
    pass(590);
    expectMatrix(light->getViewMatrix(), followedFrom(500).m, "a move of 90 is not past 100");
    // Distance is measured from the camera position of the last followed view, 500, not from the
    // previous pass at 590: 110 squared is 12100, above 10000, while 90 squared is only 8100.
    pass(610);
    expectMatrix(light->getViewMatrix(), followedFrom(610).m, "a move of 110 is");
    r->clearLights();
}

TEST_F(Lights, ShadowSlotsFollowThePlaceAmongTheEnabledLights)
{
    r->setLightingEnabled(true);
    giveLightUniforms(program3D);
    CCamera camera;
    r->setCamera(&camera);
    // A disabled directional light first: the shaders see the next enabled light as light 0, so
    // its map and matrix take slot 0. The positional light after it is light 1 and takes no
    // slot; the directional light after that is light 2; a third directional light has no map
    // yet; a fourth enabled directional light is light 4, beyond the three slots.
    Light* hidden = directionalLight();
    Light* first = directionalLight(256);
    Light* point = new Light(1.0f, 0.0f, 0.0f);
    Light* second = directionalLight(128);
    Light* withoutMap = directionalLight(32);
    Light* beyond = directionalLight(64);
    for (Light* light : {hidden, first, point, second, withoutMap, beyond})
        ASSERT_TRUE(r->addLight(light));
    // The light to be hidden gets a map too, so it is left out below for being disabled and not
    // for lacking a map. The passes run before the disabling for that reason.
    for (Light* light : {hidden, first, second, beyond}) {
        light->setPosition(0, 0, 100);
        ASSERT_TRUE(Light::beginShadowPass(light, false));
        Light::endShadowPass();
    }
    hidden->disable();

    uniforms().values.clear();
    gl.clear();
    ASSERT_TRUE(r->useProgram(program3D));
    auto textureOf = [&](Light* light) { return r->getRenderTargetDepthTexture(light->getShadowMap())->glId; };
    // The texture unit is 8 plus the light's place among the enabled ones, so light 0 uses unit 8
    // and light 2 unit 10; unit 9 stays untouched.
    const std::vector<std::string> expectedBinds = {"glActiveTexture " + std::to_string(GL_TEXTURE0 + 8),
                                                    "glBindTexture 3553 " + std::to_string(textureOf(first)),
                                                    "glActiveTexture " + std::to_string(GL_TEXTURE0 + 10),
                                                    "glBindTexture 3553 " + std::to_string(textureOf(second))};
    std::vector<std::string> binds;
    for (const std::string& line : gl.calls)
        if (line.rfind("glActiveTexture", 0) == 0 || line.rfind("glBindTexture", 0) == 0)
            binds.push_back(line);
    // The whole list is compared, so a bind for the positional light, the one without a map or the
    // one beyond the slots would fail here.
    EXPECT_EQ(binds, expectedBinds);
    EXPECT_EQ(uniforms().values[shadowMatrixAt],
              std::vector<float>(first->getShadowMatrix().m, first->getShadowMatrix().m + 16));
    EXPECT_EQ(uniforms().values.count(shadowMatrix2At), 0u) << "light 1 is positional";
    EXPECT_EQ(uniforms().values[shadowMatrix3At],
              std::vector<float>(second->getShadowMatrix().m, second->getShadowMatrix().m + 16));
    // Six lights less the hidden one. Lights beyond the shadow slots still count and still shine.
    EXPECT_TRUE(gl.has("glUniform1i " + std::to_string(lightCountAt) + " 5"));

    // Disabling the first shadowed light moves the second one into slot 1 (light 1); the light
    // without a map becomes light 2 and gets the matrix that lights everything.
    first->disable();
    uniforms().values.clear();
    // Disabling raised the lights-changed flag, which is what makes this repeated bind of the same
    // program upload.
    ASSERT_TRUE(r->useProgram(program3D));
    EXPECT_EQ(uniforms().values.count(shadowMatrixAt), 0u) << "light 0 is positional now";
    EXPECT_EQ(uniforms().values[shadowMatrix2At],
              std::vector<float>(second->getShadowMatrix().m, second->getShadowMatrix().m + 16));
    EXPECT_EQ(uniforms().values[shadowMatrix3At], std::vector<float>(16, 0.0f));
    r->clearLights();
}
