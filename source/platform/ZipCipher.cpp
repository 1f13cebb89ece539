/*
 * Encrypts and decrypts buffers in place with a keystream drawn from three keys. The constructor
 * runs the password through the keys, and after that each byte handled moves them on. One object
 * therefore serves one entry from front to back: the header first, then the data, in order.
 */
#include "ZipCipher.h"

#include <zlib.h>

namespace {

uint32_t crcStep(uint32_t crc, uint8_t byte)
{
    static const z_crc_t* table = get_crc_table();
    return (crc >> 8) ^ static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]);
}

}  // namespace

ZipCipher::ZipCipher(const std::string& password) : keys{0x12345678u, 0x23456789u, 0x34567890u}
{
    for (char c : password)
        advance(static_cast<uint8_t>(c));
}

uint8_t ZipCipher::keyByte() const
{
    // Sixteen bits are kept, so the product fits in 32 bits. With the starting third key, t is
    // 0x7892 and the byte returned is 0xAB.
    const uint32_t t = (keys[2] | 2u) & 0xFFFFu;
    return static_cast<uint8_t>((t * (t ^ 1u)) >> 8);
}

void ZipCipher::advance(uint8_t plain)
{
    keys[0] = crcStep(keys[0], plain);
    keys[1] = (keys[1] + (keys[0] & 0xFFu)) * 134775813u + 1u;
    keys[2] = crcStep(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

void ZipCipher::decrypt(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        // The keys move on the plain byte, which here exists only after the XOR.
        data[i] = static_cast<uint8_t>(data[i] ^ keyByte());
        advance(data[i]);
    }
}

void ZipCipher::encrypt(uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        // Saved first, because the next line overwrites it and the keys need the plain value.
        const uint8_t plain = data[i];
        data[i] = static_cast<uint8_t>(plain ^ keyByte());
        advance(plain);
    }
}

bool ZipCipher::takeHeader(uint8_t* header, uint8_t check)
{
    decrypt(header, headerSize);
    return header[headerSize - 1] == check;
}

void ZipCipher::makeHeader(uint8_t* header, uint8_t check, uint32_t seed)
{
    uint32_t x = seed ^ 0x9E3779B9u;
    for (size_t i = 0; i + 1 < headerSize; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        header[i] = static_cast<uint8_t>(x >> 24);
    }
    header[headerSize - 1] = check;
    encrypt(header, headerSize);
}
