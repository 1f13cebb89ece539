// The upload of the light set, the fog and the ambient colour to the current program.
#include "CEGL20Renderer.h"

#include "CFog.h"
#include "CShaderProgram.h"
#include "GLFunctionTable.h"
#include "Light.h"

using namespace GLFunctionTable;

// Sends the fog, the lights and the ambient colour to the current program and returns how many
// enabled lights it packed, or 0 without a program. A negative location means the program lacks
// that uniform, so the work for it is skipped.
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
            // Only the first three floats of the colour go up; its alpha is not sent.
            glUniform3fv(loc.fogColor, 1, currentFog->color);
        } else {
            glUniform1i(loc.enableFog, 0);
        }
    }

    int uploaded = 0;
    if (loc.lightPos >= 0 || loc.lightPosFrag >= 0) {
        if (lightingFlag) {
            int position = 0;
            for (Light* light : lights) {
                // Once maxLights enabled lights are packed, the later ones in list order are left
                // out.
                if (uploaded >= static_cast<int>(maxLights))
                    break;
                if (light->enabled) {
                    // The block is split: floats 0 to 3 go to the positions, the other 20 to the
                    // parameters. The second packed light fills lightPositions 4 to 7 and
                    // lightParameters 20 to 39.
                    const float* block = light->parameterBlock();
                    for (int i = 0; i < 4; ++i)
                        lightPositions[uploaded * 4 + i] = block[i];
                    for (int i = 0; i < 20; ++i)
                        lightParameters[uploaded * 20 + i] = block[4 + i];
                    // Directional lights among the first three cast shadows on units 8 to 10.
                    // Seam: their shadow matrices come with the shadow maps.
                    if (light->isDirectional() && position < 3)
                        bindTextureUnit(getRenderTargetDepthTexture(light->getShadowMap()), 8 + position, 3);
                    ++uploaded;
                }
                // Disabled lights count here too, so a directional light behind one disabled light
                // takes unit 9, not 8.
                ++position;
            }
            if (uploaded > 0) {
                glUniform4fv(loc.lightPos, uploaded, lightPositions);
                if (loc.lightPosFrag >= 0)
                    glUniform4fv(loc.lightPosFrag, uploaded, lightPositions);
                // Each light has five vectors of four floats here, so two lights send 10 vectors.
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
