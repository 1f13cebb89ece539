/*
 * Packed records are written with writePackedFile and read back through the file reader, the
 * in-memory decoder and the reader of the older format, with whole, damaged and missing input.
 * Small helpers build the inputs and turn a null result into text that can be compared. Where
 * messages matter, a StderrCapture is opened just before the call under test. The last test cuts
 * two writes short with a file size limit and checks that the earlier record survives both.
 */
#include "BuildSettings.h"
#include "PackedFile.h"
#include "StderrCapture.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace {

// Repeatable test data: the fixed seed gives the same bytes on each run, and the mask keeps six
// bits of the generator, so values lie between 0 and 63.
std::string patterned(size_t length)
{
    std::string s(length, '\0');
    uint32_t x = 12345;
    for (size_t i = 0; i < length; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = static_cast<char>((x >> 16) & 0x3F);  // compressible, with NUL bytes
    }
    return s;
}

// Reads a record through readPackedFile and frees its buffer. A null buffer comes back as
// "<null>", which keeps a failed read apart from a record of length 0. The caller gets the
// reported length through size in both cases.
std::string readBack(const std::string& path, int32_t* size)
{
    uint8_t* data = nullptr;
    *size = readPackedFile(path, &data);
    if (!data)
        return "<null>";
    // The reader puts a NUL after the data that the length does not count, so the buffer holds at
    // least size + 1 bytes.
    EXPECT_EQ(data[*size], 0) << "no NUL beyond the length";
    std::string result(reinterpret_cast<char*>(data), static_cast<size_t>(*size));
    delete[] data;
    return result;
}

// Builds the 15 bytes in front of the stream: six of magic, a NUL, then the length as eight bytes,
// highest first. For 100 the shifts run from 56 down to 0 and give seven zero bytes and 0x64.
std::string header(uint64_t stated)
{
    std::string h("6GOOS6", 6);
    h.push_back('\0');
    for (int i = 0; i < 8; ++i)
        h.push_back(static_cast<char>(stated >> (56 - 8 * i)));
    return h;
}

// Gets the stored form through the writer's image argument. The file itself goes into a folder
// that is not used again.
std::string packedImage(const std::string& data)
{
    std::vector<uint8_t> image;
    TempFolder folder;
    EXPECT_TRUE(writePackedFile(folder / "r", reinterpret_cast<const uint8_t*>(data.data()),
                                static_cast<int32_t>(data.size()), &image));
    return std::string(image.begin(), image.end());
}

}  // namespace

TEST(PackedFile, RoundTripsEveryLength)
{
    TempFolder folder;
    for (size_t length : {size_t(0), size_t(1), size_t(5), size_t(100), size_t(64 * 1024)}) {
        std::string data = patterned(length);
        std::string path = folder / ("record" + std::to_string(length));
        ASSERT_TRUE(writePackedFile(path, reinterpret_cast<const uint8_t*>(data.data()), static_cast<int32_t>(length)));
        int32_t size = -1;
        // Opened after the write, so the text compared below comes from the read alone.
        StderrCapture capture;
        // For length 0 this expects an empty string and not "<null>", so the reader must hand out
        // a buffer that holds just the NUL.
        EXPECT_EQ(readBack(path, &size), data) << length;
        EXPECT_EQ(size, static_cast<int32_t>(length));
        // An empty record reads as nothing, with the line of a record that inflates to nothing.
        const std::string line = length == 0 ? "TAG: TalvenordixGameEngine\tMathH: error deflating " + path + "\n" : "";
        EXPECT_EQ(capture.text(), line) << length;
    }
}

TEST(PackedFile, HeaderAndStreamAreTheStoredForm)
{
    TempFolder folder;
    std::string text = patterned(100);
    std::vector<uint8_t> image;
    ASSERT_TRUE(writePackedFile(folder / "score", reinterpret_cast<const uint8_t*>(text.data()), 100, &image));
    std::string file = readFileBytes(folder / "score");
    // The image handed to the caller must match the file byte for byte, because other tests use it
    // in place of the file.
    ASSERT_EQ(file, std::string(image.begin(), image.end()));
    ASSERT_GT(file.size(), packedHeaderSize);
    EXPECT_EQ(file.substr(0, 15), header(100));

    // Inflated on its own and XORed with the key from index 0, the stream gives the text back.
    std::string plain(100, '\0');
    uLongf plainLength = 100;
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(&plain[0]), &plainLength,
                         reinterpret_cast<const Bytef*>(file.data() + 15), file.size() - 15),
              Z_OK);
    ASSERT_EQ(plainLength, 100u);
    const std::string key = QUORVANTIX_RECORD_KEY;
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] ^= key[i % key.size()];
    EXPECT_EQ(plain, text);
}

