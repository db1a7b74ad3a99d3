// Included first by every header of host/: a unit outside the hosts' build (a unit of the demo
// or of setup, which see the virtual PC only) stops here. The hosts' libraries define
// ORV_HOST_BUILD for themselves and for whatever links them; the demo's forced header
// (platform/forbidden.h) takes it away again.
#pragma once

#ifndef ORV_HOST_BUILD
#error "host/ is for the hosts; a demo unit sees the virtual PC through platform/"
#endif
