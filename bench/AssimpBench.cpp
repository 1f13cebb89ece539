#include "CAssimp.h"
#include "ModelScenes.h"

#include <assimp/Importer.hpp>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A skinned grid of cells x cells quads ((cells + 1)^2 vertices) with normals and one UV set,
// bent by two bones, with a diffuse texture on that set.
aiScene* skinnedGrid(int cells)
{
    using namespace ModelScenes;
    aiScene* scene = newScene();
    aiMaterial* material = newMaterial("Grid", aiColor3D(1, 1, 1));
    addTexture(material, aiTextureType_DIFFUSE, "textures/grid.png");
    setList(scene->mMaterials, scene->mNumMaterials, {material});

    const int side = cells + 1;
    std::vector<aiVector3D> positions, uv;
    std::vector<unsigned> indices;
    std::vector<aiVertexWeight> lower, upper;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const unsigned v = unsigned(positions.size());
            positions.push_back(aiVector3D(float(x), float(y), 0));
            uv.push_back(aiVector3D(float(x) / float(cells), float(y) / float(cells), 0));
            const float up = float(y) / float(cells);
            lower.push_back({v, 1.0f - up});
            upper.push_back({v, up});
        }
    for (int y = 0; y < cells; ++y)
        for (int x = 0; x < cells; ++x) {
            const unsigned a = unsigned(y * side + x), b = a + 1, c = a + unsigned(side), d = c + 1;
            indices.insert(indices.end(), {a, b, d, a, d, c});
        }
    aiMesh* mesh = newMesh("Grid", 0, positions, indices, 3);
    mesh->mNormals = new aiVector3D[positions.size()];
    for (size_t i = 0; i < positions.size(); ++i)
        mesh->mNormals[i] = aiVector3D(0, 0, 1);
    setTexCoords(mesh, uv);
    setList(mesh->mBones, mesh->mNumBones,
            {newBone("Lower", aiVector3D(), lower), newBone("Upper", aiVector3D(0, float(cells), 0), upper)});
    setList(scene->mMeshes, scene->mNumMeshes, {mesh});
    placeMesh(addNode(scene->mRootNode, "Grid"), 0);
    addNode(addNode(scene->mRootNode, "Lower"), "Upper", aiVector3D(0, float(cells), 0));
    return scene;
}

// Our side of an import: an imported scene copied into the scene's records (no renderer, so no
// GPU buffers).
void AssimpBuildScene(benchmark::State& state)
{
    std::unique_ptr<aiScene> grid(skinnedGrid(int(state.range(0))));
    for (auto _ : state) {
        CScene* scene = CAssimp::buildScene("models/grid.fbx", *grid);
        benchmark::DoNotOptimize(scene);
        scene->release();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(grid->mMeshes[0]->mNumVertices));
}
BENCHMARK(AssimpBuildScene)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

// The whole import of an FBX text held in memory: Assimp's reading and post-processing with the
// animated model's steps, then our copy.
void AssimpImportFbxText(benchmark::State& state)
{
    std::unique_ptr<aiScene> grid(skinnedGrid(int(state.range(0))));
    std::string text;
    if (!ModelScenes::toText(*grid, text)) {
        state.SkipWithError("the exporter failed");
        return;
    }
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* imported =
            importer.ReadFileFromMemory(text.data(), text.size(), CAssimp::animatedModelSteps, "");
        if (!imported) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        CScene* scene = CAssimp::buildScene("models/grid.fbx", *imported);
        benchmark::DoNotOptimize(scene);
        scene->release();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(AssimpImportFbxText)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
