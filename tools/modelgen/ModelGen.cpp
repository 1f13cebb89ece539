// Writes the generated models as ASCII FBX files.
//   quorvantix_modelgen FOLDER          every model, as FOLDER/<name>.fbx
//   quorvantix_modelgen NAME FILE       one model
#include "ModelScenes.h"

#include <assimp/scene.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// The scene is owned here and freed on every return path, and both failures print their own
// message, so main has only to turn the result into an exit code.
bool writeModel(const std::string& name, const std::string& path)
{
    std::unique_ptr<aiScene> scene(ModelScenes::byName(name));
    if (!scene) {
        std::fprintf(stderr, "quorvantix_modelgen: no model named \"%s\"\n", name.c_str());
        return false;
    }
    std::string error;
    if (!ModelScenes::write(*scene, path, &error)) {
        std::fprintf(stderr, "quorvantix_modelgen: %s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

}  // namespace

// Exits with 0 on success, 1 on a failed model and 2 on a wrong argument count. A folder run stops
// at the first failure and leaves the files before it on disk.
int main(int argc, char** argv)
{
    if (argc == 2) {
        for (const char* name : ModelScenes::names)
            if (!writeModel(name, std::string(argv[1]) + "/" + name + ".fbx"))
                return 1;
        return 0;
    }
    if (argc == 3)
        return writeModel(argv[1], argv[2]) ? 0 : 1;
    std::fprintf(stderr, "usage: quorvantix_modelgen FOLDER | quorvantix_modelgen NAME FILE\n");
    return 2;
}
