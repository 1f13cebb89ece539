#include "CMeshPart.h"

CMeshPart* CMeshPart::create()
{
    return new CMeshPart();
}
