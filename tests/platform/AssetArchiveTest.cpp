/*
 * Packs a small set of files into a zip archive and reads it back through CAssetArchive, comparing
 * the contents. Each fixture test starts from a new archive and may spoil its ".cnt" index, its
 * headers or its data, to see what is still read and what is logged. minizip, the zip and unzip
 * commands and Python's zipfile serve as other readers and writers of the same format. The last
 * two tests use content made by the build and skip themselves where it is absent.
 */
#include "BuildSettings.h"
#include "CAssetArchive.h"
#include "PackedFile.h"
#include "PackerRun.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <thread>
#include <unzip.h>

namespace {

// Repeatable filler from a linear congruential step: the same length and seed give the same bytes.
// The unsigned state may wrap, and the mask keeps each byte within 0 to 127.
std::string patterned(size_t length, uint32_t seed)
{
    std::string s(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        s[i] = static_cast<char>((seed >> 16) & 0x7F);
    }
    return s;
}

// Reads a little-endian number, the byte order of zip headers: 78 56 34 12 gives 0x12345678. The
// casts keep a byte such as 0xF0 from being sign-extended over the higher ones, and the top byte
// is made unsigned before its shift by 24. The caller keeps all four bytes inside the string.
uint32_t get32(const std::string& b, size_t at)
{
    return uint8_t(b[at]) | uint8_t(b[at + 1]) << 8 | uint8_t(b[at + 2]) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

// The two-byte form, for flags, counts and name lengths: 34 12 gives 0x1234.
uint16_t get16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Runs a shell command: its standard output, and its exit status in `status`.
std::string run(const std::string& command, int* status = nullptr)
{
    FILE* out = popen(command.c_str(), "r");
    if (!out) {
        // `status` is left untouched here, which is why the callers start it at -1 rather than 0.
        ADD_FAILURE() << command;
        return {};
    }
    std::string text;
    char chunk[4096];
    // Appending by length keeps zero bytes, so a binary file printed by a command comes through
    // whole.
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;)
        text.append(chunk, n);
    // pclose gives a wait status rather than the bare exit code, so the callers only compare it
    // with zero, which means success.
    const int result = pclose(out);
    if (status)
        *status = result;
    return text;
}

// Each entry's general-purpose flags, by name.
std::map<std::string, uLong> entryFlags(const std::string& path)
{
    std::map<std::string, uLong> flags;
    unzFile zip = unzOpen(path.c_str());
    EXPECT_NE(zip, nullptr) << path;
    // A zip that did not open starts at the end of the list, so the loop never touches the null
    // handle.
    for (int r = zip ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE; r == UNZ_OK; r = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[256] = {};
        // One byte less than the zeroed buffer is offered, so even a name that fills it stays
        // terminated.
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        flags[name] = info.flag;
    }
    if (zip)
        unzClose(zip);
    return flags;
}

// Where an entry's headers and data lie in a zip image.
struct ZipPlace
{
    // Offsets count from the start of the image; compressedSize is a length. The central and the
    // local header repeat the flags and sizes, so a test that changes such a field has to change
    // it in both.
    size_t central = 0, local = 0, data = 0, compressedSize = 0;
};

// Follows the directory as a zip reader does: the end record gives the number of entries and where
// the directory starts, the directory header gives the name and the local header's offset, and the
// local header tells where the data begins. The image must be a complete zip.
ZipPlace findEntry(const std::string& zip, const std::string& name)
{
    // Searched from the back because the end record is the last one, and the same four bytes could
    // turn up earlier in compressed data.
    size_t end = zip.rfind(std::string("PK\x05\x06", 4));
    size_t at = get32(zip, end + 16);
    for (uint16_t count = get16(zip, end + 10); count > 0; --count) {
        uint16_t nameLength = get16(zip, at + 28);
        // A directory header is 46 fixed bytes followed by name, extra field and comment. For
        // "big.bin" with neither of the last two, the next one begins 46 + 7 = 53 bytes on.
        size_t next = at + 46 + nameLength + get16(zip, at + 30) + get16(zip, at + 32);
        if (zip.compare(at + 46, nameLength, name) == 0) {
            ZipPlace place;
            place.central = at;
            place.local = get32(zip, at + 42);
            place.compressedSize = get32(zip, at + 20);
            // The lengths are read again from the local header, since its extra field may differ
            // in size from the directory's. Without one, the data of "big.bin" begins 30 + 7 = 37
            // bytes after the local header.
            place.data = place.local + 30 + get16(zip, place.local + 26) + get16(zip, place.local + 28);
            return place;
        }
        at = next;
    }
    ADD_FAILURE() << name << " is not in the zip";
    return {};
}

// Each test gets its own archive of the six files, with the index beside it under the added suffix
// ".cnt", so it may change or delete either without affecting another test.
class AssetArchive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The set includes nested folders, an empty file, one of 307,200 bytes and a name with a
        // capital letter; later tests rely on each of these.
        files = {
            {"gfx/a.png", patterned(1234, 1)},           {"gfx/sub/deep.txt", "deep\n"},
            {"level/level1.tmx", "<map width=\"10\"/>"}, {"empty.txt", ""},
            {"big.bin", patterned(300 * 1024, 2)},       {"Case.txt", "upper"},
        };
        for (const auto& file : files)
            writeFileBytes(content / file.first, file.second);
        archivePath = folder / "data.bin";
        ASSERT_TRUE(packFolder(content.path(), archivePath));
    }

    // A failed read becomes the text "<null>", which keeps it apart from an empty entry, whose
    // bytes are "".
    std::string readEntry(CAssetArchive* archive, const std::string& name)
    {
        CAssetData* data = CAssetArchive::read(archive, name);
        if (!data)
            return "<null>";
        // The buffer holds one byte more than `size` says, and that byte must be zero, for an
        // empty entry too.
        EXPECT_EQ(data->data[data->size], 0) << name;
        std::string bytes(reinterpret_cast<char*>(data->data), static_cast<size_t>(data->size));
        // The bytes have been copied by now; nothing may use `data` after this.
        CAssetArchive::freeData(data);
        return bytes;
    }

    void expectEveryFile(CAssetArchive* archive)
    {
        for (const auto& file : files) {
            EXPECT_TRUE(CAssetArchive::contains(archive, file.first)) << file.first;
            EXPECT_EQ(readEntry(archive, file.first), file.second) << file.first;
        }
    }

    // Replaces the packer's index by `text`, wrapped in the same packed form that indexLines reads
    // back, so a test can hand in plain lines.
    void writeIndex(const std::string& text)
    {
        ASSERT_TRUE(writePackedFile(archivePath + ".cnt", reinterpret_cast<const uint8_t*>(text.data()),
                                    static_cast<int32_t>(text.size())));
    }

    // The packer's own index, as name -> line.
    std::map<std::string, std::string> indexLines()
    {
        // readPackedFile hands over an array that has to be released with delete[] once the text
        // is copied.
        uint8_t* data = nullptr;
        int32_t size = readPackedFile(archivePath + ".cnt", &data);
        std::string text(reinterpret_cast<char*>(data), static_cast<size_t>(size));
        delete[] data;
        std::map<std::string, std::string> lines;
        size_t start = 0;
        while (start < text.size()) {
            // The loop relies on every line, the last one included, ending in a newline, because
            // the next start is taken from the position found.
            size_t end = text.find('\n', start);
            std::string line = text.substr(start, end - start);
            // The key is what stands before the first '|', while the value keeps the whole line,
            // name included.
            lines[line.substr(0, line.find('|'))] = line;
            start = end + 1;
        }
        return lines;
    }

    // Source and output are separate folders, so the archive and its index are not among the files
    // being packed.
    TempFolder folder, content;
    std::string archivePath;
    std::map<std::string, std::string> files;
};

}  // namespace

