#include "platform/renderer/dom/atom.h"

#include <atomic>
#include <iterator>
#include <memory>
#include <unordered_map>

#include "platform/common/mutex.h"
#include "platform/common/string_util.h"

namespace velto::renderer::dom {

struct Atom::Record {
  explicit Record(std::u16string_view name) : text(name) {}

  const std::u16string text;
  // Set once, under the table's lock; read without it.
  std::atomic<const Record*> uppercase{nullptr};
  bool has_uppercase = false;
};

namespace {

// Render threads of several frames' tests may intern at once, so the one
// table is locked; a lookup costs a hash and an uncontended lock.
class AtomTable {
 public:
  const Atom::Record* Intern(std::u16string_view text) {
    MutexLock lock(&mutex_);
    return InternLocked(text);
  }

  const Atom::Record* Find(std::u16string_view text) {
    MutexLock lock(&mutex_);
    auto it = records_.find(text);
    return it == records_.end() ? nullptr : it->second.get();
  }

  const Atom::Record* Uppercase(const Atom::Record* record) {
    MutexLock lock(&mutex_);
    if (!record->uppercase.load(std::memory_order_relaxed)) {
      std::u16string upper = record->text;
      for (char16_t& c : upper) {
        if (c >= u'a' && c <= u'z') {
          c = static_cast<char16_t>(c - u'a' + u'A');
        }
      }
      auto* mutable_record = const_cast<Atom::Record*>(record);
      mutable_record->uppercase.store(InternLocked(upper),
                                      std::memory_order_release);
    }
    return record->uppercase.load(std::memory_order_relaxed);
  }

 private:
  const Atom::Record* InternLocked(std::u16string_view text) REQUIRES(mutex_) {
    auto it = records_.find(text);
    if (it != records_.end()) {
      return it->second.get();
    }
    auto record = std::make_unique<Atom::Record>(text);
    const Atom::Record* result = record.get();
    for (char16_t c : record->text) {
      if (c >= u'A' && c <= u'Z') {
        record->has_uppercase = true;
        break;
      }
    }
    // The key views the record's own text, which never moves.
    records_.emplace(std::u16string_view{record->text}, std::move(record));
    return result;
  }

  Mutex mutex_;
  std::unordered_map<std::u16string_view, std::unique_ptr<Atom::Record>>
      records_ GUARDED_BY(mutex_);
};

AtomTable& Table() {
  // Never destroyed: atoms are compared and read until the process ends.
  static AtomTable* table = new AtomTable;
  return *table;
}

const std::u16string& EmptyString() {
  static const std::u16string* empty = new std::u16string;
  return *empty;
}

}  // namespace

Atom Atom::Intern(std::u16string_view text) {
  if (text.empty()) {
    return Atom();
  }
  return Atom(Table().Intern(text));
}

Atom Atom::Intern(std::string_view text) {
  bool ascii = true;
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (!ascii) {
    return Intern(std::u16string_view(UTF8ToUTF16(text)));
  }
  // Names are short: no allocation for the common case.
  char16_t buffer[64];
  if (text.size() <= std::size(buffer)) {
    for (size_t i = 0; i < text.size(); ++i) {
      buffer[i] = static_cast<char16_t>(text[i]);
    }
    return Intern(std::u16string_view(buffer, text.size()));
  }
  return Intern(std::u16string_view(std::u16string(text.begin(), text.end())));
}

Atom Atom::Find(std::u16string_view text) {
  if (text.empty()) {
    return Atom();
  }
  return Atom(Table().Find(text));
}

const std::u16string& Atom::str() const {
  return record_ ? record_->text : EmptyString();
}

Atom Atom::AsciiUppercase() const {
  if (!record_) {
    return Atom();
  }
  if (const Record* upper =
          record_->uppercase.load(std::memory_order_acquire)) {
    return Atom(upper);
  }
  return Atom(Table().Uppercase(record_));
}

bool Atom::HasAsciiUppercase() const {
  return record_ && record_->has_uppercase;
}

}  // namespace velto::renderer::dom
