/*
 * Converts between BezierCurve values and the packed curve bytes of VMD keys. The functions get
 * bare pointers, so the caller must supply 64 bytes for a bone block, 24 for a camera block and 4
 * for the old single curve.
 */
#include "formats/vmd_layout.h"

#include <cstring>

namespace gamelib::vmd {

void DecodeBoneCurves(const uint8_t* block, BoneKey& key) {
  for (size_t k = 0; k < 4; ++k) {
    const uint8_t* row = block + 16 * k;
    key.curves[k] = BezierCurve{row[0], row[4], row[8], row[12]};
  }
  key.physicsOff = block[2] == kPhysicsOffMarker[0] && block[3] == kPhysicsOffMarker[1];
}

void EncodeBoneCurves(const BoneKey& key, uint8_t* block) {
  uint8_t row0[16 + 3];
  for (size_t k = 0; k < 4; ++k) {
    const BezierCurve& c = key.curves[k];
    row0[k] = c.x1;
    row0[4 + k] = c.y1;
    row0[8 + k] = c.x2;
    row0[12 + k] = c.y2;
  }
  row0[16] = 1;
  row0[17] = 0;
  row0[18] = 0;
  // Row 3 copies row0[3] to row0[18], hence the 19 bytes.
  for (size_t r = 0; r < 4; ++r) std::memcpy(block + 16 * r, row0 + r, 16);
  // This must follow the copy. It overwrites x1 of Z and rotation in row 0 only, and the decoder
  // takes those from rows 2 and 3.
  if (key.physicsOff) {
    block[2] = kPhysicsOffMarker[0];
    block[3] = kPhysicsOffMarker[1];
  }
}

void DecodeCameraCurves(const uint8_t* block, CameraKey& key) {
  for (size_t k = 0; k < 6; ++k) {
    const uint8_t* group = block + 4 * k;
    // The middle two bytes swap places because BezierCurve lists x1, y1, x2, y2.
    key.curves[k] = BezierCurve{group[0], group[2], group[1], group[3]};
  }
}

void EncodeCameraCurves(const CameraKey& key, uint8_t* block) {
  for (size_t k = 0; k < 6; ++k) {
    const BezierCurve& c = key.curves[k];
    uint8_t* group = block + 4 * k;
    group[0] = c.x1;
    group[1] = c.x2;
    group[2] = c.y1;
    group[3] = c.y2;
  }
}

BezierCurve DecodeCurveX1Y1X2Y2(const uint8_t* bytes) {
  return BezierCurve{bytes[0], bytes[1], bytes[2], bytes[3]};
}

}  // namespace gamelib::vmd
