// Files made to break decoders or to make them allocate far more than the file could fill: each
// is refused, leaving plain white. The first JPEG is the kind that made stb_image 2.27 write past
// its Huffman tables.
#include <gtest/gtest.h>

#include <algorithm>

#include "common/image_fixtures.h"
#include "images/texture_decode.h"

namespace gamelib {
namespace {

using testing::Pixels;
using Bytes = std::vector<uint8_t>;

Bytes JpegSegment(uint8_t marker, const Bytes& payload) {
  Bytes out{0xFF, marker, static_cast<uint8_t>((payload.size() + 2) >> 8),
            static_cast<uint8_t>(payload.size() + 2)};
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// A DC table (class 0, slot 0) with the given code counts per length and as many symbols.
Bytes DcTable(const std::array<uint8_t, 16>& counts) {
  Bytes table{0x00};
  table.insert(table.end(), counts.begin(), counts.end());
  unsigned symbols = 0;
  for (const uint8_t count : counts) symbols += count;
  table.resize(table.size() + symbols, 0);
  return table;
}

constexpr std::array<uint8_t, 16> kOneOneBitCode{1};

// The AC table (class 1, slot 0) of the hand-made JPEG: one code, "0", that ends a block.
Bytes AcTable() {
  Bytes table = DcTable(kOneOneBitCode);
  table[0] = 0x10;
  return table;
}

Bytes Joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A mid-grey 8 x 8 baseline JPEG made segment by segment around the DHT payload `huffman`. With
// DcTable(kOneOneBitCode) and AcTable() its one block is the bits 0 (no DC change) and 0 (end of
// block), padded with ones.
Bytes HandMadeJpeg(const Bytes& huffman) {
  Bytes quantisation{0x00};
  quantisation.resize(1 + 64, 1);
  const Bytes frame{8, 0, 8, 0, 8, 1, 1, 0x11, 0};
  const Bytes scan{1, 1, 0x00, 0, 63, 0};
  Bytes out{0xFF, 0xD8};
  for (const Bytes& part :
       {JpegSegment(0xDB, quantisation), JpegSegment(0xC0, frame), JpegSegment(0xC4, huffman),
        JpegSegment(0xDA, scan), Bytes{0x3F, 0xFF, 0xD9}}) {
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

size_t FindMarker(const Bytes& bytes, uint8_t marker) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == marker) return i;
  }
  ADD_FAILURE() << "no marker " << static_cast<int>(marker);
  return 0;
}

const Pixels kGrey{8, 8, Bytes(8 * 8 * 4, 128)};

Bytes JpegClaiming(int width, int height) {
  Bytes jpeg = testing::MakeJpeg(kGrey);
  const size_t frame = FindMarker(jpeg, 0xC0);
  jpeg[frame + 5] = static_cast<uint8_t>(height >> 8);
  jpeg[frame + 6] = static_cast<uint8_t>(height);
  jpeg[frame + 7] = static_cast<uint8_t>(width >> 8);
  jpeg[frame + 8] = static_cast<uint8_t>(width);
  return jpeg;
}

Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

Bytes WithoutScan(const Bytes& jpeg) {
  Bytes out(jpeg.begin(), jpeg.begin() + static_cast<ptrdiff_t>(FindMarker(jpeg, 0xDA)));
  out.insert(out.end(), {0xFF, 0xD9});
  return out;
}

Bytes WithFrameKind(Bytes jpeg, uint8_t kind) {
  jpeg[FindMarker(jpeg, 0xC0) + 1] = kind;
  return jpeg;
}

Bytes PngChunk(const char* type, const Bytes& data) {
  Bytes out;
  out.reserve(12 + data.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<uint8_t>(data.size() >> shift));
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(type[i]));
  out.insert(out.end(), data.begin(), data.end());
  out.insert(out.end(), 4, 0);  // CRC, which the decoder does not check
  return out;
}

// The fixture PNG with `chunk` put in just before its first IDAT.
Bytes PngWithChunkBeforeImageData(const Bytes& chunk) {
  Bytes png = testing::MakePng(kGrey);
  const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  png.insert(idat - 4, chunk.begin(), chunk.end());
  return png;
}

Bytes PngWithImageDataLength(uint32_t length) {
  Bytes png = testing::MakePng(kGrey);
  const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  for (int i = 0; i < 4; ++i) idat[i - 4] = static_cast<uint8_t>(length >> (24 - 8 * i));
  return png;
}

// A PNG of noise whose one IDAT chunk keeps only the first half of its deflate stream.
Bytes PngWithHalfItsImageData() {
  Pixels noise{64, 64, {}};
  for (uint32_t i = 0; i < 64 * 64 * 4; ++i) {
    noise.rgba.push_back(static_cast<uint8_t>((i * 2654435761u) >> 13));
  }
  Bytes png = testing::MakePng(noise);
  const auto idat = std::search(png.begin(), png.end(), std::begin("IDAT"), std::end("IDAT") - 1);
  uint32_t length = 0;
  for (int i = 0; i < 4; ++i) length = length << 8 | idat[i - 4];
  const uint32_t kept = length / 2;
  png.erase(idat + 4 + kept, idat + 4 + length);
  for (int i = 0; i < 4; ++i) idat[i - 4] = static_cast<uint8_t>(kept >> (24 - 8 * i));
  return png;
}

// A 1-bit grey PNG claiming `width` x `height` whose few IDAT bytes cannot inflate to that.
Bytes PngClaimingMoreThanItsData(uint32_t width, uint32_t height) {
  Bytes header;
  for (const uint32_t v : {width, height}) {
    for (int i = 0; i < 4; ++i) header.push_back(static_cast<uint8_t>(v >> (24 - 8 * i)));
  }
  header.insert(header.end(), {1, 0, 0, 0, 0});
  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const Bytes& chunk :
       {PngChunk("IHDR", header), PngChunk("IDAT", Bytes(64, 0)), PngChunk("IEND", {})}) {
    png.insert(png.end(), chunk.begin(), chunk.end());
  }
  return png;
}

