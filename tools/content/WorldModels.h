#pragma once

#include <assimp/scene.h>

#include <string>

// The models of the six worlds, in the field's own frame (the world set's tile lies at the
// field's origin, so model coordinates are world coordinates): the field runs along x from -9 to
// 41.6 between its rails at y 0 and -26, the floor's top at z -1.55.
//
//   worldSet  map tile 42 + world: the floor, the rail covers, the raised frame around them and
//             the ground beyond, each a node of its own surface
//   scenery   "<tile>_scenery": what makes the world a place around the frame (walls, tiers,
//             pillars, quays, machines, crags), static, merged into a node per material: its
//             large surfaces, its small pieces (one atlas) and its lamps
//   motion    "<tile>_motion": what moves, a sheet of water, molten metal, sand or cloud that the
//             level slides along x and sets back every flowWrap units: its picture repeats a
//             whole number of times in that distance, so that it seems to flow without a jump
// Everything lies outside the rails and below the height of the HUD's board, so that the field
// and the messages stay clear.
namespace WorldModels {

// The distance the level slides a motion sheet before it sets it back (CLevel::flowWrap).
const float flowWrap = 32.0f;

aiScene* worldSet(const std::string& name, int world);
aiScene* scenery(const std::string& name, int world);
aiScene* motion(const std::string& name, int world);

}  // namespace WorldModels
