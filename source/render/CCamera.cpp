/*
 * Keeps a view and a projection matrix in step with the camera's position and angles, and converts
 * points between world and screen with them. Changes reach the combined matrix and the frustum
 * through updateCombined, either at once or when updateView finds a dirty flag. projectPoint reads
 * view and projection directly while unproject reads combined, so after a call that only marks its
 * change, updateView has to run before either is used.
 */
#include "CCamera.h"

#include "RenderView.h"
#include "Light.h"

CCamera::CCamera() : CCamera(45.0f, 1.7777778f, 1.0f, 200.0f) {}

CCamera::CCamera(float fov, float aspect, float near, float far)
    : fov(fov), aspect(aspect), nearPlane(near), farPlane(far)
{
    projection.setPerspective(fov, aspect, near, far);
    // The frustum starts out bound to the projection alone; the first updateCombined binds it to
    // the combined matrix.
    frustum.extractPlanes();
}

CCamera::CCamera(const Matrix4& projectionMatrix, const Matrix4& viewMatrix)
{
    projection.copyFrom(projectionMatrix);
    view.copyFrom(viewMatrix);
    frustum.extractPlanes();
}

CCamera::CCamera(float left, float right, float bottom, float top, float near, float far)
{
    projection.setOrtho(left, right, bottom, top, near, far);
    frustum.extractPlanes();
}

Matrix4* CCamera::getViewMatrix()
{
    updateView();
    return &view;
}

void CCamera::updateCombined()
{
    Matrix4::multiply(combined, projection, view);
    // The frustum is given the address of a member, so the product must be written first.
    frustum.setMatrix(&combined);
    combinedDirty = false;
}

void CCamera::updateView()
{
    // The rotation comes first because its rebuild marks combined as dirty, which the second test
    // then picks up in the same call.
    if (rotationDirty) {
        view.setIdentity();
        view.rotate(rotation.x, 1.0f, 0.0f, 0.0f);
        view.rotate(-rotation.y, 0.0f, 1.0f, 0.0f);
        view.rotate(rotation.z, 0.0f, 0.0f, 1.0f);
        view.translate(-position.x, -position.y, -position.z);
        // The angles hold no look-at point, so a rebuild from them lets the target fall together
        // with the position.
        target = position;
        rotationDirty = false;
        combinedDirty = true;
    }
    if (combinedDirty)
        updateCombined();
}

void CCamera::lookAt(const Vector3D& eye, const Vector3D& at, const Vector3D& upVector)
{
    Matrix4::setLookAt(eye, at, upVector, view);
    up = upVector;
    position = eye;
    target = at;
    // The angles are read back from the new view, so that a later rotate continues from this
    // direction.
    view.getRotationDegrees(rotation);
    updateCombined();
}

void CCamera::reset()
{
    // The projection and the up vector are kept.
    view.setIdentity();
    target.setZero();
    position.setZero();
    rotation.setZero();
    combinedDirty = true;
}

void CCamera::rotate(float dx, float dy, float dz)
{
    // Angles add up here, so several calls before the next updateView cost a single rebuild.
    rotation.add(dx, dy, dz);
    rotationDirty = true;
}

// Turns the view matrix directly and leaves the stored angles alone, so a later rebuild from the
// angles does not contain this turn.
void CCamera::rotateView(float ax, float ay, float az)
{
    if (ax == 0.0f && ay == 0.0f && az == 0.0f)
        return;
    view.rotate(-ax, 1.0f, 0.0f, 0.0f);  // a zero angle changes nothing
    view.rotate(-ay, 0.0f, 1.0f, 0.0f);
    view.rotate(-az, 0.0f, 0.0f, 1.0f);
    combinedDirty = true;
}

void CCamera::move(float dx, float dy, float dz)
{
    if (dx == 0.0f && dy == 0.0f && dz == 0.0f)
        return;
    target.add(dx, dy, dz);
    position.add(dx, dy, dz);
    // The translation is applied on the world side of the view, so it matches the change of
    // position and needs no rebuild.
    view.translate(-dx, -dy, -dz);
    combinedDirty = true;
}

void CCamera::moveRelative(float forward, float right, float upward)
{
    if (forward == 0.0f && right == 0.0f && upward == 0.0f)
        return;
    // A pending rotation must be in the view before its axes are read below. With an unrotated
    // view m[10] is 1, so forward = 2 moves the position by -2 along z.
    updateView();
    const float* m = view.m;
    // Rows of the view's rotation are the camera's axes in world space: right, up, backward.
    if (forward != 0.0f)
        position.add(m[2] * -forward, m[6] * -forward, m[10] * -forward);
    if (right != 0.0f)
        position.add(m[0] * right, m[4] * right, m[8] * right);
    if (upward != 0.0f)
        position.add(m[1] * upward, m[5] * upward, m[9] * upward);
    // Only the position has changed so far; the rebuild carries it into the view.
    rotationDirty = true;
}

