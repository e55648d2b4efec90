// An interned name (a tag, an attribute name, a namespace): one record per
// distinct text, so names compare by pointer, as selectors and collections
// compare them all the time.
#ifndef PLATFORM_RENDERER_DOM_ATOM_H_
#define PLATFORM_RENDERER_DOM_ATOM_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace velto::renderer::dom {

class Atom {
 public:
  // The null atom: no name (a null namespace or prefix).
  constexpr Atom() = default;

  // The atom of |text|; the empty text gives the null atom. Records live as
  // long as the process, so only names are interned, never values such as
  // ids or classes that a page makes without end.
  static Atom Intern(std::u16string_view text);
  // |text| as UTF-8.
  static Atom Intern(std::string_view text);
  // The atom of |text| if it was ever interned, else the null atom: a
  // lookup by a name nothing has means no match, without keeping the name.
  static Atom Find(std::u16string_view text);

  bool IsNull() const { return record_ == nullptr; }
  explicit operator bool() const { return record_ != nullptr; }

  // Empty for the null atom.
  const std::u16string& str() const;
  std::u16string_view view() const { return str(); }
  // The same name with ASCII lower case letters upper-cased (an HTML
  // element's tagName), kept with the record after the first call.
  Atom AsciiUppercase() const;
  bool HasAsciiUppercase() const;

  size_t Hash() const { return std::hash<const void*>()(record_); }

  friend bool operator==(Atom a, Atom b) { return a.record_ == b.record_; }

  struct Record;

 private:
  explicit Atom(const Record* record) : record_(record) {}

  const Record* record_ = nullptr;
};

struct AtomHash {
  size_t operator()(Atom atom) const { return atom.Hash(); }
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_ATOM_H_
