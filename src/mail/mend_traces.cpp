/*
 * Compares the mail index, the letter text, the user log and the file names with each other, and
 * repairs what does not agree. The work has two halves: FindTraces only reads and returns a list,
 * and MendTraces then carries that list out entry by entry. The entries name slots and users by
 * number, so the list has to be used before letters are moved. MendTracesOnce joins the halves,
 * guarded by a mark in the context that both mending calls share.
 */
#include "mail/mend_traces.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <span>
#include <string_view>

#include "console/console.h"
#include "data/mail_files.h"
#include "data/memory_file.h"
#include "data/record_bytes.h"
#include "data/restore_marker.h"
#include "data/user_log.h"
#include "data/user_record.h"
#include "platform/files/folder_files.h"
#include "platform/files/leftover_files.h"

namespace trov {
namespace {

constexpr std::string_view kMemoryFolder = "TrovData";

// The bytes of a letter but for its line numbers, then its seven line
// records; a letter whose lines break the slot rule or lie past the end of
// the text is no candidate.
std::optional<std::string> LetterBytes(std::string_view index, std::string_view text,
                                       std::int64_t slot) {
  std::string_view record =
      index.substr(static_cast<size_t>((slot - 1) * kMailCntlRecordLength), kMailCntlRecordLength);
  std::int64_t first = ReadInt16(record, 114);
  std::int64_t last = ReadInt16(record, 116);
  if (first != kLinesPerLetter * slot - (kLinesPerLetter - 1) || last != kLinesPerLetter * slot) {
    return std::nullopt;
  }
  if (static_cast<std::int64_t>(text.size()) < last * kMailLineRecordLength) return std::nullopt;
  std::string letter(record.substr(0, 114));
  letter += text.substr(static_cast<size_t>((first - 1) * kMailLineRecordLength),
                        static_cast<size_t>(kLinesPerLetter * kMailLineRecordLength));
  return letter;
}

// A view of the log's bytes, which must outlive it. Users count from 1, and a partial record at
// the end is not counted. For a number outside the log both IsFree and IsPlayer are false, so such
// a user's letters and memory file are left alone; with an empty log that holds for everyone.
struct LogView {
  std::string_view bytes;
  std::int64_t Records() const {
    return static_cast<std::int64_t>(bytes.size()) / kUserRecordLength;
  }
  bool Holds(std::int64_t user) const { return user >= 1 && user <= Records(); }
  std::string_view Record(std::int64_t user) const {
    return bytes.substr(static_cast<size_t>((user - 1) * kUserRecordLength), kUserRecordLength);
  }
  bool IsFree(std::int64_t user) const { return Holds(user) && ReadInt16(Record(user), 0) != 1; }
  bool IsPlayer(std::int64_t user) const { return Holds(user) && ReadInt16(Record(user), 0) == 1; }
};

void FindLeftovers(Files& files, const FolderListing* memory_folder, std::vector<Trace>& traces) {
  for (std::string_view folder : {std::string_view(), kMemoryFolder}) {
    // The caller's listing covers the memory folder only, so the game's own folder is looked up
    // through files either way.
    bool listed = memory_folder && !folder.empty();
    for (const std::string& name :
         listed ? LeftoverWorkFiles(memory_folder->entries) : LeftoverWorkFiles(files, folder)) {
      Trace trace;
      trace.kind = Trace::Kind::kLeftoverFile;
      trace.folder = std::string(folder);
      trace.name = name;
      traces.push_back(trace);
    }
  }
}

void FindMailTraces(const std::string& index, const std::string& text, const LogView& log,
                    std::vector<Trace>& traces) {
  std::int64_t records = static_cast<std::int64_t>(index.size()) / kMailCntlRecordLength;
  // Keyed by the letter's bytes. Slots are walked upwards, so the entry holds the lowest slot: the
  // same letter in slots 2 and 5 gives one trace, with slot 5 to free and slot 2 kept.
  std::map<std::string, std::int64_t> first_slot_of;
  std::set<std::int64_t> waiting;  // players a letter stays for
  for (std::int64_t k = 1; k <= records; ++k) {
    std::string_view record = std::string_view(index).substr(
        static_cast<size_t>((k - 1) * kMailCntlRecordLength), kMailCntlRecordLength);
    if (!IsLetterInUse(record)) continue;
    if (std::optional<std::string> letter = LetterBytes(index, text, k)) {
      auto [it, first] = first_slot_of.emplace(*letter, k);
      if (!first) {
        Trace trace;
        trace.kind = Trace::Kind::kLetterTwice;
        trace.slot = k;
        trace.kept_slot = it->second;
        traces.push_back(trace);
        // Each slot gets at most one trace, so it is not freed twice. A second copy is settled
        // here, before its users are looked at; the first copy still goes through the check below.
        continue;
      }
    }
    std::int64_t from = ReadInt16(record, 2);
    std::int64_t to = ReadInt16(record, 4);
    if (log.IsFree(to) || log.IsFree(from)) {
      Trace trace;
      trace.kind = Trace::Kind::kLetterOfFreeRecord;
      trace.slot = k;
      trace.user = log.IsFree(to) ? to : from;
      traces.push_back(trace);
      continue;
    }
    // Reached only by letters that stay. A letter about to be freed must not cause a flag to be
    // set for its addressee. The set gives a player with several letters one trace.
    if (log.IsPlayer(to)) waiting.insert(to);
  }
  for (std::int64_t user : waiting) {
    if (DecodeUserRecord(log.Record(user)).MailWaiting != 0) continue;
    Trace trace;
    trace.kind = Trace::Kind::kFlagMissing;
    trace.user = user;
    traces.push_back(trace);
  }
}

void FindMemoryOfFreeRecords(Files& files, const LogView& log, const FolderListing* memory_folder,
                             std::vector<Trace>& traces) {
  for (const std::string& name : memory_folder
                                     ? FilesMatching(files, *memory_folder, {"Game*.dat"})
                                     : FilesMatching(files, kMemoryFolder, {"Game*.dat"})) {
    std::int64_t user = MemoryFileUser(name);
    // The user number comes from the file name. A number beyond the log's end is not free, so that
    // file stays.
    if (!log.IsFree(user)) continue;
    Trace trace;
    trace.kind = Trace::Kind::kMemoryOfFreeRecord;
    trace.user = user;
    trace.folder = std::string(kMemoryFolder);
    trace.name = name;
    traces.push_back(trace);
  }
}

std::string DosName(const Trace& trace) {
  return trace.folder.empty() ? trace.name : trace.folder + "\\" + trace.name;
}

}  // namespace

std::vector<Trace> FindTraces(Files& files, TraceScope scope, const UserLogImage* image,
                              const FolderListing* memory_folder) {
  // A half-restored game is no game to mend: its letters may await their log.
  RefuseAfterStoppedRestore(files);
  std::vector<Trace> traces;
  FindLeftovers(files, memory_folder, traces);
  if (scope == TraceScope::kFilesOnly) return traces;
  std::string log_bytes;
  if (!image) log_bytes = ReadFileIfAny(files, kUserLogName, kMaxUserLogBytes).value_or("");
  // With an image the log file is not read at all. Otherwise log_bytes owns what the view shows,
  // and a missing log counts as empty.
  LogView log{image ? image->Bytes() : std::string_view(log_bytes)};
  std::string index = ReadFileIfAny(files, kMailIndexName, kMaxMailIndexBytes).value_or("");
  if (!index.empty()) {
    // If the text is missing, LetterBytes yields nothing and no doubles are found, but the checks
    // on users and flags still run.
    std::string text = ReadFileIfAny(files, kMailTextName, kMaxMailTextBytes).value_or("");
    FindMailTraces(index, text, log, traces);
  }
  FindMemoryOfFreeRecords(files, log, memory_folder, traces);
  return traces;
}

std::string MendLine(const Trace& trace) {
  using Kind = Trace::Kind;
  switch (trace.kind) {
    case Kind::kLeftoverFile:
      return "  Mended: removed leftover " + DosName(trace);
    case Kind::kLetterTwice:
      return "  Mended: slot " + std::to_string(trace.slot) +
             " freed, a second copy of the letter in slot " + std::to_string(trace.kept_slot);
    case Kind::kLetterOfFreeRecord:
      return "  Mended: slot " + std::to_string(trace.slot) + " freed, a letter of user " +
             std::to_string(trace.user) + ", who was deleted";
    case Kind::kFlagMissing:
      return "  Mended: mail flag of user " + std::to_string(trace.user) + " set, a letter waits";
    case Kind::kMemoryOfFreeRecord:
      return "  Mended: " + DosName(trace) + " removed, the memory of deleted user " +
             std::to_string(trace.user);
  }
  // Reached only by a value outside the enumeration.
  return {};
}

namespace {

// As SetMailFlags does it: a record whose flag is set already is left alone.
void SetMailFlagInImage(UserLogImage& image, std::int64_t player) {
  if (!image.Holds(player)) return;
  UserRecord user = image.User(player);
  user.MailWaiting = 1;
  std::string_view old_bytes = image.Bytes().substr(
      static_cast<size_t>((player - 1) * kUserRecordLength), kUserRecordLength);
  // The whole record is encoded and compared, so the image is written only if its bytes would
  // change.
  if (EncodeUserRecord(user) != old_bytes) image.Write(player, user);
}

}  // namespace

void MendTraces(Context& cx, const std::vector<Trace>& traces, std::optional<int> log_file,
                UserLogImage* image) {
  using Kind = Trace::Kind;
  Files& files = cx.machine.files;
  // Set before the first write and for an empty list too, so a later MendTracesOnce in this run
  // does not search again.
  cx.traces_mended = true;
  if (traces.empty()) return;
  // Files opened here are closed at the end; a failure leaves them to the
  // program's failure path, which closes every file.
  std::optional<int> opened_log;
  int index = 0;
  for (const Trace& trace : traces) {
    switch (trace.kind) {
      case Kind::kLeftoverFile:
        RemoveLeftoverWorkFile(files, trace.folder, trace.name);
        break;
      case Kind::kLetterTwice:
      case Kind::kLetterOfFreeRecord:
        if (index == 0) index = OpenMailIndex(files);
        // The record is read afresh, as the trace carries only its slot number.
        FreeSlot(files, index, trace.slot, files.Get(index, trace.slot));
        break;
      case Kind::kFlagMissing:
        if (image) {
          SetMailFlagInImage(*image, trace.user);
          break;
        }
        // The log is opened at the first flag that needs it and kept in log_file for the next
        // ones. opened_log is set only here, so a log handed in by the caller stays open at the
        // end.
        if (!log_file) log_file = opened_log = OpenUserLog(files);
        SetMailFlags(files, *log_file, std::span(&trace.user, 1), RecordCount(files, *log_file));
        break;
      case Kind::kMemoryOfFreeRecord:
        files.Kill(DosName(trace));
        break;
    }
    if (cx.state.AutoMode == 1) cx.machine.screen.PrintLine(MendLine(trace));
  }
  if (index != 0) files.Close(index);
  if (opened_log) files.Close(*opened_log);
  ShowScreenNow(cx);
}

void MendTracesOnce(Context& cx, std::optional<int> log_file) {
  if (cx.traces_mended) return;
  // The search is complete before the first mend, and it reads the log from its file, not from a
  // run's image.
  MendTraces(cx, FindTraces(cx.machine.files), log_file);
}

}  // namespace trov
