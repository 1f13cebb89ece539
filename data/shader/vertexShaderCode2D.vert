// 2D program of the sprite batch: quads in canvas units through one matrix.
layout(location = 0) in vec3 vPosition;
layout(location = 1) in vec2 vTexCoord;

uniform mat4 uMVPMatrix;

out vec2 texCoord;

void main()
{
    texCoord = vTexCoord;
    gl_Position = uMVPMatrix * vec4(vPosition, 1.0);
}
