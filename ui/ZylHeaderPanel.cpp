/*
 * Builds the editor's top strip and keeps it in step with the transport and program modules, which
 * it looks up through the module container on every use instead of holding. The constructor
 * registers the panel as a parameter sink of both modules and the destructor removes it.
 * receiveMessage sends state, bar, beat, tempo and signature changes to the display updaters, and
 * command messages from the program module's command parameter to the preset and bank handlers.
 * Button clicks either drive the transport directly or pop up a menu whose chosen item becomes a
 * command code posted to the program or help module. Each file command picks a file through the
 * interface seam, then runs the root module's save or load, and either remembers the file or shows
 * an error box.
 */
#include "ui/ZylHeaderPanel.h"

#include "framework/ZylDomain.h"
#include "framework/ZylHelpers.h"
#include "framework/ZylHostLink.h"
#include "framework/ZylMessageCodes.h"
#include "framework/ZylModuleContainer.h"
#include "framework/ZylParameter.h"
#include "framework/ZylProgramModule.h"
#include "framework/ZylPropertySet.h"
#include "framework/ZylValue.h"
#include "modules/ZylTransportDomainSet.h"
#include "modules/ZylTransportModule.h"
#include "modules/ZylTransportStateDomain.h"
#include "ui/ZylArtArchives.h"
#include "ui/ZylDrawableButton.h"
#include "ui/ZylGuiHelpers.h"
#include "ui/ZylHelpModule.h"
#include "ui/ZylLabel.h"
#include "ui/ZylParamCombo.h"
#include "ui/ZylUiSeam.h"

#include <climits>

namespace
{
// Size handed to the panel base; the real layout comes from resized and from the preferred width
// and height below.
constexpr int kDefaultWidth = 200;
constexpr int kDefaultHeight = 43;
constexpr int kPreferredWidth = 800;
// Added to the combo's preferred height to give the panel's preferred height: 5 pixels above the
// combo (kComboY) and 5 below it.
constexpr int kHeightPadding = 10;

// Negative, so the combo starts 20 pixels left of the panel's edge and that part of it is clipped.
constexpr int kComboX = -20;
constexpr int kComboY = 5;
constexpr int kComboWidth = 250;
constexpr int kTransportButtonWidth = 26;
constexpr int kTransportGap = 10;
constexpr int kNumberLabelWidth = 45;
constexpr int kSongPositionWidth = 55;
// The indicator is a 3-by-3 square laid over the song position label's top-right corner.
constexpr int kIndicatorSize = 3;
constexpr int kMenuButtonWidth = 30;
// The help button sits 40 pixels in from the right edge, and the file button 29 pixels left of it;
// both are 30 wide, so they overlap by 1 pixel.
constexpr int kHelpButtonInset = 40;
constexpr int kFileButtonStep = 29;
constexpr float kDisplayCorner = 6.0f;

// Pure red; resetIndicatorColour only acts while the indicator's background is exactly this
// colour.
const juce::Colour kIndicatorAlarm(0xffff0000);

// Prefix of the property keys; the extension is appended without its dot, so ".fxb" gives
// "lastUsedFileNameWinfxb".
constexpr const char* kLastUsedFileKey = "lastUsedFileNameWin";

const char* const kWriteFailed = "Could not write to the specified file.";
const char* const kReadFailed = "Could not read from the specified file.";

// C's atoi on a text: leading blanks, an optional sign, then digits; 0 when there are none.
// Held at the int range instead of overflowing.
int leadingInteger(const juce::String& text)
{
    // Example: "  -42abc" skips the two blanks, takes the sign, gathers 42 and returns -42; "abc"
    // returns 0.
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace(*p))
        ++p;
    bool negative = false;
    // getAndAdvance returns the sign and steps past it; a '+' leaves negative false.
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    long long value = 0;
    while (juce::CharacterFunctions::isDigit(*p))
    {
        value = value * 10 + (p.getAndAdvance() - '0');
        // Capped at INT_MAX + 1 after each digit, so a long run of digits cannot overflow the
        // 64-bit value. The extra one lets "-2147483648" negate to exactly INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    // A positive text past the range, such as "9999999999", is held at INT_MAX + 1 and clamped
    // here to INT_MAX.
    return static_cast<int>(juce::jlimit<long long>(INT_MIN, INT_MAX, value));
}

// Where the choosers start without a usable remembered file: a folder that exists, since a bare
// file name typed into a chooser lands in the folder it shows. The documents folder, not the
// program's own folder, which is often read-only; a fresh account may have no documents folder
// yet, and then the home folder.
juce::File defaultFileFolder()
{
    const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    // Write access is checked as well, so a read-only documents folder also falls back to the home
    // folder.
    if (documents.isDirectory() && documents.hasWriteAccess())
        return documents;
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory);
}

