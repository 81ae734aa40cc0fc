/*
 * Tests the MIDI buffer helpers and the MIDI input module of an input group. The MidiInput fixture
 * builds a transport and an input group over a fake port backend offering "Port A" and "Port B".
 * It takes the group's first input module and wires its out, keyboard and thru pins to cables that
 * own fresh buffers. It prepares everything at kRate and kBlock and activates the module; the
 * destructor undoes this in reverse. Tests change the source, channel and transport state through
 * parameters, then drain the message queue so queued work lands before block() runs process under
 * the container's callback lock.
 */
#include "framework/ZylDomain.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylMidiCable.h"
#include "framework/ZylMidiKeyboardCable.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "modules/ZylMidiBufferOperations.h"
#include "modules/ZylMidiInputDeviceManager.h"
#include "modules/ZylMidiInputGroupModule.h"
#include "modules/ZylMidiInputModule.h"
#include "modules/ZylTransportDomainSet.h"
#include "modules/ZylTransportModule.h"
#include "modules/ZylTransportStateDomain.h"
#include "tests/TestHelpers.h"
#include "tests/modules/ZylFakeMidiPortBackend.h"
#include "tests/modules/ZylMidiTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
// The sample rate behind the sync arithmetic below: at 120 bpm a quarter lasts 0.5 s, which is
// 24000 samples, and a sixteenth is 6000 samples.
constexpr double kRate = 48000.0;
// Passed to both prepareToPlay calls and to every process call, so a block covers sample positions
// 0 to 511.
constexpr int kBlock = 512;

struct MidiInput : ::testing::Test
{
    // The port names are set before the group is built over the backend. The cables get their
    // buffers before activate(), and the final drain handles whatever the setup queued before a
    // test starts.
    MidiInput()
    {
        backend.inputNames = { "Port A", "Port B" };
        transport = std::make_unique<ZylTransportModule>(&container);
        transport->initialise();
        // Right after initialise the transport's timer is stopped; tests that need a transport
        // block run processBlock themselves under the callback lock.
        transport->stopTimer();
        group = std::make_unique<ZylMidiInputGroupModule>(&container, &backend);
        group->initialise();
        input = group->getInputModule(0);
        input->getMidiOutPin()->connect(&hostCable);
        input->getKeyboardPin()->connect(&keyboardCable);
        input->getMidiThruPin()->connect(&thruCable);
        hostCable.setBuffer(std::make_unique<juce::MidiBuffer>());
        keyboardCable.setBuffer(std::make_unique<juce::MidiKeyboardState>());
        thruCable.setBuffer(std::make_unique<juce::MidiBuffer>());
        transport->prepareToPlay(kRate, kBlock);
        group->prepareToPlay(kRate, kBlock);
        input->activate();
        zyltest::drainMessageQueue();
    }

    // Deactivates before disconnecting the pins, and resets the group before the transport, then
    // drains once more so nothing queued by the test outlives the fixture.
    ~MidiInput() override
    {
        input->deactivate();
        input->getMidiOutPin()->disconnect(&hostCable);
        input->getKeyboardPin()->disconnect(&keyboardCable);
        input->getMidiThruPin()->disconnect(&thruCable);
        group.reset();
        transport.reset();
        zyltest::drainMessageQueue();
    }

    // The index is a position in the parameter's domain value list, such as kSourceNone or
    // kFirstPortSource; it is not range-checked here. The change is made with the user cause, and
    // the drain lets the work it queues run.
    static void select(ZylParameter* parameter, int index)
    {
        parameter->setValueObject(parameter->getDomain()->getValues()[static_cast<size_t>(index)],
                                  kCauseUser, false, true);
        zyltest::drainMessageQueue();
    }

    // Takes a pointer to one of the state domain's getters, for example
    // &ZylTransportStateDomain::getArmed, and sets the value it returns on the transport's state
    // parameter.
    void setTransportState(ZylValue* (ZylTransportStateDomain::*which)() const noexcept)
    {
        auto* states = transport->getDomainSet()->getStateDomain();
        transport->getStateParameter()->setValueObject((states->*which)(), kCauseUser, false, true);
        zyltest::drainMessageQueue();
    }

