#pragma once

// An RGBA colour of four floats, nominally 0 to 1.
class Color
{
public:
    float r;
    float g;
    float b;
    float a;

    constexpr Color() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    constexpr Color(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Bytes divided by 255 (not clamped), alpha 1.
    constexpr Color(int r, int g, int b) : r(float(r) / 255.0f), g(float(g) / 255.0f), b(float(b) / 255.0f), a(1.0f) {}
    // Three floats would silently become bytes through the constructor above.
    Color(float, float, float) = delete;
    constexpr Color(const Color& other) = default;
    ~Color() = default;

    Color& operator=(const Color& other)
    {
        if (this != &other) {
            r = other.r;
            g = other.g;
            b = other.b;
            a = other.a;
        }
        return *this;
    }
    void assign(const Color& other) { *this = other; }
    void copy(const Color& other) { *this = other; }
    void set(float nr, float ng, float nb, float na)
    {
        r = nr;
        g = ng;
        b = nb;
        a = na;
    }
    void setZero() { r = g = b = a = 0.0f; }

    void addBrightness(float v);   // r, g, b each clamped to [0, 1]
    void addAlpha(float v);        // clamped to [0, 1]
    void setAlpha(float v);        // clamped to [0, 1]
    void min(const Color& other);  // component-wise, in place
    void max(const Color& other);

    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Color& o) const { return !(*this == o); }

    // White with the smaller of alpha and colour's alpha, clamped to [0, 1].
    static Color whiteWithAlpha(const Color& colour, float alpha);

    static Color* const white;
    static Color* const black;
    static Color* const black25;
    static Color* const black50;
    static Color* const red;
    static Color* const blue;
    static Color* const green;
    static Color* const cyan;
    static Color* const yellow;
    static Color* const magenta;
};
