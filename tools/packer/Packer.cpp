// quorvantix_packer [--encrypt] FOLDER OUTPUT
//
// Writes OUTPUT, a zip of every file and folder below FOLDER (names relative to FOLDER, "/"
// between folders, files deflated, in name order with a fixed date so that the same folder gives
// the same archive), and OUTPUT.cnt, its index: a packed data file of "name|size|position" lines
// holding each entry's uncompressed size and its central-directory position as unzGetOffset64
// reports it. With --encrypt every file entry is encrypted with the traditional zip cipher under
// the build's archive password (QUORVANTIX_ARCHIVE_PASSWORD), so that the password never appears
// on a command line.

#include "BuildSettings.h"
#include "PackedFile.h"
#include "ZipCipher.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unzip.h>
#include <vector>
#include <zip.h>
#include <zlib.h>

namespace fs = std::filesystem;

namespace {

struct Item
{
    std::string name;  // relative, "/" separated; folders end with "/"
    fs::path source;   // empty for folders
};

bool fail(const std::string& message)
{
    std::fprintf(stderr, "packer: %s\n", message.c_str());
    return false;
}

bool collect(const fs::path& folder, std::vector<Item>& items)
{
    std::error_code error;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::none, error);
    if (error)
        return fail("cannot read the folder " + folder.string() + ": " + error.message());
    for (const fs::directory_entry& entry : walk) {
        std::string name = entry.path().lexically_relative(folder).generic_string();
        if (name.find_first_of("|\n\r") != std::string::npos)
            return fail("the name " + name + " cannot be written to the index");
        if (entry.is_directory(error))
            items.push_back({name + "/", {}});
        else if (entry.is_regular_file(error))
            items.push_back({name, entry.path()});
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return true;
}

zip_fileinfo fixedDate()
{
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    return info;
}

bool readWhole(const fs::path& source, std::vector<uint8_t>& bytes)
{
    std::error_code error;
    const uintmax_t size = fs::file_size(source, error);
    if (error)
        return fail("cannot read " + source.string() + ": " + error.message());
    bytes.resize(static_cast<size_t>(size));
    std::ifstream in(source, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in || static_cast<uintmax_t>(in.gcount()) != size)
        return fail("cannot read all of " + source.string());
    return true;
}

bool deflateRaw(const std::vector<uint8_t>& plain, std::vector<uint8_t>& packed)
{
    z_stream deflater{};
    if (deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    packed.resize(deflateBound(&deflater, static_cast<uLong>(plain.size())));
    deflater.next_in = const_cast<uint8_t*>(plain.data());
    deflater.avail_in = static_cast<uInt>(plain.size());
    deflater.next_out = packed.data();
    deflater.avail_out = static_cast<uInt>(packed.size());
    const bool ended = deflate(&deflater, Z_FINISH) == Z_STREAM_END;
    packed.resize(deflater.total_out);
    deflateEnd(&deflater);
    return ended;
}

// minizip's own encrypting writer is not used: it gets the cipher wrong where a long is 64 bits.
// The entry is deflated and encrypted here and handed to minizip as raw data, flagged encrypted.
bool addEncryptedFile(zipFile zip, const Item& item)
{
    std::vector<uint8_t> plain, packed;
    if (!readWhole(item.source, plain))
        return false;
    if (plain.size() >= 0xffffffffu)
        return fail(item.name + " is too large to be encrypted");
    if (!deflateRaw(plain, packed))
        return fail("cannot deflate " + item.name);
    const uLong crc = crc32(0L, plain.data(), static_cast<uInt>(plain.size()));
    std::vector<uint8_t> data(ZipCipher::headerSize + packed.size());
    ZipCipher cipher(QUORVANTIX_ARCHIVE_PASSWORD);
    // The header's filler comes from the entry itself, so that the same folder still gives the
    // same archive.
    cipher.makeHeader(data.data(), static_cast<uint8_t>(crc >> 24),
                      static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(item.name.data()),
                                                  static_cast<uInt>(item.name.size()))));
    std::memcpy(data.data() + ZipCipher::headerSize, packed.data(), packed.size());
    cipher.encrypt(data.data() + ZipCipher::headerSize, packed.size());

