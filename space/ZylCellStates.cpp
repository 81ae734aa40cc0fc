/*
 * Holds the layer's cell sets and moves cells between them as presses, selections, triggers and
 * releases arrive, and adds every cell whose look changes to the dirty set for the views. A press
 * leads to select and trigger, and a deselect may lead to a release. letGo either releases the
 * sounding cells at once or parks them in releasing until releaseWaitingCells runs after an audio
 * block. Two private helpers carry out the bulk replace and clear operations and report whether
 * anything changed. Colours come from a provider the caller passes in, except the sounding colour
 * once the layer has its own.
 */
#include "space/ZylCellStates.h"

#include "space/ZylCell.h"
#include "space/ZylScaleNoteTable.h"

ZylCellStates::ZylCellStates() = default;

ZylCellStates::~ZylCellStates() = default;

void ZylCellStates::getSelectedColour(juce::Colour& colour, const ZylCell* cell,
                                      ZylCellColourProvider* provider) const
{
    if (provider != nullptr)
        colour = provider->getSelectedCellColour(cell);
}

void ZylCellStates::getSoundingColour(juce::Colour& colour, const ZylCell* cell,
                                      ZylCellColourProvider* provider) const
{
    // soundingColourSet is never cleared here, so after one setSoundingColour call the provider is
    // no longer asked for the sounding colour.
    if (soundingColourSet)
        colour = soundingColour;
    else if (provider != nullptr)
        colour = provider->getSoundingCellColour(cell);
}

void ZylCellStates::setSoundingColour(juce::Colour colour)
{
    soundingColour = colour;
    soundingColourSet = true;
}

void ZylCellStates::getSelectedSoundingColour(juce::Colour& colour, const ZylCell* cell,
                                              ZylCellColourProvider* provider) const
{
    if (provider != nullptr)
        colour = provider->getSelectedSoundingCellColour(cell);
}

ZylCellSet& ZylCellStates::getPressed() { return pressed; }
ZylCellSet& ZylCellStates::getSelected() { return selected; }
ZylCellSet& ZylCellStates::getSounding() { return sounding; }
ZylCellSet& ZylCellStates::getActiveSelected() { return activeSelected; }
ZylCellSet& ZylCellStates::getActiveSounding() { return activeSounding; }
ZylCellSet& ZylCellStates::getDirty() { return dirty; }

bool ZylCellStates::replaceCells(ZylCellSet& set, const std::vector<ZylCell*>& cells)
{
    // The set's own list: clearing the set below would empty the list being copied. Nothing
    // changes, so nothing needs a repaint either.
    if (&cells == &set.getCells())
        return false;

    // The set never holds a cell twice, so it is unchanged exactly when every new cell was in it
    // and it ends with as many cells as it had.
    bool allWereThere = true;
    // Null entries are skipped, so a null never counts as a new cell. For example, with the set
    // holding {A,B}: the list {B,A} leaves allWereThere true and the count at 2, so the result is
    // false; {A} ends with 1 cell instead of 2, so true; {A,C} fails here on C, so true.
    for (const ZylCell* cell : cells)
        if (cell != nullptr && !set.contains(cell))
        {
            allWereThere = false;
            break;
        }
    const size_t oldCount = set.getCells().size();

    // Marking dirty both before the clear and after the refill means the cells that left are
    // repainted as well as the cells that joined.
    dirty.addAll(set);
    set.clear();
    for (ZylCell* cell : cells)
        set.add(cell);
    dirty.addAll(set);

    return !(allWereThere && set.getCells().size() == oldCount);
}

bool ZylCellStates::clearCells(ZylCellSet& set)
{
    // An empty set returns false without touching dirty, so a clear that changes nothing asks for
    // no repaint.
    if (set.getCells().empty())
        return false;
    dirty.addAll(set);
    set.clear();
    return true;
}

