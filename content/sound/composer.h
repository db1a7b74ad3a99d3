// The composer: keys and chords, a melody maker with the rules of common-practice tunes, and
// the writers that turn chords, bass lines, drum patterns and melodies into pattern rows.
//
// A song is laid out as bars of 16 rows (four rows a beat). The song functions append
// sections bar by bar and fill each channel with one writer; Build() adds the tempo, the
// swing and the loop jump, cuts the rows into 64-row patterns and shares identical ones.
//
// Rhythm strings: one character a row. 'x' starts a note, '-' holds it, '.' is silence.
// Bass strings use letters for the note ('r' root, 'o' octave, 'f' fifth, 't' third,
// 's' seventh, 'a' a half step into the next chord's root); an upper-case letter slides
// into its note with portamento. Drum strings use the characters of the kit.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "content/sound/mod_writer.h"
#include "content/sound/synth.h"

namespace content::sound {

constexpr int kRowsPerBeat = 4;
constexpr int kRowsPerBar = 16;

// The ProTracker effects the writers use.
constexpr int kFxArpeggio = 0x0, kFxPorta = 0x3, kFxVibrato = 0x4, kFxVolumeSlide = 0xA,
              kFxJump = 0xB, kFxVolume = 0xC, kFxBreak = 0xD, kFxExtended = 0xE, kFxSpeed = 0xF;

struct Key {
    int tonic = 60;             // MIDI note of the tonic
    std::array<int, 7> steps{}; // semitones of the seven degrees above it
};
Key MajorKey(int tonic);
Key MinorKey(int tonic);
Key DorianKey(int tonic);
Key MixolydianKey(int tonic);

// A chord built in thirds on a scale degree (0 = I). `major` raises a minor third (V in a
// minor key); `seventh` adds the scale's seventh above the root.
struct Chord {
    int degree = 0;
    int beats = 4;
    bool seventh = false;
    bool major = false;
};
using Progression = std::vector<Chord>;

// A note of a melody: its row within the section, its length in rows, its pitch, and its
// place on the scale (degrees counted from the tonic, seven an octave).
struct Note {
    int row = 0;
    int length = 1;
    int midi = 60;
    int step = 0;
};
using Line = std::vector<Note>;

// The rhythms a melody draws from, each two bars (32 rows): opening motifs (bars 1-2, repeated
// in bars 5-6), answers (bars 3-4) and cadences (the phrase's last two bars).
struct MelodyStyle {
    std::vector<std::string> motifs;
    std::vector<std::string> answers;
    std::vector<std::string> cadences;
    int low = 60, high = 79; // MIDI range
};

struct LeadFx {
    int vibrato = 0x44;       // 4xy on held notes
    int vibratoDelay = 2;     // rows after the start before the vibrato
    double portaChance = 0.3; // how often a joined leap slides (3xx)
    int portaSpeed = 0x20;
    bool fadeLong = true; // long notes fade out with Axy at their end
    bool ring = false;    // mallets, bells, plucks: a rest lets the note ring out, uncut
};

struct Hit {
    int sample = 0;
    int volume = -1;   // -1: the sample's own volume
    int retrigger = 0; // E9x: struck again every x ticks (a roll)
};
using DrumKit = std::map<char, Hit>;

struct DrumPart {
    std::vector<std::string> bars; // cycled, one 16-row string a bar
    std::string fill;              // the last bar of every eight and of the section
    std::string first;             // the section's first bar, if given (a crash)
};

// Chord samples by quality, each sounding its chord over the root it is played at. A quality
// without a sample of its own (0) falls back to the nearest triad.
struct ChordSamples {
    int major = 0, minor = 0, dominant = 0, minor7 = 0, major7 = 0, halfDiminished = 0;
};

class Song {
public:
    Song(std::string title, Key key, int speed, int bpm);

    // Adds an instrument at the given volume (0..64) and returns its sample number. A tonal
    // one is played at the notes that sound the pitches asked for, a drum at its own note.
    int Add(Instrument instrument, int volume);
    // Alternating speeds for swing: rows 0-1 of each beat at `longSpeed`, rows 2-3 at
    // `shortSpeed`.
    void Swing(int longSpeed, int shortSpeed);

