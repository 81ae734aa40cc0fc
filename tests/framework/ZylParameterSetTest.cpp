/*
 * Tests parameter sets: lookup by id and automation index, writing and restoring XML state, name
 * prefixes, link sets that mirror a set's shape and can be relinked to another set of the same
 * shape, resending, and the parameter map. ProgramSet builds a small two-level set, and the
 * fixture gives it a domain of four values to assign. Messages are posted, so tests drain the
 * queue before reading a sink. The last test swings two links between two targets in opposite
 * order on two threads and fails, instead of hanging, if they lock each other out.
 */
#include "framework/ZylDebug.h"
#include "framework/ZylLinkParameter.h"
#include "framework/ZylLinkParameterSet.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylParameterMap.h"
#include "framework/ZylParameterSet.h"
#include "framework/ZylRealParameter.h"
#include "framework/ZylValue.h"
#include "tests/TestHelpers.h"
#include "tests/TestWaiting.h"
#include "tests/framework/ZylTestDomain.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace
{
juce::String textOf(const juce::XmlElement& element)
{
    // Single-line output without a header lets whole documents be compared as plain strings.
    return element.toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}

// A set shaped like a module program: parameters 0 and 2 and one child set (id 4) holding
// parameter 5.
struct ProgramSet
{
    // Parameter a takes firstHostIndex, c takes the index one above it, and b is internal at -1.
    // The map test relies on this layout.
    explicit ProgramSet(ZylDomain* domain, int firstHostIndex = 0)
    {
        set.setName(L"Prog");
        a = set.createParameter(0, firstHostIndex, domain);
        b = set.createParameter(2, -1, domain);
        auto* child = set.addChildSet(std::make_unique<ZylParameterSet>());
        child->setId(4);
        c = child->createParameter(5, firstHostIndex + 1, domain);
    }

    ZylParameterSet set;
    ZylRealParameter* a;
    ZylRealParameter* b;
    ZylRealParameter* c;
};

struct ParameterSets : ::testing::Test
{
    ParameterSets()
    {
        for (const auto* name : { L"w", L"x", L"y", L"z" })
            domain.add(name);
    }

    // As the state tests show, the XML records the position given here as a parameter's v
    // attribute.
    ZylValue* value(int index) { return domain.getValues()[static_cast<size_t>(index)]; }

    ZylTestDomain domain;
};
} // namespace

TEST_F(ParameterSets, IndexCoversTheLargestIdAndLeavesGapsEmpty)
{
    ProgramSet program(&domain);
    // Ids are unique only within one set, so id 5 may be added to the outer set even though the
    // child set already has a 5.
    program.set.createParameter(5, -2, &domain);
    auto* repeated = program.set.createParameter(2, -3, &domain);

    EXPECT_EQ(program.set.getParameterById(0), program.a);
    // When an id is created twice, lookup returns the later parameter.
    EXPECT_EQ(program.set.getParameterById(2), repeated);
    for (int id : { 1, -1, 6 })
        EXPECT_EQ(program.set.getParameterById(id), nullptr) << id;
    // Lookup by automation index searches child sets too: index 1 belongs to c in the child set.
    EXPECT_EQ(program.set.findByAutomationIndex(1), program.c);
    EXPECT_EQ(program.set.findByAutomationIndex(-3), repeated);
    EXPECT_EQ(program.set.findChildSet(4), program.set.getChildSets()[0]);
    EXPECT_EQ(program.set.findChildSet(5), nullptr);

    ZylParameterSet empty;
    // Building the index of a set with no parameters is allowed, and every lookup then returns
    // null.
    empty.buildIndex();
    EXPECT_EQ(empty.getParameterById(0), nullptr);
}

TEST_F(ParameterSets, StateWritesParametersThenChildSetsAndOmitsAZeroId)
{
    ProgramSet program(&domain);
    program.b->setValueObject(value(3), kCauseUser, false, false);
    // The outer set's id is 0, so it gets no i attribute while the child set's 4 is written.
    // Parameters come before the cs element holding child sets, and b's value 3 appears as v="3".
    EXPECT_EQ(textOf(*program.set.createXml()),
              "<ps><pv i=\"0\" v=\"0\"/><pv i=\"2\" v=\"3\"/>"
              "<cs><ps i=\"4\"><pv i=\"5\" v=\"0\"/></ps></cs></ps>");
}

