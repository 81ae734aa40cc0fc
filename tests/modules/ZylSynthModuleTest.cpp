/*
 * Tests for the built-in test synth module and its gain domain. A single module lives in a
 * container for the whole suite, with a 2-channel audio cable on its output pin and a MIDI cable
 * on its input pin. SetUp returns it to a known state before each test: no voices, prepared at
 * 44.1 kHz, default gain, and one block already run. Tests either drive it through runBlock, which
 * places events at sample 0, processes one block and empties the MIDI buffer, or call render
 * directly on a separate ZylSynth built from an in-memory zip bank.
 */
#include "framework/ZylAudioCable.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylMidiCable.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "framework/ZylParameterSet.h"
#include "framework/ZylValue.h"
#include "modules/ZylGainDomain.h"
#include "modules/ZylSamplerVoice.h"
#include "modules/ZylSynth.h"
#include "modules/ZylSynthDomainSet.h"
#include "modules/ZylSynthModule.h"
#include "tests/TestHelpers.h"
#include "tests/modules/ZylSynthTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace
{
// Used as the cable buffer length, the prepareToPlay block size and the length of every
// processBlock, so a gain ramp spans exactly 512 samples.
constexpr int kSynthBlock = 512;

// One synth module with the shipped bank, built once for the suite (the tables are costly), with
// an audio and a MIDI cable plugged into its pins.
class SynthModule : public ::testing::Test
{
protected:
    // The cable buffers are allocated before the pins are connected, so the module only ever sees
    // cables that already have a buffer. The output buffer is 2 channels by 512 samples.
    static void SetUpTestSuite()
    {
        container = std::make_unique<ZylModuleContainer>();
        module = std::make_unique<ZylSynthModule>(container.get());
        module->initialise();
        audio = std::make_unique<ZylAudioCable>();
        midi = std::make_unique<ZylMidiCable>();
        audio->setBuffer(std::make_unique<juce::AudioSampleBuffer>(2, kSynthBlock));
        midi->setBuffer(std::make_unique<juce::MidiBuffer>());
        module->getAudioOutPin()->connect(audio.get());
        module->getMidiInPin()->connect(midi.get());
    }

    // The module is destroyed before the container it was constructed with.
    static void TearDownTestSuite()
    {
        module.reset();
        container.reset();
        audio.reset();
        midi.reset();
    }

    // The module is shared by every test, so leftover state is undone here. Notes are cut without
    // a tail and the module is re-prepared. The closing block makes the module's previous gain
    // equal the default, so a test's first block does not ramp from an earlier test's gain.
    void SetUp() override
    {
        module->getSynth()->allNotesOff(0, false);
        module->prepareToPlay(44100.0, kSynthBlock);
        setGainIndex(ZylGainDomain::kDefaultIndex);
        runBlock();
    }

    static ZylGainDomain* gainDomain() { return module->getDomainSet()->getGainDomain(); }

    // The module reacts to a parameter change through a delivered message. Draining the queue
    // ensures getGain reflects the new index before the caller checks it.
    static void setGainIndex(int index)
    {
        module->getGainParameter()->setValueObject(gainDomain()->getValues()[static_cast<size_t>(index)],
                                                   kCauseUser, false, true);
        zyltest::drainMessageQueue();
    }

    static juce::AudioSampleBuffer& output() { return *audio->getBuffer(); }

    // One block with the given events; the MIDI buffer is emptied afterwards, as its pin is
    // cleared every block.
    static void runBlock(const std::vector<juce::MidiMessage>& events = {})
    {
        // Every event is placed at sample offset 0.
        for (const auto& event : events)
            midi->getBuffer()->addEvent(event, 0);
        module->processBlock(kSynthBlock);
        midi->getBuffer()->clear();
    }

    // Voices still in their release phase count as active.
    static int activeVoices()
    {
        int count = 0;
        for (int i = 0; i < module->getSynth()->getNumVoices(); ++i)
            count += module->getSynth()->getVoice(i)->isVoiceActive() ? 1 : 0;
        return count;
    }

    static bool isPlaying(int note)
    {
        for (int i = 0; i < module->getSynth()->getNumVoices(); ++i)
            if (module->getSynth()->getVoice(i)->getCurrentlyPlayingNote() == note)
                return true;
        return false;
    }

    // Static so that the costly bank tables are built once. Any state a test leaves behind is
    // carried into the next test unless SetUp resets it.
    static std::unique_ptr<ZylModuleContainer> container;
    static std::unique_ptr<ZylSynthModule> module;
    static std::unique_ptr<ZylAudioCable> audio;
    static std::unique_ptr<ZylMidiCable> midi;
};
std::unique_ptr<ZylModuleContainer> SynthModule::container;
std::unique_ptr<ZylSynthModule> SynthModule::module;
std::unique_ptr<ZylAudioCable> SynthModule::audio;
std::unique_ptr<ZylMidiCable> SynthModule::midi;

// Channel 1 at full velocity.
juce::MidiMessage noteOn(int note)
{
    return juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(127));
}
} // namespace

