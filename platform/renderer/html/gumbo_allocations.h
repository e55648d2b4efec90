// Every block gumbo allocates for one parse, so that what gumbo itself
// leaves behind goes with the parse: gumbo 0.10.1 leaks a DOCTYPE token's
// strings inside a head's noscript (with scripting off), and pages choose
// their markup. A block's header links it into the parse's list, so each
// allocation and free stays constant time.
#ifndef PLATFORM_RENDERER_HTML_GUMBO_ALLOCATIONS_H_
#define PLATFORM_RENDERER_HTML_GUMBO_ALLOCATIONS_H_

#include <gumbo.h>

#include <cstddef>

namespace velto::renderer::dom {

class GumboAllocations {
 public:
  GumboAllocations() = default;
  ~GumboAllocations();
  GumboAllocations(const GumboAllocations&) = delete;
  GumboAllocations& operator=(const GumboAllocations&) = delete;

  // Points |options|' allocator and deallocator at this list.
  void UseFor(GumboOptions* options);
  // Frees every block still allocated: call after gumbo_destroy_output,
  // when each one left is gumbo's leak.
  void ReleaseAll();
  size_t live_blocks() const { return live_blocks_; }

 private:
  struct alignas(std::max_align_t) Header {
    Header* previous;
    Header* next;
  };

  static void* Allocate(void* userdata, size_t size);
  static void Deallocate(void* userdata, void* pointer);

  Header* first_ = nullptr;
  size_t live_blocks_ = 0;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_HTML_GUMBO_ALLOCATIONS_H_