TEST_F(ParameterSets, StateMatchesParametersByIdAndChildSetsByPlace)
{
    ProgramSet program(&domain);
    program.set.setId(9);
    ZylDebugCapture capture;
    program.set.restoreFromXml(*juce::parseXML("<ps><pv i=\"3\" v=\"1\"/><pv i=\"2\" v=\"2\"/>"
                                               "<cs><other/><ps i=\"6\"><pv i=\"5\" v=\"1\"/></ps>"
                                               "<ps><pv i=\"5\" v=\"3\"/></ps></cs></ps>"),
                               false);
    // Restoring does not change the outer set's id.
    EXPECT_EQ(program.set.getId(), 9);
    EXPECT_EQ(program.b->getValueObject(), value(2));
    // Parameter a is absent from the XML and keeps its value. Elements inside cs other than ps are
    // skipped, and the first ps is applied to the first child set whatever its i, which sets that
    // child's id to 6.
    EXPECT_EQ(program.c->getValueObject(), value(1)); // the second "ps" has no child set
    EXPECT_EQ(program.set.getChildSets()[0]->getId(), 6);
    // An unknown parameter id is logged and the rest is still restored.
    EXPECT_EQ(capture.getLines(), std::vector<juce::String>{ "unknown parameter id=3" });
}

TEST_F(ParameterSets, PrefixesReachEveryParameterUnlessEmpty)
{
    ProgramSet program(&domain);
    program.set.setNamePrefixForAll(L"Sp ");
    // An empty prefix is not passed on, so the "Sp " set before stays on the parameters, whose
    // base name here is "Test".
    program.set.setNamePrefixForAll(L"");
    program.set.setNameSuffixForAll(L" 1");
    EXPECT_EQ(program.c->getFullName(), L"Sp Test 1");
    EXPECT_EQ(program.set.getNamePrefix(), L"");
}

TEST_F(ParameterSets, LinkSetMirrorsTheShapeAndTakesTheSourceName)
{
    ProgramSet program(&domain);
    ZylLinkParameterSet links(program.set);
    // The link set's name is the source's name followed by "Links", and the unnamed child set
    // gives plain "Links".
    EXPECT_EQ(links.getName(), L"ProgLinks");
    ASSERT_EQ(links.getParameters().size(), 2u);
    ASSERT_EQ(links.getChildSets().size(), 1u);
    EXPECT_EQ(links.getChildSets()[0]->getId(), 4);
    EXPECT_EQ(links.getChildSets()[0]->getName(), L"Links");
    EXPECT_EQ(links.getParameterById(2)->getOwnerSet(), &links);
    EXPECT_EQ(links.getLinks()[1]->getTarget(), program.b);
    EXPECT_EQ(&links.getParameters()[1]->getLock(), &domain.getLock());
    EXPECT_EQ(links.getParameters()[1]->getAutomationIndex(), -1);
    // Identical XML shows that a link set writes its state through its targets.
    EXPECT_EQ(textOf(*links.createXml()), textOf(*program.set.createXml()));
}

TEST_F(ParameterSets, LinkKeepsItsOwnWheelFlag)
{
    ProgramSet program(&domain);
    ZylLinkParameterSet links(program.set);
    auto* link = links.getParameters()[0];
    ZylTestSink sink;
    link->addSink(&sink);

    link->setWheelAssigned(true);
    // Setting the same flag again posts nothing, so exactly one message arrives, and the target's
    // flag is never touched.
    link->setWheelAssigned(true);
    zyltest::drainMessageQueue();
    EXPECT_TRUE(link->isWheelAssigned());
    EXPECT_FALSE(program.a->isWheelAssigned());
    EXPECT_EQ(codesFrom(sink, link->asSender()), std::vector<int>{ kWheelAssignmentChanged });
    link->removeSink(&sink);
}

