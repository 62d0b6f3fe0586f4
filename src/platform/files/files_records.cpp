/*
 * Reads and writes fixed-length records at byte offset (record - 1) * record_length, giving the
 * offset with each host call, so no current position is kept between calls. Put pads its record
 * and hands it to PutRecords; PutRecords and PutRecordsOver check the run with RandomFileTakingRun
 * and write it with WriteRun, which needs the old bytes to undo a failed write. They differ in
 * where those bytes come from: the first reads them, the second is given them. The length calls
 * share max_bytes, set by LimitSize and checked again by Lof.
 */
#include "platform/files/files.h"

#include <cerrno>

#include "platform/failure.h"
#include "platform/signals.h"

namespace trov {

int Files::RecordLength(int number, std::source_location where) const {
  CallSite site(where);
  return Lookup(number).record_length;
}

std::string Files::Get(int number, std::int64_t record, std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (record < 1) Raise(error_code::kBadRecordNumber);
  // Filled with zeros first, so whatever the read does not reach stays zero. With 100-byte records
  // and a file of 250 bytes, record 3 starts at 200 and comes back as 50 bytes from the file and
  // 50 zeros.
  std::string bytes(static_cast<size_t>(file.record_length), '\0');
  off_t offset = static_cast<off_t>((record - 1) * file.record_length);
  if (host_.ReadAt(file.fd, bytes.data(), bytes.size(), offset) < 0) {
    RaiseErrno(errno, false, false, "read");
  }
  return bytes;
}

std::string Files::GetRecords(int number, std::int64_t first, std::int64_t count,
                              std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kRandom);
  // A count of 0 is allowed and gives an empty string.
  if (first < 1 || count < 0) Raise(error_code::kBadRecordNumber);
  std::string bytes(static_cast<size_t>(count * file.record_length), '\0');
  off_t offset = static_cast<off_t>((first - 1) * file.record_length);
  if (host_.ReadAt(file.fd, bytes.data(), bytes.size(), offset) < 0) {
    RaiseErrno(errno, false, false, "read");
  }
  return bytes;
}

void Files::Put(int number, std::int64_t record, std::string_view bytes,
                std::source_location where) {
  CallSite site(where);
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (bytes.size() > static_cast<size_t>(file.record_length)) Raise(error_code::kBadRecordLength);
  std::string whole(bytes);
  // A short record is padded to full length, so no tail of the record it replaces survives. One
  // that is too long is refused above rather than cut.
  whole.resize(static_cast<size_t>(file.record_length), '\0');
  PutRecords(number, record, whole);
}

void Files::PutRecords(int number, std::int64_t first, std::string_view bytes,
                       std::source_location where) {
  CallSite site(where);
  DeferSignals step;
  // The checks come before the return for empty bytes, so a wrong file number or record number is
  // raised even when there is nothing to write.
  OpenFile& file = RandomFileTakingRun(number, first, bytes.size());
  if (bytes.empty()) return;
  off_t offset = static_cast<off_t>((first - 1) * file.record_length);
  // A full disk can take part of a write and then fail; the old bytes are
  // put back so each record holds the old bytes or the new ones, never half.
  std::string old_bytes(bytes.size(), '\0');
  ssize_t old_count = host_.ReadAt(file.fd, old_bytes.data(), old_bytes.size(), offset);
  if (old_count < 0) RaiseErrno(errno, false, false, "read");
  // A short count means that the file ends inside the run. Writing 200 bytes at offset 200 to a
  // file of 250 bytes gives old_count 50 and old_size 250; a failed write then restores those 50
  // bytes and cuts the file back to 250.
  old_bytes.resize(static_cast<size_t>(old_count));
  off_t old_size = offset + old_count;
  // With nothing read, the run starts at or past the end, and the offset says nothing about the
  // length. For a file of 250 bytes and a run at 400, the size to go back to is 250, not 400.
  if (old_count == 0) {
    old_size = host_.Size(file.fd);
    if (old_size < 0) RaiseErrno(errno, false, false, "length");
  }
  WriteRun(file, offset, bytes, old_bytes, old_size);
}

