// A model's GPU side: vertex and index buffers, textures, and the per-frame buffers that a pose
// refills (material blocks, and the skinned copy or the bone matrices and morph deltas). Every GL
// name it makes is held in a GlName (render/gl_name.h) and deleted with it, in the context it was
// made in.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "anim/pose.h"
#include "assets/model_asset.h"
#include "render/gl_name.h"
#include "render/gpu_vertex.h"
#include "render/renderer.h"

namespace gamelib {

// What one material's draw calls need, resolved at upload.
struct MaterialDraw {
  unsigned texture = 0;  // the renderer's white texture where the material has none
  unsigned sphere = 0;
  unsigned toon = 0;
  uintptr_t firstIndexByte = 0;
  int32_t indexCount = 0;
  bool doubleSided = false;
  bool edge = false;
  bool groundShadow = false;
  bool castsShadow = false;
  unsigned polygonMode = 0;  // GL_FILL, GL_LINE or GL_POINT
};

class GlModel final : public GpuModel {
 public:
  // Returns nullptr after logging when the model's indices or sizes do not fit together.
  // With `sharedSkinning` it keeps a buffer that the model is skinned into, on the CPU, once
  // per pose. With `freeing` (the asset itself) each texture's pixels go once it is uploaded.
  static std::unique_ptr<GlModel> Create(const ModelAsset& asset, ModelAsset* freeing,
                                         const MorphLayout& layout, unsigned whiteTexture,
                                         int uniformAlignment, bool sharedSkinning);
  GlModel(const GlModel&) = delete;
  GlModel& operator=(const GlModel&) = delete;

  // Uploads what changed since the last pose it saw (nothing when the revision is the same):
  // with shared skinning the skinned copy, else the bone matrices and morph deltas.
  void Update(const Pose& pose);

  // The vertices and faces as stored, for passes that skin for themselves.
  unsigned VertexArray() const { return vertexArray_.get(); }
  // The skinned copy, for passes that read it instead of skinning; 0 without shared skinning.
  unsigned SkinnedVertexArray() const { return skinnedArray_.get(); }
  // Told by the renderer at upload: unique among the models it ever uploaded.
  uint64_t Serial() const { return serial_; }
  void SetSerial(uint64_t serial) { serial_ = serial; }
  // Corners of the box around the vertices at rest, model space.
  glm::vec3 RestMin() const { return restMin_; }
  glm::vec3 RestMax() const { return restMax_; }
  // The vertices as the last pose placed them, model space; known with shared skinning only.
  bool KnowsPosedVertices() const { return skinnedBuffer_ && !skinned_.empty(); }
  std::span<const SkinnedGpuVertex> PosedVertices() const { return skinned_; }
  // The largest of the vertices' outline scales (with shared skinning; 0 for none).
  float MaxEdgeScale() const { return maxEdgeScale_; }
  // Some vertex is SDEF or QDEF, so the shaders must blend rotations.
  bool UsesRotationBlends() const { return usesRotationBlends_; }
  // Buffer textures for the vertex shader: bones, position, UV and additional-UV deltas;
  // without shared skinning only.
  const std::array<GlTexture, 4>& BufferTextures() const { return bufferTextures_; }
  bool MorphsOn() const { return morphsOn_; }
  int AdditionalUvStride() const { return additionalUvStride_; }
  unsigned MaterialBuffer() const { return materialBuffer_.get(); }
  intptr_t MaterialOffset(size_t material) const {
    return static_cast<intptr_t>(material * materialStride_);
  }
  const std::vector<MaterialDraw>& Draws() const { return draws_; }
  const ModelData& Model() const { return *model_; }

 private:
  GlModel() = default;
  bool Init(const ModelAsset& asset, ModelAsset* freeing, const MorphLayout& layout,
            unsigned whiteTexture, int uniformAlignment, bool sharedSkinning);
  // Uploads the indices; returns the vertices, for one of the two below.
  std::vector<GpuVertex> UploadGeometry(const MorphLayout& layout);
  // The vertices at rest on the GPU, for passes that skin them themselves.
  void MakeVertexArray(const std::vector<GpuVertex>& vertices);
  void MakeSkinnedCopy(std::vector<GpuVertex> vertices);
  // Bone matrices (at rest, plus the identity bone) and zeroed morph deltas.
  void MakePoseBuffers();
  void UploadTexturesAndResolveDraws(const ModelAsset& asset, ModelAsset* freeing,
                                     unsigned whiteTexture);
  void MakeMaterialBuffer(int uniformAlignment);
  void UploadMaterials(const std::vector<MaterialState>& states);

  std::shared_ptr<const ModelData> model_;
  GlVertexArray vertexArray_;
  GlBuffer vertexBuffer_;
  GlBuffer indexBuffer_;
  GlVertexArray skinnedArray_;
  GlBuffer skinnedBuffer_;
  GlBuffer edgeScaleBuffer_;             // each vertex's outline scale, read with the skinned copy
  std::vector<GpuVertex> restVertices_;  // as uploaded, for skinning on the CPU
  std::vector<SkinnedGpuVertex> skinned_;  // this pose's, as the skinned copy gets it
  uint64_t serial_ = 0;
  glm::vec3 restMin_{0.0f};
  glm::vec3 restMax_{0.0f};
  float maxEdgeScale_ = 0.0f;
  std::array<GlBuffer, 4> deltaBuffers_;  // backs bufferTextures_
  std::array<GlTexture, 4> bufferTextures_;
  GlBuffer materialBuffer_;
  size_t materialStride_ = 0;
  std::vector<uint8_t> materialStaging_;
  std::vector<GlTexture> ownedTextures_;
  std::vector<MaterialDraw> draws_;
  size_t boneCount_ = 0;
  size_t slotCount_ = 0;
  int additionalUvStride_ = 0;
  bool usesRotationBlends_ = false;
  bool morphsOn_ = false;
  const Pose* lastPose_ = nullptr;
  uint64_t lastRevision_ = 0;
};

}  // namespace gamelib