TEST_F(ParameterSets, RelinkedLinksPassOnTheNewTargetsMessagesOnly)
{
    ProgramSet first(&domain);
    ProgramSet second(&domain);
    ZylLinkParameterSet links(first.set);
    ZylTestSink sink;
    links.addSinkToAll(&sink);
    auto* link = links.getParameters()[0];
    auto* childLink = links.getChildSets()[0]->getParameters()[0];

    // Relinking moves the child set's links as well as the top-level ones.
    links.relink(second.set);
    EXPECT_EQ(static_cast<ZylLinkParameter*>(childLink)->getTarget(), second.c);
    // After the relink, first.a is no longer a target, so its change reaches no sink.
    first.a->setValueObject(value(1), kCauseUser, false, true);
    second.a->setValueObject(value(2), kCauseHost, false, true);
    link->setValueObject(value(3), kCauseUser, false, true);
    zyltest::drainMessageQueue();

    // Only two messages arrive: second.a's host change, reported with the link as sender, then the
    // link's own change, which is written through to second.a.
    ASSERT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(sink.entries[0].sender, link->asSender());
    EXPECT_EQ(sink.entries[0].code, 0x0103);
    EXPECT_EQ(sink.entries[1].code, 0x0102);
    EXPECT_EQ(second.a->getValueObject(), value(3));
    EXPECT_EQ(first.a->getValueObject(), value(1));
    // No sink is left on the old target, so relinking also detaches from it.
    EXPECT_EQ(first.a->getSinkList().getNumSinks(), 0);
    links.removeSinkFromAll(&sink);
}

TEST_F(ParameterSets, RelinkEndsAGestureUnderWayOnceWithTheLinkAsSender)
{
    ProgramSet first(&domain);
    ProgramSet second(&domain);
    ZylLinkParameterSet links(first.set);
    ZylTestSink sink;
    links.addSinkToAll(&sink);
    auto* link = links.getParameters()[0];
    link->setGestureActive(true);
    zyltest::drainMessageQueue();
    sink.entries.clear();

    // A gesture begun through the link is ended by the relink, both on the old target and on the
    // link.
    links.relink(second.set);
    EXPECT_FALSE(first.a->isGestureActive());
    EXPECT_FALSE(link->isGestureActive());
    link->setGestureActive(false);
    links.relink(first.set);
    zyltest::drainMessageQueue();
    // Ending the gesture again and relinking back posts nothing more, so the gesture's end is
    // announced only once.
    EXPECT_EQ(codesFrom(sink, link->asSender()), std::vector<int>{ 0x0405 });
    EXPECT_EQ(sink.entries.size(), 1u);
    links.removeSinkFromAll(&sink);
}

