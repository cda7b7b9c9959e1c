/*
 * Turns a model's tables into GL objects once, then refills what a pose changes. Create hands over
 * to Init, which makes its checks before the first GL object exists, so a refused model leaves
 * nothing behind. Geometry then takes one of two paths: with shared skinning the rest vertices
 * stay in memory and the GPU gets skinned results, otherwise the GPU gets the rest vertices plus
 * buffer textures for bones and morph deltas. Textures and material draws follow, then the uniform
 * buffer of material blocks. Update repeats the chosen path for each new pose and relies on the
 * sizes fixed here.
 */
#include "render/gl_model.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "core/log.h"
#include "render/gl_texture.h"
#include "render/gpu_vertex.h"
#include "render/material_block.h"
#include "render/skinned_vertices.h"
#include "render/vertex_attributes.h"

namespace gamelib {

namespace {

// Indexes deltaBuffers_ and bufferTextures_ alike, in the order BufferTextures() hands them to the
// vertex shader.
enum DeltaBuffer { kBones = 0, kPositionDeltas = 1, kUvDeltas = 2, kAdditionalUvDeltas = 3 };

// Always returns false, so that a check can log and fail in one statement.
bool Refuse(const std::string& why) {
  LogLine("Model cannot be drawn: " + why);
  return false;
}

// Why the model's tables do not fit together, or empty when they do.
std::string Inconsistency(const ModelData& model) {
  const uint64_t vertexCount = model.vertices.size();
  for (uint32_t index : model.indices) {
    // An index equal to the count is already one past the end: with 3 vertices, 2 passes and 3 is
    // refused.
    if (index >= vertexCount) return "a face names vertex " + std::to_string(index);
  }
  // Summed in 64 bits, so that large counts cannot wrap round to a total that seems to fit.
  uint64_t drawn = 0;
  for (const Material& material : model.materials) drawn += material.indexCount;
  if (drawn > model.indices.size()) return "its materials draw more indices than it has";
  return {};
}

// A buffer texture of RGBA32F texels with room for `texels` (at least one) vec4s.
void MakeBufferTexture(GlBuffer& buffer, GlTexture& texture, size_t texels, const void* data) {
  buffer = GlBuffer::Make();
  glBindBuffer(GL_TEXTURE_BUFFER, buffer.get());
  const size_t bytes = std::max<size_t>(texels, 1) * sizeof(glm::vec4);
  std::vector<glm::vec4> zeros;
  // Null data would leave the storage undefined, and a shader may read it before any deltas are
  // uploaded.
  if (!data) {
    zeros.assign(bytes / sizeof(glm::vec4), glm::vec4(0.0f));
    data = zeros.data();
  }
  glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
  texture = GlTexture::Make();
  glBindTexture(GL_TEXTURE_BUFFER, texture.get());
  // The texture refers to the buffer object, so Refill can replace the storage later without
  // attaching it again.
  glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, buffer.get());
}

// Writes `bytes` of `data` at the start of `buffer`, bound to `target`, into fresh storage of the
// buffer's size: a GPU still drawing the last frame from the old storage is not waited for.
void Refill(GLenum target, const GlBuffer& buffer, const void* data, size_t bytes) {
  // Returns before the storage is replaced, so an empty write leaves the old contents in place.
  if (bytes == 0) return;
  glBindBuffer(target, buffer.get());
  // Asked of GL because the callers pass only what they write, which may be less than the buffer
  // holds but must not be more.
  GLint size = 0;
  glGetBufferParameteriv(target, GL_BUFFER_SIZE, &size);
  glBufferData(target, size, nullptr, GL_DYNAMIC_DRAW);
  glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

// Records the buffer now bound to GL_ARRAY_BUFFER in the vertex array now bound, so both must be
// bound first. The offset counts bytes from the start of that buffer.
void FloatAttribute(GLuint location, GLint size, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(GpuVertex),
                        reinterpret_cast<const void*>(offset));
}

// The integer variant of the call: glVertexAttribPointer would convert the values to floats, which
// an integer shader input cannot take.
void IntAttribute(GLuint location, GLint size, size_t offset) {
  glEnableVertexAttribArray(location);
  glVertexAttribIPointer(location, size, GL_INT, sizeof(GpuVertex),
                         reinterpret_cast<const void*>(offset));
}

// Offsets follow GpuVertex by themselves, but component counts and types are written out here and
// must change together with its fields.
void DescribeVertex() {
  FloatAttribute(kPositionAttribute, 3, offsetof(GpuVertex, position));
  FloatAttribute(kNormalAttribute, 3, offsetof(GpuVertex, normal));
  FloatAttribute(kUvAttribute, 2, offsetof(GpuVertex, uv));
  FloatAttribute(kAdditionalUvAttribute, 4, offsetof(GpuVertex, additionalUv));
  IntAttribute(kBonesAttribute, 4, offsetof(GpuVertex, bones));
  FloatAttribute(kWeightsAttribute, 4, offsetof(GpuVertex, weights));
  IntAttribute(kDeformAndSlotAttribute, 2, offsetof(GpuVertex, deformAndSlot));
  FloatAttribute(kSdefCAttribute, 3, offsetof(GpuVertex, sdefC));
  FloatAttribute(kSdefCR0Attribute, 3, offsetof(GpuVertex, sdefCR0));
  FloatAttribute(kSdefCR1Attribute, 3, offsetof(GpuVertex, sdefCR1));
  FloatAttribute(kEdgeScaleAttribute, 1, offsetof(GpuVertex, edgeScale));
}

// Points win where a material has both flags.
GLenum PolygonMode(uint8_t flags) {
  if (flags & MaterialFlag::Points) return GL_POINT;
  if (flags & MaterialFlag::Lines) return GL_LINE;
  return GL_FILL;
}

}  // namespace

