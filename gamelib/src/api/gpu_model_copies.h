// The GPU copies a view has made of the engine's models: one per model, uploaded on first use and
// kept while the view lives. A view declares its copies after its renderer, so that they go first.
#pragma once

#include <map>
#include <memory>

#include "api/engine_access.h"
#include "render/renderer.h"

namespace gamelib::engine {

class GpuModelCopies {
 public:
  // The model's copy on `renderer`; null (logged by the renderer) when it does not fit.
  GpuModel* CopyOf(const Model& model, Renderer& renderer) {
    const std::shared_ptr<const Model::Impl>& shared = EngineAccess::Shared(model);
    auto found = copies_.find(shared.get());
    if (found == copies_.end()) {
      found =
          copies_
              .emplace(shared.get(), Copy{shared, renderer.Upload(*shared->asset, shared->layout)})
              .first;
    }
    return found->second.gpu.get();
  }
  void Clear() { copies_.clear(); }

 private:
  struct Copy {
    std::shared_ptr<const Model::Impl> model;  // keeps the key alive
    std::unique_ptr<GpuModel> gpu;
  };
  std::map<const Model::Impl*, Copy> copies_;
};

}  // namespace gamelib::engine
