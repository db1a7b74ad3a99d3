// A planted folder cycle: video/ includes screens/, which includes video/ back.
#pragma once

#include "screens/planted.h"
