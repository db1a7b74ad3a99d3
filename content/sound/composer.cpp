/*
 * Turns chord progressions, rhythm strings and seeds into rows of note and effect cells, then
 * packs the rows into a tracker module. Samples and a section have to be added before a writer
 * runs, because notes refer to sample numbers and rows must already exist. ComposeMelody returns
 * notes with rows relative to the section; Embellish may split them, and Lead places them at a
 * start row. Chords are resolved in the key current at the call, so a key change affects later
 * calls only. A cell has one effect slot, so a later effect replaces an earlier one; Build adds
 * the song-wide effects last.
 */
#include "content/sound/composer.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "content/common/rng.h"

namespace content::sound {
namespace {

// The % operator keeps the sign of `a`, so the second step brings the result into 0..m-1: Mod(-3,
// 12) is 9. Steps below the tonic and pitch differences below zero rely on this.
int Mod(int a, int m) { return ((a % m) + m) % m; }

// (row, length) of each note of a rhythm string.
std::vector<std::pair<int, int>> Onsets(const std::string& rhythm) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < static_cast<int>(rhythm.size()); ++i) {
        // A '-' that follows no 'x' or held note belongs to nothing and is skipped like a rest:
        // "x--.x-x-" gives (0,3), (4,2), (6,2).
        if (rhythm[static_cast<size_t>(i)] != 'x')
            continue;
        int end = i + 1;
        while (end < static_cast<int>(rhythm.size()) && rhythm[static_cast<size_t>(end)] == '-')
            ++end;
        out.emplace_back(i, end - i);
    }
    return out;
}

// The weight of a melodic move of `d` scale steps: steps first, then thirds; wide leaps rare.
double IntervalWeight(int d) {
    // Indexed by the size of the move: 0 repeats the note, 1 is a step, 2 a third, 7 the octave,
    // which weighs more than the sixth and seventh just before it.
    constexpr std::array<double, 8> w = {0.35, 1.0, 0.6, 0.3, 0.2, 0.08, 0.04, 0.1};
    const int a = std::abs(d);
    return a < static_cast<int>(w.size()) ? w[static_cast<size_t>(a)] : 0.0;
}

bool SameCells(const Pattern& a, const Pattern& b) {
    for (int r = 0; r < kRowsPerPattern; ++r)
        for (int c = 0; c < kChannels; ++c) {
            const Cell& x = a[static_cast<size_t>(r)][static_cast<size_t>(c)];
            const Cell& y = b[static_cast<size_t>(r)][static_cast<size_t>(c)];
            if (x.note != y.note || x.sample != y.sample || x.effect != y.effect ||
                x.param != y.param)
                return false;
        }
    return true;
}

// Puts an effect that belongs to the whole song (speed, jump) into a free effect slot of the
// row; when none is free it takes the place of the effect that matters least for one row (a
// vibrato, then a volume slide, then an arpeggio).
void PutGlobal(Row& row, int effect, int param, const std::string& what) {
    // The first pass (-1) looks for a free slot in any channel; later passes overwrite one effect
    // kind each. The non-zero parameter matters for 0x0, where a zero parameter means no arpeggio
    // at all. Slides into notes, set volumes and earlier speed commands are not displaced, so
    // speed and tempo can share a row in different channels.
    for (const int yielding : {-1, 0x4, 0xA, 0x0})
        for (Cell& cell : row)
            if (yielding < 0 ? cell.EffectFree() : cell.effect == yielding && cell.param != 0) {
                cell.effect = effect;
                cell.param = param;
                return;
            }
    throw std::runtime_error(what + ": no effect slot can take it");
}

} // namespace

Key MajorKey(int tonic) { return {tonic, {0, 2, 4, 5, 7, 9, 11}}; }
// The natural minor, with its seventh at 10. The raised leading note of a dominant chord comes
// from Chord::major, not from this scale.
Key MinorKey(int tonic) { return {tonic, {0, 2, 3, 5, 7, 8, 10}}; }
Key DorianKey(int tonic) { return {tonic, {0, 2, 3, 5, 7, 9, 10}}; }
Key MixolydianKey(int tonic) { return {tonic, {0, 2, 4, 5, 7, 9, 10}}; }

Song::Song(std::string title, Key key, int speed, int bpm)
    : title_(std::move(title)), key_(key), speed_(speed), bpm_(bpm) {}

int Song::Add(Instrument instrument, int volume) {
    instrument.sample.volume = volume;
    samples_.push_back(std::move(instrument.sample));
    // Stores the pitch that note 0 of the sample would sound, so PutNote only has to subtract it.
    // PutNote takes a negative entry as the mark of a drum.
    baseMidi_.push_back(instrument.c3Midi < 0 ? -1 : instrument.c3Midi - kC3);
    drumNote_.push_back(instrument.drumNote);
    // Sample numbers start at 1, so the new size is the new sample's number and lookups use
    // `sample - 1`. A 0 is left to mean "no sample", as in ChordSamples.
    return static_cast<int>(samples_.size());
}

