// 2D program: the draw colour times the texel of unit 0.
uniform sampler2D textureUnit0;
uniform vec4 sColor;

in vec2 texCoord;

out vec4 fragColor;

void main()
{
    fragColor = sColor * texture(textureUnit0, texCoord);
}
