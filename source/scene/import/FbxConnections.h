#pragma once

#include <cstddef>
#include <cstdint>

// The connections of an FBX file ("C" records of its "Connections" section: a child object, its
// parent) in either form, binary or text. Assimp follows them from parent to child without
// looking back, so a file whose connections go round (an object its own parent, or two objects
// each the other's) makes it recurse until the stack runs out. True when the connections of
// the file form such a loop; false for a file without one, and for content that is no FBX file.
bool fbxConnectionsFormALoop(const uint8_t* data, size_t size);