bool ZylCellStates::setActiveSounding(const std::vector<ZylCell*>& cells) { return replaceCells(activeSounding, cells); }
bool ZylCellStates::setActiveSelected(const std::vector<ZylCell*>& cells) { return replaceCells(activeSelected, cells); }
bool ZylCellStates::setPressed(const std::vector<ZylCell*>& cells) { return replaceCells(pressed, cells); }
bool ZylCellStates::setSelected(const std::vector<ZylCell*>& cells) { return replaceCells(selected, cells); }
bool ZylCellStates::setSounding(const std::vector<ZylCell*>& cells) { return replaceCells(sounding, cells); }

void ZylCellStates::fillActiveSelected(const std::vector<ZylCell*>& cells) { activeSelected.fillUntouched(cells); }
void ZylCellStates::fillActiveSounding(const std::vector<ZylCell*>& cells) { activeSounding.fillUntouched(cells); }

bool ZylCellStates::clearActiveSounding() { return clearCells(activeSounding); }
bool ZylCellStates::clearActiveSelected() { return clearCells(activeSelected); }
bool ZylCellStates::clearPressed() { return clearCells(pressed); }
bool ZylCellStates::clearSelected() { return clearCells(selected); }
bool ZylCellStates::clearSounding() { return clearCells(sounding); }

bool ZylCellStates::canPlay(const ZylCell* cell) const
{
    if (cell == nullptr || !cell->isPlayable())
        return false;
    if (!scaleFilter)
        return true;
    return scaleTable != nullptr && scale != nullptr && key != nullptr
           && scaleTable->contains(cell->getNote(), scale, key);
}

void ZylCellStates::trigger(ZylCell* cell, float velocity)
{
    if (cell == nullptr)
        return;
    if (latch)
        releaseAll();
    // A cell pressed again before its quick release was played is held again.
    releasing.remove(cell);
    // Returning here for a cell that already sounds also skips setVelocity, so the set's velocity
    // stays as the previous trigger left it.
    if (sounding.contains(cell) || !canPlay(cell))
        return;
    sounding.add(cell);
    // The velocity is kept on the sounding set as a whole, and press passes it on to the cells it
    // triggers.
    sounding.setVelocity(velocity);
    dirty.add(cell);
}

void ZylCellStates::release(ZylCell* cell)
{
    // A release always drops the cell from the waiting releases, even when the cell no longer
    // sounds, so releaseWaitingCells never meets it again.
    releasing.remove(cell);
    if (!sounding.contains(cell))
        return;
    sounding.remove(cell);
    dirty.add(cell);
}

void ZylCellStates::press(ZylCell* cell, bool allowTrigger)
{
    if (cell == nullptr)
        return;
    pressed.add(cell);
    if (canPlay(cell))
    {
        // The selection is cleared before the new cell is selected. With play on select and no
        // latch, this releases what the old selection sounded. Pressing a cell that is already
        // selected and sounding therefore releases it, and trigger then sounds it again.
        deselectAll();
        select(cell);
        if (allowTrigger && playOnSelect)
            trigger(cell, sounding.getVelocity());
    }
    else if (clearSelectionOnUnplayable)
    {
        deselectAll();
    }
    dirty.add(cell);
}

void ZylCellStates::unpress(ZylCell* cell)
{
    if (cell == nullptr)
        return;
    pressed.remove(cell);
    dirty.add(cell);
}

void ZylCellStates::select(ZylCell* cell)
{
    selected.add(cell);
    dirty.add(cell);
}

void ZylCellStates::deselect(ZylCell* cell)
{
    // With latch, or with play on select off, the cell keeps sounding after it is deselected.
    if (playOnSelect && !latch && sounding.contains(cell))
        release(cell);
    selected.remove(cell);
    dirty.add(cell);
}

void ZylCellStates::deselectAll()
{
    // Each deselect removes the first cell, so walking from the front visits the cells in set
    // order without copying the set (the audio thread deselects too).
    while (!selected.getCells().empty())
        deselect(selected.getCells().front());
}

