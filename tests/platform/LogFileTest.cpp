/*
 * A symlink is planted where the log belongs, the log is opened twice, and the test then checks
 * what became of the link, its target and the text.
 */
#include "HostSystem.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(LogFile, IsANewPrivateFileThatNoLinkRedirects)
{
    TempFolder folder;
    const std::string victim = folder / "victim", path = folder / "Morlune.log";
    writeFileBytes(victim, "keep");
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

    // Opening the log redirects descriptor 2, so the old one is kept and restored before the
    // checks report anything.
    int saved = dup(2);
    ASSERT_TRUE(openLogFile(path));
    std::fputs("first start\n", stderr);
    std::fflush(stderr);
    ASSERT_TRUE(openLogFile(path));  // the next start begins an empty log
    std::fputs("second start\n", stderr);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);

    EXPECT_EQ(readFileBytes(victim), "keep");
    EXPECT_EQ(readFileBytes(path), "second start\n");
    struct stat info;
    // lstat examines the path itself, while stat would follow a surviving link and report a
    // regular file.
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(temporaryPath("Morlune.log"), std::string(std::getenv("TMPDIR")) + "/Morlune.log");
}

}  // namespace
