// Outcome of a device operation that can fail: either a value or a readable error message
// (which names the file and the reason). `Status` is the value-less form.
// The message is meant for the log as is; `Code()` keeps the system error for callers that
// must tell "missing" from "unreadable".
#pragma once

#include <cassert>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace engine {

class Status {
 public:
  static Status Success() { return Status(); }
  static Status Failure(std::string message, std::error_code code = {}) {
    Status status;
    status.m_ok = false;
    status.m_error = std::move(message);
    status.m_code = code;
    return status;
  }

  bool IsOk() const { return m_ok; }
  explicit operator bool() const { return m_ok; }
  // Empty when the operation succeeded.
  const std::string& Error() const { return m_error; }
  const std::error_code& Code() const { return m_code; }

 private:
  bool m_ok = true;
  std::string m_error;
  std::error_code m_code;
};

template <class T>
class Result {
 public:
  static Result Success(T value) {
    Result result;
    result.m_value = std::move(value);
    return result;
  }
  static Result Failure(std::string message, std::error_code code = {}) {
    Result result;
    result.m_error = std::move(message);
    result.m_code = code;
    return result;
  }
  static Result Failure(const Status& status) { return Failure(status.Error(), status.Code()); }

  bool IsOk() const { return m_value.has_value(); }
  explicit operator bool() const { return IsOk(); }
  // Only valid when IsOk().
  const T& Value() const& { return Checked(), *m_value; }
  T& Value() & { return Checked(), *m_value; }
  T&& Value() && { return Checked(), std::move(*m_value); }
  const std::string& Error() const { return m_error; }
  const std::error_code& Code() const { return m_code; }

 private:
  void Checked() const { assert(m_value && "Value() of a failed Result: check IsOk() first"); }

  std::optional<T> m_value;
  std::string m_error;
  std::error_code m_code;
};

}  // namespace engine