TEST_F(ParameterSets, RelinkOntoASetOfAnotherShapeIsRefusedAsAWhole)
{
    ProgramSet first(&domain);
    ZylLinkParameterSet links(first.set);
    auto* childLinks = static_cast<ZylLinkParameterSet*>(links.getChildSets()[0]);

    struct Case
    {
        const char* what;
        std::function<void(ProgramSet&)> reshape;
    };
    const Case cases[] = {
        { "one parameter more", [&](ProgramSet& p) { p.set.createParameter(7, -3, &domain); } },
        { "one child set more",
          [](ProgramSet& p) { p.set.addChildSet(std::make_unique<ZylParameterSet>()); } },
        { "one child parameter more",
          [&](ProgramSet& p) { p.set.getChildSets()[0]->createParameter(6, -3, &domain); } },
        { "another child id", [](ProgramSet& p) { p.set.getChildSets()[0]->setId(8); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProgramSet other(&domain);
        c.reshape(other);
        // The index is rebuilt so that the added ids take part in the shape comparison.
        other.set.buildIndex();
        EXPECT_FALSE(links.relink(other.set));
        EXPECT_EQ(links.getLinks()[0]->getTarget(), first.a);
        EXPECT_EQ(links.getLinks()[1]->getTarget(), first.b);
        EXPECT_EQ(childLinks->getLinks()[0]->getTarget(), first.c);
        // A refused relink leaves every link on its old target and attaches nothing to the new
        // set.
        EXPECT_EQ(other.a->getSinkList().getNumSinks(), 0);
    }

    // Fewer parameters, or the same number with other ids.
    ZylParameterSet shorter;
    shorter.createParameter(0, 0, &domain);
    ZylParameterSet renumbered;
    for (const int id : { 0, 3 })
        renumbered.createParameter(id, -1, &domain);
    renumbered.addChildSet(std::make_unique<ZylParameterSet>())->setId(4);
    for (const auto* other : { &shorter, &renumbered })
    {
        // A set with fewer parameters, or with the same count under other ids, is refused as well.
        EXPECT_FALSE(links.relink(*other));
        EXPECT_EQ(links.getLinks()[0]->getTarget(), first.a);
    }

    ProgramSet same(&domain);
    // A set of the same shape is accepted, child set included, and relinking back to the original
    // set also succeeds.
    EXPECT_TRUE(links.relink(same.set));
    EXPECT_EQ(childLinks->getLinks()[0]->getTarget(), same.c);
    EXPECT_TRUE(links.relink(first.set));
}

TEST_F(ParameterSets, ResendAllPostsOnceForEveryParameterOfTheTree)
{
    ProgramSet program(&domain);
    ZylTestSink sink;
    program.set.addSinkToAll(&sink);
    program.set.resendAll();
    zyltest::drainMessageQueue();
    // Three messages: a and b in the outer set and c in the child set.
    EXPECT_EQ(sink.entries.size(), 3u);
    program.set.removeSinkFromAll(&sink);
    program.set.resendAll();
    zyltest::drainMessageQueue();
    // After the sink is removed, a second resend adds nothing to its record.
    EXPECT_EQ(sink.entries.size(), 3u);
}

TEST_F(ParameterSets, MapCountsEachHostIndexOnceAndReadingNeverInserts)
{
    ProgramSet program(&domain); // host indexes 0 and 1, one internal -1
    ProgramSet clash(&domain, 1); // host 1 is taken already, host 2 is new
    ZylParameterMap map;
    // A null set adds nothing.
    map.add(nullptr);
    map.add(&program.set);
    // program fills host 0 (a), host 1 (c) and internal -1 (b): three entries, two of them host
    // indexes.
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(map.getNumHostParameters(), 2);

    // A set added twice must not announce phantom parameters to the host.
    map.add(&program.set);
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(map.getNumHostParameters(), 2);

    // In clash, a's host index 1 and b's internal -1 are already taken, so only c's host 2 is new.
    // The first holder keeps an index, giving three host indexes and four entries.
    map.add(&clash.set);
    EXPECT_EQ(map.getParameter(1), program.c);
    EXPECT_EQ(map.getParameter(2), clash.c);
    EXPECT_EQ(map.getNumHostParameters(), 3);

    // Reading index 40 returns null and leaves the size at 4.
    EXPECT_EQ(map.getParameter(40), nullptr);
    EXPECT_EQ(map.size(), 4);
}

TEST(ZylLinkParameter, OppositeRetargetsOnTwoThreadsNeverDeadlock)
{
    // Held on the heap: should the threads hang, they are abandoned together with what they
    // use, and the test fails instead of blocking the run.
    struct Shared
    {
        ZylTestDomain firstDomain;
        ZylTestDomain secondDomain;
        ZylParameterSet set;
        ZylParameter* first = set.createParameter(0, -1, &firstDomain);
        ZylParameter* second = set.createParameter(1, -2, &secondDomain);
        // Each link starts on the parameter that its thread's swing ends on, so both should finish
        // on their first targets.
        ZylLinkParameter forward { nullptr, first };
        ZylLinkParameter backward { nullptr, second };
        std::atomic<int> finished { 0 };
    };
    auto shared = std::make_unique<Shared>();
    shared->firstDomain.add(L"a");
    shared->secondDomain.add(L"b");

    constexpr int kRounds = 20000;
    // The two threads visit the same two targets in opposite order, which is the pattern that
    // could make their locks wait on each other.
    auto swing = [](Shared& s, ZylLinkParameter& link, ZylParameter* there, ZylParameter* back) {
        for (int round = 0; round < kRounds; ++round)
        {
            link.setTarget(there);
            link.setTarget(back);
        }
        ++s.finished;
    };
    std::thread one(swing, std::ref(*shared), std::ref(shared->forward), shared->second,
                    shared->first);
    std::thread two(swing, std::ref(*shared), std::ref(shared->backward), shared->first,
                    shared->second);

    auto& finished = shared->finished;
    // The result converts to true once both threads have counted themselves finished, and it
    // carries a message for the failure report.
    const auto bothFinished = zyltest::waitUntil(
        [&finished] { return finished.load() == 2; },
        [&finished] { return zyltest::countFigures("re-targeting threads finished", finished.load(), 2); },
        [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    if (!bothFinished)
    {
        one.detach();
        two.detach();
        // Releasing ownership keeps the struct alive for the detached threads, which may still be
        // using it.
        shared.release();
        FAIL() << bothFinished.message() << ": they hang";
    }
    one.join();
    two.join();
    EXPECT_EQ(shared->forward.getTarget(), shared->first);
    EXPECT_EQ(shared->backward.getTarget(), shared->second);
}
