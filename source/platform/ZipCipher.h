#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The traditional zip cipher: a byte stream cipher over three 32-bit keys that every plain byte
// moves on, started from the password. An encrypted entry's data begins with a 12-byte header
// whose last byte, once decrypted, repeats a byte the reader already knows (the high byte of the
// entry's CRC, or of its DOS time when the sizes and the CRC follow the data), so that a wrong
// password is seen before anything is inflated (255 times out of 256; the CRC catches the rest).
class ZipCipher
{
public:
    static constexpr size_t headerSize = 12;

    explicit ZipCipher(const std::string& password);

    void decrypt(uint8_t* data, size_t size);
    void encrypt(uint8_t* data, size_t size);

    // Decrypts the header in place; true when its last byte is `check`.
    bool takeHeader(uint8_t* header, uint8_t check);
    // A header for an entry whose check byte is `check`: `seed` picks the first eleven bytes.
    void makeHeader(uint8_t* header, uint8_t check, uint32_t seed);

private:
    uint8_t keyByte() const;
    void advance(uint8_t plain);

    uint32_t keys[3];
};
