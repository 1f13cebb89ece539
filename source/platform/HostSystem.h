#pragma once

#include <string>
#include <vector>

// Process-level services of the host.
class CHostSystem
{
public:
    virtual ~CHostSystem() = default;
    virtual std::string programDirectory() = 0;  // the running executable's directory
    // Starts a program in the background with no standard streams; never through a shell.
    // arguments[0] is the program's name as it sees it. False when it could not be started.
    virtual bool startProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
    virtual std::string languageString() = 0;  // the user's language ("de_DE.UTF-8"), or empty
};

CHostSystem& hostSystem();
void setHostSystem(CHostSystem* system);  // null restores the host's
CHostSystem& defaultHostSystem();

// Makes `path` the standard error stream: a new file readable by its owner only, never reached
// through a symbolic link. False when it could not be opened (the stream stays as it was).
bool openLogFile(const std::string& path);
// Writes `line` and a line feed to the standard error stream the program was started with, which
// the log file took the place of (to the stream itself while no log was opened): for what the
// person who started the program must see, such as why it cannot start.
void printToStandardError(const std::string& line);
// Logs the message under the tag and, once the log file has taken the standard error's place, also
// prints it there (printToStandardError): for what the user must learn even when no window can
// tell it.
void logAndTell(const std::string& tag, const std::string& message);
// "$TMPDIR/<name>", or "/tmp/<name>" without TMPDIR.
std::string temporaryPath(const std::string& name);
// Makes `directory` the current directory; false on failure.
bool changeDirectory(const std::string& directory);
