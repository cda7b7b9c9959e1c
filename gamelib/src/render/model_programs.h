// ModelPrograms: how the model passes read a model's vertices, and the programs for it. The
// frame's way is shared skinning: each model is skinned once on the CPU
// (render/skinned_vertices.h) and every pass reads the skinned copy. The other way, kept as a
// strategy of its own for the test that compares the two, has each pass skin on the GPU
// (linear blends, or with SDEF and QDEF where the model has them).
#pragma once

#include "render/gl_model.h"
#include "render/pass_programs.h"

namespace gamelib {

class ModelPrograms {
 public:
  // Links the programs of one way; false (logged) when they do not build.
  bool Link(bool sharedSkinning);
  // The passes' programs for `model`.
  const PassPrograms& For(const GlModel& model) const;
  // Binds what the passes read the model from: its vertex array and, skinning on the GPU, the
  // bone and morph buffer textures.
  void BindInput(const GlModel& model) const;

 private:
  bool sharedSkinning_ = true;
  PassPrograms preSkinned_;
  PassPrograms linear_;
  PassPrograms rotationBlends_;
};

}  // namespace gamelib
