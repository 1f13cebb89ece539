// Lighting program of the scenes: the material's emissive colour (sColor) times its textures,
// lit by ambient light and up to MAXLIGHTS lights, with shadow maps for the first three
// directional lights, specular, normal and emission maps, and linear fog.
//
// The renderer may build the program for one light set (LIGHTLAYOUT defined): LIGHTS lights,
// DIRECTIONALk true where light k is directional, AIMEDk where it has a direction. The lights are then unrolled, and only the
// shadow maps and the light kinds in use are read and computed: a software rasteriser runs
// every branch of a shader, taken or not, so a loop over all three maps per light costs more
// than the rest of the frame. For the same reason a build may leave out the textures that the
// material it draws does not use: NOLAYERS units 1-3, NOEMISSION the emission map. NODIFFUSE
// draws a material without a diffuse texture in its own colour: unit 0 then holds whatever was
// bound last.
//
// A build with VERTEXLIGHTING takes the light from the vertex stage, which lit the vertices:
// here only the first three directional lights (CASTSk) are weighed by their shadow maps.
//
// Per light, ARRAYSIZE vec4 in lightProp: colour; (intensity, attenuation scale, w, 0);
// shadow colour; (shadow intensity, depth bias, 0, 0); (direction, half cone angle in degrees).
// lightPosFrag holds the position (w 1) or, for a directional light (w 0), the point it shines from.

uniform sampler2D textureUnit0;
uniform sampler2D textureUnit1;
uniform sampler2D textureUnit2;
uniform sampler2D textureUnit3;
uniform int combineBlendTex1;
uniform int combineBlendTex2;
uniform int combineBlendTex3;
uniform sampler2D textureNormal;
uniform sampler2D textureSpecular;
uniform sampler2D textureEmission;
uniform int enableNormalMap;
uniform int enableSpecularMap;
uniform int enableEmissionMap;

uniform vec4 sColor;
uniform float shininess;
uniform vec3 eyePos;
uniform vec3 ambienteColor;

uniform vec4 lightPosFrag[MAXLIGHTS];
uniform vec4 lightProp[MAXLIGHTS * ARRAYSIZE];
uniform int lightCount;
uniform int enableLight;

uniform int enableFog;
uniform float fogStart;
uniform float fogEnd;
uniform vec3 fogColor;

#ifdef SHADOW
#ifdef SHADOWSAMPLER
uniform sampler2DShadow depthShadow;
uniform sampler2DShadow depthShadow2;
uniform sampler2DShadow depthShadow3;
#define SHADOWTAP(map, uv, depth) textureLod(map, vec3(uv, depth), 0.0)
#else
uniform sampler2D depthShadow;
uniform sampler2D depthShadow2;
uniform sampler2D depthShadow3;
#define SHADOWTAP(map, uv, depth) step(depth, textureLod(map, uv, 0.0).r)
#endif
#endif

in vec3 worldPosition;
in vec3 worldNormal;
in vec2 texCoord;
in float viewDistance;
#ifdef SHADOW
in vec4 shadowCoord1;
in vec4 shadowCoord2;
in vec4 shadowCoord3;
#endif
#ifdef VERTEXLIGHTING
in vec3 litDiffuse;
in vec3 litSpecular;
#ifdef CASTS0
in vec3 castDiffuse0;
in vec3 castSpecular0;
#endif
#ifdef CASTS1
in vec3 castDiffuse1;
in vec3 castSpecular1;
#endif
#ifdef CASTS2
in vec3 castDiffuse2;
in vec3 castSpecular2;
#endif
#endif

out vec4 fragColor;

// How a secondary texture joins the colour so far: 1 add, 2 blend over, 3 multiply,
// 4 double multiply; any other mode leaves the colour.
vec4 combine(vec4 colour, vec4 layer, int mode)
{
    if (mode == 1)
        return vec4(colour.rgb + layer.rgb * layer.a, colour.a);
    if (mode == 2)
        return vec4(mix(colour.rgb, layer.rgb, layer.a), colour.a);
    if (mode == 3)
        return vec4(colour.rgb * layer.rgb, colour.a * layer.a);
    if (mode == 4)
        return vec4(colour.rgb * layer.rgb * 2.0, colour.a * layer.a);
    return colour;
}

#ifdef SHADOW
float shadowTap(int map, vec2 uv, float depth)
{
    if (map == 0)
        return SHADOWTAP(depthShadow, uv, depth);
    if (map == 1)
        return SHADOWTAP(depthShadow2, uv, depth);
    return SHADOWTAP(depthShadow3, uv, depth);
}

