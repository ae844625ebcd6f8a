#pragma once
// The "studio.ini" of a demo studio: how clients and the local servers reach each
// other. It holds passwords, so it is written readable by its owner only.
#include "core/app/StudioSettings.h"

#include <filesystem>
#include <map>
#include <string>

namespace quorvi::studio {

void WriteStudioIni(const std::filesystem::path& file, const app::StudioSettings& settings);

// Replaces (or adds) the given keys of one section, keeping every other line.
void SetIniValues(const std::filesystem::path& file, const std::string& section,
                  const std::map<std::string, std::string>& values);

} // namespace quorvi::studio
