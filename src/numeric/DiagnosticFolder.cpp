/*
 * Builds the paths of diagnostic files inside one folder: either a fresh directory that mkdtemp
 * creates under the system temporary directory (or under /tmp when that cannot be found), or a
 * folder handed in. file joins stem, a sanitised suffix and extension, and returns an empty path
 * when there is no folder.
 */
#include "numeric/DiagnosticFolder.h"

#include <cstdlib>
#include <system_error>

namespace quorvel {

namespace {

bool is_safe(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

DiagnosticFolder::DiagnosticFolder()
{
    std::error_code error;
    const std::filesystem::path base = std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "quorvel-XXXXXX").string();
    // mkdtemp rewrites the XXXXXX in place, so pattern becomes the created path; on failure folder
    // stays empty.
    if (mkdtemp(pattern.data()) != nullptr)
        folder = pattern;
}

DiagnosticFolder::DiagnosticFolder(std::filesystem::path folder) : folder(std::move(folder)) {}

std::filesystem::path DiagnosticFolder::file(std::string_view stem, std::string_view suffix,
                                             std::string_view extension) const
{
    if (folder.empty())
        return {};
    std::string name(stem);
    name += safe_suffix(suffix);
    name += extension;
    return folder / name;
}

std::string safe_suffix(std::string_view suffix)
{
    std::string safe(suffix);
    for (char& c : safe)
        if (!is_safe(c))
            c = '_';
    return safe;
}

}  // namespace quorvel
