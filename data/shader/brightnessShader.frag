// Bright-pass of the bloom: keeps what is bright, by a steep curve or, with LINEARBRIGHTNESS,
// in proportion to the brightest channel. A target at half the picture's size or smaller takes
// four taps, a quarter of its pixel from the centre each way: filtered, each reads two by two
// texels, and together they read the whole area that the pixel covers (up to four by four), so a
// small bright spot is neither missed nor does it flicker as it moves.
uniform sampler2D textureUnit0;

in vec2 texCoord;

out vec4 fragColor;

vec3 bright(vec2 at)
{
    vec3 texel = texture(textureUnit0, at).rgb;
    float b = max(texel.r, max(texel.g, texel.b));
#ifdef LINEARBRIGHTNESS
    b = clamp(b * BRIGHTFACTOR, 0.0, 1.0);
#else
    b = clamp(pow(b, 80.0) * BRIGHTFACTOR, 0.0, 1.0);
#endif
    return texel * b;
}

void main()
{
    vec2 pixel = vec2(dFdx(texCoord).x, dFdy(texCoord).y);
    vec2 texel = 1.0 / vec2(textureSize(textureUnit0, 0));
    vec2 quarter = 0.25 * pixel * step(2.0 * texel, pixel);  // none at a larger size
    vec3 sum = bright(texCoord + vec2(-quarter.x, -quarter.y)) + bright(texCoord + vec2(quarter.x, -quarter.y)) +
               bright(texCoord + vec2(-quarter.x, quarter.y)) + bright(texCoord + vec2(quarter.x, quarter.y));
    fragColor = vec4(sum * 0.25, 1.0);
}
