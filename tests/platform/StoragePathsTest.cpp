#include "StoragePaths.h"
#include "BuildSettings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

TEST(StoragePaths, RecordFolderFollowsTheEnvironment)
{
    struct Case
    {
        const char* dataHome;
        const char* home;
        std::string folder;
    } cases[] = {
        {"/data", "/home/u", "/data/quorvantix/"},
        {nullptr, "/home/u", "/home/u/.local/share/quorvantix/"},
        {"", "/home/u", "/home/u/.local/share/quorvantix/"},
        {"relative/data", "/home/u", "/home/u/.local/share/quorvantix/"},  // relative: ignored
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        ScopedEnv data("XDG_DATA_HOME", c.dataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(recordFolder(), c.folder) << (c.dataHome ? c.dataHome : "(unset)");
    }
}

TEST(StoragePaths, RecordsAreWrittenToTheRecordFolderAndReadFromThereFirst)
{
    TempFolder program, data;
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", data.path().c_str());
    const std::string folder = data / "quorvantix";

    // Nothing stored yet: reads go beside the program.
    EXPECT_EQ(readPath("config.xml"), "config.xml");
    EXPECT_EQ(writePath("config.xml"), folder + "/config.xml");
    struct stat info;
    EXPECT_TRUE(stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode));  // made for the write

    writeFileBytes(folder + "/config.xml", "<config/>");
    EXPECT_EQ(readPath("config.xml"), folder + "/config.xml");
    EXPECT_EQ(readPath("gamestate"), "gamestate");
    EXPECT_EQ(resourcePath("config.xml"), "config.xml");
    // Absolute paths stay as they are.
    EXPECT_EQ(readPath(program / "x"), program / "x");
    EXPECT_EQ(writePath(program / "x"), program / "x");

    EXPECT_TRUE(deleteRecord("config.xml"));
    EXPECT_FALSE(fileExists(folder + "/config.xml"));
    EXPECT_TRUE(deleteRecord("gamestate"));  // nothing to remove is no failure
}

TEST(StoragePaths, ReplacingAFileKeepsNoTemporaryFile)
{
    TempFolder folder;
    ASSERT_TRUE(writeFileReplacing(folder / "f", "old", 3));
    ASSERT_TRUE(writeFileReplacing(folder / "f", "new text", 8));
    EXPECT_EQ(readFileBytes(folder / "f"), "new text");
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        count += entry.is_regular_file();
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(writeFileReplacing(folder / "missing/f", "x", 1));
}

TEST(StoragePaths, AFileThatAlreadyHoldsTheBytesIsNotWrittenAgain)
{
    TempFolder folder;
    const std::string path = folder / "gamestatekey";
    ASSERT_TRUE(writeFileReplacing(path, "scores", 6));
    auto identity = [&] {
        struct stat info;
        EXPECT_EQ(stat(path.c_str(), &info), 0);
        return info.st_ino;
    };
    const ino_t first = identity();
    // The same bytes again (a quit from the menu saves the unchanged scores): the file stays.
    ASSERT_TRUE(writeFileReplacing(path, "scores", 6));
    EXPECT_EQ(identity(), first);
    // Other bytes, or the same bytes cut short or grown, replace it as always.
    for (const std::string bytes : {"scoreS", "score", "scores!"}) {
        const ino_t before = identity();
        ASSERT_TRUE(writeFileReplacing(path, bytes.data(), bytes.size()));
        EXPECT_NE(identity(), before) << bytes;
        EXPECT_EQ(readFileBytes(path), bytes);
    }
}

TEST(StoragePaths, TheDataFolderIsBesideTheProgramOrInTheInstalledTree)
{
    TempFolder tree;
    const std::string build = tree / "build/bin", program = tree / "prefix/games";
    const std::string installed = tree / ("prefix/games/" + std::string(QUORVANTIX_DATA_FROM_PROGRAM));
    writeFileBytes(build + "/data.bin", "zip");
    writeFileBytes(installed + "/data.bin", "zip");
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(tree / "bare");
    const std::string installedFolder = std::filesystem::canonical(installed).string();

    struct Case
    {
        std::string programFolder, dataFolder;
    } cases[] = {
        {build, build},                  // a build folder: the data lie beside the program
        {program, installedFolder},      // an installed tree, wherever it lies
        {tree / "bare", tree / "bare"},  // neither: beside the program, where data.bin is then missed
    };
    for (const Case& c : cases)
        EXPECT_EQ(dataDirectory(c.programFolder), c.dataFolder) << c.programFolder;
    // A program folder that holds data.bin wins over an installed tree beside it.
    writeFileBytes(program + "/data.bin", "zip");
    EXPECT_EQ(dataDirectory(program), program);
}

TEST(StoragePaths, TemporaryFilesOfUnfinishedSavesAreRemovedAndNothingElse)
{
    TempFolder program, data;
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", data.path().c_str());
    const std::string folder = data / "quorvantix/";
    const char* const leftovers[] = {"gamestate.AbC123", "config.xml.zZ9zZ9", "gamestatekey.000000"};
    const char* const kept[] = {"gamestate",         "gamestate.AbC12",  "gamestate.AbC1234",   "gamestate.AbC12-",
                                "gamestateX.AbC123", "notes.txt.AbC123", "gamestate.AbC123.old"};
    for (const char* name : leftovers)
        writeFileBytes(folder + name, "half");
    for (const char* name : kept)
        writeFileBytes(folder + name, "keep");
    // Without a record folder the program's own folder holds the records.
    writeFileBytes(program / "gamestate.Q1w2E3", "half");

    removeLeftoverTemporaryFiles({"config.xml", "gamestatekey", "gamestate"});
    for (const char* name : leftovers)
        EXPECT_FALSE(fileExists(folder + name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fileExists(folder + name)) << name;
    EXPECT_TRUE(fileExists(program / "gamestate.Q1w2E3"));  // the record folder is the place

    ScopedEnv noData("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    removeLeftoverTemporaryFiles({"gamestate"});
    EXPECT_FALSE(fileExists(program / "gamestate.Q1w2E3"));
}
