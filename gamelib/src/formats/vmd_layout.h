// VMD record sizes and the packing of interpolation curves, shared by the VMD reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "formats/motion_data.h"

namespace gamelib::vmd {

inline constexpr std::string_view kSignature = "Vocaloid Motion Data 0002";
inline constexpr std::string_view kOldSignature = "Vocaloid Motion Data file";
inline constexpr size_t kSignatureSize = 30;
inline constexpr size_t kSignatureCompare = 25;
inline constexpr size_t kModelNameSize = 20;
inline constexpr size_t kOldModelNameSize = 10;

inline constexpr size_t kBoneNameSize = 15;
inline constexpr size_t kMorphNameSize = 15;
inline constexpr size_t kIkNameSize = 20;
inline constexpr size_t kBoneCurveBytes = 64;
inline constexpr size_t kCameraCurveBytes = 24;

inline constexpr size_t kBoneKeySize = 111;
inline constexpr size_t kMorphKeySize = 23;
inline constexpr size_t kCameraKeySize = 61;
inline constexpr size_t kOldCameraKeySize = 36;
inline constexpr size_t kLightKeySize = 28;
inline constexpr size_t kSelfShadowKeySize = 9;
inline constexpr size_t kPropertyKeyMinSize = 9;
inline constexpr size_t kIkSwitchSize = 21;

// Bytes 2-3 of a bone key's interpolation block hold this u16 when physics is off at that key.
inline constexpr uint8_t kPhysicsOffMarker[2] = {0x63, 0x0F};

// Bone curves: curve k (X, Y, Z, rotation) is read from its own 16-byte row, bytes 16k + 0, 4,
// 8, 12 holding x1, y1, x2, y2; the physics-off marker is taken from bytes 2-3.
void DecodeBoneCurves(const uint8_t* block, BoneKey& key);
// The editor's layout: row 0 holds x1 of X, Y, Z, R, then y1, x2, y2 the same way, and row r
// is row 0 moved left by r bytes (padded with 1, 0, 0), which puts every curve on its own row.
// With physics off, bytes 2-3 carry the marker instead.
void EncodeBoneCurves(const BoneKey& key, uint8_t* block);

// Camera curves: six 4-byte groups (X, Y, Z, rotation, distance, view angle), each x1, x2, y1, y2.
void DecodeCameraCurves(const uint8_t* block, CameraKey& key);
void EncodeCameraCurves(const CameraKey& key, uint8_t* block);

// The old header's single camera curve: x1, y1, x2, y2.
BezierCurve DecodeCurveX1Y1X2Y2(const uint8_t* bytes);

}  // namespace gamelib::vmd
