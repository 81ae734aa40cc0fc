/*
 * Checks the peak limiter by feeding it synthetic signals built from per-channel, per-frame
 * functions, cut into blocks of several sizes, each size through a freshly prepared limiter.
 * Signals at or below the threshold must pass unchanged to the bit. Loud ones must peak just under
 * the threshold, with one gain shared by both channels, identical output for every block size and
 * no heap allocation during process. After a burst the gain must climb back smoothly to exactly 1
 * at a pace set in seconds, and prepare must put it straight back to 1.
 */
#include "modules/ZylPeakLimiter.h"
#include "tests/TestAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
// Default rate; 20000 frames is about 0.45 s at it.
constexpr double kLimiterRate = 44100.0;
constexpr int kLimiterFrames = 20000;
// Block sizes the signals are cut into: one sample, odd sizes, the device's and far larger.
const std::vector<int> kLimiterBlockSizes { 1, 7, 512, 4096, kLimiterFrames };

// A signal: channel, frame -> sample.
using LimiterSignal = std::function<float(int, int)>;

// Unit sine at frame/rate seconds, starting from 0.
float limiterSine(int frame, double hz, double rate = kLimiterRate)
{
    return static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * hz * frame / rate));
}

// Fills every channel and frame by calling signal(channel, frame).
juce::AudioSampleBuffer limiterBuffer(int channels, int frames, const LimiterSignal& signal)
{
    juce::AudioSampleBuffer buffer(channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            buffer.setSample(c, i, signal(c, i));
    return buffer;
}

// The buffer through a freshly prepared limiter, in blocks of blockSize samples.
juce::AudioSampleBuffer limited(const juce::AudioSampleBuffer& input, int blockSize,
                                double rate = kLimiterRate)
{
    ZylPeakLimiter limiter;
    limiter.prepare(rate);
    // A copy is processed in place, so input stays unchanged for comparison.
    juce::AudioSampleBuffer output(input);
    std::vector<float*> channels(static_cast<size_t>(output.getNumChannels()));
    // The last block is shortened to what is left: 20000 in blocks of 7 ends with a block of 1,
    // since 2857 × 7 = 19999.
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // Pointers are rebuilt per block, offset by start in each channel.
        for (int c = 0; c < output.getNumChannels(); ++c)
            channels[static_cast<size_t>(c)] = output.getWritePointer(c, start);
        limiter.process(channels.data(), output.getNumChannels(),
                        std::min(blockSize, output.getNumSamples() - start));
    }
    return output;
}

// Compares raw float bits, so 0.0 and −0.0 count as different and only an exact pass-through
// matches; b needs at least a's channels and samples.
bool limiterSameBits(const juce::AudioSampleBuffer& a, const juce::AudioSampleBuffer& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp(a.getReadPointer(c), b.getReadPointer(c),
                        sizeof(float) * static_cast<size_t>(a.getNumSamples())) != 0)
            return false;
    return true;
}

// Largest absolute sample over all channels in [start, start + length); a negative length means up
// to the buffer's end.
float limiterPeak(const juce::AudioSampleBuffer& buffer, int start = 0, int length = -1)
{
    if (length < 0)
        length = buffer.getNumSamples() - start;
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = start; i < start + length; ++i)
            peak = std::max(peak, std::abs(buffer.getSample(c, i)));
    return peak;
}

struct LimiterCase
{
    std::string name;
    int channels;
    LimiterSignal signal;
};
} // namespace

