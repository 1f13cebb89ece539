/*
 * Exercises file handles that read from the disk or from a mounted asset archive through one
 * interface. Reading tries the program's folder first and then the current archive, while writing
 * goes to a separate record folder. The fixture builds all of these in temporary folders, with
 * names that overlap on purpose so the contents reveal which source answered. Buffers returned by
 * the read-all calls belong to the caller and go back through freeFileBuffer, and handles are
 * closed separately. The last test covers file watches, which need none of this.
 */
#include "CAssetArchive.h"
#include "CFileHandle.h"
#include "PackerRun.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

// The program's folder (current directory) with some files, and an archive mounted as the
// current one.
class FileHandle : public ::testing::Test
{
protected:
    // The archive is packed from its own folder, so "shader/only.txt" exists in it but not on the
    // disk. "both.txt" exists in both places with different text, and "gfx" is a file in the
    // archive but a folder on the disk.
    void SetUp() override
    {
        writeFileBytes(packed / "both.txt", "from the archive");
        writeFileBytes(packed / "shader/only.txt", "archive only");
        writeFileBytes(packed / "dir/file/x", "");
        writeFileBytes(packed / "gfx", "a file named like a folder");
        ASSERT_TRUE(packFolder(packed.path(), archiveFolder / "data.bin"));
        archive = CAssetArchive::open(archiveFolder / "data.bin", nullptr);
        ASSERT_NE(archive, nullptr);
        setCurrentArchive(archive);

        writeFileBytes(program / "both.txt", "from the disk");
        writeFileBytes(program / "ten.bin", "0123456789");
        writeFileBytes(program / "empty.txt", "");
        writeFileBytes(program / "gfx/picture.png", "png");
    }

    void TearDown() override
    {
        // The archive stops being the current one before it is closed, so no lookup can reach a
        // closed archive.
        setCurrentArchive(nullptr);
        CAssetArchive::close(archive);
    }

    // Reads from the current position to the end. The count includes the added NUL, hence count -
    // 1, and a null result becomes "<null>" so that a failed read shows up in the comparison.
    static std::string readAllText(CFileHandle* handle)
    {
        size_t count = 0;
        char* text = CFileHandle::readAll(handle, &count);
        std::string result = text ? std::string(text, count - 1) : "<null>";
        freeFileBuffer(text);
        return result;
    }

    // Members are built in this order and destroyed in reverse, so the folders must be declared
    // before inProgram and dataHome, which use their paths.
    TempFolder program, packed, archiveFolder, records;
    CurrentDirectory inProgram{program.path()};
    ScopedEnv dataHome{"XDG_DATA_HOME", records.path().c_str()};
    CAssetArchive* archive = nullptr;
};

}  // namespace

