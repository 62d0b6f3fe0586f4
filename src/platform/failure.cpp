/*
 * Builds and throws the program's Failure, translating host errno values into platform error codes
 * and range-checking numbers on the way. Raise is the common exit: it picks the reported place,
 * which is the outermost open CallSite on this thread or else the caller's own.
 */
#include "platform/failure.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include "platform/location_number.h"

namespace trov {

Failure::Failure(int code, std::int32_t location, std::string detail)
    : code_(code), location_(location), detail_(std::move(detail)) {
  // Built here because what() is noexcept and only hands out a pointer to this text.
  what_ = "error " + std::to_string(code_) + " at line " + std::to_string(location_);
  if (!detail_.empty()) what_ += ": " + detail_;
}

namespace {
thread_local const std::source_location* outermost_call_site = nullptr;
}  // namespace

// The shared pointer refers to this object's own where_, so the object must stay in place while
// open. A nested CallSite finds the pointer set, and neither changes nor clears it.
CallSite::CallSite(const std::source_location& where)
    : where_(where), outermost_(outermost_call_site == nullptr) {
  if (outermost_) outermost_call_site = &where_;
}

CallSite::~CallSite() {
  if (outermost_) outermost_call_site = nullptr;
}

void Raise(int code, std::string detail, std::source_location where) {
  const std::source_location& reported =
      outermost_call_site != nullptr ? *outermost_call_site : where;
  throw Failure(code, LocationNumber(reported), std::move(detail));
}

// Passes where on; otherwise Raise would by default report this function as the place.
void RaiseErrno(int e, bool opening, bool parent_missing, const std::string& what,
                std::source_location where) {
  Raise(ErrorCodeForErrno(e, opening, parent_missing), what + ": " + std::strerror(e), where);
}

int ErrorCodeForErrno(int e, bool opening, bool parent_missing) {
  using namespace error_code;
  switch (e) {
    case ENOENT:
      return parent_missing ? kPathNotFound : kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kPathFileAccessError;
    case EROFS:
    case EBUSY:
    case ETXTBSY:
    case EAGAIN:
      return kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kPathFileAccessError;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EEXIST:
      return kFileAlreadyExists;
    case EIO:
      return kDiskMediaError;
    case ENXIO:
    case ENODEV:
      return kDeviceUnavailable;
    case ENOMEDIUM:
      return kDiskNotReady;
    case EBADF:
      return kBadFileNameOrNumber;
    case ENOMEM:
      return kOutOfMemory;
    default:
      // Any errno not listed depends on opening: an access error for an open, an I/O error for a
      // transfer.
      return opening ? kPathFileAccessError : kDeviceIoError;
  }
}

double RoundHalfEven(double value) { return std::nearbyint(value); }

std::int16_t CheckedInt16(double value, std::source_location where) {
  double r = RoundHalfEven(value);
  // Written as a negated range test so that NaN fails too. The check follows rounding: 32767.4
  // passes as 32767, while 32767.5 rounds to 32768 and overflows.
  if (!(r >= -32768.0 && r <= 32767.0)) Raise(error_code::kOverflow, {}, where);
  return static_cast<std::int16_t>(r);
}

std::int32_t CheckedInt32(double value, std::source_location where) {
  double r = RoundHalfEven(value);
  if (!(r >= -2147483648.0 && r <= 2147483647.0)) Raise(error_code::kOverflow, {}, where);
  return static_cast<std::int32_t>(r);
}

}  // namespace trov
