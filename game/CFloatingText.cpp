/*
 * Defines a fixed static pool of texts and a list of pointers to the active ones. Callers of spawn
 * must be ready for null.
 */
#include "CFloatingText.h"

CFloatingText CFloatingText::pool[CFloatingText::poolSize];
std::list<CFloatingText*> CFloatingText::active;
CFloatingText* CFloatingText::spawn(CFont*, const Vector3D&, const std::string&, bool) { return nullptr; }
void CFloatingText::updateAll(float) {}
void CFloatingText::drawAll() {}
void CFloatingText::release(CFloatingText*) {}
void CFloatingText::releaseAll() {}
int CFloatingText::activeCount() { return static_cast<int>(active.size()); }
