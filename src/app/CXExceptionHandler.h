#pragma once
// A processor fault described the way the bug-trace report shows it: the exception code the
// fault maps to, where it happened, up to 32 return addresses, and the report's texts (the
// exception, the machine, the loaded modules). Built from a fault dump by the report program.

#include "platform/UserMessage.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

class CXExceptionHandler {
public:
    static constexpr uint32_t kAccessViolation = 0xC0000005u;
    static constexpr uint32_t kInPageError = 0xC0000006u;
    static constexpr uint32_t kBreakpoint = 0x80000003u;
    static constexpr uint32_t kIllegalInstruction = 0xC000001Du;
    static constexpr uint32_t kPrivilegedInstruction = 0xC0000096u;
    static constexpr uint32_t kStackOverflow = 0xC00000FDu;
    static constexpr uint32_t kIntDivideByZero = 0xC0000094u;
    static constexpr uint32_t kIntOverflow = 0xC0000095u;
    static constexpr uint32_t kFltDivideByZero = 0xC000008Eu;
    static constexpr uint32_t kFltInexactResult = 0xC000008Fu;
    static constexpr uint32_t kFltInvalidOperation = 0xC0000090u;
    static constexpr uint32_t kFltOverflow = 0xC0000091u;
    static constexpr uint32_t kFltUnderflow = 0xC0000093u;
    static constexpr int kReturnAddressCount = 32;

    // The exception code of a fault signal and its si_code; 0 for a signal that is no fault.
    [[nodiscard]] static uint32_t CodeOfSignal(int signal, int signalCode, bool onStackGuard);
    // The description of a code ("NAME: sentence." or "NAME"); empty for an unknown code.
    [[nodiscard]] static std::string_view DescriptionOf(uint32_t code);

    CXExceptionHandler() = default;
    CXExceptionHandler(uint32_t code, uint64_t faultAddress, uint64_t accessAddress, bool write);

    [[nodiscard]] uint32_t GetCode() const { return m_code; }
    std::array<uint64_t, kReturnAddressCount>& ReturnAddresses() { return m_returnAddresses; }
    // The text of /proc/<pid>/maps of the faulting process, which the module list is read from.
    void SetMappings(std::string maps) { m_maps = std::move(maps); }
    [[nodiscard]] const std::string& GetMappings() const { return m_maps; }

    // "Exception %s (0x%.8x) at address 0x%.8x." (access violations add "trying to read/write
    // address ..."); "Unknown exception." for a code without description.
    void FormatExceptionText(std::string& text) const;
    // Help id 0. Copies the text when it is shorter than size (true), else an empty text (false).
    bool GetErrorMessage(char* buffer, std::size_t size, unsigned* helpId) const;
    // Shows the exception text through show (the ui tier's message box) and gives its answer;
    // Ok without showing anything when show is empty.
    using ShowMessage = std::function<platform::MessageAnswer(const platform::UserMessage&)>;
    [[nodiscard]] platform::MessageAnswer ReportError(
        const ShowMessage& show, platform::MessageButtons buttons = platform::MessageButtons::Ok,
        platform::MessageIcon icon = platform::MessageIcon::Stop, unsigned helpId = 0) const;
    // The machine now, with the address space the mappings leave free (see app::FormatSystemInfo).
    void FormatSystemInfo(std::string& text) const;
    // The mapped ELF files of the mappings (see app::FormatModuleList).
    void FormatModuleList(std::string& text) const;

private:
    uint32_t m_code = 0;
    uint64_t m_faultAddress = 0;
    uint64_t m_accessAddress = 0;
    bool m_write = false;
    std::array<uint64_t, kReturnAddressCount> m_returnAddresses{};
    std::string m_maps;
};

namespace app {

// Bytes rounded up to whole megabytes.
[[nodiscard]] constexpr uint64_t MegaBytesRoundedUp(uint64_t bytes) {
    return (bytes + 1048575u) / 1048576u;
}

// The machine as the report describes it; every figure is read by the caller.
struct SSystemFigures {
    std::time_t now = 0;
    std::string programPath; // "Unknown" when empty
    std::string login;       // "Unknown" when empty
    unsigned kernelMajor = 0, kernelMinor = 0, kernelPatch = 0;
    int processors = 0;
    int processorType = 0;
    uint64_t physicalBytes = 0, physicalFreeBytes = 0;
    uint64_t swapBytes = 0, swapFreeBytes = 0;
    uint64_t addressSpaceBytes = 0, addressSpaceFreeBytes = 0;
};

// This machine now; usedAddressSpace: the bytes the faulting process had mapped.
[[nodiscard]] SSystemFigures ReadSystemFigures(uint64_t usedAddressSpace);
// The system information lines, each ending with "\r\n".
[[nodiscard]] std::string FormatSystemInfo(const SSystemFigures& figures);
// The module list of a /proc/<pid>/maps text: every mapped ELF file by its lowest address.
[[nodiscard]] std::string FormatModuleList(std::string_view maps);
// The bytes a maps text covers.
[[nodiscard]] uint64_t MappedBytes(std::string_view maps);

} // namespace app