TEST(PackedFile, HostileImagesFailCleanly)
{
    std::string good = packedImage("<score highScore=\"1200\"/>");
    std::string stream = good.substr(15);
    std::string corrupted = good;
    // Half the size plus 8 lies beyond the 15 header bytes, so the damage hits the stream and
    // leaves the magic and the stated length intact.
    corrupted[corrupted.size() / 2 + 8] ^= 0x5A;
    struct Case
    {
        const char* what;
        std::string image;
    } cases[] = {
        {"magic only", std::string("6GOOS6", 6)},
        {"header without stream", header(10)},
        {"stated length larger than the data", header(40) + stream},
        {"stated length smaller than the data", header(3) + stream},
        {"stated length 0 with data", header(0) + stream},
        {"stated length 0xFFFFFFFF", header(0xFFFFFFFFu) + stream},
        {"stated length with high bits", header(0xFFFFFFFF0000001Aull) + stream},
        {"corrupted stream", corrupted},
        {"cut stream", good.substr(0, good.size() - 5)},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        // The pointer starts out non-null, so the null check below proves that the decoder cleared
        // it. That differs from input without the magic, where the pointer is left alone.
        uint8_t* data = reinterpret_cast<uint8_t*>(&folder);
        EXPECT_EQ(decodePackedImage(reinterpret_cast<const uint8_t*>(c.image.data()), c.image.size(), &data), 0)
            << c.what;
        EXPECT_EQ(data, nullptr) << c.what;

        // The same image now goes through the file reader, which must also report the failure with
        // the path.
        writeFileBytes(folder / "bad", c.image);
        StderrCapture capture;
        int32_t size = -1;
        EXPECT_EQ(readBack(folder / "bad", &size), "<null>") << c.what;
        EXPECT_EQ(size, 0) << c.what;
        EXPECT_NE(capture.text().find("MathH: error deflating " + (folder / "bad")), std::string::npos) << c.what;
    }
}

TEST(PackedFile, DecodesImagesFromMemory)
{
    // The explicit length keeps the final NUL as data, so the decoder must return 4 and not stop
    // at the third character.
    std::string text("abc\0", 4);
    std::string image = packedImage(text);
    uint8_t* data = nullptr;
    ASSERT_EQ(decodePackedImage(reinterpret_cast<const uint8_t*>(image.data()), image.size(), &data), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), 4), text);
    // The decoder's buffer is released with free, whereas readBack releases the one from
    // readPackedFile with delete[].
    free(data);

    // Without the magic the caller's pointer stays as it was.
    uint8_t marker = 0;
    data = &marker;
    // Unrelated text, the first four of the six magic characters, and no bytes at all each count
    // as input without the magic.
    for (std::string plain : {std::string("<x/>"), std::string("6GOO"), std::string()}) {
        EXPECT_EQ(decodePackedImage(reinterpret_cast<const uint8_t*>(plain.data()), plain.size(), &data), 0);
        EXPECT_EQ(data, &marker);
    }
}

TEST(PackedFile, OlderFormatIsReadWithinTheFile)
{
    // Each character c at position i of n is stored as the word c + n + i - 0x2A, big-endian.
    auto encode = [](const std::string& text, const std::string& tail) {
        std::string bytes;
        const size_t n = text.size();
        for (size_t i = 0; i < n; ++i) {
            // For "ab" n is 2, so 'a' becomes 0x61 + 2 + 0 - 0x2A = 0x39 and 'b' becomes 0x62 + 2
            // + 1 - 0x2A = 0x3B.
            uint8_t low = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) + n + i - 0x2A);
            bytes += std::string("\0\0\0", 3);
            bytes.push_back(static_cast<char>(low));
        }
        return bytes + tail;
    };
    TempFolder folder;
    struct Case
    {
        std::string bytes, text;
    } cases[] = {
        {encode("<score/>", ""), "<score/>"},
        {encode("ab", "\x01\x02"), "ab"},  // a part word at the end is no character
        {"xyz", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        writeFileBytes(folder / "old", c.bytes);
        char* text = nullptr;
        int32_t count = readOldPackedFile(folder / "old", &text);
        ASSERT_NE(text, nullptr);
        // Division drops a part word: "ab" with its two tail bytes is 10 bytes and counts as 2
        // characters. Three bytes count as 0, yet the text is still a valid empty string.
        EXPECT_EQ(count, static_cast<int32_t>(c.bytes.size() / 4));
        EXPECT_EQ(std::string(text), c.text);
        delete[] text;
        // A file without the magic goes to the older reader.
        int32_t size = -1;
        EXPECT_EQ(readBack(folder / "old", &size), c.text);
    }
    // Starts non-null so that the missing file is seen to set it to null.
    char* text = reinterpret_cast<char*>(&folder);
    EXPECT_EQ(readOldPackedFile(folder / "missing", &text), 0);
    EXPECT_EQ(text, nullptr);
}

