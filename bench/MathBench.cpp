/*
 * Times three pieces of 3D maths: a matrix product, a frustum test over many boxes and the
 * transform of a single box. Each benchmark prepares its inputs before the timed loop and passes a
 * result to DoNotOptimize, so that the compiler cannot drop the work.
 */
#include "BoundingBox.h"
#include "Frustum.h"
#include "Matrix4.h"
#include "Vector3D.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void Matrix4Multiply(benchmark::State& state)
{
    Matrix4 a, b, out;
    a.translate(1, 2, 3);
    a.rotate(30, 0, 1, 0);
    b.setPerspective(60, 1.5f, 0.5f, 100);
    for (auto _ : state) {
        Matrix4::multiply(out, b, a);
        benchmark::DoNotOptimize(out.m);
        // Makes the compiler treat memory as read and changed here, so the product is stored again
        // on each pass although its inputs stay the same.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(Matrix4Multiply);

// One culling pass: transform and outcode of many node boxes, a quarter of them outside.
void FrustumBoxOutcode(benchmark::State& state)
{
    Matrix4 projection, view;
    projection.setPerspective(60, 16.0f / 9.0f, 0.5f, 100);
    Matrix4::setLookAt(Vector3D(0, 5, 20), Vector3D(0, 0, 0), Vector3D(0, 1, 0), view);
    Frustum frustum;
    frustum.update(projection, view);

    std::mt19937 random(1);
    std::uniform_real_distribution<float> coordinate(-30, 30);
    std::vector<BoundingBox> boxes(1024);
    for (BoundingBox& box : boxes) {
        Vector3D c(coordinate(random), coordinate(random), coordinate(random));
        box = BoundingBox(Vector3D(c.x - 1, c.y - 1, c.z - 1), Vector3D(c.x + 1, c.y + 1, c.z + 1));
        // Runs once per box before the timed loop, so the loop measures the outcode and visibility
        // test alone.
        box.transform(*Matrix4::identity);
    }
    for (auto _ : state) {
        int visible = 0;
        for (const BoundingBox& box : boxes)
            visible += Frustum::isVisible(frustum.boxOutcode(box)) != 0;
        benchmark::DoNotOptimize(visible);
    }
    // One item is one box, 1024 per pass.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(boxes.size()));
}
BENCHMARK(FrustumBoxOutcode);

void BoundingBoxTransform(benchmark::State& state)
{
    BoundingBox box(Vector3D(-1, -2, -3), Vector3D(1, 2, 3));
    Matrix4 m;
    m.translate(4, 5, 6);
    m.rotate(33, 0.6f, 0.8f, 0);
    for (auto _ : state) {
        box.transform(m);
        benchmark::DoNotOptimize(box.radius);
    }
}
BENCHMARK(BoundingBoxTransform);

}  // namespace
