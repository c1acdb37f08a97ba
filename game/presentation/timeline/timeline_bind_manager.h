#pragma once
// The registry through which objects of any scene offer themselves to timelines by track name:
// a director's helper (TimelineHelperBindObjects) binds each unbound output of its timeline to
// the object registered under the output's stream name, and hears of later registrations
// through OnAddedObject. Entries may repeat; the first registered under a name is found.

#include <memory>  // before the delegate header, which uses std::shared_ptr
#include <string>
#include <string_view>
#include <vector>

#include "engine/events/callback_list.h"
#include "engine/object/object.h"

namespace game {

class TimelineBindManager {
 public:
  struct TimelineBindInfo {
    engine::Ref<engine::Object> boundObject;
    std::string trackName;
  };

  TimelineBindManager();

  // The one registry, made on first use; a World reset empties it.
  static TimelineBindManager& instance();

  // Appends an entry and raises OnAddedObject(trackName, boundObject).
  static void AddObject(std::string_view trackName, engine::Object* boundObject);
  // Removes every entry of that object under that name. The object is matched by identity, so
  // an object destroyed meanwhile still finds its entries.
  static void RemoveObject(std::string_view trackName, const engine::Ref<engine::Object>& boundObject);
  // The object of the first entry under that name; none when there is no such entry.
  static engine::Object* FindTrack(std::string_view trackName);

  // Raised by every AddObject with the track name and the object.
  static inline engine::CallbackList<std::string_view, engine::Object*> OnAddedObject;

  std::vector<TimelineBindInfo> bindInfos;
};

}  // namespace game