bool ZylCellStates::isPressed(const ZylCell* cell) const { return pressed.contains(cell); }
bool ZylCellStates::isSelected(const ZylCell* cell) const { return selected.contains(cell); }
bool ZylCellStates::isSounding(const ZylCell* cell) const { return sounding.contains(cell); }

void ZylCellStates::triggerSelected(float velocity)
{
    // A trigger changes the sounding set only, never the selection being walked.
    for (size_t i = 0; i < selected.getCells().size(); ++i)
        trigger(selected.getCells()[i], velocity);
}

void ZylCellStates::releaseAll()
{
    while (!sounding.getCells().empty())
        release(sounding.getCells().front());
}

void ZylCellStates::letGo()
{
    // A latched or still held layer ignores letGo entirely, and nothing is released or queued.
    if (latch || presses.isHeld())
        return;
    // Cells are released at once in two cases: when no audio blocks run, because nothing would
    // empty the queue, or when the sounding set's hasChanged reports false. Only otherwise are
    // they queued.
    if (!audioRunning || !sounding.hasChanged())
    {
        releaseAll();
        return;
    }
    releasing.addAll(sounding);
}

bool ZylCellStates::releaseWaitingCells()
{
    bool released = false;
    while (!releasing.getCells().empty())
    {
        // Each pass removes the front cell through release, so the loop ends. A waiting cell that
        // no longer sounds is dropped without setting the result; this happens after setSounding
        // or clearSounding, which leave releasing as it is.
        auto* cell = releasing.getCells().front();
        released = sounding.contains(cell) || released;
        release(cell);
    }
    return released;
}

void ZylCellStates::setAudioRunning(bool running)
{
    audioRunning = running;
    // Stopping the audio empties the queue at once, because no later block would call
    // releaseWaitingCells.
    if (!running)
        releaseWaitingCells();
}

void ZylCellStates::viewEntered()
{
}

void ZylCellStates::reset()
{
    pressed.clear();
    selected.clear();
    // With latch, the sounding cells and their waiting releases survive a reset, so a latched
    // chord plays on.
    if (!latch)
    {
        sounding.clear();
        releasing.clear();
    }
}

bool ZylCellStates::isPlayOnSelect() const { return playOnSelect; }
void ZylCellStates::setPlayOnSelect(bool on) { playOnSelect = on; }
bool ZylCellStates::isLatch() const { return latch; }
void ZylCellStates::setLatch(bool on) { latch = on; }
bool ZylCellStates::isHeld() const { return presses.isHeld(); }

const ZylScaleNoteTable* ZylCellStates::getScaleTable() const { return scaleTable; }
void ZylCellStates::setScaleTable(const ZylScaleNoteTable* table) { scaleTable = table; }
bool ZylCellStates::isScaleFilterOn() const { return scaleFilter; }
void ZylCellStates::setScaleFilterOn(bool on) { scaleFilter = on; }
const ZylScaleValue* ZylCellStates::getScale() const { return scale; }
void ZylCellStates::setScale(const ZylScaleValue* s) { scale = s; }
const ZylKeyValue* ZylCellStates::getKey() const { return key; }
void ZylCellStates::setKey(const ZylKeyValue* k) { key = k; }

bool ZylCellStates::isClearSelectionOnUnplayable() const { return clearSelectionOnUnplayable; }
void ZylCellStates::setClearSelectionOnUnplayable(bool on) { clearSelectionOnUnplayable = on; }

void ZylCellStates::clearAll()
{
    clearPressed();
    clearSelected();
    clearSounding();
    // The waiting releases are dropped without a dirty mark, so no release from before the clear
    // is left for the next audio block.
    releasing.clear();
    clearActiveSounding();
    clearActiveSelected();
}

void ZylCellStates::reserveCells(std::size_t numCells)
{
    // Each set gets room beyond its current size: a set holding 10 cells, reserved with 50, gets
    // capacity for 60. dirty and releasing are included because cells from any state set can pass
    // into them.
    for (auto* set : { &pressed, &selected, &sounding, &activeSelected, &activeSounding, &dirty, &releasing })
        set->reserve(set->getCells().size() + numCells);
}
