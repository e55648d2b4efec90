// What windres linked into veltoRenderer.exe: its icon group and manifest,
// read back from the built executable.
#include <fstream>
#include <set>
#include <string>

#include "gmock/gmock.h"
#include "gtest/gtest.h"
#include "libcef_renderer/resources/resource.h"
#include "tests/support/regex.h"
#include "tests/windows/pe_resources.h"

namespace velto::test {
namespace {

// CREATEPROCESS_MANIFEST_RESOURCE_ID: the manifest the loader reads.
constexpr uint16_t kProcessManifestId = 1;

// Reads low byte first: bytes 00 01 give 0x0100, 256. The casts to uint8_t keep a byte of 0x80 or
// more from sign-extending into the high half. Nothing checks the range, so the caller must know
// that offset + 1 is inside the data.
uint16_t U16(const std::string& data, size_t offset) {
  return static_cast<uint16_t>(static_cast<uint8_t>(data[offset]) |
                               static_cast<uint8_t>(data[offset + 1]) << 8);
}

// The high half is widened before the shift, since a uint16_t would promote to int and 0x8000 <<
// 16 does not fit one.
uint32_t U32(const std::string& data, size_t offset) {
  return U16(data, offset) | static_cast<uint32_t>(U16(data, offset + 2)) << 16;
}

// The value of |name| on the manifest's requestedExecutionLevel element.
std::string ExecutionLevelAttribute(const std::string& manifest,
                                    const std::string& name) {
  std::smatch element;
  if (!std::regex_search(manifest, element,
                         std::regex("<requestedExecutionLevel\\b[^>]*>")))
    return "(no requestedExecutionLevel)";
  // A named copy, because the match below keeps iterators into it. Searching this text alone keeps
  // an attribute of another element from matching.
  const std::string text = element.str();
  std::smatch attribute;
  // The leading \s stops the name from matching the tail of a longer one. The name goes into the
  // pattern unescaped.
  if (!std::regex_search(text, attribute,
                         std::regex("\\s" + name + "\\s*=\\s*\"([^\"]*)\"")))
    return "(no " + name + ")";
  return attribute[1].str();
}

class WindowsResourcesTest : public testing::Test {
 protected:
  // A failed ASSERT here skips the test body, so the tests dereference resources_ unchecked.
  void SetUp() override {
    ASSERT_TRUE(std::ifstream(VELTO_WINDOWS_EXE))
        << "no Windows build at " << VELTO_WINDOWS_EXE;
    resources_ = PeResources::ReadFile(VELTO_WINDOWS_EXE);
    ASSERT_TRUE(resources_)
        << VELTO_WINDOWS_EXE << " has no readable resource tree";
  }

  std::optional<PeResources> resources_;
};

TEST_F(WindowsResourcesTest, IconGroupHasSixImagesFrom16To256Pixels) {
  const std::optional<std::string> group =
      resources_->Find(PeResources::kGroupIcon, IDI_ICON1);
  ASSERT_TRUE(group) << "no icon group " << IDI_ICON1;
  ASSERT_GE(group->size(), 6u);
  EXPECT_EQ(U16(*group, 2), 1) << "not an icon group";
  const uint16_t count = U16(*group, 4);
  EXPECT_EQ(count, 6);
  // A wrong count does not stop the test above, so this bound, 90 bytes for six images, is what
  // keeps the loop's reads inside the data.
  ASSERT_GE(group->size(), 6u + 14u * count);

  // Sorted and without duplicates: a repeated size leaves fewer than six elements and fails the
  // final match.
  std::set<int> sizes;
  for (uint16_t i = 0; i < count; ++i) {
    // Image 2 starts at 6 + 28 = 34.
    const size_t entry = 6 + 14 * i;
    // A width byte of 0 stands for 256.
    const int width = static_cast<uint8_t>((*group)[entry]);
    const int height = static_cast<uint8_t>((*group)[entry + 1]);
    EXPECT_EQ(width, height) << "image " << i;
    sizes.insert(width == 0 ? 256 : width);
    // Each entry names an RT_ICON of exactly the size it claims.
    const uint32_t bytes = U32(*group, entry + 8);
    const uint16_t icon_id = U16(*group, entry + 12);
    const std::optional<std::string> icon =
        resources_->Find(PeResources::kIcon, icon_id);
    ASSERT_TRUE(icon) << "image " << i << " names missing icon " << icon_id;
    EXPECT_EQ(icon->size(), bytes) << "image " << i;
  }
  EXPECT_THAT(sizes, testing::ElementsAre(16, 24, 32, 48, 64, 256));
}

TEST_F(WindowsResourcesTest, ManifestRunsAsInvokerWithoutUiAccess) {
  EXPECT_THAT(resources_->Ids(PeResources::kManifest),
              testing::ElementsAre(kProcessManifestId));
  const std::optional<std::string> manifest =
      resources_->Find(PeResources::kManifest, kProcessManifestId);
  ASSERT_TRUE(manifest);
  EXPECT_EQ(ExecutionLevelAttribute(*manifest, "level"), "asInvoker");
  EXPECT_EQ(ExecutionLevelAttribute(*manifest, "uiAccess"), "false");
}

TEST(PeResourcesTest, RefusesWhatIsNotAPeImage) {
  // The split literal ends the hex escape before the E, itself a hex digit. The explicit lengths
  // keep the zero bytes.
  for (const std::string& image :
       {std::string(), std::string("MZ"), std::string(512, '\0'),
        std::string("\x7f"
                    "ELF") +
            std::string(508, '\0')}) {
    EXPECT_FALSE(PeResources::Read(image)) << image.size() << " bytes";
  }
}

}  // namespace
}  // namespace velto::test
