// Eleven-tap Gaussian shared by both blur directions.
uniform sampler2D textureUnit0;

in vec2 blurCoord[11];

out vec4 fragColor;

const float weights[11] = float[11](0.0093, 0.028002, 0.065984, 0.121703, 0.175713, 0.198596,
                                    0.175713, 0.121703, 0.065984, 0.028002, 0.0093);

void main()
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 11; ++i)
        sum += texture(textureUnit0, blurCoord[i]).rgb * weights[i];
    fragColor = vec4(sum, 1.0);
}
