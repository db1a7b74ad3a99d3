// The title sequence: the makers' logo unfolds from the middle line with two voices, then the
// title picture fades in with two more and stays until a click or 501 retraces.
#pragma once

void ShowTitleSequence();
