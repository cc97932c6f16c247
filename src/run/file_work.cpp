#include "run/file_work.h"

namespace quillmere::run {

void process_input_file(RunContext&, output::Sink&, output::Sink&) {}

void finish_run(RunContext&, output::Sink&) {}

}  // namespace quillmere::run
