// Evaluation of compiled formulas over a test's channel (CMatematica).

#include "channels/CMatematica.h"

#include "channels/CPolyFit.h"
#include "channels/IMathTest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

using namespace channels;

struct CMatematica::SProgram {
    std::vector<SInstruction> m_code; // cut before the first instruction that always fails
    bool m_hasResult = false;         // the stack holds a value after the code
    std::vector<int> m_slotRows;      // test row of each input slot
    std::vector<std::vector<float>> m_inputs;
    std::vector<const float*> m_inputPointers;
    int m_passes = 1;
    bool m_smoothInputs = false;
    int m_gearCalls = 0;
};

namespace {

constexpr uint8_t Call(uint8_t functionCode) { return functionCode - kCallOffset; }

float F(double v) { return static_cast<float>(v); }
double D(float v) { return static_cast<double>(v); }

// Truncation toward zero that stays defined for NaN and out-of-range values.
int32_t TruncToInt(float v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483647.0f) {
        return std::numeric_limits<int32_t>::max();
    }
    if (v <= -2147483648.0f) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(v);
}

// Both operands as integers for the bit functions; false for NaN and values beyond 64 bits.
bool BitOperands(float a, float b, uint32_t& x, uint32_t& y) {
    constexpr float kLimit = 9.2233720e18f; // 2^63
    if (!(std::fabs(a) < kLimit) || !(std::fabs(b) < kLimit)) {
        return false;
    }
    x = static_cast<uint32_t>(static_cast<int64_t>(a));
    y = static_cast<uint32_t>(static_cast<int64_t>(b));
    return true;
}

// Values a function pops, from the function table.
int ArgumentCount(uint8_t functionCode) {
    const SFunzioneMath* f = FindMathFunction(functionCode);
    return f != nullptr ? f->m_argCount : -1;
}

bool NeedsSmoothing(uint8_t functionCode) {
    return functionCode == kFnBikeAngle || functionCode == kFnGear || functionCode == kFnSlip ||
           functionCode == kFnBikeAccLat || functionCode == kFnBikeCornRad;
}

} // namespace

void CMatematica::SmoothInputs(SProgram& program, uint32_t count, int halfWidth) {
    const int n = static_cast<int>(std::min<uint32_t>(count, std::numeric_limits<int>::max()));
    for (std::vector<float>& input : program.m_inputs) {
        CPolyFit::MovingAverage(input.data(), n, halfWidth);
    }
}

float CMatematica::SpeedFactor() const { return 3.6f; }

float CMatematica::LengthFactor() const { return 1.0f; }