    // The same buffer carries host MIDI in and the module's output back, so tests fill it before
    // block() and read the result from it afterwards.
    juce::MidiBuffer& host() { return *hostCable.getBuffer(); }

    void block()
    {
        // Holds the lock the container gives for its callback while processing, as the tests also
        // do around transport->processBlock.
        const juce::ScopedLock lock(container.getCallbackLock());
        input->process(kBlock);
    }

    ZylFakeMidiPortBackend backend;
    ZylModuleContainer container;
    std::unique_ptr<ZylTransportModule> transport;
    std::unique_ptr<ZylMidiInputGroupModule> group;
    ZylMidiInputModule* input = nullptr;
    ZylMidiCable hostCable;
    ZylMidiKeyboardCable keyboardCable;
    ZylMidiCable thruCable;
};
} // namespace

// The length argument bounds positions to 0..511, so the note off at 512 is dropped by every copy.
TEST(ZylMidiBufferOperations, CopiesFilterRemapAndDropLateEvents)
{
    juce::MidiBuffer src;
    src.addEvent(juce::MidiMessage::noteOn(3, 60, (juce::uint8) 90), 0);
    src.addEvent(juce::MidiMessage::noteOn(5, 62, (juce::uint8) 90), 10);
    src.addEvent(juce::MidiMessage::midiClock(), 20);
    src.addEvent(juce::MidiMessage::noteOff(3, 60), 511);
    src.addEvent(juce::MidiMessage::noteOff(5, 62), 512);

    juce::MidiBuffer onChannel;
    // Channel filtering keeps the clock, which has no channel, and drops both channel 5 events: 3
    // events remain, at positions 0, 20 and 511.
    copyMidiOnChannel(src, onChannel, 3, 512);
    auto events = zyltest::eventsOf(onChannel);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_TRUE(events[0].second.isNoteOn() && events[0].second.getChannel() == 3);
    EXPECT_TRUE(events[1].second.isMidiClock());
    EXPECT_EQ(events[1].first, 20);
    EXPECT_TRUE(events[2].second.isNoteOff() && events[2].first == 511);

    juce::MidiBuffer toChannel;
    toChannel.addEvent(juce::MidiMessage::midiStart(), 0); // dst is appended to, not cleared
    // Every channel message is rewritten to channel 16 and appended after the midiStart already
    // there: 1 + 4 (positions 0, 10, 20, 511) = 5.
    copyMidiToChannel(src, toChannel, 16, 512);
    events = zyltest::eventsOf(toChannel);
    ASSERT_EQ(events.size(), 5u);
    EXPECT_TRUE(events[0].second.isMidiStart());
    EXPECT_EQ(events[1].second.getChannel(), 16);
    EXPECT_EQ(events[2].second.getChannel(), 16);
    EXPECT_EQ(events[2].second.getNoteNumber(), 62);
    EXPECT_TRUE(events[3].second.isMidiClock());
    EXPECT_EQ(events[4].second.getChannel(), 16);

    juce::MidiBuffer off;
    // One all-notes-off per channel 1..16, all at position 0, in channel order.
    addAllNotesOff(off);
    events = zyltest::eventsOf(off);
    ASSERT_EQ(events.size(), 16u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(events[static_cast<size_t>(i)].second.isAllNotesOff());
        EXPECT_EQ(events[static_cast<size_t>(i)].second.getChannel(), i + 1);
        EXPECT_EQ(events[static_cast<size_t>(i)].first, 0);
    }
}

