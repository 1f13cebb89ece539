#pragma once

class CRenderTarget;
class CShaderProgram;
class CStateRenderer;
class CTexture;

// The render targets of the post-processing chain: one colour texture, no depth, no samples.
CRenderTarget* makeWorkTarget(CStateRenderer* renderer, int width, int height);

// Makes the target when there is none and makes it again when its size differs; false (and the
// target null) when it cannot be made.
bool fitWorkTarget(CStateRenderer* renderer, CRenderTarget*& target, int width, int height);

// Deletes the target (null allowed) and clears the pointer.
void dropWorkTarget(CStateRenderer* renderer, CRenderTarget*& target);

// Colour texture 0 of the target (resolved when needed), null for a null target.
CTexture* workTexture(CStateRenderer* renderer, CRenderTarget* target);

// One full-screen pass of a program over the source (and a depth map when given) into a target
// of the source's size, made or remade as needed; colour texture 0 of the target, or null when
// the target cannot be made.
CTexture* drawSourcePass(CStateRenderer* renderer, CShaderProgram* program, CRenderTarget*& target, CTexture* source,
                         CTexture* depth);

// Binds the texture on unit 0 (the active unit afterwards) and sets how it is filtered: read
// texel for texel (nearest) or filtered (linear, as the chain's textures are made). A pass whose
// texture has the size of its target reads it at the texel centres, where both give the very
// same picture, but the nearest read costs a quarter of the texel reads on a rasteriser on the
// CPU. The filter is the texture's own: a pass that sets nearest sets linear again after it.
void bindFiltered(CStateRenderer* renderer, CTexture* texture, bool nearest);

// True when the texture has the width and height of the target (both non-null).
bool sameSize(const CTexture* texture, const CRenderTarget* target);
