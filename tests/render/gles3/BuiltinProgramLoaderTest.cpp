// Which files a built-in program's loader takes, over a recording GL behind fake hosts.
#include "CEGL20Renderer.h"
#include "CShaderProgram.h"
#include "FakeGLHosts.h"
#include "ShaderPrelude.h"
#include "TempFolder.h"
#include "TestActivity.h"

#include <gtest/gtest.h>

#include <string>

using namespace GLFunctionTable;

namespace {

// The renderer's start-up raises the shadow globals; each test starts from their start values.
class BuiltinProgramLoader : public ::testing::Test
{
protected:
    void TearDown() override
    {
        shadowQuality = -1;
        maxShadowQuality = 2;
        shadowSupport = 1;
    }
};

}  // namespace

TEST_F(BuiltinProgramLoader, SpirvBinariesOnlyAsAPairAndOnlyWhereTheContextTakesThem)
{
    struct Case
    {
        const char* what;
        bool vertexBinary, fragmentBinary, contextTakesSpirv;
        int binaries;  // glShaderBinary calls of the 2D program
    } cases[] = {
        {"both binaries, SPIR-V listed", true, true, true, 2},
        {"only the vertex binary", true, false, true, 0},
        {"only the fragment binary", false, true, true, 0},
        {"both binaries, SPIR-V not listed", true, true, false, 0},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        writeFileBytes(folder / "shader/vertexShaderCode2D.vert", "void main() {}\n");
        writeFileBytes(folder / "shader/vertexShaderCode2D.frag", "void main() {}\n");
        if (c.vertexBinary)
            writeFileBytes(folder / "shader/vertexShaderCode2D.vert.spv", std::string("\x03\x02\x23\x07", 4));
        if (c.fragmentBinary)
            writeFileBytes(folder / "shader/vertexShaderCode2D.frag.spv", std::string("\x03\x02\x23\x07", 4));
        CurrentDirectory inFolder(folder.path());

        HeadlessGL headless;
        TestActivity activity;
        CEGL20Renderer gl(&activity);
        ASSERT_NE(gl.getSurface(), nullptr) << c.what;

        // This context offers the binary entry points; it lists SPIR-V when the case says so.
        glSpecializeShaderARB =
            reinterpret_cast<glSpecializeShaderARBFunction>(headless.gl.address("glSpecializeShaderARB"));
        headless.gl.integers[GL_NUM_SHADER_BINARY_FORMATS] = 1;
        headless.gl.integers[GL_SHADER_BINARY_FORMATS] = c.contextTakesSpirv ? GL_SHADER_BINARY_FORMAT_SPIR_V : 0x1234;
        headless.gl.clear();
        ASSERT_NE(gl.loadBuiltinProgram(BuiltinProgram::program2D), nullptr) << c.what;
        EXPECT_EQ(headless.gl.count("glShaderBinary"), c.binaries) << c.what;
        EXPECT_EQ(headless.gl.count("glShaderSource"), c.binaries ? 0 : 2) << c.what;
    }
}

TEST_F(BuiltinProgramLoader, VariantDefinesAreEmptyAfterEveryVariantLoader)
{
    TempFolder folder;
    CurrentDirectory inFolder(folder.path());
    HeadlessGL headless;
    TestActivity activity;
    CEGL20Renderer gl(&activity);
    ASSERT_NE(gl.getSurface(), nullptr);

    const BuiltinProgram variants[] = {BuiltinProgram::program3DNoTexCoords, BuiltinProgram::program3DBones,
                                       BuiltinProgram::program3DNoTexCoordsBones, BuiltinProgram::depthBones};
    for (BuiltinProgram variant : variants) {
        gl.variantDefines = "#define LEFTOVER\n";
        gl.loadBuiltinProgram(variant);
        EXPECT_TRUE(gl.variantDefines.empty()) << static_cast<int>(variant);
    }
    // The same after a failure: the bone variants have no built-in sources and no files here.
    EXPECT_EQ(program3DBones, nullptr);
    EXPECT_TRUE(gl.variantDefines.empty());
}
