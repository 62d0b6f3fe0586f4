#pragma once
// The user log's shared rules: records from 1, counts, players in use.

#include <cstdint>
#include <source_location>
#include <string_view>

#include "data/user_record.h"
#include "platform/files.h"

namespace trov {

// Opens Trov.Log for random access under the next free number.
int OpenUserLog(Files& files, std::string_view dos_name = kUserLogName,
                std::source_location where = std::source_location::current());
// File length / 115, a remainder dropped.
std::int64_t RecordCount(Files& files, int log_file,
                         std::source_location where = std::source_location::current());
// Records with Status 1.
std::int64_t UserCount(Files& files, int log_file,
                       std::source_location where = std::source_location::current());
UserRecord ReadUser(Files& files, int log_file, std::int64_t record,
                    std::source_location where = std::source_location::current());
void WriteUser(Files& files, int log_file, std::int64_t record, const UserRecord& user,
               std::source_location where = std::source_location::current());

}  // namespace trov
