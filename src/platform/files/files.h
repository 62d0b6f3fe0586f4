#pragma once
// Numbered files as the old runtime kept them: random-access files of fixed
// record length, text files read or written line by line, and deletion by
// name or pattern. Every failure is raised with the platform's error code.
// Written by concern: opening and closing (files.cpp), records
// (files_records.cpp), text (files_text.cpp), and what is done by name:
// deletion, probes, folders (files_by_name.cpp).

#include <cstdint>
#include <map>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/dos_names.h"
#include "platform/files/host_files.h"
#include "platform/files/name_index.h"
#include "platform/files/new_file_rights.h"

namespace trov {

enum class FileMode { kRandom, kInput, kOutput, kAppend };

// Error 75 for a file of `size` bytes where its kind holds at most `max_bytes`.
[[noreturn]] void RaiseTooLarge(std::string_view dos_name, std::int64_t size,
                                std::int64_t max_bytes,
                                std::source_location where = std::source_location::current());

class Files {
 public:
  static constexpr int kMaxFileNumber = 255;
  // Lines longer than this are cut when read; the rest of the line is skipped.
  static constexpr size_t kMaxLineLength = 32767;

  Files(HostFiles& host, std::string root);
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  HostFiles& host() { return host_; }
  const std::string& root() const { return root_; }

  // The lowest file number not in use (error 67 when all are).
  int FreeFile(std::source_location where = std::source_location::current()) const;
  bool IsOpen(int number) const { return open_.count(number) != 0; }

  // Random access, read and write, created when missing (with the rights of
  // platform/files/new_file_rights.h, as every file made new here). A name that is a
  // link opens the file it points at; a link to nothing, a pipe, a device or
  // a socket is error 75, never opened.
  void OpenRandom(int number, std::string_view dos_name, int record_length,
                  std::source_location where = std::source_location::current());
  // The same under the lowest free number, which it returns.
  int OpenRandomFree(std::string_view dos_name, int record_length,
                     std::source_location where = std::source_location::current());
  void OpenInput(int number, std::string_view dos_name,
                 std::source_location where = std::source_location::current());
  // Created or emptied.
  void OpenOutput(int number, std::string_view dos_name,
                  std::source_location where = std::source_location::current());
  // Created when missing.
  void OpenAppend(int number, std::string_view dos_name,
                  std::source_location where = std::source_location::current());
  // A work file of the program's own, created new and exclusively: whatever
  // stands under the name first is deleted (a link itself, never what it
  // points at). One that copies another file gets no bits beyond `at_most`,
  // those of the file it copies.
  void OpenNewRandom(int number, std::string_view dos_name, int record_length,
                     mode_t at_most = 0666,
                     std::source_location where = std::source_location::current());
  void OpenNewOutput(int number, std::string_view dos_name,
                     std::source_location where = std::source_location::current());
  void Close(int number, std::source_location where = std::source_location::current());
  void CloseAll(std::source_location where = std::source_location::current());

  // Record `record` (from 1); the part past the end of the file reads as zeros.
  std::string Get(int number, std::int64_t record,
                  std::source_location where = std::source_location::current());
  // Records `first` to `first + count - 1` in one read, as `count` Gets would give them.
  std::string GetRecords(int number, std::int64_t first, std::int64_t count,
                         std::source_location where = std::source_location::current());
  void Put(int number, std::int64_t record, std::string_view bytes,
           std::source_location where = std::source_location::current());
  // Whole records from `first` on in one write; each lands whole or not at all.
  void PutRecords(int number, std::int64_t first, std::string_view bytes,
                  std::source_location where = std::source_location::current());
  // The same for records that lie inside the file when the caller has just
  // read what they hold (`old_bytes`, as long as `bytes`): no read before the
  // write. A failure puts `old_bytes` back.
  void PutRecordsOver(int number, std::int64_t first, std::string_view bytes,
                      std::string_view old_bytes,
                      std::source_location where = std::source_location::current());
  std::int64_t Lof(int number, std::source_location where = std::source_location::current());
  // The most bytes the open file may hold: one larger now is closed and is
  // error 75 naming it, and so is one that has grown past it at any later Lof
  // or when text input reaches past it.
  void LimitSize(int number, std::int64_t max_bytes,
                 std::source_location where = std::source_location::current());
  // What has been written to the file is on the disk when this returns: the
  // writes after it may rely on it surviving a power cut.
  void FlushData(int number, std::source_location where = std::source_location::current());
  int RecordLength(int number, std::source_location where = std::source_location::current()) const;
  // The permission bits of an open file.
  mode_t PermissionsOf(int number, std::source_location where = std::source_location::current());

  // Text input: true at the physical end or before a byte 26.
  bool Eof(int number, std::source_location where = std::source_location::current());
  // Up to CR LF (or a lone CR or LF); error 62 when at the end already.
  std::string LineInput(int number, std::source_location where = std::source_location::current());
  // The next byte of a text input file, or -1 at the end (a byte 26 included).
  int ReadByte(int number, std::source_location where = std::source_location::current());
  // Text output.
  void Write(int number, std::string_view text,
             std::source_location where = std::source_location::current());
  void WriteLine(int number, std::string_view text,
                 std::source_location where = std::source_location::current());

