// Placeholder bodies of the shader side until the shader programs are built here: no program
// compiles, so the start-up ends without a render surface.
#include "CEGL20Renderer.h"

void CEGL20Renderer::loadSceneShaders() {}
int CEGL20Renderer::getMaxShadowQuality() { return 0; }
void CEGL20Renderer::setShadowQuality(int) {}
bool CEGL20Renderer::compileProgram(CShaderProgram*, const void*, int, const void*, int, bool) { return false; }
bool CEGL20Renderer::setSpecularTexture(bool) { return false; }
bool CEGL20Renderer::setBumpMapping(bool) { return false; }
int CEGL20Renderer::getShadowSupport() { return 0; }
void CEGL20Renderer::markProgramsLightsDirty() {}
void CEGL20Renderer::createLightingShaderSource() {}
bool CEGL20Renderer::loadStartupPrograms() { return false; }
