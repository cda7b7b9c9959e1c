#include "anim/bone_solver.h"

#include <algorithm>
#include <cmath>

#include "anim/rotation_math.h"

namespace gamelib {
namespace {

constexpr glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// The IK solver stops once the effector is this close to its goal (model units).
constexpr float kIkReachedDistance = 1e-4f;
// Turns smaller than this (radians) are not worth a step.
constexpr float kIkMinimumAngle = 1e-6f;

bool Has(const Bone& bone, uint16_t flag) { return (bone.flags & flag) != 0; }

glm::vec3 PositionOf(const glm::mat4& m) { return glm::vec3(m[3]); }

}  // namespace

BoneSolver::BoneSolver(const ModelData& model) : model_(model) {
  const auto n = static_cast<int32_t>(model.bones.size());
  const auto count = static_cast<size_t>(n);
  pmdOrder_ = model.format == ModelFormat::Pmd;

  parent_.assign(count, -1);
  std::vector<std::vector<int32_t>> children(count);
  for (int32_t b = 0; b < n; ++b) {
    const int32_t p = model.bones[b].parent;
    if (p >= 0 && p < n && p != b) {
      parent_[b] = p;
      children[p].push_back(b);
    }
  }

  // Depth-first, parent-first order. Bones never reached from a root sit on a parent cycle:
  // the first of them becomes a root, which cuts the cycle.
  std::vector<uint8_t> visited(count, 0);
  std::vector<int32_t> stack;
  const auto visit = [&](int32_t root) {
    stack.push_back(root);
    while (!stack.empty()) {
      const int32_t b = stack.back();
      stack.pop_back();
      visited[b] = 1;
      order_.push_back(b);
      for (auto c = children[b].rbegin(); c != children[b].rend(); ++c) {
        if (!visited[*c]) stack.push_back(*c);
      }
    }
  };
  for (int32_t b = 0; b < n; ++b) {
    if (parent_[b] < 0) visit(b);
  }
  for (int32_t b = 0; b < n; ++b) {
    if (visited[b]) continue;
    parent_[b] = -1;
    visit(b);
  }

  orderPos_.assign(count, 0);
  for (size_t i = 0; i < order_.size(); ++i) orderPos_[order_[i]] = static_cast<uint32_t>(i);
  std::vector<uint32_t> subtreeSize(count, 1);
  for (auto o = order_.rbegin(); o != order_.rend(); ++o) {
    if (parent_[*o] >= 0) subtreeSize[parent_[*o]] += subtreeSize[*o];
  }
  subtreeEnd_.resize(count);
  for (size_t b = 0; b < count; ++b) subtreeEnd_[b] = orderPos_[b] + subtreeSize[b];

  bindOffset_.resize(count);
  for (size_t b = 0; b < count; ++b) {
    const int32_t p = parent_[b];
    bindOffset_[b] = model.bones[b].position - (p >= 0 ? model.bones[p].position : glm::vec3(0.0f));
  }

  std::vector<int32_t> sorted(count);
  for (int32_t b = 0; b < n; ++b) sorted[b] = b;
  std::stable_sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
    return model.bones[a].deformLayer < model.bones[b].deformLayer;
  });
  for (int32_t b : sorted) {
    (Has(model.bones[b], BoneFlag::AfterPhysics) ? pass2_ : pass1_).push_back(b);
  }

  // IK chains: the path from the outermost link that is an ancestor of the effector down to the
  // effector. Links off that path cannot move the effector and are skipped.
  ikChainOfBone_.assign(count, IkChain{});
  ikLinkBase_.assign(count, 0);
  std::vector<int32_t> up;
  for (int32_t g = 0; g < n; ++g) {
    const Bone& bone = model.bones[g];
    ikLinkBase_[g] = static_cast<uint32_t>(linkPathPos_.size());
    if (!Has(bone, BoneFlag::Ik)) continue;
    const int32_t effector = bone.ikTarget;
    std::vector<int32_t> upPos(bone.ikLinks.size(), -1);
    int32_t outermost = -1;
    if (effector >= 0 && effector < n && effector != g) {
      up.clear();
      for (int32_t b = effector; b >= 0; b = parent_[b]) up.push_back(b);
      for (size_t j = 0; j < bone.ikLinks.size(); ++j) {
        const auto found = std::find(up.begin() + 1, up.end(), bone.ikLinks[j].bone);
        if (found == up.end()) continue;
        upPos[j] = static_cast<int32_t>(found - up.begin());
        outermost = std::max(outermost, upPos[j]);
      }
    }
    for (size_t j = 0; j < bone.ikLinks.size(); ++j) {
      linkPathPos_.push_back(upPos[j] < 0 ? -1 : outermost - upPos[j]);
    }
    if (outermost < 0) continue;
    IkChain& chain = ikChainOfBone_[g];
    chain.effector = effector;
    chain.pathBegin = static_cast<uint32_t>(ikPath_.size());
    for (int32_t k = outermost; k >= 0; --k) ikPath_.push_back(up[k]);
    chain.pathEnd = static_cast<uint32_t>(ikPath_.size());
  }

  animatedTranslation.assign(count, glm::vec3(0.0f));
  animatedRotation.assign(count, kIdentity);
  ikEnabled.assign(count, 1);
  inheritTranslation_.assign(count, glm::vec3(0.0f));
  inheritRotation_.assign(count, kIdentity);
  ikRotation_.assign(count, kIdentity);
  local_.assign(count, glm::mat4(1.0f));
  physicsAffected_.assign(count, 0);
}