void Song::Swing(int longSpeed, int shortSpeed) {
    // A long speed of 0 leaves swing off. With swing on, Build writes these two speeds and does
    // not use the constructor's speed.
    swingLong_ = longSpeed;
    swingShort_ = shortSpeed;
}

int Song::Section(int bars) {
    const int start = Rows();
    // Growing the vector can move its rows, so a reference obtained from At() must not be kept
    // across this call.
    rows_.resize(static_cast<size_t>(start + bars * kRowsPerBar));
    return start;
}

void Song::LoopTo(int row) {
    if (row % kRowsPerPattern != 0)
        throw std::runtime_error("the loop must start a pattern");
    // Stored as a row; Build divides it by the pattern length to get a position in the order list.
    // Row 0 stands for no jump.
    loopRow_ = row;
}

Cell& Song::At(int row, int channel) {
    if (row < 0 || row >= Rows() || channel < 0 || channel >= kChannels)
        throw std::runtime_error("row or channel outside the song");
    return rows_[static_cast<size_t>(row)][static_cast<size_t>(channel)];
}

void Song::PutNote(int row, int channel, int midi, int sample) {
    // The checked at() rejects a sample number of 0 or one past the last, by throwing
    // std::out_of_range.
    const int base = baseMidi_.at(static_cast<size_t>(sample - 1));
    // A drum ignores `midi` and uses its own note. For a tonal sample with base 48, MIDI 60
    // becomes note 12. The range test comes before the cell is touched, so a failed call leaves
    // the song unchanged.
    const int note = base < 0 ? drumNote_[static_cast<size_t>(sample - 1)] : midi - base;
    if (note < 0 || note >= kNoteCount)
        throw std::runtime_error(title_ + ": MIDI note " + std::to_string(midi) +
                                 " is outside the range of sample " + std::to_string(sample));
    Cell& cell = At(row, channel);
    cell.note = note;
    cell.sample = sample;
}

bool Song::HasNote(int row, int channel) const {
    // Unlike At(), a position outside the song answers false instead of throwing, so neighbouring
    // rows can be probed freely. A negative note marks a cell without one.
    return row >= 0 && row < Rows() && channel >= 0 && channel < kChannels &&
           rows_[static_cast<size_t>(row)][static_cast<size_t>(channel)].note >= 0;
}

int Song::ChordTone(const Chord& chord, int which, int low) const {
    const auto t = Tones(chord);
    // Asking for more tones than the chord has gives its last one, so the seventh of a plain triad
    // comes out as its fifth. The result lies in low..low+11.
    const int pc =
        t.pcs[static_cast<size_t>(std::min<int>(which, static_cast<int>(t.pcs.size()) - 1))];
    return low + Mod(pc - low, 12);
}

void Song::PutFx(int row, int channel, int effect, int param) {
    Cell& cell = At(row, channel);
    cell.effect = effect;
    cell.param = param;
}

Song::ChordTones Song::Tones(const Chord& chord) const {
    ChordTones t;
    const int count = chord.seventh ? 4 : 3;
    // The unraised root step is kept to measure the third against; the tonic is added only at the
    // end.
    const int root = key_.steps[static_cast<size_t>(Mod(chord.degree, 7))];
    for (int i = 0; i < count; ++i) {
        const int degree = Mod(chord.degree + 2 * i, 7);
        int pc = key_.steps[static_cast<size_t>(degree)];
        // Only a minor third is raised, so the flag changes nothing on a chord that is already
        // major. For degree 4 of a minor key on A (57), the steps 7, 10, 2 become 7, 11, 2, giving
        // pitch classes 4, 8, 11.
        if (i == 1 && chord.major && Mod(pc - root, 12) == 3) {
            ++pc;
            t.alteredDegree = degree;
        }
        t.pcs.push_back(Mod(key_.tonic + pc, 12));
        t.degrees.push_back(degree);
    }
    return t;
}

const Chord& Song::ChordAt(const Progression& chords, int row) const {
    int total = 0;
    for (const Chord& c : chords)
        total += c.beats * kRowsPerBeat;
    // The progression repeats for as long as rows are asked for, and row -1 falls in its last
    // chord. The returned reference points into `chords`; callers compare addresses to detect a
    // change, so two equal chords in a row still count as two.
    int r = Mod(row, total);
    for (const Chord& c : chords) {
        if (r < c.beats * kRowsPerBeat)
            return c;
        r -= c.beats * kRowsPerBeat;
    }
    return chords.front();
}

