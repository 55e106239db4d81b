/*
 * Holds the one process-wide choice of user-interface services and the answers given when no
 * windowed ones are set. Callers ask for the current services at each use, and a headless fallback
 * stands in while none are registered. The base class answers its optional dialogs as if the user
 * had cancelled, so an implementation need only override those it supports.
 */
#include "platform/ui/UiServices.h"

#include <atomic>
#include <cstdio>

namespace platform {
namespace {

// A function-local static is initialised on first use, so this also works during other files'
// static initialisation.
std::atomic<IUiServices*>& Current() {
    static std::atomic<IUiServices*> current{nullptr};
    return current;
}

} // namespace

IUiServices::~IUiServices() = default;

std::optional<SCredentials> IUiServices::AskCredentials(QWidget*, const std::string&,
                                                        const std::string&) {
    return std::nullopt;
}

int IUiServices::SelectSensorFunction(QWidget*, sensors::SSelectFunctionRequest&,
                                      const std::string&) {
    return 0;
}

int IUiServices::RunSensorDialog(QWidget*, sensors::SSelectFunctionRequest&, const std::string&,
                                 const std::vector<int32_t>&, const std::vector<int32_t>&) {
    return 0;
}

std::vector<std::string> IUiServices::ChooseFiles(QWidget*, const SFileChooserRequest&) {
    return {};
}

bool IUiServices::RunPrintDialog(QWidget*, QPrinter&, const SPrintDialogRequest&) {
    return false;
}

void IUiServices::BeginWaitCursor() {}

void IUiServices::EndWaitCursor() {}

// The reference is kept so that begin and end reach the same object even if the services are
// changed in between; that object must outlive this scope.
ScopedWaitCursor::ScopedWaitCursor() : m_services(UiServices()) {
    m_services.BeginWaitCursor();
}

ScopedWaitCursor::~ScopedWaitCursor() {
    m_services.EndWaitCursor();
}

MessageAnswer HeadlessUiServices::ShowMessage(QWidget*, const std::string& text,
                                              const std::string& caption, MessageIcon,
                                              MessageButtons buttons) {
    // Caption "Export" and text "Done" print "Export: Done"; without a caption, just "Done".
    std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
    // Nobody can answer, so a question gets No.
    return AsksYesOrNo(buttons) ? MessageAnswer::No : MessageAnswer::Ok;
}

std::string HeadlessUiServices::BrowseForFolder(QWidget*, const std::string&) {
    return {};
}

std::optional<uint32_t> HeadlessUiServices::ChooseColour(QWidget*, uint32_t) {
    return std::nullopt;
}

IUiServices& UiServices() {
    // Loaded once, so the pointer tested is the pointer used.
    if (IUiServices* s = Current().load()) {
        return *s;
    }
    static HeadlessUiServices headless;
    return headless;
}

void SetUiServices(IUiServices* services) {
    // The pointer is not owned: the caller keeps the object alive while it is set. Null brings the
    // headless services back.
    Current().store(services);
}

} // namespace platform
