#pragma once
// The decoder built with quillmere writes its dump front to back, in large blocks, never going
// back over what it wrote: quillmere may then read the dump while it is written. quillmere knows
// that decoder by this text in its program file; the dump of any other decoder is read once the
// decoder has ended.

namespace quillmere {

inline constexpr char kFollowedDumpMark[] = "quillmere decoder: its dump may be read while it is written (1)";

}  // namespace quillmere
