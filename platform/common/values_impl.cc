// CefListValue and CefProcessMessage over wire values.
#include "platform/common/values_impl.h"

#include <algorithm>
#include <utility>

#include "platform/common/spare_values.h"

namespace velto {

// The vector taken may still hold left-over values. size_, not values_.size(), is the length of
// the list, and whatever reads values_ has to respect it.
ListValueImpl::ListValueImpl() : values_(SpareValues::Take()) {}

// size_ is read from the vector after the move, so values_ has to stay declared before size_ in
// the class.
ListValueImpl::ListValueImpl(std::vector<ipc::Value> values)
    : values_(std::move(values)), size_(values_.size()) {}

ListValueImpl::ListValueImpl(const CefBase* owner)
    : values_(SpareValues::Take()), owner_(owner) {}

// A list with an owner is part of another object and leaves the reference counting to it.
ListValueImpl::ListValueImpl(const CefBase* owner,
                             std::vector<ipc::Value> values)
    : values_(std::move(values)), size_(values_.size()), owner_(owner) {}

ListValueImpl::~ListValueImpl() {
  SpareValues::Give(values_);
}

void ListValueImpl::AddRef() const {
  // A reference to an owned list is a reference to its owner, so holding the arguments keeps the
  // whole message alive.
  if (owner_)
    owner_->AddRef();
  else
    ref_count_.AddRef();
}

bool ListValueImpl::Release() const {
  // The owner may be destroyed by this call and take the list with it, so no member may be touched
  // afterwards.
  if (owner_)
    return owner_->Release();
  if (!ref_count_.Release())
    return false;
  delete this;
  return true;
}

bool ListValueImpl::HasOneRef() const {
  return owner_ ? owner_->HasOneRef() : ref_count_.HasOneRef();
}

bool ListValueImpl::IsValid() {
  return true;
}
bool ListValueImpl::IsOwned() {
  return false;
}
bool ListValueImpl::IsReadOnly() {
  return read_only_;
}

bool ListValueImpl::IsSame(CefRefPtr<CefListValue> that) {
  return that.get() == static_cast<CefListValue*>(this);
}

bool ListValueImpl::IsEqual(CefRefPtr<CefListValue> that) {
  if (!that)
    return false;
  if (IsSame(that))
    return true;
  auto* other = dynamic_cast<ListValueImpl*>(that.get());
  // Compares the live values only, type included: an integer 1 and a double 1.0 are not equal.
  if (other)
    return std::ranges::equal(values(), other->values());
  // Another implementation: compare through the interface.
  if (that->GetSize() != size_)
    return false;
  for (size_t i = 0; i < size_; ++i) {
    if (that->GetType(i) != GetType(i))
      return false;
    switch (GetType(i)) {
      case VTYPE_BOOL:
        if (that->GetBool(i) != GetBool(i))
          return false;
        break;
      case VTYPE_INT:
        if (that->GetInt(i) != GetInt(i))
          return false;
        break;
      case VTYPE_DOUBLE:
        if (that->GetDouble(i) != GetDouble(i))
          return false;
        break;
      case VTYPE_STRING:
        if (that->GetString(i) != GetString(i))
          return false;
        break;
      // Types without a case, such as null, are equal once their types match.
      default:
        break;
    }
  }
  return true;
}

// The copy has its own reference count and no owner, and read_only_ is not carried over.
CefRefPtr<CefListValue> ListValueImpl::Copy() {
  return new ListValueImpl(
      std::vector<ipc::Value>(values().begin(), values().end()));
}

bool ListValueImpl::SetSize(size_t size) {
  if (read_only_ || size >= values_.max_size())
    return false;
  // Growing goes through GrowTo, because left-overs past size_ would otherwise show up as values.
  // Shrinking cuts the left-overs off as well.
  if (size > size_) {
    GrowTo(size);
  } else {
    values_.resize(size);
    size_ = size;
  }
  return true;
}

size_t ListValueImpl::GetSize() {
  return size_;
}

bool ListValueImpl::Clear() {
  if (read_only_)
    return false;
  values_.clear();
  size_ = 0;
  return true;
}

bool ListValueImpl::Remove(size_t index) {
  if (read_only_ || index >= size_)
    return false;
  // The left-overs move down along with the live values, which therefore remain the first size_
  // entries.
  values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(index));
  --size_;
  return true;
}

