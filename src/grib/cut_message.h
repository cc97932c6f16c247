#pragma once
// A GRIB file that ends inside a message: ecCodes finds no message in the last bytes when they
// stop within "GRIB" or just after it, and the file would read as complete, one record short.

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace quillmere::grib {

// Where a message begins in the bytes of `file` from `end_of_messages` (where the last message
// ecCodes read ends) to the end of the file: "GRIB", or "G", "GR", "GRI" as the file's last
// bytes. Nothing when those bytes hold no start of a message (none at all, or padding).
std::optional<std::int64_t> cut_message_start(std::FILE* file, std::int64_t end_of_messages);

// The same, in a message's words: "truncated: the file ends inside the message that starts at
// byte N (a download or copy cut short): download it again".
std::optional<std::string> cut_message_problem(std::FILE* file, std::int64_t end_of_messages);

// A message starting at `file`'s position that the file cannot hold whole, in the same words:
// its header declares more bytes than the file holds from there (both sizes named), or the file
// ends within its first 16 bytes. ecCodes would allocate what the header declares (terabytes,
// for a GRIB1 message whose edition octet was damaged into 2) before finding the file too
// short, and leaks its buffer on the way out. Looks at the message ecCodes reads next: the first
// "GRIB" from the position on, as ecCodes skips bytes that precede one; leaves the stream as it
// was.
std::optional<std::string> declared_length_problem(std::FILE* file);

}  // namespace quillmere::grib
