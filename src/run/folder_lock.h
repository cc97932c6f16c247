#pragma once
// One run per working folder: quillmere writes fixed file names (temp.txt, the frame file,
// the side files), so two runs in one folder would overwrite each other's files and might
// both end well with one year's data under the other's name.

namespace quillmere::run {

// An exclusive lock on the working folder itself (flock on ".", so that no lock file is left
// behind), held until it is destroyed, that is for the whole run; the descriptor is not
// passed on to the decoder. Where the file system keeps no locks, the run goes on after a
// warning.
class FolderLock {
 public:
  // Takes the lock without waiting. Throws Error naming the folder when another process holds
  // it: nothing in the folder has been touched then.
  FolderLock();
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;  // -1 when no lock could be taken and the run goes on without
};

}  // namespace quillmere::run
