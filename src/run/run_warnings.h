#pragma once
// The warnings of a run that went to its end, on standard error; its files and exit status
// stay as they are. They tell what the frame file shows other than a user may think: values
// limited to +-100 °C (missing cells among them), temperatures that look like kelvin or not
// (which stop the run at frame 1 unless QUILLMERE_RECORD_CHECK=warn), missing precipitation
// cells, and codes that look meant but, compared case by case, did nothing.

#include <string>
#include <vector>

#include "base/variable.h"
#include "fields/variable_steps.h"
#include "run/configuration.h"

namespace quillmere::run {

std::vector<std::string> end_of_run_warnings(Variable variable, const Configuration& cfg,
                                             const fields::StepCounts& counts);

}  // namespace quillmere::run
