#pragma once
// A service as the studio publishes it in an identity's server folder: the activation
// file <code>.qrs (the service record in section "SERVIZI" under the code) and the
// service's folder with the proofs NNNNN.JPG and the preview package "Preview.qrv".
#include "studio/PreviewPackage.h"

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quorvi::studio {

struct ServiceDefinition {
  std::string Code, Number, Description, TickerText, Folder;
  bool PhotoLists = false;
  int PhotoListCount = 0;
  bool Videos = false;
  double VideoPrice = 0.0;
};

struct ProofInput {
  std::string Number;        // 5-digit photo number: the file becomes <Number>.JPG
  std::vector<uint8_t> Jpeg; // published as it is
  std::string Origin;        // where it came from, for messages
};

struct PreviewOptions {
  int LongSide = kPreviewLongSide;
  int Quality = kPreviewQuality;
};

// Throws ToolError naming the first field that cannot be published.
void CheckServiceSpec(const ServiceDefinition& definition);

// Checks everything, then writes the service folder (identityFolder / Folder) and the
// activation file whole; an earlier publication of the same folder is replaced.
// Throws ToolError for bad input.
void PublishService(const ServiceDefinition& definition, const std::filesystem::path& identityFolder,
                    const std::vector<ProofInput>& proofs, const PreviewOptions& options = {});

// Reads images (JPEG kept as they are, other formats Qt reads converted to JPEG) and
// gives each a photo number: a 5-digit file stem is kept, other names get the next
// free number in name order; every such renaming is reported on `log`.
std::vector<ProofInput> LoadProofInputs(std::vector<std::filesystem::path> images, std::ostream& log);
// Every .jpg, .jpeg and .png file of a folder.
std::vector<std::filesystem::path> ImagesInFolder(const std::filesystem::path& folder);

// File names the program gives a service's packages in its proofs folder.
std::string PhotoPackageName(const std::string& serviceNumber);
std::string ThumbPackageName(const std::string& serviceNumber);

} // namespace quorvi::studio
