/*
 * Drives one MIDI output module of a group, built over a fake port backend, block by block through
 * its input, host and synth cables, and checks where its events go. The fixture wires the three
 * cables to the module's pins and prepares transport and group at 48 kHz with 512-sample blocks.
 * It drains the message queue after setup and after every parameter change, so queued work is done
 * before the next block. The tests cover events timed past the block, channel remapping, and
 * all-notes-off on a destination change or a pending reset. They also cover port sends while
 * another thread holds a port's close with the device manager's lock taken.
 */
#include "framework/ZylDomain.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylMidiCable.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "modules/ZylMidiOutputDeviceManager.h"
#include "modules/ZylMidiOutputGroupModule.h"
#include "modules/ZylMidiOutputModule.h"
#include "modules/ZylTransportModule.h"
#include "tests/TestHelpers.h"
#include "tests/modules/ZylFakeMidiPortBackend.h"
#include "tests/modules/ZylMidiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Samples per processed block; an event placed at or past this position is carried into the next
// block, e.g. 700 arrives at 700 − 512 = 188.
constexpr int kOutputBlock = 512;

struct MidiOutput : ::testing::Test
{
    MidiOutput()
    {
        // Set before the group is created; tests that want more ports replace it in
        // sendToFirstOfOpenPorts.
        backend.outputNames = { "Out A" };
        transport = std::make_unique<ZylTransportModule>(&container);
        transport->initialise();
        // The timer is stopped as soon as initialise has run; from here on the fixture drives the
        // transport only through prepareToPlay.
        transport->stopTimer();
        group = std::make_unique<ZylMidiOutputGroupModule>(&container, &backend);
        group->initialise();
        // Not owned here: the fixture never deletes it and stops using it before group.reset().
        output = group->getOutputModule(0);
        // Each cable gets its own empty buffer before it is connected, so block(), host() and
        // synth() can dereference getBuffer() without checks.
        for (auto* cable : { &inCable, &hostCable, &synthCable })
            cable->setBuffer(std::make_unique<juce::MidiBuffer>());
        // Pin 0 takes the input events, pin 1 feeds the host buffer and pin 2 the synth buffer,
        // matching how block(), host() and synth() use the cables.
        pin(0)->connect(&inCable);
        pin(1)->connect(&hostCable);
        pin(2)->connect(&synthCable);
        // Both are prepared with the same rate and block size that block() later processes.
        transport->prepareToPlay(48000.0, kOutputBlock);
        group->prepareToPlay(48000.0, kOutputBlock);
        // Runs whatever the setup queued on the message thread before any test body starts.
        zyltest::drainMessageQueue();
    }

    ~MidiOutput() override
    {
        // Pins are disconnected while output still points at a live module, i.e. before
        // group.reset(); the group then goes before the transport, the reverse of their creation.
        pin(0)->disconnect(&inCable);
        pin(1)->disconnect(&hostCable);
        pin(2)->disconnect(&synthCable);
        group.reset();
        transport.reset();
        zyltest::drainMessageQueue();
    }

    ZylPin<ZylMidiCable>* pin(int index) const
    {
        // Only indices 0 to 2 are used here; the dynamic_cast gives nullptr for a pin of another
        // cable type.
        return dynamic_cast<ZylPin<ZylMidiCable>*>(output->getPins()[static_cast<size_t>(index)]);
    }

    static void select(ZylParameter* parameter, int index)
    {
        // Picks the domain's index-th value, so index is a position in the value list, not a MIDI
        // channel: in these tests channel index 9 comes out on MIDI channel 10 and index 2 on
        // channel 3. The queue is drained so the change has taken effect before the next block.
        parameter->setValueObject(parameter->getDomain()->getValues()[static_cast<size_t>(index)],
                                  kCauseUser, false, true);
        zyltest::drainMessageQueue();
    }

    // Lists exactly the named ports, opens them all and sends to the first.
    void sendToFirstOfOpenPorts(const juce::StringArray& names)
    {
        backend.outputNames = names;
        for (const auto& name : names)
            group->getDeviceManager()->setMidiOutputEnabled(name, true);
        // The values are refreshed only after every port is enabled and the queue drained, so the
        // first-port destination selected below sees all of them.
        group->refreshDeviceValues();
        zyltest::drainMessageQueue();
        select(output->getDeviceParameter(), ZylMidiOutputModule::kFirstPortDestination);
    }

