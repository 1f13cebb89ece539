#pragma once

#include <string>

#include "Vector2D.h"

class CResourceManager;
class CVertexBuffer;
struct PictureData;

// A 2D picture the renderer can bind: the name it was loaded from, the decoded picture until the
// renderer has taken it, the GL texture, the picture's size and a ready-made quad of that size.
// A texture loaded by name can be unloaded and loaded again by that name.
class CTexture
{
public:
    static constexpr int noGlTexture = -9999;

    int filterKind = 1;              // 0 nearest, 1 linear, 2 linear / nearest mipmap, 3 linear / linear mipmap
    int wrapKind = 1;                // 0 repeat, 1 clamp to edge
    PictureData* picture = nullptr;  // from decoding until the upload
    unsigned char loaded = 0;        // 1 while the GL texture exists
    bool loadFailed = false;         // the last load by name found no picture
    int slot = 0;                    // the resource manager's slot
    int mipLevels = 1;
    bool opaque = false;          // every pixel of the uploaded picture has alpha 255 (or none)
    bool whiteWithAlpha = false;  // a white picture, uploaded as its alpha alone (read as white)
    CResourceManager* manager = nullptr;
    float squareMode = 0.0f;  // 1.0 for textures under "textures/"
    int glId = noGlTexture;
    float* quadRecord = nullptr;  // 80-byte quad of the texture's size (C allocator)
    CVertexBuffer* quadBuffer = nullptr;
    int height = 0, width = 0;              // size of the picture as decoded (before any scaling)
    Vector2D centre;                        // (width / 2, height / 2) in whole pixels
    int sourceWidth = 0, sourceHeight = 0;  // regions are measured against these
    // Size of the uploaded GL texture, which the decoder may have scaled: pixel reads use it.
    int glWidth = 0, glHeight = 0;
    std::string name;

    CTexture();
    // Decodes an encoded PNG or JPEG held in memory and uploads it; loaded tells the result.
    CTexture(const void* bytes, int size);
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;
    // Releases the GL texture, the picture and the quad.
    ~CTexture();

    // A texture loaded by name with the kinds its name selects, or null (then logged).
    static CTexture* create(const std::string& name);
    // The same texture not loaded yet: its picture is read at its first ensureLoaded. Null (then
    // logged) when no file or archive entry of the name is there, as create would find none.
    static CTexture* createWaiting(const std::string& name);
    static CTexture* createFromMemory(const void* bytes, int size);
    // Deletes the texture (null allowed); returns null.
    static CTexture* destroy(CTexture* texture);

    // Tries the name itself when it holds a ".", then the name with ".png", then with ".jpg".
    bool load(const std::string& name);
    bool ensureLoaded();  // true when loaded, else load by the texture's own name
    // Drops the GL texture, picture and quad; the name, kinds and sizes stay for a later load.
    void unload();
    bool canReload() const { return !name.empty(); }  // textures from memory have no name

    // A new buffer (new[]) of glWidth x glHeight x 4 bytes with the rows in reverse order;
    // false (and *out null) when the pixels cannot be read.
    bool readPixelsFlipped(unsigned char** out);
    void draw();  // the texture's quad with the current matrices

    // Kinds chosen by a name: "textures/" names are mipmapped, repeating and square.
    static void kindsForName(const std::string& name, int& filterKind, int& wrapKind, float& squareMode);
    // floor(log2(max(width, height))) + 1, or 1 for an empty picture.
    static int mipLevelsFor(int width, int height);

private:
    bool loadFile(const std::string& path);
    void upload();
    void releaseGl();
};