TEST_F(AssetArchive, PackerWritesAZipThatUnzipReads)
{
    int status = -1;
    const std::string listing = run("unzip -l '" + archivePath + "'", &status);
    ASSERT_EQ(status, 0);
    // The folders must be entries of their own, not merely parts of the file names.
    for (const char* name : {"gfx/", "gfx/sub/", "gfx/a.png", "gfx/sub/deep.txt", "level/level1.tmx", "empty.txt"})
        EXPECT_NE(listing.find(name), std::string::npos) << name;
    for (const auto& file : files) {
        // With -p unzip prints nothing but the contents, so the output can be compared with the
        // file directly.
        EXPECT_EQ(run("unzip -p '" + archivePath + "' '" + file.first + "'", &status), file.second) << file.first;
        EXPECT_EQ(status, 0) << file.first;
    }
}

TEST(Packer, RefusesWhatTheIndexCannotHold)
{
    TempFolder folder, content;
    // '|' separates the fields of an index line, so a name containing it could not be told from
    // the next field.
    writeFileBytes(content / "a|b.txt", "x");
    EXPECT_FALSE(packFolder(content.path(), folder / "data.bin"));
    // A source folder that does not exist must fail before any output file is made.
    EXPECT_FALSE(packFolder(folder / "missing", folder / "other.bin"));
    EXPECT_FALSE(fileExists(folder / "other.bin"));
}

