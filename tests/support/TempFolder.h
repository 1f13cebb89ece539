#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A new, empty folder under $TMPDIR, removed with everything in it when the object goes.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return folder; }
    std::string operator/(const std::string& name) const { return folder + "/" + name; }

private:
    std::string folder;
};

// Makes a folder the current directory for the object's life (the program's folder in tests).
class CurrentDirectory
{
public:
    explicit CurrentDirectory(const std::string& folder);
    ~CurrentDirectory();
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    std::string previous;
};

// Sets an environment variable for the object's life and restores the old value afterwards.
class ScopedEnv
{
public:
    ScopedEnv(const std::string& name, const char* value);  // null unsets it
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    bool had;
    std::string old;
};

// Whole-file helpers; the folders of `path` are created as needed.
void writeFileBytes(const std::string& path, const std::string& bytes);
std::string readFileBytes(const std::string& path);  // "" when it does not open
bool fileExists(const std::string& path);
