// Depth of field: blurs by the distance of the pixel's depth from the focal depth.
// With DOFAUTOFOCUS the focal depth is read from the depth buffer at DOFFOCUS.
#ifndef DOFFOCALDEPTH
#define DOFFOCALDEPTH 0.94
#endif
#ifndef DOFRANGE
#define DOFRANGE 60.0
#endif
#ifndef DOFFOCUS
#define DOFFOCUS vec2(0.5, 0.5)
#endif

uniform sampler2D textureUnit0;
uniform sampler2D textureDepth;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
#ifdef DOFAUTOFOCUS
    float focus = texture(textureDepth, DOFFOCUS).r;
#else
    float focus = DOFFOCALDEPTH;
#endif
    float depth = texture(textureDepth, texCoord).r;
    float blur = clamp(abs(depth - focus) / DOFRANGE * 100.0, -1.0, 1.0);
    float w = blur / 480.0;
    float h = blur / 270.0;
    vec3 sum = texture(textureUnit0, texCoord).rgb;
    sum += texture(textureUnit0, texCoord + vec2(w, 0.0)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(0.5 * w, 0.866 * h)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(-0.5 * w, 0.866 * h)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(-w, 0.0)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(-0.5 * w, -0.866 * h)).rgb;
    sum += texture(textureUnit0, texCoord + vec2(0.5 * w, -0.866 * h)).rgb;
    fragColor = vec4(sum / 7.0, 1.0);
}
