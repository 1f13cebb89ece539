// Solid-colour program: geometry only, no attributes besides the position.
layout(location = 0) in vec3 vPosition;

uniform mat4 uMMatrix;
uniform mat4 uVMatrix;
uniform mat4 uPMatrix;

void main()
{
    gl_Position = uPMatrix * uVMatrix * uMMatrix * vec4(vPosition, 1.0);
}
