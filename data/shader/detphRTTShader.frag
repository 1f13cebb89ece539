// Depth program: colour writes are masked off during shadow passes; white for any other use.
out vec4 fragColor;

void main()
{
    fragColor = vec4(1.0);
}
