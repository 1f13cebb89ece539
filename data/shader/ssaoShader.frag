// Screen-space ambient occlusion from the depth buffer: sixteen samples in the hemisphere over
// the surface, turned by a noise texture so neighbouring pixels sample differently.
// The red channel of unit 1 scales the effect (0 switches it off).
uniform sampler2D textureDepth;
uniform sampler2D textureUnit0;
uniform sampler2D textureUnit1;
uniform float screenResX;
uniform float screenResY;

in vec2 texCoord;

out vec4 fragColor;

const vec3 samples[16] = vec3[16](
    vec3(0.5381, 0.1856, -0.4319), vec3(0.1379, 0.2486, 0.4430), vec3(0.3371, 0.5679, -0.0057),
    vec3(-0.6999, -0.0451, -0.0019), vec3(0.0689, -0.1598, -0.8547), vec3(0.0560, 0.0069, -0.1843),
    vec3(-0.0146, 0.1402, 0.0762), vec3(0.0100, -0.1924, -0.0344), vec3(-0.3577, -0.5301, -0.4358),
    vec3(-0.3169, 0.1063, 0.0158), vec3(0.0103, -0.5869, 0.0046), vec3(-0.0897, -0.4940, 0.3287),
    vec3(0.7119, -0.0154, -0.0918), vec3(-0.0533, 0.0596, -0.5411), vec3(0.0352, -0.0631, 0.5460),
    vec3(-0.4776, 0.2847, -0.0271));

void main()
{
    float strength = texture(textureUnit1, texCoord).r;
    if (strength <= 0.0) {
        fragColor = vec4(1.0);
        return;
    }
    float depth = texture(textureDepth, texCoord).r;
    float right = texture(textureDepth, texCoord + vec2(screenResX, 0.0)).r;
    float above = texture(textureDepth, texCoord + vec2(0.0, screenResY)).r;
    vec3 normal = normalize(vec3(depth - right, depth - above, screenResX));
    vec3 noise = normalize(texture(textureUnit0, texCoord * 4.0).xyz * 2.0 - 1.0);
    float radius = 0.02 / max(depth, 0.0001);
    float occlusion = 0.0;
    for (int i = 0; i < 16; ++i) {
        vec3 ray = radius * reflect(samples[i], noise);
        ray *= sign(dot(ray, normal));
        vec3 point = vec3(texCoord, depth) + ray;
        float difference = depth - texture(textureDepth, clamp(point.xy, 0.0, 1.0)).r;
        occlusion += step(0.00001, difference) * (1.0 - smoothstep(0.00001, 0.1, difference));
    }
    float ao = clamp(1.0 - strength * occlusion / 16.0 + 0.6, 0.0, 1.0);
    fragColor = vec4(ao, ao, 1.1 * ao, 1.0);
}
