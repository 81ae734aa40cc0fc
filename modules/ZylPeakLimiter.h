#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The last stage of the synthesiser's output: keeps every sample at or below -1 dBFS, so that
// chords stacking up in their releases never clip the sound card.
//
// A peak limiter without look-ahead: one gain for all channels (linked, so the stereo image
// stays put), taken down at once on the sample that would pass the threshold to exactly what
// brings it there, held for a bass cycle, then let back up with a smooth release. While the gain
// is at rest every sample at or below the threshold passes untouched, bit for bit; a block
// that stays below it is not even multiplied.
//
// Real time: process allocates nothing, takes no lock and keeps no denormal state; its result
// does not depend on how the signal is cut into blocks, of any size.
class ZylPeakLimiter
{
public:
    // -1 dBFS, the highest magnitude that leaves the limiter.
    static constexpr float kThreshold = 0.891250938f;
    // After the last sample that asked for less gain, the gain holds this long: a cycle of a
    // note down to 50 Hz, so that a steady low note is not modulated within its own waveform.
    static constexpr double kHoldSeconds = 0.02;
    // Then it returns to 1 with this time constant.
    static constexpr double kReleaseSeconds = 0.06;

    ZylPeakLimiter() noexcept;

    // Sets the hold and release for the rate (rates of 0 or below keep the previous one; the
    // start is 44100 Hz) and resets.
    void prepare(double sampleRate) noexcept;
    // Back at rest: gain 1, nothing held.
    void reset() noexcept;

    // Limits every sample of every channel of the buffer in place.
    void process(juce::AudioSampleBuffer& buffer) noexcept;
    void process(float* const* channels, int numChannels, int numSamples) noexcept;

    // The gain the last sample took, 1 at rest.
    float getGain() const noexcept { return 1.0f - reduction; }

private:
    // 1 minus the gain, 0 at rest.
    float reduction = 0.0f;
    int holdLeft = 0;
    int holdSamples = 0;
    // The share of the gain's distance from 1 that remains after one sample of release.
    float releaseFactor = 0.0f;
};
