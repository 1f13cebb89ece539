// The upload of the light set, the fog and the ambient colour to the current program.
#include "CEGL20Renderer.h"

#include "CFog.h"
#include "CShaderProgram.h"
#include "GLFunctionTable.h"
#include "Light.h"

using namespace GLFunctionTable;

namespace {

// A shadow matrix that maps every point to w = 0, which the shaders read as "fully lit".
const float noShadowMatrix[16] = {};

}  // namespace

// Shadow slot k (0 to 2): the map's depth texture on unit 8 + k and its matrix. A light without a
// map yet gets the matrix that lights everything rather than a lookup in whatever the unit holds.
void CEGL20Renderer::uploadShadowMap(CShaderProgram& program, Light& light, int slot)
{
    CTexture* depth = getRenderTargetDepthTexture(light.getShadowMap());
    bindTextureUnit(depth, 8 + slot, 3);
    const int32_t locations[3] = {program.loc.depthBiasMatrix, program.loc.depthBiasMatrix2,
                                  program.loc.depthBiasMatrix3};
    if (locations[slot] >= 0)
        glUniformMatrix4fv(locations[slot], 1, GL_FALSE, depth ? light.getShadowMatrix().m : noShadowMatrix);
}

int CEGL20Renderer::uploadLightUniforms()
{
    CShaderProgram* program = currentProgram;
    if (!program)
        return 0;
    const ShaderLocations& loc = program->loc;

    if (loc.enableFog >= 0) {
        if (currentFog) {
            glUniform1i(loc.enableFog, fogEnabledFlag ? 1 : 0);
            glUniform1f(loc.fogStart, currentFog->start);
            glUniform1f(loc.fogEnd, currentFog->end);
            glUniform3fv(loc.fogColor, 1, currentFog->color);
        } else {
            glUniform1i(loc.enableFog, 0);
        }
    }

    int uploaded = 0;
    if (loc.lightPos >= 0 || loc.lightPosFrag >= 0) {
        if (lightingFlag) {
            for (Light* light : lights) {
                if (uploaded >= static_cast<int>(maxLights))
                    break;
                if (!light->isEnabled())
                    continue;
                const float* block = light->parameterBlock();
                for (int i = 0; i < 4; ++i)
                    lightPositions[uploaded * 4 + i] = block[i];
                for (int i = 0; i < 20; ++i)
                    lightParameters[uploaded * 20 + i] = block[4 + i];
                // The shaders pair shadow map k with light k of this upload, so the slot is the
                // light's place among the enabled lights, not in the whole list.
                if (light->isDirectional() && uploaded < 3)
                    uploadShadowMap(*program, *light, uploaded);
                ++uploaded;
            }
            if (uploaded > 0) {
                glUniform4fv(loc.lightPos, uploaded, lightPositions);
                if (loc.lightPosFrag >= 0)
                    glUniform4fv(loc.lightPosFrag, uploaded, lightPositions);
                glUniform4fv(loc.lightProp, 5 * uploaded, lightParameters);
            }
            glUniform1i(loc.lightCount, uploaded);
            glUniform1i(loc.enableLight, 1);
            program->enableLightValue = 1;
        } else {
            glUniform1i(loc.enableLight, 0);
            program->enableLightValue = 0;
        }
    }

    if (loc.ambienteColor >= 0)
        glUniform3fv(loc.ambienteColor, 1, ambientColor);
    program->lightsAndFogPending = false;
    return uploaded;
}
