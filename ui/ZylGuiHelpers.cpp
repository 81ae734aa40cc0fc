/*
 * Loads drawables from zip archives (raw bytes, or an embedded archive found by name), paints a
 * striped fill, builds hue colour tables and repaints the program's desktop windows. It also
 * passes modal dialogs to ZylUiSeam. Each helper stands alone, with no shared state. The two
 * repaint entry points share one loop over the desktop's windows and differ only in area, timing
 * and the window they skip.
 */
#include "ui/ZylGuiHelpers.h"

#include "resources/ZylEmbeddedArchive.h"
#include "ui/ZylUiSeam.h"

#include <cmath>
#include <optional>

// Returns null for absent data, a missing entry or an unreadable stream. The stream does not copy
// zipData, which only has to stay valid for the duration of this call.
std::unique_ptr<juce::Drawable> createDrawableFromZip(const void* zipData, size_t zipSize,
                                                      const juce::String& entryName)
{
    if (zipData == nullptr || zipSize == 0)
        return nullptr;

    juce::MemoryInputStream archiveStream(zipData, zipSize, false);
    juce::ZipFile archive(archiveStream);
    const int index = archive.getIndexOfFileName(entryName);
    if (index < 0)
        return nullptr;

    std::unique_ptr<juce::InputStream> entry(archive.createStreamForEntry(index));
    if (entry == nullptr)
        return nullptr;
    return juce::Drawable::createFromImageDataStream(*entry);
}

std::unique_ptr<juce::Drawable> createDrawableFromArchive(const char* archiveName,
                                                          const juce::String& entryName)
{
    const auto archive = ZylEmbeddedArchive::find(archiveName);
    // An archive name that is not found gives null, just as a missing entry does.
    if (archive.isEmpty())
        return nullptr;
    return createDrawableFromZip(archive.getData(), archive.getSize(), entryName);
}

void fillStriped(juce::Graphics& g, juce::Colour colour, int width, int height)
{
    g.fillAll(colour);
    g.setColour(colour.overlaidWith(juce::Colours::lightblue.withAlpha(0.17f)));
    // Only the bars that meet the clip: repainting a small area (a blinking button) does not
    // walk every bar of a tall component.
    const auto clip = g.getClipBounds();
    const int first = juce::jmax(0, clip.getY());
    const int end = juce::jmin(height, clip.getBottom());
    // Starts at the first multiple of 3 within the clip, so bars stay on rows 0, 3, 6 whatever is
    // repainted. For a clip starting at y=5: 5%3=2, (3-2)%3=1, so the first bar is at 6. When
    // first is 0, the offset is 0.
    for (int y = first + (3 - first % 3) % 3; y < end; y += 3)
        g.fillRect(0, y, width, 1);
}

std::unique_ptr<juce::Colour[]> makeHueColourTable(float a, float b, float saturation,
                                                   float brightness)
{
    auto table = std::make_unique<juce::Colour[]>(kHueColourTableSize);
    // Because of abs, the hues always rise from a. Entry i is a + span·i/size, so the last entry
    // stops one step short of a + span.
    const float span = std::abs(b - a);
    for (int i = 0; i < kHueColourTableSize; ++i)
        table[static_cast<size_t>(i)] = juce::Colour::fromHSV(
            a + span * static_cast<float>(i) / static_cast<float>(kHueColourTableSize),
            saturation, brightness, 1.0f);
    return table;
}

namespace
{
// Has every shown window of the program but except repaint the part of it inside the screen
// area (the whole window when there is none); with paintNow, at once rather than at the
// display's next refresh.
void repaintProgramWindows(std::optional<juce::Rectangle<int>> screenArea, bool paintNow,
                           const juce::Component* except)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent(i);
        if (window == nullptr || window == except || !window->isShowing())
            continue;
        // Converts the screen rectangle into the window's own coordinates before marking it dirty.
        if (screenArea.has_value())
            window->repaint(window->getLocalArea(nullptr, *screenArea));
        else
            window->repaint();
        // Flushes the queued repaint through the peer instead of waiting for the display's next
        // refresh.
        if (paintNow)
            if (auto* peer = window->getPeer())
                peer->performAnyPendingRepaintsNow();
    }
}
} // namespace

void repaintProgramWindowsNow()
{
    repaintProgramWindows(std::nullopt, true, nullptr);
}

void repaintProgramWindowsLater(juce::Rectangle<int> screenArea, const juce::Component* except)
{
    repaintProgramWindows(screenArea, false, except);
}

int showModalDialog(const juce::String& title, juce::Component* content,
                    juce::Component* centreAround)
{
    ZylUiSeam::DialogRequest request;
    request.title = title;
    request.content = content;
    request.centreAround = centreAround;
    // The result is whatever the seam's runModalDialog returns for this request.
    return ZylUiSeam::get().runModalDialog(request);
}
