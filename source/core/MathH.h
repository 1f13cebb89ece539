#pragma once

// Static math helpers. Angles are radians unless a name says degrees. Helpers that return a
// pointer hand out a static result that the next call of the same helper overwrites: copy the
// value before calling again. Main task only.

#include <cstdint>
#include <vector>

class Vector2D;
class Vector3D;
class Quaternion;
class CQuadRect;

class MathH
{
public:
    static constexpr float pi = 3.1415927f;
    static constexpr float twoPi = 6.2831855f;
    static constexpr float halfPi = 1.5707964f;
    static constexpr float degreesPerRadian = 57.29578f;
    static constexpr float radiansPerDegree = 0.017453292f;

    // ---- byte order and signs ----
    static uint16_t swap16(uint16_t v);
    static uint32_t swap32(uint32_t v);
    static uint64_t swap64(uint64_t v);
    static uint64_t toBigEndian64(uint64_t v);    // unchanged on a big-endian host
    static bool isEqual(float a, float b);        // |a - b| below the float epsilon 2^-24
    static bool isNegative(double v);             // the sign bit: true for -0.0 too
    static double matchSign(double a, double b);  // -a when a and b are non-zero of opposite signs
    static float abs(float v);
    static double abs(double v);

    // ---- angles ----
    static float toRadians(float degrees);
    static float toDegrees(float radians);
    // a shifted by a full turn so that it lies within half a turn of b
    static float nearestAngle(float a, float b);
    static float nearestAngleDegrees(float a, float b);
    static float angle360(const Vector2D& v);  // atan2 in [0, 2 pi]
    static float angleOf(const Vector2D& v);   // 0 for the zero vector
    static float angleOfDegrees(const Vector2D& v);
    // Degrees clockwise from -y (0 along -y, 90 along +x), within half a turn of ref.
    static float headingDegrees(const Vector2D& v, float ref);
    // The next value of current turning by step the shorter way toward target, in [0, 2 pi);
    // the target itself once it is within one step.
    static float rotateTowards(float target, float current, float step);
    static float rotateTowardsDegrees(float target, float current, float step);

    // ---- approach and clamps ----
    static float approachZero(float a, float step);       // toward 0 by step, never past it
    static float clampAround(float a, float b, float c);  // b limited to [a - c, a + c]
    static Vector3D* moveTowards(const Vector3D& current, const Vector3D& target, const Vector3D& step);
    static Vector2D* moveTowards(const Vector2D& current, const Vector2D& target, const Vector2D& step);
    static Vector3D* moveTowards(const Vector3D& current, const Vector3D& target, float step);
    static Vector2D* moveTowards(const Vector2D& current, const Vector2D& target, float step);
    static float clamp(float v, float min, float max);         // max wins when min > max
    static float clampToRange(const float range[2], float v);  // range = (minimum, maximum)
    static float max(float a, float b);
    static float min(float a, float b);
    static int32_t max(int32_t a, int32_t b);
    static int32_t min(int32_t a, int32_t b);
    static long long max(long long a, long long b);
    static long long min(long long a, long long b);
    static unsigned long long max(unsigned long long a, unsigned long long b);
    static unsigned long long min(unsigned long long a, unsigned long long b);

    // ---- rounding and interpolation ----
    static double round(double x);  // halves away from zero
    static double ceil(double x);
    static double floor(double x);
    static void round(Vector2D& v);             // in place
    static Vector3D* round(const Vector3D& v);  // static result
    static float lerp(float a, float b, float t);
    static float inverseLerp(float a, float b, float v);
    static float smoothstep(float a, float b, float v);

    // ---- 2D and 3D geometry ----
    static void rotatePoint(float& x, float& y, float angleDegrees, float dx, float dy);
    // Counter-clockwise rotation of x and y; out may be v itself; a Vector3D's z is untouched.
    static void rotateVector(const Vector2D& v, Vector2D& out, float angle);
    static void rotateVector(const Vector3D& v, Vector3D& out, float angle);
    static void rotateVector(const Vector2D& v, Vector2D& out, float sin, float cos);
    static void rotateVector(const Vector3D& v, Vector3D& out, float sin, float cos);
    static void rotateAroundPivot(const Vector2D& p, const Vector2D& pivot, Vector2D& out, float angle);
    static void fromPolar(Vector2D& out, float angle, float length);
    static void fromPolar(Vector3D& out, float angle, float length);  // z = 0
    static void fromSinCos(Vector2D& out, float sin, float cos, float length);
    static void fromSinCos(Vector3D& out, float sin, float cos, float length);  // z = 0
    // True when segment p1-p2 meets segment p3-p4 (parallel ones never do); out gets the point.
    static bool segmentIntersection(const Vector2D& p1, const Vector2D& p2, const Vector2D& p3, const Vector2D& p4,
                                    Vector2D* out);
    static bool segmentIntersectsRect(const Vector2D& p1, const Vector2D& p2, const CQuadRect& rect);
    // The rectangle's point nearest to the centre lies closer than radius; contact gets it.
    static bool circleIntersectsRect(Vector2D* contact, float rx, float ry, float rw, float rh, float cx, float cy,
                                     float radius);
    // Strict overlap of two rectangles (x, y, width, height): touching edges do not overlap.
    static bool rectsOverlap(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2);
    static bool pointsWithin(float x1, float y1, float x2, float y2, float r);
    static bool boxesOverlap(const Vector3D& centreA, const Vector3D& halfA, const Vector3D& centreB,
                             const Vector3D& halfB);
    static void clampToEllipse(const Vector2D& v, Vector2D& out, float a, float b);
    // Euler angles turning about x first, then y, then z (R = Rz * Ry * Rx).
    static void quaternionToEuler(const Quaternion& q, Vector3D& out);
    static void eulerToQuaternion(const Vector3D& angles, Quaternion& out);
    // Appends x, y, z and handedness (+1 or -1) of one tangent per vertex to out; positions and
    // normals hold three floats a vertex, texture coordinates two, indices three a triangle.
    // Vertices without a usable texture mapping get a zero tangent.
    static void computeTangents(int vertexCount, const float* positions, const float* texCoords, const float* normals,
                                int triangleCount, const unsigned int* indices, std::vector<float>& out);

    // ---- the math library ----
    static float sqrt(float v);
    static float sin(float v);
    static float cos(float v);

    // The C generator (seeded by the activity's start): min when min >= max, else one of
    // min .. max - 1; the second form 0 .. max - 1, and 0 for max 0.
    static int randomInt(int min, int max);
    static int randomInt(int max);
};

// Thin wrappers over single math-library calls, each returning a pointer to its own static
// result slot (valid until the next call of the same wrapper).
const float* mathAbsf(const float* v);
const float* mathAtan2f(const float* y, const float* x);
const double* mathCeil(const double* v);
const double* mathFloor(const double* v);
const float* mathSinf(const float* v);
const float* mathCosf(const float* v);
const double* mathSin(const double* v);
const double* mathCos(const double* v);
const double* mathAsin(const double* v);
const float* mathSqrtf(const float* v);
int mathSignBit(const double* v);
