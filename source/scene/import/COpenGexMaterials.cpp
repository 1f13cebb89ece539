// The OpenGEX importer's materials: colours, shininess and textures with their blend types.

#include "COpenGex.h"

#include "CMaterialColors.h"
#include "CResourceManager.h"
#include "CStateRenderer.h"
#include "OpenGexText.h"
#include "TextUtils.h"

#include <cctype>

namespace {

constexpr size_t npos = OpenGexText::npos;

// The texture a Texture structure names: extension dropped, a plain file name looked up beside
// the model, any path with a folder taken from the program's folder with its parent steps dropped.
CTexture* loadTexture(CScene* scene, const std::string& string)
{
    std::string path = replaceAll(string, "//", "");
    size_t dot = path.rfind('.');
    if (dot != std::string::npos)
        path.erase(dot);
    if (path.find('.') == std::string::npos && path.find('/') == std::string::npos) {
        if (!scene->directory.empty())
            path = scene->directory + path;
    } else {
        path = replaceAll(path, "../", "");
    }
    if (!sceneResourceManager)
        return nullptr;
    CTexture* texture = sceneResourceManager->acquireTexture(path);
    if (texture && renderer)
        renderer->setTextureWrap(renderer->textureWraps[0], renderer->textureWraps[0]);
    return texture;
}

// The combine value of a blend type; -1 leaves the field as it is.
int combineOf(const std::string& blendType)
{
    if (blendType == "add")
        return 1;
    if (blendType == "mix")
        return 2;
    if (blendType == "multiply")
        return 3;
    if (blendType == "overlay")
        return 5;
    return -1;
}

void placeTexture(CMaterial* material, const std::string& role, const std::string& blendType, CTexture* texture)
{
    int layer = 0;
    if (role == "diffuse") {
        CTexture** slots[4] = {&material->texture0, &material->texture1, &material->texture2, &material->texture3};
        for (int i = 0; i < 4 && layer == 0; ++i)
            if (!*slots[i]) {
                *slots[i] = texture;
                layer = i + 1;
            }
    } else if (role == "normal" || role == "emission" || role == "specular") {
        CTexture*& slot = role == "normal" ? material->normalMap
            : role == "emission"           ? material->emissionMap
                                           : material->specularMap;
        if (!slot)
            slot = texture;
    }
    int combine = combineOf(blendType);
    if (layer == 0 || combine < 0)
        return;
    int32_t* fields[4] = {&material->blendMode, &material->combine1, &material->combine2, &material->combine3};
    *fields[layer - 1] = combine;
}

}  // namespace

std::vector<CMaterial*> COpenGex::readMaterials(CScene* scene, OpenGexText& text)
{
    std::vector<CMaterial*> materials;
    text.forEachObject("Material ", [&](size_t after) {
        CMaterial* material = new CMaterial();
        // The name runs to a tab or the brace; the exporter writes a line feed (or a blank) before
        // the brace, which is no part of the name, nor is what a tab or CR left behind.
        material->name = text.identifier(after, {"\t", "{"});
        while (!material->name.empty() && std::isspace(static_cast<unsigned char>(material->name.back())))
            material->name.pop_back();

        TextRange block = text.blockAfter(after);
        if (!block.empty()) {
            text.forEachProperty(block, "Texture", [&](const std::string& role, TextRange value, size_t position) {
                std::string blendType = "mix";
                size_t quote = text.find("\"", text.find("attrib =", position, block.end), block.end);
                size_t brace = text.find("{", position, block.end);
                size_t blend = quote == npos ? npos : text.find("blend_type =", quote, brace);
                if (blend != npos)
                    blendType = text.quotedAfter(blend, block.end);
                if (value.empty())
                    return;
                CTexture* texture = loadTexture(scene, readString(text.view(value)));
                if (texture)
                    placeTexture(material, role, blendType, texture);
            });
            text.forEachProperty(block, "Color", [&](const std::string& attribute, TextRange value, size_t) {
                if (value.empty())
                    return;
                std::vector<float> list = readFloatList(text.view(value));
                if (list.size() < 3)
                    return;
                Color colour(list[0], list[1], list[2], 1.0f);
                if (attribute == "diffuse")
                    material->diffuse = colour;
                else if (attribute == "specular")
                    material->specular = colour;
                else if (attribute == "emission")
                    material->emissive = colour;
            });
            text.forEachProperty(block, "Param", [&](const std::string& attribute, TextRange value, size_t) {
                if (attribute == "specular_power")
                    material->shininess = value.empty() ? 0.0f : readFloat(text.view(value));
            });
        }
        material->colours = new CMaterialColors(material->diffuse, material->diffuse, material->emissive,
                                                material->specular, material->shininess);
        materials.push_back(material);
    });
    return materials;
}
