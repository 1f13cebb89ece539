/*
 * Deletes the owned colours here, where CMaterialColors is a complete type.
 */
#include "CMaterial.h"

#include "CMaterialColors.h"

CMaterial::~CMaterial()
{
    delete colours;
}
