#include "app/lumenfoldApplication.h"

#include "app/ZylLumenfoldFilter.h"
#include "framework/ZylDebug.h"
#include "framework/ZylFileWriter.h"
#include "framework/ZylSettingsFile.h"

lumenfoldApplication::~lumenfoldApplication()
{
    mainWindow.reset();
}

const juce::String lumenfoldApplication::getApplicationName()
{
    return "lumenfold";
}

const juce::String lumenfoldApplication::getApplicationVersion()
{
    return JUCE_APPLICATION_VERSION_STRING;
}

bool lumenfoldApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void lumenfoldApplication::initialise(const juce::String&)
{
    zylDebugLine("initializing lumenfold");
    // A quit signal during the start is answered once the message loop runs.
    quitSignals = std::make_unique<ZylQuitSignals>([] {
        if (auto* application = juce::JUCEApplicationBase::getInstance())
            application->systemRequestedQuit();
    });
    mainWindow.reset();
    MainAppWindow::Notice notice;
    auto settings = openSettingsFile(settingsOptions().getDefaultFile(), &notice);
    mainWindow = std::make_unique<MainAppWindow>(std::move(settings), windowOptions(), notice);
}

void lumenfoldApplication::shutdown()
{
    mainWindow.reset();
    quitSignals.reset();
}

void lumenfoldApplication::systemRequestedQuit()
{
    quit();
}

juce::PropertiesFile::Options lumenfoldApplication::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "lumenfold";
    options.filenameSuffix = "settings";
    options.folderName = {};
    options.osxLibrarySubFolder = "Preferences";
    options.commonToAllUsers = false;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    return options;
}

std::unique_ptr<juce::PropertySet> lumenfoldApplication::openSettingsFile(const juce::File& file,
                                                                          MainAppWindow::Notice* notice)
{
    // Why the guard refused the file, read from where its bytes are now.
    const auto whyNotRead = [](const juce::File& bytes) -> juce::String {
        if (bytes.getSize() > ZylSettingsFile::kMaxSize)
            return "The file is larger than a settings file may be ("
                   + juce::File::descriptionOfSizeInBytes(ZylSettingsFile::kMaxSize) + ")";
        // The system's error, when it is the reading that fails ("Permission denied").
        if (juce::FileInputStream in(bytes); in.failedToOpen())
            return in.getStatus().getErrorMessage();
        return "The file is damaged, or is not a settings file this program can read";
    };
    const auto prepared = ZylSettingsFile::prepare(file);
    const auto path = file.getFullPathName();
    switch (prepared.outcome)
    {
    case ZylSettingsFile::Prepared::Outcome::ready: break;
    case ZylSettingsFile::Prepared::Outcome::movedAside:
    {
        const auto why = whyNotRead(prepared.movedTo);
        zylNoticeLine("lumenfold: the settings file " + path + " could not be read safely (" + why
                      + "); moved aside to " + prepared.movedTo.getFullPathName()
                      + ", starting with the factory settings");
        if (notice != nullptr)
            *notice = MainAppWindow::settingsNotReadNotice(file, false, why, prepared);
        break;
    }
    case ZylSettingsFile::Prepared::Outcome::leftInPlace:
    {
        // Settings kept in memory only: the file is never parsed, nor written over at exit.
        const auto why = whyNotRead(ZylFileWriter::writtenFileOf(file));
        zylNoticeLine("lumenfold: the settings file " + path + " could not be read safely (" + why
                      + ") nor moved aside (" + prepared.reason
                      + "); starting with the factory settings, which are not saved");
        if (notice != nullptr)
            *notice = MainAppWindow::settingsNotReadNotice(file, false, why, prepared);
        return std::make_unique<juce::PropertySet>();
    }
    }
    // A value the properties file could not write back into a file the next start reads (one
    // edited by hand) goes before anything parses it, and alone: the rest of the file is read.
    auto settings = std::make_unique<ZylSettingsFile>(file, settingsOptions());
    for (const auto& key : ZylSettingsFile::dropValuesThatCannotBeKept(*settings))
        zylNoticeLine("lumenfold: the value \"" + key + "\" in the settings file " + path
                      + " could not be kept safely; dropped, the rest of the file is read");
    return settings;
}

MainAppWindow::Options lumenfoldApplication::windowOptions()
{
    MainAppWindow::Options options;
    options.filterFactory = [] { return std::unique_ptr<juce::AudioProcessor>(createPluginFilter()); };
    return options;
}
