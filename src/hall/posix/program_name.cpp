/*
 * Supplies the POSIX command name as a literal, never to be freed.
 */
#include "hall/program_name.h"

const char* programName() {
    return "squeezeborough";
}
