// The other half of the planted cycle: screens/ may include video/.
#pragma once

#include "video/planted.h"
