/*
 * Measures how fast OpenGEX text becomes node and mesh records. A generator writes a model of the
 * requested size once, then each timed pass parses that text into a new scene and releases it.
 */
#include "CGeometryNodeRecord.h"
#include "COpenGex.h"
#include "OpenGexText.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A model of `count` nodes, each placing its own mesh of 64 vertices and 42 triangles.
std::string generatedModel(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string id = std::to_string(i);
        // The last four of the 16 floats hold the translation, so node 3 stands at x = 3.
        text += "GeometryNode $node" + id + " {\n\tName {string {\"n" + id + "\"}}\n\tObjectRef {ref {$geometry" + id +
            "}}\n\tMaterialRef {ref {$material1}}\n"
            "\tTransform {float[16] {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, " +
            id + ", 0, 0, 1}}}\n}\n";
        text += "GeometryObject $geometry" + id + "\t{\n\tMesh {\n\t\tVertexArray (attrib = \"position\") {float[3] {";
        for (int v = 0; v < 64; ++v)
            text += "{" + std::to_string(v) + ".5, 1.25, -2}, ";
        text += "}}\n\t\tVertexArray (attrib = \"normal\") {float[3] {";
        for (int v = 0; v < 64; ++v)
            text += "{0, 0, 1}, ";
        text += "}}\n\t\tIndexArray {unsigned_int32[3] {";
        // Triangle t uses vertices t, t + 1 and t + 2; the last one, 41, ends at vertex 43, within
        // the 64 written above.
        for (int t = 0; t < 42; ++t)
            text += "{" + std::to_string(t) + ", " + std::to_string(t + 1) + ", " + std::to_string(t + 2) + "}, ";
        text += "}}\n\t}\n}\n";
    }
    return text + "Material $material1\n{\n\tColor (attrib = \"diffuse\") {float[3] {{1, 1, 1}}}\n}\n";
}

// The CPU side of a load: the node and mesh readers over the whole text, no buffers.
void OpenGexReadGeometry(benchmark::State& state)
{
    const std::string model = generatedModel(int(state.range(0)));
    for (auto _ : state) {
        // Text reader and scene are made anew on each pass, so their set-up and the release below
        // are part of the measured time.
        OpenGexText text(model);
        COpenGex* scene = new COpenGex();
        scene->geometryNodes = COpenGex::readGeometryNodes(text);
        scene->meshes = COpenGex::readGeometryObjects(scene, text);
        benchmark::DoNotOptimize(scene->meshes.data());
        scene->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(model.size()));
}
// The sizes grow tenfold, so a bytes-per-second rate that falls between them shows a cost growing
// faster than the text.
BENCHMARK(OpenGexReadGeometry)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
