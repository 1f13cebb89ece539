#pragma once

#include <string>

// Runs the packer built with the project: `folder` becomes the archive `output` and its index
// `output`.cnt, its file entries encrypted under the build's archive password when `encrypt` is
// set. True when the packer succeeded.
bool packFolder(const std::string& folder, const std::string& output, bool encrypt = false);