    // One block with the given input events; the module's reset flag is left to the test.
    void block(std::vector<std::pair<int, juce::MidiMessage>> input = {})
    {
        // The input buffer is reused, so it is cleared first; positions past kOutputBlock are
        // added as given and left for the module to carry over.
        inCable.getBuffer()->clear();
        for (const auto& [position, message] : input)
            inCable.getBuffer()->addEvent(message, position);
        // Holds the container's callback lock around process, as an audio callback would.
        const juce::ScopedLock lock(container.getCallbackLock());
        output->process(kOutputBlock);
    }

    juce::MidiBuffer& host() { return *hostCable.getBuffer(); }
    juce::MidiBuffer& synth() { return *synthCable.getBuffer(); }

    // Declared first so it is destroyed last, after the group that was given its address.
    ZylFakeMidiPortBackend backend;
    // Declared before transport and group, which were given its address, so it outlives them.
    ZylModuleContainer container;
    std::unique_ptr<ZylTransportModule> transport;
    std::unique_ptr<ZylMidiOutputGroupModule> group;
    ZylMidiOutputModule* output = nullptr;
    ZylMidiCable inCable;
    ZylMidiCable hostCable;
    ZylMidiCable synthCable;
};

// Fixed velocity 100; the channel passed is the input channel, which the module remaps.
juce::MidiMessage noteOn(int channel, int note)
{
    return juce::MidiMessage::noteOn(channel, note, (juce::uint8) 100);
}

// Closes an output port on another thread and keeps that close, with the device manager's lock
// taken, half-way until release().
struct OutputPortCloseHold : zyltest::PortCloseHold
{
    // The hold's constructor starts disabling the port on another thread and returns only once the
    // close has reached the backend's onOutputClose hook.
    OutputPortCloseHold(ZylFakeMidiPortBackend& ports, ZylMidiOutputDeviceManager& devices,
                        const juce::String& name)
        : PortCloseHold(ports.onOutputClose, [&devices, name] { devices.setMidiOutputEnabled(name, false); })
    {
    }
};
} // namespace

// Channel index 9 remaps input channel 1 to channel 10; the event at 700 lies past the 512-sample
// block, so only the one at 3 arrives in the first block.
TEST_F(MidiOutput, LateEventsStayPendingAndChannelsAreRemapped)
{
    select(output->getDeviceParameter(), ZylMidiOutputModule::kDestinationSynth);
    select(output->getChannelParameter(), 9);
    // Cleared so the first block sends the notes instead of the all-notes-off a pending reset
    // gives.
    output->setResetPending(false);
    block({ { 3, noteOn(1, 60) }, { 700, noteOn(1, 62) } });
    auto events = zyltest::eventsOf(synth());
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 3);
    EXPECT_EQ(events[0].second.getChannel(), 10);
    EXPECT_TRUE(host().isEmpty());

    block();
    events = zyltest::eventsOf(synth());
    ASSERT_EQ(events.size(), 1u);
    // 700 − 512 = 188: the held event keeps its timing relative to the new block.
    EXPECT_EQ(events[0].first, 188);
    EXPECT_EQ(events[0].second.getNoteNumber(), 62);
    EXPECT_EQ(events[0].second.getChannel(), 10);
}

