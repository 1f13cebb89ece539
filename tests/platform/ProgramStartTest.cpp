// The built program as a person starts it from a terminal: its options, a start without a
// display, and the start-up errors that end it, each seen from outside the process (its exit
// code, its standard streams and its log).
#include "BuildSettings.h"
#include "ProgramProcess.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool hasSanitizerReport(const std::string& text)
{
    return text.find("Sanitizer") != std::string::npos || text.find("runtime error:") != std::string::npos;
}

TEST(ProgramStart, OptionsAnswerAndEndWithoutStartingTheGame)
{
    TempFolder home;
    // A display that would show the game: an option that started it would not end by itself.
    const std::vector<std::string> environment = programEnvironment(home.path(), {"SDL_VIDEODRIVER=offscreen"});
    const std::string version = std::string("quorvantix ") + QUORVANTIX_VERSION + "\n";
    const std::string usage = runProgram(builtProgram(), {"--help"}, environment, home.path(), 60).out;
    ASSERT_EQ(usage.rfind("Usage: quorvantix", 0), 0u) << usage;
    for (const std::string& part :
         {std::string("screenSize=WxH"), std::string("fullscreen"), std::string("screenDepth=N"),
          std::string("displayID=N"), std::string("renderer=ogles2"), std::string("--version"),
          home / "data/quorvantix/", home / "tmp/Morlune.log", std::string(QV_BIN_DIR) + "/"})
        EXPECT_NE(usage.find(part), std::string::npos) << part << " is not in the usage:\n" << usage;

    struct Case
    {
        std::vector<std::string> arguments;
        int exitCode;
        std::string out, err;
    };
    const Case cases[] = {
        {{"--help"}, 0, usage, ""},
        {{"-h"}, 0, usage, ""},
        {{"--version"}, 0, version, ""},
        {{"-V"}, 0, version, ""},
        {{"screenSize=640x360", "--version", "--help"}, 0, version, ""},  // the first option decides
        {{"--fullscreen"}, 2, "", "quorvantix: unknown option --fullscreen\n" + usage},
        {{"fullscreen", "-x"}, 2, "", "quorvantix: unknown option -x\n" + usage},
    };
    for (const Case& c : cases) {
        const std::string shown = c.arguments[0] + (c.arguments.size() > 1 ? " ..." : "");
        const ProgramProcess run = runProgram(builtProgram(), c.arguments, environment, home.path(), 60);
        ASSERT_TRUE(run.ended) << shown << ": the game started";
        EXPECT_EQ(run.exitCode, c.exitCode) << shown;
        EXPECT_EQ(run.out, c.out) << shown;
        EXPECT_EQ(run.err, c.err) << shown;
    }
    // None of them started the game, which begins with a new log.
    EXPECT_FALSE(fileExists(home / "tmp/Morlune.log"));
}

TEST(ProgramStart, WithoutADisplayItSaysSoAndEnds)
{
    TempFolder home;
    // No DISPLAY, no WAYLAND_DISPLAY and no driver chosen: SDL falls back to a driver that shows
    // nothing.
    const ProgramProcess run = runProgram(builtProgram(), {}, programEnvironment(home.path()), home.path(), 60);
    ASSERT_TRUE(run.ended) << "the game runs where nobody can see it";
    EXPECT_EQ(run.exitCode, 1);
    const std::string text = "no display found (set DISPLAY, or start it from a desktop session)";
    EXPECT_EQ(run.err, "quorvantix: " + text + "\n");
    EXPECT_EQ(run.out, "");
    EXPECT_NE(readFileBytes(home / "tmp/Morlune.log").find(text), std::string::npos);
}

// A copy of the program (a hard link where the file system allows one) in a folder of its own,
// without the data beside it.
std::string programWithoutData(const std::string& folder)
{
    const std::string copy = folder + "/quorvantix";
    if (link(builtProgram().c_str(), copy.c_str()) != 0)
        std::filesystem::copy_file(builtProgram(), copy);
    return copy;
}

TEST(ProgramStart, AStartThatCannotGoOnSaysWhyOnTheTerminal)
{
    struct Case
    {
        const char* name;
        bool withoutData;
        std::string driver;
        std::string message;
    };
    const Case cases[] = {
        {"data.bin missing", true, "offscreen", "data.bin is missing or damaged: rebuild or reinstall the game"},
        // A driver chosen by hand that has no OpenGL ES: the window gets no GL context.
        {"no GL context", false, "dummy", "could not open RenderSurface"},
    };
    for (const Case& c : cases) {
        TempFolder home, programFolder;
        const std::string program = c.withoutData ? programWithoutData(programFolder.path()) : builtProgram();
        const ProgramProcess run =
            runProgram(program, {}, programEnvironment(home.path(), {"SDL_VIDEODRIVER=" + c.driver}), home.path());
        ASSERT_TRUE(run.ended) << c.name;
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_EQ(run.err, "quorvantix: " + c.message + "\n") << c.name;
        const std::string log = readFileBytes(home / "tmp/Morlune.log");
        EXPECT_NE(log.find(c.message), std::string::npos) << c.name << ": not in the log";
        EXPECT_FALSE(hasSanitizerReport(log)) << c.name << ":\n" << log;
    }
}

}  // namespace
