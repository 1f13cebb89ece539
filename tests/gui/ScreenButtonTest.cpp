/*
 * Checks that a CScreenButton keeps the node, highlight, offset and tag given to its constructor,
 * and that without an offset its position is zero and its four neighbour links are null.
 */
#include <gtest/gtest.h>

#include "CScreenButton.h"

namespace {

TEST(ScreenButton, KeepsNodeHighlightAndOffset)
{
    // No object lies at this address, so the pointer may be compared but never dereferenced.
    auto* node = reinterpret_cast<CLayoutObj*>(0x1000);
    // A pointer above 4 GiB: the highlight must not be cut to 32 bits.
    auto* highlight = reinterpret_cast<CTexture*>(uintptr_t(0x7f12345678f0ull));
    const Vector2D offset(12.0f, -3.0f);

    const CScreenButton withOffset(node, highlight, &offset, 7);
    EXPECT_EQ(withOffset.layoutNode, node);
    EXPECT_EQ(withOffset.highlight, highlight);
    EXPECT_EQ(withOffset.position.x, 12.0f);
    EXPECT_EQ(withOffset.position.y, -3.0f);
    EXPECT_EQ(withOffset.tag, 7);

    const CScreenButton plain(node, nullptr, nullptr, 0);
    EXPECT_EQ(plain.position.x, 0.0f);
    EXPECT_EQ(plain.position.y, 0.0f);
    EXPECT_EQ(plain.left, nullptr);
    EXPECT_EQ(plain.right, nullptr);
    EXPECT_EQ(plain.up, nullptr);
    EXPECT_EQ(plain.down, nullptr);
}

}  // namespace