void BoneSolver::UpdateLocal(int32_t b) {
  local_[b] = TranslateRotate(bindOffset_[b] + animatedTranslation[b] + inheritTranslation_[b],
                              ikRotation_[b] * animatedRotation[b] * inheritRotation_[b]);
}

void BoneSolver::RefreshSubtree(int32_t bone, std::vector<glm::mat4>& globals) const {
  for (uint32_t i = orderPos_[bone]; i < subtreeEnd_[bone]; ++i) {
    const int32_t b = order_[i];
    const int32_t p = parent_[b];
    globals[b] = p >= 0 ? globals[p] * local_[b] : local_[b];
  }
}

void BoneSolver::ResetFrame() {
  std::fill(inheritTranslation_.begin(), inheritTranslation_.end(), glm::vec3(0.0f));
  std::fill(inheritRotation_.begin(), inheritRotation_.end(), kIdentity);
  std::fill(ikRotation_.begin(), ikRotation_.end(), kIdentity);
  for (size_t b = 0; b < local_.size(); ++b) UpdateLocal(static_cast<int32_t>(b));
}

void BoneSolver::SolveBeforePhysics(std::vector<glm::mat4>& globals) {
  ResetFrame();
  for (int32_t b : order_) {
    const int32_t p = parent_[b];
    globals[b] = p >= 0 ? globals[p] * local_[b] : local_[b];
  }
  if (pmdOrder_) {
    // PMD: the IK list first, then the bones copying rotations (their source may be a link).
    Walk(pass1_, false, true, globals);
    Walk(pass1_, true, false, globals);
  } else {
    Walk(pass1_, true, true, globals);
  }
}

void BoneSolver::SolveAfterPhysics(std::vector<glm::mat4>& globals) {
  Walk(pass2_, true, true, globals);
}

void BoneSolver::Walk(const std::vector<int32_t>& pass, bool inherits, bool ik,
                      std::vector<glm::mat4>& globals) {
  for (int32_t b : pass) {
    const Bone& bone = model_.bones[b];
    if (inherits && (bone.flags & (BoneFlag::InheritRotation | BoneFlag::InheritTranslation))) {
      ApplyInherit(b, globals);
    }
    if (ik && Has(bone, BoneFlag::Ik) && ikEnabled[b]) SolveIk(b, globals);
  }
}

void BoneSolver::ApplyInherit(int32_t b, std::vector<glm::mat4>& globals) {
  const Bone& bone = model_.bones[b];
  const int32_t a = bone.inheritParent;
  if (a < 0) return;
  const Bone& source = model_.bones[a];
  const bool local = Has(bone, BoneFlag::LocalInherit);
  bool changed = false;
  if (Has(bone, BoneFlag::InheritRotation)) {
    glm::quat from;
    if (local) {
      from = glm::quat_cast(glm::mat3(globals[a]));
    } else {
      from = animatedRotation[a];
      if (Has(source, BoneFlag::InheritRotation)) from = from * inheritRotation_[a];
      from = ikRotation_[a] * from;
    }
    inheritRotation_[b] = ScaleRotation(from, bone.inheritRatio);
    changed = changed || inheritRotation_[b] != kIdentity;
  }
  if (Has(bone, BoneFlag::InheritTranslation)) {
    glm::vec3 from;
    if (local) {
      from = PositionOf(globals[a]) - source.position;
    } else {
      from = Has(source, BoneFlag::InheritTranslation) ? inheritTranslation_[a]
                                                        : animatedTranslation[a];
    }
    inheritTranslation_[b] = from * bone.inheritRatio;
    changed = changed || inheritTranslation_[b] != glm::vec3(0.0f);
  }
  if (!changed) return;
  UpdateLocal(b);
  RefreshSubtree(b, globals);
}

