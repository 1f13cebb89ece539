#pragma once

#include "Frustum.h"
#include "Matrix4.h"
#include "Vector2D.h"
#include "Vector3D.h"

class Light;

// The 3D camera: a projection, a view (world to view space), their product `combined` and the
// frustum of that product, plus a position, target, up vector and three rotation angles
// (degrees about x, y, z) from which the view can be rebuilt.
//
// lookAt, setPerspective, setAspectRatio and setMatrices update combined and the frustum at
// once; rotate, moveRelative, reset, rotateView and move only mark them, and updateView (run by
// getViewMatrix) catches up. The rebuild from the angles is view = Rx(x) * Ry(-y) * Rz(z) * T(-position).
//
// Cameras made from matrices or as orthographic cameras keep the default camera's field of
// view, aspect, near and far (45, 16:9, 1, 200) for the operations that read them.
class CCamera
{
public:
    CCamera();  // perspective, 45 degrees, 16:9, near 1, far 200
    CCamera(float fov, float aspect, float near, float far);
    CCamera(const Matrix4& projection, const Matrix4& view);
    CCamera(float left, float right, float bottom, float top, float near, float far);  // orthographic
    virtual ~CCamera() = default;
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    virtual Matrix4* getViewMatrix();  // updateView first
    void updateView();

    void lookAt(const Vector3D& eye, const Vector3D& target, const Vector3D& up);
    void reset();
    void rotate(float dx, float dy, float dz);
    void rotateView(float ax, float ay, float az);
    void move(float dx, float dy, float dz);
    void moveRelative(float forward, float right, float up);  // along the view's own axes
    void setPerspective(float fov, float aspect, float near, float far);
    bool setAspectRatio(float aspect);  // false when it equals the current one
    void setMatrices(const Matrix4& projection, const Matrix4& view);
    void setFromLight(const Light& light);  // the light's projection and view

    // Onto the design canvas (y down) with depth in [0, 1]. The first form returns a shared
    // vector that the next call overwrites.
    const Vector2D* projectToScreen(const Vector3D& p);
    void projectToScreen(Vector3D& p);  // p becomes (canvas x, canvas y, depth)
    void projectToScreen(int count, float* xyz);
    // The world point under a surface pixel at a view distance; a shared vector as above.
    const Vector3D* unproject(const Vector2D& screen, float viewDepth);
    double linearizeDepth(double d) const;  // view distance of a depth-buffer value
    double depthFromLinear(double z) const;

    const Vector3D& getPosition() const { return position; }
    const Vector3D& getTarget() const { return target; }
    const Vector3D& getUp() const { return up; }
    const Vector3D& getRotation() const { return rotation; }
    Matrix4* getProjectionMatrix() { return &projection; }
    const Matrix4& getCombinedMatrix() const { return combined; }  // current after updateView
    const Frustum& getFrustum() const { return frustum; }
    float getFov() const { return fov; }
    float getAspect() const { return aspect; }
    float getNear() const { return nearPlane; }
    float getFar() const { return farPlane; }

private:
    void updateCombined();
    void projectPoint(float& x, float& y, float& z) const;

    Vector3D position;
    Vector3D target{0.0f, 1.0f, 0.0f};
    Vector3D rotation{0.0f, 90.0f, 0.0f};
    Vector3D up{0.0f, 0.0f, 1.0f};
    Matrix4 projection;
    Frustum frustum{&projection};
    Matrix4 view;
    bool rotationDirty = false;
    bool combinedDirty = false;
    float fov = 45.0f;
    float aspect = 1.7777778f;
    float nearPlane = 1.0f;
    float farPlane = 200.0f;
    Matrix4 combined;
};