int Song::StepPitch(int step, const Chord& chord) const {
    const int degree = Mod(step, 7);
    // Subtracting the degree first makes the division exact below the tonic too: step -1 is degree
    // 6 in octave -1.
    const int octave = (step - degree) / 7;
    int midi = key_.tonic + 12 * octave + key_.steps[static_cast<size_t>(degree)];
    // Melody notes on the chord's raised third are raised with it, so they do not clash with the
    // accompaniment.
    if (Tones(chord).alteredDegree == degree)
        ++midi;
    return midi;
}

int Song::StepAtOrAbove(int midi) const {
    // Starts about an octave below the estimate and walks up, so rounding cannot overshoot the
    // answer. With a major key on 60 and MIDI 66, the search starts at -4 and stops at step 4,
    // which is 67.
    int step = (midi - key_.tonic) * 7 / 12 - 7;
    while (key_.tonic + 12 * ((step - Mod(step, 7)) / 7) +
               key_.steps[static_cast<size_t>(Mod(step, 7))] <
           midi)
        ++step;
    return step;
}

bool Song::IsChordStep(int step, const Chord& chord) const {
    const auto degrees = Tones(chord).degrees;
    return std::find(degrees.begin(), degrees.end(), Mod(step, 7)) != degrees.end();
}

Line Song::ComposeMelody(const Progression& chords, int bars, const MelodyStyle& style,
                         uint64_t seed) const {
    Rng rng(seed);
    const int lo = StepAtOrAbove(style.low);
    // The highest step whose pitch does not exceed `high`: for a major key on 60 and high 79, the
    // first step at or above 80 is 12, so `hi` is 11.
    const int hi = StepAtOrAbove(style.high + 1) - 1;
    const int mid = (lo + hi) / 2;
    const auto pick = [&](const std::vector<std::string>& list) -> const std::string& {
        return list[static_cast<size_t>(rng.Range(0, static_cast<int>(list.size()) - 1))];
    };
    // The three rhythms are drawn once, before any pitch, so each return of a block kind keeps its
    // rhythm. Reordering these draws would change the tune that a given seed yields.
    const std::string& motif = pick(style.motifs);
    const std::string& answer = pick(style.answers);
    const std::string& cadence = pick(style.cadences);

    enum class End { Free, Open, Home };
    // The next note: the weighted choice among nearby steps. Strong rows take chord tones;
    // weak rows also passing tones a step away. A leap is followed by a step back; the line
    // leans towards `target`. A phrase end lands on a chord tone (`Home`: the chord's root).
    int prev = mid;
    int prevMove = 0;
    int reprise = mid; // where the next phrase part starts: an answer leads back to the motif
    const auto choose = [&](int row, bool strong, End end, int target) {
        const Chord& chord = ChordAt(chords, row);
        const auto tones = Tones(chord);
        std::vector<int> cands;
        std::vector<double> weights;
        // `prev` stays within lo..hi, so at least the repeated note is a candidate as long as the
        // range is not empty.
        for (int s = std::max(lo, prev - 7); s <= std::min(hi, prev + 7); ++s) {
            const int d = s - prev;
            const bool chordTone = IsChordStep(s, chord);
            double w = IntervalWeight(d);
            // Phrase ends ignore the interval table and weigh by nearness alone. Home allows only
            // the root: 1/2 for one a step away, 1/3 for two. Open bars the root, so the phrase
            // stays unfinished; a chord tone one step away and two from `reprise` gets 1/2 / 2 =
            // 0.25.
            if (end == End::Home)
                w = Mod(s, 7) == tones.degrees[0] ? 1.0 / (1 + std::abs(d)) : 0.0;
            else if (end == End::Open) // near, and near where the motif will start again
                w = chordTone && Mod(s, 7) != tones.degrees[0]
                        ? 1.0 / (1 + std::abs(d)) / (1 + 0.5 * std::abs(s - reprise))
                        : 0.0;
            else if (strong)
                w *= chordTone ? 3.0 : 0.05;
            else
                w *= chordTone ? 1.0 : (std::abs(d) == 1 ? 1.2 : 0.05);
            // After a move of three or more steps, a turn back by one or two is favoured.
            // Following a leap up, a passing tone a step down on a weak row weighs 1.0 * 1.2 * 3.0
            // = 3.6, the same step up 0.18, before the pull towards the target.
            if (end == End::Free && std::abs(prevMove) >= 3 && d != 0)
                w *= (d > 0) != (prevMove > 0) && std::abs(d) <= 2 ? 3.0 : 0.15;
            if (end == End::Free && (target - prev) * d > 0)
                w *= 1.7;
            cands.push_back(s);
            weights.push_back(w);
        }
        // The index picked in `weights` selects from `cands`, so the two lists must grow together.
        const int s = cands[rng.Pick(weights)];
        prevMove = s - prev;
        prev = s;
        return s;
    };

    Line line;
    Line motifNotes;
    // Melodies are built in two-bar blocks, so an odd last bar stays empty. Eight bars give motif,
    // answer, motif again, cadence; two bars give the cadence alone.
    const int blocks = bars / 2;
    for (int b = 0; b < blocks; ++b) {
        const int base = b * 2 * kRowsPerBar;
        const bool last = b == blocks - 1;
        if (!last && b % 2 == 0 && !motifNotes.empty()) {
            // The motif again, an octave up or down if that starts it nearer the last note,
            // each strong note moved to the nearest chord tone if the harmony under it has
            // changed.
            const auto [low, high] =
                std::minmax_element(motifNotes.begin(), motifNotes.end(),
                                    [](const Note& x, const Note& y) { return x.step < y.step; });
            // An octave shift needs a spare step at both ends of the range, because the fitting
            // below may move a note by one. With a motif starting on step 4 and the last note on
            // 10, a shift of 7 starts on 11, one step away instead of six.
            int shift = 0;
            for (const int octave : {-7, 7})
                if (low->step + octave - 1 >= lo && high->step + octave + 1 <= hi &&
                    std::abs(motifNotes[0].step + octave - prev) <
                        std::abs(motifNotes[0].step + shift - prev))
                    shift = octave;
            for (Note n : motifNotes) {
                n.row += base;
                n.step += shift;
                const Chord& chord = ChordAt(chords, n.row);
                // Over a triad on degree 0, a 1 goes up to 2, while a 5 goes down to 4 because 6
                // is no chord tone. Weak notes keep their step and pass through.
                if (n.row % kRowsPerBeat == 0 && !IsChordStep(n.step, chord))
                    n.step += IsChordStep(n.step + 1, chord) && n.step + 1 <= hi ? 1 : -1;
                n.step = std::clamp(n.step, lo, hi);
                // Pitches are worked out again for weak notes too, since the new chord may raise a
                // degree that the old one did not.
                n.midi = StepPitch(n.step, chord);
                line.push_back(n);
            }
            // Hands the position on to the next block, while the cleared move keeps the leap rule
            // from reaching across the copied notes.
            prev = line.back().step;
            prevMove = 0;
            continue;
        }
        // Only open endings read this. An answer is drawn back to the motif's first note, so that
        // the repeat after it joins smoothly.
        reprise = b % 2 == 1 && !motifNotes.empty() ? motifNotes.front().step : mid + 2;
        const std::string& rhythm = last ? cadence : (b % 2 == 0 ? motif : answer);
        const auto onsets = Onsets(rhythm);
        const int target = last ? mid - 2 : (b % 2 == 0 ? mid + 2 : mid + 4);
        for (size_t i = 0; i < onsets.size(); ++i) {
            const auto [row, length] = onsets[i];
            const int at = base + row;
            const bool end = i + 1 == onsets.size();
            const End kind = !end ? End::Free : (last ? End::Home : End::Open);
            // A note held for a beat or more counts as strong even off the beat, because a long
            // dissonance would stand out.
            const bool strong = row % kRowsPerBeat == 0 || length >= kRowsPerBeat;
            // Each call advances the generator and the remembered last note, so it must run
            // exactly once per note, in order.
            const int step = choose(at, strong, kind, target);
            Note n{at, length, StepPitch(step, ChordAt(chords, at)), step};
            line.push_back(n);
            if (b == 0)
                motifNotes.push_back(n);
        }
    }
    return line;
}

