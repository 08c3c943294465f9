#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "platform/services/RecordWatch.h"

// The last `kCapacity` entries a stand-in recorded, oldest first, so a long
// session holds a bounded record. Past the capacity each new entry drops the
// oldest; moving a few hundred entries along costs less than the call did.
// Each entry is shown to RecordWatch once added.
template <typename Entry>
class CallRecord {
 public:
  static constexpr std::size_t kCapacity = 256;

  void add(Entry entry) {
    if (entries_.size() == kCapacity) entries_.erase(entries_.begin());
    entries_.push_back(std::move(entry));
    RecordWatch::recorded();
  }
  const std::vector<Entry>& entries() const { return entries_; }
  void clear() { entries_.clear(); }

 private:
  std::vector<Entry> entries_;
};