std::unique_ptr<GlModel> GlModel::Create(const ModelAsset& asset, ModelAsset* freeing,
                                         const MorphLayout& layout, unsigned whiteTexture,
                                         int uniformAlignment, bool sharedSkinning) {
  // The constructor is private, out of reach of std::make_unique.
  std::unique_ptr<GlModel> model(new GlModel());
  if (!model->Init(asset, freeing, layout, whiteTexture, uniformAlignment, sharedSkinning))
    return nullptr;
  return model;
}

bool GlModel::Init(const ModelAsset& asset, ModelAsset* freeing, const MorphLayout& layout,
                   unsigned whiteTexture, int uniformAlignment, bool sharedSkinning) {
  if (!asset.model) return Refuse("no model data");
  // Shares ownership, since later material uploads read the model after the caller may have let go
  // of the asset.
  model_ = asset.model;
  const ModelData& model = *model_;
  if (const std::string why = Inconsistency(model); !why.empty()) return Refuse(why);
  // Materials refer to textures by position, so the decoded list has to match the list of names
  // one for one.
  if (asset.textures.size() != model.textures.size()) {
    return Refuse("it has " + std::to_string(asset.textures.size()) + " decoded textures for " +
                  std::to_string(model.textures.size()) + " names");
  }
  boneCount_ = model.bones.size();
  slotCount_ = layout.vertices.size();
  additionalUvStride_ = model.additionalUvCount;
  GLint maxTexels = 0;
  glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &maxTexels);
  // Counted in vec4 texels. A matrix takes four, so 200 bones and the identity bone need 804.
  // Position and UV deltas take one per slot and additional UVs one per slot and stride: 5000
  // slots with a stride of 2 need 10000. The inner maximum of 1 keeps the first two counted when
  // there are no additional UVs.
  const size_t largest =
      std::max({(boneCount_ + 1) * 4, slotCount_ * std::max(1, additionalUvStride_)});
  if (largest > static_cast<size_t>(maxTexels)) return Refuse("too many bones or morphed vertices");

  std::vector<GpuVertex> vertices = UploadGeometry(layout);
  if (sharedSkinning) {
    MakeSkinnedCopy(std::move(vertices));
  } else {
    MakeVertexArray(vertices);
    MakePoseBuffers();
  }
  UploadTexturesAndResolveDraws(asset, freeing, whiteTexture);
  MakeMaterialBuffer(uniformAlignment);
  return true;
}

