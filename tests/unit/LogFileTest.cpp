/*
 * Checks that opening the log replaces whatever stands at its path, a symbolic link included, and
 * sends stderr to a fresh file that only its owner can read and write. The test opens the log
 * twice and then inspects both the log and the link's former target.
 */
#include "HostSystem.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string contentOf(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(LogFile, IsANewPrivateFileThatNoLinkRedirects)
{
    std::string dir = std::string(std::getenv("TMPDIR")) + "/log-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string victim = dir + "/victim", path = dir + "/Morlune.log";
    { std::ofstream(victim) << "keep"; }
    ASSERT_EQ(symlink(victim.c_str(), path.c_str()), 0);

    // Keeps the real stderr, since opening the log redirects descriptor 2; it is restored before
    // the checks so that their messages stay visible.
    int saved = dup(2);
    ASSERT_TRUE(openLogFile(path));
    std::fputs("first start\n", stderr);
    std::fflush(stderr);
    ASSERT_TRUE(openLogFile(path));  // the next start begins an empty log
    std::fputs("second start\n", stderr);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);

    EXPECT_EQ(contentOf(victim), "keep");
    EXPECT_EQ(contentOf(path), "second start\n");
    struct stat info;
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(temporaryPath("Morlune.log"), std::string(std::getenv("TMPDIR")) + "/Morlune.log");

    std::remove(path.c_str());
    std::remove(victim.c_str());
    rmdir(dir.c_str());
}

} // namespace
