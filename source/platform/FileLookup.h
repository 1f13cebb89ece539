#pragma once

#include <string>
#include <vector>

// Look-ups of the game's data by name: the current data archive (CAssetArchive.h) and the files
// beside the program.

// True when the current archive holds the name, or a file of that name can be opened.
bool dataFileExists(const std::string& path);

// The names listed in folder/files.txt, one per line (LF or CR LF): the archive's entry first,
// else the file beside the program. Empty when neither exists or the folder's name is refused.
std::vector<std::string> listFiles(const std::string& folder);
