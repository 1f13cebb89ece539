// Fast approximate anti-aliasing: blurs along the edges found in the luma of the picture.
uniform sampler2D textureUnit0;
uniform float screenResX;
uniform float screenResY;

in vec2 texCoord;

out vec4 fragColor;

const float spanMax = 8.0;
const float reduceMul = 1.0 / 32.0;
const float reduceMin = 1.0 / 128.0;
const float detailPreserve = 4.0;
const vec3 lumaWeights = vec3(0.299, 0.587, 0.114);

void main()
{
    vec2 texel = vec2(screenResX, screenResY);
    vec3 rgbNW = texture(textureUnit0, texCoord + vec2(-1.0, -1.0) * texel).rgb;
    vec3 rgbNE = texture(textureUnit0, texCoord + vec2(1.0, -1.0) * texel).rgb;
    vec3 rgbSW = texture(textureUnit0, texCoord + vec2(-1.0, 1.0) * texel).rgb;
    vec3 rgbSE = texture(textureUnit0, texCoord + vec2(1.0, 1.0) * texel).rgb;
    vec3 rgbM = texture(textureUnit0, texCoord).rgb;
    float lumaNW = dot(rgbNW, lumaWeights);
    float lumaNE = dot(rgbNE, lumaWeights);
    float lumaSW = dot(rgbSW, lumaWeights);
    float lumaSE = dot(rgbSE, lumaWeights);
    float lumaM = dot(rgbM, lumaWeights);
    float lumaMin = min(lumaM, min(min(lumaNW, lumaNE), min(lumaSW, lumaSE)));
    float lumaMax = max(lumaM, max(max(lumaNW, lumaNE), max(lumaSW, lumaSE)));

    vec2 dir = vec2(-((lumaNW + lumaNE) - (lumaSW + lumaSE)), (lumaNW + lumaSW) - (lumaNE + lumaSE));
    float dirReduce = max((lumaNW + lumaNE + lumaSW + lumaSE) * 0.25 * reduceMul, reduceMin);
    float rcpDirMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + dirReduce);
    dir = clamp(dir * rcpDirMin, vec2(-spanMax), vec2(spanMax)) * texel;

    vec3 rgbA = 0.5 * (texture(textureUnit0, texCoord + dir * (1.0 / 3.0 - 0.5)).rgb +
                       texture(textureUnit0, texCoord + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 rgbB = rgbA * 0.5 + 0.25 * (texture(textureUnit0, texCoord + dir * -0.5).rgb +
                                     texture(textureUnit0, texCoord + dir * 0.5).rgb);
    float lumaB = dot(rgbB, lumaWeights);
    vec3 result = (lumaB < lumaMin || lumaB > lumaMax) ? rgbA : rgbB;
    // Low-contrast spots are detail, not jagged edges: they keep their own colour.
    if (lumaMax - lumaMin < max(reduceMin, lumaMax / (2.0 * detailPreserve)))
        result = rgbM;
    fragColor = vec4(result, 1.0);
}
