#pragma once

#include <juce_core/juce_core.h>

namespace zyltest
{
// Every character a device name or a value in the settings may hold: the ASCII controls and
// signs, which the XML writer turns into character references (&#10;, &#9;, &quot;, &amp;, &lt;
// ...), and Unicode beyond ASCII: accents, combining marks, scripts written right to left,
// characters beyond the Basic Multilingual Plane, the byte order mark and the last code points.
inline juce::String everyKindOfCharacter()
{
    juce::String text;
    for (juce::juce_wchar c = 1; c < 128; ++c)
        text += juce::String::charToString(c);
    for (const juce::juce_wchar c : { 0xe9, 0x301, 0x5d0, 0x627, 0x4e2d, 0xfeff, 0xfffd, 0xfffe,
                                      0xffff, 0x1f3b9, 0x1d11e, 0x10fffd, 0x10ffff })
        text += juce::String::charToString(c);
    return text + juce::String(juce::CharPointer_UTF8("e\xcc\x81 \xf0\x9f\x8e\xb9 <a/> &#10;"));
}

// A value as it stands in the settings file's attribute "val", typed by hand: "&", "<" and the
// quote as entities, line ends as references, everything else as it is.
inline juce::String asSettingsAttribute(const juce::String& value)
{
    juce::MemoryOutputStream text;
    for (auto p = value.getCharPointer(); !p.isEmpty();)
    {
        switch (const auto c = p.getAndAdvance())
        {
        case '&': text << "&amp;"; break;
        case '<': text << "&lt;"; break;
        case '"': text << "&quot;"; break;
        case '\r': text << "&#13;"; break;
        case '\n': text << "&#10;"; break;
        default: text.appendUTF8Char(c); break;
        }
    }
    return text.toUTF8();
}

// Merges adjacent text, makes every line end "\n" and drops blank text, as a write and a read of
// the properties file do to a value it holds as XML.
inline void asReadBack(juce::XmlElement& element)
{
    for (auto* child = element.getFirstChildElement(); child != nullptr;)
    {
        auto* next = child->getNextElement();
        if (!child->isTextElement())
        {
            asReadBack(*child);
            child = next;
            continue;
        }
        auto text = child->getText();
        while (next != nullptr && next->isTextElement())
        {
            text += next->getText();
            auto* after = next->getNextElement();
            element.removeChildElement(next, true);
            next = after;
        }
        juce::MemoryOutputStream lines;
        for (auto p = text.getCharPointer(); !p.isEmpty();)
        {
            const auto c = p.getAndAdvance();
            if (c == '\r' && *p == '\n')
                continue;
            lines.appendUTF8Char(c == '\r' ? '\n' : c);
        }
        text = lines.toUTF8();
        if (text.trim().isEmpty())
            element.removeChildElement(child, true);
        else
            child->setText(text);
        child = next;
    }
}

// What a value held at one start is at the next: one that the framework's parser reads as XML
// comes back as that element's one-line text; any other as it is.
inline juce::String writtenBack(const juce::String& value)
{
    auto xml = juce::parseXML(value);
    if (xml == nullptr)
        return value;
    asReadBack(*xml);
    return xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace zyltest
