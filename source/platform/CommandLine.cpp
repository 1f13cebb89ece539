/*
 * Decides from the arguments whether to play, show a text or report an unknown option, and builds
 * the help and version texts. The request and the option behind it travel together in a
 * CommandLine, whose default is to play.
 */
#include "CommandLine.h"

#include "BuildSettings.h"
#include "HostSystem.h"
#include "StoragePaths.h"

CommandLine readCommandLine(const std::vector<std::string>& arguments)
{
    CommandLine line;
    for (const std::string& argument : arguments) {
        // Tooltypes are passed over wherever they stand. A lone "-" counts as an option and ends
        // as badOption.
        if (argument.empty() || argument[0] != '-')
            continue;
        line.option = argument;
        if (argument == "-h" || argument == "--help")
            line.request = StartRequest::showHelp;
        else if (argument == "-V" || argument == "--version")
            line.request = StartRequest::showVersion;
        else
            line.request = StartRequest::badOption;
        // Later options are not looked at: "fullscreen", "-V", "-h" gives showVersion with option
        // "-V".
        break;
    }
    return line;
}

std::string usageText(const std::string& dataFolder)
{
    std::string text = "Usage: quorvantix [TOOLTYPE...]\n"
                       "       quorvantix --help | --version\n"
                       "\n"
                       "Quorvantix, a 3D brick-breaker. Its settings are tooltypes, each KEY or KEY=VALUE\n"
                       "(keys in any letter case):\n"
                       "  screenSize=WxH   window or screen size, e.g. screenSize=1920x1080 (default 1280x720)\n"
                       "  fullscreen       full screen instead of a window\n"
                       "  screenDepth=N    colour depth of the full-screen mode\n"
                       "  displayID=N      display mode number (decimal, 0x hexadecimal or leading-0 octal)\n"
                       "  renderer=ogles2  the OpenGL ES library branch of the renderer\n"
                       "\n"
                       "Options:\n"
                       "  -h, --help       show this text and end\n"
                       "  -V, --version    show the version and end\n"
                       "\n"
                       "Files:\n";
    const std::string records = recordFolder();
    text += "  data     " + dataFolder + "/ (data.bin, and loose files that are read before it)\n";
    // An empty record folder means the records lie beside the data, so the data folder is shown in
    // its place.
    text += "  records  " + (records.empty() ? dataFolder + "/" : records) + " (config.xml, gamestatekey, gamestate)\n";
    text += "  log      " + temporaryPath("Morlune.log") + "\n";
    return text;
}

std::string versionText()
{
    // The std::string comes first because two plain character strings cannot be joined with +.
    return std::string("quorvantix ") + QUORVANTIX_VERSION;
}
