/*
 * Keeps each block handed to gumbo on an intrusive doubly linked list, with the links in a header
 * just before the bytes gumbo sees. UseFor passes this object as userdata, so it must outlive the
 * options' use and stay at one address.
 */
#include "platform/renderer/html/gumbo_allocations.h"

#include <cstdlib>
#include <new>

namespace velto::renderer::dom {

GumboAllocations::~GumboAllocations() {
  ReleaseAll();
}

void GumboAllocations::UseFor(GumboOptions* options) {
  options->allocator = &GumboAllocations::Allocate;
  options->deallocator = &GumboAllocations::Deallocate;
  options->userdata = this;
}

void GumboAllocations::ReleaseAll() {
  while (first_) {
    // The link is read before the free, since it lives inside the block.
    Header* next = first_->next;
    std::free(first_);
    first_ = next;
  }
  live_blocks_ = 0;
}

// static
void* GumboAllocations::Allocate(void* userdata, size_t size) {
  auto* self = static_cast<GumboAllocations*>(userdata);
  void* memory = std::malloc(sizeof(Header) + size);
  if (!memory) {
    // Gumbo does not check its allocations, and no exception may unwind
    // through its C frames: ending here beats a write through null in it.
    std::abort();
  }
  // New blocks go in at the front, so no walk is needed.
  auto* header = new (memory) Header{nullptr, self->first_};
  if (self->first_) {
    self->first_->previous = header;
  }
  self->first_ = header;
  ++self->live_blocks_;
  return header + 1;
}

// static
void GumboAllocations::Deallocate(void* userdata, void* pointer) {
  if (!pointer) {
    return;
  }
  auto* self = static_cast<GumboAllocations*>(userdata);
  // Steps back over the header, undoing the header + 1 that Allocate returned.
  Header* header = static_cast<Header*>(pointer) - 1;
  if (header->previous) {
    header->previous->next = header->next;
  } else {
    self->first_ = header->next;
  }
  if (header->next) {
    header->next->previous = header->previous;
  }
  --self->live_blocks_;
  std::free(header);
}

}  // namespace velto::renderer::dom
