// The program entry of show86: the fixed run order of its stages.
#pragma once

void RunShow86(int startZone);
