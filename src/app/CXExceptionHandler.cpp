#include "app/CXExceptionHandler.h"

#include "app/core/InstanceNames.h"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

struct SDescription {
    uint32_t code;
    const char* text;
};

// The exception record's own descriptions.
constexpr SDescription kDescriptions[] = {
    {0x80000001u, "EXCEPTION_GUARD_PAGE"},
    {0x80000002u, "EXCEPTION_DATATYPE_MISALIGNMENT: The thread tried to read or write data that "
                  "is misaligned on hardware that does not provide alignment."},
    {0x80000003u, "EXCEPTION_BREAKPOINT: A breakpoint was encountered."},
    {0x80000004u, "EXCEPTION_SINGLE_STEP: A trace trap or other single-instruction mechanism "
                  "signaled that one instruction has been executed."},
    {0xC0000005u, "EXCEPTION_ACCESS_VIOLATION: The thread tried to read from or write to a "
                  "virtual address for which it does not have the appropriate access."},
    {0xC0000006u, "EXCEPTION_IN_PAGE_ERROR: The thread tried to access a page that was not "
                  "present, and the system was unable to load the page."},
    {0xC0000008u, "EXCEPTION_INVALID_HANDLE"},
    {0xC000001Du, "EXCEPTION_ILLEGAL_INSTRUCTION: The thread tried to execute an invalid "
                  "instruction."},
    {0xC0000025u, "EXCEPTION_NONCONTINUABLE_EXCEPTION: The thread tried to continue execution "
                  "after a noncontinuable exception occurred."},
    {0xC0000026u, "EXCEPTION_INVALID_DISPOSITION: An exception handler returned an invalid "
                  "disposition to the exception dispatcher."},
    {0xC000008Cu, "EXCEPTION_ARRAY_BOUNDS_EXCEEDED: The thread tried to access an array element "
                  "that is out of bounds and the underlying hardware supports bounds checking."},
    {0xC000008Du, "EXCEPTION_FLT_DENORMAL_OPERAND: One of the operands in a floating-point "
                  "operation is denormal."},
    {0xC000008Eu, "EXCEPTION_FLT_DIVIDE_BY_ZERO: The thread tried to divide a floating-point "
                  "value by a floating-point divisor of zero."},
    {0xC000008Fu, "EXCEPTION_FLT_INEXACT_RESULT: The result of a floating-point operation "
                  "cannot be represented exactly as a decimal fraction."},
    {0xC0000090u, "EXCEPTION_FLT_INVALID_OPERATION: This exception represents any "
                  "floating-point exception not included in this list."},
    {0xC0000091u, "EXCEPTION_FLT_OVERFLOW: The exponent of a floating-point operation is "
                  "greater than the magnitude allowed by the corresponding type."},
    {0xC0000092u, "EXCEPTION_FLT_STACK_CHECK: The stack overflowed or underflowed as the result "
                  "of a floating-point operation."},
    {0xC0000093u, "EXCEPTION_FLT_UNDERFLOW: The exponent of a floating-point operation is less "
                  "than the magnitude allowed by the corresponding type."},
    {0xC0000094u, "EXCEPTION_INT_DIVIDE_BY_ZERO: The thread tried to divide an integer value by "
                  "an integer divisor of zero."},
    {0xC0000095u, "EXCEPTION_INT_OVERFLOW: The result of an integer operation caused a carry out "
                  "of the most significant bit of the result."},
    {0xC0000096u, "EXCEPTION_PRIV_INSTRUCTION: The thread tried to execute an instruction whose "
                  "operation is not allowed in the current machine mode."},
    {0xC00000FDu, "EXCEPTION_STACK_OVERFLOW: The thread used up its stack."},
};

uint32_t Low32(uint64_t value) {
    return static_cast<uint32_t>(value & 0xFFFFFFFFu);
}

std::string Printf(const char* format, auto... values) {
    char text[1024];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

uint32_t CodeOfFpe(int signalCode) {
    switch (signalCode) {
    case FPE_INTDIV:
        return CXExceptionHandler::kIntDivideByZero;
    case FPE_INTOVF:
        return CXExceptionHandler::kIntOverflow;
    case FPE_FLTDIV:
        return CXExceptionHandler::kFltDivideByZero;
    case FPE_FLTOVF:
        return CXExceptionHandler::kFltOverflow;
    case FPE_FLTUND:
        return CXExceptionHandler::kFltUnderflow;
    case FPE_FLTRES:
        return CXExceptionHandler::kFltInexactResult;
    default:
        return CXExceptionHandler::kFltInvalidOperation;
    }
}

} // namespace

uint32_t CXExceptionHandler::CodeOfSignal(int signal, int signalCode, bool onStackGuard) {
    switch (signal) {
    case SIGSEGV:
        return onStackGuard ? kStackOverflow : kAccessViolation;
    case SIGFPE:
        return CodeOfFpe(signalCode);
    case SIGILL:
        return signalCode == ILL_PRVOPC ? kPrivilegedInstruction : kIllegalInstruction;
    case SIGBUS:
        return kInPageError;
    case SIGTRAP:
        return kBreakpoint;
    default:
        return 0;
    }
}

std::string_view CXExceptionHandler::DescriptionOf(uint32_t code) {
    for (const SDescription& d : kDescriptions) {
        if (d.code == code) {
            return d.text;
        }
    }
    return {};
}

CXExceptionHandler::CXExceptionHandler(uint32_t code, uint64_t faultAddress, uint64_t accessAddress,
                                       bool write)
    : m_code(code), m_faultAddress(faultAddress), m_accessAddress(accessAddress), m_write(write) {}

void CXExceptionHandler::FormatExceptionText(std::string& text) const {
    const std::string description(DescriptionOf(m_code));
    if (description.empty()) {
        text = "Unknown exception.";
        return;
    }
    if (m_code == kAccessViolation) {
        text = Printf("Exception %s (0x%.8x) at address 0x%.8x trying to %s address 0x%.8x.",
                      description.c_str(), m_code, Low32(m_faultAddress),
                      m_write ? "write" : "read", Low32(m_accessAddress));
        return;
    }
    text = Printf("Exception %s (0x%.8x) at address 0x%.8x.", description.c_str(), m_code,
                  Low32(m_faultAddress));
}

bool CXExceptionHandler::GetErrorMessage(char* buffer, std::size_t size, unsigned* helpId) const {
    if (helpId != nullptr) {
        *helpId = 0;
    }
    if (buffer == nullptr || size == 0) {
        return false;
    }
    std::string text;
    FormatExceptionText(text);
    if (text.size() >= size) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

platform::MessageAnswer CXExceptionHandler::ReportError(const ShowMessage& show,
                                                        platform::MessageButtons buttons,
                                                        platform::MessageIcon icon,
                                                        unsigned /*helpId*/) const {
    if (!show) {
        return platform::MessageAnswer::Ok;
    }
    platform::UserMessage message;
    FormatExceptionText(message.text);
    message.icon = icon;
    message.buttons = buttons;
    return show(message);
}

void CXExceptionHandler::FormatSystemInfo(std::string& text) const {
    app::SSystemFigures figures = app::ReadSystemFigures(app::MappedBytes(m_maps));
    char self[4096] = {};
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    figures.programPath = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
    figures.login = app::CurrentLoginName();
    text = app::FormatSystemInfo(figures);
}

void CXExceptionHandler::FormatModuleList(std::string& text) const {
    text = app::FormatModuleList(m_maps);
}
