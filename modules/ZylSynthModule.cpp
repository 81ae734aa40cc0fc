/*
 * Wraps a ZylSynth as a module with one audio output pin and one MIDI input pin, and creates both
 * pins and the gain program parameter in initialise. Each process call keeps the gain it read
 * until the parameter epoch moves, then takes the buffers on the first cable of each pin and hands
 * them to render. Render synthesises, ramps the gain, limits and marks an all-zero block, in that
 * order. One block's gain becomes the start of the next block's ramp, so a gain change glides
 * across one buffer instead of stepping.
 */
#include "modules/ZylSynthModule.h"

#include "framework/ZylLinkParameterSet.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "framework/ZylParameterSet.h"
#include "framework/ZylValue.h"
#include "modules/ZylGainDomain.h"
#include "modules/ZylSynth.h"
#include "modules/ZylSynthDomainSet.h"

namespace
{
// These indices follow the order in which initialise adds the pins: the audio output first, the
// MIDI input second.
constexpr int kAudioOutPin = 0;
constexpr int kMidiInPin = 1;
} // namespace

ZylSynthModule::ZylSynthModule(ZylModuleContainer* owner) : ZylModule(owner, kModuleId, L"")
{
}

ZylSynthModule::~ZylSynthModule()
{
    // The sink is added only at the end of initialise, so a module that was never initialised has
    // no sink to remove.
    if (isInitialised())
        removeParameterSink(this, false);
}

void ZylSynthModule::initialise()
{
    ZylModule::initialise();
    addPin(std::make_unique<ZylPin<ZylAudioCable>>(false, true));
    addPin(std::make_unique<ZylPin<ZylMidiCable>>(true, false));
    synth = std::make_unique<ZylSynth>();
    // Starting at 0 makes the first rendered block fade in from silence to the parameter's gain,
    // for example from 0 to 0.65 for a factor of 1.
    previousGain = 0.0f;
    registerInModuleMap();
    domainSet = adoptDomainSet(std::make_unique<ZylSynthDomainSet>());
    createProgramParameter(kGainParameterId, takeHostAutomationIndex(), domainSet->getGainDomain());
    setCurrentProgram(0);
    registerParameters(getContainer()->getParameterMap());
    addParameterSink(this, false);
}

ZylParameter* ZylSynthModule::getGainParameter() const
{
    auto* program = getProgramParameters();
    return program != nullptr ? program->getParameterById(kGainParameterId) : nullptr;
}

ZylPin<ZylAudioCable>* ZylSynthModule::getAudioOutPin() const
{
    return getPinOfKind<ZylAudioCable>(kAudioOutPin);
}

ZylPin<ZylMidiCable>* ZylSynthModule::getMidiInPin() const
{
    return getPinOfKind<ZylMidiCable>(kMidiInPin);
}

ZylModule* ZylSynthModule::getTransportModule() const
{
    return getContainer()->getModule(kTransportModuleId);
}

ZylSynthDomainSet* ZylSynthModule::getDomainSet() const
{
    return domainSet;
}

float ZylSynthModule::getGain() const
{
    auto* parameter = getGainParameter();
    if (parameter == nullptr)
        return 0.0f;
    const juce::ScopedLock sl(parameter->getLock());
    auto* value = parameter->getValueObject();
    // A stored factor of 0.5 gives 0.325; a missing value object gives 0.
    return value != nullptr ? static_cast<float>(value->getData()) * kGainScale : 0.0f;
}

void ZylSynthModule::prepareToPlay(double sampleRate, int blockSize)
{
    // The synthesiser stops every note under its lock before it takes a new rate, and does
    // nothing for an unchanged one.
    if (synth != nullptr && sampleRate > 0.0)
        synth->setCurrentPlaybackSampleRate(sampleRate);
    // This runs whatever the rate: a rate of 0 or below leaves the limiter's timing as it was but
    // still puts the limiter back at rest.
    limiter.prepare(sampleRate);
    ZylModule::prepareToPlay(sampleRate, blockSize);
}

void ZylSynthModule::releaseResources()
{
    if (synth != nullptr)
        synth->allNotesOff(0, false);
    ZylModule::releaseResources();
}

void ZylSynthModule::processPendingReset()
{
    if (isResetPending() && synth != nullptr)
        synth->allNotesOff(0, true);
    ZylModule::processPendingReset();
}

void ZylSynthModule::process(int /*numSamples*/)
{
    // The gain, read again only once the parameter epoch moved: an idle block reads no parameter.
    if (gainReading.isDue())
        blockGain = getGain();
    const float gain = blockGain;
    auto* audioPin = getAudioOutPin();
    auto* midiPin = getMidiInPin();
    auto* audioCable = audioPin != nullptr ? audioPin->getFirstCable() : nullptr;
    auto* midiCable = midiPin != nullptr ? midiPin->getFirstCable() : nullptr;
    auto* audio = audioCable != nullptr ? audioCable->getBuffer() : nullptr;
    auto* midi = midiCable != nullptr ? midiCable->getBuffer() : nullptr;

    if (synth != nullptr && audio != nullptr)
        render(*synth, *audio, midi != nullptr ? *midi : noMidi, previousGain, gain, false);
    // This is recorded even when no audio cable was found, so the next rendered block ramps from
    // the current gain and not from an older one.
    previousGain = gain;
}

void ZylSynthModule::render(ZylSynth& synthesiser, juce::AudioSampleBuffer& output,
                            juce::MidiBuffer& midi, float startGain, float endGain, bool add)
{
    if (!add)
        output.clear();
    // A buffer with no channels returns before the limiter and keepAlive run.
    if (output.getNumChannels() <= 0)
        return;
    const int length = output.getNumSamples();
    // With no voice sounding and no note arriving the synthesiser would add nothing: an idle
    // block does not walk the voices.
    if (!midi.isEmpty() || !synthesiser.isSilent())
        synthesiser.renderNextBlock(output, midi, 0, length);
    // The same ramp goes over the whole length of every channel, so all channels share one gain
    // curve before the linked limiter sees them.
    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        output.applyGainRamp(channel, 0, length, startGain, endGain);
    // The voices of overlapping chords sum with no headroom: the output never passes -1 dBFS.
    limiter.process(output);
    keepAlive(output);
}

void ZylSynthModule::keepAlive(juce::AudioSampleBuffer& buffer)
{
    if (buffer.getNumChannels() <= 0 || buffer.getNumSamples() <= 0)
        return;
    float largest = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        largest = std::max(largest, buffer.getMagnitude(channel, 0, buffer.getNumSamples()));
    // The comparison is exact: a block whose largest magnitude is 1e-30 is left as rendered.
    if (largest == 0.0f)
        buffer.setSample(0, 0, kKeepAliveSample);
}