TEST_F(AssetArchive, IndexHoldsSizeAndDirectoryPositionOfEveryEntry)
{
    std::map<std::string, std::string> lines = indexLines();
    // Six files and three folders make nine lines.
    EXPECT_EQ(lines.size(), files.size() + 3);  // and the folders gfx/, gfx/sub/, level/
    unzFile zip = unzOpen(archivePath.c_str());
    ASSERT_NE(zip, nullptr);
    for (int r = unzGoToFirstFile(zip); r == UNZ_OK; r = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        char name[256] = {};
        unzGetCurrentFileInfo64(zip, &info, name, sizeof name - 1, nullptr, 0, nullptr, 0);
        // Folder entries are stored without compression; every file is deflated, the empty one
        // too.
        EXPECT_EQ(info.compression_method, std::string(name).back() == '/' ? 0u : unsigned(Z_DEFLATED)) << name;
        // A line is name, uncompressed size and the position of the entry's header in the central
        // directory, not that of its data. A folder's line has size 0.
        EXPECT_EQ(lines[name],
                  std::string(name) + "|" + std::to_string(info.uncompressed_size) + "|" +
                      std::to_string(unzGetOffset64(zip)));
    }
    unzClose(zip);
}

TEST_F(AssetArchive, ReadsEveryEntryWithAndWithoutTheIndex)
{
    // The pass with the index has to come first, since the other one deletes it.
    for (bool withIndex : {true, false}) {
        if (!withIndex)
            std::remove((archivePath + ".cnt").c_str());
        CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
        ASSERT_NE(archive, nullptr);
        expectEveryFile(archive);
        // Both ways of opening must find the same nine entries, folders included.
        EXPECT_EQ(archive->entryCount(), files.size() + 3) << withIndex;
        for (const char* folderName : {"gfx/", "gfx/sub/", "level/"})
            EXPECT_TRUE(CAssetArchive::contains(archive, folderName)) << folderName;
        // Names are exact and case-sensitive.
        for (const char* absent : {"GFX/a.png", "case.txt", "gfx/a.png ", "/gfx/a.png", "missing"}) {
            EXPECT_FALSE(CAssetArchive::contains(archive, absent)) << absent;
            EXPECT_EQ(CAssetArchive::read(archive, absent), nullptr) << absent;
        }
        CAssetArchive::close(archive);
    }
}

