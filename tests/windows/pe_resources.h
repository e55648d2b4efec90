// The resources of a PE image (an .exe or .dll), read from its bytes, so a
// test can check what windres linked in without Windows.
#ifndef TESTS_WINDOWS_PE_RESOURCES_H_
#define TESTS_WINDOWS_PE_RESOURCES_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velto::test {

class PeResources {
 public:
  // Resource types of winuser.h.
  static constexpr uint16_t kIcon = 3;
  static constexpr uint16_t kGroupIcon = 14;
  static constexpr uint16_t kManifest = 24;

  // nullopt when |image| is not a PE image or its resource tree is broken.
  static std::optional<PeResources> Read(std::string image);
  static std::optional<PeResources> ReadFile(const std::string& path);

  // The numeric ids of the resources of |type|.
  std::vector<uint16_t> Ids(uint16_t type) const;
  // The data of resource |type|/|id| in its first language.
  std::optional<std::string> Find(uint16_t type, uint16_t id) const;

 private:
  struct Entry {
    uint16_t type;
    uint16_t id;
    std::string data;
  };

  std::vector<Entry> entries_;
};

}  // namespace velto::test

#endif  // TESTS_WINDOWS_PE_RESOURCES_H_
