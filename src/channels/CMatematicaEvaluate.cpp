// Evaluation of compiled formulas over a test's channel (CMatematica).

#include "channels/CMatematica.h"

#include "channels/CPolyFit.h"
#include "channels/CUnitPreferences.h"
#include "channels/IMathTest.h"
#include "platform/AllocationFailure.h"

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
    std::vector<float*> m_inputs;     // one per slot, the target's length
    std::vector<const float*> m_inputPointers;
    std::vector<float> m_scratch; // a block of values per stack level
    int m_maxDepth = 0;
    int m_passes = 1;
    bool m_smoothInputs = false;
    int m_gearCalls = 0;
};

namespace {

constexpr uint8_t Call(uint8_t functionCode) {
    return functionCode - kCallOffset;
}

// Decoded-only operations, past the compiled code's opcodes: a power by a constant exponent.
constexpr uint8_t kOpSquare = 48;
constexpr uint8_t kOpPowerBy = 49;

constexpr uint32_t kBlock = 256; // samples computed together

float F(double v) {
    return static_cast<float>(v);
}
double D(float v) {
    return static_cast<double>(v);
}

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

// The bit functions: 0 and, 1 or, 2 xor; 0 for NaN and values beyond 64 bits.
float BitCombine(float a, float b, int which) {
    uint32_t x = 0;
    uint32_t y = 0;
    if (!BitOperands(a, b, x, y)) {
        return 0.0f;
    }
    return static_cast<float>(which == 0 ? (x & y) : which == 1 ? (x | y) : (x ^ y));
}

// Lateral acceleration in g from a speed in the display unit and a yaw rate in degrees/s.
float BikeAccLat(float speed, float yaw, float speedFactor) {
    return F((D(speed) / D(speedFactor)) * (D(yaw) * 6.28 / 360.0) / 9.806);
}

float BikeAngle(float speed, float yaw, float speedFactor) {
    const float a = BikeAccLat(speed, yaw, speedFactor);
    const float g = F(std::atan(D(a)) * 360.0 / 6.28);
    const double x = std::fabs(D(g));
    const double x2 = x * x;
    const double p =
        2.339e-7 * x2 * x2 * x - 5.105e-5 * x2 * x2 + 0.003449 * x2 * x - 0.06548 * x2 + 0.6076 * x;
    return F(std::clamp(g > 0.0f ? p : -p, -70.0, 70.0));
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
    for (float* input : program.m_inputs) {
        CPolyFit::MovingAverage(input, n, halfWidth);
    }
}

// Display speed units per m/s; metric without preferences.
float CMatematica::SpeedFactor() const {
    return m_unitPreferences != nullptr ? m_unitPreferences->m_speedFactor : 3.6f;
}

// Metres per display length unit; metric without preferences.
float CMatematica::LengthFactor() const {
    return m_unitPreferences != nullptr ? m_unitPreferences->m_metresPerLengthUnit : 1.0f;
}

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
                program.m_maxDepth = std::max(program.m_maxDepth, depth);
                SInstruction* last = program.m_code.empty() ? nullptr : &program.m_code.back();
                if (op == kOpPower && last != nullptr && last->m_op == kOpPushNumber) {
                    // A constant exponent, the value just pushed, becomes part of the power.
                    last->m_op = last->m_value == 2.0f ? kOpSquare : kOpPowerBy;
                } else {
                    program.m_code.push_back(ins);
                }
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
        if (m_inputBuffers.size() < program.m_slotRows.size()) {
            m_inputBuffers.resize(program.m_slotRows.size());
        }
        for (std::size_t s = 0; s < program.m_slotRows.size(); ++s) {
            std::vector<float>& buffer = m_inputBuffers[s];
            if (buffer.size() < n) {
                buffer.resize(n);
            }
            // Not cleared here: the test's resampling sets every value it cannot give to 0.
            test.ResampleChannel(program.m_slotRows[s], 0, period, buffer.data(), n);
            program.m_inputs.push_back(buffer.data());
            program.m_inputPointers.push_back(buffer.data());
        }
        program.m_scratch.resize(static_cast<std::size_t>(program.m_maxDepth) * kBlock);
        RunPass(test, row, 0, program);
        if (program.m_passes >= 2) {
            RunPass(test, row, 1, program);
        }
        if (program.m_passes == 3) {
            ClusterGears(program.m_gearCalls);
            RunPass(test, row, 2, program);
        }
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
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
    const float sf = SpeedFactor();
    const float lf = LengthFactor();

