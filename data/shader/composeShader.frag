// Compose pass: lays the overlay of unit 1 over the picture of unit 0.
// combineBlendTex1: 1 add (scaled by the draw colour's alpha), 2 blend over, 3 multiply,
// 4 double multiply; any other mode shows the picture alone.
uniform sampler2D textureUnit0;
uniform sampler2D textureUnit1;
uniform int combineBlendTex1;
uniform vec4 sColor;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
    vec4 c0 = texture(textureUnit0, texCoord);
    vec4 c1 = texture(textureUnit1, texCoord);
    vec3 colour = c0.rgb;
    if (combineBlendTex1 == 1)
        colour = c0.rgb + c1.rgb * c1.a * sColor.a;
    else if (combineBlendTex1 == 2)
        colour = c0.rgb * (1.0 - c1.a) + c1.rgb;
    else if (combineBlendTex1 == 3)
        colour = c0.rgb * c1.rgb * c1.a;
    else if (combineBlendTex1 == 4)
        colour = c0.rgb * 2.0 * c1.rgb * c1.a;
    fragColor = vec4(colour, 1.0);
}
