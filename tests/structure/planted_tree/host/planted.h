// Planted: a host header that a demo unit could include.
#pragma once

int PlantedHostValue();
