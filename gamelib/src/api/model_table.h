// ModelTable: the handles of loaded models. A handle is an index into the table; Find is the one
// place handles are checked, so a handle that names nothing fails the same way everywhere.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "api/model_instance.h"

namespace gamelib {

class ModelTable {
 public:
  // The new model's handle (0 or more).
  int Add(std::unique_ptr<ModelInstance> model);
  // The model a handle names, or nullptr.
  ModelInstance* Find(int handle) const;
  void ForEach(const std::function<void(ModelInstance&)>& visit) const;
  void Clear() { models_.clear(); }

 private:
  std::vector<std::unique_ptr<ModelInstance>> models_;
};

}  // namespace gamelib
