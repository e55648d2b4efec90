/*
 * Parses a PE image held in a string and collects its resources that have numeric types and ids,
 * for tests to look up. Read goes from the DOS header to the section table, then walks the
 * resource tree, using the sections to turn relative virtual addresses into file offsets. The
 * image is read through Bytes, so a field past its end gives nullopt, which makes Read fail in
 * nearly every case. Ids and Find search the entries that Read collected.
 */
#include "tests/windows/pe_resources.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace velto::test {
namespace {

constexpr uint32_t kPeSignature = 0x00004550;  // "PE\0\0"
constexpr uint16_t kPe32Magic = 0x10b;
constexpr uint16_t kPe32PlusMagic = 0x20b;
constexpr uint32_t kResourceDirectoryIndex = 2;
constexpr uint32_t kSubdirectoryBit = 0x80000000;
constexpr uint32_t kNameBit = 0x80000000;

// Little-endian fields at checked offsets; a read past the end fails.
class Bytes {
 public:
  explicit Bytes(const std::string& data) : data_(data) {}

  std::optional<uint32_t> U32(size_t offset) const {
    // The offset is tested first, so the unsigned subtraction can't wrap. With 10 bytes, offset 8
    // leaves 2 and fails; offset 6 leaves 4 and passes.
    if (offset > data_.size() || data_.size() - offset < 4)
      return std::nullopt;
    uint32_t value = 0;
    // Highest byte first: the bytes 50 45 00 00 give 0x00004550.
    for (int i = 3; i >= 0; --i)
      value = value << 8 | static_cast<uint8_t>(data_[offset + i]);
    return value;
  }
  std::optional<uint16_t> U16(size_t offset) const {
    if (offset > data_.size() || data_.size() - offset < 2)
      return std::nullopt;
    return static_cast<uint16_t>(static_cast<uint8_t>(data_[offset]) |
                                 static_cast<uint8_t>(data_[offset + 1]) << 8);
  }
  std::optional<std::string> Slice(size_t offset, size_t size) const {
    if (offset > data_.size() || data_.size() - offset < size)
      return std::nullopt;
    return data_.substr(offset, size);
  }

 private:
  // Only a reference: the string must outlive this object, as |image| does in Read.
  const std::string& data_;
};

struct Section {
  uint32_t virtual_address;
  uint32_t virtual_size;
  uint32_t raw_offset;
  uint32_t raw_size;
};

// The file offset of a relative virtual address.
std::optional<size_t> FileOffset(const std::vector<Section>& sections,
                                 uint32_t rva) {
  for (const Section& section : sections) {
    // The larger size counts, so an address in the file padding past virtual_size still maps. With
    // virtual_address 0x1000, virtual_size 0x150, raw_size 0x200 and raw_offset 0x400, address
    // 0x1180 gives file offset 0x580.
    const uint32_t size = std::max(section.virtual_size, section.raw_size);
    if (rva >= section.virtual_address && rva - section.virtual_address < size)
      return size_t{section.raw_offset} + (rva - section.virtual_address);
  }
  return std::nullopt;
}

// The (id, offset field) pairs of one resource directory's id entries.
std::optional<std::vector<std::pair<uint16_t, uint32_t>>> DirectoryEntries(
    const Bytes& bytes,
    size_t directory) {
  // A directory has a 16-byte header, which ends with the two counts, then 8-byte entries. Named
  // and id entries share that array, so the loop covers both and tells them apart by the high bit.
  const auto named = bytes.U16(directory + 12);
  const auto ids = bytes.U16(directory + 14);
  if (!named || !ids)
    return std::nullopt;
  std::vector<std::pair<uint16_t, uint32_t>> entries;
  for (size_t i = 0; i < size_t{*named} + *ids; ++i) {
    const size_t entry = directory + 16 + 8 * i;
    const auto name = bytes.U32(entry);
    const auto target = bytes.U32(entry + 4);
    if (!name || !target)
      return std::nullopt;
    // Named resources are not what the tests look for.
    if (!(*name & kNameBit))
      entries.emplace_back(static_cast<uint16_t>(*name), *target);
  }
  return entries;
}

}  // namespace

// static
std::optional<PeResources> PeResources::ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return std::nullopt;
  return Read(std::string(std::istreambuf_iterator<char>(file),
                          std::istreambuf_iterator<char>()));
}

