/*
 * Manages the slots and query filters of a Detour crowd, whose size is fixed once it is
 * initialised. byIndex_ mirrors the crowd's slots, so Add, Remove and Grow must change both
 * together. Growing builds a new crowd and moves the agents over, so an agent's index may change
 * during another agent's Add. Filters are counted by user, and masks_ and users_ outlive the crowd
 * they were set up in, which lets Init restore them in its replacement.
 */
#include "engine/nav/nav_crowd.h"

#include <DetourCommon.h>

#include <algorithm>

#include "engine/log/log.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_state.h"

namespace engine::nav_detail {

Crowd::Crowd(AgentMesh& mesh, int capacity) : mesh_(mesh), crowd_(nullptr, &dtFreeCrowd) { Init(capacity); }

Crowd::~Crowd() = default;

bool Crowd::Init(int capacity) {
  // Built in a local first, so a failure leaves the present crowd, capacity and table as they
  // were.
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> c(dtAllocCrowd(), &dtFreeCrowd);
  // The second argument is the largest agent radius the crowd plans for: twice the type's radius
  // but at least 1, so a radius of 0.3 gives 1 and a radius of 2 gives 4.
  if (!c || !c->init(capacity, std::max(mesh_.type.radius * 2.0f, 1.0f), mesh_.mesh)) {
    Debug::LogError(
        fmt::format("Navigation: the crowd of agent type {} could not be made for {} agents", mesh_.type.id, capacity));
    return false;
  }
  crowd_ = std::move(c);
  capacity_ = capacity;
  byIndex_.assign(static_cast<size_t>(capacity), nullptr);
  // Filter 0 is the default, for every area; the others are set up as masks come.
  masks_[0] = -1;
  // A fresh crowd knows none of the masks in use. They return to the same slots, so filter numbers
  // held by agents stay valid after growth.
  for (int i = 0; i < kFilterCount; ++i)
    if (i == 0 || users_[i] > 0) SetUpFilter(i, masks_[i]);
  return true;
}

void Crowd::SetUpFilter(int index, int areaMask) {
  dtQueryFilter* f = crowd_->getEditableFilter(index);
  // Detour's polygon flags are 16 bits wide, so only the low half of the mask counts; -1 becomes
  // 0xffff, every flag.
  f->setIncludeFlags(static_cast<unsigned short>(areaMask & 0xffff));
  f->setExcludeFlags(0);
  // The costs are copied, so a cost changed later reaches this filter only when it is set up
  // again.
  for (int a = 0; a < NavigationSettings::kAreaCount; ++a) f->setAreaCost(a, NavigationSettings::AreaCost(a));
}

int Crowd::AcquireFilter(int areaMask, const Object* context) {
  if (areaMask == -1) {
    ++users_[0];
    return 0;
  }
  int freeSlot = -1;
  // Looks through all slots before taking a free one, because a later slot may already hold the
  // mask: with slot 1 free and slot 2 matching, the answer is 2.
  for (int i = 1; i < kFilterCount; ++i) {
    if (users_[i] > 0 && masks_[i] == areaMask) {
      ++users_[i];
      return i;
    }
    if (users_[i] == 0 && freeSlot < 0) freeSlot = i;
  }
  if (freeSlot < 0) {
    Debug::LogError(fmt::format("NavMeshAgent: the agents of type {} already walk with {} different area masks; "
                                "area mask {} walks with every area",
                                mesh_.type.id, kFilterCount, areaMask),
                    context);
    // The fallback is counted as a use of filter 0, so the later release balances.
    ++users_[0];
    return 0;
  }
  masks_[freeSlot] = areaMask;
  users_[freeSlot] = 1;
  SetUpFilter(freeSlot, areaMask);
  return freeSlot;
}

void Crowd::ReleaseFilter(int filter) {
  // A slot whose count falls to 0 is free for another mask. The checks ignore -1 and a release
  // without a matching use.
  if (filter >= 0 && filter < kFilterCount && users_[filter] > 0) --users_[filter];
}

int Crowd::Add(NavMeshAgent* agent, const float* pos, const dtCrowdAgentParams& params) {
  // Growing comes first, so that the index returned belongs to the new crowd.
  if (count_ >= capacity_ && !Grow()) return -1;
  const int index = crowd_->addAgent(pos, &params);
  if (index < 0) return -1;
  byIndex_[static_cast<size_t>(index)] = agent;
  ++count_;
  return index;
}

void Crowd::Remove(int index) {
  // An empty slot is skipped, so removing twice does not lower count_ twice.
  if (index < 0 || index >= capacity_ || byIndex_[static_cast<size_t>(index)] == nullptr) return;
  crowd_->removeAgent(index);
  byIndex_[static_cast<size_t>(index)] = nullptr;
  --count_;
}

NavMeshAgent* Crowd::AgentAt(int index) const {
  return index >= 0 && index < capacity_ ? byIndex_[static_cast<size_t>(index)] : nullptr;
}

// A new crowd of twice the size takes every agent, where it stands, with its velocity and its
// target. Their indices change; each agent is told its new one.
bool Crowd::Grow() {
  // Holds copies, not pointers, because Init frees the old crowd when it puts the new one in
  // place.
  struct Moved {
    NavMeshAgent* agent;
    dtCrowdAgentParams params;
    float pos[3], vel[3], targetPos[3];
    bool hasTarget;
    dtPolyRef targetRef;
  };
  std::vector<Moved> moved;
  for (int i = 0; i < capacity_; ++i) {
    if (byIndex_[static_cast<size_t>(i)] == nullptr) continue;
    const dtCrowdAgent* a = crowd_->getAgent(i);
    Moved m{};
    m.agent = byIndex_[static_cast<size_t>(i)];
    m.params = a->params;
    dtVcopy(m.pos, a->npos);
    dtVcopy(m.vel, a->vel);
    dtVcopy(m.targetPos, a->targetPos);
    m.targetRef = a->targetRef;
    // Without a target, after a failed request or when steered by velocity, there is no
    // destination to ask for again.
    m.hasTarget = a->targetState != DT_CROWDAGENT_TARGET_NONE && a->targetState != DT_CROWDAGENT_TARGET_FAILED &&
                  a->targetState != DT_CROWDAGENT_TARGET_VELOCITY && a->targetRef != 0;
    moved.push_back(m);
  }
  if (!Init(capacity_ * 2)) return false;
  count_ = 0;
  for (Moved& m : moved) {
    const int index = crowd_->addAgent(m.pos, &m.params);
    if (index >= 0) {
      byIndex_[static_cast<size_t>(index)] = m.agent;
      ++count_;
      // addAgent starts an agent at rest; writing the velocity back keeps it from stopping dead
      // when the crowd grows.
      dtVcopy(crowd_->getEditableAgent(index)->vel, m.vel);
      if (m.hasTarget) crowd_->requestMoveTarget(index, m.targetRef, m.targetPos);
    }
    // Also runs when the new crowd refused the agent, which then receives -1.
    m.agent->SetCrowdIndex(index);
  }
  return true;
}

}  // namespace engine::nav_detail