Line Song::Embellish(const Line& line, const Progression& chords) const {
    Line out;
    for (size_t i = 0; i < line.size(); ++i) {
        const Note& a = line[i];
        const bool joined = i + 1 < line.size() && line[i + 1].row == a.row + a.length;
        // The 99 stands for "no adjoining note" and matches neither case below, so a note before a
        // rest or at the end stays whole.
        const int d = joined ? line[i + 1].step - a.step : 99;
        if (a.length >= 4 && a.length % 2 == 0 && (std::abs(d) == 2 || d == 0)) {
            const int half = a.length / 2;
            out.push_back({a.row, half, a.midi, a.step});
            // A repeated note gets the step above as its neighbour; a move of a third gets the
            // step between. Eight rows on step 4 leading to step 6 become four rows on 4 and four
            // on 5, so the total length and the next onset stay the same.
            const int step = d == 0 ? a.step + 1 : a.step + d / 2;
            const int row = a.row + half;
            out.push_back({row, half, StepPitch(step, ChordAt(chords, row)), step});
        } else {
            out.push_back(a);
        }
    }
    return out;
}

void Song::Lead(int channel, int start, const Line& line, int sample, const LeadFx& fx,
                uint64_t seed) {
    Rng rng(seed);
    for (size_t i = 0; i < line.size(); ++i) {
        const Note& n = line[i];
        const int row = start + n.row;
        PutNote(row, channel, n.midi, sample);
        const bool joined = i > 0 && line[i - 1].row + line[i - 1].length == n.row;
        // A slide joins a third to a fifth; wider leaps are sung, not swooped.
        const int leap = std::abs(n.midi - line[i - 1].midi);
        // Tone portamento glides from a pitch that is still sounding, so the notes must adjoin.
        // The chance is drawn last and only for notes that qualify, so the draws depend on the
        // line as well as the seed.
        const bool slide =
            joined && leap >= 3 && leap <= 7 && n.length >= 3 && rng.Chance(fx.portaChance);
        int held = 1;
        if (slide) {
            // The slide covers the note's first three rows; the zero parameter on the later two
            // continues at the same speed. `held` then keeps vibrato from overwriting them.
            PutFx(row, channel, kFxPorta, fx.portaSpeed);
            for (; held < std::min(n.length, 3); ++held)
                PutFx(row + held, channel, kFxPorta, 0);
        }
        // The last quarter fades: an 8-row note from its row 6, a 16-row one from row 12. Vibrato
        // gives way there, as both need the effect slot.
        const int fadeFrom = fx.fadeLong && n.length >= 8 ? n.length - n.length / 4 : n.length;
        for (int r = std::max(held, fx.vibratoDelay); r < n.length; ++r)
            PutFx(row + r, channel, r >= fadeFrom ? kFxVolumeSlide : kFxVibrato,
                  r >= fadeFrom ? 0x03 : fx.vibrato);
        const bool restAfter = i + 1 == line.size() || line[i + 1].row > n.row + n.length;
        // The cut goes on the row after the note, which does not exist when the line ends with the
        // song. Filling each section before appending the next therefore keeps this cut off the
        // next section's first row.
        if (restAfter && !fx.ring && row + n.length < Rows())
            PutFx(row + n.length, channel, kFxVolume, 0);
    }
}