TEST_F(FileHandle, OpensTheDiskFirstThenTheArchive)
{
    // The entry field tells whether the handle came from the archive, which the content alone
    // would not prove.
    struct Case
    {
        const char* name;
        const char* content;  // null: does not open
        bool entry;
    } cases[] = {
        {"both.txt", "from the disk", false},
        {"shader/only.txt", "archive only", true},
        {"gfx", "a file named like a folder", true},  // a folder on the disk, a file in the archive
        {"ten.bin", "0123456789", false},
        {"missing.txt", nullptr, false},
        {"gfx/", nullptr, false},
    };
    for (const Case& c : cases) {
        CFileHandle* handle = CFileHandle::openRead(c.name);
        if (!c.content) {
            EXPECT_EQ(handle, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(handle, nullptr) << c.name;
        EXPECT_EQ(handle->isEntry(), c.entry) << c.name;
        EXPECT_EQ(readAllText(handle), c.content) << c.name;
        CFileHandle::close(handle);
    }
    // openReadLocal never looks into the archive.
    EXPECT_EQ(CFileHandle::openReadLocal("shader/only.txt"), nullptr);
    EXPECT_EQ(CFileHandle::openReadLocal("gfx"), nullptr);
    // With no current archive only the disk is searched, so the same name that opened above now
    // fails.
    setCurrentArchive(nullptr);
    EXPECT_EQ(CFileHandle::openRead("shader/only.txt"), nullptr);
}

TEST_F(FileHandle, ReadAllAddsANulReadAllRawDoesNot)
{
    for (const char* name : {"ten.bin", "shader/only.txt"}) {
        // "archive only" is 12 characters long, so the disk file and the archive entry are checked
        // with different lengths.
        const size_t length = std::string(name) == "ten.bin" ? 10 : 12;
        CFileHandle* handle = CFileHandle::openRead(name);
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(CFileHandle::size(handle), length);
        size_t count = 0;
        char* text = CFileHandle::readAll(handle, &count);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(count, length + 1);
        EXPECT_EQ(text[length], '\0');
        freeFileBuffer(text);
        CFileHandle::close(handle);

        // The first read used up the handle's content, so the raw read needs a new handle.
        handle = CFileHandle::openRead(name);
        uint8_t* raw = CFileHandle::readAllRaw(handle, &count);
        ASSERT_NE(raw, nullptr);
        EXPECT_EQ(count, length);
        freeFileBuffer(raw);
        CFileHandle::close(handle);
    }
    CFileHandle* handle = CFileHandle::openRead("empty.txt");
    ASSERT_NE(handle, nullptr);
    // Starting at 99 proves that the count is set to 0 even when no buffer is returned. An empty
    // file still opens; only reading it all gives null.
    size_t count = 99;
    EXPECT_EQ(CFileHandle::readAll(handle, &count), nullptr);
    EXPECT_EQ(count, 0u);
    CFileHandle::close(handle);
    freeFileBuffer(nullptr);
}

TEST_F(FileHandle, SizeKeepsTheReadPosition)
{
    CFileHandle* handle = CFileHandle::openReadLocal("ten.bin");
    ASSERT_NE(handle, nullptr);
    char first[3] = {};
    ASSERT_EQ(CFileHandle::read(handle, first, 1, 3), 3u);
    // Three bytes have been read, yet the size is still 10. If asking for the size moved the
    // position, the next read would not start at "3".
    EXPECT_EQ(CFileHandle::size(handle), 10u);
    // The whole file's size, but the seven bytes from the position on are what comes and counts.
    EXPECT_EQ(readAllText(handle), "3456789");
    // The read above ran to the end, so the position is set again. Offset 4 counts from the start
    // and leaves 10 - 4 = 6 bytes.
    ASSERT_TRUE(CFileHandle::seek(handle, 4));
    size_t count = 0;
    uint8_t* raw = CFileHandle::readAllRaw(handle, &count);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), count), "456789");
    freeFileBuffer(raw);
    CFileHandle::close(handle);
}

TEST_F(FileHandle, NamesOutsideTheProgramFolderAreRefused)
{
    // Two dots are refused only as a whole path part. Inside a longer name they are ordinary
    // characters, so this file must open.
    writeFileBytes(program / "a..b", "dots in a name");
    // A NUL ends the name where the system reads it: "..\0x" would open the folder above.
    const std::string names[] = {"/etc/hostname",         "../outside.txt", "gfx/../both.txt",          "..", "gfx/..",
                                 std::string("..\0x", 4), "ten.bin",        std::string("ten.bin\0", 8)};
    for (const std::string& name : names) {
        if (name == "ten.bin")
            continue;  // the control: it opens
        // The message is compared only up to the NUL, where the printed name ends.
        const std::string shown = name.substr(0, name.find('\0'));
        // A new capture for each name, so a message about an earlier name cannot satisfy the
        // check.
        StderrCapture capture;
        EXPECT_EQ(CFileHandle::openRead(name), nullptr) << shown;
        EXPECT_EQ(CFileHandle::openReadLocal(name), nullptr) << shown;
        EXPECT_EQ(CFileHandle::openWrite(name), nullptr) << shown;
        EXPECT_NE(capture.text().find("refused to open " + shown), std::string::npos) << shown;
    }
    CFileHandle* handle = CFileHandle::openRead("a..b");
    EXPECT_NE(handle, nullptr);
    CFileHandle::close(handle);
}