TEST_F(AssetArchive, BadIndexLinesAreSkippedOrFallBackToTheDirectory)
{
    std::map<std::string, std::string> lines = indexLines();
    const std::string a = lines["gfx/a.png"], big = lines["big.bin"];
    // The position is the last field, so what follows the last '|' is a valid place in the
    // directory that belongs to another entry.
    const std::string bigPosition = big.substr(big.rfind('|') + 1);
    const std::string aSize = std::to_string(files["gfx/a.png"].size());
    // Every entry but gfx/a.png as the packer listed it: each case adds its own line for it.
    std::string others;
    for (const auto& line : lines)
        if (line.first != "gfx/a.png")
            others += line.second + "\n";
    const size_t directory = lines.size();
    // The first five cases keep the other eight lines intact, so the outcome depends on what is
    // added to them; gfx/a.png has 1234 bytes, which makes the stated 99 a contradiction. The last
    // two have no usable line. The explicit length 13 keeps the zero byte at the start of the
    // final index.
    struct Case
    {
        const char* what;
        std::string index;
    } cases[] = {
        {"two and four fields and empty lines", "x|1\n\ny|1|2|3\n" + others + a + "\n"},
        {"position of another entry", others + "gfx/a.png|" + aSize + "|" + bigPosition + "\n"},
        {"size that the directory does not have", others + "gfx/a.png|99|" + a.substr(a.rfind('|') + 1) + "\n"},
        {"position outside the zip", others + "gfx/a.png|" + aSize + "|0x7fffffff\n"},
        {"empty size field", others + "gfx/a.png||" + a.substr(a.rfind('|') + 1) + "\n"},
        {"no usable line", "a|b\n\nc|d|e|f\n"},
        {"empty", std::string("\0garbage|1|2\n", 13)},
    };
    for (const Case& c : cases) {
        writeIndex(c.index);
        CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
        ASSERT_NE(archive, nullptr) << c.what;
        // Nine entries each time: a bad line neither adds an entry nor loses the one it names.
        EXPECT_EQ(archive->entryCount(), directory) << c.what;
        // Only the first case lists "x" and "y", with too few and too many fields; neither may
        // become an entry.
        EXPECT_FALSE(CAssetArchive::contains(archive, "x")) << c.what;
        EXPECT_FALSE(CAssetArchive::contains(archive, "y")) << c.what;
        EXPECT_EQ(readEntry(archive, "gfx/a.png"), files["gfx/a.png"]) << c.what;
        CAssetArchive::close(archive);
    }
    // Without usable lines the whole directory is known.
    CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
    // The index of the last case is still on disk, so this opening has nothing but the directory
    // to go by.
    expectEveryFile(archive);
    CAssetArchive::close(archive);
}

TEST_F(AssetArchive, AnIndexListingFewerEntriesThanTheDirectoryIsRebuiltFromIt)
{
    std::map<std::string, std::string> lines = indexLines();
    // These lines are correct as they stand. It is their number, one or two against nine, that
    // makes the index incomplete.
    for (const std::string& index : {lines["gfx/a.png"] + "\n", lines["big.bin"] + "\n" + lines["gfx/a.png"] + "\n"}) {
        writeIndex(index);
        // Must start before the archive is opened, because the message is written during opening.
        StderrCapture log;
        CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->entryCount(), lines.size());
        EXPECT_NE(log.text().find("entries of its directory; scanning it"), std::string::npos) << log.text();
        expectEveryFile(archive);
        CAssetArchive::close(archive);
    }
}

TEST_F(AssetArchive, AnEntryStatingMoreThanAnEntryMayHoldIsNotRead)
{
    std::string zip = readFileBytes(archivePath);
    ZipPlace place = findEntry(zip, "big.bin");
    // The uncompressed size lies 24 bytes into the central header and 22 bytes into the local one.
    // Both are changed, so the two headers still agree with each other.
    for (size_t at : {place.central + 24, place.local + 22})
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>(0xF0);  // 4,042,322,160 bytes
    writeFileBytes(archivePath, zip);
    // The index still gives the true size of 307,200 bytes and would contradict the changed
    // directory.
    std::remove((archivePath + ".cnt").c_str());

    CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
    ASSERT_NE(archive, nullptr);
    StderrCapture log;
    // The entry remains listed; it is only reading that refuses it.
    EXPECT_TRUE(CAssetArchive::contains(archive, "big.bin"));
    EXPECT_EQ(readEntry(archive, "big.bin"), "<null>");
    EXPECT_NE(log.text().find("big.bin of " + archivePath + " states 4042322160 bytes"), std::string::npos)
        << log.text();
    // One refused entry must not keep the others from being read.
    EXPECT_EQ(readEntry(archive, "gfx/a.png"), files["gfx/a.png"]);
    CAssetArchive::close(archive);
}

