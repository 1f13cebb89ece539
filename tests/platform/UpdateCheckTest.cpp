/*
 * Drives checkForUpdate with small update.ini files in a temporary directory, while fakes stand in
 * for the question box and for starting a process. The tests follow one path: the start of the
 * file is split at commas into build number, version and address, a newer build leads to a
 * question, and agreement starts a separate tool. A true result is expected just when that tool
 * has started.
 */
#include "FakeHosts.h"
#include "FakeRequester.h"
#include "TempFolder.h"
#include "UpdateCheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs in a private directory of its own, where "update.ini" is looked for.
class UpdateCheck : public ::testing::Test
{
protected:
    void writeIni(const std::string& text) { writeFileBytes(folder / "update.ini", text); }

    TempFolder folder;
    // Declared after folder because it is built from folder's path; members are initialised in
    // declaration order.
    CurrentDirectory inFolder{folder.path()};
    FakeHostSystem system;
};

TEST_F(UpdateCheck, AsksOnlyForANewerBuildWithThreeFields)
{
    struct Case
    {
        const char* ini;
        bool asks;
    } cases[] = {
        {"5,1.2,u", true},    {"4,1.2,u", false}, {"5,1.2", false}, {"5,1.2,", false},
        {"0x10,2.0,u", true}, {" 7,x,u", true},   {",1,u", false},  {"abc,1,u", false},
    };
    // Build 4 is refused and 5 accepted. 0x10 must be read as hexadecimal 16, since a decimal
    // reading would stop at 0; a leading blank is skipped.
    for (const Case& c : cases) {
        writeIni(c.ini);
        FakeRequester requester(0);  // "No maybe next time"
        EXPECT_FALSE(checkForUpdate("quorvantix")) << c.ini;
        EXPECT_EQ(requester.calls.size(), c.asks ? 1u : 0u) << c.ini;
    }
    EXPECT_TRUE(system.started.empty());
}

TEST_F(UpdateCheck, MissingFileAsksNothing)
{
    FakeRequester requester(1);
    EXPECT_FALSE(checkForUpdate("quorvantix"));
    EXPECT_TRUE(requester.calls.empty());
}

TEST_F(UpdateCheck, VersionIsShownLiterally)
{
    writeIni("9,%s%d,addr");
    FakeRequester requester(0);
    checkForUpdate("quorvantix");
    ASSERT_EQ(requester.calls.size(), 1u);
    EXPECT_EQ(requester.calls[0].title, "Update ?");
    EXPECT_EQ(requester.calls[0].text, "A new update of Quorvantix (V%s%d) is online");
    EXPECT_EQ(requester.calls[0].buttons, "YES please update|No maybe next time");
}

TEST_F(UpdateCheck, AgreeingStartsTheToolBesideTheProgramWithOneArgumentPerValue)
{
    // The quote, semicolon and blanks must arrive inside one argument, and the trailing newline
    // must be gone.
    writeIni("6,1.3,http://x/a b\";rm -rf ~\n");
    FakeRequester requester(1);
    EXPECT_TRUE(checkForUpdate("my game"));
    ASSERT_EQ(system.started.size(), 1u);
    EXPECT_EQ(system.started[0].first, "/opt/quorvantix/Vandrope");
    std::vector<std::string> expected = {"Vandrope", "Executable=my game", "Url=http://x/a b\";rm -rf ~"};
    EXPECT_EQ(system.started[0].second, expected);
}

TEST_F(UpdateCheck, ToolThatDoesNotStartLetsTheGameStart)
{
    writeIni("6,1.3,u");
    FakeRequester requester(1);
    system.startSucceeds = false;
    EXPECT_FALSE(checkForUpdate("quorvantix"));
    EXPECT_EQ(system.started.size(), 1u);
}

TEST_F(UpdateCheck, OnlyTheFirst255BytesCount)
{
    // The third field begins after byte 255: it is cut away, leaving two fields.
    writeIni("5," + std::string(253, 'v') + ",address");
    FakeRequester requester(1);
    EXPECT_FALSE(checkForUpdate("quorvantix"));
    EXPECT_TRUE(requester.calls.empty());
    // Cut inside the third field: still three fields, the address shortened.
    writeIni("5,1," + std::string(300, 'a'));
    EXPECT_TRUE(checkForUpdate("quorvantix"));
    ASSERT_EQ(system.started.size(), 1u);
    // "5,1," takes 4 of the 255 bytes, which leaves 251 for the address.
    EXPECT_EQ(system.started[0].second[2], "Url=" + std::string(251, 'a'));
}

}  // namespace
