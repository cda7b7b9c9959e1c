#include "anim/bone_solver.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "anim/rotation_math.h"

namespace gamelib {
namespace {

constexpr glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
constexpr float kPi = 3.14159265358979f;
// The IK solver stops once the effector is this close to its goal (model units).
constexpr float kIkReachedDistance = 1e-4f;
// Turns smaller than this (radians) are not worth a step.
constexpr float kIkMinimumAngle = 1e-6f;
// Rounds per solve at most, whatever the file asks for: models use tens to a few hundred, and a
// goal the chain circles round would otherwise cost a file's 2^31 rounds every frame.
constexpr int32_t kIkMaxIterations = 1000;
// Bones walked to build all IK chains at most: models have tens.
constexpr size_t kIkMaxChainBones = size_t{1} << 18;
// Link steps and bone updates all IK solves of one frame may spend together: models spend
// thousands; chains of thousands of links and bones would otherwise cost minutes per frame.
constexpr uint64_t kIkMaxWorkPerFrame = uint64_t{1} << 18;
// Bone transforms recomputed below inheriting and IK bones per frame at most: models need a few
// thousand, but deep chains of such bones would cost bones^2. Past it the subtrees are left as
// they are and every bone is recomputed once when the pass ends.
constexpr uint64_t kMaxRefreshesPerFrame = uint64_t{1} << 18;

bool Has(const Bone& bone, uint16_t flag) { return (bone.flags & flag) != 0; }

// The only axis (0 x, 1 y, 2 z) a link's limits let it turn about, or -1.
int8_t HingeAxisOf(const IkLink& link) {
  if (!link.hasLimit) return -1;
  int8_t axis = -1;
  for (int8_t k = 0; k < 3; ++k) {
    if (link.lowerLimit[k] == 0.0f && link.upperLimit[k] == 0.0f) continue;
    if (axis >= 0) return -1;
    axis = k;
  }
  return axis;
}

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
  // effector. Links off that path cannot move the effector and are skipped. Building every chain
  // walks at most kIkMaxChainBones bones in all; chains past that are dropped.
  ikChainOfBone_.assign(count, IkChain{});
  ikLinkBase_.assign(count, 0);
  std::vector<int32_t> up, upPos, upPosOfBone(count, -1), sortedUp;
  size_t chainBonesLeft = kIkMaxChainBones;
  for (int32_t g = 0; g < n; ++g) {
    const Bone& bone = model.bones[g];
    ikLinkBase_[g] = static_cast<uint32_t>(linkPathPos_.size());
    if (!Has(bone, BoneFlag::Ik)) continue;
    const int32_t effector = bone.ikTarget;
    upPos.assign(bone.ikLinks.size(), -1);
    int32_t outermost = -1;
    up.clear();
    if (effector >= 0 && effector < n && effector != g) {
      int32_t b = effector;
      for (; b >= 0 && up.size() < chainBonesLeft; b = parent_[b]) up.push_back(b);
      chainBonesLeft -= up.size();  // walked, whether or not the chain fits
      if (b >= 0) up.clear();       // over the budget: no chain
      for (size_t i = 1; i < up.size(); ++i) upPosOfBone[up[i]] = static_cast<int32_t>(i);
      for (size_t j = 0; j < bone.ikLinks.size(); ++j) {
        const int32_t l = bone.ikLinks[j].bone;
        if (l < 0 || l >= n || upPosOfBone[l] < 0) continue;
        upPos[j] = upPosOfBone[l];
        outermost = std::max(outermost, upPos[j]);
      }
      for (size_t i = 1; i < up.size(); ++i) upPosOfBone[up[i]] = -1;
    }
    // The pivot of a link: the nearest link above it on the path.
    sortedUp = upPos;
    std::sort(sortedUp.begin(), sortedUp.end());
    for (size_t j = 0; j < bone.ikLinks.size(); ++j) {
      linkPathPos_.push_back(upPos[j] < 0 ? -1 : outermost - upPos[j]);
      linkHingeAxis_.push_back(HingeAxisOf(bone.ikLinks[j]));
      const auto above = std::upper_bound(sortedUp.begin(), sortedUp.end(), upPos[j]);
      linkPivot_.push_back(upPos[j] >= 0 && above != sortedUp.end() ? up[*above] : -1);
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

void BoneSolver::RefreshSubtree(int32_t bone, std::vector<glm::mat4>& globals) {
  const uint32_t size = subtreeEnd_[bone] - orderPos_[bone];
  if (size > refreshesLeft_) {
    refreshesLeft_ = 0;
    globalsStale_ = true;
    return;
  }
  refreshesLeft_ -= size;
  for (uint32_t i = orderPos_[bone]; i < subtreeEnd_[bone]; ++i) {
    const int32_t b = order_[i];
    const int32_t p = parent_[b];
    globals[b] = p >= 0 ? globals[p] * local_[b] : local_[b];
  }
}

void BoneSolver::RefreshStale(std::vector<glm::mat4>& globals) {
  if (!globalsStale_) return;
  globalsStale_ = false;
  for (int32_t b : order_) {
    if (physicsAffected_[b] == 2) continue;  // placed by the baked physics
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
  ikWorkLeft_ = kIkMaxWorkPerFrame;
  refreshesLeft_ = kMaxRefreshesPerFrame;
  std::fill(physicsAffected_.begin(), physicsAffected_.end(), 0);
  // PMD: inherited transforms as each bone is reached, parent first, so that an IK chain hanging
  // below a follower is aimed from where the follower really is; then the IK list in file order;
  // then the inheriting bones once more, since their source may be an IK link.
  for (int32_t b : order_) {
    if (pmdOrder_ && Inherits(b)) UpdateInherit(b, globals);
    const int32_t p = parent_[b];
    globals[b] = p >= 0 ? globals[p] * local_[b] : local_[b];
  }
  if (pmdOrder_) {
    Walk(pass1_, false, true, globals);
    Walk(pass1_, true, false, globals);
  } else {
    Walk(pass1_, true, true, globals);
  }
  RefreshStale(globals);
}

void BoneSolver::SolveAfterPhysics(std::vector<glm::mat4>& globals) {
  Walk(pass2_, true, true, globals);
  RefreshStale(globals);
}

void BoneSolver::Walk(const std::vector<int32_t>& pass, bool inherits, bool ik,
                      std::vector<glm::mat4>& globals) {
  for (int32_t b : pass) {
    if (inherits && Inherits(b) && UpdateInherit(b, globals)) RefreshSubtree(b, globals);
    if (ik && Has(model_.bones[b], BoneFlag::Ik) && ikEnabled[b]) SolveIk(b, globals);
  }
}

bool BoneSolver::Inherits(int32_t b) const {
  return Has(model_.bones[b], BoneFlag::InheritRotation | BoneFlag::InheritTranslation);
}

bool BoneSolver::UpdateInherit(int32_t b, const std::vector<glm::mat4>& globals) {
  const Bone& bone = model_.bones[b];
  const int32_t a = bone.inheritParent;
  if (a < 0) return false;
  const Bone& source = model_.bones[a];
  const bool local = Has(bone, BoneFlag::LocalInherit);
  const glm::quat rotationBefore = inheritRotation_[b];
  const glm::vec3 translationBefore = inheritTranslation_[b];
  if (Has(bone, BoneFlag::InheritRotation)) {
    glm::quat from;
    if (local) {
      from = glm::quat_cast(glm::mat3(globals[a]));
    } else {
      from = animatedRotation[a];
      if (Has(source, BoneFlag::InheritRotation)) from = from * inheritRotation_[a];
      from = ikRotation_[a] * from;
    }
    // Renormalised: down a chain of inheriting bones the products' rounding would compound.
    inheritRotation_[b] = glm::normalize(ScaleRotation(from, bone.inheritRatio));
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
  }
  const bool changed =
      inheritRotation_[b] != rotationBefore || inheritTranslation_[b] != translationBefore;
  if (changed) UpdateLocal(b);
  return changed;
}

void BoneSolver::SolveIk(int32_t g, std::vector<glm::mat4>& globals) {
  const IkChain& chain = ikChainOfBone_[g];
  if (chain.effector < 0) return;
  const Bone& bone = model_.bones[g];
  const uint32_t linkBase = ikLinkBase_[g];
  const auto updatePathFrom = [&](uint32_t pos) {
    const uint32_t from = chain.pathBegin + pos;
    ikWorkLeft_ -= std::min<uint64_t>(ikWorkLeft_, chain.pathEnd - from);
    for (uint32_t k = from; k < chain.pathEnd; ++k) {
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

  const float limit = bone.ikLimitAngle > 0.0f ? bone.ikLimitAngle : kPi;
  // Stops early once the effector is on the goal, or when a whole round turns nothing.
  bool turned = true;
  const int32_t rounds = std::min(bone.ikLoopCount, kIkMaxIterations);
  for (int32_t iteration = 0; iteration < rounds && turned && ikWorkLeft_ > 0 && !reached();
       ++iteration) {
    turned = false;
    for (size_t j = 0; j < bone.ikLinks.size() && ikWorkLeft_ > 0; ++j) {
      --ikWorkLeft_;
      const int32_t pos = linkPathPos_[linkBase + j];
      if (pos < 0) continue;
      const IkLink& link = bone.ikLinks[j];
      const int32_t l = link.bone;
      const int8_t hinge = linkHingeAxis_[linkBase + j];
      const int32_t pivot = linkPivot_[linkBase + j];
      const IkStep step{PositionOf(globals[l]), PositionOf(globals[chain.effector]),
                        PositionOf(globals[g]),
                        pivot >= 0 ? PositionOf(globals[pivot]) : glm::vec3(0.0f)};
      const int32_t p = parent_[l];
      const glm::mat3 parentFrame = p >= 0 ? glm::mat3(globals[p]) : glm::mat3(1.0f);
      const bool turn = hinge >= 0 ? TurnHinge(link, l, hinge, pivot >= 0, step, parentFrame, limit)
                                   : TurnFreely(l, step, parentFrame, limit);
      const glm::quat before = ikRotation_[l];
      if (link.hasLimit) {
        const glm::quat full = ikRotation_[l] * animatedRotation[l];
        const glm::vec3 held =
            glm::max(link.lowerLimit, glm::min(link.upperLimit, EulerXyzOf(full)));
        ikRotation_[l] = FromEulerXyz(held) * glm::inverse(animatedRotation[l]);
      }
      const glm::quat change = glm::inverse(before) * ikRotation_[l];
      if (!turn && glm::length(glm::vec3(change.x, change.y, change.z)) < kIkMinimumAngle) {
        ikRotation_[l] = before;  // nothing moved; keep the local transform in step
        continue;
      }
      turned = true;
      UpdateLocal(l);
      updatePathFrom(static_cast<uint32_t>(pos));
    }
  }
  RefreshSubtree(ikPath_[chain.pathBegin], globals);
}

bool BoneSolver::TurnFreely(int32_t l, const IkStep& step, const glm::mat3& parentFrame,
                            float limit) {
  // The smallest turn that points the effector at the goal, found in model space; the link's
  // IK rotation acts in its parent's frame.
  const glm::vec3 toEffector = step.effector - step.link;
  const glm::vec3 toGoal = step.goal - step.link;
  const glm::vec3 cross = glm::cross(toEffector, toGoal);
  const float crossLength = glm::length(cross);
  if (crossLength < 1e-12f) return false;
  // atan2 keeps small angles exact where acos of a dot product would round them to 0.
  const float angle = std::min(std::atan2(crossLength, glm::dot(toEffector, toGoal)), limit);
  if (angle < kIkMinimumAngle) return false;
  const glm::vec3 axis = glm::normalize(glm::transpose(parentFrame) * (cross / crossLength));
  ikRotation_[l] = glm::normalize(glm::angleAxis(angle, axis) * ikRotation_[l]);
  return true;
}

bool BoneSolver::TurnHinge(const IkLink& link, int32_t l, int8_t hinge, bool hasPivot,
                           const IkStep& step, const glm::mat3& parentFrame, float limit) {
  glm::vec3 axis(0.0f);
  axis[hinge] = 1.0f;
  const glm::vec3 a = glm::normalize(parentFrame * axis);
  float candidates[2];
  int count = 0;
  if (hasPivot) {
    // Put the effector at the goal's distance from the next link out, which then only has to
    // aim: |w + R(t) v|^2 = |goal - pivot|^2, with R(t) v = v_par + cos t v_perp + sin t a x
    // v_perp, is A cos t + B sin t = rhs.
    const glm::vec3 v = step.effector - step.link;
    const glm::vec3 w = step.link - step.pivot;
    const glm::vec3 along = a * glm::dot(a, v);
    const glm::vec3 across = v - along;
    const float A = glm::dot(w, across);
    const float B = glm::dot(w, glm::cross(a, across));
    const glm::vec3 goal = step.goal - step.pivot;
    const float rhs =
        0.5f * (glm::dot(goal, goal) - glm::dot(w, w) - glm::dot(v, v)) - glm::dot(w, along);
    const float r = std::sqrt(A * A + B * B);
    if (r > 1e-6f) {
      const float phi = std::atan2(B, A);
      const float ratio = rhs / r;
      if (ratio >= 1.0f) {
        candidates[count++] = phi;
      } else if (ratio <= -1.0f) {
        candidates[count++] = phi + kPi;
      } else {
        const float spread = std::acos(ratio);
        candidates[count++] = phi + spread;
        candidates[count++] = phi - spread;
      }
    }
  }
  if (count == 0) {
    // No distance to match: aim the effector at the goal as seen along the axis.
    const glm::vec3 e = step.effector - step.link - a * glm::dot(a, step.effector - step.link);
    const glm::vec3 t = step.goal - step.link - a * glm::dot(a, step.goal - step.link);
    if (glm::dot(e, e) < 1e-12f || glm::dot(t, t) < 1e-12f) return false;
    candidates[count++] = std::atan2(glm::dot(a, glm::cross(e, t)), glm::dot(e, t));
  }
  // Of the candidates, the one whose whole turn stays inside the link's limits, then the smaller
  // turn; only then is it cut to the step limit. Judged after the cut, a turn the wrong way would
  // look as good as the right one whenever both are cut to the same size.
  float best = 0.0f, bestOutside = std::numeric_limits<float>::max();
  for (int c = 0; c < count; ++c) {
    const float angle = std::remainder(candidates[c], 2.0f * kPi);
    float outside = 0.0f;
    if (link.hasLimit) {
      const glm::quat turned = glm::angleAxis(angle, axis) * ikRotation_[l] * animatedRotation[l];
      const float x = EulerXyzOf(turned)[hinge];
      outside = std::max({link.lowerLimit[hinge] - x, x - link.upperLimit[hinge], 0.0f});
    }
    if (outside < bestOutside || (outside == bestOutside && std::abs(angle) < std::abs(best))) {
      best = angle;
      bestOutside = outside;
    }
  }
  best = std::clamp(best, -limit, limit);
  if (std::abs(best) < kIkMinimumAngle) return false;
  ikRotation_[l] = glm::normalize(glm::angleAxis(best, axis) * ikRotation_[l]);
  return true;
}

void BoneSolver::ApplyPhysics(const BakedPhysics& physics, float frame,
                              std::vector<glm::mat4>& globals) {
  const size_t bones = physics.bones.size();
  if (bones == 0 || physics.sampleCount == 0 || !(physics.framesPerSample > 0.0f) ||
      physics.samples.size() < bones * physics.sampleCount) {
    return;
  }
  // A record still being baked: wait for the samples this time needs.
  const BakedPhysics::Span span = physics.SpanAt(frame);
  if (!physics.progress.WaitFor(span.second)) return;
  const uint32_t s0 = span.first, s1 = span.second;
  const float f = span.fraction;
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
