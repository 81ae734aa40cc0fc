/*
 * Tests a module tree: a root module with two child modules, registered in a container that
 * numbers parameters, maps them by host index, finds modules by id and owns a reset parameter. The
 * fixture builds the tree and attaches a recording sink to the root's parameters. Each test drives
 * the tree through program switches, value changes, commands, resets and audio blocks, then drains
 * the message queue and checks what the sink and the modules recorded. Messages are posted rather
 * than delivered at once, so every check of delivered codes follows a drain. Two tests run a block
 * on a second thread and use a one-shot gate to fix its order against message delivery.
 */
#include "framework/ZylAudioCable.h"
#include "framework/ZylLinkParameter.h"
#include "framework/ZylLinkParameterSet.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylModuleMap.h"
#include "framework/ZylParameterMap.h"
#include "framework/ZylValue.h"
#include "tests/TestHelpers.h"
#include "tests/TestWaiting.h"
#include "tests/framework/ZylStateTestTree.h"
#include "tests/framework/ZylTestModules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using zyltest::TestChildModule;
using zyltest::TestRootModule;

namespace
{
struct ModuleTree : ::testing::Test
{
    ModuleTree()
    {
        // The sink goes on before the first call to delivered(), so that call discards what
        // start-up posted and each test begins with an empty record. The flag given here must
        // match the one given on removal; as the command test shows, true would keep the sink away
        // from commands.
        root().addParameterSink(&sink, false);
        delivered(); // the start-up resend of program 0
    }

    // Removing the sink in the destructor body means the tree never holds a pointer to it, even
    // though the sink, declared after the tree, is destroyed first.
    ~ModuleTree() override { root().removeParameterSink(&sink, false); }

    TestRootModule& root() { return *tree.root; }
    TestChildModule& first() { return *tree.root->first; }
    TestChildModule& second() { return *tree.root->second; }

    // Codes delivered since the last call, with the sender each came from.
    std::vector<ZylTestSink::Entry> delivered()
    {
        // Draining first lets every posted message arrive before the record is copied.
        zyltest::drainMessageQueue();
        auto entries = sink.entries;
        // Clearing after the copy makes the next call return only entries that arrived later.
        sink.entries.clear();
        return entries;
    }

    zyltest::TestModuleTree tree;
    ZylTestSink sink;
};

// A one-shot gate between two threads.
class Gate
{
public:
    void open()
    {
        const std::lock_guard<std::mutex> guard(mutex);
        // Setting the flag under the mutex means a waiter cannot miss it between checking the
        // predicate and going to sleep.
        isOpen = true;
        condition.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> guard(mutex);
        // The predicate form returns at once if open() already ran, and it also absorbs spurious
        // wake-ups.
        condition.wait(guard, [this] { return isOpen; });
    }

private:
    std::mutex mutex;
    std::condition_variable condition;
    bool isOpen = false;
};
} // namespace

TEST_F(ModuleTree, HostAndInternalIndexesFollowTheInitialisationOrder)
{
    // Host indexes count up from 0 in initialisation order: first toggle 0, first level 1, second
    // toggle 2, second level 3. Internal indexes count down from -1: root -1, first shape -2,
    // second shape -3.
    EXPECT_EQ(first().toggle()->getAutomationIndex(), 0);
    EXPECT_EQ(first().level()->getAutomationIndex(), 1);
    EXPECT_EQ(second().toggle()->getAutomationIndex(), 2);
    EXPECT_EQ(second().level()->getAutomationIndex(), 3);
    // The root's parameter was numbered before its children's.
    EXPECT_EQ(root().getGlobalParameters()->getParameters()[0]->getAutomationIndex(), -1);
    EXPECT_EQ(first().shape()->getAutomationIndex(), -2);
    EXPECT_EQ(second().shape()->getAutomationIndex(), -3);
    // getNext only peeks, so the counters still stand one past the last index handed out: 4 and
    // -4.
    EXPECT_EQ(tree.container.getHostParameterCounter().getNext(), 4);
    EXPECT_EQ(tree.container.getInternalParameterCounter().getNext(), -4);

    auto* map = tree.container.getParameterMap();
    EXPECT_EQ(map->getNumHostParameters(), 4);
    EXPECT_EQ(map->size(), 6);
    // The map holds the links, so a host index addresses the current program.
    EXPECT_EQ(map->getParameter(1), first().level());
    EXPECT_NE(dynamic_cast<ZylLinkParameter*>(map->getParameter(3)), nullptr);
    EXPECT_EQ(map->getParameter(-3), second().shape());
    // Reading an index that nothing holds returns null, and the size check after it shows that the
    // lookup added no entry.
    EXPECT_EQ(map->getParameter(4), nullptr);
    EXPECT_EQ(map->size(), 6);
}