void Song::Arpeggio(int channel, int start, int bars, const Progression& chords, int sample,
                    const std::vector<std::string>& rhythm, int low) {
    std::array<int, 3> voicing{};
    bool first = true;
    const Chord* current = nullptr;
    bool sounding = false;
    for (int r = 0; r < bars * kRowsPerBar; ++r) {
        const Chord& chord = ChordAt(chords, r);
        // Voicing an unchanged chord again gives the same result, since the present voicing scores
        // 0 against itself.
        if (&chord != current || r % (chord.beats * kRowsPerBeat) == 0) {
            // Three tones: the triad, or third, fifth and seventh over the bass's root. The
            // voicing with the least movement from the last one wins.
            const auto t = Tones(chord);
            const std::vector<int> pcs = chord.seventh
                                             ? std::vector<int>{t.pcs[1], t.pcs[2], t.pcs[3]}
                                             : std::vector<int>{t.pcs[0], t.pcs[1], t.pcs[2]};
            int best = 1 << 30;
            std::array<int, 3> bestVoicing{};
            for (int k = 0; k < 3; ++k) {
                std::array<int, 3> v{};
                // Each of the three tones takes a turn as the lowest, and every further tone is
                // the next one strictly above. With low 60, G major gives 67-71-74, 71-74-79 and
                // 62-67-71.
                v[0] = low + Mod(pcs[static_cast<size_t>(k)] - low, 12);
                for (int j = 1; j < 3; ++j)
                    v[static_cast<size_t>(j)] = v[static_cast<size_t>(j - 1)] + 1 +
                                                Mod(pcs[static_cast<size_t>((k + j) % 3)] -
                                                        v[static_cast<size_t>(j - 1)] - 1,
                                                    12);
                // The first chord is measured against low + 7, later ones voice by voice against
                // the last voicing. For that G major the sums are 11, 23 and 9, so 62-67-71 opens;
                // a tie goes to the earlier inversion.
                int score = 0;
                for (int j = 0; j < 3; ++j)
                    score +=
                        first
                            ? std::abs(v[static_cast<size_t>(j)] - (low + 7))
                            : std::abs(v[static_cast<size_t>(j)] - voicing[static_cast<size_t>(j)]);
                if (score < best) {
                    best = score;
                    bestVoicing = v;
                }
            }
            voicing = bestVoicing;
            first = false;
            current = &chord;
        }
        // The list must not be empty and each string needs 16 characters, one for each row of the
        // bar.
        const std::string& bar = rhythm[static_cast<size_t>((r / kRowsPerBar) % rhythm.size())];
        const char c = bar[static_cast<size_t>(r % kRowsPerBar)];
        const int row = start + r;
        // A held row strikes again at a chord change on the beat, because the arpeggio carries
        // only offsets and the base note has to move.
        const bool chordStart = r % kRowsPerBeat == 0 && &ChordAt(chords, r - 1) != current;
        if (c == 'x' || (chordStart && c == '-')) {
            PutNote(row, channel, voicing[0], sample);
            sounding = true;
        } else if (c == '.') {
            if (sounding)
                PutFx(row, channel, kFxVolume, 0);
            sounding = false;
            continue;
        }
        // The effect lasts for its own row, so held rows repeat it. The two offsets above the
        // lowest note share one byte: 62-67-71 gives 0x59. Both stay below 12, so each fits its
        // half.
        if (sounding)
            PutFx(row, channel, kFxArpeggio,
                  ((voicing[1] - voicing[0]) << 4) | (voicing[2] - voicing[0]));
    }
}

