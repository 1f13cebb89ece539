/*
 * Keeps three heap vectors for its whole life, made in the constructor and freed in the
 * destructor; the owner activity is only borrowed.
 */
#include "CExitAura.h"

CExitAura::CExitAura(GameActivity* o) : owner(o), position(new Vector3D()), size(new Vector3D(1, 1, 0)), burstPosition(new Vector3D()) {}
CExitAura::~CExitAura() { delete position; delete size; delete burstPosition; }
void CExitAura::place(const Vector3D&) {}
void CExitAura::burst() {}
void CExitAura::update(float) {}
bool CExitAura::isRisen() const { return false; }
void CExitAura::draw() {}