vec2 shadowTexel(int map)
{
    if (map == 0)
        return 1.0 / vec2(textureSize(depthShadow, 0));
    if (map == 1)
        return 1.0 / vec2(textureSize(depthShadow2, 0));
    return 1.0 / vec2(textureSize(depthShadow3, 0));
}

vec4 shadowCoord(int map)
{
    if (map == 0)
        return shadowCoord1;
    if (map == 1)
        return shadowCoord2;
    return shadowCoord3;
}

// 1 = fully lit. Quality 0 takes one tap, higher qualities filter (quality + 1)^2 taps.
float shadowVisibility(int map, float bias)
{
    vec4 coord = shadowCoord(map);
    if (coord.w <= 0.0)
        return 1.0;
    vec3 p = coord.xyz / coord.w;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z >= 1.0)
        return 1.0;
    float depth = p.z - bias;
#if SHADOWQUALITY == 0
    return shadowTap(map, p.xy, depth);
#else
    const int taps = SHADOWQUALITY + 1;
    vec2 texel = shadowTexel(map);
    float first = -0.5 * float(taps - 1);
    float lit = 0.0;
    for (int y = 0; y < taps; ++y)
        for (int x = 0; x < taps; ++x)
            lit += shadowTap(map, p.xy + (vec2(float(x), float(y)) + first) * texel, depth);
    return lit / float(taps * taps);
#endif
}
#endif

#if defined(BUMPMAPPING) && !defined(NOTEXCOORDS)
// Normal map in tangent space; the tangent frame comes from the screen-space derivatives.
vec3 mappedNormal(vec3 normal)
{
    vec3 dp1 = dFdx(worldPosition);
    vec3 dp2 = dFdy(worldPosition);
    vec2 duv1 = dFdx(texCoord);
    vec2 duv2 = dFdy(texCoord);
    vec3 dp2perp = cross(dp2, normal);
    vec3 dp1perp = cross(normal, dp1);
    vec3 tangent = dp2perp * duv1.x + dp1perp * duv2.x;
    vec3 bitangent = dp2perp * duv1.y + dp1perp * duv2.y;
    float size = max(dot(tangent, tangent), dot(bitangent, bitangent));
    if (size <= 0.0)
        return normal;
    float scale = inversesqrt(size);
    vec3 m = texture(textureNormal, texCoord).xyz * 2.0 - 1.0;
    return normalize(mat3(tangent * scale, bitangent * scale, normal) * m);
}
#endif

#ifdef VERTEXLIGHTING
// The light of shadow-casting light i that the vertex stage worked out, weighed by its shadow map.
void addCastLight(int i, vec3 lightDiffuse, vec3 lightSpecular, inout vec3 diffuse, inout vec3 specular)
{
    float visibility = 1.0;
#ifdef SHADOW
    vec4 shadowParams = lightProp[i * ARRAYSIZE + 3];
    visibility = mix(1.0, shadowVisibility(i, shadowParams.y), clamp(shadowParams.x, 0.0, 1.0));
#endif
    diffuse += lightDiffuse * visibility + lightProp[i * ARRAYSIZE + 2].rgb * (1.0 - visibility);
    specular += lightSpecular * visibility;
}
#endif

// Light i's share of the diffuse and specular light; `directional` is its kind (w = 0), `aimed`
// tells that it has a direction.
void addLight(int i, bool directional, bool aimed, vec3 normal, vec3 toEye, float exponent, inout vec3 diffuse,
              inout vec3 specular)
{
    vec4 position = lightPosFrag[i];
    vec3 lightColour = lightProp[i * ARRAYSIZE].rgb;
    vec4 params = lightProp[i * ARRAYSIZE + 1];
    vec3 shadowColour = lightProp[i * ARRAYSIZE + 2].rgb;
    vec4 shadowParams = lightProp[i * ARRAYSIZE + 3];
    vec4 spot = lightProp[i * ARRAYSIZE + 4];

    vec3 toLight;
    float strength = params.x;
    if (directional) {
        toLight = aimed ? -normalize(spot.xyz) : normalize(position.xyz);
    } else {
        vec3 offset = position.xyz - worldPosition;
        float distance = length(offset);
        toLight = offset / max(distance, 0.0001);
        strength /= 1.0 + params.y * distance * distance;
        if (aimed && spot.w > 0.0) {
            float outer = cos(radians(spot.w));
            strength *= smoothstep(outer, mix(outer, 1.0, 0.1), dot(-toLight, normalize(spot.xyz)));
        }
    }

    float visibility = 1.0;
#ifdef SHADOW
    if (directional && i < 3)
        visibility = mix(1.0, shadowVisibility(i, shadowParams.y), clamp(shadowParams.x, 0.0, 1.0));
#endif
    float lambert = max(dot(normal, toLight), 0.0);
    diffuse += lightColour * (strength * lambert * visibility) + shadowColour * (1.0 - visibility);
    if (lambert > 0.0) {
        vec3 halfway = normalize(toLight + toEye);
        specular += lightColour * (strength * visibility * pow(max(dot(normal, halfway), 0.0), exponent));
    }
}

