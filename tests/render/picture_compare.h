// Rendered pictures against the reference pictures kept in tests/data/render.
//
// A picture matches when no more than a small share of its pixels differs by more than a small
// amount in some channel. With GAMELIB_UPDATE_REFERENCES=1 in the environment the reference is
// (re)written from the picture instead. On a mismatch the picture and a difference image are
// written beside the build for a look.
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "targets/headless_target.h"

namespace gamelib::testing {

struct PictureTolerance {
  int channel = 8;                // largest difference that still counts as equal
  double differingShare = 0.002;  // share of pixels allowed to differ by more
};

// Adds a test failure when `picture` does not match reference `name` (a PNG file name).
void ExpectMatchesReference(const PixelImage& picture, const std::string& name,
                            PictureTolerance tolerance = {});

bool WritePng(const std::filesystem::path& file, const PixelImage& image);
std::optional<PixelImage> ReadPng(const std::filesystem::path& file);

glm::ivec4 PixelAt(const PixelImage& image, int x, int y);
// Each 2 x 2 block averaged: a quarter of the bytes for references of full-size renders.
PixelImage HalfSize(const PixelImage& image);

}  // namespace gamelib::testing