// Compares raw bytes with a buffer built event by event with addEvent, so each copy must keep
// exactly the order addEvent gives events at equal positions, system exclusive included.
TEST(ZylMidiBufferOperations, CopiesLeaveTheBytesAddEventWouldLeaveEqualPositionsInOrder)
{
    // Dense input: several events at each position, a long system exclusive among them.
    juce::MidiBuffer src;
    const juce::uint8 sysex[] = { 0xF0, 0x7D, 1, 2, 3, 4, 5, 0xF7 };
    for (int i = 0; i < 600; ++i)
    {
        // Three events per position (i / 3 gives positions 0..199) on channels 1..4 in turn; for i
        // = 0, 97, ..., 582 a system exclusive goes in just before that position's note.
        const int channel = 1 + i % 4;
        const int position = i / 3;
        if (i % 97 == 0)
            src.addEvent(sysex, static_cast<int>(sizeof(sysex)), position);
        src.addEvent(i % 2 == 0 ? juce::MidiMessage::noteOn(channel, i % 128, (juce::uint8) 90)
                                : juce::MidiMessage::noteOff(channel, i % 128),
                     position);
    }
    // Takes dst by value so each start buffer stays untouched. It keeps each source event with
    // from <= position < to whose keep accepts it (keep may edit the message), and adds it at
    // position + delta.
    const auto reference = [&src](juce::MidiBuffer dst, int from, int to, int delta,
                                  const std::function<bool(juce::MidiMessage&)>& keep) {
        for (const auto metadata : src)
        {
            auto message = metadata.getMessage();
            if (metadata.samplePosition >= from && metadata.samplePosition < to && keep(message))
                dst.addEvent(message, metadata.samplePosition + delta);
        }
        return dst;
    };
    // System exclusive has no channel: the filter keeps it, and the remap below leaves it as it
    // is.
    const auto onChannel3 = [](juce::MidiMessage& m) { return m.isSysEx() || m.getChannel() == 3; };
    const auto toChannel9 = [](juce::MidiMessage& m) {
        if (!m.isSysEx())
            m.setChannel(9);
        return true;
    };
    const auto all = [](juce::MidiMessage&) { return true; };

    juce::MidiBuffer empty;
    juce::MidiBuffer earlier; // dst already holds events at and before the copied ones
    earlier.addEvent(juce::MidiMessage::midiStart(), 0);
    earlier.addEvent(juce::MidiMessage::midiClock(), 40);
    juce::MidiBuffer later = earlier; // and after them
    later.addEvent(juce::MidiMessage::midiStop(), 150);

    // Starting from empty, from events at 0 and 40 (at or before copied ones), and with one more
    // at 150 (after some), checks that copies merge into existing content just as addEvent would.
    for (const auto* start : { &empty, &earlier, &later })
    {
        SCOPED_TRACE(start->getNumEvents());
        juce::MidiBuffer dst = *start;
        copyMidiOnChannel(src, dst, 3, 180);
        EXPECT_EQ(dst.data, reference(*start, 0, 180, 0, onChannel3).data);

        dst = *start;
        copyMidiToChannel(src, dst, 9, 200);
        EXPECT_EQ(dst.data, reference(*start, 0, 200, 0, toChannel9).data);

        dst = *start;
        // Copies positions 40..119 and shifts them by -40, so they land at 0..79 among dst's own
        // events.
        copyMidiEvents(src, dst, 40, 120, -40);
        EXPECT_EQ(dst.data, reference(*start, 40, 120, -40, all).data);
    }
}

TEST_F(MidiInput, SourcesReplaceTheHostMidi)
{
    const auto fillHost = [this] {
        host().clear();
        host().addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90), 0);
        host().addEvent(juce::MidiMessage::noteOn(3, 64, (juce::uint8) 90), 5);
        host().addEvent(juce::MidiMessage::midiClock(), 7);
    };

    // With no source the host's events are cleared and the thru buffer stays empty.
    select(input->getDeviceParameter(), ZylMidiInputModule::kSourceNone);
    fillHost();
    block();
    EXPECT_TRUE(host().isEmpty());
    EXPECT_TRUE(thruCable.getBuffer()->isEmpty());

    select(input->getDeviceParameter(), ZylMidiInputModule::kSourceHost);
    // Channel index 0 lets every channel through: all 3 host events reach both the host buffer and
    // thru.
    select(input->getChannelParameter(), 0);
    fillHost();
    block();
    EXPECT_EQ(zyltest::eventsOf(host()).size(), 3u);
    EXPECT_EQ(zyltest::eventsOf(*thruCable.getBuffer()).size(), 3u);

    // Channel 3 keeps the channel 3 note 64 and the clock and drops the channel 1 note 60; the
    // held-note state then reports note 64 on channel 3.
    select(input->getChannelParameter(), 3);
    fillHost();
    block();
    const auto events = zyltest::eventsOf(host());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].second.getNoteNumber(), 64);
    EXPECT_TRUE(events[1].second.isMidiClock());
    EXPECT_EQ(input->getLastNote(), 64);
    EXPECT_EQ(input->getLastChannel(), 3);
    EXPECT_TRUE(input->isAnyNoteOn());
}

