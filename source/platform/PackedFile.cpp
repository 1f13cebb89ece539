/*
 * Stores byte records as compressed files and reads them back. A write scrambles a copy of the
 * data, deflates it, puts a header with the magic and the unscrambled length in front and replaces
 * the file; a read undoes these steps in reverse and checks the result against that length. Files
 * without the magic are tried as the older format, four bytes to a character. Buffers handed out
 * belong to the caller, and the function that made one decides how it is freed.
 */
#include "PackedFile.h"

#include "BuildSettings.h"
#include "Log.h"
#include "StoragePaths.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <zlib.h>

namespace {

const char packedMagic[6] = {'6', 'G', 'O', 'O', 'S', '6'};
const std::string recordKey = QUORVANTIX_RECORD_KEY;

// The older format stores each character as (character + word count + position - this).
constexpr uint8_t oldFormatBias = 0x2A;

// XOR with the repeating key, from key index 0; its own inverse.
void scramble(uint8_t* data, size_t length)
{
    // The length is tested first because i % k would divide by zero for an empty key.
    const size_t k = recordKey.size();
    if (k == 0)
        return;
    for (size_t i = 0; i < length; ++i)
        data[i] ^= static_cast<uint8_t>(recordKey[i % k]);
}

bool hasMagic(const uint8_t* image, size_t length)
{
    return length >= sizeof packedMagic && std::memcmp(image, packedMagic, sizeof packedMagic) == 0;
}

// Tells how a buffer must be freed: array with delete[], malloc with free(). allocate() and
// release() have to be given the same kind.
enum class Allocation
{
    array,
    malloc
};

uint8_t* allocate(size_t size, Allocation kind)
{
    if (kind == Allocation::malloc)
        return static_cast<uint8_t*>(std::calloc(size, 1));
    return new (std::nothrow) uint8_t[size]();
}

void release(uint8_t* buffer, Allocation kind)
{
    if (kind == Allocation::malloc)
        std::free(buffer);
    else
        delete[] buffer;
}

// Decodes an image that begins with the magic. On success *out is a buffer of the stated length
// plus a NUL and the result is true. An image shorter than its header, one that states more than
// packedMaxLength (refused before anything is allocated), a stream that does not end, and one
// whose length differs from the stated one, give false with *out null.
bool decodeImage(const uint8_t* image, size_t length, Allocation kind, uint8_t** out, int32_t* size,
                 uint64_t maxLength = packedMaxLength)
{
    *out = nullptr;
    *size = 0;
    if (length < packedHeaderSize)
        return false;
    // The length is in bytes 7 to 14, highest byte first: six zero bytes followed by 0x01 0x2C
    // give 1 * 256 + 44 = 300.
    uint64_t stated = 0;
    for (int i = 7; i < 15; ++i)
        stated = (stated << 8) | image[i];
    if (stated > maxLength)
        return false;
    uint8_t* buffer = allocate(static_cast<size_t>(stated) + 1, kind);
    if (!buffer)
        return false;
    z_stream stream;
    // Zeroed allocator fields make zlib use its own default allocation.
    std::memset(&stream, 0, sizeof stream);
    int result = inflateInit(&stream);
    if (result == Z_OK) {
        stream.next_in = const_cast<Bytef*>(image + packedHeaderSize);
        stream.avail_in = static_cast<uInt>(length - packedHeaderSize);
        stream.next_out = buffer;
        stream.avail_out = static_cast<uInt>(stated);
        // One call has to do it all, as the output space is exactly the stated length. A longer
        // record runs out of space and does not reach Z_STREAM_END; a shorter one ends but fails
        // the comparison with total_out.
        result = inflate(&stream, Z_FINISH);
        bool complete = result == Z_STREAM_END && stream.total_out == stated;
        inflateEnd(&stream);
        if (complete) {
            // Unscrambled after inflating because the writer scrambles before deflating.
            scramble(buffer, static_cast<size_t>(stated));
            buffer[stated] = 0;
            *out = buffer;
            *size = static_cast<int32_t>(stated);
            return true;
        }
    }
    release(buffer, kind);
    return false;
}

// Reads a whole regular file. False when it does not open, is not a regular file, or is larger
// than the limit (logged).
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, uint64_t limit = UINT64_MAX)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    struct stat info;
    // Asked of the open file, not of the path, so the check and the read concern the same file. A
    // directory can open for reading too and is turned away here.
    if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(file);
        return false;
    }
    if (static_cast<uint64_t>(info.st_size) > limit) {
        std::fclose(file);
        log(engineTag,
            path + " is not read: it holds " + std::to_string(info.st_size) + " bytes, more than the " +
                std::to_string(limit) + " that such a file has");
        return false;
    }
    bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    // A short read still succeeds, with the bytes that arrived.
    bytes.resize(got);
    return true;
}

