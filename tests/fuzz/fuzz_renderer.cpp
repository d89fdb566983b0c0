// libFuzzer entry for the renderer: every input is a run of console buffer
// operations drawn for one terminal type (see support/renderer_ops.h). A
// draw after which libvterm does not show the buffer's window cell for
// cell is a finding, as are crashes and sanitizer reports.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/renderer_ops.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string wrong = playRendererOps(data, size);
    if (!wrong.empty()) {
        std::fprintf(stderr, "%s\n", wrong.c_str());
        std::abort();
    }
    return 0;
}