juce::String lastUsedFileKey(const juce::String& extension)
{
    return kLastUsedFileKey + extension.removeCharacters(".");
}

void setTextIfChanged(juce::Label& label, const juce::String& text)
{
    // Sets the text only when it differs, and never notifies listeners, so display updates never
    // reach labelTextChanged.
    if (label.getText() != text)
        label.setText(text, juce::dontSendNotification);
}
} // namespace

ZylHeaderPanel::ZylHeaderPanel(ZylEditor* owner)
    : ZylPanel(owner, "Header", kDefaultWidth, kDefaultHeight, false)
{
    auto* programModule = getProgramModule();
    // The combo is made even without a program module; it is then given no parameter.
    programCombo = new ZylParamCombo(owner, 0, 0);
    addAndMakeVisible(programCombo);
    if (programModule != nullptr)
        programCombo->setParameter(programModule->getProgramParameter());

    // loadIcon yields null for an icon that cannot be read, and that null is what the button
    // receives. The panel keeps ownership of the drawables in its fields.
    auto loadIcon = [](const char* name) {
        return createDrawableFromArchive(ZylArtArchives::kHeaderIcons, name);
    };
    infoImage = loadIcon("info.svg");
    diskImage = loadIcon("disk.svg");
    stopImage = loadIcon("stop.svg");
    startImage = loadIcon("start.svg");

    stopButton = makeButton("stopButton", stopImage.get(), "Stop transport");
    startButton = makeButton("startButton", startImage.get(),
                             "Arm transport, or if armed, start transport");
    fileButton = makeButton("fileButton", diskImage.get(), {});
    helpButton = makeButton("helpButton", infoImage.get(), {});

    // The last argument makes the panel a listener of the three displays, so their edits reach
    // labelTextChanged; the indicator is not listened to.
    bpmLabel = makeLabel("bpmLabel", "?", "Beats per minute. Editable in standalone version.",
                         true);
    timeSignatureLabel = makeLabel("timeSignatureLabel", "?/?",
                                   "Time signature. Editable in standalone version.", true);
    songPositionLabel = makeLabel("songPositionLabel", "?.  ?", "Song position in bars.beats",
                                  true);
    indicatorLabel = makeLabel("indicatorLabel", {}, {}, false);

    // Registered as a sink of both modules; the destructor removes the same registrations with the
    // same false argument.
    if (auto* transport = getTransportModule())
        transport->addParameterSink(this, false);
    if (programModule != nullptr)
        programModule->addParameterSink(this, false);

    // Run once at once, so the displays show current transport values instead of the "?"
    // placeholders.
    updateTransportDisplay();
    updateStartButton();
}

ZylHeaderPanel::~ZylHeaderPanel()
{
    // Only the three labels made with listen true are removed; indicatorLabel was never added. A
    // module missing by now is simply skipped.
    for (auto* label : { bpmLabel, timeSignatureLabel, songPositionLabel })
        label->removeListener(this);
    if (auto* transport = getTransportModule())
        transport->removeParameterSink(this, false);
    if (auto* programModule = getProgramModule())
        programModule->removeParameterSink(this, false);
}

ZylDrawableButton* ZylHeaderPanel::makeButton(const juce::String& name,
                                              const juce::Drawable* image,
                                              const juce::String& tooltip)
{
    auto* button = new ZylDrawableButton(name);
    addAndMakeVisible(button);
    button->setImages(image);
    button->addListener(this);
    // Triggered on mouse press rather than release, for the transport buttons and the menu buttons
    // alike.
    button->setTriggeredOnMouseDown(true);
    if (tooltip.isNotEmpty())
        button->setTooltip(tooltip);
    return button;
}