TEST_F(MidiInput, PortSourceTakesTheCurrentPortsMessages)
{
    // Enabling the port and refreshing the device values is what lets kFirstPortSource select Port
    // A.
    group->getDeviceManager()->setMidiInputEnabled("Port A", true);
    group->refreshDeviceValues();
    zyltest::drainMessageQueue();
    select(input->getDeviceParameter(), ZylMidiInputModule::kFirstPortSource);
    block(); // makes the port current
    EXPECT_EQ(group->getDeviceManager()->getCurrentInputName(), "Port A");
    // A message delivered between blocks shows up in the host buffer at the next block.
    EXPECT_TRUE(backend.deliver("Port A", juce::MidiMessage::noteOn(2, 70, (juce::uint8) 100)));
    block();
    const auto events = zyltest::eventsOf(host());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].second.getNoteNumber(), 70);
}

TEST_F(MidiInput, BlockDoesNotWaitWhileTheMessageThreadClosesTheCurrentPort)
{
    auto* devices = group->getDeviceManager();
    devices->setMidiInputEnabled("Port A", true);
    group->refreshDeviceValues();
    zyltest::drainMessageQueue();
    select(input->getDeviceParameter(), ZylMidiInputModule::kFirstPortSource);
    block();
    ASSERT_NE(devices->getCurrentInput(), nullptr);

    // The port's stop is held while the message thread disables Port A; finished reports whether
    // block() returned while that close was still held.
    zyltest::PortCloseHold hold(backend.onInputStop, [devices] { devices->setMidiInputEnabled("Port A", false); });
    const auto finished = zyltest::endsWhileCloseHeld(hold, [this] { block(); });
    hold.release();
    EXPECT_TRUE(finished) << "the block waited for the port to close";

    // The next block finds the port gone and makes nothing current.
    block();
    EXPECT_EQ(devices->getCurrentInput(), nullptr);
    EXPECT_TRUE(host().isEmpty());
}

TEST_F(MidiInput, BuiltInTrackPlaysOnlyWhileTheTransportPlays)
{
    // A one-track file in memory at 96 ticks per quarter: note on at tick 0, note off one quarter
    // later, at tick 96.
    juce::MidiMessageSequence track;
    track.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0.0);
    track.addEvent(juce::MidiMessage::noteOff(1, 60), 96.0);
    juce::MidiFile file;
    file.setTicksPerQuarterNote(96);
    file.addTrack(track);
    juce::MemoryOutputStream bytes;
    file.writeTo(bytes, 0);
    juce::MemoryInputStream in(bytes.getData(), bytes.getDataSize(), false);
    ASSERT_TRUE(input->getSequencer().addMidiFile(in));
    select(input->getDeviceParameter(), ZylMidiInputModule::kSourceTrack);
    select(input->getTrackParameter(), 0);

    // While only armed the track source emits nothing, and the host's note 50 is replaced, not
    // passed on.
    setTransportState(&ZylTransportStateDomain::getArmed);
    host().addEvent(juce::MidiMessage::noteOn(1, 50, (juce::uint8) 90), 0);
    block();
    EXPECT_TRUE(host().isEmpty());

    setTransportState(&ZylTransportStateDomain::getPlaying);
    {
        const juce::ScopedLock lock(container.getCallbackLock());
        transport->processBlock(kBlock); // publishes the position the track plays from
    }
    block();
    // Exactly one event: the note on at tick 0; the note off at tick 96 falls outside this block.
    const auto events = zyltest::eventsOf(host());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].second.isNoteOn());
    EXPECT_EQ(events[0].second.getNoteNumber(), 60);
}

