#include "QuarrowOptions.h"

#include <string_view>

#include "engine/core/Log.h"

QuarrowOptions parseQuarrowOptions(int argc, char** argv) {
    QuarrowOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        std::string* target = flag == "--writable" ? &options.writable
                              : flag == "--lang"   ? &options.language
                              : flag == "--resources" ? &options.resources
                                                      : nullptr;
        if (flag == "--help" || flag == "-h") options.help = true;
        if (flag == "--debug-menu") options.debugMenu = true;
        if (!target) continue;
        if (i + 1 >= argc) {
            engine::log("quarrow: %s needs a value", argv[i]);
            continue;
        }
        *target = argv[++i];
    }
    return options;
}

const char* quarrowUsage() {
    return "usage: quarrow [--writable DIR] [--lang CODE] [--resources DIR] [--debug-menu]\n"
           "               [--window WxH] [--gles] [--screenshot FILE --at SECONDS]\n"
           "  --writable DIR   where the progress and the analytics log are kept\n"
           "  --lang CODE      the device language (zh en fr de es ru ko ja pt tc vi th id ms);\n"
           "                   a language chosen in the profile dialog still wins\n"
           "  --screenshot     run SECONDS of game time at a fixed step, save the frame, quit\n"
           "  --debug-menu     open the developer menu at start\n"
           "Mouse or touch digs; Escape is the back key; F1 opens the developer menu.\n";
}