ZylLabel* ZylHeaderPanel::makeLabel(const juce::String& name, const juce::String& text,
                                    const juce::String& tooltip, bool listen)
{
    auto* label = new ZylLabel(name, text);
    addAndMakeVisible(label);
    label->setJustificationType(juce::Justification::centred);
    // The look and feel's combo box colours are used, so the displays match the preset combo
    // beside them. The text editor's colour is set too, so typed text keeps the same colour while
    // a label is edited.
    auto& laf = getLookAndFeel();
    label->setColour(juce::Label::backgroundColourId,
                     laf.findColour(juce::ComboBox::backgroundColourId));
    label->setColour(juce::Label::outlineColourId,
                     laf.findColour(juce::ComboBox::outlineColourId));
    const auto textColour = laf.findColour(juce::ComboBox::textColourId);
    label->setColour(juce::Label::textColourId, textColour);
    label->setColour(juce::TextEditor::textColourId, textColour);
    if (listen)
        label->addListener(this);
    if (tooltip.isNotEmpty())
        label->setTooltip(tooltip);
    return label;
}

int ZylHeaderPanel::getPreferredWidth() const
{
    return kPreferredWidth;
}

int ZylHeaderPanel::getPreferredHeight() const
{
    // With no combo, only the padding remains: 10 pixels.
    return (programCombo != nullptr ? programCombo->getPreferredHeight() : 0) + kHeightPadding;
}

void ZylHeaderPanel::resized()
{
    ZylPanel::resized();
    // The layout runs left to right from the combo. Example: the combo spans -20 to 230, stop
    // starts at 240, start at 266, then bpm at 292, the signature at 338 and the song position at
    // 384, each display 1 pixel after the last. The displays sit 1 pixel inside the combo's height
    // at the top and bottom.
    const int h = programCombo->getPreferredHeight();
    programCombo->setBounds(kComboX, kComboY, kComboWidth, h);
    stopButton->setBounds(programCombo->getRight() + kTransportGap, programCombo->getY(),
                          kTransportButtonWidth, h);
    startButton->setBounds(stopButton->getRight(), programCombo->getY(), kTransportButtonWidth, h);
    bpmLabel->setBounds(startButton->getRight(), programCombo->getY() + 1, kNumberLabelWidth,
                        h - 2);
    timeSignatureLabel->setBounds(bpmLabel->getRight() + 1, bpmLabel->getY(), kNumberLabelWidth,
                                  h - 2);
    songPositionLabel->setBounds(timeSignatureLabel->getRight() + 1, bpmLabel->getY(),
                                 kSongPositionWidth, h - 2);
    indicatorLabel->setBounds(songPositionLabel->getRight() - 5, songPositionLabel->getY() + 5,
                              kIndicatorSize, kIndicatorSize);
    // Help and file buttons are anchored to the right edge, so only they move when the panel's
    // width changes.
    helpButton->setBounds(getWidth() - kHelpButtonInset, kComboY, kMenuButtonWidth, h);
    fileButton->setBounds(helpButton->getX() - kFileButtonStep, kComboY, kMenuButtonWidth, h);
}

void ZylHeaderPanel::paint(juce::Graphics& g)
{
    ZylPanel::paint(g);

    // One box behind the three displays: square on its left, rounded on its right.
    const auto x = static_cast<float>(bpmLabel->getX());
    // One pixel above and below the labels, so the box covers the combo's full height h.
    const auto y = static_cast<float>(bpmLabel->getY() - 1);
    const auto height = static_cast<float>(bpmLabel->getHeight() + 2);
    juce::Path box;
    // The plain 5-pixel rectangle squares off the rounded shape's left corners; on the right the
    // box reaches 5 pixels past the song position label.
    box.addRectangle(x, y, 5.0f, height);
    box.addRoundedRectangle(x, y,
                            static_cast<float>(songPositionLabel->getRight() + 5) - x, height,
                            kDisplayCorner);
    g.setColour(getLookAndFeel().findColour(juce::ComboBox::backgroundColourId));
    g.fillPath(box);
}