TEST_F(MidiInput, SongPositionAndClockMoveTheTransport)
{
    setTransportState(&ZylTransportStateDomain::getArmed);
    transport->setBpm(120.0f);
    // 16 sixteenths are 4 quarters, which is 2 s at 120 bpm, or 96000 samples at 48 kHz; the clock
    // count becomes 16 × 6 = 96, since six clocks make a sixteenth.
    input->setSongPosition(16);
    EXPECT_DOUBLE_EQ(transport->getSamplePosition(), 96000.0);
    EXPECT_EQ(input->getClockCount(), 96);

    input->setClockCount(0);
    transport->setSamplePosition(0.0);
    std::vector<double> positions;
    for (int i = 0; i < 12; ++i)
    {
        input->handleClockTick();
        positions.push_back(transport->getSamplePosition());
    }
    // The position moves only on every sixth tick, one sixteenth (6000 samples) at a time: ticks 1
    // to 5 leave it at 0, tick 6 takes it to 6000 and tick 12 to 12000.
    EXPECT_DOUBLE_EQ(positions[4], 0.0);
    EXPECT_DOUBLE_EQ(positions[5], 6000.0);
    EXPECT_DOUBLE_EQ(positions[10], 6000.0);
    EXPECT_DOUBLE_EQ(positions[11], 12000.0);

    // While Stopped, sync messages from the source are ignored.
    setTransportState(&ZylTransportStateDomain::getStopped);
    juce::MidiBuffer sync;
    sync.addEvent(juce::MidiMessage::songPositionPointer(32), 0);
    input->handleSyncMessages(sync, kBlock);
    // The pointer to 32 is dropped while stopped; the same buffer, once the transport is armed, is
    // stored.
    EXPECT_EQ(input->getStoredSongPosition(), 16);
    setTransportState(&ZylTransportStateDomain::getArmed);
    input->handleSyncMessages(sync, kBlock);
    EXPECT_EQ(input->getStoredSongPosition(), 32);
}

TEST_F(MidiInput, HeldNoteStateCountsNoteZeroAndIgnoresZeroVelocity)
{
    select(input->getDeviceParameter(), ZylMidiInputModule::kSourceHost);
    // Note number 0 counts as held and becomes the last note.
    host().addEvent(juce::MidiMessage::noteOn(1, 0, (juce::uint8) 90), 0);
    block();
    EXPECT_TRUE(input->isAnyNoteOn());
    EXPECT_EQ(input->getLastNote(), 0);

    host().clear();
    host().addEvent(juce::MidiMessage::noteOn(1, 40, (juce::uint8) 90), 0);
    block();
    EXPECT_EQ(input->getLastNote(), 40);
    // A note on with velocity 0 leaves the last note at 40.
    input->handleNoteOn(keyboardCable.getBuffer(), 1, 41, 0.0f);
    EXPECT_EQ(input->getLastNote(), 40);
}

TEST_F(MidiInput, WholeStateCarriesTheOpenedPortsProgramsDoNot)
{
    group->getDeviceManager()->setMidiInputEnabled("Port B", true);
    // Program state carries no port data, so nothing is created; the whole state records that Port
    // B is open.
    EXPECT_EQ(group->createExtXml(true, 0), nullptr);
    auto ext = group->createExtXml(false, 0);
    ASSERT_NE(ext, nullptr);
    group->getDeviceManager()->disableAllInputs();

    // restoreExtXml reads the state from a parent element; restoring it as a program leaves the
    // port closed, and as whole state opens it again.
    juce::XmlElement wrapper("ext");
    wrapper.addChildElement(ext.release());
    group->restoreExtXml(wrapper, true, 0, false);
    EXPECT_FALSE(group->getDeviceManager()->isMidiInputEnabled("Port B"));
    group->restoreExtXml(wrapper, false, 0, false);
    EXPECT_TRUE(group->getDeviceManager()->isMidiInputEnabled("Port B"));
    zyltest::drainMessageQueue();
}

