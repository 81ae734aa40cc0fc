/*
 * Runs a chord space as a module that keeps two live spaces: a grid taken from the Space parameter
 * and a piano it builds itself. On each audio block it turns the trigger mode's input into a chord
 * on the focused space, sends that chord's notes as MIDI and mirrors the result onto the other
 * space. Parameter changes arrive as messages and are copied, under both live-space locks, into
 * cached fields that the block reads. The module also acts as the cell filter and chord enumerator
 * for the space's chord search, keyed by the current scale, key, assist and filter.
 */
#include "space/ZylSpaceModule.h"

#include "framework/ZylFilteredLinkDomain.h"
#include "framework/ZylStateXml.h"
#include "framework/ZylLinkParameterSet.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "framework/ZylParameterSet.h"
#include "modules/ZylMidiInputGroupModule.h"
#include "modules/ZylMidiBufferOperations.h"
#include "modules/ZylMidiInputModule.h"
#include "modules/ZylTransportModule.h"
#include "space/ZylCell.h"
#include "space/ZylCellSet.h"
#include "space/ZylCellStates.h"
#include "space/ZylCellLabelDomain.h"
#include "space/ZylCellTriggerDomain.h"
#include "space/ZylChordAssistDomain.h"
#include "space/ZylChordDomain.h"
#include "space/ZylChordFilterDomain.h"
#include "space/ZylKeyDomain.h"
#include "space/ZylLiveSpace.h"
#include "space/ZylOnClickDomain.h"
#include "space/ZylScaleDomain.h"
#include "space/ZylScaleNoteTable.h"
#include "space/ZylSpace.h"
#include "space/ZylSpaceDomain.h"
#include "space/ZylSpaceDomainSet.h"
#include "space/ZylVoicingDomain.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace
{
constexpr int kNumNotes = 128;
constexpr int kPitchClasses = 12;
// A mask with the low 16 bits set, so isNoteOnForChannels looks at every MIDI channel.
constexpr int kAllChannels = 0xFFFF;
// The event byte of kSpaceViewActivated.
constexpr int kViewActivatedEvent = kSpaceViewActivated >> 8;
// The velocity of the notes a mirrored chord is collected with; only on or off matters.
constexpr float kMirrorVelocity = 1.0f;

// Builds a short cache key from two ids, each masked to its low byte so it prints as two hex
// digits. Example: "S%02xK%02x" with 3 and 10 gives "S03K0a".
std::string formatKey(const char* format, int first, int second)
{
    char text[16] = {};
    std::snprintf(text, sizeof(text), format, first & 0xff, second & 0xff);
    return text;
}

// Both live-space locks, grid first, as the audio thread takes them for a block.
struct BothLocks
{
    BothLocks(const ZylLiveSpace& grid, const ZylLiveSpace& piano)
        : gridLock(grid.getLock()), pianoLock(piano.getLock())
    {
    }

    // Members are initialised in declaration order, so the grid lock is always taken before the
    // piano lock and released after it.
    juce::ScopedLock gridLock;
    juce::ScopedLock pianoLock;
};
} // namespace

ZylSpaceModule::ZylSpaceModule(ZylModuleContainer* owner) : ZylModule(owner, kModuleId, L"")
{
}

ZylSpaceModule::~ZylSpaceModule()
{
    // Only an initialised module added itself as a parameter sink, so only then is it removed.
    if (isInitialised())
        removeParameterSink(this, false);
}

void ZylSpaceModule::initialise()
{
    ZylModule::initialise();

    addPin(std::make_unique<ZylPin<ZylMidiKeyboardCable>>(true, false));
    addPin(std::make_unique<ZylPin<ZylMidiCable>>(true, false));
    addPin(std::make_unique<ZylPin<ZylMidiCable>>(false, true));
    registerInModuleMap();

    // The unique_ptr is handed to adoptDomainSet; the pointer it returns serves every domain
    // lookup from here on.
    domainSet = adoptDomainSet(std::make_unique<ZylSpaceDomainSet>());

    // The ten parameters take consecutive host indexes, the same in every program.
    int automationIndex[kNumParameters] = {};
    for (auto& index : automationIndex)
        index = takeHostAutomationIndex();

    // One domain per parameter id. The chord parameter's slot is never read, because the loop
    // below gives that parameter a filtered domain of its own in each program.
    ZylDomain* domains[kNumParameters] = {
        domainSet->getSpaceDomain(),       domainSet->getCellLabelDomain(),
        domainSet->getKeyDomain(),         domainSet->getScaleDomain(),
        nullptr,                           domainSet->getVoicingDomain(),
        domainSet->getChordAssistDomain(), domainSet->getCellTriggerDomain(),
        domainSet->getOnClickDomain(),     domainSet->getChordFilterDomain(),
    };
    for (auto* program : getPrograms())
    {
        for (int parameterId = 0; parameterId < kNumParameters; ++parameterId)
        {
            if (parameterId == kChordParameterId)
            {
                // Each program filters the chord list on its own, so each gets its own view,
                // owned by the parameter.
                program->createParameter(parameterId, automationIndex[parameterId],
                                         new ZylFilteredLinkDomain(domainSet->getChordDomain()),
                                         true);
                continue;
            }
            program->createParameter(parameterId, automationIndex[parameterId], domains[parameterId]);
        }
        program->buildIndex();
    }

    // The getters below read the current program's parameters, so a program is made current before
    // any value is read.
    setCurrentProgram(0);
    registerParameters(getContainer()->getParameterMap());
    addParameterSink(this, false);

    // The scale table must exist before configurePrimary, which hands it to each primary state
    // set.
    scaleNoteTable = std::make_unique<ZylScaleNoteTable>(domainSet->getScaleDomain(),
                                                         domainSet->getKeyDomain());
    // The dynamic_casts leave scale or key null when the value is of another type; rootName and
    // updateKeys check for that.
    scale = dynamic_cast<const ZylScaleValue*>(readValue(getScaleParameter()));
    key = dynamic_cast<const ZylKeyValue*>(readValue(getKeyParameter()));
    auto* spaceValue = dynamic_cast<ZylSpaceValue*>(readValue(getSpaceParameter()));
    // The scale filter is on under every assist except getChAnywhValue's value; takeAssist later
    // recomputes it the same way.
    const bool scaleFilterOn =
        readValue(getAssistParameter()) != domainSet->getChordAssistDomain()->getChAnywhValue();

    gridLiveSpace = std::make_unique<ZylLiveSpace>();
    pianoLiveSpace = std::make_unique<ZylLiveSpace>();
    // The grid may start with no space when the Space value carries none.
    gridLiveSpace->setSpace(spaceValue != nullptr ? spaceValue->getSpace() : nullptr);
    configurePrimary(*gridLiveSpace, scaleFilterOn);

    // The piano space is built and owned here, and it stays the piano live space's space for the
    // module's life.
    pianoSpace = std::make_unique<ZylSpace>();
    pianoSpace->buildPiano();
    pianoLiveSpace->setSpace(pianoSpace.get());
    configurePrimary(*pianoLiveSpace, scaleFilterOn);

    // The grid starts as the focus; focusOnView swaps the two spaces when the piano view becomes
    // active.
    focusSpace = gridLiveSpace.get();
    otherSpace = pianoLiveSpace.get();
    // These cached choices are what the audio block reads; takeTrigger and takeOnClick keep them
    // current.
    takenTrigger = readValue(getTriggerParameter());
    takenTrClick = readValue(getOnClickParameter()) == domainSet->getOnClickDomain()->getTrClickValue();
    updateKeys();

    // The cell lists grow at most to every cell of the largest space; reserving that now keeps
    // the first blocks that show many held notes from allocating.
    size_t mostCells = pianoSpace->getCells().size();
    for (auto* value : domainSet->getSpaceDomain()->getValues())
        if (auto* grid = dynamic_cast<ZylSpaceValue*>(value); grid != nullptr && grid->getSpace() != nullptr)
            mostCells = std::max(mostCells, grid->getSpace()->getCells().size());
    for (auto* list : { &chordCells, &previewCells, &noteCells, &mirrorCells, &noteScratch })
        list->reserve(mostCells);
    shapes.reserve(static_cast<size_t>(domainSet->getChordDomain()->getValues().size()));
    voiced.reserve(ZylSpace::kFullChordSize * 2);
}