ZylModule* ZylHeaderPanel::getRootModule() const
{
    auto* container = getModuleContainer();
    // Null when the panel is in no module container.
    return container != nullptr ? container->getRootModule() : nullptr;
}

ZylTransportModule* ZylHeaderPanel::getTransportModule() const
{
    auto* container = getModuleContainer();
    // dynamic_cast gives null when the module under that id is absent or of another type, so every
    // caller checks the result.
    return container != nullptr ? dynamic_cast<ZylTransportModule*>(
               container->getModule(ZylTransportModule::kModuleId))
                                : nullptr;
}

ZylProgramModule* ZylHeaderPanel::getProgramModule() const
{
    auto* container = getModuleContainer();
    return container != nullptr ? dynamic_cast<ZylProgramModule*>(
               container->getModule(ZylProgramModule::kModuleId))
                                : nullptr;
}

ZylHelpModule* ZylHeaderPanel::getHelpModule() const
{
    auto* container = getModuleContainer();
    return container != nullptr
               ? dynamic_cast<ZylHelpModule*>(container->getModule(ZylHelpModule::kModuleId))
               : nullptr;
}

void ZylHeaderPanel::updateTransportDisplay()
{
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;

    juce::AudioPlayHead::CurrentPositionInfo info;
    int bar = 0;
    int beat = 0;
    bool fromHost = false;
    // Besides info, copyPosition fills bar, beat and whether the host drives the position.
    transport->copyPosition(info, bar, beat, fromHost);

    // Two decimals: 120 beats per minute shows as "120.00".
    setTextIfChanged(*bpmLabel, juce::String::formatted("%.02f", info.bpm));
    setTextIfChanged(*timeSignatureLabel, juce::String::formatted("%d/%d", info.timeSigNumerator,
                                                                  info.timeSigDenominator));
    // While playing, bar and beat are shown 1-based in 4-wide fields, so bar 0, beat 2 reads "
    // 1.   3"; when stopped, the fixed zeros keep the same widths.
    songPositionLabel->setText(transport->isPlaying()
                                   ? juce::String::formatted("%4d.%4d", bar + 1, beat + 1)
                                   : juce::String("   0.   0"),
                               juce::dontSendNotification);

    // The host owns tempo and time signature while it drives the position.
    bpmLabel->setEditable(!fromHost, false, false);
    timeSignatureLabel->setEditable(!fromHost, false, false);
}

void ZylHeaderPanel::updateStartButton()
{
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;
    auto* stateParameter = transport->getStateParameter();
    auto* domain = transport->getDomainSet()->getStateDomain();
    {
        // Read under the parameter's lock; only the pointer is kept, and it is compared after the
        // lock is released.
        const juce::ScopedLock lock(stateParameter->getLock());
        transportState = stateParameter->getValueObject();
    }

    // The comparisons are of pointers against the state domain's own values, not of names or
    // numbers.
    if (transportState == domain->getPlaying())
    {
        startButton->setBlinking(false, kBlinkIntervalMs);
        startButton->setToggleState(true, juce::dontSendNotification);
    }
    else if (transportState == domain->getArmed())
    {
        // Armed only blinks; the toggle state is left as it was.
        startButton->setBlinking(true, kBlinkIntervalMs);
    }
    else
    {
        startButton->setBlinking(false, kBlinkIntervalMs);
        startButton->setToggleState(false, juce::dontSendNotification);
    }
}

void ZylHeaderPanel::resetIndicatorColour()
{
    // Only an alarm-red indicator goes back to the combo background; any other colour is left
    // alone.
    if (indicatorLabel->findColour(juce::Label::backgroundColourId) == kIndicatorAlarm)
        indicatorLabel->setColour(juce::Label::backgroundColourId,
                                  getLookAndFeel().findColour(juce::ComboBox::backgroundColourId));
}