// static
std::optional<PeResources> PeResources::Read(std::string image) {
  const Bytes bytes(image);
  const auto pe = bytes.U32(0x3c);
  // An empty optional is unequal to any value, so a file too short for these fields is rejected
  // here as well.
  if (bytes.U16(0) != 0x5a4d || !pe || bytes.U32(*pe) != kPeSignature)
    return std::nullopt;
  const size_t file_header = *pe + 4;
  const auto section_count = bytes.U16(file_header + 2);
  const auto optional_size = bytes.U16(file_header + 16);
  const size_t optional_header = file_header + 20;
  const auto magic = bytes.U16(optional_header);
  if (!section_count || !optional_size || !magic ||
      (*magic != kPe32Magic && *magic != kPe32PlusMagic))
    return std::nullopt;
  // The data directories start 16 bytes later in PE32+. Each takes 8 bytes, so the resource one is
  // at 96 + 16 = 112 in PE32 and at 128 in PE32+.
  const size_t directories =
      optional_header + (*magic == kPe32Magic ? 96 : 112);
  const auto resource_rva =
      bytes.U32(directories + 8 * kResourceDirectoryIndex);

  std::vector<Section> sections;
  // Found through the size the file header gives, since the number of data directories can vary.
  const size_t section_table = optional_header + *optional_size;
  for (size_t i = 0; i < *section_count; ++i) {
    const size_t header = section_table + 40 * i;
    const auto virtual_size = bytes.U32(header + 8);
    const auto virtual_address = bytes.U32(header + 12);
    const auto raw_size = bytes.U32(header + 16);
    const auto raw_offset = bytes.U32(header + 20);
    if (!virtual_size || !virtual_address || !raw_size || !raw_offset)
      return std::nullopt;
    sections.push_back(
        {*virtual_address, *virtual_size, *raw_offset, *raw_size});
  }

  PeResources resources;
  // An image without resources is a success with no entries, unlike a malformed one, which gives
  // nullopt.
  if (!resource_rva || *resource_rva == 0)
    return resources;
  const auto root = FileOffset(sections, *resource_rva);
  if (!root)
    return std::nullopt;
  // Three levels: type, id, language; offsets are from the root.
  const auto types = DirectoryEntries(bytes, *root);
  if (!types)
    return std::nullopt;
  for (const auto& [type, type_target] : *types) {
    if (!(type_target & kSubdirectoryBit))
      return std::nullopt;
    // The high bit only marks a subdirectory; it is masked off to leave the offset from the root.
    const auto ids =
        DirectoryEntries(bytes, *root + (type_target & ~kSubdirectoryBit));
    if (!ids)
      return std::nullopt;
    for (const auto& [id, id_target] : *ids) {
      if (!(id_target & kSubdirectoryBit))
        return std::nullopt;
      const auto languages =
          DirectoryEntries(bytes, *root + (id_target & ~kSubdirectoryBit));
      if (!languages || languages->empty())
        return std::nullopt;
      // Only the first language of each id is kept. Its entry leads to a record whose address is
      // relative to the image, not to the root, so it goes through FileOffset again.
      const size_t data_entry = *root + languages->front().second;
      const auto data_rva = bytes.U32(data_entry);
      const auto data_size = bytes.U32(data_entry + 4);
      const auto data_offset =
          data_rva ? FileOffset(sections, *data_rva) : std::nullopt;
      const auto data = data_offset && data_size
                            ? bytes.Slice(*data_offset, *data_size)
                            : std::nullopt;
      if (!data)
        return std::nullopt;
      resources.entries_.push_back({type, id, *data});
    }
  }
  return resources;
}

// Ids come in the order of the file's directory; an unknown type gives an empty list.
std::vector<uint16_t> PeResources::Ids(uint16_t type) const {
  std::vector<uint16_t> ids;
  for (const Entry& entry : entries_) {
    if (entry.type == type)
      ids.push_back(entry.id);
  }
  return ids;
}

std::optional<std::string> PeResources::Find(uint16_t type, uint16_t id) const {
  for (const Entry& entry : entries_) {
    if (entry.type == type && entry.id == id)
      return entry.data;
  }
  return std::nullopt;
}

}  // namespace velto::test
