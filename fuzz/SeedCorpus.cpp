// Writes the seed corpus of every fuzz target from the project's own files:
//   quorvantix_fuzz_seeds SEEDS DATA CONTENT FIXTURES ARCHIVE ENCRYPTED_ARCHIVE
// SEEDS is emptied and gets one folder per target. DATA is the hand-written data/, CONTENT the
// program's folder of the build (the generated models, sounds and fonts), FIXTURES the tests'
// fixture folder, ARCHIVE a small archive made by the packer (its index beside it) and
// ENCRYPTED_ARCHIVE the same made with --encrypt. The records
// are written by the game itself: its settings, its high scores and a game saved while it runs.
#include "CPlayer.h"
#include "FuzzSupport.h"
#include "HostSystem.h"
#include "MainActivity.h"
#include "PackedFile.h"
#include "ScreenTestGame.h"
#include "StoragePaths.h"
#include "TempFolder.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string seeds;

void seed(const std::string& target, const std::string& name, const std::string& bytes)
{
    writeFileBytes(seeds + "/" + target + "/" + name, bytes);
}

// Every file of `folder` (not its subfolders) with the extension, at most `count` of the smallest.
void seedFiles(const std::string& target, const fs::path& folder, const std::string& extension, size_t count = 64)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end(),
              [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
    if (files.size() > count)
        files.resize(count);
    for (const fs::path& file : files)
        seed(target, file.filename().string(), readFileBytes(file.string()));
}

// The archive input: flags, the index length (little-endian), the index, the zip.
std::string archiveInput(uint8_t flags, const std::string& index, const std::string& zip)
{
    std::string input(1, static_cast<char>(flags));
    input += static_cast<char>(index.size() & 0xFF);
    input += static_cast<char>((index.size() >> 8) & 0xFF);
    return input + index + zip;
}

std::string unpacked(const std::string& path)
{
    uint8_t* data = nullptr;
    int32_t size = readPackedFile(path, &data);
    std::string text(reinterpret_cast<const char*>(data), size > 0 ? static_cast<size_t>(size) : 0u);
    delete[] data;
    while (!text.empty() && text.back() == '\0')
        text.pop_back();
    return text;
}

void seedArchive(const std::string& archive, const std::string& encrypted)
{
    const std::string zip = readFileBytes(archive);
    const std::string index = unpacked(archive + ".cnt");
    seed("archive", "packed-index", archiveInput(0, index, zip));
    seed("archive", "no-index", archiveInput(1, "", zip));
    seed("archive", "plain-index", archiveInput(2, index, zip));
    seed("archive", "short-index", archiveInput(0, index.substr(0, index.find('\n') + 1), zip));
    seed("packed", "archive-index", readFileBytes(archive + ".cnt"));
    // Flag 4: opened with the build's password.
    const std::string encryptedZip = readFileBytes(encrypted);
    seed("archive", "encrypted", archiveInput(4, unpacked(encrypted + ".cnt"), encryptedZip));
    seed("archive", "encrypted-no-index", archiveInput(4 | 1, "", encryptedZip));
}

void seedRecords()
{
    FuzzInput input;
    MainActivity* game = input.game.game;
    game->loadContent();
    game->saveSettings();
    seed("records", "settings", std::string(1, '\0') + readFileBytes(writePath("config.xml")));
    game->highScore = 123450;
    game->highLevel = 6;
    game->saveHighscores();
    seed("records", "highscores", std::string(1, '\1') + unpacked("gamestatekey"));
    seed("packed", "highscores", readFileBytes(writePath("gamestatekey")));
    game->startNewGame();
    if (game->player)
        game->player->addBall(nullptr);
    game->saveGameState();
    seed("records", "savedgame", std::string(1, '\2') + unpacked("gamestate"));
    seed("packed", "savedgame", readFileBytes(writePath("gamestate")));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s SEEDS DATA CONTENT FIXTURES ARCHIVE ENCRYPTED_ARCHIVE\n", argv[0]);
        return 2;
    }
    seeds = fs::absolute(argv[1]).string();
    const fs::path data = fs::absolute(argv[2]), content = fs::absolute(argv[3]), fixtures = fs::absolute(argv[4]);
    const std::string archive = fs::absolute(argv[5]).string(), encrypted = fs::absolute(argv[6]).string();
    std::error_code error;
    fs::remove_all(seeds, error);
    // What the game logs while it writes its records goes beside the seeds, not into the build's output.
    openLogFile(seeds + ".log");

    seedFiles("xml", data, ".xml");
    seedFiles("xml", data / "level", ".tsx");
    seedFiles("xml", data / "level", ".xml", 2);
    seedFiles("layout", data, ".xml");
    seedFiles("tiledmap", data / "level", ".tmx");
    seedFiles("particles", data / "gfx", ".partsys");
    seedFiles("font", content / "fonts", ".xml");
    seedFiles("opengex", fixtures / "ogex" / "objects", ".ogex");
    seedFiles("fbx", content / "objects", ".fbx", 6);
    seedFiles("wav", content / "snd", ".wav", 4);
    // Ogg streams are read from their start: the first pages of the smallest one serve.
    seedFiles("ogg", content / "snd", ".ogg", 1);
    for (const fs::directory_entry& entry : fs::directory_iterator(seeds + "/ogg", error)) {
        std::string bytes = readFileBytes(entry.path().string());
        writeFileBytes(entry.path().string(), bytes.substr(0, 12000));
    }
    seedArchive(archive, encrypted);
    seedRecords();
    return 0;
}