  // Deletes one file: 53 when there is none, 55 when it is open.
  void Kill(std::string_view dos_name,
            std::source_location where = std::source_location::current());
  // Deletes the regular files matching a pattern such as "TrovData\Game*.dat";
  // returns how many went.
  int KillPattern(std::string_view dos_pattern,
                  std::source_location where = std::source_location::current());
  // The host path that a DOS name names now.
  std::string HostPath(std::string_view dos_name,
                       std::source_location where = std::source_location::current());
  // The same with whether a folder on the way is missing. Folders searched for
  // another spelling are listed once in the life of this object; the changes
  // made here, and by the whole-file copies given it, are kept in the index.
  ResolvedName Resolve(std::string_view dos_name);
  NameIndex& names() { return names_; }
  // Whether a regular file of that name exists, without creating anything.
  bool Exists(std::string_view dos_name,
              std::source_location where = std::source_location::current());
  // The length of the regular file a name names, read-only and creating
  // nothing; -1 when there is none (a link to nothing included). Error 76 for
  // a missing folder, 75 for a folder, a pipe, a device or a socket.
  std::int64_t RegularFileLength(std::string_view dos_name,
                                 std::source_location where = std::source_location::current());
  // Deletes what a name names, when anything: a name or a folder on the way
  // that is missing is false, a folder under the name error 75. A link goes
  // itself. One delete where the name is spelt as it stands in a folder the
  // index does not hold; else a look at the folder's times and one delete, and
  // one more call where another spelling is to be found.
  bool KillIfPresent(std::string_view dos_name,
                     std::source_location where = std::source_location::current());
  // Deletes one file unless the system refuses for want of rights (false,
  // the file stays); any other failure is raised.
  bool KillIfAllowed(std::string_view dos_name,
                     std::source_location where = std::source_location::current());
  // Whether a host path is open under a number.
  bool IsOpenHostPath(const std::string& host_path) const { return IsOpenPath(host_path); }

  // Folders, for the program's own backups. A new folder takes the bits of
  // the folder it is made in, set-group-id included.
  void MakeFolder(std::string_view dos_name,
                  std::source_location where = std::source_location::current());
  // Removes a folder and the regular files in it (nothing deeper); a link in
  // the folder's place is removed itself.
  void RemoveFolder(std::string_view dos_name,
                    std::source_location where = std::source_location::current());
  // The names in a folder, sorted; folders and regular files only.
  struct FolderEntry {
    std::string name;
    bool is_folder = false;
  };
  std::vector<FolderEntry> ListFolder(std::string_view dos_name,
                                      std::source_location where = std::source_location::current());
  bool FolderExists(std::string_view dos_name,
                    std::source_location where = std::source_location::current());

 private:
  struct OpenFile {
    int fd = -1;
    FileMode mode = FileMode::kRandom;
    int record_length = 1;
    std::string host_path;
    std::int64_t position = 0;  // next byte to read or write (text modes)
    std::string buffer;         // read-ahead of a text input file
    std::int64_t buffer_start = 0;
    std::string dos_name;         // as opened, for messages
    std::int64_t max_bytes = -1;  // -1: no limit
  };

  void CheckNewNumber(int number, std::string_view dos_name) const;
  void Open(int number, std::string_view dos_name, FileMode mode, int record_length);
  void OpenNew(int number, std::string_view dos_name, FileMode mode, int record_length,
               mode_t at_most);
  // Gives a file just created its folder's rights; on a failure it is closed and removed.
  void SettleCreated(int fd, const FolderRights& rights, mode_t mode, const std::string& host_path,
                     const std::string& what);
  // Takes an opened descriptor under a number once it proves a regular file.
  void AdoptDescriptor(int number, int fd, FileMode mode, int record_length,
                       const std::string& host_path, const std::string& what);
  // The random file a run of `length` bytes from record `first` goes to,
  // once the run is known to be whole records.
  OpenFile& RandomFileTakingRun(int number, std::int64_t first, size_t length);
  // Writes a run of whole records at `offset`; a failure leaves the old bytes
  // (and an old length below the run's end) as they were.
  void WriteRun(const OpenFile& file, off_t offset, std::string_view bytes,
                std::string_view old_bytes, off_t old_size);
  OpenFile& Lookup(int number, FileMode mode_wanted, bool any_text_mode = false);
  const OpenFile& Lookup(int number) const;
  int PeekByte(OpenFile& file);  // -1 at the physical end
  bool IsOpenPath(const std::string& host_path) const;
  // KillIfPresent by the full lookup of the name.
  bool KillIfPresentResolved(std::string_view dos_name);

  HostFiles& host_;
  std::string root_;
  std::map<int, OpenFile> open_;
  NameIndex names_;
};

}  // namespace trov