// Gives a live space's primary states the shared scale table, scale, key and filter choice. A
// space without primary states is left as it is.
void ZylSpaceModule::configurePrimary(ZylLiveSpace& liveSpace, bool scaleFilterOn)
{
    auto* primary = liveSpace.getPrimaryStates();
    if (primary == nullptr)
        return;
    primary->setScaleFilterOn(scaleFilterOn);
    primary->setScaleTable(scaleNoteTable.get());
    primary->setScale(scale);
    primary->setKey(key);
    primary->setClearSelectionOnUnplayable(false);
}

void ZylSpaceModule::prepareToPlay(double sampleRate, int blockSize)
{
    keyboardEvents.clear();
    // keyboardEvents is sized before audio starts so that the block's MIDI copies need not
    // allocate. The size grows with the block, with at least one sample's worth when blockSize is
    // zero or negative.
    keyboardEvents.ensureSize(static_cast<size_t>(juce::jmax(1, blockSize) * kScratchBytesPerSample));
    // Set before the base class prepares, so from the first block on, quick clicks wait for a
    // block to play them.
    setAudioRunning(true);
    ZylModule::prepareToPlay(sampleRate, blockSize);
}

// Sets the flag on both spaces' primary states under both locks; before initialise has made the
// spaces it does nothing.
void ZylSpaceModule::setAudioRunning(bool running)
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
        if (auto* primary = liveSpace->getPrimaryStates())
            primary->setAudioRunning(running);
}

void ZylSpaceModule::releaseResources()
{
    bool clearedSomething = false;
    // Quick clicks that waited for a block are released now: none comes any more.
    setAudioRunning(false);
    if (gridLiveSpace != nullptr && pianoLiveSpace != nullptr)
    {
        const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
        for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
        {
            // Each space loses the notes shown from MIDI input as well as its chord and preview.
            if (auto* secondary = liveSpace->getSecondaryStates())
                clearedSomething = secondary->clearActiveSounding() || clearedSomething;
            clearedSomething = clearActiveSets(*liveSpace) || clearedSomething;
        }
        // The keyboard states are reset without sending note-offs, since no block follows to carry
        // them.
        gridKeyboard.reset();
        pianoKeyboard.reset();
    }
    // Whatever stops the audio (another device, rate or block size, no output, the processor
    // replaced) ends here: the views are told as after a block, so that no chord stays drawn
    // lit with no block left to report it gone.
    if (clearedSomething)
        if (auto* command = getCommandParameter())
            command->sendMessage(kCellStatesChanged);
    ZylModule::releaseResources();
}

// ---------------------------------------------------------------------------------------------
// Accessors

ZylSpaceDomainSet* ZylSpaceModule::getDomainSet() const { return domainSet; }

// Looks up a parameter by id in the set that getProgramParameters returns, and gives null when
// there is no set.
ZylParameter* ZylSpaceModule::programParameter(int parameterId) const
{
    auto* program = getProgramParameters();
    return program != nullptr ? program->getParameterById(parameterId) : nullptr;
}

ZylParameter* ZylSpaceModule::getSpaceParameter() const { return programParameter(kSpaceParameterId); }
ZylParameter* ZylSpaceModule::getLabelParameter() const { return programParameter(kLabelParameterId); }
ZylParameter* ZylSpaceModule::getKeyParameter() const { return programParameter(kKeyParameterId); }
ZylParameter* ZylSpaceModule::getScaleParameter() const { return programParameter(kScaleParameterId); }
ZylParameter* ZylSpaceModule::getChordParameter() const { return programParameter(kChordParameterId); }
ZylParameter* ZylSpaceModule::getVoicingParameter() const { return programParameter(kVoicingParameterId); }
ZylParameter* ZylSpaceModule::getAssistParameter() const { return programParameter(kAssistParameterId); }
ZylParameter* ZylSpaceModule::getTriggerParameter() const { return programParameter(kTriggerParameterId); }
ZylParameter* ZylSpaceModule::getOnClickParameter() const { return programParameter(kOnClickParameterId); }
ZylParameter* ZylSpaceModule::getChordFilterParameter() const { return programParameter(kChordFilterParameterId); }

ZylTransportModule* ZylSpaceModule::getTransportModule() const
{
    // Null when the container has no module under that id or the module is of another type.
    return dynamic_cast<ZylTransportModule*>(getContainer()->getModule(kTransportModuleId));
}

ZylMidiInputGroupModule* ZylSpaceModule::getMidiInputGroupModule() const
{
    return dynamic_cast<ZylMidiInputGroupModule*>(getContainer()->getModule(kMidiInputGroupModuleId));
}

const ZylScaleNoteTable* ZylSpaceModule::getScaleNoteTable() const { return scaleNoteTable.get(); }
ZylLiveSpace* ZylSpaceModule::getGridSpace() const { return gridLiveSpace.get(); }
ZylLiveSpace* ZylSpaceModule::getPianoSpace() const { return pianoLiveSpace.get(); }

ZylPin<ZylMidiKeyboardCable>* ZylSpaceModule::getKeyboardPin() const
{
    return getPinOfKind<ZylMidiKeyboardCable>(kKeyboardPin);
}