void Song::Pad(int channel, int start, int bars, const Progression& chords, int sample, int low,
               int high, int fromVolume) {
    const int target = samples_.at(static_cast<size_t>(sample - 1)).volume;
    int prev = (low + high) / 2;
    int held = -1;
    for (int r = 0; r < bars * kRowsPerBar; ++r) {
        const Chord& chord = ChordAt(chords, r);
        // Goes on only at a chord's first row; a held note needs nothing in between.
        if (r > 0 && &chord == &ChordAt(chords, r - 1))
            continue;
        const auto t = Tones(chord);
        int best = prev;
        double bestScore = 1e9;
        for (int m = low; m <= high; ++m)
            for (size_t i = 0; i < t.pcs.size(); ++i)
                if (Mod(m, 12) == t.pcs[i]) {
                    // Roots and fifths carry a handicap of 1.5 semitones. From 66 over C major,
                    // the third at 64 scores 2 and beats the nearer fifth at 67 with 2.5.
                    const double guide = i == 1 || i == 3 ? 0.0 : 1.5;
                    const double score = std::abs(m - prev) + guide;
                    if (score < bestScore) {
                        bestScore = score;
                        best = m;
                    }
                }
        prev = best;
        // A tone shared with the last chord sounds on without a new strike or swell.
        if (best == held)
            continue;
        held = best;
        const int row = start + r;
        PutNote(row, channel, best, sample);
        // The strike row's slot sets the starting volume, so the slides begin one row later.
        PutFx(row, channel, kFxVolume, fromVolume);
        // Up by 5 a row at speed 6 (one step a tick after the first).
        for (int v = fromVolume, k = 1; v < target && r + k < bars * kRowsPerBar; v += 5, ++k)
            PutFx(row + k, channel, kFxVolumeSlide, 0x10);
    }
}

void Song::Bass(int channel, int start, int bars, const Progression& chords, int sample,
                const std::vector<std::string>& rhythm, int low) {
    bool sounding = false;
    for (int r = 0; r < bars * kRowsPerBar; ++r) {
        const std::string& bar = rhythm[static_cast<size_t>((r / kRowsPerBar) % rhythm.size())];
        const char c = bar[static_cast<size_t>(r % kRowsPerBar)];
        const int row = start + r;
        if (c == '-')
            continue;
        if (c == '.') {
            if (sounding)
                PutFx(row, channel, kFxVolume, 0);
            sounding = false;
            continue;
        }
        const auto t = Tones(ChordAt(chords, r));
        // The root is placed in low..low+11, and the other letters are measured upwards from it,
        // so fifths and sevenths may lie above that octave.
        const int root = low + Mod(t.pcs[0] - low, 12);
        int midi = root;
        switch (std::tolower(c)) {
        case 'o': midi = root + 12; break;
        case 'f': midi = root + Mod(t.pcs[2] - t.pcs[0], 12); break;
        case 't': midi = root + Mod(t.pcs[1] - t.pcs[0], 12); break;
        // A chord without a seventh of its own gets the minor seventh, 10 semitones.
        case 's': midi = root + (t.pcs.size() > 3 ? Mod(t.pcs[3] - t.pcs[0], 12) : 10); break;
        case 'a': {
            // Looks one beat ahead, so the letter leads somewhere only in a chord's last beat. The
            // note is a semitone below the coming root, or above it where that would pass `low`:
            // with both at 36, 35 becomes 37.
            const auto next = Tones(ChordAt(chords, r + kRowsPerBeat));
            midi = low + Mod(next.pcs[0] - low, 12) - 1;
            if (midi < low)
                midi += 2;
            break;
        }
        default: break;
        }
        PutNote(row, channel, midi, sample);
        // A slide needs a sounding note to start from; after silence the capital plays as a plain
        // strike.
        if (std::isupper(static_cast<unsigned char>(c)) && sounding)
            PutFx(row, channel, kFxPorta, 0x40);
        sounding = true;
    }
}