    // The code runs over a block of samples at a time, one instruction over the whole block
    // before the next; each sample still sees exactly the operations, in the order and the
    // precision, of a sample-by-sample run. Stack level k of the block is a row of values:
    // vals[k] points at its values, owned by scratch row k or read straight from an input.
    const float* vals[kStackCapacity] = {};
    float* scratch = program.m_scratch.data();
    auto own = [scratch](int level) { return scratch + static_cast<std::size_t>(level) * kBlock; };
    bool newLap[kBlock] = {};

    for (uint32_t b0 = 0; b0 < n; b0 += kBlock) {
        const uint32_t len = std::min<uint32_t>(kBlock, n - b0);
        for (uint32_t j = 0; j < len; ++j) {
            const uint64_t i = uint64_t{b0} + j;
            newLap[j] = false;
            if ((i + 1) * static_cast<uint64_t>(period) > lapEnd && lap + 1 < lapCount) {
                ++lap;
                lapEnd = uint64_t{test.GetLapStartMs(lap)} + test.GetLapDurationMs(lap);
                newLap[j] = true;
            }
        }
        int sp = 0;
        // Replaces the top `args` levels by the result of f over them, element by element.
        auto apply1 = [&](auto f) {
            const float* a = vals[sp - 1];
            float* d = own(sp - 1);
            for (uint32_t j = 0; j < len; ++j) {
                d[j] = f(a[j]);
            }
            vals[sp - 1] = d;
        };
        auto apply2 = [&](auto f) {
            const float* a = vals[sp - 2];
            const float* b = vals[sp - 1];
            float* d = own(sp - 2);
            for (uint32_t j = 0; j < len; ++j) {
                d[j] = f(a[j], b[j]);
            }
            vals[sp - 2] = d;
            --sp;
        };
        auto apply3 = [&](auto f) {
            const float* a = vals[sp - 3];
            const float* b = vals[sp - 2];
            const float* c = vals[sp - 1];
            float* d = own(sp - 3);
            for (uint32_t j = 0; j < len; ++j) {
                d[j] = f(a[j], b[j], c[j]);
            }
            vals[sp - 3] = d;
            sp -= 2;
        };

        for (const SInstruction& ins : program.m_code) {
            switch (ins.m_op) {
            case kOpPushNumber: {
                float* d = own(sp);
                std::fill(d, d + len, ins.m_value);
                vals[sp++] = d;
                break;
            }
            case kOpPushChannel:
                vals[sp++] = in[ins.m_operand] + b0;
                break;
            // A float sum, difference, product, quotient, square or square root rounded once
            // from double is the float operation itself, which vectorises.
            case kOpAdd:
                apply2([](float a, float b) { return a + b; });
                break;
            case kOpSubtract:
                apply2([](float a, float b) { return a - b; });
                break;
            case kOpMultiply:
                apply2([](float a, float b) { return a * b; });
                break;
            case kOpDivide:
                apply2([](float a, float b) { return b == 0.0f ? 0.0f : a / b; });
                break;
            case kOpPower:
                apply2(
                    [](float a, float b) { return b == 2.0f ? a * a : F(std::pow(D(a), D(b))); });
                break;
            case kOpSquare:
                apply1([](float a) { return a * a; });
                break;
            case kOpPowerBy: {
                const double e = D(ins.m_value);
                apply1([e](float a) { return F(std::pow(D(a), e)); });
                break;
            }
            case Call(64):
                apply1([](float a) { return std::sqrt(a); });
                break;
            case Call(65):
                apply1([](float a) { return F(std::exp(D(a))); });
                break;
            case Call(66):
                apply1([](float a) { return F(std::log10(D(a))); });
                break;
            case Call(67):
                apply1([](float a) { return F(std::log(D(a))); });
                break;
            case Call(68):
                apply1([](float a) { return F(std::sin(D(a))); });
                break;
            case Call(69):
                apply1([](float a) { return F(std::cos(D(a))); });
                break;
            case Call(70):
                apply1([](float a) { return F(std::tan(D(a))); });
                break;
            case Call(71):
                apply1([](float a) { return F(std::asin(D(a))); });
                break;
            case Call(72):
                apply1([](float a) { return F(std::acos(D(a))); });
                break;
            case Call(73):
                apply1([](float a) { return F(std::atan(D(a))); });
                break;
            case Call(74):
                apply1([](float a) { return std::fabs(a); });
                break;
            case Call(kFnDeriv): {
                float& previous = m_derivState[ins.m_operand];
                apply1([&previous, dt](float x) {
                    const float r = F((D(x) - D(previous)) / D(dt));
                    previous = x;
                    return r;
                });
                break;
            }
            case Call(kFnInteg): {
                float& sum = m_integState[ins.m_operand];
                apply1([&sum, dt](float x) {
                    const float r = sum;
                    sum = F(D(sum) + D(x) * D(dt));
                    return r;
                });
                break;
            }
            case Call(kFnLapInteg): {
                float& sum = m_lapIntegState[ins.m_operand];
                const float* a = vals[sp - 1];
                float* d = own(sp - 1);
                for (uint32_t j = 0; j < len; ++j) {
                    if (newLap[j]) {
                        sum = 0.0f;
                    }
                    const float x = a[j];
                    d[j] = sum;
                    sum = F(D(sum) + D(x) * D(dt));
                }
                vals[sp - 1] = d;
                break;
            }
            case Call(kFnTime): {
                float& t = m_lapTimeState[ins.m_operand];
                float* d = own(sp);
                for (uint32_t j = 0; j < len; ++j) {
                    if (newLap[j]) {
                        t = 0.0f;
                    }
                    d[j] = t;
                    t = F(D(t) + D(dt));
                }
                vals[sp++] = d;
                break;
            }
            case Call(78): // min
                apply2([](float a, float b) { return a < b ? a : b; });
                break;
            case Call(79): // med
                apply2([](float a, float b) { return F((D(a) + D(b)) * 0.5); });
                break;
            case Call(80): // max
                apply2([](float a, float b) { return a > b ? a : b; });
                break;
            case Call(81): // high_pass
                apply2([](float a, float b) { return a > b ? a : 0.0f; });
                break;
            case Call(82): // low_pass
                apply2([](float a, float b) { return a < b ? a : 0.0f; });
                break;
            case Call(83): // band_pass
                apply3([](float a, float lo, float hi) { return lo < a && a < hi ? a : 0.0f; });
                break;
            case Call(84):
                apply2([](float a, float b) { return BitCombine(a, b, 0); });
                break;
            case Call(85):
                apply2([](float a, float b) { return BitCombine(a, b, 1); });
                break;
            case Call(86):
                apply2([](float a, float b) { return BitCombine(a, b, 2); });
                break;
            case Call(kFnBikeAngle):
                apply2([sf](float v, float w) { return BikeAngle(v, w, sf); });
                break;
            case Call(kFnGear): {
                SGearState& g = m_gear[ins.m_operand];
                const float* rpm = vals[sp - 4];
                const float* speed = vals[sp - 3];
                const float* lowest = vals[sp - 2];
                const float* highest = vals[sp - 1];
                float* d = own(sp - 4);
                for (uint32_t j = 0; j < len; ++j) {
                    d[j] = GearStep(g, pass, rpm[j], speed[j], lowest[j], highest[j]);
                }
                vals[sp - 4] = d;
                sp -= 3;
                break;
            }
            case Call(kFnSlip): {
                float& mean = m_slipMean[ins.m_operand];
                const float* rpm = vals[sp - 2];
                const float* speed = vals[sp - 1];
                float* d = own(sp - 2);
                for (uint32_t j = 0; j < len; ++j) {
                    const float a = rpm[j];
                    const float b = speed[j];
                    float result = 0.0f;
                    if (pass == 0) {
                        const double i = static_cast<double>(uint64_t{b0} + j);
                        const float q = a > 100.0f && b > 0.1f ? F(D(a) / D(b)) : 0.0f;
                        mean = F((D(q) + D(mean) * i) / (i + 1.0));
                        result = q;
                    } else if (b > 0.1f && mean > 0.0f) {
                        result = F(D(F(D(a) / D(b))) / D(mean));
                    }
                    d[j] = result;
                }
                vals[sp - 2] = d;
                --sp;
                break;
            }
            case Call(kFnBikeAccLat):
                apply2([sf](float v, float w) { return BikeAccLat(v, w, sf); });
                break;
            case Call(kFnBikeCornRad):
                apply2([sf, lf](float v, float w) {
                    return F(((D(v) / D(sf)) / (D(w) * 6.28 / 360.0)) / D(lf));
                });
                break;
            case Call(94): // GT
                apply2([](float a, float b) { return a > b ? 1.0f : 0.0f; });
                break;
            case Call(95): // GE
                apply2([](float a, float b) { return a >= b ? 1.0f : 0.0f; });
                break;
            case Call(96): // LT
                apply2([](float a, float b) { return a < b ? 1.0f : 0.0f; });
                break;
            case Call(97): // LE
                apply2([](float a, float b) { return a <= b ? 1.0f : 0.0f; });
                break;
            case Call(98): // EQ
                apply2([](float a, float b) { return a == b ? 1.0f : 0.0f; });
                break;
            case Call(99): // NE
                apply2([](float a, float b) { return a != b ? 1.0f : 0.0f; });
                break;
            case Call(100): // IF
                apply3([](float c, float t, float f) { return c == 0.0f ? f : t; });
                break;
            case Call(101): // atan2 of (x, y)
                apply2([](float x, float y) { return F(std::atan2(D(y), D(x))); });
                break;
            default:
                break;
            }
        }
        if (program.m_hasResult) {
            std::copy(vals[sp - 1], vals[sp - 1] + len, out + b0);
        }
    }
}

