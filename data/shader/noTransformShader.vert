// Full-screen pass: the quad's corners are clip positions already.
layout(location = 0) in vec2 vPosition;
layout(location = 1) in vec2 vTexCoord;

out vec2 texCoord;

void main()
{
    texCoord = vTexCoord;
    gl_Position = vec4(vPosition, 0.0, 1.0);
}