Bytes BmpWithHeight(uint32_t height) {
  Bytes bmp = testing::MakeBmp(kGrey, 24);
  for (int i = 0; i < 4; ++i)
    bmp[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(height >> (8 * i));
  return bmp;
}

Bytes TgaClaiming(uint16_t width, uint16_t height, uint8_t imageType) {
  Bytes tga = testing::MakeTga(kGrey, false);
  tga[2] = imageType;
  tga[12] = static_cast<uint8_t>(width);
  tga[13] = static_cast<uint8_t>(width >> 8);
  tga[14] = static_cast<uint8_t>(height);
  tga[15] = static_cast<uint8_t>(height >> 8);
  return tga;
}

TEST(HostileTextures, AreRefusedAndLeftPlainWhite) {
  std::array<uint8_t, 16> tooManyCodes{};
  tooManyCodes[8] = 255;  // 255 + 45 = 300 codes, more than the 256 a table may hold
  tooManyCodes[9] = 45;
  Bytes tableLongerThanSegment = Joined(DcTable(kOneOneBitCode), AcTable());
  tableLongerThanSegment.pop_back();

  const Bytes jpeg = testing::MakeJpeg(kGrey);
  const Bytes png = testing::MakePng(kGrey);
  const struct {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"JPEG whose Huffman table counts 300 codes",
       HandMadeJpeg(Joined(DcTable(tooManyCodes), AcTable()))},
      {"JPEG whose Huffman table runs past its segment", HandMadeJpeg(tableLongerThanSegment)},
      {"JPEG cut inside a segment", Cut(jpeg, FindMarker(jpeg, 0xC4) + 10)},
      {"JPEG cut inside its scan", Cut(jpeg, jpeg.size() - 8)},
      {"JPEG without a scan", WithoutScan(jpeg)},
      {"arithmetic-coded JPEG", WithFrameKind(jpeg, 0xC9)},
      {"short JPEG claiming 16384 x 16384", JpegClaiming(16384, 16384)},
      {"short JPEG claiming 2000 x 2000", JpegClaiming(2000, 2000)},
      {"JPEG claiming 0 x 8", JpegClaiming(0, 8)},
      {"PNG whose first IDAT is empty", PngWithChunkBeforeImageData(PngChunk("IDAT", {}))},
      {"PNG whose IDAT claims 2 GB", PngWithImageDataLength(0x7FFFFFF0)},
      {"PNG whose chunk runs past the end", Cut(png, png.size() - 14)},
      {"PNG whose deflate stream stops halfway", PngWithHalfItsImageData()},
      {"1-bit PNG claiming 16000 x 16000 from 64 bytes", PngClaimingMoreThanItsData(16000, 16000)},
      {"BMP claiming more rows than it holds", BmpWithHeight(4000)},
      {"BMP of height -2^31", BmpWithHeight(0x80000000u)},
      {"TGA claiming more pixels than it holds", TgaClaiming(4000, 4000, 2)},
      {"run-length TGA claiming 16000 x 16000", TgaClaiming(16000, 16000, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ExpectRefusedAsPlainWhite(c.bytes);
  }
}

TEST(HostileTextures, TheUntouchedFixturesStillDecode) {
  // The cases above differ from these only in the damage each names.
  for (const Bytes& bytes :
       {testing::MakeJpeg(kGrey), testing::MakePng(kGrey), testing::MakeBmp(kGrey, 24),
        testing::MakeTga(kGrey, false), HandMadeJpeg(Joined(DcTable(kOneOneBitCode), AcTable()))}) {
    TextureImage image;
    EXPECT_TRUE(DecodeTextureBytes(bytes, image));
  }
}

TEST(DamagedTextures, AJpegWithGarbledScanDataDecodesWithBlemishesBelowTheDamage) {
  Pixels gradient{64, 64, Bytes(64 * 64 * 4, 255)};
  for (size_t i = 0; i < gradient.rgba.size(); i += 4) {
    gradient.rgba[i] = static_cast<uint8_t>(i / 4 % 64 * 4);
    gradient.rgba[i + 1] = static_cast<uint8_t>(i / 4 / 64 * 4);
  }
  const Bytes jpeg = testing::MakeJpeg(gradient);
  Bytes damaged = jpeg;
  // Garble the last quarter of the scan, leaving markers (0xFF and what follows) alone.
  const size_t end = damaged.size() - 2;
  for (size_t i = end - (end - FindMarker(jpeg, 0xDA)) / 4; i < end; ++i) {
    if (damaged[i] != 0xFF && damaged[i - 1] != 0xFF && (damaged[i] ^ 0x5A) != 0xFF) {
      damaged[i] ^= 0x5A;
    }
  }
  TextureImage intact;
  ASSERT_TRUE(DecodeTextureBytes(jpeg, intact));
  TextureImage image;
  ASSERT_TRUE(DecodeTextureBytes(damaged, image));
  EXPECT_TRUE(image.loaded);
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 64);
  // The top rows come before the damage and match the intact file's.
  const auto topRows = static_cast<ptrdiff_t>(64 * 8 * 4);
  EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.begin() + topRows, intact.rgba.begin()));
  EXPECT_NE(image.rgba, intact.rgba);
}

}  // namespace
}  // namespace gamelib