ZylPin<ZylMidiCable>* ZylSpaceModule::getMidiInPin() const { return getPinOfKind<ZylMidiCable>(kMidiInPin); }
ZylPin<ZylMidiCable>* ZylSpaceModule::getMidiOutPin() const { return getPinOfKind<ZylMidiCable>(kMidiOutPin); }

float ZylSpaceModule::getTriggerVelocity() const { return triggerVelocity; }
int ZylSpaceModule::getTriggerNote() const { return triggerNote; }
bool ZylSpaceModule::isTriggerNoteOn() const { return triggerNoteOn; }
ZylChordValue* ZylSpaceModule::getLastChord() const { return lastChord; }
ZylCell* ZylSpaceModule::getLastRoot() const { return lastRoot; }
ZylChordValue* ZylSpaceModule::getNextChord() const { return nextChord; }
ZylCell* ZylSpaceModule::getNextRoot() const { return nextRoot; }

std::wstring ZylSpaceModule::getLastChordName() const
{
    // Loaded once into a local, so the null test and the name read see the same chord even if the
    // block stores another one meanwhile.
    const auto* chord = lastChord.load();
    return chord != nullptr ? chord->getName() : std::wstring();
}

std::wstring ZylSpaceModule::getNextChordName() const
{
    const auto* chord = nextChord.load();
    return chord != nullptr ? chord->getName() : std::wstring();
}

std::wstring ZylSpaceModule::rootName(const ZylCell* root) const
{
    // Empty when the root, scale, key or table is missing; otherwise the root's note is named in
    // the current scale and key.
    if (root == nullptr || scale == nullptr || key == nullptr || scaleNoteTable == nullptr)
        return {};
    return scaleNoteTable->getNoteName(root->getNote(), scale, key, false);
}

std::wstring ZylSpaceModule::getLastRootName() const { return rootName(lastRoot); }
std::wstring ZylSpaceModule::getNextRootName() const { return rootName(nextRoot); }

ZylValue* ZylSpaceModule::readValue(ZylParameter* parameter)
{
    if (parameter == nullptr)
        return nullptr;
    // The value pointer is read under the parameter's own lock and returned after the lock is
    // released.
    const juce::ScopedLock lock(parameter->getLock());
    return parameter->getValueObject();
}

ZylValue* ZylSpaceModule::getAssistValue() const
{
    return readValue(getAssistParameter());
}

bool ZylSpaceModule::isFitAssist(const ZylValue* assist) const
{
    auto* assists = domainSet->getChordAssistDomain();
    // The four fit assists are those under which pickChord ranks shapes in the space instead of
    // reading the Chord parameter.
    return assist != nullptr
           && (assist == assists->getFitCompValue() || assist == assists->getFitBestValue()
               || assist == assists->getFitCyclValue() || assist == assists->getFitRandValue());
}

bool ZylSpaceModule::isMidiTrigger(const ZylValue* trigger) const
{
    auto* triggers = domainSet->getCellTriggerDomain();
    // Under these three triggers takeTrigger disables the On click parameter; the MIDI click and
    // mouse triggers are not among them.
    return trigger != nullptr
           && (trigger == triggers->getMidiHvrValue() || trigger == triggers->getMidiNteValue()
               || trigger == triggers->getMidiModValue());
}

// ---------------------------------------------------------------------------------------------
// Cell filter and chord enumerator

const std::string& ZylSpaceModule::getFilterKey()
{
    return filterKey;
}

bool ZylSpaceModule::rejects(const ZylCell* cell, const ZylSpace* /*space*/)
{
    // Used as the filter in the chord search: a null, unplayable or out-of-scale cell is rejected,
    // and every cell is rejected when there is no scale table.
    if (cell == nullptr || !cell->isPlayable())
        return true;
    return scaleNoteTable == nullptr || !scaleNoteTable->contains(cell->getNote(), scale, key);
}

int ZylSpaceModule::getNumChords()
{
    auto* parameter = getChordParameter();
    auto* domain = parameter != nullptr ? parameter->getDomain() : nullptr;
    // Counts the current program's filtered chord list, so enumeration sees only the chords its
    // filter shows.
    return domain != nullptr ? static_cast<int>(domain->getValues().size()) : 0;
}

ZylChordValue* ZylSpaceModule::getChord(int index)
{
    auto* parameter = getChordParameter();
    auto* domain = parameter != nullptr ? parameter->getDomain() : nullptr;
    // Negative indexes and indexes past the end give null, as does a value that is not a chord.
    if (domain == nullptr || index < 0)
        return nullptr;
    const auto& values = domain->getValues();
    if (index >= static_cast<int>(values.size()))
        return nullptr;
    return dynamic_cast<ZylChordValue*>(values[static_cast<size_t>(index)]);
}

const std::string& ZylSpaceModule::getEnumeratorKey()
{
    return enumeratorKey;
}

void ZylSpaceModule::updateKeys()
{
    // getFilterKey and getEnumeratorKey return these keys. Each key changes when its pair of ids
    // changes and is empty when either part is missing. Example: assist id 2 and filter id 0x1f
    // give "A02F1f".
    filterKey = (scale != nullptr && key != nullptr)
                    ? formatKey("S%02xK%02x", scale->getId(), key->getId())
                    : std::string();
    auto* assist = readValue(getAssistParameter());
    auto* filter = readValue(getChordFilterParameter());
    enumeratorKey = (assist != nullptr && filter != nullptr)
                        ? formatKey("A%02xF%02x", assist->getId(), filter->getId())
                        : std::string();
}

// ---------------------------------------------------------------------------------------------
// Messages (message thread)

bool ZylSpaceModule::handleMessage(void* sender, int code, int timeMs)
{
    // View activation comes encoded in the message code, with the view index in its low byte. Once
    // viewActivated has been called directly, these messages are consumed but ignored.
    if (zylMessageEvent(code) == kViewActivatedEvent)
    {
        if (!viewTold)
        {
            activeView = zylMessageLowByte(code);
            focusOnView(activeView);
        }
        return true;
    }

    // Only value changes are reactions; the other notifications of the parameters (enabled,
    // gesture) must not clear chords or rewind the transport.
    if ((code & 0xff00) == kValueChanged && sender != nullptr && domainSet != nullptr)
    {
        struct Reaction
        {
            ZylParameter* parameter;
            void (ZylSpaceModule::*react)();
        };
        // Pairs each reacting parameter of the current program with its reaction. The first
        // parameter whose sender matches runs its reaction, and that message is consumed.
        const Reaction reactions[] = {
            { getSpaceParameter(), &ZylSpaceModule::takeSpace },
            { getTriggerParameter(), &ZylSpaceModule::takeTrigger },
            { getScaleParameter(), &ZylSpaceModule::takeScale },
            { getKeyParameter(), &ZylSpaceModule::takeKey },
            { getAssistParameter(), &ZylSpaceModule::takeAssist },
            { getOnClickParameter(), &ZylSpaceModule::takeOnClick },
            { getChordFilterParameter(), &ZylSpaceModule::takeChordFilter },
        };
        for (const auto& reaction : reactions)
        {
            if (reaction.parameter != nullptr && sender == reaction.parameter->asSender())
            {
                (this->*reaction.react)();
                return true;
            }
        }
    }
    // Messages that no reaction claims, including value changes of parameters without a reaction,
    // go to the base module.
    return ZylModule::handleMessage(sender, code, timeMs);
}

