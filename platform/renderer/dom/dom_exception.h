// The DOM's errors as values: a DOMException name with its legacy code and a
// message, returned to the caller (bindings throw it), never thrown in C++.
#ifndef PLATFORM_RENDERER_DOM_DOM_EXCEPTION_H_
#define PLATFORM_RENDERER_DOM_DOM_EXCEPTION_H_

#include <string>
#include <utility>
#include <variant>

namespace velto::renderer::dom {

enum class DomExceptionName {
  kNone,
  // With legacy codes 1 to 25.
  kIndexSizeError,
  kHierarchyRequestError,
  kWrongDocumentError,
  kInvalidCharacterError,
  kNoModificationAllowedError,
  kNotFoundError,
  kNotSupportedError,
  kInUseAttributeError,
  kInvalidStateError,
  kSyntaxError,
  kInvalidModificationError,
  kNamespaceError,
  kInvalidAccessError,
  kTypeMismatchError,
  kSecurityError,
  kNetworkError,
  kAbortError,
  kUrlMismatchError,
  kQuotaExceededError,
  kTimeoutError,
  kInvalidNodeTypeError,
  kDataCloneError,
  // Code 0.
  kEncodingError,
  kNotReadableError,
  kUnknownError,
  kConstraintError,
  kDataError,
  kTransactionInactiveError,
  kReadOnlyError,
  kVersionError,
  kOperationError,
  kNotAllowedError,
  kOptOutError,
};

// "HierarchyRequestError"; empty for kNone.
const char* DomExceptionNameText(DomExceptionName name);
// The legacy code (HIERARCHY_REQUEST_ERR is 3), 0 for names without one.
int DomExceptionLegacyCode(DomExceptionName name);

class DomException {
 public:
  // No error.
  DomException() = default;
  DomException(DomExceptionName name, std::string message)
      : name_(name), message_(std::move(message)) {}

  bool IsError() const { return name_ != DomExceptionName::kNone; }
  DomExceptionName name() const { return name_; }
  const char* name_text() const { return DomExceptionNameText(name_); }
  int legacy_code() const { return DomExceptionLegacyCode(name_); }
  const std::string& message() const { return message_; }

 private:
  DomExceptionName name_ = DomExceptionName::kNone;
  std::string message_;
};

// A value or the error that stopped it.
template <class T>
class [[nodiscard]] DomResult {
 public:
  DomResult(T value) : result_(std::move(value)) {}             // NOLINT
  DomResult(DomException error) : result_(std::move(error)) {}  // NOLINT

  bool IsError() const { return std::holds_alternative<DomException>(result_); }
  const DomException& error() const { return std::get<DomException>(result_); }
  T& value() { return std::get<T>(result_); }
  const T& value() const { return std::get<T>(result_); }
  T TakeValue() { return std::move(std::get<T>(result_)); }

 private:
  std::variant<T, DomException> result_;
};

}  // namespace velto::renderer::dom

#endif  // PLATFORM_RENDERER_DOM_DOM_EXCEPTION_H_