void main()
{
#ifdef NOTEXCOORDS
    vec4 base = sColor;
#else
#ifdef NODIFFUSE
    vec4 texel = vec4(1.0);
#else
    vec4 texel = texture(textureUnit0, texCoord);
#endif
#ifndef NOLAYERS
    texel = combine(texel, texture(textureUnit1, texCoord), combineBlendTex1);
    texel = combine(texel, texture(textureUnit2, texCoord), combineBlendTex2);
    texel = combine(texel, texture(textureUnit3, texCoord), combineBlendTex3);
#endif
    vec4 base = texel * sColor;
#endif
    vec3 colour = base.rgb;

#ifdef VERTEXLIGHTING
    if (enableLight == 1) {
        float specularStrength = 0.3;
#if defined(SPECULARTEXTURE) && !defined(NOTEXCOORDS)
        if (enableSpecularMap == 1)
            specularStrength = texture(textureSpecular, texCoord).r;
#endif
        vec3 diffuse = litDiffuse;
        vec3 specular = litSpecular;
#ifdef CASTS0
        addCastLight(0, castDiffuse0, castSpecular0, diffuse, specular);
#endif
#ifdef CASTS1
        addCastLight(1, castDiffuse1, castSpecular1, diffuse, specular);
#endif
#ifdef CASTS2
        addCastLight(2, castDiffuse2, castSpecular2, diffuse, specular);
#endif
        colour = base.rgb * diffuse + specular * specularStrength;
    }
#else
    if (enableLight == 1) {
        vec3 normal = normalize(worldNormal);
        if (!gl_FrontFacing)
            normal = -normal;
#if defined(BUMPMAPPING) && !defined(NOTEXCOORDS)
        if (enableNormalMap == 1)
            normal = mappedNormal(normal);
#endif
        vec3 toEye = normalize(eyePos - worldPosition);
        float exponent = shininess >= 1.0 ? shininess : max(shininess * 256.0, 1.0);
        float specularStrength = 0.3;
#if defined(SPECULARTEXTURE) && !defined(NOTEXCOORDS)
        if (enableSpecularMap == 1)
            specularStrength = texture(textureSpecular, texCoord).r;
#endif
        vec3 diffuse = vec3(0.0);
        vec3 specular = vec3(0.0);
#ifdef LIGHTLAYOUT
#if LIGHTS > 0
        addLight(0, DIRECTIONAL0, AIMED0, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 1
        addLight(1, DIRECTIONAL1, AIMED1, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 2
        addLight(2, DIRECTIONAL2, AIMED2, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 3
        addLight(3, DIRECTIONAL3, AIMED3, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 4
        addLight(4, DIRECTIONAL4, AIMED4, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 5
        addLight(5, DIRECTIONAL5, AIMED5, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 6
        addLight(6, DIRECTIONAL6, AIMED6, normal, toEye, exponent, diffuse, specular);
#endif
#if LIGHTS > 7
        addLight(7, DIRECTIONAL7, AIMED7, normal, toEye, exponent, diffuse, specular);
#endif
#else
        for (int i = 0; i < MAXLIGHTS; ++i) {
            if (i >= lightCount)
                break;
            vec3 direction = lightProp[i * ARRAYSIZE + 4].xyz;
            addLight(i, lightPosFrag[i].w == 0.0, dot(direction, direction) > 0.0, normal, toEye, exponent, diffuse,
                     specular);
        }
#endif
        colour = base.rgb * (ambienteColor + diffuse) + specular * specularStrength;
    }
#endif

#if !defined(NOTEXCOORDS) && !defined(NOEMISSION)
    if (enableEmissionMap == 1)
        colour += texture(textureEmission, texCoord).rgb;
#endif

    if (enableFog == 1 && fogEnd > fogStart) {
        float visible = clamp((fogEnd - viewDistance) / (fogEnd - fogStart), 0.0, 1.0);
        colour = mix(fogColor, colour, visible);
    }
    fragColor = vec4(colour, base.a);
}