std::vector<GpuVertex> GlModel::UploadGeometry(const MorphLayout& layout) {
  const ModelData& model = *model_;
  std::vector<GpuVertex> vertices = BuildGpuVertices(model, layout);
  // A single vertex that is not linear is enough to turn rotation blending on for the whole model.
  usesRotationBlends_ = std::any_of(vertices.begin(), vertices.end(), [](const GpuVertex& v) {
    return v.deformAndSlot.x != static_cast<int32_t>(GpuDeform::Linear);
  });
  // Uploaded through the array target: the vertex array that draws the model binds it for its
  // indices.
  indexBuffer_ = GlBuffer::Make();
  glBindBuffer(GL_ARRAY_BUFFER, indexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(model.indices.size() * sizeof(uint32_t)),
               model.indices.data(), GL_STATIC_DRAW);
  if (!model.vertices.empty()) {
    // Starts from a real vertex rather than the origin: a model spanning 2 to 5 on an axis would
    // otherwise get a box from 0 to 5. Without vertices both corners stay at zero.
    restMin_ = restMax_ = model.vertices.front().position;
    for (const Vertex& v : model.vertices) {
      restMin_ = glm::min(restMin_, v.position);
      restMax_ = glm::max(restMax_, v.position);
    }
  }
  return vertices;
}

void GlModel::MakeVertexArray(const std::vector<GpuVertex>& vertices) {
  vertexArray_ = GlVertexArray::Make();
  glBindVertexArray(vertexArray_.get());
  vertexBuffer_ = GlBuffer::Make();
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
               vertices.data(), GL_STATIC_DRAW);
  DescribeVertex();
  // The index binding is part of the vertex array's state, so it has to be made while the array is
  // bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
  glBindVertexArray(0);
}

// Keeps the rest vertices as the source for SkinVertices and sizes skinned_ to match. The GPU copy
// has no defined contents until the first Update fills it.
void GlModel::MakeSkinnedCopy(std::vector<GpuVertex> vertices) {
  restVertices_ = std::move(vertices);
  skinned_.resize(restVertices_.size());
  skinnedBuffer_ = GlBuffer::Make();
  glBindBuffer(GL_ARRAY_BUFFER, skinnedBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(std::max<size_t>(model_->vertices.size(), 1) *
                                       sizeof(SkinnedGpuVertex)),
               nullptr, GL_DYNAMIC_DRAW);
  skinnedArray_ = GlVertexArray::Make();
  glBindVertexArray(skinnedArray_.get());
  // Like FloatAttribute, but stepping by the size of a skinned vertex.
  const auto skinned = [](GLuint location, GLint size, size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, sizeof(SkinnedGpuVertex),
                          reinterpret_cast<const void*>(offset));
  };
  skinned(kPositionAttribute, 3, offsetof(SkinnedGpuVertex, position));
  skinned(kNormalAttribute, 3, offsetof(SkinnedGpuVertex, normal));
  skinned(kUvAttribute, 2, offsetof(SkinnedGpuVertex, uv));
  // Takes the location of the additional UVs with two components instead of four; GL fills the
  // missing ones with 0 and 1.
  skinned(kAdditionalUvAttribute, 2, offsetof(SkinnedGpuVertex, subUv));
  // The outline's scale packed on its own: read from the whole vertex, it would drag all of it
  // through the cache for four bytes.
  std::vector<float> edgeScales(std::max<size_t>(restVertices_.size(), 1), 1.0f);
  for (size_t i = 0; i < restVertices_.size(); ++i) {
    edgeScales[i] = restVertices_[i].edgeScale;
    // Starts from 0, so scales of 0.5 and 1.2 give 1.2 and a model without vertices keeps 0.
    maxEdgeScale_ = std::max(maxEdgeScale_, edgeScales[i]);
  }
  edgeScaleBuffer_ = GlBuffer::Make();
  glBindBuffer(GL_ARRAY_BUFFER, edgeScaleBuffer_.get());
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(edgeScales.size() * sizeof(float)),
               edgeScales.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(kEdgeScaleAttribute);
  // Each attribute remembers the buffer bound when it was described, so this one reads
  // edgeScaleBuffer_ while the others in the same array go on reading skinnedBuffer_.
  glVertexAttribPointer(kEdgeScaleAttribute, 1, GL_FLOAT, GL_FALSE, sizeof(float), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_.get());
  glBindVertexArray(0);
}

