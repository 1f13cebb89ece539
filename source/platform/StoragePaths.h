#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Where stored files live on this host. Records (settings, high scores, the saved game) are
// written to the record folder, $XDG_DATA_HOME/quorvantix/ (default ~/.local/share/quorvantix/),
// and read from there first, then from the data folder (the current directory). Every other
// file is read from the data folder. Absolute paths are used as they are.

// The program's data folder, which the main program makes the current directory: the program's
// own folder when data.bin lies beside it (a build folder), else the installed data folder at
// QUORVANTIX_DATA_FROM_PROGRAM from it when that exists (an installed tree, wherever it was
// moved), else the program's own folder.
std::string dataDirectory(const std::string& programDirectory);

// The record folder, with a trailing '/'; empty when neither XDG_DATA_HOME nor HOME gives one.
std::string recordFolder();

// The path a stored file is read from: the record folder's copy when it exists, else the path.
std::string readPath(const std::string& path);
// The path a stored file is written to: inside the record folder, which is created when missing.
// The path unchanged when there is no record folder.
std::string writePath(const std::string& path);
// The path a resource (a data file of the program) is opened under: the path unchanged.
std::string resourcePath(const std::string& path);

// Called after a stored file was written or read; nothing needs doing on this host.
void syncAfterWrite();
void syncAfterRead();

// Removes a stored record's file from the record folder. True when no such file is left.
bool deleteRecord(const std::string& name);

// Replaces the file at `path` (used exactly as given) with `size` bytes: they go to a new
// temporary file in the same folder (the path followed by ".quorvantix-tmp-" and six letters or
// digits, a name nothing but this writer makes), which is locked (flock) while it is written,
// flushed to the disk and then renamed over the old file; the folder is flushed after the rename,
// so that the new file stays after a power loss. On any failure the old file stays as it was, the
// temporary file is removed, a line is logged and the result is false; `failure`, when given,
// then receives the path and the system's reason ("PATH: REASON").
// A regular file that already holds exactly these bytes is left as it is (true): nothing waits
// on the disk. Two programs that replace the same file at once each write their own temporary file: the file
// is always one of the complete texts, the one renamed last.
bool writeFileReplacing(const std::string& path, const void* data, size_t size, std::string* failure = nullptr);

// For tests: the next writeFileReplacing fails as its write would with the error `error` (ENOSPC
// for a full disk), after the temporary file was made. 0 takes a pending failure back.
void failNextFileWrite(int error);

// Removes the temporary files that a save cut short by a kill left beside the stored records of
// these names (in the record folder, or beside the program without one). Only names of the
// writer's temporary pattern of a listed record go, and only when no program holds the file's
// lock: one that is still being written by another running copy of the program stays. Each
// removal is logged.
void removeLeftoverTemporaryFiles(const std::vector<std::string>& names);