bool CMatematica::Decode(SProgram& program) const {
    int statefulCalls[6] = {};
    auto statefulSlot = [&statefulCalls](uint8_t code, uint16_t& slot) {
        int index = -1;
        switch (code) {
        case kFnDeriv:
            index = 0;
            break;
        case kFnInteg:
            index = 1;
            break;
        case kFnLapInteg:
            index = 2;
            break;
        case kFnTime:
            index = 3;
            break;
        case kFnSlip:
            index = 4;
            break;
        case kFnGear:
            index = 5;
            break;
        default:
            return true;
        }
        if (statefulCalls[index] >= kCallsPerFunction) {
            return false;
        }
        slot = static_cast<uint16_t>(statefulCalls[index]++);
        return true;
    };

    bool usesSlip = false;
    bool usesGear = false;
    int depth = 0;
    bool cut = false;
    for (int pos = 0; pos < m_codeLength;) {
        const uint8_t op = m_code[pos];
        const int length = InstructionLength(op);
        if (length == 0 || pos + length > m_codeLength) {
            return false;
        }
        const uint16_t operand = static_cast<uint16_t>(m_code[pos + 2] | (m_code[pos + 3] << 8));
        SInstruction ins;
        ins.m_op = op;
        int pops = 0;
        switch (op) {
        case kOpPushNumber: {
            uint32_t bits = static_cast<uint32_t>(m_code[pos + 2]) |
                            static_cast<uint32_t>(m_code[pos + 3]) << 8 |
                            static_cast<uint32_t>(m_code[pos + 4]) << 16 |
                            static_cast<uint32_t>(m_code[pos + 5]) << 24;
            std::memcpy(&ins.m_value, &bits, sizeof bits);
            break;
        }
        case kOpPushConstant:
            if (operand >= m_constants.size()) {
                return false;
            }
            ins.m_op = kOpPushNumber;
            ins.m_value = m_constants[operand].m_value;
            break;
        case kOpPushChannel: {
            const auto it =
                std::find(program.m_slotRows.begin(), program.m_slotRows.end(), operand);
            ins.m_operand = static_cast<uint16_t>(it - program.m_slotRows.begin());
            if (it == program.m_slotRows.end()) {
                program.m_slotRows.push_back(operand);
            }
            break;
        }
        case kOpPushListChannel:
            // A working math channel the test does not have: there are no samples to read.
            return false;
        case kOpAdd:
        case kOpSubtract:
        case kOpMultiply:
        case kOpDivide:
        case kOpPower:
            pops = 2;
            break;
        default: {
            const uint8_t code = static_cast<uint8_t>(op + kCallOffset);
            pops = ArgumentCount(code);
            if (pops < 0 || !statefulSlot(code, ins.m_operand)) {
                return false;
            }
            ins.m_argc = static_cast<uint8_t>(pops);
            usesSlip = usesSlip || code == kFnSlip;
            usesGear = usesGear || code == kFnGear;
            if (code == kFnGear) {
                program.m_gearCalls = std::max(program.m_gearCalls, ins.m_operand + 1);
            }
            program.m_smoothInputs = program.m_smoothInputs || NeedsSmoothing(code);
            break;
        }
        }
        pos += length;
        // Stack depth does not depend on the data: an instruction that lacks values or room
        // fails at every sample, so the code is cut there once instead of checked per sample.
        if (!cut) {
            if (depth < pops || depth - pops + 1 > kStackCapacity) {
                cut = true;
            } else {
                depth = depth - pops + 1;
                program.m_code.push_back(ins);
            }
        }
    }
    program.m_hasResult = depth > 0;
    program.m_passes = usesGear ? 3 : usesSlip ? 2 : 1;
    return true;
}

bool CMatematica::CompileForTest(IMathTest& test, int row) {
    if (row < 0 || row >= test.GetChannelCount()) {
        return false;
    }
    SetIdentifiers(&test, &m_mathChannels);
    SetFormula(test.GetChannelFormula(row));
    int code = 0;
    int position = 0;
    const bool ok = Tokenize(code, position) && Parse(code, position) && Evaluate(test, row);
    ClearTokens();
    ClearIdentifiers();
    return ok;
}

