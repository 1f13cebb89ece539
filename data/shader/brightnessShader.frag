// Bright-pass of the bloom: keeps what is bright, by a steep curve or, with LINEARBRIGHTNESS,
// in proportion to the brightest channel.
uniform sampler2D textureUnit0;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
    vec4 texel = texture(textureUnit0, texCoord);
    float b = max(texel.r, max(texel.g, texel.b));
#ifdef LINEARBRIGHTNESS
    b = clamp(b * BRIGHTFACTOR, 0.0, 1.0);
#else
    b = clamp(pow(b, 80.0) * BRIGHTFACTOR, 0.0, 1.0);
#endif
    fragColor = vec4(texel.rgb * b, 1.0);
}
