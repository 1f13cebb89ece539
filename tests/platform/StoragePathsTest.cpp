#include "StderrCapture.h"
#include "StoragePaths.h"
#include "BuildSettings.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    const char* const leftovers[] = {"gamestate.quorvantix-tmp-AbC123", "config.xml.quorvantix-tmp-zZ9zZ9",
                                     "gamestatekey.quorvantix-tmp-000000"};
    // The user's own files, also those that look like a temporary file of another program.
    const char* const kept[] = {"gamestate",
                                "gamestate.backup",
                                "gamestate.AbC123",
                                "config.xml.zZ9zZ9",
                                "gamestate.quorvantix-tmp-AbC12",
                                "gamestate.quorvantix-tmp-AbC1234",
                                "gamestate.quorvantix-tmp-AbC12-",
                                "gamestateX.quorvantix-tmp-AbC123",
                                "notes.txt.quorvantix-tmp-AbC123",
                                "gamestate.quorvantix-tmp-AbC123.old"};
    for (const char* name : leftovers)
        writeFileBytes(folder + name, "half");
    for (const char* name : kept)
        writeFileBytes(folder + name, "keep");
    // Without a record folder the program's own folder holds the records.
    writeFileBytes(program / "gamestate.quorvantix-tmp-Q1w2E3", "half");

    removeLeftoverTemporaryFiles({"config.xml", "gamestatekey", "gamestate"});
    for (const char* name : leftovers)
        EXPECT_FALSE(fileExists(folder + name)) << name;
    for (const char* name : kept)
        EXPECT_TRUE(fileExists(folder + name)) << name;
    EXPECT_TRUE(fileExists(program / "gamestate.quorvantix-tmp-Q1w2E3"));  // the record folder is the place

    ScopedEnv noData("XDG_DATA_HOME", nullptr);
    ScopedEnv noHome("HOME", nullptr);
    removeLeftoverTemporaryFiles({"gamestate"});
    EXPECT_FALSE(fileExists(program / "gamestate.quorvantix-tmp-Q1w2E3"));
}

// A temporary file whose lock another process holds is being written by a second running copy
// of the game: its start must leave it, or that copy's save is lost.
TEST(StoragePaths, ATemporaryFileThatIsBeingWrittenStays)
{
    TempFolder program, data;
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", data.path().c_str());
    const std::string writing = data / "quorvantix/gamestate.quorvantix-tmp-Wr1t3s";
    const std::string abandoned = data / "quorvantix/gamestate.quorvantix-tmp-L3ft0v";
    writeFileBytes(writing, "being written");
    writeFileBytes(abandoned, "left by a kill");

    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    std::fflush(nullptr);
    const pid_t writer = fork();
    if (writer == 0) {
        const int fd = open(writing.c_str(), O_RDWR);
        const bool locked = fd >= 0 && flock(fd, LOCK_EX) == 0;
        char c = locked ? 'y' : 'n';
        (void)!write(ready[1], &c, 1);
        (void)!read(release[0], &c, 1);  // held until the test is done with the clean-up
        _exit(locked ? 0 : 1);
    }
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');

    removeLeftoverTemporaryFiles({"gamestate"});
    EXPECT_TRUE(fileExists(writing));
    EXPECT_EQ(readFileBytes(writing), "being written");
    EXPECT_FALSE(fileExists(abandoned));

    (void)!write(release[1], &answer, 1);
    int status = 0;
    waitpid(writer, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    // The writer is gone, and with it its lock: now the file is a leftover.
    removeLeftoverTemporaryFiles({"gamestate"});
    EXPECT_FALSE(fileExists(writing));
}

TEST(StoragePaths, AFailedWriteSaysWhereAndWhyAndKeepsTheOldFile)
{
    TempFolder folder;
    ASSERT_TRUE(writeFileReplacing(folder / "f", "old", 3));
    struct Case
    {
        const char* what;
        int injected;
        std::string path;
        std::string reason;
    } cases[] = {
        {"a full disk", ENOSPC, folder / "f", std::strerror(ENOSPC)},
        {"an input/output error", EIO, folder / "f", std::strerror(EIO)},
        {"a folder that is not there", 0, folder / "missing/f", std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        failNextFileWrite(c.injected);
        std::string failure;
        EXPECT_FALSE(writeFileReplacing(c.path, "new text", 8, &failure));
        EXPECT_EQ(failure, c.path + ": " + c.reason);
        EXPECT_EQ(readFileBytes(folder / "f"), "old");
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            count += entry.is_regular_file();
        EXPECT_EQ(count, 1u);  // no temporary file stays
    }
    failNextFileWrite(0);
    EXPECT_TRUE(writeFileReplacing(folder / "f", "new text", 8));  // the injected failure was used up
}

// Two copies of the program saving the same record over and over while a third one starts again
// and again (and cleans up at each start): every save succeeds, and every read between and after
// finds one complete record, never a mix or a cut one.
TEST(StoragePaths, TwoCopiesSavingOneRecordWhileAThirdStartsLoseNothing)
{
    TempFolder program, data;
    CurrentDirectory inProgram(program.path());
    ScopedEnv dataHome("XDG_DATA_HOME", data.path().c_str());
    const std::string path = writePath("gamestate");
    const std::string texts[2] = {std::string(200000, 'a'), std::string(150000, 'b')};
    std::fflush(nullptr);
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        if (writers[w] == 0) {
            bool ok = true;
            for (int i = 0; i < 40; ++i)
                ok = writeFileReplacing(path, texts[w].data(), texts[w].size()) && ok;
            _exit(ok ? 0 : 1);
        }
    }
    bool onlyComplete = true;
    {
        StderrCapture quiet;  // the clean-up logs every file it keeps
        for (int i = 0; i < 200; ++i) {
            removeLeftoverTemporaryFiles({"gamestate"});
            const std::string seen = readFileBytes(path);
            onlyComplete = onlyComplete && (seen.empty() || seen == texts[0] || seen == texts[1]);
        }
    }
    for (pid_t writer : writers) {
        int status = 0;
        waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
    }
    EXPECT_TRUE(onlyComplete);
    const std::string last = readFileBytes(path);
    EXPECT_TRUE(last == texts[0] || last == texts[1]);
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(data / "quorvantix"))
        count += entry.is_regular_file();
    EXPECT_EQ(count, 1u);
}
