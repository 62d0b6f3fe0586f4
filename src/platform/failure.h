#pragma once
// The program's one failure: a platform error code and the place it is
// reported from (platform/location_number.h). Thrown anywhere, caught only by
// the shell's error trap.

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace trov {

// Codes of the platform's run-time errors that this program raises.
namespace error_code {
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kSubscriptOutOfRange = 9;
inline constexpr int kDeviceFault = 25;
inline constexpr int kInternalError = 51;
inline constexpr int kBadFileNameOrNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kBadRecordLength = 59;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEndOfFile = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace error_code

class Failure : public std::exception {
 public:
  Failure(int code, std::int32_t location, std::string detail = {});
  int code() const { return code_; }
  std::int32_t location() const { return location_; }
  // What the host said, for the sysop's terminal only; never in the record.
  const std::string& detail() const { return detail_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int code_;
  std::int32_t location_;
  std::string detail_;
  std::string what_;
};

// The statement an operation failed at is the call it made into the layers
// below, not the line deep in them that found the fault. Those layers open a
// CallSite with the caller's place; while one is open, a failure raised
// beneath it reports the outermost one's place instead of its own.
class CallSite {
 public:
  explicit CallSite(const std::source_location& where);
  ~CallSite();
  CallSite(const CallSite&) = delete;
  CallSite& operator=(const CallSite&) = delete;

 private:
  std::source_location where_;
  bool outermost_;
};

[[noreturn]] void Raise(int code, std::string detail = {},
                        std::source_location where = std::source_location::current());

// The platform's code for a host errno, by the table the port follows.
// `opening` chooses between the generic codes of an open and of a transfer;
// `parent_missing` tells ENOENT on a folder from ENOENT on the file itself.
int ErrorCodeForErrno(int errno_value, bool opening, bool parent_missing = false);
// Raises a host call's failure: the code for `errno_value`, and `what` with
// the host's own words for the sysop.
[[noreturn]] void RaiseErrno(int errno_value, bool opening, bool parent_missing,
                             const std::string& what,
                             std::source_location where = std::source_location::current());

// A value that must fit a 16-bit field of a record; anything else is Overflow.
std::int16_t CheckedInt16(double value,
                          std::source_location where = std::source_location::current());
std::int32_t CheckedInt32(double value,
                          std::source_location where = std::source_location::current());

// Rounds half to even, as every assignment of a fraction to an integer does.
double RoundHalfEven(double value);

}  // namespace trov
