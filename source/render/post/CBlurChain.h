#pragma once

class CRenderTarget;
class CStateRenderer;
class CTexture;

// One level of a blur chain: the horizontal pass draws into the first target, the vertical pass
// into the second.
struct CBlurLevel
{
    CRenderTarget* first = nullptr;
    CRenderTarget* second = nullptr;
    int width = 0;
    int height = 0;
};

// A pyramid of render-target pairs, each level about half the size of the one before, blurred
// with the separable 11-tap Gaussian programs. Made by the renderer's createBlurChain.
class CBlurChain
{
public:
    explicit CBlurChain(CStateRenderer* renderer) : renderer(renderer) {}
    ~CBlurChain() { delete[] levels; }
    CBlurChain(const CBlurChain&) = delete;
    CBlurChain& operator=(const CBlurChain&) = delete;

    // How many levels build makes for that size and wish (at least 1).
    static int levelCountFor(int width, int height, int levels);

    // Makes the levels, the first of width x height; levelCount is 0 when a target failed
    // (every target made so far is deleted again).
    void build(CStateRenderer* renderer, int width, int height, int levels);
    // The source blurred through every level; the source itself without levels or programs.
    CTexture* blurLevels(CTexture* source);
    void release();  // deletes every level's targets

    CStateRenderer* renderer;
    CBlurLevel* levels = nullptr;
    int levelCount = 0;
};
