// atlas-report.txt: what the compiler made, for a person reviewing a change of the sources.
//
// Counts per level and network, every link with its two codes, names and miles, the links with
// the most points, the largest trips the route's point budget allows, the spot checks of leg
// miles, the labels that found no place, the decisions the builders took, and the validator's
// notes and faults.
#pragma once

#include <string>

#include "tools/atlas/layers.h"
#include "tools/atlas/network.h"
#include "tools/atlas/validate.h"

namespace zrv::atlas {

std::string ReportText(const DataFolder& data, const NetworkReport& network,
                       const LayerReport& layers, const Validation& validation);

// Writes ReportText to `path`; returns "" or the fault.
std::string WriteReport(const std::string& path, const DataFolder& data,
                        const NetworkReport& network, const LayerReport& layers,
                        const Validation& validation);

}  // namespace zrv::atlas
