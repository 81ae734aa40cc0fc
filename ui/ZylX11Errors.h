#pragma once

// X errors as the program meets them. The display server answers a request on a window that has
// just gone (a dialog closed while a query about it was on its way) with an error; JUCE's
// application installs a handler that passes over such errors, but only in a JUCEApplication.
// Without one, Xlib's default handler ends the process. A process that opens windows without
// being a JUCEApplication (the tests) installs the same handling here.
class ZylX11Errors
{
public:
    // Passes over X errors from then on, as the program does; does nothing where there is no X
    // display. Message thread, after JUCE is initialised.
    static void passOverAsTheProgramDoes();
};