void ZylHeaderPanel::receiveMessage(void* sender, int code, int)
{
    const int event = zylMessageEvent(code);

    if (auto* transport = getTransportModule())
    {
        // Every message from the state parameter returns here, handled or not, so none reaches the
        // command handling below.
        if (sender == transport->getStateParameter())
        {
            switch (event)
            {
            // Bar and beat changes refresh only the numbers, a value change only the start button,
            // and a tick both.
            case zylMessageEvent(kBarChanged):
            case zylMessageEvent(kBeatChanged):
                updateTransportDisplay();
                resetIndicatorColour();
                break;
            case zylMessageEvent(kValueChanged):
                updateStartButton();
                resetIndicatorColour();
                break;
            case zylMessageEvent(kTransportTick):
                updateStartButton();
                updateTransportDisplay();
                resetIndicatorColour();
                break;
            default:
                break;
            }
            return;
        }
        if (sender == transport->getBpmParameter() || sender == transport->getNumeratorParameter()
            || sender == transport->getDenominatorParameter())
        {
            updateTransportDisplay();
            resetIndicatorColour();
            return;
        }
    }

    auto* programModule = getProgramModule();
    // Only messages from the program module's command parameter whose low byte is kCauseCommand go
    // on; everything else is ignored.
    if (programModule == nullptr || sender != programModule->getCommandParameter()
        || zylMessageLowByte(code) != kCauseCommand)
        return;

    switch (event)
    {
    case kCommandSavePreset: savePreset(); break;
    case kCommandLoadPreset: loadPreset(); break;
    case kCommandSaveBank: savePresetBank(); break;
    case kCommandLoadBank: loadPresetBank(); break;
    case kCommandRenamePreset: renamePreset(); break;
    default: break;
    }
}

juce::PopupMenu ZylHeaderPanel::createFileMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kLoadBankItem, "Load Preset Bank...");
    menu.addItem(kLoadPresetItem, "Load Preset...");
    menu.addSeparator();
    menu.addItem(kSaveBankItem, "Save Preset Bank As...");
    menu.addItem(kSavePresetItem, "Save Preset As...");
    menu.addSeparator();
    menu.addItem(kRenamePresetItem, "Rename Preset...");
    return menu;
}

juce::PopupMenu ZylHeaderPanel::createHelpMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kHelpItem, "Help...");
    menu.addSeparator();
    menu.addItem(kProductHomeItem, "Product home");
    menu.addItem(kOnlineManualItem, "Online manual");
    menu.addItem(kLatestUpdatesItem, "Latest updates");
    menu.addSeparator();
    menu.addItem(kAboutItem, "About...");
    return menu;
}

int ZylHeaderPanel::commandCodeForMenuItem(int itemId)
{
    // A dismissed menu returns 0, which falls to the default like any unknown id, so nothing is
    // posted.
    switch (itemId)
    {
    case kLoadBankItem: return zylCommandCode(kCommandLoadBank);
    case kLoadPresetItem: return zylCommandCode(kCommandLoadPreset);
    case kSaveBankItem: return zylCommandCode(kCommandSaveBank);
    case kSavePresetItem: return zylCommandCode(kCommandSavePreset);
    case kRenamePresetItem: return zylCommandCode(kCommandRenamePreset);
    case kHelpItem: return zylCommandCode(kCommandHelp);
    case kProductHomeItem: return zylCommandCode(kCommandProductHome);
    case kOnlineManualItem: return zylCommandCode(kCommandOnlineManual);
    case kLatestUpdatesItem: return zylCommandCode(kCommandLatestUpdates);
    case kAboutItem: return zylCommandCode(kCommandAbout);
    default: return 0;
    }
}

void ZylHeaderPanel::handleMenuChoice(int itemId)
{
    const int code = commandCodeForMenuItem(itemId);
    if (code == 0)
        return;
    // File items post through the program module, help items through the help module.
    ZylModule* target = itemId < kHelpItem ? static_cast<ZylModule*>(getProgramModule())
                                           : static_cast<ZylModule*>(getHelpModule());
    if (target != nullptr)
        if (auto* command = target->getCommandParameter())
            command->sendMessage(code);
}

