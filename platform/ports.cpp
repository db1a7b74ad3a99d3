// Port I/O dispatch to the devices of the virtual PC.
#include "platform/ports.h"

#include "platform/machine_state.h"

namespace pc {

namespace {

// 3DAh: the status bits from the beam. A program that reads it again and finds the same
// value, with nothing else in between, is polling for a change; the clock then jumps to the
// next change of the bits, which returns exactly what the skipped reads would have found.
uint8_t ReadStatus() {
    Machine& m = M();
    uint8_t status = InputStatus1();
    if (m.statusPolled && status == m.lastStatus) {
        JumpToNextStatusChange(false);
        status = InputStatus1();
    }
    m.statusPolled = true;
    m.lastStatus = status;
    Advance(m.config.profile.statusReadNs);
    return status;
}

uint8_t ReadDacData() {
    VgaState& v = M().vga;
    const DacColour& c = v.dac[v.dacReadIndex];
    const uint8_t value = v.dacReadStep == 0 ? c.r : v.dacReadStep == 1 ? c.g : c.b;
    if (++v.dacReadStep == 3) {
        v.dacReadStep = 0;
        ++v.dacReadIndex;
    }
    return value;
}

void WriteDacData(uint8_t value) {
    VgaState& v = M().vga;
    v.dacLatch[v.dacWriteStep] = value & 0x3F; // the DAC keeps the low six bits
    if (++v.dacWriteStep == 3) {
        v.dacWriteStep = 0;
        v.dac[v.dacWriteIndex] = {v.dacLatch[0], v.dacLatch[1], v.dacLatch[2]};
        NoteDacChange(v.dacWriteIndex);
        ++v.dacWriteIndex;
    }
}

} // namespace

uint8_t In(uint16_t port) {
    Machine& m = M();
    if (port == 0x3DA)
        return ReadStatus();
    NoteOtherActivity();
    VgaState& v = m.vga;
    const MachineProfile& p = m.config.profile;
    uint8_t value = 0xFF;
    uint32_t cost = p.portNs;
    switch (port) {
    case 0x3C9:
        value = ReadDacData();
        cost = p.dacReadNs;
        break;
    case 0x3C7: value = v.dacReading ? 0x03 : 0x00; break;
    case 0x3C8: value = v.dacWriteIndex; break;
    case 0x3D4: value = v.crtcIndex; break;
    case 0x3D5: value = v.crtc[v.crtcIndex & 0x1F]; break;
    case 0x3C4: value = v.seqIndex; break;
    case 0x3C5: value = v.seq[v.seqIndex & 7]; break;
    case 0x3CE: value = v.gcIndex; break;
    case 0x3CF: value = v.gc[v.gcIndex & 15]; break;
    case 0x60: value = m.port60; break;
    default: break;
    }
    Advance(cost);
    return value;
}

// The accesses of a DAC entry are made at once when no frame hand-off can come before the
// last of them is over; the clock then steps by each access's cost as Advance would, without
// a hand-off to check for.
void WriteDacEntry(uint8_t index, uint8_t red, uint8_t green, uint8_t blue) {
    Machine& m = M();
    const uint32_t cost = m.config.profile.dacWriteNs;
    if (m.inHandOff || 4ull * cost >= UntilHandOff()) {
        Out(0x3C8, index);
        Out(0x3C9, red);
        Out(0x3C9, green);
        Out(0x3C9, blue);
        return;
    }
    // What the index write and the three component writes leave: the latch full, the entry
    // set and noted at the time of the third write, the index moved on to the next entry.
    NoteOtherActivity();
    VgaState& v = m.vga;
    v.dacReading = false;
    const DacColour c{static_cast<uint8_t>(red & 0x3F), static_cast<uint8_t>(green & 0x3F),
                      static_cast<uint8_t>(blue & 0x3F)};
    v.dacLatch[0] = c.r;
    v.dacLatch[1] = c.g;
    v.dacLatch[2] = c.b;
    v.dac[index] = c;
    m.now += 3ull * cost;
    NoteDacChange(index);
    m.now += cost;
    v.dacWriteIndex = static_cast<uint8_t>(index + 1);
    v.dacWriteStep = 0;
}

void ReadDacEntry(uint8_t index, uint8_t& red, uint8_t& green, uint8_t& blue) {
    Machine& m = M();
    const MachineProfile& p = m.config.profile;
    if (m.inHandOff || p.dacWriteNs + 3ull * p.dacReadNs >= UntilHandOff()) {
        Out(0x3C7, index);
        red = In(0x3C9);
        green = In(0x3C9);
        blue = In(0x3C9);
        return;
    }
    NoteOtherActivity();
    VgaState& v = m.vga;
    v.dacReadIndex = index;
    v.dacReadStep = 0;
    v.dacReading = true;
    red = ReadDacData();
    green = ReadDacData();
    blue = ReadDacData();
    m.now += p.dacWriteNs + 3ull * p.dacReadNs;
}

uint8_t PollStatus(uint8_t mask, uint8_t want) {
    Machine& m = M();
    const uint32_t readNs = m.config.profile.statusReadNs;
    for (;;) {
        // Once a read finds the value of the read before, every read jumps to the next change
        // of the bits and lands there, as long as a read is shorter than the shortest stretch
        // of unchanged bits (a horizontal blanking): the read after the landing finds the
        // same value again and jumps on. So the loop ends with the read that lands on the
        // first change giving the pattern, one read's time after it.
        if (m.statusPolled && InputStatus1() == m.lastStatus && readNs < kLineNs - kLineDisplayNs) {
            const uint8_t status = PollStatusSkipping(mask, want);
            m.lastStatus = status;
            Advance(readNs);
            return status;
        }
        const uint8_t status = ReadStatus();
        if ((status & mask) == want)
            return status;
    }
}

void Out(uint16_t port, uint8_t value) {
    Machine& m = M();
    NoteOtherActivity();
    VgaState& v = m.vga;
    const MachineProfile& p = m.config.profile;
    uint32_t cost = p.portNs;
    switch (port) {
    case 0x3C7:
        v.dacReadIndex = value;
        v.dacReadStep = 0;
        v.dacReading = true;
        cost = p.dacWriteNs;
        break;
    case 0x3C8:
        v.dacWriteIndex = value;
        v.dacWriteStep = 0;
        v.dacReading = false;
        cost = p.dacWriteNs;
        break;
    case 0x3C9:
        WriteDacData(value);
        cost = p.dacWriteNs;
        break;
    case 0x3D4: v.crtcIndex = value; break;
    case 0x3D5: v.crtc[v.crtcIndex & 0x1F] = value; break;
    case 0x3C4: v.seqIndex = value; break;
    case 0x3C5: v.seq[v.seqIndex & 7] = value; break;
    case 0x3CE: v.gcIndex = value; break;
    case 0x3CF: v.gc[v.gcIndex & 15] = value; break;
    default: break;
    }
    Advance(cost);
}

void NoteOtherActivity() {
    Machine& m = M();
    m.statusPolled = false;
    m.keyboardPollStreak = 0;
}

} // namespace pc