TEST_F(ModuleTree, ModulesAreFoundByIdAndTheFirstRegistrationKeepsAnId)
{
    EXPECT_EQ(tree.container.getModule(TestRootModule::kId), &root());
    EXPECT_EQ(tree.container.getModule(TestRootModule::kFirstChildId), &first());
    EXPECT_EQ(tree.container.getModule(TestRootModule::kSecondChildId), &second());
    EXPECT_EQ(tree.container.getModule(1000), nullptr);
    EXPECT_EQ(tree.container.getRootModule(), &root());
    EXPECT_EQ(tree.container.getModuleMap()->size(), 3);

    // add returns false for an id that is already taken, and the check below shows the first
    // module keeps it.
    EXPECT_FALSE(tree.container.getModuleMap()->add(&second(), TestRootModule::kFirstChildId));
    EXPECT_EQ(tree.container.getModule(TestRootModule::kFirstChildId), &first());
}

TEST_F(ModuleTree, EveryModuleHas128ProgramsOfOneShape)
{
    for (auto* module : { static_cast<ZylModule*>(&first()), static_cast<ZylModule*>(&second()) })
    {
        ASSERT_EQ(module->getPrograms().size(), 128u);
        for (auto* program : module->getPrograms())
        {
            ASSERT_EQ(program->getParameters().size(), 2u);
            // Every program's first parameter shares its automation index with the module's
            // program parameter at the same place, so one host index serves whichever program is
            // current.
            EXPECT_EQ(program->getParameters()[0]->getAutomationIndex(),
                      module->getProgramParameters()->getParameters()[0]->getAutomationIndex());
            EXPECT_NE(program->getParameterById(1), nullptr);
        }
        EXPECT_EQ(module->getCurrentProgram(), 0);
        // Valid program indexes run from 0 to 127; 128 and -1 return null.
        EXPECT_EQ(module->getProgramSet(128), nullptr);
        EXPECT_EQ(module->getProgramSet(-1), nullptr);
    }
}

TEST_F(ModuleTree, SwitchingProgramsRelinksAndResendsTheNewProgram)
{
    auto* scale = first().level()->getDomain();
    auto* programFiveLevel = first().getPrograms()[5]->getParameters()[0];
    // The 71st value of the scale (index 70) reads as "0.70" through the link once program 5 is
    // current.
    programFiveLevel->setValueObject(scale->getValues()[70], kCauseUser, false, false);
    // This discards the message from the direct change, so only the program switch's resend is
    // counted below.
    delivered();

    auto* level = first().level();
    root().setCurrentProgram(5);
    EXPECT_EQ(root().getCurrentProgram(), 5);
    EXPECT_EQ(first().getCurrentProgram(), 5);
    EXPECT_EQ(second().getCurrentProgram(), 5);
    // The link object stays the same and only its target moves, so pointers held to the level stay
    // valid across program switches.
    EXPECT_EQ(first().level(), level); // the same link, re-targeted
    EXPECT_EQ(static_cast<ZylLinkParameter*>(level)->getTarget(), programFiveLevel);
    EXPECT_EQ(level->getValueText(), L"0.70");

    // Every program parameter of the tree resends through its link, with cause 5.
    const auto entries = delivered();
    int fromFirstLevel = 0;
    for (const auto& entry : entries)
    {
        EXPECT_EQ(entry.code, 0x0105);
        if (entry.sender == level->asSender())
            ++fromFirstLevel;
        // The resend comes only from links, never from the program parameter the link now points
        // at.
        EXPECT_NE(entry.sender, programFiveLevel->asSender());
    }
    // Four entries: two program parameters in each of the two children.
    EXPECT_EQ(entries.size(), 4u);
    EXPECT_EQ(fromFirstLevel, 1);

    // Program 0 kept its own value.
    root().setCurrentProgram(0);
    EXPECT_EQ(level->getValueText(), L"0.00");
}

