// Writes a work's listing into the listing folder. The folder is the one the teacher named,
// made if need be and taken as it is (a link to it is followed); below it nothing is followed:
// a symbolic link on the way or at the listing's own place, left there by an earlier run or
// unpacked with a class's archive, is refused, and so is anything there that is no regular
// file (a pipe would never let the write end). So a listing lands inside the folder or nowhere.
// A listing is a new file put in the old one's place, so that a hard link to the old one (a
// copy of the folder made with cp -al) keeps what it held.
#pragma once

#include <optional>
#include <string>

namespace grade {

// `file` is `folder` joined with the listing's path below it (ListingPath); what failed, if
// anything did.
std::optional<std::string> WriteListingFile(const std::string& folder, const std::string& file,
                                            const std::string& text);

} // namespace grade