void ZylHeaderPanel::buttonClicked(juce::Button* button)
{
    if (button == stopButton)
    {
        if (auto* transport = getTransportModule())
            transport->stop();
    }
    else if (button == startButton)
    {
        if (auto* transport = getTransportModule())
            transport->restart();
    }
    else if (button == fileButton || button == helpButton)
    {
        // showMenu waits for the choice and returns the chosen id, or 0 when the menu is
        // dismissed; that id is handled at once.
        auto menu = button == fileButton ? createFileMenu() : createHelpMenu();
        handleMenuChoice(
            menu.showMenu(juce::PopupMenu::Options().withTargetComponent(button)));
    }
}

void ZylHeaderPanel::labelTextChanged(juce::Label* label)
{
    auto* transport = getTransportModule();
    if (transport == nullptr)
        return;

    // Each value is set under the parameter's own lock, with the user as its cause.
    auto setTyped = [](ZylParameter* parameter, float value) {
        const juce::ScopedLock lock(parameter->getLock());
        parameter->setValue(value, kCauseUser, false, true);
    };

    const auto text = label->getText();
    if (label == bpmLabel)
    {
        // getDoubleValue reads a leading number and gives 0 for text without one, so "abc" sends 0
        // to the tempo parameter.
        setTyped(transport->getBpmParameter(), static_cast<float>(text.getDoubleValue()));
    }
    else if (label == timeSignatureLabel)
    {
        // Without a "/" both take the whole text: "7" means 7/7.
        setTyped(transport->getNumeratorParameter(),
                 static_cast<float>(leadingInteger(text.upToFirstOccurrenceOf("/", false, false))));
        // Example: "6/8" gives 6 from the text before the first slash and 8 from the text after
        // the last one; "3/4/8" gives 3 and 8.
        setTyped(transport->getDenominatorParameter(),
                 static_cast<float>(leadingInteger(text.fromLastOccurrenceOf("/", false, false))));
    }
}

juce::File ZylHeaderPanel::getLastUsedFile(const juce::String& extension) const
{
    juce::String path;
    // Without a program module or property set, path stays empty and the untitled default below is
    // returned.
    if (auto* programModule = getProgramModule())
        if (auto* props = programModule->getPropertySet())
            path = props->getValue(lastUsedFileKey(extension));

    // A stored relative path is treated as none.
    if (path.isNotEmpty() && juce::File::isAbsolutePath(path))
    {
        const juce::File remembered(path);
        if (remembered.getParentDirectory().isDirectory())
            return remembered;
        // Its folder has gone (a deleted folder, a removed drive): the same name, where a file
        // can be written.
        return defaultFileFolder().getChildFile(remembered.getFileName());
    }

    // getNonexistentChildFile picks a name that does not exist yet, so a first save never points
    // at an existing file.
    return defaultFileFolder().getNonexistentChildFile("untitled", extension, false);
}

void ZylHeaderPanel::setLastUsedFile(const juce::File& file)
{
    if (auto* programModule = getProgramModule())
        if (auto* props = programModule->getPropertySet())
            props->setValue(lastUsedFileKey(file.getFileExtension()),
                                 file.getFullPathName());
}

bool ZylHeaderPanel::loadSuspended(const std::function<bool(ZylModule&)>& load)
{
    auto* root = getRootModule();
    // Without a root module the load is never called and the result is false.
    if (root == nullptr)
        return false;
    auto* host = getModuleContainer()->getFilter();
    // Only a processor this call suspended is resumed afterwards; one that was already suspended
    // stays suspended.
    const bool wasSuspended = host != nullptr && host->isSuspended();
    if (host != nullptr && !wasSuspended)
        host->setSuspended(true);
    const bool ok = load(*root);
    if (host != nullptr && !wasSuspended)
        host->setSuspended(false);
    return ok;
}

void ZylHeaderPanel::reportFailure(bool ok, const juce::File& file, const juce::String& message)
{
    // Success records the file as last used; failure shows the message in a warning box and leaves
    // the remembered file unchanged.
    if (ok)
        setLastUsedFile(file);
    else
        ZylUiSeam::get().showMessageBox(juce::MessageBoxIconType::WarningIcon, "Error", message,
                                        "OK", this);
}

