#pragma once
// q31ctl's recoil pattern commands, on the four files of a folder as the
// mouse page keeps them:
//   shoot-block --shoot-dir DIR                       the block in hex; sends nothing
//   --device mouse|mouse-receiver shoot-send --shoot-dir DIR
//                                                     sends it as the page's "Send" does
#include "tools/q31ctl/ctl_runner.h"

class CDeviceLink;

namespace q31::ctl {

int PrintShootBlock(const Options& options, Console console);
int SendShootFolder(const Options& options, CDeviceLink& link, Console console);

}  // namespace q31::ctl