// Index i ≥ 1 maps to -38 + 0.5·(i-1) dB. For example, i = 77 gives 0 dB (factor 1), and i = 69
// gives -4 dB (factor about 0.631). Index 0 holds a factor of exactly 0.
TEST(ZylGainDomain, HoldsMinusInfinityThenHalfDecibelSteps)
{
    ZylSynthDomainSet set;
    auto* domain = set.getGainDomain();
    ASSERT_EQ(set.getDomains().size(), 1u);
    EXPECT_EQ(domain->getShortName(), L"Gain");
    EXPECT_EQ(domain->getName(), L"Synth Gain");
    EXPECT_EQ(domain->getDescription(), L"Output volume level of built-in test synth");
    EXPECT_EQ(domain->getControlType(), 1);
    const auto& values = domain->getValues();
    ASSERT_EQ(values.size(), 78u);
    EXPECT_EQ(values[0]->getName(), L"-oo dB");
    EXPECT_EQ(values[0]->getData(), 0.0);
    EXPECT_EQ(values[1]->getName(), L"-38.0 dB");
    EXPECT_EQ(values[2]->getName(), L"-37.5 dB");
    EXPECT_EQ(values[77]->getName(), L"0.0 dB");
    EXPECT_EQ(domain->getDefaultValue(), values[69]);
    EXPECT_EQ(values[69]->getName(), L"-4.0 dB");
    for (size_t i = 1; i < values.size(); ++i)
    {
        const double db = -38.0 + 0.5 * static_cast<double>(i - 1);
        EXPECT_DOUBLE_EQ(values[i]->getData(), std::pow(10.0, db / 20.0)) << i;
        EXPECT_EQ(values[i]->getId(), static_cast<int>(i));
        EXPECT_EQ(values[i]->getIndex(), static_cast<int>(i));
        EXPECT_NEAR(values[i]->getPosition(), static_cast<float>(i) / 78.0f, 1e-5f);
        EXPECT_EQ(values[i]->getLabel(), values[i]->getName());
    }
}

TEST_F(SynthModule, IsModule8000WithItsPinsAndOneGainParameterPerProgram)
{
    EXPECT_EQ(module->getId(), 8000);
    EXPECT_EQ(container->getModule(8000), module.get());
    EXPECT_EQ(module->getTransportModule(), nullptr);
    ASSERT_EQ(module->getPins().size(), 2u);
    // The audio output is kept between blocks and cleared only on reset. The MIDI input is cleared
    // every block and left alone on reset.
    EXPECT_FALSE(module->getAudioOutPin()->isClearedEachBlock());
    EXPECT_TRUE(module->getAudioOutPin()->isClearedOnReset());
    EXPECT_TRUE(module->getMidiInPin()->isClearedEachBlock());
    EXPECT_FALSE(module->getMidiInPin()->isClearedOnReset());

    auto* gain = module->getGainParameter();
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->getName(), L"Gain");
    EXPECT_EQ(gain->getAutomationIndex(), 0);
    EXPECT_EQ(gain->getDomain(), gainDomain());
    // Every program's parameter set carries the gain under id 0.
    for (auto* program : module->getPrograms())
        ASSERT_NE(program->getParameterById(0), nullptr);
    EXPECT_EQ(module->getSynth()->getNumSounds(), 10);
    EXPECT_EQ(module->getSynth()->getNumVoices(), 64);
}

