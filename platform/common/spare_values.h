// The values of a list made and dropped on every script call, kept for the
// next list on the same thread: its strings keep their buffers, so that a
// call's argument list needs no heap block once the first call made one.
#ifndef PLATFORM_COMMON_SPARE_VALUES_H_
#define PLATFORM_COMMON_SPARE_VALUES_H_

#include <cstddef>
#include <vector>

#include "platform/common/wire_format.h"

namespace velto {

class SpareValues {
 public:
  // What is worth keeping: a list this long, strings this long.
  static constexpr size_t kMaxValues = 8;
  static constexpr size_t kMaxStringUnits = 64;

  // The thread's spare values, whose contents are left-overs to overwrite,
  // or an empty vector.
  static std::vector<ipc::Value> Take();
  // Keeps |values| for the next Take on this thread, unless one is kept
  // already or they are large; a long string among them is dropped.
  static void Give(std::vector<ipc::Value>& values);
};

}  // namespace velto

#endif  // PLATFORM_COMMON_SPARE_VALUES_H_