CefValueType ListValueImpl::GetType(size_t index) {
  if (index >= size_)
    return VTYPE_INVALID;
  // The numbers follow the order of the alternatives in ipc::Value; a change there has to be made
  // here too.
  switch (values_[index].index()) {
    case 0:
      return VTYPE_NULL;
    case 1:
      return VTYPE_BOOL;
    case 2:
      return VTYPE_INT;
    case 3:
      return VTYPE_DOUBLE;
    case 4:
      return VTYPE_STRING;
  }
  return VTYPE_INVALID;
}

bool ListValueImpl::GetBool(size_t index) {
  // Tested against size_, since values_ may have a left-over at this index. A value of another
  // type reads as the default.
  if (index >= size_)
    return false;
  const bool* v = std::get_if<bool>(&values_[index]);
  return v ? *v : false;
}

int ListValueImpl::GetInt(size_t index) {
  if (index >= size_)
    return 0;
  const int32_t* v = std::get_if<int32_t>(&values_[index]);
  return v ? *v : 0;
}

double ListValueImpl::GetDouble(size_t index) {
  if (index >= size_)
    return 0;
  if (const double* v = std::get_if<double>(&values_[index]))
    return *v;
  // As in CEF, an integer reads as a double too.
  if (const int32_t* v = std::get_if<int32_t>(&values_[index]))
    return *v;
  return 0;
}

CefString ListValueImpl::GetString(size_t index) {
  if (index >= size_)
    return CefString();
  const std::u16string* v = std::get_if<std::u16string>(&values_[index]);
  return v ? CefString(*v) : CefString();
}

bool ListValueImpl::SetNull(size_t index) {
  return Set(index, std::monostate{});
}
bool ListValueImpl::SetBool(size_t index, bool value) {
  return Set(index, value);
}
bool ListValueImpl::SetInt(size_t index, int value) {
  return Set(index, static_cast<int32_t>(value));
}
bool ListValueImpl::SetDouble(size_t index, double value) {
  return Set(index, value);
}
bool ListValueImpl::SetString(size_t index, const CefString& value) {
  ipc::Value* slot = Slot(index);
  if (!slot)
    return false;
  // Every argument of every script call comes through here: a left-over
  // string's buffer takes the text, or the string is built in place.
  if (auto* text = std::get_if<std::u16string>(slot))
    text->assign(value.c_str(), value.length());
  else
    slot->emplace<std::u16string>(value.c_str(), value.length());
  return true;
}

bool ListValueImpl::Set(size_t index, ipc::Value value) {
  ipc::Value* slot = Slot(index);
  if (!slot)
    return false;
  *slot = std::move(value);
  return true;
}

// Finds the place to write value |index|, growing the list when needed; nullptr when the list is
// read-only or the index too large. The slot may still hold an old value, which the caller must
// overwrite. The pointer holds only until values_ next changes size.
ipc::Value* ListValueImpl::Slot(size_t index) {
  if (read_only_)
    return nullptr;
  if (index >= size_) {
    if (index >= values_.max_size() - 1)
      return nullptr;
    // Nearly always: the next value, over a left-over.
    if (index == size_ && index < values_.size()) {
      ++size_;
      return &values_[index];
    }
    // Fills the gap with nulls: writing index 3 of a list of one makes 1 and 2 null and the size
    // 4.
    GrowTo(index);
    // A left-over at |index| stays for the caller to overwrite.
    if (index == values_.size())
      values_.emplace_back();
    size_ = index + 1;
  }
  return &values_[index];
}