TEST_F(ModuleTree, TheCurrentProgramAndIndexesOutsideTheBankSelectNothing)
{
    // Selecting program 3 first makes 3 the current program, so the loop's first index tests
    // reselecting the current program.
    root().setCurrentProgram(3);
    delivered();
    for (int index : { 3, -1, 128, 1000 })
    {
        root().setCurrentProgram(index);
        EXPECT_EQ(root().getCurrentProgram(), 3) << index;
        EXPECT_EQ(first().getCurrentProgram(), 3) << index;
    }
    // Neither reselecting the current program nor an out-of-range index posts anything.
    EXPECT_TRUE(delivered().empty());
}

TEST_F(ModuleTree, ValueChangesReachSinksFromTheLinkWithTheirCause)
{
    auto* level = first().level();
    auto* scale = level->getDomain();
    struct Case
    {
        int cause;
        int expectedCode;
        bool marksChanged;
    };
    const Case cases[] = {
        { kCauseUser, 0x0102, true },
        { kCauseHost, 0x0103, true },
        { kCauseUnspecified, 0x0105, true },
        { kCauseNotModifying, 0x0108, false },
    };
    // Each case picks the next scale value (10, 11, 12, 13), so every set is a real change and
    // posts exactly one message.
    int step = 10;
    second().setChanged(false);
    for (const auto& c : cases)
    {
        first().setChanged(false);
        first().handled.clear();
        level->setValueObject(scale->getValues()[static_cast<size_t>(step++)], c.cause, false, true);
        const auto entries = delivered();
        ASSERT_EQ(entries.size(), 1u) << c.cause;
        EXPECT_EQ(entries[0].sender, level->asSender());
        EXPECT_EQ(entries[0].code, c.expectedCode);
        // Whether the module is marked changed depends on the cause: kCauseNotModifying leaves it
        // clear, while the other causes set it.
        EXPECT_EQ(first().isChanged(), c.marksChanged) << c.cause;
        EXPECT_FALSE(second().isChanged());
        ASSERT_EQ(first().handled.size(), 1u);
        // The module's own handler sees the same message, with the link as sender.
        EXPECT_EQ(first().handled[0].sender, level->asSender());
    }
}

TEST_F(ModuleTree, CommandsReachSinksThatDidNotSkipTheCommandSet)
{
    ZylTestSink withoutCommands;
    // Adding with true keeps this sink away from the command parameter, so it stays empty while
    // the fixture's sink receives the command.
    first().addParameterSink(&withoutCommands, true);
    auto* command = first().getCommandParameter();
    EXPECT_EQ(command->getName(), L"null");
    EXPECT_EQ(command->getAutomationIndex(), -1);

    command->sendMessage(zylCommandCode(kCommandSavePreset));
    const auto entries = delivered();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].sender, command->asSender());
    EXPECT_EQ(entries[0].code, 0x0D06);
    EXPECT_TRUE(withoutCommands.entries.empty());
    first().removeParameterSink(&withoutCommands, true);
}

TEST_F(ModuleTree, UpdateParametersResendsEveryGlobalAndCurrentProgramParameter)
{
    root().updateParameters();
    const auto entries = delivered();
    EXPECT_EQ(entries.size(), 7u); // root 1, each child 1 global and 2 program parameters
    for (const auto& entry : entries)
        EXPECT_EQ(entry.code, 0x0105);
}

TEST_F(ModuleTree, ResetCommandIsCarriedOutOnceAtTheEndOfTheNextBlock)
{
    // The reset is posted, so nothing is pending until the queue is drained.
    tree.container.getResetParameter()->sendMessage(kResetCommand);
    zyltest::drainMessageQueue();
    EXPECT_TRUE(root().isResetPending());
    EXPECT_TRUE(first().isResetPending());
    EXPECT_TRUE(second().isResetPending());

    // The first block carries out the pending reset once in each child and clears the pending
    // flag; the second block finds nothing left to do.
    root().processBlock(32);
    EXPECT_EQ(first().resetsCarriedOut, 1);
    EXPECT_EQ(second().resetsCarriedOut, 1);
    EXPECT_FALSE(root().isResetPending());
    root().processBlock(32);
    EXPECT_EQ(first().resetsCarriedOut, 1);
}