TEST_F(FileHandle, WritesLocalFiles)
{
    // Relative names are written in the record folder.
    CFileHandle* handle = CFileHandle::openWrite("written.bin");
    ASSERT_NE(handle, nullptr);
    // Both write and read return the number of whole items, not bytes: three bytes written as one
    // item give 1.
    EXPECT_EQ(CFileHandle::write(handle, "abc", 3), 1u);
    EXPECT_TRUE(CFileHandle::write32(handle, 0x01020304u));
    EXPECT_TRUE(CFileHandle::write64(handle, 0x0102030405060708ull));
    CFileHandle::close(handle);

    handle = CFileHandle::openReadLocal("written.bin");
    ASSERT_NE(handle, nullptr);
    char abc[3];
    EXPECT_EQ(CFileHandle::read(handle, abc, 3, 1), 1u);
    EXPECT_EQ(CFileHandle::read32(handle), 0x01020304u);
    // The file holds 3 + 4 + 8 = 15 bytes. Seven have been read, so the end is reached only after
    // the 64-bit value.
    EXPECT_FALSE(CFileHandle::atEnd(handle));
    EXPECT_EQ(CFileHandle::read64(handle), 0x0102030405060708ull);
    EXPECT_TRUE(CFileHandle::atEnd(handle));
    EXPECT_TRUE(CFileHandle::reopen(handle));
    // Reopening starts again at the first byte. Only three characters are compared because the
    // rest are the bytes of the two integers.
    EXPECT_EQ(readAllText(handle).substr(0, 3), "abc");
    CFileHandle::close(handle);
    EXPECT_TRUE(fileExists(records / "quorvantix/written.bin"));

    // An archive entry cannot be written.
    handle = CFileHandle::openRead("shader/only.txt");
    EXPECT_EQ(CFileHandle::write(handle, "x", 1), 0u);
    CFileHandle::close(handle);
}

TEST_F(FileHandle, StreamsArchiveEntries)
{
    CFileHandle* handle = CFileHandle::openRead("shader/only.txt");  // "archive only"
    ASSERT_NE(handle, nullptr);
    char word[8] = {};
    // The entry is 12 bytes long. Two items of 4 bring the position to 8, one item of 3 to 11, and
    // skipping the last byte reaches the end at 12.
    EXPECT_EQ(CFileHandle::read(handle, word, 4, 2), 2u);
    EXPECT_EQ(std::string(word, 8), "archive ");
    EXPECT_EQ(CFileHandle::read(handle, word, 3, 3), 1u);  // whole items only: 4 bytes are left
    EXPECT_EQ(std::string(word, 3), "onl");
    EXPECT_FALSE(CFileHandle::atEnd(handle));
    EXPECT_TRUE(CFileHandle::seekBy(handle, 1));
    EXPECT_TRUE(CFileHandle::atEnd(handle));
    EXPECT_EQ(CFileHandle::read(handle, word, 1, 1), 0u);
    // A target outside the entry is refused: 100 lies past its 12 bytes, and going back 20 from
    // position 12 below would land before the start.
    EXPECT_FALSE(CFileHandle::seek(handle, 100));
    EXPECT_TRUE(CFileHandle::seek(handle, 8));
    EXPECT_EQ(CFileHandle::read(handle, word, 1, 4), 4u);
    EXPECT_EQ(std::string(word, 4), "only");
    EXPECT_FALSE(CFileHandle::seekBy(handle, -20));
    // On an archive entry the call returns 0, which a caller cannot tell from a stored zero.
    EXPECT_EQ(CFileHandle::read32(handle), 0u);  // local files only
    CFileHandle::close(handle);
}

TEST(FileWatch, NeverReportsAChange)
{
    EXPECT_EQ(createFileWatch("objects/ball.fbx"), nullptr);
    // createFileWatch gives null, so a watch is built by hand to reach fileWatchChanged. It comes
    // from new and is handed to destroyFileWatch, which also accepts null.
    CFileWatch* watch = new CFileWatch{"objects/ball.fbx"};
    EXPECT_FALSE(fileWatchChanged(watch));
    destroyFileWatch(watch);
    destroyFileWatch(nullptr);
}