void Files::PutRecordsOver(int number, std::int64_t first, std::string_view bytes,
                           std::string_view old_bytes, std::source_location where) {
  CallSite site(where);
  DeferSignals step;
  OpenFile& file = RandomFileTakingRun(number, first, bytes.size());
  // Equal lengths are what keeps WriteRun from truncating: it takes fewer old bytes than new ones
  // as a sign that the write made the file longer.
  if (old_bytes.size() != bytes.size()) Raise(error_code::kBadRecordLength);
  if (bytes.empty()) return;
  off_t offset = static_cast<off_t>((first - 1) * file.record_length);
  WriteRun(file, offset, bytes, old_bytes, offset + static_cast<off_t>(old_bytes.size()));
}

Files::OpenFile& Files::RandomFileTakingRun(int number, std::int64_t first, size_t length) {
  OpenFile& file = Lookup(number, FileMode::kRandom);
  if (first < 1) Raise(error_code::kBadRecordNumber);
  // A length of 0 passes, as it is a multiple of any record length; the callers return on it
  // themselves.
  if (length % static_cast<size_t>(file.record_length) != 0) Raise(error_code::kBadRecordLength);
  return file;
}

void Files::WriteRun(const OpenFile& file, off_t offset, std::string_view bytes,
                     std::string_view old_bytes, off_t old_size) {
  if (host_.WriteAt(file.fd, bytes.data(), bytes.size(), offset) < 0) {
    // Saved first, since the two repairs below make host calls of their own and the error to raise
    // is that of the write.
    int e = errno;
    if (!old_bytes.empty()) host_.WriteAt(file.fd, old_bytes.data(), old_bytes.size(), offset);
    if (old_bytes.size() < bytes.size()) host_.Truncate(file.fd, old_size);
    RaiseErrno(e, false, false, "write");
  }
}

std::int64_t Files::Lof(int number, std::source_location where) {
  CallSite site(where);
  const OpenFile& file = Lookup(number);
  off_t size = host_.Size(file.fd);
  if (size < 0) RaiseErrno(errno, false, false, "length");
  // A file exactly at its limit is accepted, and a negative max_bytes switches the check off.
  if (file.max_bytes >= 0 && size > file.max_bytes)
    RaiseTooLarge(file.dos_name, size, file.max_bytes);
  return size;
}

void Files::LimitSize(int number, std::int64_t max_bytes, std::source_location where) {
  CallSite site(where);
  // Looked up by iterator because a file that is too large is also taken out of open_ below.
  auto it = open_.find(number);
  if (it == open_.end()) Raise(error_code::kBadFileNameOrNumber);
  OpenFile& file = it->second;
  off_t size = host_.Size(file.fd);
  if (size < 0) RaiseErrno(errno, false, false, "length");
  if (size > max_bytes) {
    // Nothing of it is read or written: the caller never gets the number.
    std::string dos_name = file.dos_name;
    host_.Close(file.fd);
    open_.erase(it);
    RaiseTooLarge(dos_name, size, max_bytes);
  }
  file.max_bytes = max_bytes;
}

void RaiseTooLarge(std::string_view dos_name, std::int64_t size, std::int64_t max_bytes,
                   std::source_location where) {
  Raise(error_code::kPathFileAccessError,
        std::string(dos_name) + " is " + std::to_string(size) + " bytes, more than the " +
            std::to_string(max_bytes) + " it can hold: refused",
        where);
}

void Files::FlushData(int number, std::source_location where) {
  CallSite site(where);
  const OpenFile& file = Lookup(number);
  if (host_.SyncData(file.fd) != 0) RaiseErrno(errno, false, false, "flush");
}

}  // namespace trov