// Whatever stays at or below -1 dBFS leaves the limiter bit for bit, in blocks of any size.
TEST(ZylPeakLimiter, SignalsAtOrBelowTheThresholdPassBitForBit)
{
    const float t = ZylPeakLimiter::kThreshold;
    // Every case stays at or below t in magnitude, including exactly ±t and values around 1e-37
    // that must also come through untouched.
    const std::vector<LimiterCase> cases {
        { "silence", 2, [](int, int) { return 0.0f; } },
        { "stereo sine at 0.89", 2, [](int c, int i) { return 0.89f * limiterSine(i, c == 0 ? 440.0 : 330.0); } },
        { "both sides at the threshold, opposite signs", 2, [t](int c, int) { return c == 0 ? t : -t; } },
        { "a square at the threshold, mono", 1, [t](int, int i) { return (i / 50) % 2 == 0 ? t : -t; } },
        { "tiny values", 2, [](int c, int i) { return (i % 3 - 1) * (c + 1) * 1.0e-37f; } },
    };
    for (const auto& c : cases)
    {
        const auto input = limiterBuffer(c.channels, kLimiterFrames, c.signal);
        // Each block size runs through its own freshly prepared limiter.
        for (int blockSize : kLimiterBlockSizes)
            EXPECT_TRUE(limiterSameBits(limited(input, blockSize), input)) << c.name << ", blocks of " << blockSize;
    }
}

