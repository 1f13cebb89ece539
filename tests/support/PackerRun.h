#pragma once

#include <string>

// Runs the packer built with the project: `folder` becomes the archive `output` and its index
// `output`.cnt. True when the packer succeeded.
bool packFolder(const std::string& folder, const std::string& output);
