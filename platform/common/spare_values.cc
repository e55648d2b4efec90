#include "platform/common/spare_values.h"

#include <new>
#include <utility>
#include <variant>

#include "platform/common/free_list.h"

namespace velto {
namespace {

using Values = std::vector<ipc::Value>;

// Raw bytes, so that the thread_local has no destructor: lists may still
// be dropped while the thread's other thread_locals go. A thread's last
// spare stays with the process.
struct Spare {
  alignas(Values) unsigned char bytes[sizeof(Values)];
  bool full;
};

#if VELTO_RECYCLING
Spare& ThreadSpare() {
  thread_local Spare spare;
  return spare;
}

Values* Held(Spare& spare) {
  return std::launder(reinterpret_cast<Values*>(spare.bytes));
}
#endif

}  // namespace

// static
std::vector<ipc::Value> SpareValues::Take() {
  Values values;
#if VELTO_RECYCLING
  Spare& spare = ThreadSpare();
  if (spare.full) {
    Values* held = Held(spare);
    values.swap(*held);
    held->~Values();
    spare.full = false;
  }
#endif
  return values;
}

// static
void SpareValues::Give(std::vector<ipc::Value>& values) {
#if VELTO_RECYCLING
  Spare& spare = ThreadSpare();
  if (spare.full || values.capacity() > kMaxValues || values.empty())
    return;
  for (ipc::Value& value : values) {
    const auto* text = std::get_if<std::u16string>(&value);
    if ((text && text->capacity() > kMaxStringUnits) ||
        std::holds_alternative<ipc::Bytes>(value)) {
      value.emplace<std::monostate>();
    }
  }
  new (spare.bytes) Values(std::move(values));
  spare.full = true;
#else
  (void)values;
#endif
}

}  // namespace velto
