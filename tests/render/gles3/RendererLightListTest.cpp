/*
 * Checks the renderer's light list through its results: the count, the owner a light reports, the
 * change flag and the exact log text. A light enters by createLight or addLight and leaves by a
 * remove, which keeps the object, by a delete, which destroys it, or by its own destructor. Lights
 * on the stack must therefore be out of the list before it is deleted. The last test covers
 * drawing modes and the order in which a surface change reaches the activity.
 */
#include "CEGL20Renderer.h"
#include "FakeGLHosts.h"
#include "Light.h"
#include "RecordingRenderer.h"
#include "StderrCapture.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

namespace {

// Starts each log line about lights; the expected texts are built on it.
const std::string tag = "TAG: TalvenordixGameEngine\t";

// The activity is declared before base, which takes its address, and so is also destroyed after
// it.
class LightList : public ::testing::Test
{
protected:
    FakeWindow window;
    TestActivity activity;
    RecordingRenderer base{&activity, 1280, 720};
};

// An activity that records the order in which the renderer reaches it.
class OrderActivity : public TestActivity
{
public:
    // Records the call and does not pass it on to TestActivity.
    void onSurfaceChanged(int width, int height) override
    {
        order.push_back("onSurfaceChanged " + std::to_string(width) + "x" + std::to_string(height));
    }
    void updateViewport(int width, int height) override
    {
        order.push_back("updateViewport " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::vector<std::string> order;
};

}  // namespace

TEST_F(LightList, TheListIsFullAtItsCapacityWithoutALogLine)
{
    struct Case
    {
        // The same checks run on the state renderer with room for 16 lights and on the GL renderer
        // with room for 8.
        CStateRenderer* renderer;
        unsigned capacity;
    };
    HeadlessRenderer gl(&activity);
    for (Case c : {Case{&base, 16u}, Case{gl.renderer, 8u}}) {
        SCOPED_TRACE(c.capacity);
        for (unsigned i = 0; i < c.capacity; ++i)
            ASSERT_NE(c.renderer->createLight(), nullptr);
        StderrCapture capture;
        // Filling the list may have raised the flag, so it is zeroed before the refused calls.
        lightsChangedFlag = 0;
        EXPECT_EQ(c.renderer->createLight(), nullptr);
        Light extra(1.0f, 0.0f, 0.0f);
        lightsChangedFlag = 0;
        // A refused light is in no list, so deleteAllLights below does not touch this stack
        // object.
        EXPECT_FALSE(c.renderer->addLight(&extra));
        EXPECT_EQ(capture.text(), "");
        EXPECT_EQ(lightsChangedFlag, 0);
        EXPECT_EQ(c.renderer->lightCount(), static_cast<int>(c.capacity));
        c.renderer->deleteAllLights();
    }
}

TEST_F(LightList, CreatedAndAddedLightsAreLoggedAndCounted)
{
    StderrCapture capture;
    base.createLight();
    Light red(1.0f, 0.5f, 0.0f);
    red.setIntensity(2.5f);
    EXPECT_TRUE(base.addLight(&red));
    EXPECT_EQ(red.getOwner(), &base);
    // Colours are logged as whole numbers cut off, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(capture.text(),
              tag + "create new Light: color:255 255 255intensity: 1.000000\n" + tag + "now has 1lights\n" + tag +
                  "add new Light: color:255 127 0intensity: 2.500000\n" + tag + "now has 2lights\n");
    // red lives on the stack and has to leave before deleteAllLights destroys what is listed.
    base.removeLight(&red);
    EXPECT_EQ(red.getOwner(), nullptr);
    base.deleteAllLights();
}

TEST_F(LightList, ALightAddedTwiceHasTwoEntriesThatOneRemoveTakesOut)
{
    Light light(1.0f, 1.0f, 1.0f);
    base.addLight(&light);
    base.addLight(&light);
    EXPECT_EQ(base.lightCount(), 2);
    StderrCapture capture;
    base.removeLight(&light);
    EXPECT_EQ(base.lightCount(), 0);
    EXPECT_EQ(capture.text(), tag + "remove Light now has 0lights\n");

    // Destroying the list destroys such a light once.
    Light* twice = new Light(1.0f, 1.0f, 1.0f);
    base.addLight(twice);
    base.addLight(twice);
    base.deleteAllLights();
    EXPECT_EQ(base.lightCount(), 0);
}

TEST_F(LightList, RemovingAllFromAnEmptyListStillLogsAndFlags)
{
    lightsChangedFlag = 0;
    StderrCapture capture;
    base.removeAllLights();
    EXPECT_EQ(capture.text(), tag + "remove all Light now has 0lights\n");
    EXPECT_EQ(lightsChangedFlag, 1);
    // Null is ignored without a log line, so the text captured so far stays the same.
    base.removeLight(nullptr);
    base.deleteLight(nullptr);
    EXPECT_EQ(capture.text(), tag + "remove all Light now has 0lights\n");
}

TEST_F(LightList, ClearLightsDestroysOwnedLightsWithoutCallingBack)
{
    // On the heap, since clearLights destroys the listed lights. The second is listed twice and
    // must still be destroyed just once.
    Light* first = new Light(1.0f, 1.0f, 1.0f);
    Light* second = new Light(0.0f, 1.0f, 1.0f);
    base.addLight(first);
    base.addLight(second);
    base.addLight(second);
    // Moves the mode to 1, so the -1 expected below has to come from clearLights.
    base.begin2D();
    StderrCapture capture;
    base.clearLights();
    EXPECT_EQ(base.lightCount(), 0);
    EXPECT_EQ(capture.text(), "");  // no removeLight from the destructors
    EXPECT_EQ(base.getDrawingMode(), -1);
    EXPECT_EQ(base.getCamera(), nullptr);
}

TEST_F(LightList, DeleteLightDestroysItAndALightsDestructorLeavesItsList)
{
    Light* doomed = base.createLight();
    StderrCapture capture;
    base.deleteLight(doomed);
    EXPECT_EQ(capture.text(), tag + "delete Light now has 0lights\n");

    Light* leaving = new Light(1.0f, 1.0f, 1.0f);
    base.addLight(leaving);
    // The destructor takes the light out of its owner's list, which would otherwise keep a
    // dangling entry.
    delete leaving;
    EXPECT_EQ(base.lightCount(), 0);
}

TEST(RendererModes, Begin2DSwitchesOnceAndSurfaceChangesReachTheActivityInOrder)
{
    FakeWindow window;
    OrderActivity activity;
    RecordingRenderer base(&activity, 1280, 720);
    EXPECT_TRUE(base.begin2D());
    EXPECT_FALSE(base.begin2D());
    EXPECT_EQ(base.getDrawingMode(), 1);
    // Setting no camera does not leave the 2D mode.
    base.setCamera(nullptr);
    EXPECT_EQ(base.getDrawingMode(), 1);

    StderrCapture capture;
    // The qualified name calls CStateRenderer's own version, whatever RecordingRenderer overrides.
    base.CStateRenderer::onSurfaceChanged(800, 600);
    EXPECT_EQ(capture.text(), "TAG: Renderer: \tonSurfaceChanged 800x600\n");
    EXPECT_EQ(activity.order, (std::vector<std::string>{"onSurfaceChanged 800x600", "updateViewport 800x600"}));
    EXPECT_EQ(base.getSurface()->width, 800);

    HeadlessRenderer gl(&activity);
    EXPECT_TRUE(gl.renderer->begin2D());
    EXPECT_TRUE(gl.renderer->begin2D());  // the GL renderer answers true in every case
    EXPECT_EQ(gl.renderer->getBoundVertexBuffer(), nullptr);
}
