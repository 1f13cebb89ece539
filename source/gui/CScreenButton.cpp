/*
 * Sets up a button's fields; a null offset leaves the default position.
 */
#include "CScreenButton.h"

CScreenButton::CScreenButton(CLayoutObj* node, CTexture* highlightTexture, const Vector2D* offset, int32_t tagValue)
    : tag(tagValue), layoutNode(node), highlight(highlightTexture)
{
    if (offset)
        position = *offset;
}