// Overwrites what the vector already holds before adding more, so that existing string buffers can
// be used again. With one old value and three new ones, the first is assigned and two are
// inserted. |values| must not point into this list, as the insertion may move its storage.
// read_only_ is not checked.
void ListValueImpl::Assign(std::span<const ipc::Value> values) {
  const size_t reused = std::min(values.size(), values_.size());
  for (size_t i = 0; i < reused; ++i)
    values_[i] = values[i];
  values_.resize(reused);
  values_.insert(values_.end(), values.begin() + reused, values.end());
  size_ = values.size();
}

// |size| must not be below size_, or the list would shrink. Slot also calls it with the two equal
// when appending; then only the reservation below can have an effect.
void ListValueImpl::GrowTo(size_t size) {
  // Lists fill one value at a time from the front; most stay this short.
  constexpr size_t kFirstCapacity = 4;
  if (values_.capacity() == 0 && size < kFirstCapacity)
    values_.reserve(kFirstCapacity);
  // Left-overs that become visible are set to null first. With size_ 1, three stored values and a
  // new size of 5, slots 1 and 2 are reset and 3 and 4 are added.
  const size_t reused = std::min(size, values_.size());
  for (size_t i = size_; i < reused; ++i)
    values_[i].emplace<std::monostate>();
  if (size > values_.size())
    values_.resize(size);
  size_ = size;
}

ProcessMessageImpl::ProcessMessageImpl(const CefString& name) : name_(name) {}

// The message is still being built when it passes itself as owner; the list only stores the
// pointer.
ProcessMessageImpl::ProcessMessageImpl(const CefString& name,
                                       std::vector<ipc::Value> arguments)
    : name_(name), arguments_(this, std::move(arguments)) {}

ipc::MessageView ProcessMessageImpl::AsMessageView(int32_t browser_id) const {
  return ipc::MessageView(ipc::Kind::kProcessMessage, browser_id,
                          std::u16string_view(name_.c_str(), name_.length()),
                          arguments_.values());
}

// static
CefRefPtr<ProcessMessageImpl> ProcessMessageImpl::CreateReceived(
    const ipc::Message& message) {
  // Copied over the thread's spare values: a small message needs no heap
  // block on its way to the client.
  CefRefPtr<ProcessMessageImpl> result = new ProcessMessageImpl(message.name);
  result->arguments_.Assign(message.args);
  // The receiver cannot change the message; Copy() gives one that is not marked read-only.
  result->SetReadOnly();
  return result;
}

// static
CefRefPtr<ProcessMessageImpl> ProcessMessageImpl::CreateReceived(
    ipc::Message&& message) {
  // Takes the arguments out of |message| without copying their strings; the caller must not count
  // on them afterwards.
  CefRefPtr<ProcessMessageImpl> result =
      new ProcessMessageImpl(message.name, std::move(message.args));
  result->SetReadOnly();
  return result;
}

void ProcessMessageImpl::SetReadOnly() {
  read_only_ = true;
  // The list checks its own flag, so without this the arguments could still be changed through
  // GetArgumentList().
  arguments_.SetReadOnly();
}

bool ProcessMessageImpl::IsValid() {
  return true;
}
bool ProcessMessageImpl::IsReadOnly() {
  return read_only_;
}

CefRefPtr<CefProcessMessage> ProcessMessageImpl::Copy() {
  const std::span<const ipc::Value> values = arguments_.values();
  return new ProcessMessageImpl(
      name_, std::vector<ipc::Value>(values.begin(), values.end()));
}

CefString ProcessMessageImpl::GetName() {
  return name_;
}

CefRefPtr<CefListValue> ProcessMessageImpl::GetArgumentList() {
  // Points at the member itself and allocates nothing. The reference taken is counted on the
  // message, so the list stays valid after the caller lets go of the message.
  return &arguments_;
}

}  // namespace velto

CefRefPtr<CefListValue> CefListValue::Create() {
  return new velto::ListValueImpl();
}

CefRefPtr<CefProcessMessage> CefProcessMessage::Create(const CefString& name) {
  return new velto::ProcessMessageImpl(name);
}
