#pragma once
// Internal to the navigation module: the DetourCrowd of one agent type's mesh, which moves
// that type's agents. It grows (doubling) when full, carrying its agents and their targets
// over. Agents of one area mask share one of its 16 query filters; filter 0 is the default
// (every area) and a mask beyond the 16 walks with it (logged).

#include <DetourCrowd.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class NavMeshAgent;
class Object;

namespace nav_detail {

struct AgentMesh;

class Crowd {
 public:
  static constexpr int kFilterCount = DT_CROWD_MAX_QUERY_FILTER_TYPE;

  explicit Crowd(AgentMesh& mesh, int capacity = 32);
  ~Crowd();
  Crowd(const Crowd&) = delete;
  Crowd& operator=(const Crowd&) = delete;

  dtCrowd& crowd() { return *crowd_; }
  int capacity() const { return capacity_; }
  int count() const { return count_; }

  // Adds an agent at a point on the mesh; its index, or -1 when the crowd cannot take it.
  int Add(NavMeshAgent* agent, const float* pos, const dtCrowdAgentParams& params);
  void Remove(int index);
  NavMeshAgent* AgentAt(int index) const;

  // The filter for an area mask, counted as used until released.
  int AcquireFilter(int areaMask, const Object* context);
  void ReleaseFilter(int filter);
  const dtQueryFilter* filter(int index) const { return crowd_->getFilter(index); }

  void Update(float dt) { crowd_->update(dt, nullptr); }

 private:
  bool Init(int capacity);
  void SetUpFilter(int index, int areaMask);
  bool Grow();

  AgentMesh& mesh_;
  std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
  int capacity_ = 0;
  int count_ = 0;
  std::vector<NavMeshAgent*> byIndex_;
  int32_t masks_[kFilterCount] = {};
  int users_[kFilterCount] = {};
};

}  // namespace nav_detail
}  // namespace engine
