#pragma once

namespace qel::backup {

// Takes an open descriptor of a file that was just replaced (renamed over)
// and closes it on a thread of its own. Closing the last reference frees the
// old file's blocks, and on a file system mounted with online discard that
// waits for the disk; a backup replaces its manifest after every edit, so the
// run goes on meanwhile. When many are still waiting, the caller closes this
// one itself, so that descriptors never pile up.
void close_replaced_file(int fd);

}  // namespace qel::backup