void Song::Stabs(int channel, int start, int bars, const Progression& chords,
                 const ChordSamples& samples, const std::vector<std::string>& rhythm, int low) {
    const Chord* current = nullptr;
    bool sounding = true; // what the section before left playing is stopped too
    for (int r = 0; r < bars * kRowsPerBar; ++r) {
        const std::string& bar = rhythm[static_cast<size_t>((r / kRowsPerBar) % rhythm.size())];
        const char c = bar[static_cast<size_t>(r % kRowsPerBar)];
        const Chord& chord = ChordAt(chords, r);
        // Updated on silent rows too, so a chord change during a rest does not trigger a late
        // strike on a held row.
        const bool changed = &chord != current;
        current = &chord;
        if (c == '.') {
            if (sounding)
                PutFx(start + r, channel, kFxVolume, 0);
            sounding = false;
            continue;
        }
        if (c != 'x' && !(c == '-' && changed && r > 0 && sounding))
            continue;
        sounding = true;
        const auto t = Tones(chord);
        const int third = Mod(t.pcs[1] - t.pcs[0], 12);
        const int fifth = Mod(t.pcs[2] - t.pcs[0], 12);
        const int seventh = t.pcs.size() > 3 ? Mod(t.pcs[3] - t.pcs[0], 12) : -1;
        const int triad = third == 4 ? samples.major : samples.minor;
        int sample = triad;
        // The intervals pick the quality: a major third with a minor seventh (4, 10) is dominant,
        // a fifth of 6 with that seventh half-diminished. Without a half-diminished sample the
        // minor seventh stands in, and after that the triad.
        if (seventh == 10 && third == 4)
            sample = samples.dominant;
        else if (seventh == 10 && fifth == 6)
            sample = samples.halfDiminished ? samples.halfDiminished : samples.minor7;
        else if (seventh == 10)
            sample = samples.minor7;
        else if (seventh == 11)
            sample = samples.major7;
        if (sample == 0)
            sample = triad;
        PutNote(start + r, channel, ChordTone(chord, 0, low), sample);
    }
}

void Song::Figure(int channel, int start, int bars, const Progression& chords, int sample,
                  const std::vector<std::string>& pattern, int low) {
    bool sounding = true;
    for (int r = 0; r < bars * kRowsPerBar; ++r) {
        const std::string& bar = pattern[static_cast<size_t>((r / kRowsPerBar) % pattern.size())];
        const char c = bar[static_cast<size_t>(r % kRowsPerBar)];
        const int row = start + r;
        if (c == '.') {
            if (sounding)
                PutFx(row, channel, kFxVolume, 0);
            sounding = false;
            continue;
        }
        if (c >= '0' && c <= '7')
            sounding = true;
        if (c < '0' || c > '7')
            continue;
        const Chord& chord = ChordAt(chords, r);
        const int d = c - '0';
        const int root = ChordTone(chord, 0, low);
        int midi = root;
        // Digits 3 and 7 need this case because ChordTone would give a triad's fifth instead.
        // Other tones are lifted above the root: with low 48 and a root of 55, the fifth comes
        // back as 50 and is played at 62.
        if (d % 4 == 3 && !chord.seventh)
            midi = root + 12;
        else if (d % 4 != 0)
            midi = root + Mod(ChordTone(chord, d % 4, low) - root, 12);
        PutNote(row, channel, midi + 12 * (d / 4), sample);
    }
}

void Song::WalkingBass(int channel, int start, int bars, const Progression& chords, int sample,
                       int low, uint64_t seed) {
    Rng rng(seed);
    // A range of an octave and a fifth leaves the approach notes above the next root room to fit.
    const int high = low + 19;
    int prev = -1;
    for (int beat = 0; beat < bars * 4; ++beat) {
        const int r = beat * kRowsPerBeat;
        const Chord& chord = ChordAt(chords, r);
        const Chord& next = ChordAt(chords, r + kRowsPerBeat);
        const auto t = Tones(chord);
        const bool chordStart = r == 0 || &ChordAt(chords, r - 1) != &chord;
        const bool lastBeat = &next != &chord;
        std::vector<int> cands;
        if (chordStart) {
            cands.push_back(low + Mod(t.pcs[0] - low, 12));
        } else if (lastBeat) {
            // Offers semitone neighbours of the next root in two octaves. With low 36 and that
            // root at 36, 35 drops out and 37, 47 and 49 remain.
            const int root = low + Mod(Tones(next).pcs[0] - low, 12);
            for (const int m : {root - 1, root + 1, root + 11, root + 13})
                if (m >= low && m <= high)
                    cands.push_back(m);
        } else {
            // Inner beats take chord tones within seven semitones of the last note and exclude
            // that note, so the line keeps moving.
            for (int m = low; m <= high; ++m) {
                const bool tone = std::find(t.pcs.begin(), t.pcs.end(), Mod(m, 12)) != t.pcs.end();
                if (tone && std::abs(m - prev) <= 7 && m != prev)
                    cands.push_back(m);
            }
        }
        if (cands.empty())
            cands.push_back(low + Mod(t.pcs[0] - low, 12));
        // The nearest candidates are the likeliest: a walk, not a jump.
        std::vector<double> w;
        for (const int m : cands)
            w.push_back(prev < 0 ? 1.0 : 1.0 / (1 + std::abs(m - prev)));
        prev = cands[rng.Pick(w)];
        PutNote(start + r, channel, prev, sample);
    }
}

