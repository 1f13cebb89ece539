#pragma once

#include "PictureCanvas.h"

#include <string>

// The pictures of the blocks' materials and of the worlds' surfaces and scenery.
//   textures/block, blockStone, blockCrystal, blockWood   the one-hit materials (glass, stone,
//       crystal, wood); blockHard (plated metal), blockSteel, blockArmour and its cracked
//       blockArmour1 ... 4, blockFuse, blockMulti: 64 x 128, the face of a 0.9 x 1.95 block with
//       its bevelled rim and the occlusion beside it painted in, light from the upper left
//   textures/world<Name>           the floor inside the rails
//   textures/world<Name>Frame      the raised frame around the rails
//   textures/world<Name>Ground     the ground beyond
//   textures/world<Name>Wall       the scenery's large surfaces (walls, tiers, quays)
//   textures/world<Name>Props      the scenery's small pieces: an atlas of 4 x 2 materials
//   textures/world<Name>Glow       the emission of its lamps
//   textures/world<Name>Flow       what moves: water, molten metal, drifting clouds
// Every world picture repeats seamlessly, so that a surface may tile it or slide over it.
namespace WorldPictures {

// False when the name is none of the above.
bool make(const std::string& name, PictureCanvas::Picture& out);

}  // namespace WorldPictures
