// Writes the seed corpora of the fuzz targets from the test writers: one folder per target
// under the folder given on the command line.

#include "support/DownloadWriter.h"
#include "support/NktWriter.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void Save(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

testsupport::DownloadSlot Slot(int slot, uint8_t rate, int perCycle, int cycles) {
    testsupport::DownloadSlot s;
    s.slot = slot;
    s.category = slot == 1 ? 3 : 1;
    s.rateCode = rate;
    s.name = "ch" + std::to_string(slot);
    s.perCycle = perCycle;
    s.samples.resize(static_cast<std::size_t>(perCycle * cycles));
    for (std::size_t k = 0; k < s.samples.size(); ++k) {
        s.samples[k] = static_cast<uint16_t>((k * 977 + static_cast<std::size_t>(slot) * 31) % 0x9000);
    }
    return s;
}

void V500Seeds(const std::filesystem::path& folder) {
    // Logger kind byte first (its index in the target's list), then the download.
    const struct {
        uint8_t kindIndex;
        uint8_t kind;
        uint32_t model;
        bool longFormat;
    } seeds[] = {{0, 2, 100, false}, {1, 5, 22, false}, {2, 7, 37, false}, {3, 9, 24, true},
                 {4, 10, 26, false}};
    for (const auto& s : seeds) {
        testsupport::DownloadDescription d;
        d.modelCode = s.model;
        d.longFormat = s.longFormat;
        d.loggerKind = s.kind;
        d.cycles = 6;
        d.cyclesPerBlock = 2;
        d.slots = {Slot(0, 5, 20, 6), Slot(1, 2, 5, 6), Slot(9, 10, 2, 6)};
        if (s.kind == 7) {
            d.slots.push_back(Slot(33, 2, 4, 6));
        }
        testsupport::DownloadEvent lap;
        lap.beforeSample = 40;
        lap.timeMs = 1300;
        testsupport::DownloadEvent split;
        split.kind = testsupport::DownloadEventKind::SplitTime;
        split.beforeSample = 70;
        split.lapKind = 14;
        split.lapNumber = 2;
        split.splitSlot = 3;
        split.timeMs = 500;
        testsupport::DownloadEvent marker;
        marker.kind = testsupport::DownloadEventKind::LapMarker;
        marker.beforeSample = 100;
        marker.lapKind = 1;
        d.events = {lap, split, marker};
        const std::string download = testsupport::WriteDownload(d);
        Save(folder, "seed" + std::to_string(s.kindIndex) + ".bin",
             std::string(1, static_cast<char>(s.kindIndex)) + download);
    }
}

testsupport::NktChannel Nkt(const char* name, std::uint32_t unit, std::uint32_t hz,
                            std::vector<float> samples) {
    testsupport::NktChannel c;
    c.name = name;
    c.unitCode = unit;
    c.rateField = hz;
    c.samples = std::move(samples);
    return c;
}

void NktSeeds(const std::filesystem::path& folder) {
    testsupport::NktFile f;
    f.driver = "Driver";
    f.car = "Car";
    f.track = "Track";
    f.patternInUnreadBytes = false;
    f.channels = {Nkt("LAP", 4, 10, {1, 1, 2, 2, 3}),  Nkt("SPEED", 4, 10, {10, 20, 30}),
                  Nkt("G_LAT", 2, 20, {6, -6, 0.5F}),  Nkt("ROTY", 3, 10, {1, 2}),
                  Nkt("EN_RPMS", 4, 100, {900, 9000}), Nkt("ODD", 4, 3, {1}),
                  Nkt("BRAKE", 1, 1, {2, 2})};
    Save(folder, "all_names.nkt", testsupport::WriteNkt(f));
    f.channels.resize(2);
    Save(folder, "two.nkt", testsupport::WriteNkt(f));
    f.channels[0].samples = {-1, 1};
    Save(folder, "minus_one.nkt", testsupport::WriteNkt(f));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    V500Seeds(root / "v500_decoder");
    NktSeeds(root / "nkt_import");
    return 0;
}