TEST_F(MidiInput, SourceChangeDropsStalePortInputAndClearsTheHeldNoteState)
{
    group->getDeviceManager()->setMidiInputEnabled("Port A", true);
    group->refreshDeviceValues();
    zyltest::drainMessageQueue();
    select(input->getDeviceParameter(), ZylMidiInputModule::kFirstPortSource);
    block();
    ASSERT_TRUE(backend.deliver("Port A", juce::MidiMessage::noteOn(1, 70, (juce::uint8) 100)));
    block();
    EXPECT_EQ(input->getLastNote(), 70);
    EXPECT_TRUE(input->isAnyNoteOn());

    // Switching the source resets the last note to 0 and clears the held notes.
    select(input->getDeviceParameter(), ZylMidiInputModule::kSourceHost);
    EXPECT_EQ(input->getLastNote(), 0);
    EXPECT_FALSE(input->isAnyNoteOn());
    host().clear();
    block();
    // The port stays current while the host is the source; what it sends now is stale.
    ASSERT_TRUE(backend.deliver("Port A", juce::MidiMessage::noteOn(1, 71, (juce::uint8) 100)));
    // The note 71 sent while the host was the source is dropped when the port source is selected
    // again.
    select(input->getDeviceParameter(), ZylMidiInputModule::kFirstPortSource);
    block();
    EXPECT_TRUE(host().isEmpty());
}

TEST_F(MidiInput, StartReappliesTheStoredSongPositionAndStoppedIgnoresSync)
{
    transport->setBpm(120.0f);
    setTransportState(&ZylTransportStateDomain::getArmed);
    juce::MidiBuffer sync;
    // 8 sixteenths are 2 quarters, which is 1 s at 120 bpm: 48000 samples.
    sync.addEvent(juce::MidiMessage::songPositionPointer(8), 0);
    input->handleSyncMessages(sync, kBlock);
    EXPECT_DOUBLE_EQ(transport->getSamplePosition(), 48000.0);

    transport->setSamplePosition(1000.0);
    juce::MidiBuffer start;
    start.addEvent(juce::MidiMessage::midiStart(), 0);
    // Start moves the transport back to the stored pointer, 48000, and after the drain the
    // transport state is Playing.
    input->handleSyncMessages(start, kBlock);
    EXPECT_DOUBLE_EQ(transport->getSamplePosition(), 48000.0);
    zyltest::drainMessageQueue();
    EXPECT_EQ(transport->getStateParameter()->getValueObject(),
              transport->getDomainSet()->getStateDomain()->getPlaying());

    // While stopped, neither a start nor six clocks (one sixteenth's worth) moves the position or
    // changes the state.
    setTransportState(&ZylTransportStateDomain::getStopped);
    transport->setSamplePosition(1000.0);
    input->handleSyncMessages(start, kBlock);
    juce::MidiBuffer clocks;
    for (int i = 0; i < 6; ++i)
        clocks.addEvent(juce::MidiMessage::midiClock(), i);
    input->handleSyncMessages(clocks, kBlock);
    EXPECT_DOUBLE_EQ(transport->getSamplePosition(), 1000.0);
    zyltest::drainMessageQueue();
    EXPECT_EQ(transport->getStateParameter()->getValueObject(),
              transport->getDomainSet()->getStateDomain()->getStopped());
}

TEST_F(MidiInput, ClocksLeaveAHostDrivenTransportAlone)
{
    // A play head that reports 120 bpm, 4/4, position 0 and not playing; processBlock reads it
    // through the container.
    struct HostPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm(120.0);
            info.setTimeSignature(TimeSignature { 4, 4 });
            info.setPpqPosition(0.0);
            info.setIsPlaying(false);
            return info;
        }
    } playHead;
    setTransportState(&ZylTransportStateDomain::getArmed);
    container.setPlayHead(&playHead);
    {
        const juce::ScopedLock lock(container.getCallbackLock());
        transport->processBlock(kBlock);
    }
    transport->setSamplePosition(0.0);
    input->setClockCount(0);
    for (int i = 0; i < 12; ++i)
        input->handleClockTick();
    // The ticks are still counted, yet the transport position does not move while a host play head
    // drives it.
    EXPECT_EQ(input->getClockCount(), 12);
    EXPECT_DOUBLE_EQ(transport->getSamplePosition(), 0.0);
    // Cleared before the local playHead goes out of scope, so the container keeps no pointer to
    // it.
    container.setPlayHead(nullptr);
    zyltest::drainMessageQueue();
}
