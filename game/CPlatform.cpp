/*
 * Hands its constructor arguments and drawing unchanged to CObject and answers true from update.
 * The spawn list is a single static list of object pointers.
 */
#include "CPlatform.h"

std::vector<CObject*> CPlatform::spawnList;

CPlatform::CPlatform(int32_t type, const Vector2D& tilePosition, const Vector3D& position, const Vector3D& size,
                     const Vector3D& drawOffset, CScene* model, const std::string& name, int32_t flags)
    : CObject(type, tilePosition, position, size, drawOffset, model, name, flags)
{
}

CPlatform::~CPlatform() = default;
bool CPlatform::update(float) { return true; }
void CPlatform::draw(int32_t pass, int32_t skipTransparent) { CObject::draw(pass, skipTransparent); }