bool ZylHeaderPanel::chooseFile(const juce::String& chooserTitle, const juce::String& extension,
                                bool save, juce::File& chosen)
{
    ZylUiSeam::FileRequest request;
    request.title = chooserTitle;
    // A save starts at the remembered file itself, a load in its folder.
    const auto lastUsed = getLastUsedFile(extension);
    // Example: with "/Docs/bank.fxb" remembered, a save opens on that file and a load opens in
    // "/Docs".
    request.initialFile = save ? lastUsed : lastUsed.getParentDirectory();
    // ".fxb" becomes the pattern "*.fxb".
    request.patterns = "*" + extension;
    request.save = save;
    request.warnAboutOverwriting = true;
    request.owner = this;
    // The chooser waits for the user, and the panel may go meanwhile (Restore Defaults replaces
    // the editor): a command whose panel has gone does nothing when its chooser answers.
    const juce::Component::SafePointer<juce::Component> panel(this);
    // An empty file also counts as nothing chosen, even when the seam reports success.
    return ZylUiSeam::get().chooseFile(request, chosen) && panel != nullptr
           && chosen != juce::File();
}

void ZylHeaderPanel::savePresetBank()
{
    juce::File file;
    if (!chooseFile("Save Preset Bank (*.fxb)", ".fxb", true, file))
        return;
    auto* root = getRootModule();
    // With no root module the save counts as failed and the write error is shown.
    reportFailure(root != nullptr && root->saveBankToFile(file), file, kWriteFailed);
}

void ZylHeaderPanel::loadPresetBank()
{
    juce::File file;
    if (!chooseFile("Load Preset Bank (*.fxb)", ".fxb", false, file))
        return;
    // The bank loads with the processor suspended; a false load, or a missing root, shows the read
    // error.
    reportFailure(loadSuspended([&file](ZylModule& root) { return root.loadBankFromFile(file); }),
                  file, kReadFailed);
}

void ZylHeaderPanel::savePreset()
{
    juce::File file;
    if (!chooseFile("Save Preset (*.fxp)", ".fxp", true, file))
        return;
    auto* root = getRootModule();
    auto* programModule = getProgramModule();
    // The current program's index is read after the chooser has closed, so the preset saved is
    // whatever is current then.
    reportFailure(root != nullptr && programModule != nullptr
                      && root->saveProgramToFile(programModule->getCurrentProgram(), file),
                  file, kWriteFailed);
}

void ZylHeaderPanel::loadPreset()
{
    juce::File file;
    if (!chooseFile("Load Preset (*.fxp)", ".fxp", false, file))
        return;
    auto* programModule = getProgramModule();
    // Without a program module the index is -1, and that is what the load receives.
    const int index = programModule != nullptr ? programModule->getCurrentProgram() : -1;
    reportFailure(loadSuspended([&file, index](ZylModule& root) {
                      return root.loadProgramFromFile(index, file);
                  }),
                  file, kReadFailed);
}

void ZylHeaderPanel::renamePreset()
{
    auto* programModule = getProgramModule();
    if (programModule == nullptr)
        return;
    // Index and name are read before the prompt opens, so the rename goes to the program that was
    // current then.
    const int index = programModule->getCurrentProgram();
    const auto name = programModule->getProgramName(index);

    ZylUiSeam::TextPrompt prompt;
    prompt.title = "Rename preset";
    prompt.message = "New preset name:";
    prompt.editorName = "programName";
    prompt.okText = "      OK      ";
    prompt.cancelText = "   Cancel   ";
    // The prompt starts with the current name as its text.
    auto text = name;
    // As for the file commands: a panel that has gone meanwhile takes no name.
    const juce::Component::SafePointer<juce::Component> panel(this);
    if (!ZylUiSeam::get().promptText(prompt, text) || panel == nullptr)
        return;

    auto* parameter = programModule->getProgramParameter();
    // The domain's values are read and renamed under the program parameter's lock; an index
    // outside them renames nothing.
    const juce::ScopedLock lock(parameter->getLock());
    const auto& values = parameter->getDomain()->getValues();
    if (juce::isPositiveAndBelow(index, static_cast<int>(values.size())))
        values[static_cast<size_t>(index)]->setName(
            toStdWString(text), zylMessageCode(kDomainValuesChanged, kCauseUser), true);
}
