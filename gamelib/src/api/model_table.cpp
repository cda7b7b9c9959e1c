/*
 * Handles are positions in a vector that is only appended to or cleared whole, so a handle keeps
 * its model until Clear, after which numbering restarts at 0.
 */
#include "api/model_table.h"

namespace gamelib {

int ModelTable::Add(std::unique_ptr<ModelInstance> model) {
  models_.push_back(std::move(model));
  return static_cast<int>(models_.size() - 1);
}

ModelInstance* ModelTable::Find(int handle) const {
  if (handle < 0 || static_cast<size_t>(handle) >= models_.size()) return nullptr;
  return models_[static_cast<size_t>(handle)].get();
}

void ModelTable::ForEach(const std::function<void(ModelInstance&)>& visit) const {
  for (const auto& model : models_) {
    if (model) visit(*model);
  }
}

}  // namespace gamelib