TEST_F(AssetArchive, EncryptedAndDamagedEntriesReadAsNull)
{
    std::string zip = readFileBytes(archivePath);
    ZipPlace flagged = findEntry(zip, "level/level1.tmx");
    // Bit 0 of the flags marks an entry as encrypted. The data itself stays as it was, so no
    // password can turn it into the expected contents.
    zip[flagged.central + 8] |= 1;
    zip[flagged.local + 6] |= 1;
    // The 64 bytes in the middle of the compressed data each change under the XOR, while headers
    // and sizes stay valid, so the damage can only show while the data is being read.
    ZipPlace damaged = findEntry(zip, "big.bin");
    for (size_t i = damaged.data + damaged.compressedSize / 2; i < damaged.data + damaged.compressedSize / 2 + 64; ++i)
        zip[i] = static_cast<char>(zip[i] ^ 0x55);
    // Neither change touches a size or a position, so the packer's index still fits and can stay.
    writeFileBytes(archivePath, zip);

    // The outcome must be the same without a password and with the build's own.
    for (const char* password : {static_cast<const char*>(nullptr), QUORVANTIX_ARCHIVE_PASSWORD}) {
        CAssetArchive* archive = CAssetArchive::open(archivePath, password);
        ASSERT_NE(archive, nullptr);
        StderrCapture capture;
        EXPECT_EQ(readEntry(archive, "level/level1.tmx"), "<null>");
        EXPECT_NE(capture.text().find("level/level1.tmx"), std::string::npos);
        EXPECT_EQ(readEntry(archive, "big.bin"), "<null>");
        EXPECT_NE(capture.text().find("big.bin"), std::string::npos);
        // The password goes to flagged entries only: the others read as ever.
        EXPECT_EQ(readEntry(archive, "gfx/a.png"), files["gfx/a.png"]);
        EXPECT_EQ(readEntry(archive, "empty.txt"), "");
        CAssetArchive::close(archive);
    }
}