void ZylSpaceModule::viewActivated(int viewIndex)
{
    // From now on, activation messages no longer move the focus; see handleMessage.
    viewTold = true;
    activeView = viewIndex;
    focusOnView(viewIndex);
}

void ZylSpaceModule::viewDeactivated(int viewIndex)
{
    // Only the active view clears activeView, and the focus stays where it was.
    if (activeView == viewIndex)
        activeView = -1;
}

void ZylSpaceModule::focusOnView(int viewIndex)
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    // Any index other than kPianoViewIndex focuses the grid. Both pointers change under both
    // locks, so the block never sees focus and other naming the same space.
    const bool piano = viewIndex == kPianoViewIndex;
    focusSpace = piano ? pianoLiveSpace.get() : gridLiveSpace.get();
    otherSpace = piano ? gridLiveSpace.get() : pianoLiveSpace.get();
}

void ZylSpaceModule::takeSpace()
{
    if (gridLiveSpace == nullptr)
        return;
    {
        // Only the grid's lock is taken, because only the grid's space changes.
        const juce::ScopedLock gridLock(gridLiveSpace->getLock());
        auto* value = dynamic_cast<ZylSpaceValue*>(readValue(getSpaceParameter()));
        auto* newSpace = value != nullptr ? value->getSpace() : nullptr;
        auto* oldSpace = gridLiveSpace->getSpace();
        // The old grid keeps its cells (the layers may still point at them) but no longer needs
        // the chords placed on it.
        if (oldSpace != nullptr && oldSpace != newSpace)
            oldSpace->flushCaches();
        gridLiveSpace->setSpace(newSpace);
        updateKeys();
    }
    if (auto* command = getCommandParameter())
        command->sendMessage(kSpaceLayoutChanged);
}

// A trigger change clears every chord and every shown MIDI note on both spaces and rewinds the
// transport, all under both locks. The block therefore starts the new mode with nothing left from
// the old one, and renderChord stops the old notes in the next block because the active sounding
// set changed.
void ZylSpaceModule::takeTrigger()
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    ZylValue* trigger = nullptr;
    {
        const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
        for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
            if (auto* secondary = liveSpace->getSecondaryStates())
                secondary->clearActiveSounding();
        for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
        {
            clearActiveSets(*liveSpace);
            // A cell the latch kept (the root a click picked for incoming notes, or a held
            // chord's root) is no new click: the mouse trigger must not play it as one.
            if (auto* primary = liveSpace->getPrimaryStates())
                primary->getSounding().acknowledge();
        }
        if (auto* transport = getTransportModule())
            transport->rewind();
        trigger = readValue(getTriggerParameter());
        // Written under the same locks that the block holds when it reads the value.
        takenTrigger = trigger;
    }
    // Done outside the locks. On click is disabled under the three isMidiTrigger values and
    // enabled under any other trigger.
    if (auto* onClick = getOnClickParameter())
        onClick->setEnabled(!isMidiTrigger(trigger), true);
}

void ZylSpaceModule::takeScale()
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    // scale is written under both locks because decideChord reads it for the modal note mapping.
    scale = dynamic_cast<const ZylScaleValue*>(readValue(getScaleParameter()));
    for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
        if (auto* primary = liveSpace->getPrimaryStates())
            primary->setScale(scale);
    updateKeys();
}

void ZylSpaceModule::takeKey()
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    key = dynamic_cast<const ZylKeyValue*>(readValue(getKeyParameter()));
    for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
        if (auto* primary = liveSpace->getPrimaryStates())
            primary->setKey(key);
    updateKeys();
}

void ZylSpaceModule::takeAssist()
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    auto* assist = getAssistValue();
    const bool scaleFilterOn = assist != domainSet->getChordAssistDomain()->getChAnywhValue();
    for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
        if (auto* primary = liveSpace->getPrimaryStates())
            primary->setScaleFilterOn(scaleFilterOn);
    updateKeys();
    // Under a fit assist the chord comes from ranking rather than from the Chord parameter, so
    // that parameter is disabled.
    if (auto* chord = getChordParameter())
        chord->setEnabled(!isFitAssist(assist), true);
    updateKeys();
}

void ZylSpaceModule::takeOnClick()
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    const bool trClick =
        readValue(getOnClickParameter()) == domainSet->getOnClickDomain()->getTrClickValue();
    for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
    {
        if (auto* primary = liveSpace->getPrimaryStates())
        {
            // The cells only the latch kept sound with no button behind them; without the
            // latch nothing would release them, and the mouse trigger would go on playing
            // them: they go as at a button's release (a click not yet played is heard for one
            // block first). A cell whose mouse button or space bar is still down sounds on until
            // that release, as a cell pressed under "Trigger cell" does.
            const bool unlatch = primary->isLatch() && trClick;
            // Play-on-select and latch are always opposite: the trigger-click choice plays on
            // select and drops the latch, and any other choice latches.
            primary->setPlayOnSelect(trClick);
            primary->setLatch(!trClick);
            if (unlatch)
                primary->letGo();
        }
    }
    // Cached for decideChord, which replays the chord on a module change only under trigger-click.
    takenTrClick = trClick;
}

void ZylSpaceModule::restoreProgramParameters(int index, const juce::XmlElement& element,
                                              bool notify)
{
    // A stored chord is looked up in the program's filtered chord list, and a chord the list
    // does not show is not taken: without this the chord of a loaded state would depend on the
    // filter the tree had before.
    auto* set = getProgramSet(index);
    auto* chord = set != nullptr ? set->getParameterById(kChordParameterId) : nullptr;
    auto* view = chord != nullptr ? dynamic_cast<ZylFilteredLinkDomain*>(chord->getDomain()) : nullptr;
    const auto* parameters = findFirstChildElement(element, ZylStateTags::kParameterSet);
    // The stored filter entry is found by its id among the "pv" children, and the filter value is
    // looked up by that entry's kVersion attribute. The view's tag is set before the base restore
    // runs.
    if (view != nullptr && parameters != nullptr && gridLiveSpace != nullptr && pianoLiveSpace != nullptr)
        for (auto* stored : parameters->getChildWithTagNameIterator("pv"))
            if (stored->getIntAttribute(ZylStateTags::kId, -1) == kChordFilterParameterId)
                if (auto* filter = domainSet->getChordFilterDomain()->findById(
                        stored->getIntAttribute(ZylStateTags::kVersion, -1)))
                {
                    // Locked only around the tag change, because the block walks this list under
                    // the same locks.
                    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
                    view->setFilterTag(filter->getCode());
                }
    ZylModule::restoreProgramParameters(index, element, notify);
}

