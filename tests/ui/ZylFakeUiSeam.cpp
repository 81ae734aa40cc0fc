/*
 * Implements the fake UI seam for tests. Each override builds a Call through makeCall, fills the
 * fields its kind uses, and appends it to calls. It then runs the matching hook, if one is set,
 * and answers from the front of its scripted queue. An empty queue gives the cancel answer.
 * callsOf and openedUrls filter the recorded list afterwards, in request order.
 */
#include "tests/ui/ZylFakeUiSeam.h"

#include <memory>

namespace
{
// Sets only the fields every kind shares; callers fill the rest, so fields a kind does not use
// keep their defaults.
ZylFakeUiSeam::Call makeCall(ZylFakeUiSeam::Kind kind, const juce::String& title,
                             const juce::String& text)
{
    ZylFakeUiSeam::Call call;
    call.kind = kind;
    call.title = title;
    call.text = text;
    return call;
}
} // namespace

bool ZylFakeUiSeam::openUrl(const juce::String& address)
{
    auto call = makeCall(Kind::url, {}, address);
    calls.push_back(call);
    return urlOpensSucceed;
}

void ZylFakeUiSeam::showMessageBox(juce::MessageBoxIconType icon, const juce::String& title,
                                   const juce::String& message, const juce::String& buttonText,
                                   juce::Component* associated)
{
    auto call = makeCall(Kind::messageBox, title, message);
    call.icon = icon;
    call.buttons.add(buttonText);
    call.associated = associated;
    // The call is appended before onMessageBox runs, so the hook already finds it in calls.
    calls.push_back(call);
    if (onMessageBox)
        onMessageBox(call);
}

void ZylFakeUiSeam::showMessageBoxThen(juce::MessageBoxIconType icon, const juce::String& title,
                                       const juce::String& message, const juce::String& buttonText,
                                       juce::Component* associated, std::function<void()> onClosed)
{
    // Delegating records the box and runs onMessageBox before onClosed, the order in which a real
    // box would close.
    showMessageBox(icon, title, message, buttonText, associated);
    if (onClosed)
        onClosed();
}

bool ZylFakeUiSeam::showOkCancelBox(juce::MessageBoxIconType icon, const juce::String& title,
                                    const juce::String& message, const juce::String& okText,
                                    const juce::String& cancelText,
                                    juce::Component* associated)
{
    auto call = makeCall(Kind::okCancelBox, title, message);
    call.icon = icon;
    call.associated = associated;
    call.buttons.add(okText);
    call.buttons.add(cancelText);
    calls.push_back(call);
    // With okCancelAnswers {true, false}, the first box answers true, the second false, and every
    // later one false because the queue is empty.
    if (okCancelAnswers.empty())
        return false;
    const bool answer = okCancelAnswers.front();
    okCancelAnswers.pop_front();
    return answer;
}

bool ZylFakeUiSeam::promptText(const TextPrompt& prompt, juce::String& text)
{
    auto call = makeCall(Kind::textPrompt, prompt.title, prompt.message);
    call.buttons.add(prompt.okText);
    call.buttons.add(prompt.cancelText);
    // Saved before text is overwritten by the scripted answer, so a test can check what the prompt
    // started with.
    call.initialText = text;
    call.editorName = prompt.editorName;
    calls.push_back(call);
    if (promptAnswers.empty())
        return false;
    text = promptAnswers.front();
    promptAnswers.pop_front();
    return true;
}

bool ZylFakeUiSeam::chooseFile(const FileRequest& request, juce::File& chosen)
{
    auto call = makeCall(Kind::fileChooser, request.title, {});
    call.file = request;
    calls.push_back(call);
    // Runs before fileAnswers is read, so a hook that pushes a file answers this same chooser.
    if (onFileChooser)
        onFileChooser(request);
    if (fileAnswers.empty())
        return false;
    chosen = fileAnswers.front();
    fileAnswers.pop_front();
    return true;
}

int ZylFakeUiSeam::runModalDialog(const DialogRequest& request)
{
    auto call = makeCall(Kind::modalDialog, request.title, {});
    call.dialog = request;
    calls.push_back(call);
    const int result = onModalDialog ? onModalDialog(request) : 0;
    // The content is deleted only after onModalDialog has returned, so the hook can still inspect
    // it; the unique_ptr is destroyed at the end of this statement.
    if (request.contentOwned)
        std::unique_ptr<juce::Component> owned(request.content);
    return result;
}

std::vector<ZylFakeUiSeam::Call> ZylFakeUiSeam::callsOf(Kind kind) const
{
    std::vector<Call> matching;
    for (const auto& call : calls)
        if (call.kind == kind)
            matching.push_back(call);
    return matching;
}

juce::StringArray ZylFakeUiSeam::openedUrls() const
{
    juce::StringArray urls;
    // openUrl stores the address in text, which is why text is collected here.
    for (const auto& call : callsOf(Kind::url))
        urls.add(call.text);
    return urls;
}
