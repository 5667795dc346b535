#pragma once

#include <string>

namespace GAME {

// Copies a regular file (either separator in both paths). An existing target,
// or a symbolic link in its place, is never overwritten: the copy fails
// instead. A copy that fails part-way leaves no target behind. The target's
// folder must exist.
bool CopyFileIfAbsent(const std::string& source, const std::string& target);

// Copies everything inside the folder `source` into the folder `target`
// (either separator), folders and regular files only: symbolic links and
// special files inside are passed over, never followed. The target folder is
// made when missing (its parent must exist) and may already hold other
// entries, but nothing in it is replaced: an existing file or link where a
// copy would go fails the whole copy. A failed copy removes whatever it made
// and leaves what was there untouched. False when either root is a link or
// not a folder, or when folders nest deeper than kMaxFolderCopyDepth.
bool CopyFolderContents(const std::string& source, const std::string& target);

inline constexpr int kMaxFolderCopyDepth = 32;

} // namespace GAME