// The module's gain is the step's factor times 0.65. For the default step, -4 dB gives 0.631 ×
// 0.65 ≈ 0.4101.
TEST_F(SynthModule, EveryGainStepGivesItsFactorTimes065)
{
    const auto& values = gainDomain()->getValues();
    for (size_t i = 0; i < values.size(); ++i)
    {
        setGainIndex(static_cast<int>(i));
        EXPECT_FLOAT_EQ(module->getGain(), static_cast<float>(values[i]->getData()) * 0.65f) << i;
    }
    setGainIndex(0);
    EXPECT_EQ(module->getGain(), 0.0f);
    setGainIndex(77);
    EXPECT_FLOAT_EQ(module->getGain(), 0.65f);
    setGainIndex(ZylGainDomain::kDefaultIndex);
    EXPECT_NEAR(module->getGain(), 0.4101f, 1e-4f);
}

// The first block still ramps down from the default gain set in SetUp. Only the second block,
// where previous and current gain are both 0, is truly silent.
TEST_F(SynthModule, SilentBlocksCarryTheKeepAliveSample)
{
    // At "-oo dB" a sounding note renders silence too.
    setGainIndex(0);
    runBlock({ noteOn(60) });
    runBlock();
    EXPECT_EQ(output().getSample(0, 0), 0.0001f);
    // The keep-alive marker is zeroed so that the magnitude check covers only the rendered audio.
    output().setSample(0, 0, 0.0f);
    EXPECT_EQ(output().getMagnitude(0, kSynthBlock), 0.0f);

    // A block that sounds keeps its own first sample.
    setGainIndex(77);
    // The first block at index 77 ramps up from 0. The second block runs at a steady 0.65.
    runBlock();
    runBlock();
    EXPECT_GT(output().getMagnitude(0, 0, kSynthBlock), 0.01f);
}

// Blocks without MIDI skip the voices while none sounds; a note started outside the blocks (the
// synthesiser's own noteOn, from any thread) still sounds from the next block on, and the
// synthesiser counts as silent again once its last voice has ended.
TEST_F(SynthModule, IdleBlocksSkipTheVoicesYetANoteFromOutsideSoundsInTheNextBlock)
{
    auto* synth = module->getSynth();
    // With no MIDI and no voice left after SetUp, this block takes the idle path.
    runBlock();
    ASSERT_TRUE(synth->isSilent());
    EXPECT_EQ(output().getSample(0, 0), 0.0001f);

    synth->noteOn(1, 60, 1.0f);
    EXPECT_FALSE(synth->isSilent());
    runBlock();
    runBlock();
    EXPECT_GT(output().getMagnitude(0, 0, kSynthBlock), 0.01f);
    EXPECT_FALSE(synth->isSilent());

    // Released, the note fades over blocks that still render it, then the synth is silent.
    synth->allNotesOff(0, true);
    // The 2000-block cap ends the loop even if a voice never finishes its release.
    int blocks = 0;
    for (; blocks < 2000 && activeVoices() > 0; ++blocks)
    {
        EXPECT_FALSE(synth->isSilent()) << "block " << blocks;
        runBlock();
    }
    ASSERT_EQ(activeVoices(), 0);
    EXPECT_GT(blocks, 0);
    EXPECT_TRUE(synth->isSilent());
    runBlock();
    EXPECT_EQ(output().getSample(0, 0), 0.0001f);
    output().setSample(0, 0, 0.0f);
    EXPECT_EQ(output().getMagnitude(0, kSynthBlock), 0.0f);
}

// The bank holds a constant 1.0 sample with zero attack, played at its root note. The voice's
// output is therefore the ramp itself: rendering from gain 0 to 0.65 gives sample i = 0.65·i/512,
// so i = 256 yields 0.325.
TEST_F(SynthModule, GainChangeRampsAcrossTheNextBlock)
{
    // A constant sample at full level shows the ramp itself.
    juce::AudioSampleBuffer ones(1, 44100);
    juce::FloatVectorOperations::fill(ones.getWritePointer(0), 1.0f, ones.getNumSamples());
    const std::string xml = "<soundBank type=\"sampler\" attackTime=\"0\"><sounds>"
                            "<sound name=\"dc\" rootMidiNote=\"60\" firstMidiNote=\"0\" lastMidiNote=\"127\"/>"
                            "</sounds></soundBank>";
    const auto zip = zyltest::makeZip({ { "_metadata.xml", zyltest::textBlock(xml) },
                                        { "dc.wav", zyltest::makeWav(ones, 44100.0) } });
    // The stream reads from zip, which outlives the synth built from it.
    juce::MemoryInputStream stream(zip, false);
    ZylSynth constant(stream);

    juce::AudioSampleBuffer buffer(2, kSynthBlock);
    juce::MidiBuffer events;
    events.addEvent(noteOn(60), 0);
    module->render(constant, buffer, events, 0.0f, 0.65f, false);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kSynthBlock; ++i)
            EXPECT_NEAR(buffer.getSample(c, i), 0.65f * static_cast<float>(i) / kSynthBlock, 1e-5f) << i;

    // The module ramps from the gain of its previous block to the current one.
    setGainIndex(0);
    // Note 69 sounds at gain 0. After the switch to index 77 the next block ramps from 0, so its
    // first 16 samples stay under 0.02 while its last 64 exceed 0.1.
    runBlock({ noteOn(69) });
    EXPECT_EQ(module->getPreviousGain(), 0.0f);
    setGainIndex(77);
    runBlock();
    EXPECT_FLOAT_EQ(module->getPreviousGain(), 0.65f);
    EXPECT_LT(output().getMagnitude(0, 0, 16), 0.02f);
    EXPECT_GT(output().getMagnitude(0, kSynthBlock - 64, 64), 0.1f);
}

