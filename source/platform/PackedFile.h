#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The packed data file: the stored form of records and of the data archive's index.
//
//   offset 0   6 bytes   "6GOOS6"
//   offset 6   1 byte    0x00
//   offset 7   8 bytes   the plain length, unsigned 64-bit big-endian
//   offset 15  ...       a zlib stream of the data XORed with the record key (repeating)
//
// The key is the build setting QUORVANTIX_RECORD_KEY: every writer and reader of one installation
// must agree on it. Every result buffer holds one NUL beyond the returned length, so text can be
// used as it is; records written by the XML writer carry their own NUL inside the length too.

constexpr size_t packedHeaderSize = 15;
constexpr uint64_t packedMaxLength = 256u * 1024u * 1024u;  // larger stated lengths are refused

// Writes `length` bytes packed to `path` (through the write-path hook), replacing the file only
// once the whole image is on the disk. When `image` is given it receives the packed image (header
// and stream), whether or not the file could be written. False, with a log line, on failure;
// `failure`, when given, then receives the path and the reason ("PATH: REASON").
bool writePackedFile(const std::string& path, const uint8_t* data, int32_t length,
                     std::vector<uint8_t>* image = nullptr, std::string* failure = nullptr);

// Reads a packed file (through the read-path hook); a file without the magic is read as the older
// format. Returns the data length and hands out a new[] buffer (release with delete[]), or 0 and
// null when the file is missing, damaged or empty; damage is logged. A file larger than
// `maxLength`, or one that states a larger length, is refused with a log line before it is read.
int32_t readPackedFile(const std::string& path, uint8_t** data, uint64_t maxLength = packedMaxLength);

// As readPackedFile, through the resource-path hook, without sync hooks and without a log line.
int32_t readPackedResource(const std::string& path, uint8_t** data);

// Decodes a packed image held in memory. Returns the data length and a malloc'ed buffer (release
// with free). An image without the magic returns 0 and leaves *data untouched; a damaged one
// returns 0 with *data null.
int32_t decodePackedImage(const uint8_t* image, size_t imageLength, uint8_t** data);

// Reads the older format: one 32-bit big-endian word per character, without a header. Returns
// the number of characters and a NUL-terminated new[] buffer, or 0 and null when the file is
// missing.
int32_t readOldPackedFile(const std::string& path, char** text);