void ZylSpaceModule::takeChordFilter()
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
    auto* filter = readValue(getChordFilterParameter());
    auto* chord = getChordParameter();
    // A null filter leaves the view's tag as it was.
    if (auto* view = chord != nullptr ? dynamic_cast<ZylFilteredLinkDomain*>(chord->getDomain()) : nullptr)
        if (filter != nullptr)
            view->setFilterTag(filter->getCode());
    updateKeys();
}

// ---------------------------------------------------------------------------------------------
// Blocks (audio thread)

void ZylSpaceModule::process(int numSamples)
{
    if (gridLiveSpace == nullptr || pianoLiveSpace == nullptr)
        return;
    bool changedSomething = false;
    {
        // Both steps of the block run under both locks, taken once; the redraw message is sent
        // after the locks are released.
        const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
        // MIDI input goes first because it may move triggerStamp and the trigger note, which
        // renderChord's decision reads in the same block.
        changedSomething = handleMidiInput(numSamples);
        changedSomething = renderChord(numSamples) || changedSomething;
    }
    if (changedSomething)
        if (auto* command = getCommandParameter())
            command->sendMessage(kCellStatesChanged);
}

juce::MidiBuffer* ZylSpaceModule::outputBuffer() const
{
    auto* pin = getMidiOutPin();
    auto* cable = pin != nullptr ? pin->getFirstCable() : nullptr;
    // Null when nothing is connected to the output pin; both steps then write no MIDI.
    return cable != nullptr ? cable->getBuffer() : nullptr;
}

// Clears the output, then handles input by trigger mode. The mouse trigger shows the held keyboard
// notes on both spaces and passes MIDI input through. The MIDI triggers turn the first input
// module's note state into the trigger fields for decideChord. It returns true only when the shown
// notes changed.
bool ZylSpaceModule::handleMidiInput(int numSamples)
{
    auto* out = outputBuffer();
    if (out != nullptr)
        out->clear();

    // The trigger mode as its reaction took it under these locks, the one the chord decision
    // uses: the block reads no parameter here.
    auto* trigger = takenTrigger;
    auto* triggers = domainSet->getCellTriggerDomain();
    if (trigger == nullptr)
        return false;

    if (trigger == triggers->getMouseClValue())
    {
        auto* keyboardPin = getKeyboardPin();
        auto* keyboardCable = keyboardPin != nullptr ? keyboardPin->getFirstCable() : nullptr;
        const juce::MidiKeyboardState* keyboard =
            keyboardCable != nullptr ? keyboardCable->getBuffer() : nullptr;
        // The 128 notes are packed into two 64-bit words; for example, note 70 sets bit 6 of word
        // 1.
        HeldNotes held;
        if (keyboard != nullptr)
            for (int note = 0; note < kNumNotes; ++note)
                if (keyboard->isNoteOnForChannels(kAllChannels, note))
                    held.bits[note / 64] |= std::uint64_t { 1 } << (note % 64);
        // Both spaces get the same held notes, but each keeps its own cache in showMidiNotes.
        bool changedSomething = showMidiNotes(*gridLiveSpace, keyboard, held);
        changedSomething = showMidiNotes(*pianoLiveSpace, keyboard, held) || changedSomething;

        if (out != nullptr)
        {
            out->clear();
            auto* inPin = getMidiInPin();
            auto* inCable = inPin != nullptr ? inPin->getFirstCable() : nullptr;
            // MIDI input reaches the output only under the mouse trigger; in the other modes the
            // output carries only the chord notes.
            if (auto* in = inCable != nullptr ? inCable->getBuffer() : nullptr; in != nullptr && numSamples > 0)
                copyMidiEvents(*in, *out, 0, numSamples, 0);
        }
        return changedSomething;
    }

    // Any trigger other than the mouse, the MIDI click or the three isMidiTrigger values does
    // nothing here.
    if (trigger != triggers->getMidiClkValue() && !isMidiTrigger(trigger))
        return false;

    auto* group = getMidiInputGroupModule();
    auto* input = group != nullptr ? group->getInputModule(0) : nullptr;
    if (input == nullptr)
        return false;

    // The stamp moves only on an edge: a new note, a note-on after all notes were off, or the last
    // note going off. Example: note 60 held for many blocks touches the stamp once, switching to
    // 64 touches it again, and letting go touches it and clears triggerNoteOn.
    if (input->isAnyNoteOn())
    {
        triggerVelocity = input->getLastVelocity();
        const int note = input->getLastNote();
        if (note != triggerNote)
        {
            triggerNote = note;
            triggerNoteOn = true;
        }
        else if (triggerNoteOn)
        {
            return false;
        }
        else
        {
            triggerNoteOn = true;
        }
    }
    else
    {
        if (!triggerNoteOn)
            return false;
        triggerNoteOn = false;
    }
    triggerStamp.touch();
    // No cell set changes here; the touched stamp carries the change to decideChord.
    return false;
}

bool ZylSpaceModule::showMidiNotes(ZylLiveSpace& liveSpace, const juce::MidiKeyboardState* keyboard,
                                   const HeldNotes& held)
{
    auto* secondary = liveSpace.getSecondaryStates();
    if (secondary == nullptr)
        return false;

    // A host holding a chord sends the same notes block after block; gathering their cells
    // and rebuilding the set again would find the same cells every time.
    ShownNotes now;
    now.held = held;
    const auto* space = liveSpace.getSpace();
    now.space = space;
    now.noteIndexVersion = space != nullptr ? space->getNoteIndexVersion() : 0;
    now.states = secondary;
    // Each live space keeps its own cache, chosen by comparing addresses.
    auto& shown = &liveSpace == pianoLiveSpace.get() ? pianoShown : gridShown;
    // The cache holds only while the notes, the space, its note index version, the states object
    // and the active set's time all match. When other code changes the secondary set, it shows up
    // as a new time and forces a rebuild.
    if (shown.valid && shown.held.bits[0] == held.bits[0] && shown.held.bits[1] == held.bits[1]
        && shown.space == now.space && shown.noteIndexVersion == now.noteIndexVersion
        && shown.states == now.states && secondary->getActiveSounding().getTime() == shown.statesTime)
        return false;

    noteCells.clear();
    if (keyboard != nullptr)
        addNoteCells(*keyboard, space, noteCells, noteScratch);
    // The result says whether the shown set differed, and that becomes the redraw flag.
    const bool shownChanged = secondary->setActiveSounding(noteCells);
    now.statesTime = secondary->getActiveSounding().getTime();
    now.valid = true;
    shown = now;
    return shownChanged;
}

