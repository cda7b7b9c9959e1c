/*
 * Link settles whether models are read already skinned or skinned on the GPU, and For and
 * BindInput both follow that choice, so the program and the vertex array agree.
 */
#include "render/model_programs.h"

#include <epoxy/gl.h>

namespace gamelib {

bool ModelPrograms::Link(bool sharedSkinning) {
  sharedSkinning_ = sharedSkinning;
  if (sharedSkinning) {
    preSkinned_ = LinkPasses(ModelInput::PreSkinned);
    return preSkinned_.Linked();
  }
  linear_ = LinkPasses(ModelInput::Skinning);
  rotationBlends_ = LinkPasses(ModelInput::SkinningRotationBlends);
  return linear_.Linked() && rotationBlends_.Linked();
}

const PassPrograms& ModelPrograms::For(const GlModel& model) const {
  if (sharedSkinning_) return preSkinned_;
  return model.UsesRotationBlends() ? rotationBlends_ : linear_;
}

void ModelPrograms::BindInput(const GlModel& model) const {
  if (sharedSkinning_) {
    glBindVertexArray(model.SkinnedVertexArray());
    return;
  }
  glBindVertexArray(model.VertexArray());
  const auto& buffers = model.BufferTextures();
  // Buffer i goes to unit 3 + i, matching the order in which Locate assigns uBones,
  // uPositionDeltas, uUvDeltas and uAdditionalUvDeltas.
  for (size_t i = 0; i < buffers.size(); ++i) {
    glActiveTexture(GL_TEXTURE0 + kFirstBufferUnit + static_cast<GLenum>(i));
    glBindTexture(GL_TEXTURE_BUFFER, buffers[i].get());
  }
}

}  // namespace gamelib
