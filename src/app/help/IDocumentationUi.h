#pragma once
// What the document's manual and documentation-check commands need from the windows: message
// boxes, the HTTP download dialog, the finished notice to a window and the closing of what the
// check shows at exit. The ui tier implements it; tests answer it. Every call comes on the
// user-interface thread.

#include "platform/UserMessage.h"
#include "platform/WindowHandle.h"

#include <string>

class IDocumentationUi {
public:
    virtual ~IDocumentationUi();
    // A message box owned by the main window; the answer (Ok for an OK box).
    virtual platform::MessageAnswer ShowMessage(const std::string& text,
                                                platform::MessageButtons buttons) = 0;
    // The modal HTTP download dialog for address into localFile; true when it ended with OK.
    virtual bool RunHttpDownload(const std::string& address, const std::string& localFile) = 0;
    // Posts the registered gdi::kMsgThreadFinished (0, 0) to window.
    virtual void PostThreadFinished(platform::WindowHandle window) = 0;
    // The documentation check started or ended (the Help menu shows its item again).
    virtual void DocumentationCheckChanged(bool running) = 0;
    // The program closes during a check: the message box or download dialog it shows now ends
    // as its No (OK) or Cancel would end it; nothing when none is open.
    virtual void CloseCheckWindows() = 0;
};
