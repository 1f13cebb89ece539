/*
 * Shows short texts in the scene from a static pool, with a list of the entries in use. Spawning
 * takes a free entry, measures the text and builds its matrix; the update grows and retires
 * entries, and the drawing goes through the same list. A returned pointer is only good until its
 * entry is retired or released, as the next spawn may reuse it.
 */
#include "CFloatingText.h"

#include "CFont.h"
#include "CShaderProgram.h"
#include "CStateRenderer.h"
#include "GameActivity.h"
#include "Sprite.h"
#include "Vector2D.h"

#include <algorithm>

CFloatingText CFloatingText::pool[CFloatingText::poolSize];
std::list<CFloatingText*> CFloatingText::active;

CFloatingText* CFloatingText::spawn(CFont* font, const Vector3D& position, const std::string& text, bool fixedSize)
{
    CFloatingText* entry = nullptr;
    for (CFloatingText& candidate : pool)
        if (candidate.free) {
            entry = &candidate;
            break;
        }
    if (!entry)
        return nullptr;
    entry->free = false;
    if (!entry->sprite)
        entry->sprite = new Sprite();
    entry->position = position;
    // A reused entry still holds the grown matrix of its last text.
    entry->matrix.setIdentity();
    float w = 0.0f, h = 0.0f;
    if (font) {
        const Vector2D* size = font->measureText(text);
        w = size->x;
        h = size->y;
    }
    entry->fixedSize = fixedSize;
    // The measured size is shrunk by the same 0.03 as the matrix below, so that the offsets fit
    // the text as drawn.
    if (!fixedSize) {
        w *= 0.03f;
        h *= 0.03f;
    }
    entry->matrix.translate(position.x - 0.5f * w, position.y, position.z + h);
    entry->matrix.rotate(90.0f, -1.0f, 0.0f, 0.0f);
    if (!fixedSize)
        entry->matrix.scale(0.03f, 0.03f, 0.03f);
    entry->matrix.translate(-0.5f * w, 0.0f, 0.5f * h);
    entry->sprite->font = font;
    entry->text = text;
    entry->age = 0.0f;
    active.push_back(entry);
    return entry;
}

void CFloatingText::updateAll(float dt)
{
    for (auto it = active.begin(); it != active.end();) {
        CFloatingText* entry = *it;
        if (!entry->fixedSize) {
            entry->age += dt;
            // The growth compounds: two steps of 0.5 s give 1.5 x 1.5 = 2.25 times the size, many
            // small ones nearly 2.72.
            entry->matrix.scale(1.0f + dt, 1.0f + dt, 1.0f + dt);
        }
        if (entry->age >= 1.0f) {
            entry->free = true;
            it = active.erase(it);
        } else {
            ++it;
        }
    }
}

void CFloatingText::drawAll()
{
    if (active.empty() || !renderer)
        return;
    // Depth testing is left off on return, so later drawing that needs it must turn it on.
    renderer->setDepthTest(false);
    renderer->useProgram(program2D);
    for (CFloatingText* entry : active) {
        renderView.setModelMatrix(&entry->matrix, true);
        // A fixed-size text never ages, so it draws opaque; a growing one keeps full colour.
        const float c = entry->fixedSize ? 1.0f - entry->age : 1.0f;
        renderer->setColor(c, c, c, c);
        entry->sprite->drawText(&entry->text);
    }
}

void CFloatingText::release(CFloatingText* entry)
{
    if (!entry)
        return;
    active.remove(entry);
    entry->free = true;
}

void CFloatingText::releaseAll()
{
    // The list is emptied before the sprites go, so no listed entry is left without one; a later
    // spawn makes a new sprite.
    active.clear();
    for (CFloatingText& entry : pool) {
        entry.free = true;
        delete entry.sprite;
        entry.sprite = nullptr;
    }
}

int CFloatingText::activeCount()
{
    return static_cast<int>(active.size());
}
