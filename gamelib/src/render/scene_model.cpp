/*
 * Makes a pass program current and loads the uniforms model programs share; glUniform calls write
 * to the program in use, so glUseProgram has to come first.
 */
#include "render/scene_model.h"

#include <glm/gtc/type_ptr.hpp>

namespace gamelib {

void UseModelProgram(const PassProgram& pass, const GlModel& model, const glm::mat4& modelView,
                     const ViewSetup& view, bool hasClipControl) {
  glUseProgram(pass.program.get());
  glUniformMatrix4fv(pass.modelView, 1, GL_FALSE, glm::value_ptr(modelView));
  glUniformMatrix4fv(pass.projection, 1, GL_FALSE, glm::value_ptr(view.projection));
  glUniform1i(pass.morphs, model.MorphsOn() ? 1 : 0);
  glUniform1i(pass.additionalUvStride, model.AdditionalUvStride());
  // With clip control, depth is already 0 .. 1 and the shader's remap stays off.
  glUniform1i(pass.depthToMinusOneOne, hasClipControl ? 0 : 1);
}

}  // namespace gamelib