void GlModel::MakePoseBuffers() {
  // Bones at rest plus the identity bone at the end, which stays.
  const std::vector<glm::mat4> restBones(boneCount_ + 1, glm::mat4(1.0f));
  // Four texels per matrix, one for each column.
  MakeBufferTexture(deltaBuffers_[kBones], bufferTextures_[kBones], restBones.size() * 4,
                    restBones.data());
  MakeBufferTexture(deltaBuffers_[kPositionDeltas], bufferTextures_[kPositionDeltas], slotCount_,
                    nullptr);
  MakeBufferTexture(deltaBuffers_[kUvDeltas], bufferTextures_[kUvDeltas], slotCount_, nullptr);
  // Each slot has one vec4 per additional UV, so 100 slots with a stride of 2 take 200 texels. A
  // stride of 0 still gets the one texel MakeBufferTexture guarantees.
  MakeBufferTexture(deltaBuffers_[kAdditionalUvDeltas], bufferTextures_[kAdditionalUvDeltas],
                    slotCount_ * static_cast<size_t>(additionalUvStride_), nullptr);
}

// Uploads first and resolves afterwards, so that drawing needs no table lookups: each MaterialDraw
// ends up with texture names, a byte offset and plain flags.
void GlModel::UploadTexturesAndResolveDraws(const ModelAsset& asset, ModelAsset* freeing,
                                            unsigned whiteTexture) {
  const ModelData& model = *model_;
  // Each name is held from the moment it is made.
  const auto own = [this](unsigned texture) { return ownedTextures_.emplace_back(texture).get(); };
  std::vector<unsigned> textures(asset.textures.size());
  for (size_t i = 0; i < textures.size(); ++i) {
    textures[i] = own(freeing ? UploadTextureFreeingPixels(freeing->textures[i])
                              : UploadTexture(asset.textures[i]));
  }
  std::array<unsigned, 10> sharedToons{};
  for (const Material& material : model.materials) {
    // Out-of-range numbers are passed over here and get the white texture when the draws are
    // resolved.
    if (!material.sharedToon || material.toon < 0 || material.toon > 9) continue;
    const auto t = static_cast<size_t>(material.toon);
    unsigned& toon = sharedToons[t];
    // Zero marks a toon not uploaded yet. Materials that share one use a single texture, and with
    // `freeing` its pixels would be gone by a second upload.
    if (!toon) {
      toon = own(freeing ? UploadTextureFreeingPixels(freeing->sharedToons[t])
                         : UploadTexture(asset.sharedToons[t]));
    }
  }
  const auto textureOrWhite = [&](int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < textures.size()
               ? textures[static_cast<size_t>(index)]
               : whiteTexture;
  };

  uintptr_t firstIndex = 0;
  for (const Material& material : model.materials) {
    MaterialDraw draw;
    draw.texture = textureOrWhite(material.texture);
    draw.sphere = textureOrWhite(material.sphereTexture);
    // The flag decides which table the toon number indexes: the ten shared toons or the model's
    // own textures.
    if (material.sharedToon) {
      draw.toon = material.toon >= 0 && material.toon <= 9
                      ? sharedToons[static_cast<size_t>(material.toon)]
                      : whiteTexture;
    } else {
      draw.toon = textureOrWhite(material.toon);
    }
    // Materials own consecutive runs of the index buffer. After materials of 300 and 600 indices,
    // the third starts at index 900, which is byte 3600.
    draw.firstIndexByte = firstIndex * sizeof(uint32_t);
    draw.indexCount = static_cast<int32_t>(material.indexCount);
    draw.doubleSided = (material.flags & MaterialFlag::DoubleSided) != 0;
    draw.polygonMode = PolygonMode(material.flags);
    // Outlines and both kinds of shadow are kept to filled materials; those drawn as lines or
    // points get none, whatever their flags.
    draw.edge = (material.flags & MaterialFlag::Edge) != 0 && draw.polygonMode == GL_FILL;
    draw.groundShadow =
        (material.flags & MaterialFlag::GroundShadow) != 0 && draw.polygonMode == GL_FILL;
    draw.castsShadow =
        (material.flags & MaterialFlag::CastShadow) != 0 && draw.polygonMode == GL_FILL;
    // One draw per material in the model's order, so an index into draws_ also suits
    // MaterialOffset.
    draws_.push_back(draw);
    firstIndex += material.indexCount;
  }
}

