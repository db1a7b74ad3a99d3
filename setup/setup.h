// The setup program: asks for the Sound Blaster's model, IRQ, port and DMA, writes TAC.CFG.
#pragma once

void RunSetup();