TEST_F(AssetArchive, ReadsWhatInfoZipEncrypted)
{
    const std::string password = "open sesame";
    const std::string zipPath = folder / "info.zip";
    struct Case
    {
        const char* what;
        // "-0" makes zip store the data uncompressed; without it zip deflates what it can.
        const char* options;
    } cases[] = {{"deflated", ""}, {"stored", "-0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // zip updates an archive that already exists, so the first case's file would otherwise be
        // carried into the second.
        std::remove(zipPath.c_str());
        int status = -1;
        // Changing into the folder makes the entry names relative, as CAssetArchive expects them.
        // The change ends with the shell and does not move the test itself.
        run("cd '" + content.path() + "' && zip -q -r " + c.options + " -P '" + password + "' '" + zipPath + "' .",
            &status);
        ASSERT_EQ(status, 0);
        // zip encrypts as it writes: the CRC follows the data, and the header repeats the DOS
        // time's high byte instead of the CRC's.
        std::map<std::string, uLong> flags = entryFlags(zipPath);
        // 9 is bit 0, encrypted, plus bit 3, sizes and CRC after the data. Empty files are exempt
        // from this check.
        for (const auto& file : files)
            EXPECT_TRUE(file.second.empty() || (flags[file.first] & 9) == 9) << file.first << ": " << flags[file.first];

        CAssetArchive* archive = CAssetArchive::open(zipPath, password.c_str());
        ASSERT_NE(archive, nullptr);
        expectEveryFile(archive);
        CAssetArchive::close(archive);

        // One password is wrong only in its last letter's case, the other is missing altogether.
        for (const char* wrong : {"open sesamE", static_cast<const char*>(nullptr)}) {
            archive = CAssetArchive::open(zipPath, wrong);
            StderrCapture log;
            for (const char* name : {"gfx/a.png", "big.bin", "Case.txt"}) {
                EXPECT_EQ(readEntry(archive, name), "<null>") << name;
                // Only the entry and the archive are looked for, not the reason. A single check
                // byte lets a wrong password through about once in 256 entries, and the failure
                // then shows up later, in the data.
                EXPECT_NE(log.text().find(std::string(name) + " of " + zipPath), std::string::npos) << log.text();
            }
            CAssetArchive::close(archive);
        }
    }
}

TEST_F(AssetArchive, PackerEncryptsTheFilesUnderTheBuildPassword)
{
    const std::string encrypted = folder / "encrypted.bin";
    // The third argument turns encryption on; the archive made by SetUp is not encrypted.
    ASSERT_TRUE(packFolder(content.path(), encrypted, true));
    // The sizes and the CRC come before the data: the header repeats the CRC's high byte.
    for (const auto& entry : entryFlags(encrypted))
        EXPECT_EQ(entry.second & 9, entry.first.back() == '/' ? 0u : 1u) << entry.first;
    // The same folder still gives the same archive.
    ASSERT_TRUE(packFolder(content.path(), folder / "again.bin", true));
    // Equality byte for byte means that nothing random may enter the archive, the encryption
    // headers included.
    EXPECT_EQ(readFileBytes(folder / "again.bin"), readFileBytes(encrypted));

    for (bool withIndex : {true, false}) {
        if (!withIndex)
            std::remove((encrypted + ".cnt").c_str());
        CAssetArchive* archive = CAssetArchive::open(encrypted, QUORVANTIX_ARCHIVE_PASSWORD);
        ASSERT_NE(archive, nullptr);
        expectEveryFile(archive);
        CAssetArchive::close(archive);
    }

    CAssetArchive* archive = CAssetArchive::open(encrypted, "not the password");
    // Capturing starts after opening, so the message has to come from reading the entry.
    StderrCapture log;
    EXPECT_EQ(readEntry(archive, "gfx/sub/deep.txt"), "<null>");
    EXPECT_NE(log.text().find("gfx/sub/deep.txt of " + encrypted + ": wrong password"), std::string::npos)
        << log.text();
    EXPECT_EQ(log.text().find("not the password"), std::string::npos) << "the password is never logged";
    CAssetArchive::close(archive);

    // Python's zipfile has a decrypter of its own.
    const std::string extract = "python3 -c 'import sys, zipfile; "
                                "zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2], pwd=sys.argv[3].encode())' '" +
        encrypted + "' '" + folder / "python" + "' ";
    int status = -1;
    // The password has to be a string literal, since it is joined to the quotes around it at
    // compile time, and it must not contain a single quote, which would end the shell's argument
    // early.
    run(extract + "'" QUORVANTIX_ARCHIVE_PASSWORD "'", &status);
    ASSERT_EQ(status, 0);
    for (const auto& file : files)
        EXPECT_EQ(readFileBytes(folder / ("python/" + file.first)), file.second) << file.first;
    // Python has to fail on the wrong password, which shows that the files really are encrypted;
    // its error output is discarded.
    run(extract + "'wrong' 2>/dev/null", &status);
    EXPECT_NE(status, 0);
}

TEST_F(AssetArchive, NextNameSkipsFoldersAndEmptyFiles)
{
    // Without the index the names come from the directory itself.
    std::remove((archivePath + ".cnt").c_str());
    CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
    std::vector<std::string> names;
    // `true` starts from the first entry and `false` goes on from the one before, until null ends
    // the walk. Each name is copied into a string before the next call.
    for (const char* name = CAssetArchive::nextName(archive, true); name;
         name = CAssetArchive::nextName(archive, false))
        names.push_back(name);
    // Nine entries less three folders and empty.txt leave five. The order is by byte value, so the
    // capital C comes before the small b.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Case.txt", "big.bin", "gfx/a.png", "gfx/sub/deep.txt", "level/level1.tmx"}));
    CAssetArchive::close(archive);
    EXPECT_EQ(CAssetArchive::nextName(nullptr, true), nullptr);
}

TEST_F(AssetArchive, MissingArchiveAndNullArchive)
{
    EXPECT_EQ(CAssetArchive::open(folder / "missing.bin", nullptr), nullptr);
    // The first two letters are those of a zip signature, so looking at them alone would not be
    // enough to reject the file.
    writeFileBytes(folder / "notazip.bin", "PK but not a zip at all");
    EXPECT_EQ(CAssetArchive::open(folder / "notazip.bin", nullptr), nullptr);
    // Every call from here on has to accept a null archive or null data, so callers need no check
    // of their own when there is no archive.
    EXPECT_FALSE(CAssetArchive::contains(nullptr, "gfx/a.png"));
    EXPECT_EQ(CAssetArchive::read(nullptr, "gfx/a.png"), nullptr);
    CAssetArchive::freeData(nullptr);
    CAssetArchive::close(nullptr);
}

TEST_F(AssetArchive, ReadsFromSeveralThreadsAtOnce)
{
    CAssetArchive* archive = CAssetArchive::open(archivePath, nullptr);
    ASSERT_NE(archive, nullptr);
    std::vector<std::thread> readers;
    // One counter per thread, sized before the threads start, so no two of them write to the same
    // element and the vector does not move.
    std::vector<int> wrong(4, 0);
    const char* names[] = {"gfx/a.png", "big.bin", "level/level1.tmx", "Case.txt"};
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int i = 0; i < 20; ++i) {
                // The start is shifted by the thread number: in round 0 the four threads read four
                // different entries, and thread 1 returns to names[0] in round 3. Over 20 rounds
                // each thread reads each entry five times.
                CAssetData* data = CAssetArchive::read(archive, names[(t + i) % 4]);
                // operator[] would insert a name that is missing, which threads must not do at the
                // same time; all four names are in the map, so this only looks them up.
                const std::string& expected = files[names[(t + i) % 4]];
                // Null is tested first, so a failed read counts as wrong without being
                // dereferenced.
                wrong[t] += !data || std::string(reinterpret_cast<char*>(data->data), size_t(data->size)) != expected;
                CAssetArchive::freeData(data);
            }
        });
    // All threads must have ended before their counters are read and the archive is closed.
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    CAssetArchive::close(archive);
}