float CMatematica::GearStep(SGearState& g, int pass, float rpm, float speed, float lowest,
                            float highest) {
    const float r = rpm > 1500.0f && speed > 7.0f ? F(D(speed) / D(rpm)) : 0.0f;
    if (pass == 0) {
        g.m_smallest = std::min(g.m_smallest, r);
        g.m_largest = std::max(g.m_largest, r);
        g.m_lowest = TruncToInt(lowest);
        g.m_highest = TruncToInt(highest);
        return r;
    }
    if (pass == 1) {
        // Bins 0..49 only: the largest ratio would compute bin 50; an empty range counts nothing.
        if (g.m_largest > g.m_smallest) {
            double b = 50.0 * (D(r) - D(g.m_smallest)) / (D(g.m_largest) - D(g.m_smallest));
            b = b >= 0.0 ? std::min(b, double{kGearBins - 1}) : 0.0;
            ++g.m_histogram[static_cast<int>(b)];
        }
        return r;
    }
    // Ten centres at most: the gears above the tenth are not told apart.
    const int64_t limit = std::min<int64_t>(int64_t{g.m_highest} - g.m_lowest, kMaxGearCentres - 1);
    int j = 0;
    while (j < limit && D(r) >= (D(g.m_centres[j]) + D(g.m_centres[j + 1])) / 2.0) {
        ++j;
    }
    return static_cast<float>(int64_t{g.m_lowest} + j);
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
            g.m_centres[j] =
                F(D(g.m_smallest) + (D(g.m_largest) - D(g.m_smallest)) * (picked[j] + 0.5) / 50.0);
        }
    }
}
