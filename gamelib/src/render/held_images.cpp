/*
 * Decides which held images can be reused by comparing exact records of models from one flush to
 * the next. Questions about a new scene are answered against lastCasters_ and lastSeen_, so they
 * must be asked before RememberCasters and RememberSeen overwrite those lists.
 */
#include "render/held_images.h"

#include <algorithm>

namespace gamelib {

namespace {

PlacedModel Placed(const SceneModel& item) {
  // The pose is compared by address, so a change inside it shows only through the revision.
  return {item.model->Serial(), item.pose, item.revision, item.world};
}

SeenModel Seen(const SceneModel& item) {
  return {Placed(item), item.view.view, item.view.projection};
}

}  // namespace

void HeldImages::Reserve(size_t models) {
  for (std::vector<PlacedModel>* records : {&lastCasters_, &stillCasters_, &casterMap_.contents}) {
    records->reserve(models);
  }
  lastSeen_.reserve(models);
  picture_.contents.reserve(models);
}

// The keys stay, but an emptied list no longer matches a request for one or more models.
void HeldImages::Forget() {
  lastCasters_.clear();
  casterMap_.contents.clear();
  lastSeen_.clear();
  picture_.contents.clear();
}

void HeldImages::FindStillCasters(std::span<const SceneModel> scene) {
  stillCasters_.clear();
  for (const SceneModel& item : scene) {
    const PlacedModel placed = Placed(item);
    if (std::find(lastCasters_.begin(), lastCasters_.end(), placed) != lastCasters_.end()) {
      stillCasters_.push_back(placed);
    }
  }
}

bool HeldImages::IsStillCaster(const SceneModel& item) const {
  return std::find(stillCasters_.begin(), stillCasters_.end(), Placed(item)) != stillCasters_.end();
}

bool HeldImages::StillCasterMapStale(const glm::mat4& fit) const {
  return !casterMap_.Holds(stillCasters_, fit);
}

void HeldImages::StillCasterMapDrawn(const glm::mat4& fit) {
  casterMap_.contents = stillCasters_;
  casterMap_.key = fit;
  // The count goes into StillShading, so a picture shaded by an earlier drawing of the map stops
  // matching.
  ++casterMapDrawings_;
}

void HeldImages::RememberCasters(std::span<const SceneModel> scene) {
  lastCasters_.clear();
  for (const SceneModel& item : scene) lastCasters_.push_back(Placed(item));
}

size_t HeldImages::StillPictureCount(std::span<const SceneModel> scene,
                                     const FrameKey& frame) const {
  if (!(frame == lastFrame_)) return 0;
  size_t count = 0;
  // Stops at the first difference: if the third of five models moved, the count is 2 even when the
  // last two stood still.
  while (count < scene.size() && count < lastSeen_.size() &&
         Seen(scene[count]) == lastSeen_[count]) {
    ++count;
  }
  return count;
}

bool HeldImages::StillPictureHolds(size_t count, const FrameKey& frame,
                                   const StillShading& shading) const {
  // `count` must not exceed the size of lastSeen_, which StillPictureCount ensures. The lengths
  // must match too: a picture of three models does not serve for two.
  return picture_.Holds(std::span(lastSeen_).first(count), {frame, shading});
}

void HeldImages::StillPictureDrawn(size_t count, const FrameKey& frame,
                                   const StillShading& shading) {
  picture_.contents.assign(lastSeen_.begin(), lastSeen_.begin() + static_cast<long>(count));
  picture_.key = {frame, shading};
}

void HeldImages::RememberSeen(std::span<const SceneModel> scene, const FrameKey& frame) {
  lastFrame_ = frame;
  lastSeen_.clear();
  for (const SceneModel& item : scene) lastSeen_.push_back(Seen(item));
}

}  // namespace gamelib