// Unlike a damaged record, a file that is not there is no error and logs nothing.
TEST(PackedFile, MissingFileReadsAsNothing)
{
    TempFolder folder;
    StderrCapture capture;
    int32_t size = -1;
    EXPECT_EQ(readBack(folder / "missing", &size), "<null>");
    EXPECT_EQ(size, 0);
    EXPECT_EQ(capture.text(), "");
}

TEST(PackedFile, FailedWriteIsReportedAndChangesNothing)
{
    TempFolder folder;
    std::string path = folder / "no-such-folder/record";
    std::vector<uint8_t> image;
    StderrCapture capture;
    EXPECT_FALSE(writePackedFile(path, reinterpret_cast<const uint8_t*>("abc"), 3, &image));
    EXPECT_NE(capture.text().find("could not write " + path), std::string::npos);
    // The writer must not create the parent folder to make the write succeed.
    EXPECT_FALSE(fileExists(folder / "no-such-folder"));
    EXPECT_GT(image.size(), packedHeaderSize);  // the image is handed out all the same
}

// A write that stops half-way (the disk fills up, or the program is killed) leaves the previous
// record as it was.
TEST(PackedFile, WriteStoppedHalfWayKeepsThePreviousRecord)
{
    TempFolder folder;
    const std::string path = folder / "gamestate";
    const std::string before = "<savestate level=\"1\"/>";
    ASSERT_TRUE(
        writePackedFile(path, reinterpret_cast<const uint8_t*>(before.data()), static_cast<int32_t>(before.size())));
    const std::string after = patterned(1 << 20);  // packs to far more than the limit below

    // Killed: the file size limit ends the process with SIGXFSZ in the middle of the write.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit is set in the child alone, so the parent can go on writing files of normal
        // size.
        struct rlimit limit = {4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &limit);
        writePackedFile(path, reinterpret_cast<const uint8_t*>(after.data()), static_cast<int32_t>(after.size()));
        // Reached only if the write was not stopped. _exit skips destructors, so the child cannot
        // remove the folder the parent still needs, and the signal check below then fails.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the child was not stopped mid-write";
    int32_t size = -1;
    EXPECT_EQ(readBack(path, &size), before);
    // Counts names that begin with "gamestate." including the dot, so the record itself is left
    // out.
    auto leftovers = [&] {
        size_t files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            files += entry.path().filename().string().rfind("gamestate.", 0) == 0;
        return files;
    };
    // A killed process cannot clean up, so whatever it left is the baseline for the second write.
    const size_t killedLeftovers = leftovers();

    // Full disk: the write fails, is reported, and leaves no temporary file behind.
    struct sigaction ignore = {}, saved = {};
    // With SIGXFSZ ignored, a write past the limit returns an error instead of ending the process,
    // which stands in for a full disk.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &saved);
    struct rlimit savedLimit;
    getrlimit(RLIMIT_FSIZE, &savedLimit);
    // Only the soft limit is lowered. The hard limit stays, because an unprivileged process could
    // not raise it again afterwards.
    struct rlimit limit = {4096, savedLimit.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    bool written =
        writePackedFile(path, reinterpret_cast<const uint8_t*>(after.data()), static_cast<int32_t>(after.size()));
    // The limit is lifted before the signal action returns to its old state, and both before the
    // checks, whose output could otherwise hit the limit.
    setrlimit(RLIMIT_FSIZE, &savedLimit);
    sigaction(SIGXFSZ, &saved, nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ(readBack(path, &size), before);
    EXPECT_EQ(leftovers(), killedLeftovers);
}
