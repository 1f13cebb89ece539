// quorvantix_packer FOLDER OUTPUT
//
// Writes OUTPUT, a zip of every file and folder below FOLDER (names relative to FOLDER, "/"
// between folders, files deflated, in name order with a fixed date so that the same folder gives
// the same archive), and OUTPUT.cnt, its index: a packed data file of "name|size|position" lines
// holding each entry's uncompressed size and its central-directory position as unzGetOffset64
// reports it.

#include "PackedFile.h"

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

bool addItem(zipFile zip, const Item& item)
{
    zip_fileinfo info;
    std::memset(&info, 0, sizeof info);
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mon = 0;
    info.tmz_date.tm_mday = 1;
    const bool folder = item.source.empty();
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

bool writeZip(const std::string& output, const std::vector<Item>& items)
{
    zipFile zip = zipOpen64(output.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail("cannot create " + output);
    bool ok = true;
    for (const Item& item : items)
        if (!(ok = addItem(zip, item)))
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
    if (argc != 3) {
        std::fprintf(stderr, "usage: quorvantix_packer FOLDER OUTPUT\n");
        return 2;
    }
    const fs::path folder = argv[1];
    std::error_code error;
    // Absolute, so that the index is written beside the archive and nowhere else.
    const std::string output = fs::absolute(argv[2], error).lexically_normal().string();
    if (error || !fs::is_directory(folder, error))
        return fail(std::string(argv[1]) + " is not a folder"), 1;

    std::vector<Item> items;
    std::string index;
    if (!collect(folder, items) || !writeZip(output, items) || !buildIndex(output, index))
        return 1;
    const std::string indexPath = output + ".cnt";
    if (index.size() > static_cast<size_t>(INT32_MAX) ||
        !writePackedFile(indexPath, reinterpret_cast<const uint8_t*>(index.data()), static_cast<int32_t>(index.size())))
        return fail("cannot write " + indexPath), 1;
    return 0;
}