    const zip_fileinfo info = fixedDate();
    constexpr uLong encryptedFlag = 1;
    if (zipOpenNewFileInZip4_64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                encryptedFlag, 0) != ZIP_OK)
        return fail("cannot add " + item.name);
    bool ok = zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    if (!ok)
        fail("cannot write " + item.name);
    if (zipCloseFileInZipRaw64(zip, plain.size(), crc) != ZIP_OK)
        ok = fail("cannot finish " + item.name);
    return ok;
}

bool addItem(zipFile zip, const Item& item, bool encrypt)
{
    const bool folder = item.source.empty();
    if (encrypt && !folder)
        return addEncryptedFile(zip, item);
    zip_fileinfo info = fixedDate();
    uintmax_t size = 0;
    if (!folder) {
        std::error_code error;
        size = fs::file_size(item.source, error);
        if (error)
            return fail("cannot read " + item.source.string() + ": " + error.message());
    } else {
        info.external_fa = 0x10;  // the folder attribute
    }
    if (zipOpenNewFileInZip64(zip, item.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, folder ? 0 : Z_DEFLATED,
                              folder ? 0 : Z_DEFAULT_COMPRESSION, size >= 0xffffffffu ? 1 : 0) != ZIP_OK)
        return fail("cannot add " + item.name);
    bool ok = true;
    if (!folder) {
        std::ifstream in(item.source, std::ios::binary);
        std::vector<char> chunk(1 << 16);
        uintmax_t done = 0;
        while (ok && in) {
            in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            std::streamsize got = in.gcount();
            if (got > 0 && zipWriteInFileInZip(zip, chunk.data(), static_cast<unsigned>(got)) != ZIP_OK)
                ok = fail("cannot write " + item.name);
            done += static_cast<uintmax_t>(got > 0 ? got : 0);
        }
        if (ok && done != size)
            ok = fail("cannot read all of " + item.source.string());
    }
    if (zipCloseFileInZip(zip) != ZIP_OK)
        ok = fail("cannot finish " + item.name);
    return ok;
}

bool writeZip(const std::string& output, const std::vector<Item>& items, bool encrypt)
{
    zipFile zip = zipOpen64(output.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail("cannot create " + output);
    bool ok = true;
    for (const Item& item : items)
        if (!(ok = addItem(zip, item, encrypt)))
            break;
    if (zipClose(zip, nullptr) != ZIP_OK && ok)
        ok = fail("cannot finish " + output);
    return ok;
}

// The index text, from the written zip, so that every position is what the reader will see.
bool buildIndex(const std::string& output, std::string& text)
{
    unzFile zip = unzOpen64(output.c_str());
    if (!zip)
        return fail("cannot reopen " + output);
    bool ok = true;
    for (int result = unzGoToFirstFile(zip); result == UNZ_OK; result = unzGoToNextFile(zip)) {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = fail("cannot read the directory of " + output);
            break;
        }
        std::vector<char> name(info.size_filename + 1, 0);
        unzGetCurrentFileInfo64(zip, &info, name.data(), info.size_filename, nullptr, 0, nullptr, 0);
        text += std::string(name.data(), info.size_filename) + "|" + std::to_string(info.uncompressed_size) + "|" +
            std::to_string(unzGetOffset64(zip)) + "\n";
    }
    unzClose(zip);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool encrypt = argc > 1 && std::strcmp(argv[1], "--encrypt") == 0;
    if (argc != (encrypt ? 4 : 3)) {
        std::fprintf(stderr, "usage: quorvantix_packer [--encrypt] FOLDER OUTPUT\n");
        return 2;
    }
    const fs::path folder = argv[argc - 2];
    std::error_code error;
    // Absolute, so that the index is written beside the archive and nowhere else.
    const std::string output = fs::absolute(argv[argc - 1], error).lexically_normal().string();
    if (error || !fs::is_directory(folder, error))
        return fail(folder.string() + " is not a folder"), 1;

    std::vector<Item> items;
    std::string index;
    if (!collect(folder, items) || !writeZip(output, items, encrypt) || !buildIndex(output, index))
        return 1;
    const std::string indexPath = output + ".cnt";
    if (index.size() > static_cast<size_t>(INT32_MAX) ||
        !writePackedFile(indexPath, reinterpret_cast<const uint8_t*>(index.data()), static_cast<int32_t>(index.size())))
        return fail("cannot write " + indexPath), 1;
    return 0;
}