void ZylSpaceModule::addNoteCells(const juce::MidiKeyboardState& keyboard, const ZylSpace* space,
                                  std::vector<ZylCell*>& cells, std::vector<ZylCell*>& scratch)
{
    cells.clear();
    if (space == nullptr)
        return;
    // Each note's cells are gathered on their own and appended: a cell carries one note, so no
    // cell can come twice, and the list gathered so far need not be searched for each note.
    for (int note = 0; note < kNumNotes; ++note)
    {
        if (!keyboard.isNoteOnForChannels(kAllChannels, note))
            continue;
        space->getCellsForNote(note, scratch, false, nullptr);
        cells.insert(cells.end(), scratch.begin(), scratch.end());
    }
}

// Gives the keyboard state each cell's note on kMidiChannel. Notes outside 0 to 127 are skipped,
// and a note carried by several cells is simply on.
void ZylSpaceModule::fillKeyboardState(const ZylCellSet& cells, juce::MidiKeyboardState& keyboard)
{
    keyboard.reset();
    for (const ZylCell* cell : cells.getCells())
    {
        const int note = cell->getNote();
        if (note >= 0 && note < kNumNotes)
            keyboard.noteOn(kMidiChannel, note, kMirrorVelocity);
    }
}

juce::MidiKeyboardState& ZylSpaceModule::keyboardFor(const ZylLiveSpace* liveSpace)
{
    // Any space other than the piano, including null, maps to the grid's keyboard state.
    return liveSpace == pianoLiveSpace.get() ? pianoKeyboard : gridKeyboard;
}

void ZylSpaceModule::releaseKeyboard(juce::MidiKeyboardState& keyboard, juce::MidiBuffer& out,
                                     int position, int numSamples)
{
    // allNotesOff queues note-offs, and processNextMidiBuffer, with injection on, writes them at
    // position. keyboardEvents is cleared first so that only these events are copied into out.
    keyboard.allNotesOff(kMidiChannel);
    keyboardEvents.clear();
    keyboard.processNextMidiBuffer(keyboardEvents, position, juce::jmax(1, numSamples), true);
    copyMidiEvents(keyboardEvents, out, 0, std::numeric_limits<int>::max(), 0);
}

// Decides the focused space's chord and turns any change in its active sounding set into MIDI
// through that space's keyboard state. It then mirrors the focus onto the other space. A change of
// focus first stops the previous focus's notes.
bool ZylSpaceModule::renderChord(int numSamples)
{
    auto* out = outputBuffer();
    if (out == nullptr)
        return false;

    auto* focus = focusSpace;
    auto* primary = focus != nullptr ? focus->getPrimaryStates() : nullptr;
    if (primary == nullptr)
        return false;

    bool changedSomething = false;
    if (renderedFocus != nullptr && renderedFocus != focus)
    {
        // The old focus's notes would otherwise hang: nothing plays its keyboard state again
        // until the focus comes back. They stop at the start of this block, before anything the
        // new focus plays. The chord copied onto the new focus was never sent from it, so it is
        // not shown as sounding either.
        releaseKeyboard(keyboardFor(renderedFocus), *out, 0, 1);
        changedSomething = primary->clearActiveSounding();
    }
    renderedFocus = focus;

    auto& keyboard = keyboardFor(focus);
    auto& sounding = primary->getActiveSounding();
    changedSomething = decideChord(*focus) || changedSomething;
    // The notes follow the chord whenever it moved since this keyboard state last played it,
    // also when it moved between blocks: a change of "Trigger" clears the chord on the message
    // thread, and its notes must stop in the next block rather than hang.
    auto& played = focus == pianoLiveSpace.get() ? pianoPlayedTime : gridPlayedTime;
    // The set's time stands for its content. Comparing it with the time this keyboard last played
    // makes each change sound once, whichever thread made it.
    if (sounding.getTime() != played)
    {
        played = sounding.getTime();
        // Brings the keyboard state to the set's notes; processNextMidiBuffer then writes the
        // queued changes from the block's start.
        sounding.applyToKeyboard(keyboard, kMidiChannel, true);
        keyboardEvents.clear();
        keyboard.processNextMidiBuffer(keyboardEvents, 0, juce::jmax(1, numSamples), true);
        copyMidiEvents(keyboardEvents, *out, 0, std::numeric_limits<int>::max(), 0);
    }
    // Acknowledged only after decideChord has read it, so each MIDI edge drives one decision.
    triggerStamp.acknowledge();

    if (focus != nullptr && otherSpace != nullptr)
        mirrorSpaces(*focus, *otherSpace);
    return changedSomething;
}