TEST_F(MidiOutput, ChangeSendsAllNotesOffToTheOldDestinationOnly)
{
    select(output->getDeviceParameter(), ZylMidiOutputModule::kDestinationSynth);
    select(output->getChannelParameter(), 2);
    output->setResetPending(false);
    block({ { 0, noteOn(1, 60) } });
    EXPECT_EQ(zyltest::eventsOf(synth()).size(), 1u);

    // On the block after the switch, the old destination gets 16 all-notes-off on the remapped
    // channel 3 and the new one gets nothing, not even note 61.
    select(output->getDeviceParameter(), ZylMidiOutputModule::kDestinationHost);
    output->setResetPending(false);
    block({ { 0, noteOn(1, 61) } });
    const auto events = zyltest::eventsOf(synth());
    ASSERT_EQ(events.size(), 16u);
    for (const auto& event : events)
    {
        EXPECT_TRUE(event.second.isAllNotesOff());
        EXPECT_EQ(event.second.getChannel(), 3);
    }
    EXPECT_TRUE(host().isEmpty());

    // From the following block on, only the host receives.
    block({ { 0, noteOn(1, 62) } });
    EXPECT_TRUE(synth().isEmpty());
    ASSERT_EQ(zyltest::eventsOf(host()).size(), 1u);
    EXPECT_EQ(zyltest::eventsOf(host())[0].second.getNoteNumber(), 62);

    // With no destination, the switch block sends the host its all-notes-off and after that
    // nothing goes anywhere.
    select(output->getDeviceParameter(), ZylMidiOutputModule::kDestinationNone);
    output->setResetPending(false);
    block({ { 0, noteOn(1, 63) } }); // all-notes-off to the host
    block({ { 0, noteOn(1, 64) } });
    EXPECT_TRUE(host().isEmpty());
    EXPECT_TRUE(synth().isEmpty());
}

TEST_F(MidiOutput, PendingResetSendsAllNotesOffAndKeepsFutureEvents)
{
    select(output->getDeviceParameter(), ZylMidiOutputModule::kDestinationHost);
    select(output->getChannelParameter(), 0);
    output->setResetPending(false);
    block();
    // Setting the flag makes the next block send 16 all-notes-off and clear it; the event at 5,
    // inside that block, is not sent, while the one at 600 is kept.
    output->setResetPending(true);
    block({ { 5, noteOn(1, 60) }, { 600, noteOn(1, 61) } });
    EXPECT_FALSE(output->isResetPending());
    const auto events = zyltest::eventsOf(host());
    ASSERT_EQ(events.size(), 16u);
    for (const auto& event : events)
    {
        EXPECT_TRUE(event.second.isAllNotesOff());
        EXPECT_EQ(event.second.getChannel(), 1);
    }
    block();
    ASSERT_EQ(zyltest::eventsOf(host()).size(), 1u);
    // 600 − 512 = 88.
    EXPECT_EQ(zyltest::eventsOf(host())[0].first, 88);
}

TEST_F(MidiOutput, PortDestinationSendsTheWholeBlockAtOnce)
{
    sendToFirstOfOpenPorts({ "Out A" });
    select(output->getChannelParameter(), 0);
    output->setResetPending(false);
    // Both events, including the one at 400, reach the backend in this one block; channel index 0
    // remaps channel 4 to channel 1.
    block({ { 0, noteOn(1, 60) }, { 400, noteOn(4, 61) } });
    const auto sent = backend.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].port, "Out A");
    EXPECT_EQ(sent[1].message.getNoteNumber(), 61);
    EXPECT_EQ(sent[1].message.getChannel(), 1);
    EXPECT_TRUE(host().isEmpty());
    EXPECT_TRUE(synth().isEmpty());

    // With a port chosen, the group gives extension XML for a false first argument and none for
    // true.
    auto ext = group->createExtXml(false, 0);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(group->createExtXml(true, 0), nullptr);
}

// A block on another thread while the close is held; a failure when it did not end.
static ::testing::AssertionResult outputBlockEndsWhileHeld(MidiOutput& test, OutputPortCloseHold& hold,
                                                           std::vector<std::pair<int, juce::MidiMessage>> input = {})
{
    return zyltest::endsWhileCloseHeld(hold, [&test, &input] { test.block(input); });
}

TEST_F(MidiOutput, BlockDoesNotWaitWhileTheMessageThreadClosesThePort)
{
    sendToFirstOfOpenPorts({ "Out A" });
    auto* devices = group->getDeviceManager();
    output->setResetPending(false);
    block();

    // From here the port's close is stuck inside the backend with the device manager's lock taken.
    OutputPortCloseHold hold(backend, *devices, "Out A");
    EXPECT_TRUE(outputBlockEndsWhileHeld(*this, hold, { { 0, noteOn(1, 60) } }))
        << "the block waited for the port to close";
    hold.release();
    // Once the close has finished the port is gone, so the note held back during the close is
    // never sent.
    block(); // what was held back finds the port gone
    EXPECT_TRUE(backend.sent().empty());
    EXPECT_EQ(backend.openOutputCount(), 0);
}