// A glissando of triads at the top gain, a new chord every three blocks while the earlier ones
// still ring out in their release: the voices sum far above full scale unless the output is
// limited. The blocks stay loud all the same.
TEST_F(SynthModule, OverlappingChordsAtFullGainNeverPassFullScale)
{
    setGainIndex(77);
    float loudest = 0.0f;
    int loudestBlock = -1;
    // Roots run from 36 to 84 in steps of 2, giving 25 triads of three blocks each, 75 blocks in
    // all. Each new chord releases the previous one (root - 2), which keeps ringing in its
    // release.
    for (int root = 36, block = 0; root <= 84; root += 2)
    {
        std::vector<juce::MidiMessage> events;
        if (root > 36)
            for (int interval : { 0, 4, 7 })
                events.push_back(juce::MidiMessage::noteOff(1, root - 2 + interval));
        for (int interval : { 0, 4, 7 })
            events.push_back(noteOn(root + interval));
        runBlock(events);
        for (int repeat = 0; repeat < 3; ++repeat, ++block)
        {
            if (repeat > 0)
                runBlock();
            for (int c = 0; c < output().getNumChannels(); ++c)
            {
                const auto range = output().findMinMax(c, 0, kSynthBlock);
                // The peak is the larger of |min| and max, so negative excursions count too.
                const float peak = std::max(-range.getStart(), range.getEnd());
                if (peak > loudest)
                    std::tie(loudest, loudestBlock) = std::make_tuple(peak, block);
            }
        }
    }
    EXPECT_LE(loudest, 1.0f) << "block " << loudestBlock;
    EXPECT_GT(loudest, 0.8f);
}

// Below -1 dBFS the output is the synthesiser's own, bit for bit: a sine at 0.89 played at its
// own pitch through the module's render, against the same bank rendered by a synthesiser alone.
TEST_F(SynthModule, AQuietSignalPassesBitForBit)
{
    // 441 Hz at 44.1 kHz gives a 100-sample period. 0.89 is about -1.01 dBFS.
    juce::AudioSampleBuffer sine(1, 44100);
    for (int i = 0; i < sine.getNumSamples(); ++i)
        sine.setSample(0, i, 0.89f * static_cast<float>(std::sin(2.0 * juce::MathConstants<double>::pi * 441.0 * i / 44100.0)));
    const std::string xml = "<soundBank type=\"sampler\" attackTime=\"0\"><sounds>"
                            "<sound name=\"sine\" rootMidiNote=\"60\" firstMidiNote=\"0\" lastMidiNote=\"127\"/>"
                            "</sounds></soundBank>";
    const auto zip = zyltest::makeZip({ { "_metadata.xml", zyltest::textBlock(xml) },
                                        { "sine.wav", zyltest::makeWav(sine, 44100.0) } });
    // Two streams and two synths, so the module's render and the reference each own a voice with
    // identical state.
    juce::MemoryInputStream stream(zip, false), referenceStream(zip, false);
    ZylSynth quiet(stream), reference(referenceStream);

    juce::AudioSampleBuffer rendered(2, kSynthBlock), expected(2, kSynthBlock);
    for (int block = 0; block < 40; ++block)
    {
        juce::MidiBuffer events, referenceEvents;
        if (block == 0)
        {
            events.addEvent(noteOn(60), 0);
            referenceEvents.addEvent(noteOn(60), 0);
        }
        // Gain 1.0 at both ends means no ramp and no scaling.
        module->render(quiet, rendered, events, 1.0f, 1.0f, false);
        expected.clear();
        reference.renderNextBlock(expected, referenceEvents, 0, kSynthBlock);
        // This guards that the reference really sounds near the sine's level. Block 0 has a lower
        // bound than the later blocks.
        ASSERT_GT(expected.getMagnitude(0, kSynthBlock), block == 0 ? 0.5f : 0.85f);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kSynthBlock; ++i)
                ASSERT_EQ(rendered.getSample(c, i), expected.getSample(c, i))
                    << "block " << block << ", channel " << c << ", sample " << i;
    }
}

