// Lists of scalar values, as process messages carry them.
#ifndef PLATFORM_INCLUDE_CEF_VALUES_H_
#define PLATFORM_INCLUDE_CEF_VALUES_H_

#include <cstddef>

#include "include/cef_base.h"

// Stores scalars of mixed types by zero-based index. A reader checks GetSize, then GetType, then
// calls the matching getter, because the getters return a bare value with no failure flag.
class CefListValue : public virtual CefBase {
 public:
  static CefRefPtr<CefListValue> Create();

  virtual bool IsValid() = 0;
  virtual bool IsOwned() = 0;
  virtual bool IsReadOnly() = 0;
  virtual bool IsSame(CefRefPtr<CefListValue> that) = 0;
  // Compares contents, whereas IsSame asks whether both stand for the same list; a fresh Copy is
  // equal but not the same.
  virtual bool IsEqual(CefRefPtr<CefListValue> that) = 0;
  virtual CefRefPtr<CefListValue> Copy() = 0;
  virtual bool SetSize(size_t size) = 0;
  virtual size_t GetSize() = 0;
  virtual bool Clear() = 0;
  virtual bool Remove(size_t index) = 0;
  virtual CefValueType GetType(size_t index) = 0;
  virtual bool GetBool(size_t index) = 0;
  virtual int GetInt(size_t index) = 0;
  virtual double GetDouble(size_t index) = 0;
  virtual CefString GetString(size_t index) = 0;
  // The setters grow the list to hold |index|.
  virtual bool SetNull(size_t index) = 0;
  // Setting index 3 of an empty list makes its size 4.
  virtual bool SetBool(size_t index, bool value) = 0;
  virtual bool SetInt(size_t index, int value) = 0;
  virtual bool SetDouble(size_t index, double value) = 0;
  virtual bool SetString(size_t index, const CefString& value) = 0;
};

#endif  // PLATFORM_INCLUDE_CEF_VALUES_H_
