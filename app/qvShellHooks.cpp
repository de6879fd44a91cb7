/*
 * One set of hooks, built on first call and shared program-wide.
 */
#include "qvShellHooks.h"

namespace qv {

ShellHooks &Hooks()
{
    static ShellHooks hooks;
    return hooks;
}

} // namespace qv