void BoneSolver::SolveIk(int32_t g, std::vector<glm::mat4>& globals) {
  const IkChain& chain = ikChainOfBone_[g];
  if (chain.effector < 0) return;
  const Bone& bone = model_.bones[g];
  const uint32_t linkBase = ikLinkBase_[g];
  const auto updatePathFrom = [&](uint32_t pos) {
    for (uint32_t k = chain.pathBegin + pos; k < chain.pathEnd; ++k) {
      const int32_t b = ikPath_[k];
      const int32_t p = parent_[b];
      globals[b] = p >= 0 ? globals[p] * local_[b] : local_[b];
    }
  };
  const auto reached = [&] {
    const glm::vec3 d = PositionOf(globals[chain.effector]) - PositionOf(globals[g]);
    return glm::dot(d, d) < kIkReachedDistance * kIkReachedDistance;
  };

  for (size_t j = 0; j < bone.ikLinks.size(); ++j) {
    if (linkPathPos_[linkBase + j] < 0) continue;
    const int32_t l = bone.ikLinks[j].bone;
    ikRotation_[l] = kIdentity;
    UpdateLocal(l);
  }
  updatePathFrom(0);

  const float limit = bone.ikLimitAngle > 0.0f ? bone.ikLimitAngle : 3.14159265f;
  for (int32_t iteration = 0; iteration < bone.ikLoopCount && !reached(); ++iteration) {
    for (size_t j = 0; j < bone.ikLinks.size(); ++j) {
      const int32_t pos = linkPathPos_[linkBase + j];
      if (pos < 0) continue;
      const IkLink& link = bone.ikLinks[j];
      const int32_t l = link.bone;
      const glm::vec3 origin = PositionOf(globals[l]);
      const glm::vec3 toEffector = PositionOf(globals[chain.effector]) - origin;
      const glm::vec3 toGoal = PositionOf(globals[g]) - origin;
      const float lengths = glm::length(toEffector) * glm::length(toGoal);
      if (lengths > 1e-12f) {
        const float cosine = std::clamp(glm::dot(toEffector, toGoal) / lengths, -1.0f, 1.0f);
        const float angle = std::min(std::acos(cosine), limit);
        glm::vec3 axis = glm::cross(toEffector, toGoal);
        const float axisLength = glm::length(axis);
        if (angle > kIkMinimumAngle && axisLength > 1e-12f * lengths) {
          // The turn is found in model space; the link's IK rotation acts in its parent's frame.
          const int32_t p = parent_[l];
          axis /= axisLength;
          if (p >= 0) axis = glm::normalize(glm::transpose(glm::mat3(globals[p])) * axis);
          ikRotation_[l] = glm::normalize(glm::angleAxis(angle, axis) * ikRotation_[l]);
        }
      }
      if (link.hasLimit) {
        const glm::quat full = ikRotation_[l] * animatedRotation[l];
        const glm::vec3 euler = EulerXyzOf(full);
        const glm::vec3 held = glm::max(link.lowerLimit, glm::min(link.upperLimit, euler));
        ikRotation_[l] = FromEulerXyz(held) * glm::inverse(animatedRotation[l]);
      }
      UpdateLocal(l);
      updatePathFrom(static_cast<uint32_t>(pos));
    }
  }
  RefreshSubtree(ikPath_[chain.pathBegin], globals);
}

void BoneSolver::ApplyPhysics(const BakedPhysics& physics, float frame,
                              std::vector<glm::mat4>& globals) {
  const size_t bones = physics.bones.size();
  if (bones == 0 || physics.sampleCount == 0 || !(physics.framesPerSample > 0.0f) ||
      physics.samples.size() < bones * physics.sampleCount) {
    return;
  }
  const float at = std::max(frame, 0.0f) / physics.framesPerSample;
  const uint32_t last = physics.sampleCount - 1;
  const uint32_t s0 = std::min(static_cast<uint32_t>(at), last);
  const uint32_t s1 = std::min(s0 + 1, last);
  const float f = std::clamp(at - static_cast<float>(s0), 0.0f, 1.0f);
  std::fill(physicsAffected_.begin(), physicsAffected_.end(), 0);
  const auto n = static_cast<int32_t>(globals.size());
  for (size_t i = 0; i < bones; ++i) {
    const int32_t b = physics.bones[i];
    if (b < 0 || b >= n) continue;
    const BakedTransform& a = physics.samples[s0 * bones + i];
    const BakedTransform& c = physics.samples[s1 * bones + i];
    globals[b] = TranslateRotate(glm::mix(a.translation, c.translation, f),
                                 glm::normalize(glm::slerp(a.rotation, c.rotation, f)));
    physicsAffected_[b] = 2;
  }
  for (int32_t b : order_) {
    const int32_t p = parent_[b];
    if (physicsAffected_[b] == 2 || p < 0 || physicsAffected_[p] == 0) continue;
    physicsAffected_[b] = 1;
    globals[b] = globals[p] * local_[b];
  }
}

}  // namespace gamelib
