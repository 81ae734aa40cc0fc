#include "modules/ZylPeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kStartRate = 44100.0;
// Below this the gain, 1 minus the reduction, is 1 to a float's precision: the reduction stops
// there rather than decaying on towards denormals.
constexpr float kRestReduction = 1.0e-7f;
} // namespace

ZylPeakLimiter::ZylPeakLimiter() noexcept
{
    prepare(kStartRate);
}

void ZylPeakLimiter::prepare(double sampleRate) noexcept
{
    if (sampleRate > 0.0)
    {
        holdSamples = static_cast<int>(std::lround(kHoldSeconds * sampleRate));
        releaseFactor = static_cast<float>(std::exp(-1.0 / (kReleaseSeconds * sampleRate)));
    }
    reset();
}

void ZylPeakLimiter::reset() noexcept
{
    reduction = 0.0f;
    holdLeft = 0;
}

void ZylPeakLimiter::process(juce::AudioSampleBuffer& buffer) noexcept
{
    process(buffer.getArrayOfWritePointers(), buffer.getNumChannels(), buffer.getNumSamples());
}

void ZylPeakLimiter::process(float* const* channels, int numChannels, int numSamples) noexcept
{
    if (numChannels <= 0 || numSamples <= 0)
        return;
    // At rest, a block that stays at or below the threshold leaves every sample as it is.
    if (reduction == 0.0f)
    {
        float peak = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax(channels[c], numSamples);
            peak = std::max({ peak, -range.getStart(), range.getEnd() });
        }
        if (peak <= kThreshold)
            return;
    }

    // The state is the reduction, 1 minus the gain: released as a gain close to 1 it would stall
    // a float step short of 1, where the release's steps become smaller than the gain's precision.
    float down = reduction;
    int hold = holdLeft;
    // The gain for a sample whose largest magnitude over the channels is peak.
    const auto gainFor = [&down, &hold, this](float peak) noexcept
    {
        if (hold > 0)
        {
            --hold;
        }
        else if (down > 0.0f)
        {
            down *= releaseFactor;
            if (down < kRestReduction)
                down = 0.0f;
        }
        float gainNow = 1.0f - down;
        // Instant attack: exactly the gain that brings this sample to the threshold.
        if (peak * gainNow > kThreshold)
        {
            gainNow = kThreshold / peak;
            down = 1.0f - gainNow;
            hold = holdSamples;
        }
        return gainNow;
    };

    // Stereo, the synthesiser's layout, has a loop of its own: about three times as fast as the
    // loop over any number of channels.
    if (numChannels == 2)
    {
        float* left = channels[0];
        float* right = channels[1];
        for (int i = 0; i < numSamples; ++i)
        {
            const float gainNow = gainFor(std::max(std::abs(left[i]), std::abs(right[i])));
            left[i] *= gainNow;
            right[i] *= gainNow;
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            float peak = 0.0f;
            for (int c = 0; c < numChannels; ++c)
                peak = std::max(peak, std::abs(channels[c][i]));
            const float gainNow = gainFor(peak);
            for (int c = 0; c < numChannels; ++c)
                channels[c][i] *= gainNow;
        }
    }
    reduction = down;
    holdLeft = hold;
}
