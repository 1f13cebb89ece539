// Solid-colour program: every fragment takes the draw colour.
uniform vec4 sColor;

out vec4 fragColor;

void main()
{
    fragColor = sColor;
}