// Signals far above full scale come out at most at the threshold and at least near it, with one
// gain on all channels, the same bits whatever the block size, and no heap call.
TEST(ZylPeakLimiter, LoudSignalsComeOutAtTheThresholdWithOneGainForAllChannels)
{
    const std::vector<LimiterCase> cases {
        { "stereo sine at +6 dBFS", 2, [](int c, int i) { return 2.0f * limiterSine(i, c == 0 ? 440.0 : 550.0); } },
        { "a square at 4, mono", 1, [](int, int i) { return (i / 30) % 2 == 0 ? 4.0f : -4.0f; } },
        { "one spike of 100 in silence", 2, [](int c, int i) { return i == 5000 ? (c == 0 ? 100.0f : -50.0f) : 0.0f; } },
        { "a loud left beside a quiet right", 2,
          [](int c, int i) { return c == 0 ? 3.0f * limiterSine(i, 110.0) : 0.3f * limiterSine(i, 1000.0); } },
        { "a chord swelling to +10 dBFS", 2,
          [](int c, int i) {
              // Linear ramp from 0 to 3.2 over the buffer; dividing the three-sine sum by 3 keeps
              // the chord within ±swell.
              const float swell = 3.2f * static_cast<float>(i) / kLimiterFrames;
              return swell * (limiterSine(i, 261.6 + c) + limiterSine(i, 329.6) + limiterSine(i, 392.0)) / 3.0f;
          } },
        { "a burst, then quiet", 2,
          [](int c, int i) { return (i < 3000 ? 1.5f : 0.4f) * limiterSine(i, c == 0 ? 220.0 : 221.0); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto input = limiterBuffer(c.channels, kLimiterFrames, c.signal);
        // Blocks of one sample give the reference that every other block size must match bit for
        // bit.
        const auto output = limited(input, kLimiterBlockSizes.front());
        const float peak = limiterPeak(output);
        EXPECT_LE(peak, 1.0f);
        // The 1e-6 relative slack allows float rounding at the threshold; the next check asks the
        // peak to come within 0.1% of it, so loud parts are not pulled far below it.
        EXPECT_LE(peak, ZylPeakLimiter::kThreshold * (1.0f + 1.0e-6f));
        EXPECT_GE(peak, ZylPeakLimiter::kThreshold * 0.999f);

        // Linked: where both sides carry signal they took the same gain.
        for (int i = 0; i < kLimiterFrames && c.channels == 2; ++i)
        {
            const float left = input.getSample(0, i), right = input.getSample(1, i);
            // Frames where either side is near zero are skipped, since the output-to-input ratio
            // there is dominated by rounding.
            if (std::abs(left) > 1.0e-3f && std::abs(right) > 1.0e-3f)
            {
                ASSERT_NEAR(output.getSample(0, i) / left, output.getSample(1, i) / right, 1.0e-5f) << "frame " << i;
            }
        }

        for (int blockSize : kLimiterBlockSizes)
            EXPECT_TRUE(limiterSameBits(limited(input, blockSize), output)) << "blocks of " << blockSize;

        ZylPeakLimiter limiter;
        limiter.prepare(kLimiterRate);
        auto again = input;
        // The counter starts after the copy into again, so only allocations inside process are
        // counted.
        const zyltest::ScopedAllocationCounter counter;
        limiter.process(again);
        EXPECT_EQ(counter.getAllocations(), 0);
    }
}

// After a burst the gain comes back smoothly, at the same pace in seconds at any rate, and once
// back a quiet signal passes bit for bit again; preparing brings it back at once.
TEST(ZylPeakLimiter, TheGainReturnsSmoothlyToExactlyOneAndPrepareResetsIt)
{
    std::vector<double> secondsToRest;
    for (double rate : { 44100.0, 192000.0 })
    {
        SCOPED_TRACE(rate);
        // 0.1 s of a +6 dBFS sine, 4410 frames at 44.1 kHz and 19200 at 192 kHz, then a 0.5 sine
        // for the rest of the 2 s.
        const int burst = static_cast<int>(0.1 * rate);
        const int frames = static_cast<int>(2.0 * rate);
        const auto input = limiterBuffer(2, frames, [&](int, int i) {
            return (i < burst ? 2.0f : 0.5f) * limiterSine(i, 200.0, rate);
        });
        ZylPeakLimiter limiter;
        limiter.prepare(rate);
        auto output = input;
        float previousGain = 0.0f;
        int restFrame = -1;
        for (int i = 0; i < frames; ++i)
        {
            float* frame[] = { output.getWritePointer(0, i), output.getWritePointer(1, i) };
            // One frame per call, so the gain can be read after every sample.
            limiter.process(frame, 2, 1);
            if (i >= burst)
            {
                ASSERT_GE(limiter.getGain(), previousGain) << "frame " << i;
                // The per-frame rise bound scales with 44100/rate: 1e-3 at 44.1 kHz and about
                // 2.3e-4 at 192 kHz, the same rise per second.
                ASSERT_LT(limiter.getGain() - previousGain, 1.0e-3f * 44100.0 / rate) << "frame " << i;
                // The first frame whose gain is exactly 1.0f marks the rest point.
                if (restFrame < 0 && limiter.getGain() == 1.0f)
                    restFrame = i;
            }
            previousGain = limiter.getGain();
        }
        ASSERT_GT(restFrame, 0);
        const double restSeconds = (restFrame - burst) / rate;
        EXPECT_GT(restSeconds, 0.05);
        EXPECT_LT(restSeconds, 1.5);
        secondsToRest.push_back(restSeconds);
        // Over the first 50 ms after the burst the 0.5 sine stays under 0.4, so the gain is still
        // below 0.8 at its peaks.
        EXPECT_LT(limiterPeak(output, burst, static_cast<int>(0.05 * rate)), 0.4f);
        // From the rest frame to the end, the output bits equal the input bits.
        for (int c = 0; c < 2; ++c)
            EXPECT_EQ(std::memcmp(output.getReadPointer(c, restFrame), input.getReadPointer(c, restFrame),
                                  sizeof(float) * static_cast<size_t>(frames - restFrame)),
                      0);

        // Prepared again right after a burst, the limiter starts at rest.
        auto loud = limiterBuffer(2, 512, [](int, int i) { return 3.0f * limiterSine(i, 100.0); });
        limiter.process(loud);
        ASSERT_LT(limiter.getGain(), 1.0f);
        // prepare must put the gain straight back to 1, so the quiet block after it passes
        // unchanged.
        limiter.prepare(rate);
        EXPECT_EQ(limiter.getGain(), 1.0f);
        const auto quiet = limiterBuffer(2, 512, [](int, int i) { return 0.5f * limiterSine(i, 100.0); });
        auto passed = quiet;
        limiter.process(passed);
        EXPECT_TRUE(limiterSameBits(passed, quiet));
    }
    ASSERT_EQ(secondsToRest.size(), 2u);
    // The rest times at the two rates agree within 10%, so recovery is set in seconds, not frames.
    EXPECT_NEAR(secondsToRest[1] / secondsToRest[0], 1.0, 0.1);
}
