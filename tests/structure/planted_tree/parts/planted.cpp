// A planted include of a host header into a demo folder.
#include "screens/planted.h"
#include "host/options.h"
