#pragma once

#include <cstdint>

#include "Vector2D.h"

class CLayoutObj;
class CTexture;

// A focusable button of a screen's GUI container: a layout node with its four neighbour links.
class CScreenButton
{
public:
    int32_t tag = 0;
    CScreenButton* left = nullptr;
    CScreenButton* right = nullptr;
    CScreenButton* up = nullptr;
    CScreenButton* down = nullptr;
    CLayoutObj* layoutNode = nullptr;
    // The creating screen's word: its highlight picture, drawn over the focused button. A pointer,
    // not an int32, so that it survives on 64-bit hosts.
    CTexture* highlight = nullptr;
    Vector2D position;  // highlight offset; (0, 0) when none is given

    CScreenButton(CLayoutObj* layoutNode, CTexture* highlight, const Vector2D* position, int32_t tag);
};