// Returns the record's length, or 0 on failure. `openedPath` is the place already resolved for
// reading, while `path` is the caller's name for it, which the older format's reader resolves
// again. `quiet` leaves out the messages.
int32_t readPacked(const std::string& path, const std::string& openedPath, uint8_t** data, bool quiet,
                   uint64_t maxLength)
{
    *data = nullptr;
    std::vector<uint8_t> bytes;
    bool opened = readWholeFile(openedPath, bytes, maxLength);
    if (!quiet)
        syncAfterRead();
    if (!opened)
        return 0;
    if (!hasMagic(bytes.data(), bytes.size())) {
        char* text = nullptr;
        int32_t count = readOldPackedFile(path, &text);
        *data = reinterpret_cast<uint8_t*>(text);
        if (count == 0 && !quiet)
            log(engineTag, openedPath + " is not read: it is neither a packed file nor one of the older format");
        return count;
    }
    int32_t size = 0;
    // An empty record is reported like a damaged one; its (empty) buffer is still handed out.
    if (!decodeImage(bytes.data(), bytes.size(), Allocation::array, data, &size, maxLength) || size == 0) {
        if (!quiet)
            log(engineTag, "MathH: error deflating " + path);
        return 0;
    }
    return size;
}

}  // namespace

bool writePackedFile(const std::string& path, const uint8_t* data, int32_t length, std::vector<uint8_t>* image,
                     std::string* failure)
{
    if (length < 0 || (length > 0 && !data)) {
        log(engineTag, "could not pack " + path + ": no data");
        if (failure)
            *failure = path + ": no data";
        return false;
    }
    const size_t n = static_cast<size_t>(length);
    // Scrambling works in place, so it is done on a copy and the caller's data stays as it was.
    std::vector<uint8_t> work(data, data + n);
    scramble(work.data(), n);

    z_stream stream;
    std::memset(&stream, 0, sizeof stream);
    std::vector<uint8_t> packed;
    bool deflated = false;
    if (deflateInit(&stream, 9) == Z_OK) {
        // deflateBound() gives the largest size the stream can take, so a single deflate() with
        // Z_FINISH has room to end.
        packed.resize(packedHeaderSize + deflateBound(&stream, static_cast<uLong>(n)));
        stream.next_in = work.data();
        stream.avail_in = static_cast<uInt>(n);
        stream.next_out = packed.data() + packedHeaderSize;
        stream.avail_out = static_cast<uInt>(packed.size() - packedHeaderSize);
        deflated = deflate(&stream, Z_FINISH) == Z_STREAM_END;
        packed.resize(packedHeaderSize + stream.total_out);
        deflateEnd(&stream);
    }
    if (!deflated) {
        log(engineTag, "could not pack " + path + ": compression failed");
        if (failure)
            *failure = path + ": compression failed";
        return false;
    }
    std::memcpy(packed.data(), packedMagic, sizeof packedMagic);
    packed[6] = 0;
    const uint64_t stated = static_cast<uint64_t>(static_cast<int64_t>(length));
    // Highest byte first, as decodeImage() reads it: for 300, i = 6 shifts by 8 and stores 1, and
    // i = 7 stores 44.
    for (int i = 0; i < 8; ++i)
        packed[7 + i] = static_cast<uint8_t>(stated >> (56 - 8 * i));

    bool written = writeFileReplacing(writePath(path), packed.data(), packed.size(), failure);
    syncAfterWrite();
    // Handed over after the write, which still needs the bytes, and also when that write failed.
    if (image)
        *image = std::move(packed);
    return written;
}

// maxLength limits both the file's size on disk and the unpacked length its header states.
int32_t readPackedFile(const std::string& path, uint8_t** data, uint64_t maxLength)
{
    return readPacked(path, readPath(path), data, false, maxLength);
}

int32_t readPackedResource(const std::string& path, uint8_t** data)
{
    return readPacked(path, resourcePath(path), data, true, packedMaxLength);
}

// The buffer comes from calloc(), so the caller frees it with free(), unlike those of the file
// readers. An image without the magic gives 0 and leaves *data untouched.
int32_t decodePackedImage(const uint8_t* image, size_t imageLength, uint8_t** data)
{
    if (!image || !hasMagic(image, imageLength))
        return 0;
    int32_t size = 0;
    decodeImage(image, imageLength, Allocation::malloc, data, &size);
    return size;
}

int32_t readOldPackedFile(const std::string& path, char** text)
{
    *text = nullptr;
    std::vector<uint8_t> bytes;
    // The path is tried as given first, then where readPath() puts it.
    bool opened = readWholeFile(path, bytes) || readWholeFile(readPath(path), bytes);
    if (!opened) {
        syncAfterRead();
        return 0;
    }
    // Whole words only: a trailing part word is not a character.
    const size_t count = bytes.size() / 4;
    char* characters = new (std::nothrow) char[count + 1];
    if (!characters) {
        syncAfterRead();
        return 0;
    }
    // The character is in the last byte of its word, and the sums wrap at 256. In a text of 5, a
    // first character 'H' (72) is stored as 72 + 5 + 0 - 42 = 35, and 35 - 5 + 42 gives 72 again.
    for (size_t i = 0; i < count; ++i) {
        uint8_t low = bytes[4 * i + 3];
        characters[i] = static_cast<char>(static_cast<uint8_t>(low - (count + i) + oldFormatBias));
    }
    characters[count] = 0;
    *text = characters;
    syncAfterRead();
    return static_cast<int32_t>(count);
}