void GlModel::MakeMaterialBuffer(int uniformAlignment) {
  const size_t alignment = static_cast<size_t>(std::max(uniformAlignment, 1));
  // Rounds the block up to a multiple of the alignment, because GL accepts only such offsets when
  // binding a range of a uniform buffer. With an alignment of 256, a block of 300 bytes would get
  // 555 / 256 * 256 = 512.
  materialStride_ = (sizeof(MaterialBlock) + alignment - 1) / alignment * alignment;
  materialStaging_.assign(std::max<size_t>(model_->materials.size(), 1) * materialStride_, 0);
  materialBuffer_ = GlBuffer::Make();
  glBindBuffer(GL_UNIFORM_BUFFER, materialBuffer_.get());
  glBufferData(GL_UNIFORM_BUFFER, static_cast<GLsizeiptr>(materialStaging_.size()), nullptr,
               GL_DYNAMIC_DRAW);
  // Filled with the rest states at once, so that materials can be drawn before a pose has arrived.
  std::vector<MaterialState> rest;
  for (const Material& material : model_->materials) rest.push_back(RestMaterialState(material));
  UploadMaterials(rest);
}

void GlModel::UploadMaterials(const std::vector<MaterialState>& states) {
  const auto& materials = model_->materials;
  const size_t count = std::min(states.size(), materials.size());
  for (size_t i = 0; i < count; ++i) {
    const MaterialBlock block = MakeMaterialBlock(materials[i], states[i]);
    // Blocks are gathered at their strided places in memory first, so that one upload carries them
    // all.
    std::memcpy(materialStaging_.data() + i * materialStride_, &block, sizeof block);
  }
  Refill(GL_UNIFORM_BUFFER, materialBuffer_, materialStaging_.data(), count * materialStride_);
}

void GlModel::Update(const Pose& pose) {
  // Both are compared: a pose changes in place under the same address, and two poses may share a
  // revision number. The stored pointer serves only for this comparison and is never read through.
  if (&pose == lastPose_ && pose.revision == lastRevision_) return;
  lastPose_ = &pose;
  lastRevision_ = pose.revision;
  morphsOn_ = pose.morphsActive;
  UploadMaterials(pose.materials);
  // Set by MakeSkinnedCopy alone, so it tells which path Init took. The buffers below do not exist
  // on this one.
  if (skinnedBuffer_) {
    // Cheaper on the CPU than through a software driver's vertex pipeline, and every pass reads
    // the result.
    SkinVertices(restVertices_, pose, additionalUvStride_, skinned_);
    Refill(GL_ARRAY_BUFFER, skinnedBuffer_, skinned_.data(),
           skinned_.size() * sizeof(SkinnedGpuVertex));
    return;
  }
  Refill(GL_TEXTURE_BUFFER, deltaBuffers_[kBones], pose.skinning.data(),
         std::min(pose.skinning.size(), boneCount_) * sizeof(glm::mat4));
  // With morphs off the delta buffers keep their earlier values; MorphsOn() reports whether they
  // apply.
  if (morphsOn_) {
    Refill(GL_TEXTURE_BUFFER, deltaBuffers_[kPositionDeltas], pose.positionDeltas.data(),
           std::min(pose.positionDeltas.size(), slotCount_) * sizeof(glm::vec4));
    Refill(GL_TEXTURE_BUFFER, deltaBuffers_[kUvDeltas], pose.uvDeltas.data(),
           std::min(pose.uvDeltas.size(), slotCount_) * sizeof(glm::vec4));
    // Clamped like the others to the size the buffer was made with, here slots times stride.
    Refill(GL_TEXTURE_BUFFER, deltaBuffers_[kAdditionalUvDeltas], pose.additionalUvDeltas.data(),
           std::min(pose.additionalUvDeltas.size(),
                    slotCount_ * static_cast<size_t>(additionalUvStride_)) *
               sizeof(glm::vec4));
  }
}

}  // namespace gamelib
