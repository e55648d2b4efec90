/*
 * Turns a DomExceptionName into its text and its legacy code. Both public functions go through one
 * lookup, which uses the enum's value as an index into a constant table. A compile-time check ties
 * the table's order and length to the enum, so the lookup needs no search.
 */
#include "platform/renderer/dom/dom_exception.h"

#include <iterator>

namespace velto::renderer::dom {

namespace {

struct NameEntry {
  DomExceptionName name;
  const char* text;
  int legacy_code;
};

// A row's position is its enumerator's value, which is not the legacy code: kHierarchyRequestError
// is row 2 but has code 3, since the codes have gaps. A new name needs its row at the same place
// as in the enum.
constexpr NameEntry kNames[] = {
    {DomExceptionName::kNone, "", 0},
    {DomExceptionName::kIndexSizeError, "IndexSizeError", 1},
    {DomExceptionName::kHierarchyRequestError, "HierarchyRequestError", 3},
    {DomExceptionName::kWrongDocumentError, "WrongDocumentError", 4},
    {DomExceptionName::kInvalidCharacterError, "InvalidCharacterError", 5},
    {DomExceptionName::kNoModificationAllowedError,
     "NoModificationAllowedError", 7},
    {DomExceptionName::kNotFoundError, "NotFoundError", 8},
    {DomExceptionName::kNotSupportedError, "NotSupportedError", 9},
    {DomExceptionName::kInUseAttributeError, "InUseAttributeError", 10},
    {DomExceptionName::kInvalidStateError, "InvalidStateError", 11},
    {DomExceptionName::kSyntaxError, "SyntaxError", 12},
    {DomExceptionName::kInvalidModificationError, "InvalidModificationError",
     13},
    {DomExceptionName::kNamespaceError, "NamespaceError", 14},
    {DomExceptionName::kInvalidAccessError, "InvalidAccessError", 15},
    {DomExceptionName::kTypeMismatchError, "TypeMismatchError", 17},
    {DomExceptionName::kSecurityError, "SecurityError", 18},
    {DomExceptionName::kNetworkError, "NetworkError", 19},
    {DomExceptionName::kAbortError, "AbortError", 20},
    {DomExceptionName::kUrlMismatchError, "URLMismatchError", 21},
    {DomExceptionName::kQuotaExceededError, "QuotaExceededError", 22},
    {DomExceptionName::kTimeoutError, "TimeoutError", 23},
    {DomExceptionName::kInvalidNodeTypeError, "InvalidNodeTypeError", 24},
    {DomExceptionName::kDataCloneError, "DataCloneError", 25},
    {DomExceptionName::kEncodingError, "EncodingError", 0},
    {DomExceptionName::kNotReadableError, "NotReadableError", 0},
    {DomExceptionName::kUnknownError, "UnknownError", 0},
    {DomExceptionName::kConstraintError, "ConstraintError", 0},
    {DomExceptionName::kDataError, "DataError", 0},
    {DomExceptionName::kTransactionInactiveError, "TransactionInactiveError",
     0},
    {DomExceptionName::kReadOnlyError, "ReadOnlyError", 0},
    {DomExceptionName::kVersionError, "VersionError", 0},
    {DomExceptionName::kOperationError, "OperationError", 0},
    {DomExceptionName::kNotAllowedError, "NotAllowedError", 0},
    {DomExceptionName::kOptOutError, "OptOutError", 0},
};

// The table is indexed by the enum.
constexpr bool TableFollowsEnum() {
  // Catches rows that are swapped, duplicated or missing from the middle, as each of these leaves
  // some row at an index other than its name's value.
  for (size_t i = 0; i < std::size(kNames); ++i) {
    if (static_cast<size_t>(kNames[i].name) != i) {
      return false;
    }
  }
  // Catches rows missing from the end, which the loop cannot see: kOptOutError is 33, so there
  // must be 34 rows. An enumerator added after kOptOutError has to take its place here.
  return std::size(kNames) ==
         static_cast<size_t>(DomExceptionName::kOptOutError) + 1;
}
static_assert(TableFollowsEnum());

const NameEntry& Entry(DomExceptionName name) {
  const auto index = static_cast<size_t>(name);
  // A value outside the enum, such as one cast from an integer, gets the kNone row: empty text and
  // code 0. A negative one becomes a huge index and ends up there too.
  return index < std::size(kNames) ? kNames[index] : kNames[0];
}

}  // namespace

const char* DomExceptionNameText(DomExceptionName name) {
  return Entry(name).text;
}

int DomExceptionLegacyCode(DomExceptionName name) {
  return Entry(name).legacy_code;
}

}  // namespace velto::renderer::dom
