// Where the end-to-end tests find the player on a screen: the block size each pixel of her
// sprite is drawn with, by matching her cells of the embedded sheet CHARA. Portable, for
// the X probe and the Windows one alike.
#pragma once

#include <cstdint>
#include <vector>

// Px: H rows of W 0x00RRGGBB pixels.
int GirlBlock(const std::vector<uint32_t>& Px, int W, int H);