TEST_F(SynthModule, TheSixtyFifthNoteStealsAVoice)
{
    std::vector<juce::MidiMessage> notes;
    // 65 note-ons for notes 3 through 67, all at sample 0, against 64 voices.
    for (int note = 3; note < 3 + 65; ++note)
        notes.push_back(noteOn(note));
    runBlock(notes);
    EXPECT_EQ(activeVoices(), 64);
    EXPECT_TRUE(isPlaying(67)); // the newest note sounds
    EXPECT_TRUE(isPlaying(3));  // the lowest note is protected
    EXPECT_FALSE(isPlaying(4)); // the oldest unprotected note gave its voice
}

TEST_F(SynthModule, SampleRateChangesStopNotesAndReachTheVoices)
{
    runBlock({ noteOn(60) });
    // The same rate with a different block size leaves the sounding note alone.
    module->prepareToPlay(44100.0, 256);
    EXPECT_EQ(activeVoices(), 1);

    module->prepareToPlay(48000.0, kSynthBlock);
    EXPECT_EQ(activeVoices(), 0);
    for (int i = 0; i < module->getSynth()->getNumVoices(); ++i)
        EXPECT_EQ(module->getSynth()->getVoice(i)->getSampleRate(), 48000.0);
    EXPECT_EQ(module->getSynth()->getSampleRate(), 48000.0);
}

TEST_F(SynthModule, StopCutsNotesWhileAResetLetsThemFade)
{
    runBlock({ noteOn(60), noteOn(64) });
    // releaseResources stops the voices at once, with no release phase.
    module->releaseResources();
    EXPECT_EQ(activeVoices(), 0);

    runBlock({ noteOn(60), noteOn(64) });
    // The reset is only marked pending by the message. It takes effect in the next processed
    // block.
    container->getResetParameter()->sendMessage(kResetCommand);
    zyltest::drainMessageQueue();
    ASSERT_TRUE(module->isResetPending());
    runBlock();
    EXPECT_FALSE(module->isResetPending());
    EXPECT_EQ(activeVoices(), 2);
    for (int i = 0; i < module->getSynth()->getNumVoices(); ++i)
    {
        // The shipped bank's voices are sampler voices.
        if (auto* voice = dynamic_cast<ZylSamplerVoice*>(module->getSynth()->getVoice(i)); voice->isVoiceActive())
        {
            EXPECT_TRUE(voice->isInReleasePhase());
        }
    }
    // The release lasts 0.7 s of the table: note 64 reads its table (centred on 69) slower,
    // so it takes 0.7 * 2^(5/12) s, 81 blocks.
    for (int block = 0; block < 82; ++block)
        runBlock();
    EXPECT_EQ(activeVoices(), 0);
}

TEST_F(SynthModule, ABlockWithoutCablesRendersNothing)
{
    // With both cables gone, processBlock still moves the previous gain to the current one.
    module->getAudioOutPin()->disconnect(audio.get());
    module->getMidiInPin()->disconnect(midi.get());
    setGainIndex(77);
    module->processBlock(kSynthBlock);
    EXPECT_FLOAT_EQ(module->getPreviousGain(), 0.65f);

    // Audio without MIDI: sounding notes play on.
    module->getAudioOutPin()->connect(audio.get());
    module->getSynth()->noteOn(1, 69, 1.0f);
    module->processBlock(kSynthBlock);
    EXPECT_GT(output().getMagnitude(0, 0, kSynthBlock), 0.01f);
    // The MIDI cable is reconnected because the module and its pins are shared with later tests.
    module->getMidiInPin()->connect(midi.get());
}