bool CMatematica::Evaluate(IMathTest& test, int row) {
    if (row < 0 || row >= test.GetChannelCount() || m_codeLength == 0) {
        return false;
    }
    const uint32_t n = test.GetChannelSampleCount(row);
    const int32_t period = test.GetChannelPeriodMs(row);
    if (period <= 0 || (n > 0 && test.GetChannelSamples(row) == nullptr)) {
        return false;
    }
    try {
        SProgram program;
        if (!Decode(program)) {
            return false;
        }
        program.m_inputs.resize(program.m_slotRows.size());
        for (std::size_t s = 0; s < program.m_slotRows.size(); ++s) {
            program.m_inputs[s].assign(n, 0.0f);
            test.ResampleChannel(program.m_slotRows[s], 0, period, program.m_inputs[s].data(), n);
            program.m_inputPointers.push_back(program.m_inputs[s].data());
        }
        RunPass(test, row, 0, program);
        if (program.m_passes >= 2) {
            RunPass(test, row, 1, program);
        }
        if (program.m_passes == 3) {
            ClusterGears(program.m_gearCalls);
            RunPass(test, row, 2, program);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void CMatematica::RunPass(IMathTest& test, int row, int pass, SProgram& program) {
    std::fill(std::begin(m_derivState), std::end(m_derivState), 0.0f);
    std::fill(std::begin(m_integState), std::end(m_integState), 0.0f);
    std::fill(std::begin(m_lapIntegState), std::end(m_lapIntegState), 0.0f);
    std::fill(std::begin(m_lapTimeState), std::end(m_lapTimeState), 0.0f);
    if (pass == 0) {
        std::fill(std::begin(m_slipMean), std::end(m_slipMean), 0.0f);
        std::fill(std::begin(m_gear), std::end(m_gear), SGearState{});
    }
    const uint32_t n = test.GetChannelSampleCount(row);
    const int32_t period = test.GetChannelPeriodMs(row);
    m_samplePeriodS = static_cast<float>(period) / 1000.0f;
    const float dt = m_samplePeriodS;

    if (program.m_smoothInputs) {
        SmoothInputs(program, n, test.GetChannelFrequencyHz(row) / 2);
    }

    const int lapCount = test.GetLapCount();
    int lap = 0;
    // Without laps the whole channel is one lap.
    uint64_t lapEnd = lapCount > 0 ? uint64_t{test.GetLapStartMs(0)} + test.GetLapDurationMs(0)
                                   : std::numeric_limits<uint64_t>::max();

    float* out = test.GetChannelSamples(row);
    const float* const* in = program.m_inputPointers.data();
    const SInstruction* codeBegin = program.m_code.data();
    const SInstruction* codeEnd = codeBegin + program.m_code.size();
    const float sf = SpeedFactor();
    const float lf = LengthFactor();
    float* st = m_stack;

    for (uint32_t i = 0; i < n; ++i) {
        if ((uint64_t{i} + 1) * static_cast<uint64_t>(period) > lapEnd && lap + 1 < lapCount) {
            ++lap;
            lapEnd = uint64_t{test.GetLapStartMs(lap)} + test.GetLapDurationMs(lap);
            std::fill(std::begin(m_lapIntegState), std::end(m_lapIntegState), 0.0f);
            std::fill(std::begin(m_lapTimeState), std::end(m_lapTimeState), 0.0f);
        }
        int sp = 0;
        for (const SInstruction* ins = codeBegin; ins != codeEnd; ++ins) {
            switch (ins->m_op) {
            case kOpPushNumber:
                st[sp++] = ins->m_value;
                break;
            case kOpPushChannel:
                st[sp++] = in[ins->m_operand][i];
                break;
            case kOpAdd:
                --sp;
                st[sp - 1] = F(D(st[sp - 1]) + D(st[sp]));
                break;
            case kOpSubtract:
                --sp;
                st[sp - 1] = F(D(st[sp - 1]) - D(st[sp]));
                break;
            case kOpMultiply:
                --sp;
                st[sp - 1] = F(D(st[sp - 1]) * D(st[sp]));
                break;
            case kOpDivide:
                --sp;
                st[sp - 1] = st[sp] == 0.0f ? 0.0f : F(D(st[sp - 1]) / D(st[sp]));
                break;
            case kOpPower: {
                --sp;
                const double base = D(st[sp - 1]);
                const double exponent = D(st[sp]);
                // A float squared is exact in double: the same value pow gives, without its cost.
                st[sp - 1] = exponent == 2.0 ? F(base * base) : F(std::pow(base, exponent));
                break;
            }
            case Call(64): // sqrt
                st[sp - 1] = F(std::sqrt(D(st[sp - 1])));
                break;
            case Call(65): // exp
                st[sp - 1] = F(std::exp(D(st[sp - 1])));
                break;
            case Call(66): // log
                st[sp - 1] = F(std::log10(D(st[sp - 1])));
                break;
            case Call(67): // ln
                st[sp - 1] = F(std::log(D(st[sp - 1])));
                break;
            case Call(68):
                st[sp - 1] = F(std::sin(D(st[sp - 1])));
                break;
            case Call(69):
                st[sp - 1] = F(std::cos(D(st[sp - 1])));
                break;
            case Call(70):
                st[sp - 1] = F(std::tan(D(st[sp - 1])));
                break;
            case Call(71):
                st[sp - 1] = F(std::asin(D(st[sp - 1])));
                break;
            case Call(72):
                st[sp - 1] = F(std::acos(D(st[sp - 1])));
                break;
            case Call(73):
                st[sp - 1] = F(std::atan(D(st[sp - 1])));
                break;
            case Call(74):
                st[sp - 1] = std::fabs(st[sp - 1]);
                break;
            case Call(kFnDeriv): {
                float& previous = m_derivState[ins->m_operand];
                const float x = st[sp - 1];
                st[sp - 1] = F((D(x) - D(previous)) / D(dt));
                previous = x;
                break;
            }
            case Call(kFnInteg): {
                float& sum = m_integState[ins->m_operand];
                const float x = st[sp - 1];
                st[sp - 1] = sum;
                sum = F(D(sum) + D(x) * D(dt));
                break;
            }
            case Call(kFnLapInteg): {
                float& sum = m_lapIntegState[ins->m_operand];
                const float x = st[sp - 1];
                st[sp - 1] = sum;
                sum = F(D(sum) + D(x) * D(dt));
                break;
            }
            case Call(78): // min
                --sp;
                st[sp - 1] = st[sp - 1] < st[sp] ? st[sp - 1] : st[sp];
                break;
            case Call(79): // med
                --sp;
                st[sp - 1] = F((D(st[sp - 1]) + D(st[sp])) * 0.5);
                break;
            case Call(80): // max
                --sp;
                st[sp - 1] = st[sp - 1] > st[sp] ? st[sp - 1] : st[sp];
                break;
            case Call(81): // high_pass
                --sp;
                st[sp - 1] = st[sp - 1] > st[sp] ? st[sp - 1] : 0.0f;
                break;
            case Call(82): // low_pass
                --sp;
                st[sp - 1] = st[sp - 1] < st[sp] ? st[sp - 1] : 0.0f;
                break;
            case Call(83): // band_pass
                sp -= 2;
                st[sp - 1] = st[sp] < st[sp - 1] && st[sp - 1] < st[sp + 1] ? st[sp - 1] : 0.0f;
                break;
            case Call(84):
            case Call(85):
            case Call(86): {
                --sp;
                uint32_t x = 0;
                uint32_t y = 0;
                float r = 0.0f;
                if (BitOperands(st[sp - 1], st[sp], x, y)) {
                    const uint32_t bits = ins->m_op == Call(84)   ? (x & y)
                                          : ins->m_op == Call(85) ? (x | y)
                                                                  : (x ^ y);
                    r = static_cast<float>(bits);
                }
                st[sp - 1] = r;
                break;
            }
            case Call(kFnTime): {
                float& t = m_lapTimeState[ins->m_operand];
                st[sp++] = t;
                t = F(D(t) + D(dt));
                break;
            }
            case Call(kFnBikeAngle): {
                --sp;
                const float a = F((D(st[sp - 1]) / D(sf)) * (D(st[sp]) * 6.28 / 360.0) / 9.806);
                const float g = F(std::atan(D(a)) * 360.0 / 6.28);
                const double x = std::fabs(D(g));
                const double x2 = x * x;
                const double p = 2.339e-7 * x2 * x2 * x - 5.105e-5 * x2 * x2 + 0.003449 * x2 * x -
                                 0.06548 * x2 + 0.6076 * x;
                const double signedP = g > 0.0f ? p : -p;
                st[sp - 1] = F(std::clamp(signedP, -70.0, 70.0));
                break;
            }
            case Call(kFnGear): {
                sp -= 3;
                const float rpm = st[sp - 1];
                const float speed = st[sp];
                SGearState& g = m_gear[ins->m_operand];
                const float r = rpm > 1500.0f && speed > 7.0f ? F(D(speed) / D(rpm)) : 0.0f;
                float result = r;
                if (pass == 0) {
                    g.m_smallest = std::min(g.m_smallest, r);
                    g.m_largest = std::max(g.m_largest, r);
                    g.m_lowest = TruncToInt(st[sp + 1]);
                    g.m_highest = TruncToInt(st[sp + 2]);
                } else if (pass == 1) {
                    if (g.m_largest > g.m_smallest) {
                        double b = 50.0 * (D(r) - D(g.m_smallest)) / (D(g.m_largest) - D(g.m_smallest));
                        b = b >= 0.0 ? std::min(b, double{kGearBins - 1}) : 0.0;
                        ++g.m_histogram[static_cast<int>(b)];
                    }
                } else {
                    const int64_t span = int64_t{g.m_highest} - g.m_lowest;
                    const int64_t limit = std::min<int64_t>(span, kMaxGearCentres - 1);
                    int j = 0;
                    while (j < limit &&
                           D(r) >= (D(g.m_centres[j]) + D(g.m_centres[j + 1])) / 2.0) {
                        ++j;
                    }
                    result = static_cast<float>(int64_t{g.m_lowest} + j);
                }
                st[sp - 1] = result;
                break;
            }
            case Call(kFnSlip): {
                --sp;
                const float rpm = st[sp - 1];
                const float speed = st[sp];
                float& mean = m_slipMean[ins->m_operand];
                float result = 0.0f;
                if (pass == 0) {
                    const float q = rpm > 100.0f && speed > 0.1f ? F(D(rpm) / D(speed)) : 0.0f;
                    mean = F((D(q) + D(mean) * static_cast<double>(i)) / (static_cast<double>(i) + 1.0));
                    result = q;
                } else if (speed > 0.1f && mean > 0.0f) {
                    result = F(D(F(D(rpm) / D(speed))) / D(mean));
                }
                st[sp - 1] = result;
                break;
            }
            case Call(kFnBikeAccLat):
                --sp;
                st[sp - 1] = F((D(st[sp - 1]) / D(sf)) * (D(st[sp]) * 6.28 / 360.0) / 9.806);
                break;
            case Call(kFnBikeCornRad):
                --sp;
                st[sp - 1] = F(((D(st[sp - 1]) / D(sf)) / (D(st[sp]) * 6.28 / 360.0)) / D(lf));
                break;
            case Call(94): // GT
                --sp;
                st[sp - 1] = st[sp - 1] > st[sp] ? 1.0f : 0.0f;
                break;
            case Call(95): // GE
                --sp;
                st[sp - 1] = st[sp - 1] >= st[sp] ? 1.0f : 0.0f;
                break;
            case Call(96): // LT
                --sp;
                st[sp - 1] = st[sp - 1] < st[sp] ? 1.0f : 0.0f;
                break;
            case Call(97): // LE
                --sp;
                st[sp - 1] = st[sp - 1] <= st[sp] ? 1.0f : 0.0f;
                break;
            case Call(98): // EQ
                --sp;
                st[sp - 1] = st[sp - 1] == st[sp] ? 1.0f : 0.0f;
                break;
            case Call(99): // NE
                --sp;
                st[sp - 1] = st[sp - 1] != st[sp] ? 1.0f : 0.0f;
                break;
            case Call(100): // IF
                sp -= 2;
                st[sp - 1] = st[sp - 1] == 0.0f ? st[sp + 1] : st[sp];
                break;
            case Call(101): // atan2 (x, y)
                --sp;
                st[sp - 1] = F(std::atan2(D(st[sp]), D(st[sp - 1])));
                break;
            default:
                break;
            }
        }
        if (program.m_hasResult) {
            out[i] = st[sp - 1];
        }
    }
}

void CMatematica::ClusterGears(int calls) {
    for (int c = 0; c < calls; ++c) {
        SGearState& g = m_gear[c];
        int32_t* h = g.m_histogram;
        h[0] = 0;
        for (int b = 0; b < kGearBins - 1; ++b) {
            if (h[b] <= h[b + 1]) {
                h[b] = 0;
            }
        }
        for (int b = kGearBins - 1; b >= 1; --b) {
            if (h[b] <= h[b - 1]) {
                h[b] = 0;
            }
        }
        const int64_t gears = int64_t{g.m_highest} - g.m_lowest + 1;
        const int picks = static_cast<int>(std::clamp<int64_t>(gears, 0, kMaxGearCentres));
        int picked[kMaxGearCentres] = {};
        uint32_t limit = std::numeric_limits<uint32_t>::max();
        for (int p = 0; p < picks; ++p) {
            int candidate = 0;
            for (int b = 0; b < kGearBins; ++b) {
                const auto count = static_cast<uint32_t>(h[b]);
                if (count > static_cast<uint32_t>(h[candidate]) && count < limit) {
                    candidate = b;
                }
            }
            ++h[candidate];
            limit = static_cast<uint32_t>(h[candidate]);
            picked[p] = candidate;
        }
        for (int a = 1; a < picks; ++a) { // rising order of the picked bins
            for (int b = a; b > 0 && picked[b - 1] > picked[b]; --b) {
                std::swap(picked[b - 1], picked[b]);
            }
        }
        for (int j = 0; j < kMaxGearCentres; ++j) {
            g.m_centres[j] = F(D(g.m_smallest) + (D(g.m_largest) - D(g.m_smallest)) *
                                                     (picked[j] + 0.5) / 50.0);
        }
    }
}
