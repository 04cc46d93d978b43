// Command-line options: the input is the argument list, one argument per line. Any list is
// options or an error message, and accepted numbers are in their ranges.
#include "FuzzSupport.h"
#include "app/Runner.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args;
    std::istringstream in(fuzz::text(data, size));
    for (std::string line; std::getline(in, line);) args.push_back(line);
    std::string error;
    bool help = false;
    const squad::RunnerOptions o = squad::parseOptions(args, error, help);
    if (!error.empty()) return 0;
    if (o.dt && !(*o.dt >= 1e-6 && *o.dt <= 1)) std::abort();
    if (o.frames && *o.frames < 0) std::abort();
    if (o.seconds && !(std::isfinite(*o.seconds) && *o.seconds >= 0)) std::abort();
    if (o.width && !(*o.width > 0 && *o.height > 0)) std::abort();
    return 0;
}