// Checks which inputs moved: the counter, the MIDI stamp, the selection, the sounding roots, the
// module or waiting releases. Depending on the trigger mode, it rebuilds the chord into the active
// sounding set and the next chord's preview into the active selected set. All the flags are read
// before any work, because the work below acknowledges some of them.
bool ZylSpaceModule::decideChord(ZylLiveSpace& liveSpace)
{
    auto* primary = liveSpace.getPrimaryStates();
    if (primary == nullptr)
        return false;
    auto* space = liveSpace.getSpace();

    const bool counterChanged = chordCounter.hasChanged();
    const bool stampChanged = triggerStamp.hasChanged();
    const bool selectedChanged = primary->getSelected().hasChanged();
    const bool soundingChanged = primary->getSounding().hasChanged();
    const bool moduleChanged = isChanged();
    const bool releasesWaiting = primary->hasReleasesWaiting();
    // Every decision below starts from one of these; in a block where none moved, the chord and
    // the preview stay as they are and no parameter needs reading.
    if (!counterChanged && !stampChanged && !selectedChanged && !soundingChanged && !moduleChanged
        && !releasesWaiting)
        return false;
    // These are the cached choices that the reactions set under the same locks, not reads of the
    // parameters.
    const bool trClick = takenTrClick;
    auto* trigger = takenTrigger;
    // Read once: the message thread may change it meanwhile, and a chord picked under one
    // assist must not be counted or placed under another.
    auto* assist = getAssistValue();
    auto* triggers = domainSet->getCellTriggerDomain();

    // A module change by itself already asks for a redraw.
    bool changedSomething = moduleChanged;
    bool decided = false;
    float velocity = ZylCellSet::kDefaultVelocity;
    chordCells.clear();

    if (trigger == triggers->getMouseClValue())
    {
        // Under the mouse trigger the chord follows the sounding roots; under trigger-click a
        // module change also rebuilds it.
        if (soundingChanged || (trClick && moduleChanged))
        {
            chordFromRoots(primary->getSounding().getCells(), space, assist, chordCells);
            velocity = primary->getSounding().getVelocity();
            decided = true;
        }
    }
    else if (trigger == triggers->getMidiClkValue() || trigger == triggers->getMidiHvrValue())
    {
        if (stampChanged)
        {
            // Hover replaces what sounds with the selected cells on a note-on and releases them on
            // a note-off. MIDI click only rebuilds the chord from what sounds, so its note-off
            // leaves an empty chord.
            const bool hover = trigger == triggers->getMidiHvrValue();
            if (triggerNoteOn)
            {
                if (hover)
                {
                    primary->releaseAll();
                    primary->triggerSelected(triggerVelocity);
                }
                chordFromRoots(primary->getSounding().getCells(), space, assist, chordCells);
            }
            else if (hover)
            {
                primary->releaseAll();
            }
            velocity = triggerVelocity;
            decided = true;
        }
    }
    else if (trigger == triggers->getMidiNteValue() || trigger == triggers->getMidiModValue())
    {
        if (stampChanged)
        {
            int note = triggerNote;
            if (trigger == triggers->getMidiModValue())
            {
                // The note is read as a degree of C major and played as that degree of the
                // current scale and key, in the same octave; a note outside C major plays none.
                auto* scales = domainSet->getScaleDomain();
                auto* keys = domainSet->getKeyDomain();
                // Brought into the range 0 to 11; for example, note 62 gives 2.
                const int pitchClass = ((note % kPitchClasses) + kPitchClasses) % kPitchClasses;
                // Example: note 64 (pitch class 4) is degree 3 of C major. With a key whose root
                // class is 2 and a scale whose third interval is 4, it plays 2 + 4 + 5 * 12 = 66.
                const int degree = getDegreeIndex(pitchClass, scales->getMajorValue(), keys->getCValue());
                if (degree != 0 && scale != nullptr && key != nullptr
                    && static_cast<int>(scale->intervals.size()) >= degree)
                    note = key->rootPitchClass() + scale->intervals[static_cast<size_t>(degree - 1)]
                           + (note / kPitchClasses) * kPitchClasses;
                else
                    note = 0;
            }
            // Each trigger first releases what sounded, so these modes sound one root at a time.
            primary->releaseAll();
            // Note 0 counts as no note in these modes.
            if (note > 0 && note < kNumNotes && triggerNoteOn && space != nullptr)
            {
                ZylCell* root = nullptr;
                const auto& selected = primary->getSelected().getCells();
                // With a selection, the root is the note's cell nearest the first selected cell;
                // without one, it is the space's own cell for the note.
                if (!selected.empty())
                {
                    space->getCellsForNote(note, noteCells, false, nullptr);
                    double distance = 0.0;
                    root = ZylSpace::findNearestCell(noteCells, selected.front(), distance);
                }
                else
                {
                    root = space->getCellForNote(note);
                }
                if (root != nullptr)
                {
                    primary->trigger(root, triggerVelocity);
                    chordFromRoots(primary->getSounding().getCells(), space, assist, chordCells);
                }
            }
            velocity = triggerVelocity;
            decided = true;
        }
    }

    if (decided)
    {
        // The chord replaces the active sounding set even when it is empty, which makes
        // renderChord stop its notes. The velocity applies to the whole set.
        primary->setActiveSounding(chordCells);
        primary->getActiveSounding().setVelocity(velocity);
        // Acknowledged here, so the sounding change this decision made is not taken as a new one
        // in the next block.
        primary->getSounding().acknowledge();
        changedSomething = true;
    }
    // A quick click's cells have now been played for one block: their release, which waited for
    // it, takes effect, and the next block stops their notes.
    if (releasesWaiting)
        changedSomething = primary->releaseWaitingCells() || changedSomething;

    if (selectedChanged || counterChanged || moduleChanged)
    {
        // The preview shows the chord that the first selected cell would play next.
        nextFromRoot(primary->getSelected().getCells(), space, assist, previewCells);
        changedSomething = primary->setActiveSelected(previewCells) || changedSomething;
        primary->getSelected().acknowledge();
        // The counter is acknowledged together with the preview, because the preview depends on
        // the counter's next value.
        chordCounter.acknowledge();
    }
    return changedSomething;
}

void ZylSpaceModule::chordFromRoots(const std::vector<ZylCell*>& roots, ZylSpace* space,
                                    const ZylValue* assist, std::vector<ZylCell*>& cells)
{
    // Only the first root counts. The counter steps by assist before the pick: compact cycles,
    // best resets, cycle resets on a new root and then steps, random steps at random, and other
    // assists leave it alone.
    ZylCell* root = roots.empty() ? nullptr : roots.front();
    if (root != nullptr)
    {
        auto* assists = domainSet->getChordAssistDomain();
        if (assist == assists->getFitCompValue())
        {
            chordCounter.stepCycle();
        }
        else if (assist == assists->getFitBestValue())
        {
            chordCounter.reset();
        }
        else if (assist == assists->getFitCyclValue())
        {
            // Example: playing the same root again steps to the next shape, while a different root
            // starts over from the reset value.
            if (root != lastRoot)
                chordCounter.reset();
            chordCounter.stepCycle();
        }
        else if (assist == assists->getFitRandValue())
        {
            chordCounter.stepRandom();
        }
    }
    auto* chord = pickChord(root, space, chordCounter.getValue(), assist);
    voiceAndPlace(root, chord, space, assist, cells);
    if (root != nullptr)
    {
        // A null root leaves the last root and chord as they were, so the shown names keep the
        // last chord played.
        lastRoot = root;
        lastChord = chord;
    }
}

// Without a fit assist the chord is simply the Chord parameter's value. With one, the chord is a
// shape ranked by the space: compact scores by distance, the others by rank, and compact and best
// ask for the best shapes only.
ZylChordValue* ZylSpaceModule::pickChord(const ZylCell* root, ZylSpace* space, std::int32_t value,
                                         const ZylValue* assist)
{
    if (root == nullptr)
        return nullptr;
    auto* chordParameter = getChordParameter();
    if (!isFitAssist(assist))
        return dynamic_cast<ZylChordValue*>(readValue(chordParameter));
    if (space == nullptr || chordParameter == nullptr)
        return nullptr;

    auto* assists = domainSet->getChordAssistDomain();
    const bool compact = assist == assists->getFitCompValue();
    const bool best = assist == assists->getFitBestValue();
    const int scoreMode = compact ? ZylSpace::kScoreByDistance : ZylSpace::kScoreByRank;
    const bool bestOnly = compact || best;

    // The chord list is walked by the ranking below: its lock (the Chord vocabulary's) comes
    // before the space's own.
    const juce::ScopedLock chordLock(chordParameter->getLock());
    space->findChordShapes(root, shapes, scoreMode, bestOnly, this, this);
    if (shapes.empty())
        return nullptr;
    // The counter's value as a signed number widened to 64 bits, then taken as unsigned: the
    // value before the first step (-1) picks a shape too.
    const auto wide = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
    // Example: with 5 shapes, value -1 becomes 2^64 - 1, which is 0 modulo 5, so the first shape;
    // value 7 picks the shape at index 2. Best always takes index 0.
    const size_t pick = best ? 0 : static_cast<size_t>(wide % static_cast<std::uint64_t>(shapes.size()));
    auto* shape = shapes[pick];
    return shape != nullptr ? shape->getChord() : nullptr;
}

