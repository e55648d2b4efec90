// CefListValue and CefProcessMessage over wire values.
#ifndef PLATFORM_COMMON_VALUES_IMPL_H_
#define PLATFORM_COMMON_VALUES_IMPL_H_

#include <span>
#include <vector>

#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "platform/common/free_list.h"
#include "platform/common/wire_format.h"

namespace velto {

class ListValueImpl final : public CefListValue {
 public:
  // Starts with this thread's spare values (SpareValues), as left-overs.
  ListValueImpl();
  explicit ListValueImpl(std::vector<ipc::Value> values);
  // A process message's own list, a member of |owner|: counted with it, so
  // that a reference to either keeps both.
  explicit ListValueImpl(const CefBase* owner);
  ListValueImpl(const CefBase* owner, std::vector<ipc::Value> values);
  ~ListValueImpl() override;

  std::span<const ipc::Value> values() const {
    return std::span<const ipc::Value>(values_.data(), size_);
  }
  void SetReadOnly() { read_only_ = true; }
  // Replaces the list with a copy of |values|, reusing left-overs' buffers.
  void Assign(std::span<const ipc::Value> values);

  // CefBase methods.
  void AddRef() const override;
  bool Release() const override;
  bool HasOneRef() const override;

  // CefListValue methods.
  bool IsValid() override;
  bool IsOwned() override;
  bool IsReadOnly() override;
  bool IsSame(CefRefPtr<CefListValue> that) override;
  bool IsEqual(CefRefPtr<CefListValue> that) override;
  CefRefPtr<CefListValue> Copy() override;
  bool SetSize(size_t size) override;
  size_t GetSize() override;
  bool Clear() override;
  bool Remove(size_t index) override;
  CefValueType GetType(size_t index) override;
  bool GetBool(size_t index) override;
  int GetInt(size_t index) override;
  double GetDouble(size_t index) override;
  CefString GetString(size_t index) override;
  bool SetNull(size_t index) override;
  bool SetBool(size_t index, bool value) override;
  bool SetInt(size_t index, int value) override;
  bool SetDouble(size_t index, double value) override;
  bool SetString(size_t index, const CefString& value) override;

 private:
  bool Set(size_t index, ipc::Value value);
  // The value at |index|, the list grown to hold it; null when read-only.
  // A left-over there is the caller's to overwrite.
  ipc::Value* Slot(size_t index);
  // Null values from size_ up to |size|, left-overs reused.
  void GrowTo(size_t size);

  // The list is the first size_ values; any after them are left-overs of
  // an earlier list, whose buffers the next setters reuse.
  std::vector<ipc::Value> values_;
  size_t size_ = 0;
  bool read_only_ = false;
  const CefBase* const owner_ = nullptr;
  CefRefCount ref_count_;  // unused when owned

  VELTO_RECYCLE_MEMORY(ListValueImpl);
};

class ProcessMessageImpl final : public CefProcessMessage {
 public:
  explicit ProcessMessageImpl(const CefString& name);
  ProcessMessageImpl(const CefString& name, std::vector<ipc::Value> arguments);

  // A read-only message of what came off the wire, as its receiver gets it.
  static CefRefPtr<ProcessMessageImpl> CreateReceived(
      const ipc::Message& message);
  // The same, taking |message|'s arguments rather than copying them.
  static CefRefPtr<ProcessMessageImpl> CreateReceived(ipc::Message&& message);
  // The message as browser |browser_id|'s, for encoding straight from its
  // own values (send_process_message.h sends it); valid while the message is
  // not changed.
  ipc::MessageView AsMessageView(int32_t browser_id) const;

  // CefProcessMessage methods.
  bool IsValid() override;
  bool IsReadOnly() override;
  CefRefPtr<CefProcessMessage> Copy() override;
  CefString GetName() override;
  CefRefPtr<CefListValue> GetArgumentList() override;

 private:
  void SetReadOnly();

  CefString name_;
  // One block and one count for both: every script call makes a message and
  // its list and drops them.
  ListValueImpl arguments_{this};
  bool read_only_ = false;

  IMPLEMENT_REFCOUNTING(ProcessMessageImpl);
  VELTO_RECYCLE_MEMORY(ProcessMessageImpl);
};

}  // namespace velto

#endif  // PLATFORM_COMMON_VALUES_IMPL_H_
