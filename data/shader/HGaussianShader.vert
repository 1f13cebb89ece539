// Horizontal blur: eleven taps one texel of the target apart, centred on the fragment.
layout(location = 0) in vec2 vPosition;

uniform int targetSize;

out vec2 blurCoord[11];

void main()
{
    vec2 centre = vPosition * 0.5 + 0.5;
    vec2 step = vec2(1.0, 0.0) / float(max(targetSize, 1));
    for (int i = 0; i < 11; ++i)
        blurCoord[i] = centre + step * float(i - 5);
    gl_Position = vec4(vPosition, 0.0, 1.0);
}
