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
