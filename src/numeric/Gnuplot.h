#pragma once

#include <filesystem>

namespace quorvel {

// Shows a gnuplot script: starts "gnuplot <script> -" without a shell, in the script's
// folder (the scripts name their data files without a folder), and waits for it.
// Returns false when gnuplot cannot be started (it is not installed, or the system refuses).
bool run_gnuplot(const std::filesystem::path& script);

}  // namespace quorvel