void CCamera::setPerspective(float newFov, float newAspect, float near, float far)
{
    projection.setPerspective(newFov, newAspect, near, far);
    updateCombined();
    fov = newFov;
    aspect = newAspect;
    nearPlane = near;
    farPlane = far;
}

bool CCamera::setAspectRatio(float newAspect)
{
    // An unchanged aspect skips the work. Otherwise the projection is replaced by a perspective
    // one made from the stored field of view, near and far.
    if (newAspect == aspect)
        return false;
    projection.setPerspective(fov, newAspect, nearPlane, farPlane);
    updateCombined();
    aspect = newAspect;
    return true;
}

void CCamera::setMatrices(const Matrix4& projectionMatrix, const Matrix4& viewMatrix)
{
    projection.copyFrom(projectionMatrix);
    view.copyFrom(viewMatrix);
    updateCombined();
}

void CCamera::setFromLight(const Light& light)
{
    setMatrices(light.getProjection(), light.getViewMatrix());
}

// --- projection onto the design canvas ------------------------------------------------------------

void CCamera::projectPoint(float& x, float& y, float& z) const
{
    // View and projection are applied one after the other, not as combined, because the view-space
    // z is needed as the divisor.
    const float* v = view.m;
    const float vx = v[0] * x + v[4] * y + v[8] * z + v[12];
    const float vy = v[1] * x + v[5] * y + v[9] * z + v[13];
    const float vz = v[2] * x + v[6] * y + v[10] * z + v[14];
    const float vw = v[3] * x + v[7] * y + v[11] * z + v[15];
    const float* p = projection.m;
    float cx = p[0] * vx + p[4] * vy + p[8] * vz + p[12] * vw;
    float cy = p[1] * vx + p[5] * vy + p[9] * vz + p[13] * vw;
    float cz = p[2] * vx + p[6] * vy + p[10] * vz + p[14] * vw;
    // The divisor is the clip w of a perspective projection, -z in view space.
    if (vz != 0.0f) {
        // A point in the camera's own plane skips this step, which would divide by zero.
        const float scale = 1.0f / -vz;
        cx *= scale;
        cy *= scale;
        cz *= scale;
    }
    // Maps -1..1 to the canvas: (0, 0) lands in its centre and cy = 1 on the top edge, y = 0. With
    // a perspective projection the near plane gives depth 0 and the far plane 1.
    x = (cx + 1.0f) * 0.5f * designWidth;
    y = (1.0f - cy) * 0.5f * designHeight;
    z = (cz + 1.0f) * 0.5f;
}

const Vector2D* CCamera::projectToScreen(const Vector3D& p)
{
    static Vector2D result;
    float x = p.x, y = p.y, z = p.z;
    projectPoint(x, y, z);
    result.x = x;
    result.y = y;
    return &result;
}

void CCamera::projectToScreen(Vector3D& p)
{
    projectPoint(p.x, p.y, p.z);
}

void CCamera::projectToScreen(int count, float* xyz)
{
    // Each triple is overwritten in place with canvas x, canvas y and depth.
    for (int i = 0; i < count; ++i)
        projectPoint(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
}

const Vector3D* CCamera::unproject(const Vector2D& screen, float viewDepth)
{
    static Matrix4 inverse;
    static Vector3D result;
    Matrix4::inverse(inverse, combined);  // a singular matrix keeps the previous inverse
    const float width = static_cast<float>(surfaceWidth);
    const float height = static_cast<float>(surfaceHeight);
    // Pixels are measured on the surface here, not on the design canvas that projectToScreen
    // writes to. The third term turns the view distance into clip depth: near gives -1 and far
    // gives 1. A viewDepth of 0 would divide by zero.
    const float ndc[4] = {screen.x / width * 2.0f - 1.0f, (height - screen.y) / height * 2.0f - 1.0f,
                          ((farPlane + nearPlane) - 2.0f * nearPlane * farPlane / viewDepth) / (farPlane - nearPlane),
                          1.0f};
    float q[4];
    for (int row = 0; row < 4; ++row)
        q[row] = inverse.m[row] * ndc[0] + inverse.m[row + 4] * ndc[1] + inverse.m[row + 8] * ndc[2] +
            inverse.m[row + 12] * ndc[3];
    // Dividing by q[3] undoes the perspective scaling that the inverse leaves in the result.
    result.set(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
    return &result;
}

double CCamera::linearizeDepth(double d) const
{
    const double n = nearPlane, f = farPlane;
    // Depth 0 gives near and 1 gives far, but not evenly between: with near 1 and far 200, depth
    // 0.5 is a distance of only about 1.99.
    return 2.0 * n * f / (f + n - (2.0 * d - 1.0) * (f - n));
}

double CCamera::depthFromLinear(double z) const
{
    const double n = nearPlane, f = farPlane;
    // The inverse of linearizeDepth: with near 1 and far 200, a distance of 2 gives about 0.5025.
    // z must not be 0.
    return ((f + n - 2.0 * n * f / z) / (f - n) + 1.0) * 0.5;
}
