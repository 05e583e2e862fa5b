#pragma once

#include "CommandLine.h"

namespace qel::edits {

// Each command signs in (after its own checks of what it was given) and
// returns the exit status: 0 done, 1 failed. Failures that end a command
// early are thrown; the program's entry reports them.
int run_list(const CommandLine& line);
int run_export(const CommandLine& line);
int run_import(const CommandLine& line);
int run_backup(const CommandLine& line);
// Signs in to nothing: reads the backup folder only.
int run_check(const CommandLine& line);
int run_history(const CommandLine& line);
// Puts a version kept in a backup folder (or an archive) back on its edit.
int run_restore(const CommandLine& line);
// Compares the edit's chart with a file's; 0 the same, 1 they differ, 2 trouble.
int run_diff(const CommandLine& line);

}  // namespace qel::edits