void ZylSpaceModule::voiceAndPlace(const ZylCell* root, const ZylChordValue* chord, ZylSpace* space,
                                   const ZylValue* assist, std::vector<ZylCell*>& cells)
{
    // Cleared first, so a missing root, chord or space leaves an empty chord, which stops any
    // notes.
    cells.clear();
    if (root == nullptr || chord == nullptr || space == nullptr)
        return;
    if (auto* voicing = dynamic_cast<ZylVoicingValue*>(readValue(getVoicingParameter())))
        applyVoicing(chord->intervals, voicing->offsets, voicing->afterSort.get(), voiced);
    else
        voiced.assign(chord->intervals.begin(), chord->intervals.end());
    // Only the full assist passes the module to the cell search; every other assist passes null.
    const bool full = assist == domainSet->getChordAssistDomain()->getChFullValue();
    space->getChordCells(voiced, root, cells, full ? this : nullptr);
}

// Adds each offset to the interval at the same position, with missing offsets counting as 0. When
// afterSort is given, it then sorts the result and adds afterSort's entries by rank. Example:
// intervals 0,4,7 with offsets 12,0,0 give 12,4,7; with afterSort 0,0,-12 they sort to 4,7,12 and
// become 4,7,0.
void ZylSpaceModule::applyVoicing(const ZylIntVector& intervals, const ZylIntVector& offsets,
                                  const ZylIntVector* afterSort, ZylIntVector& out)
{
    out.clear();
    for (size_t i = 0; i < intervals.size(); ++i)
        out.push_back(intervals[i] + (i < offsets.size() ? offsets[i] : 0));
    if (afterSort == nullptr || afterSort->empty())
        return;
    std::sort(out.begin(), out.end());
    for (size_t i = 0; i < out.size() && i < afterSort->size(); ++i)
        out[i] += (*afterSort)[i];
}

void ZylSpaceModule::nextFromRoot(const std::vector<ZylCell*>& selected, ZylSpace* space,
                                  const ZylValue* assist, std::vector<ZylCell*>& cells)
{
    ZylCell* root = selected.empty() ? nullptr : selected.front();
    nextRoot = root;
    // On the root that played last, or under random, the preview uses the counter's next value; a
    // new root is previewed with value 0.
    const bool useNext =
        root == lastRoot || assist == domainSet->getChordAssistDomain()->getFitRandValue();
    nextChord = pickChord(root, space, useNext ? chordCounter.getNext() : 0, assist);
    voiceAndPlace(root, nextChord, space, assist, cells);
}

// Copies the focus's chord and preview onto the other space by notes rather than by cells. Each
// set's notes are looked up as cells of the target space, so each space shows the same notes in
// its own layout.
void ZylSpaceModule::mirrorSpaces(ZylLiveSpace& from, ZylLiveSpace& to)
{
    auto* source = from.getPrimaryStates();
    auto* target = to.getPrimaryStates();
    if (source == nullptr || target == nullptr)
        return;
    // An idle block: nothing to mirror onto a mirror that shows nothing.
    if (source->getActiveSelected().getCells().empty() && source->getActiveSounding().getCells().empty()
        && target->getPressed().getCells().empty() && target->getSelected().getCells().empty()
        && target->getSounding().getCells().empty() && target->getActiveSelected().getCells().empty()
        && target->getActiveSounding().getCells().empty())
        return;
    // The target is cleared first so that nothing from its own use stays drawn beside the mirrored
    // sets.
    target->clearAll();
    mirrorSet(source->getActiveSelected(), to, mirrorCells);
    target->fillActiveSelected(mirrorCells);
    mirrorSet(source->getActiveSounding(), to, mirrorCells);
    target->fillActiveSounding(mirrorCells);
}

void ZylSpaceModule::mirrorSet(const ZylCellSet& set, const ZylLiveSpace& to,
                               std::vector<ZylCell*>& cells)
{
    // An empty set has no notes to look up, which is every idle block.
    if (set.getCells().empty())
    {
        cells.clear();
        return;
    }
    // mirrorKeyboard serves only as a note lookup and is never played.
    fillKeyboardState(set, mirrorKeyboard);
    addNoteCells(mirrorKeyboard, to.getSpace(), cells, noteScratch);
}

bool ZylSpaceModule::clearActiveSets(ZylLiveSpace& liveSpace)
{
    auto* primary = liveSpace.getPrimaryStates();
    if (primary == nullptr)
        return false;
    // Both sets are always cleared; the result says whether either one held cells.
    const bool selectedCleared = primary->clearActiveSelected();
    const bool soundingCleared = primary->clearActiveSounding();
    return selectedCleared || soundingCleared;
}

void ZylSpaceModule::processPendingReset()
{
    if (isResetPending() && gridLiveSpace != nullptr && pianoLiveSpace != nullptr)
    {
        // A reset clears the MIDI-shown notes and both spaces' chords and previews, as a trigger
        // change does.
        const BothLocks locks(*gridLiveSpace, *pianoLiveSpace);
        for (auto* liveSpace : { gridLiveSpace.get(), pianoLiveSpace.get() })
            if (auto* secondary = liveSpace->getSecondaryStates())
                secondary->clearActiveSounding();
        clearActiveSets(*gridLiveSpace);
        clearActiveSets(*pianoLiveSpace);
        // Whatever this block sent stays balanced: the notes still on are switched off after
        // the block's last event rather than forgotten, so that no downstream note hangs.
        if (auto* out = outputBuffer())
        {
            // Example: when this block's last event is at sample 300, the note-offs go at 300;
            // with an empty output they go at 0.
            const int last = out->isEmpty() ? 0 : out->getLastEventTime();
            releaseKeyboard(gridKeyboard, *out, last, 1);
            releaseKeyboard(pianoKeyboard, *out, last, 1);
        }
        // Reset after the note-offs are written, so both states start the next block with no notes
        // on.
        gridKeyboard.reset();
        pianoKeyboard.reset();
    }
    ZylModule::processPendingReset();
}