TEST_F(MidiOutput, EventsHeldBackWhileThePortsAreBusyReachThePortLaterInOrder)
{
    sendToFirstOfOpenPorts({ "Out A", "Out B" });
    auto* devices = group->getDeviceManager();
    select(output->getChannelParameter(), 2);
    output->setResetPending(false);
    block();

    {
        // Closing the second port keeps the device manager busy, so these three blocks hold their
        // events back instead of sending.
        OutputPortCloseHold hold(backend, *devices, "Out B");
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold, { { 0, noteOn(1, 60) }, { 100, noteOn(1, 61) } }));
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold));
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold, { { 5, juce::MidiMessage::noteOff(1, 60) } }));
        EXPECT_TRUE(backend.sent().empty());
    }
    // The first free block sends the held events in arrival order, note-off included, then its own
    // note, all remapped to channel 3.
    block({ { 0, noteOn(1, 62) } });
    const auto sent = backend.sent();
    ASSERT_EQ(sent.size(), 4u);
    const int notes[] = { 60, 61, 60, 62 };
    for (size_t i = 0; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].port, "Out A");
        EXPECT_EQ(sent[i].message.getNoteNumber(), notes[i]);
        EXPECT_EQ(sent[i].message.getChannel(), 3);
        EXPECT_EQ(sent[i].message.isNoteOff(), i == 2);
    }
}

TEST_F(MidiOutput, PortLeftWhileTheLockIsBusyStillGetsItsAllNotesOff)
{
    sendToFirstOfOpenPorts({ "Out A", "Out B" });
    auto* devices = group->getDeviceManager();
    output->setResetPending(false);
    block({ { 0, noteOn(1, 60) } });
    ASSERT_EQ(backend.sent().size(), 1u);

    {
        OutputPortCloseHold hold(backend, *devices, "Out B");
        // The switch happens while Out B's close holds the lock, so the all-notes-off for the port
        // it leaves cannot be sent yet.
        select(output->getDeviceParameter(), ZylMidiOutputModule::kDestinationSynth);
        output->setResetPending(false);
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold, { { 0, noteOn(1, 61) } }));
        EXPECT_TRUE(synth().isEmpty());
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold, { { 0, noteOn(1, 62) } }));
        EXPECT_EQ(zyltest::eventsOf(synth()).size(), 1u); // the new destination needs no port
    }
    block();
    const auto sent = backend.sent();
    // The first note plus the 16 all-notes-off for Out A, delivered once the lock is free.
    ASSERT_EQ(sent.size(), 17u);
    for (size_t i = 1; i < sent.size(); ++i)
    {
        EXPECT_EQ(sent[i].port, "Out A");
        EXPECT_TRUE(sent[i].message.isAllNotesOff());
    }
}

TEST_F(MidiOutput, HeldBackEventsBeyondTheRoomLeftBecomeSustainOffAndAllNotesOff)
{
    sendToFirstOfOpenPorts({ "Out A", "Out B" });
    auto* devices = group->getDeviceManager();
    select(output->getChannelParameter(), 4);
    output->setResetPending(false);
    block();

    // The pedal goes down among the dropped events: all-notes-off alone would leave the notes
    // it holds sounding on the receiver.
    std::vector<std::pair<int, juce::MidiMessage>> dense;
    // Sustain down at position 0, then 300 note-ons per block; two such blocks overflow what can
    // be held back.
    dense.emplace_back(0, juce::MidiMessage::controllerEvent(1, 64, 127));
    for (int i = 0; i < 300; ++i)
        dense.emplace_back(i, noteOn(1, i % 128));
    {
        OutputPortCloseHold hold(backend, *devices, "Out B");
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold, dense));
        ASSERT_TRUE(outputBlockEndsWhileHeld(*this, hold, dense));
    }
    block({ { 0, noteOn(1, 70) } });
    const auto sent = backend.sent();
    // The overflow is replaced by a sustain-off and an all-notes-off on channel 5 ahead of the new
    // block's note 70; none of the held notes are sent.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_TRUE(sent[0].message.isSustainPedalOff());
    EXPECT_EQ(sent[0].message.getChannel(), 5);
    EXPECT_TRUE(sent[1].message.isAllNotesOff());
    EXPECT_EQ(sent[1].message.getChannel(), 5);
    EXPECT_EQ(sent[2].message.getNoteNumber(), 70);
}