void Song::Drums(int channel, int start, int bars, const DrumKit& kit, const DrumPart& part) {
    for (int b = 0; b < bars; ++b) {
        // Bars 8, 16 and so on and the last bar are fills, but an opening bar takes precedence: a
        // one-bar section with both plays `first`.
        const bool fill = !part.fill.empty() && (b % 8 == 7 || b == bars - 1);
        const std::string& bar =
            b == 0 && !part.first.empty()
                ? part.first
                : (fill ? part.fill : part.bars[static_cast<size_t>(b) % part.bars.size()]);
        for (int i = 0; i < kRowsPerBar; ++i) {
            const auto hit = kit.find(bar[static_cast<size_t>(i)]);
            // A character that the kit does not define leaves the row alone, which is how rests
            // are written.
            if (hit == kit.end())
                continue;
            const int row = start + b * kRowsPerBar + i;
            PutNote(row, channel, 0, hit->second.sample);
            // Volume and roll compete for one effect slot, so a hit with its own volume does not
            // roll. The retrigger count has to fit the low four bits, 1 to 15.
            if (hit->second.volume >= 0)
                PutFx(row, channel, kFxVolume, hit->second.volume);
            else if (hit->second.retrigger > 0)
                PutFx(row, channel, kFxExtended, 0x90 | hit->second.retrigger);
        }
    }
}

Module Song::Build() const {
    // Working on a copy leaves the song as it was, so it can be extended and built again.
    std::vector<Row> rows = rows_;
    if (rows.empty())
        throw std::runtime_error(title_ + ": empty song");
    // Rounds up: 80 rows make two patterns, the second one partly filled.
    const size_t patterns = (rows.size() + kRowsPerPattern - 1) / kRowsPerPattern;
    const bool partial = rows.size() % kRowsPerPattern != 0;
    // The speed is set on every second row, so one of those rows without a slot to yield makes the
    // build fail. Without swing, speed 6 and tempo 125 are the ProTracker defaults and need no
    // command.
    if (swingLong_ > 0)
        for (size_t r = 0; r < rows.size(); r += 2)
            PutGlobal(rows[r], kFxSpeed, r % 4 == 0 ? swingLong_ : swingShort_, title_ + ", swing");
    else if (speed_ != 6)
        PutGlobal(rows[0], kFxSpeed, speed_, title_ + ", speed");
    // Speed and tempo share one command: values below 0x20 set the speed, higher ones the tempo.
    if (bpm_ != 125)
        PutGlobal(rows[0], kFxSpeed, bpm_, title_ + ", tempo");
    // The jump or break goes on the last written row, before padding, so the empty rows are not
    // played. A jump leaves the pattern by itself and makes the break unnecessary. The order list
    // has one entry per 64 rows, so the loop row divided by 64 is its position there.
    if (loopRow_ != 0)
        PutGlobal(rows.back(), kFxJump, loopRow_ / kRowsPerPattern, title_ + ", loop jump");
    else if (partial)
        PutGlobal(rows.back(), kFxBreak, 0, title_ + ", pattern break");
    rows.resize(patterns * kRowsPerPattern);

    Module m;
    m.title = title_;
    m.samples = samples_;
    for (size_t p = 0; p < patterns; ++p) {
        Pattern pattern;
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(p * kRowsPerPattern),
                    kRowsPerPattern, pattern.begin());
        int index = -1;
        // The song-wide effects are already in the rows, so a first pattern with a tempo command
        // stays separate from a repeat that differs only in that.
        for (size_t i = 0; i < m.patterns.size() && index < 0; ++i)
            if (SameCells(m.patterns[i], pattern))
                index = static_cast<int>(i);
        if (index < 0) {
            index = static_cast<int>(m.patterns.size());
            m.patterns.push_back(pattern);
        }
        // Orders keep the playing sequence, with one entry per 64 rows even when the pattern is
        // shared.
        m.orders.push_back(index);
    }
    return m;
}

} // namespace content::sound
