// Depth program of the shadow passes: only the depth buffer matters.
layout(location = 0) in vec3 vPosition;

uniform mat4 uMVPMatrix;

void main()
{
    gl_Position = uMVPMatrix * vec4(vPosition, 1.0);
}