namespace {

// Every file below `folder` is the archive's entry of its relative name, byte for byte.
void expectEveryFileOf(const std::string& folder, CAssetArchive* archive)
{
    size_t count = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        // Archive names are relative and use forward slashes on every platform, as generic_string
        // gives them.
        std::string name = entry.path().lexically_relative(folder).generic_string();
        CAssetData* data = CAssetArchive::read(archive, name);
        // This leaves only the helper; the calling test goes on and still closes the archive.
        ASSERT_NE(data, nullptr) << name;
        // Compared inside EXPECT_TRUE, so a mismatch prints the name and not two whole binary
        // files.
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(data->data), size_t(data->size)) == readFileBytes(entry.path()))
            << name;
        CAssetArchive::freeData(data);
        ++count;
    }
    // A folder without any files would otherwise pass with nothing compared.
    EXPECT_GT(count, 0u);
}

}  // namespace

TEST(DataArchive, TheBuiltArchiveHoldsTheHandWrittenContent)
{
    const std::string path = std::string(QV_BIN_DIR) + "/data.bin";
    if (!fileExists(path))
        GTEST_SKIP() << path << " is made by the data_archive target";
    CAssetArchive* archive = CAssetArchive::open(path, QUORVANTIX_ARCHIVE_PASSWORD);
    ASSERT_NE(archive, nullptr);
    // Encrypted as the build was told.
    for (const auto& entry : entryFlags(path))
        EXPECT_EQ(entry.second & 1, entry.first.back() != '/' && QV_DATA_ENCRYPTED ? 1u : 0u) << entry.first;
    // Checked in one direction only: the archive may hold further entries that this folder does
    // not have.
    expectEveryFileOf(QV_TEST_DATA_DIR, archive);
    CAssetArchive::close(archive);
}

TEST(DataArchive, TheGamesContentReadsBackEncrypted)
{
    const std::string stage = QV_CONTENT_STAGE_DIR;
    if (!std::filesystem::is_directory(stage))
        GTEST_SKIP() << stage << " is made by the data_archive target";
    TempFolder folder;
    // Packed anew and always encrypted, whatever the build chose for its own archive.
    ASSERT_TRUE(packFolder(stage, folder / "data.bin", true));
    CAssetArchive* archive = CAssetArchive::open(folder / "data.bin", QUORVANTIX_ARCHIVE_PASSWORD);
    ASSERT_NE(archive, nullptr);
    expectEveryFileOf(stage, archive);
    CAssetArchive::close(archive);
}
