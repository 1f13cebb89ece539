// Look-ups of the game's data by name: folder lists and file existence, on the disk and in the
// current archive.
#include "CAssetArchive.h"
#include "FileLookup.h"
#include "PackerRun.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same folder list is read from the disk first and from an opened archive afterwards. Both
// sources must give the same entries, without line-end characters and without an empty last entry.
TEST(FileLookup, FileListsFromTheDiskAndTheArchive)
{
    TempFolder folder;
    // With no current archive set, the look-ups in the first half can only be answered from the
    // disk.
    setCurrentArchive(nullptr);
    // The last text has no line end after "two", so an entry that is ended by the end of the file
    // must count too.
    const char* texts[] = {"one\r\ntwo\r\n", "one\ntwo\n", "one\ntwo"};
    {
        CurrentDirectory inFolder(folder.path());
        for (const char* text : texts) {
            writeFileBytes(folder / "list/files.txt", text);
            EXPECT_EQ(listFiles("list"), (std::vector<std::string>{"one", "two"})) << text;
        }
        EXPECT_TRUE(listFiles("none").empty());
        EXPECT_TRUE(dataFileExists("list/files.txt"));
    }

    // In the archive: names relative to the program's folder.
    writeFileBytes(folder / "content/crlf/files.txt", "one\r\ntwo\r\n");
    writeFileBytes(folder / "content/lf/files.txt", "one\ntwo\n");
    writeFileBytes(folder / "content/pics/p.png", "not looked into");
    ASSERT_TRUE(packFolder(folder / "content", folder / "data.bin"));
    CurrentDirectory inFolder(folder.path());
    CAssetArchive* archive = CAssetArchive::open("data.bin", nullptr);
    ASSERT_NE(archive, nullptr);
    setCurrentArchive(archive);
    EXPECT_EQ(listFiles("crlf"), (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(listFiles("lf"), (std::vector<std::string>{"one", "two"}));
    EXPECT_TRUE(dataFileExists("pics/p.png"));
    EXPECT_FALSE(dataFileExists("pics/q.png"));
    // The current archive is a global setting, so it is cleared before the archive it points to is
    // closed.
    setCurrentArchive(nullptr);
    CAssetArchive::close(archive);
}

TEST(FileLookup, FileListsOutsideTheProgramFolderAreNotRead)
{
    TempFolder outside;
    // A readable list really exists one level up. Without it the empty results below would prove
    // nothing, since a missing file gives an empty list as well.
    writeFileBytes(outside / "files.txt", "secret");
    writeFileBytes(outside / "program/list/files.txt", "one");
    CurrentDirectory inProgram(outside / "program");
    EXPECT_EQ(listFiles("list"), std::vector<std::string>{"one"});
    StderrCapture log;
    // The second path starts inside the program's folder and then climbs out: from "program",
    // "list/../.." ends at the outside folder. The third names that folder by its full path.
    for (const std::string& folder : {std::string(".."), std::string("list/../.."), outside.path()})
        EXPECT_TRUE(listFiles(folder).empty()) << folder;
    EXPECT_NE(log.text().find("refused to open ../files.txt"), std::string::npos) << log.text();
}

}  // namespace
