// Any bytes as a math-channel set file (.amc) given to the import: the engine refuses it with
// empty lists or reads named channels and constants whose texts end inside their fields, which
// written out and read back keep their number and settle on one file; every formula read goes
// through the compiler, which answers one of its codes. Never a crash, a hang or a read out of
// bounds.

#include "channels/CMatematica.h"
#include "fuzz/FuzzFolder.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

void Trap(bool fault) {
    if (fault) {
        __builtin_trap();
    }
}

bool Terminated(const char* field, std::size_t width) {
    return std::memchr(field, '\0', width) != nullptr;
}

void CheckRecords(const std::vector<SCanaleMath>& channels,
                  const std::vector<SCostanteMath>& constants) {
    for (const SCanaleMath& c : channels) {
        Trap(!Terminated(c.m_name, sizeof c.m_name) || c.m_name[0] == '\0' ||
             !Terminated(c.m_unit, sizeof c.m_unit) ||
             !Terminated(c.m_formula, sizeof c.m_formula));
    }
    for (const SCostanteMath& k : constants) {
        Trap(!Terminated(k.m_name, sizeof k.m_name) || k.m_name[0] == '\0');
    }
}

void Compile(CMatematica& engine, const std::vector<SCanaleMath>& channels) {
    engine.ClearIdentifiers();
    engine.SetIdentifiers(nullptr, &channels);
    for (const SCanaleMath& c : channels) {
        engine.SetFormula(c.m_formula);
        int code = -1;
        int position = -1;
        int length = -1;
        if (!engine.Tokenize(code, position, &length)) {
            Trap(code < 100 || code > 110);
            continue;
        }
        if (engine.Parse(code, position)) {
            Trap(code != 0 || engine.GetCode().empty() ||
                 engine.GetCode().size() > static_cast<std::size_t>(CMatematica::kCodeCapacity));
        } else {
            Trap(code < 100 || code > 110);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Folder& folder = fuzz::TheFolder();
    // The engine writes its own set files into the folder once, at its start.
    static CMatematica engine(nullptr, folder.Path());
    platform::IniFlushCache();
    const std::string path = folder.Write("import.amc", data, size);
    std::vector<SCanaleMath> channels;
    std::vector<SCostanteMath> constants;
    if (!engine.ImportMathChannelsFile(path, channels, constants)) {
        Trap(!channels.empty() || !constants.empty());
        return 0;
    }
    CheckRecords(channels, constants);
    Compile(engine, channels);

    // Written out and read back, a set keeps its records. The first reading may leave blanks at
    // the end of a text cut at a zero byte or at its field's width, which the INI rules drop on
    // the next reading, so the second writing and the third must agree.
    std::string written[3];
    for (int round = 0; round < 3; ++round) {
        const std::string copy = folder.Path() + "/round" + std::to_string(round) + ".amc";
        Trap(!engine.ExportMathChannelsFile(copy, channels, constants) ||
             !platform::ReadWholeFile(copy, written[round]));
        if (round == 2) {
            break;
        }
        std::vector<SCanaleMath> readChannels;
        std::vector<SCostanteMath> readConstants;
        Trap(!engine.ImportMathChannelsFile(copy, readChannels, readConstants) ||
             readChannels.size() != channels.size() || readConstants.size() != constants.size());
        channels = std::move(readChannels);
        constants = std::move(readConstants);
    }
    Trap(written[1] != written[2]);
    return 0;
}
