// The screen of a wlroots compositor (sway and others) through the grim
// program, where it is installed: Wayland gives a client no other way to see
// what is on an output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "backends/linux/DesktopCapture.h"

// grim's command line for Rect of the output layout, as a binary PPM on its
// standard output, at one image pixel per layout unit.
std::vector<std::string> GrimArguments(const TScreenRect& Rect);

// Runs grim (found along PATH) for Rect and draws what it took into Dest
// (Height rows of StrideWords words, Width of them 0x00RRGGBB pixels),
// scaled to cover it where grim's picture has another size. False, with Dest
// untouched, where grim is missing, fails (a compositor without wlroots'
// screen copy) or takes longer than TimeoutMs.
bool CaptureWithGrim(const TScreenRect& Rect, uint32_t* Dest, int32_t Width, int32_t Height,
                     size_t StrideWords, int TimeoutMs = 5000);