TEST_F(ModuleTree, ResetCodeFromAnotherSenderIsNotHandled)
{
    // Neither the command parameter nor a level counts as the reset's sender, so both messages are
    // dropped.
    first().getCommandParameter()->sendMessage(kResetCommand);
    first().level()->sendMessage(kResetCommand);
    zyltest::drainMessageQueue();
    EXPECT_FALSE(first().isResetPending());
    // handleMessage's return value shows whether the message was taken: false for the wrong
    // sender, true for the container's reset parameter.
    EXPECT_FALSE(first().handleMessage(second().getCommandParameter()->asSender(),
                                       kResetCommand, 0));
    // The low byte of the reset command is not looked at.
    EXPECT_TRUE(first().handleMessage(tree.container.getResetParameter()->asSender(), 0x1C00, 0));
}

TEST_F(ModuleTree, ResetArrivingDuringABlockWaitsForTheNextBlock)
{
    Gate inBlock;
    // Set on the message thread just before the reset is delivered.
    std::atomic<bool> delivering { false };
    // This callback is posted before the reset, so the message thread runs it just before
    // delivering the reset, and it marks that moment.
    juce::MessageManager::callAsync([&delivering] { delivering = true; });
    tree.container.getResetParameter()->sendMessage(kResetCommand);
    // The block lasts until the message thread is delivering the reset, however long it takes to
    // get there, and a little beyond: a delivery that did not wait for the block would set the
    // reset pending meanwhile.
    first().onProcess = [&] {
        inBlock.open();
        EXPECT_TRUE(zyltest::waitUntil([&delivering] { return delivering.load(); },
                                       [] { return std::string("the message thread had not begun delivering"); }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    };

    std::thread audio([&] {
        // The audio thread holds the callback lock for the whole block, which is what makes the
        // reset delivery wait.
        const juce::ScopedLock sl(tree.container.getCallbackLock());
        root().processBlock(16);
    });
    // Draining only after the block has started ensures the reset cannot be delivered before the
    // block, which would leave the test showing nothing.
    inBlock.wait();
    zyltest::drainMessageQueue(); // blocks on the callback lock until the block ends
    audio.join();
    // Removing the hook lets the later block on the main thread run without the gate or the wait.
    first().onProcess = nullptr;

    EXPECT_EQ(first().resetsCarriedOut, 0);
    // The reset arrived after the block had started, so it is still pending and the next block
    // carries it out.
    EXPECT_TRUE(first().isResetPending());
    root().processBlock(16);
    EXPECT_EQ(first().resetsCarriedOut, 1);
}

TEST_F(ModuleTree, ChangeArrivingDuringABlockCountsForTheNextBlock)
{
    Gate inBlock;
    Gate changeDelivered;
    first().setChanged(false);
    first().onProcess = [&] {
        inBlock.open();
        // The block stays open until the change has been received on this thread.
        changeDelivered.wait();
    };
    std::thread audio([&] { first().processBlock(8); });
    inBlock.wait();
    first().receiveMessage(first().level()->asSender(), 0x0102, 0);
    changeDelivered.open();
    audio.join();
    first().onProcess = nullptr;

    EXPECT_TRUE(first().isChanged());
    first().processBlock(8);
    first().processBlock(8);
    // The first block began before the change and saw false. The next block counts the change and
    // sees true, then clears the flag, so the third block sees false.
    EXPECT_EQ(first().changedSeen, (std::vector<bool>{ false, true, false }));
    EXPECT_FALSE(first().isChanged());
}

TEST_F(ModuleTree, BlockChainClearsTheBuffersAndRunsTheChildrenInOrder)
{
    juce::AudioSampleBuffer audio(2, 48);
    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill(audio.getWritePointer(channel), 0.5f, 48);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 3);
    tree.log.clear();

    root().processAudioMidi(audio, audio, false, midi);
    EXPECT_EQ(audio.getMagnitude(0, 48), 0.0f);
    EXPECT_TRUE(midi.isEmpty());
    // The input was filled with 0.5 and one note; afterwards both are cleared, and the log shows
    // the root processed first, then its children in order, each with 48 samples.
    EXPECT_EQ(tree.log, (std::vector<std::string>{ "process root 48", "process 10 48",
                                                   "process 20 48" }));
}

TEST_F(ModuleTree, PinsAreFoundByKindAndClearedByTheirFlags)
{
    ZylMidiCable everyBlock;
    ZylMidiCable onReset;
    juce::MidiBuffer blockEvents;
    juce::MidiBuffer resetEvents;
    everyBlock.setBuffer(&blockEvents, false);
    onReset.setBuffer(&resetEvents, false);

    // The number selects among the pins of the requested cable type: there are two MIDI pins (0
    // and 1), no third one, and no audio pin.
    auto* blockPin = first().getPinOfKind<ZylMidiCable>(0);
    auto* resetPin = first().getPinOfKind<ZylMidiCable>(1);
    ASSERT_NE(blockPin, nullptr);
    ASSERT_NE(resetPin, nullptr);
    EXPECT_EQ(first().getPinOfKind<ZylMidiCable>(2), nullptr);
    EXPECT_EQ(first().getPinOfKind<ZylAudioCable>(0), nullptr);
    blockPin->connect(&everyBlock);
    resetPin->connect(&onReset);

    const auto refill = [&] {
        blockEvents.addEvent(juce::MidiMessage::noteOn(1, 60, 0.5f), 0);
        resetEvents.addEvent(juce::MidiMessage::noteOn(1, 62, 0.5f), 0);
    };
    refill();
    // Each clear call empties only the cables whose pins carry its flag, as the refill before each
    // call shows.
    first().clearResetPins();
    EXPECT_FALSE(blockEvents.isEmpty());
    EXPECT_TRUE(resetEvents.isEmpty());
    refill();
    first().clearBlockPins();
    EXPECT_TRUE(blockEvents.isEmpty());
    EXPECT_FALSE(resetEvents.isEmpty());
}

TEST_F(ModuleTree, CurrentChildLinksFollowTheSelectedChild)
{
    // Until a child is selected, the index is -1 and there is no current child.
    EXPECT_EQ(root().getCurrentChildIndex(), -1);
    EXPECT_EQ(root().getCurrentChild(), nullptr);
    root().setCurrentChild(1);
    ASSERT_NE(root().getChildGlobalParameters(), nullptr);
    EXPECT_EQ(root().getCurrentChild(), &second());
    // Selecting a child points the root's child link sets at that child's global and program
    // parameters.
    EXPECT_EQ(root().getChildGlobalParameters()->getLinks()[0]->getTarget(), second().toggle());
    EXPECT_EQ(root().getChildProgramParameters()->getLinks()[0]->getTarget(), second().level());

    root().setCurrentChild(0);
    EXPECT_EQ(root().getChildGlobalParameters()->getLinks()[0]->getTarget(), first().toggle());
    root().setCurrentChild(2);
    // An index past the last child leaves the current index at 0.
    EXPECT_EQ(root().getCurrentChildIndex(), 0);
}

TEST(ZylModule, ACurrentChildOfAnotherShapeGetsLinksOfItsOwnShape)
{
    // Children: the program module (one global parameter, no program parameters), the leaf
    // (one global, three program parameters) and a bare module (none).
    zyltest::StateTree tree;
    auto& root = *tree.root;
    root.setCurrentChild(1);
    // The link sets are rebuilt to the selected child's shape: three program links for the leaf.
    ASSERT_EQ(root.getChildProgramParameters()->getLinks().size(), 3u);
    EXPECT_EQ(root.getChildProgramParameters()->getLinks()[2]->getTarget(), tree.leaf().port());

    root.setCurrentChild(2);
    // A child with no parameters leaves both link sets empty.
    EXPECT_TRUE(root.getChildGlobalParameters()->getParameters().empty());
    EXPECT_TRUE(root.getChildProgramParameters()->getParameters().empty());

    root.setCurrentChild(0);
    ASSERT_EQ(root.getChildGlobalParameters()->getLinks().size(), 1u);
    EXPECT_EQ(root.getChildGlobalParameters()->getLinks()[0]->getTarget(),
              tree.programs().getProgramParameter());
    // Lookup by id in the rebuilt set returns the link itself, so the index is rebuilt together
    // with the links.
    EXPECT_EQ(root.getChildGlobalParameters()->getParameterById(0),
              root.getChildGlobalParameters()->getLinks()[0]);

    root.setCurrentChild(1);
    EXPECT_EQ(root.getChildGlobalParameters()->getLinks()[0]->getTarget(), tree.leaf().power());
    EXPECT_EQ(root.getChildProgramParameters()->getLinks().size(), 3u);
}

TEST(ZylModule, VersionTextIsEmptyUntilSet)
{
    zyltest::TestModuleTree tree;
    int major = -1;
    int minor = -1;
    int build = -1;
    tree.root->getVersion(major, minor, build);
    EXPECT_EQ(tree.root->getVersionString(), "");
    // Every output starts at -1, so a sum of 0 shows getVersion wrote all three as zero.
    EXPECT_EQ(major + minor + build, 0);
    tree.root->setVersion(2, 5, 544);
    tree.root->getVersion(major, minor, build);
    EXPECT_EQ(tree.root->getVersionString(), "2.5.544");
    EXPECT_EQ(build, 544);
}

TEST(ZylModule, DeletingTheTreeDeletesChildrenLastToFirstAndLeavesTheContainerClean)
{
    zyltest::TestModuleTree tree;
    auto* reset = tree.container.getResetParameter();
    // Each of the three modules is a sink of the reset parameter.
    EXPECT_EQ(reset->getSinkList().getNumSinks(), 3);

    tree.log.clear();
    tree.root.reset();
    // The root is deleted first, then its children from last to first, and every one of them
    // leaves the reset parameter's sinks.
    EXPECT_EQ(tree.log, (std::vector<std::string>{ "delete root", "delete 20", "delete 10" }));
    EXPECT_EQ(reset->getSinkList().getNumSinks(), 0);
    // A message to the reset parameter after the tree is gone reaches nobody.
    reset->sendMessage(kResetCommand);
    zyltest::drainMessageQueue();
}

TEST(ZylModule, ADeletedModuleNeverStaysASinkOfTheResetParameter)
{
    ZylModuleContainer container;
    auto* reset = container.getResetParameter();
    // Both cases must end with no sinks, so removal from the reset parameter does not depend on
    // the initialised flag at destruction.
    for (const bool clearedAfterInitialise : { false, true })
    {
        auto module = std::make_unique<ZylModule>(&container, 7, L"");
        module->initialise();
        ASSERT_TRUE(reset->getSinkList().containsSink(module.get()));
        if (clearedAfterInitialise)
            module->setInitialised(false);
        module.reset();
        EXPECT_EQ(reset->getSinkList().getNumSinks(), 0) << clearedAfterInitialise;
    }
    // A reset posted afterwards reaches nobody.
    reset->sendMessage(kResetCommand);
    zyltest::drainMessageQueue();
}

TEST(ZylModuleContainer, StartsEmptyWithItsResetParameterAndCounters)
{
    ZylModuleContainer container;

    auto* reset = container.getResetParameter();
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->getId(), 0);
    EXPECT_EQ(reset->getAutomationIndex(), 0);
    EXPECT_EQ(reset->getName(), L"null");
    EXPECT_EQ(container.getParameterMap()->size(), 0);
    EXPECT_EQ(container.getFilter(), nullptr);
    EXPECT_EQ(container.getRootModule(), nullptr);

    auto& host = container.getHostParameterCounter();
    auto& internal = container.getInternalParameterCounter();
    // takeNext hands out the current index and then advances, host upward from 0 and internal
    // downward from -1; compare getNext in the first test, which only peeks.
    EXPECT_EQ(host.takeNext(), 0);
    EXPECT_EQ(host.takeNext(), 1);
    EXPECT_EQ(internal.takeNext(), -1);
    EXPECT_EQ(internal.takeNext(), -2);
}