    // The key the writers work in from now on (a trio in the subdominant, a modulation).
    void SetKey(Key key) { key_ = key; }

    // Appends a section of `bars` bars and returns its first row.
    int Section(int bars);
    // The song jumps back to this row (a pattern's first) after its last row.
    void LoopTo(int row);
    int Rows() const { return static_cast<int>(rows_.size()); }

    Line ComposeMelody(const Progression& chords, int bars, const MelodyStyle& style,
                       uint64_t seed) const;
    // Passing and neighbour notes in the long notes: the same tune, busier.
    Line Embellish(const Line& line, const Progression& chords) const;

    void Lead(int channel, int start, const Line& line, int sample, const LeadFx& fx,
              uint64_t seed);
    // Three-note chords as arpeggio (0xy), voice-led, in the given rhythm (one string a bar,
    // cycled); the lowest note at or above `low`.
    void Arpeggio(int channel, int start, int bars, const Progression& chords, int sample,
                  const std::vector<std::string>& rhythm, int low);
    // A held line of chord tones, each the nearest to the last (thirds and sevenths
    // preferred), swelling from `fromVolume` with volume slides.
    void Pad(int channel, int start, int bars, const Progression& chords, int sample, int low,
             int high, int fromVolume);
    void Bass(int channel, int start, int bars, const Progression& chords, int sample,
              const std::vector<std::string>& rhythm, int low);
    // Chords from baked chord samples in a rhythm (one string a bar, cycled): 'x' strikes,
    // '-' holds (a new chord on a held row strikes again), '.' stops; the root at or above
    // `low`.
    void Stabs(int channel, int start, int bars, const Progression& chords,
               const ChordSamples& samples, const std::vector<std::string>& rhythm, int low);
    // A broken chord, note by note: each character of a bar's string is a row, a digit the
    // chord tone to strike (0 root, 1 third, 2 fifth, 3 seventh or octave; 4-7 the same an
    // octave up), '-' holds, '.' stops the note. The root lies at or above `low`.
    void Figure(int channel, int start, int bars, const Progression& chords, int sample,
                const std::vector<std::string>& pattern, int low);
    // Walking bass: a quarter note a beat, the root on each chord's first beat and a half
    // step into the next root on its last, chord and scale tones between.
    void WalkingBass(int channel, int start, int bars, const Progression& chords, int sample,
                     int low, uint64_t seed);
    void Drums(int channel, int start, int bars, const DrumKit& kit, const DrumPart& part);

    Module Build() const;

    // Direct access for lines the writers above do not cover: a note of a MIDI pitch (a drum
    // at its own note) with the sample, an effect, and the chord under a row of a progression.
    void PutNote(int row, int channel, int midi, int sample);
    void PutFx(int row, int channel, int effect, int param);
    bool HasNote(int row, int channel) const;
    Cell& At(int row, int channel);
    const Chord& ChordAt(const Progression& chords, int row) const;
    // The chord tone `which` (0 root, 1 third, 2 fifth, 3 seventh) at or above `low`.
    int ChordTone(const Chord& chord, int which, int low) const;

private:
    struct ChordTones {
        std::vector<int> pcs;     // pitch classes, root first
        std::vector<int> degrees; // scale degrees 0..6, root first
        int alteredDegree = -1;   // the degree raised by a major third, or -1
    };
    ChordTones Tones(const Chord& chord) const;
    int StepPitch(int step, const Chord& chord) const;
    int StepAtOrAbove(int midi) const;
    bool IsChordStep(int step, const Chord& chord) const;

    std::string title_;
    Key key_;
    int speed_, bpm_;
    int swingLong_ = 0, swingShort_ = 0;
    int loopRow_ = 0;
    std::vector<Sample> samples_;
    std::vector<int> baseMidi_; // the MIDI pitch of note C-1, or -1 for a drum
    std::vector<int> drumNote_;
    std::vector<Row> rows_;
};

} // namespace content::sound
