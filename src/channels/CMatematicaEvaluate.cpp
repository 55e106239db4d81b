// Evaluation of compiled formulas over a test's channel (CMatematica).

#include "channels/CMatematica.h"

#include "channels/CPolyFit.h"
#include "channels/CUnitPreferences.h"
#include "channels/IMathTest.h"
#include "platform/AllocationFailure.h"
#include "platform/SoftAssert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

using namespace channels;

// The decoded form of the compiled bytes for one computation: Decode fills it, Evaluate attaches
// inputs and scratch memory, and each RunPass executes it.
struct CMatematica::SProgram {
    std::vector<SInstruction> m_code; // cut before the first instruction that always fails
    bool m_hasResult = false;         // the stack holds a value after the code
    // A channel named several times in the formula has one slot, so it is resampled once.
    std::vector<int> m_slotRows;      // test row of each input slot
    std::vector<float*> m_inputs;     // one per slot, the target's length
    std::vector<const float*> m_inputPointers;
    std::vector<float> m_scratch; // a block of values per stack level
    int m_maxDepth = 0;
    // Normally one; slip needs a second pass for its mean, and gear needs three, for the range of
    // ratios, their histogram and the result.
    int m_passes = 1;
    bool m_smoothInputs = false;
    int m_gearCalls = 0;
    // While decoding.
    int m_statefulCalls[kStatefulFunctions] = {};
    bool m_usesSlip = false;
    bool m_usesGear = false;
    int m_depth = 0;
    bool m_cut = false;
};

namespace {

// Sizes the scratch rows and the lap marks in SBlock, so every block length has to stay within it.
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
    // As a float this constant rounds up to 2147483648, so everything that reaches the cast below
    // fits an int32_t.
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
    // Written as negated comparisons so that NaN, which fails every comparison, is refused too.
    if (!(std::fabs(a) < kLimit) || !(std::fabs(b) < kLimit)) {
        return false;
    }
    // Going through 64 bits keeps negative values defined: -1 becomes FFFFFFFF. Fractions are
    // dropped, and of larger values the low 32 bits remain.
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
    // For 6 and 3 the results are 2, 7 and 5. Results above 2^24 are rounded to the nearest float.
    return static_cast<float>(which == 0 ? (x & y) : which == 1 ? (x | y) : (x ^ y));
}

// Lateral acceleration in g from a speed in the display unit and a yaw rate in degrees/s.
float BikeAccLat(float speed, float yaw, float speedFactor) {
    // Speed in m/s times yaw rate in radians/s, divided by gravity. At 36 km/h with factor 3.6 and
    // 36 degrees/s this is 10 * 0.628 / 9.806, about 0.64 g.
    return F((D(speed) / D(speedFactor)) * (D(yaw) * 6.28 / 360.0) / 9.806);
}

// Converts the lateral acceleration to an angle in degrees and corrects it with a fifth-degree
// polynomial. The polynomial is taken of the absolute angle and the sign put back, so left and
// right mirror each other. An acceleration of 0.64 g gives about 32.7 degrees before the
// correction and about 21 after it; the result is held to 70 either way.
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

// One of these functions anywhere in a formula causes all its input channels to be averaged,
// including those used only outside the call.
bool NeedsSmoothing(uint8_t functionCode) {
    return functionCode == kFnBikeAngle || functionCode == kFnGear || functionCode == kFnSlip ||
           functionCode == kFnBikeAccLat || functionCode == kFnBikeCornRad;
}

} // namespace

// Averages the buffers in place. RunPass calls it at the start of each pass, so later passes read
// inputs that have been averaged again.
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

// Turns the bytes into instructions once, so that the passes need no checks for operands or stack
// depth. False means the code cannot run on this test at all.
bool CMatematica::Decode(SProgram& program) const {
    for (int pos = 0; pos < m_codeLength;) {
        const int length = InstructionLength(m_code[pos]);
        // An unknown opcode has length 0, and an instruction may not reach past the end of the
        // code.
        if (length == 0 || pos + length > m_codeLength) {
            return false;
        }
        SInstruction ins;
        int pops = 0;
        if (!DecodeInstruction(pos, program, ins, pops)) {
            return false;
        }
        pos += length;
        AppendDecoded(program, ins, pops);
    }
    program.m_hasResult = program.m_depth > 0;
    // Gear is asked first because its three passes include the two that slip needs.
    program.m_passes = program.m_usesGear ? 3 : program.m_usesSlip ? 2 : 1;
    return true;
}

bool CMatematica::DecodeInstruction(int pos, SProgram& program, SInstruction& ins,
                                    int& pops) const {
    const uint8_t byte = m_code[pos];
    const uint16_t operand = static_cast<uint16_t>(m_code[pos + 2] | (m_code[pos + 3] << 8));
    ins.m_op = static_cast<MathOp>(byte);
    pops = 0;
    switch (ins.m_op) {
    case MathOp::PushNumber: {
        uint32_t bits = static_cast<uint32_t>(m_code[pos + 2]) |
                        static_cast<uint32_t>(m_code[pos + 3]) << 8 |
                        static_cast<uint32_t>(m_code[pos + 4]) << 16 |
                        static_cast<uint32_t>(m_code[pos + 5]) << 24;
        std::memcpy(&ins.m_value, &bits, sizeof bits);
        return true;
    }
    case MathOp::PushConstant:
        // The constants may have been replaced since Parse ran, so the index is checked against
        // the present list.
        if (operand >= m_constants.size()) {
            return false;
        }
        ins.m_op = MathOp::PushNumber;
        ins.m_value = m_constants[operand].m_value;
        return true;
    case MathOp::PushChannel: {
        const auto it = std::find(program.m_slotRows.begin(), program.m_slotRows.end(), operand);
        // For a channel not seen before, the distance to the end is the index its slot is about to
        // get. It is taken before push_back, which may invalidate the iterator.
        ins.m_operand = static_cast<uint16_t>(it - program.m_slotRows.begin());
        if (it == program.m_slotRows.end()) {
            program.m_slotRows.push_back(operand);
        }
        return true;
    }
    case MathOp::PushListChannel:
        // A working math channel the test does not have: there are no samples to read.
        return false;
    case MathOp::Add:
    case MathOp::Subtract:
    case MathOp::Multiply:
    case MathOp::Divide:
    case MathOp::Power:
        pops = 2;
        return true;
    default:
        return DecodeCall(static_cast<uint8_t>(byte + kCallOffset), program, ins, pops);
    }
}

// The number of values popped comes from the function table, not from the count stored in the
// code.
bool CMatematica::DecodeCall(uint8_t functionCode, SProgram& program, SInstruction& ins,
                             int& pops) {
    pops = ArgumentCount(functionCode);
    if (pops < 0) {
        return false;
    }
    const int slot = StatefulFunctionSlot(functionCode);
    if (slot >= 0) {
        if (program.m_statefulCalls[slot] >= kCallsPerFunction) {
            return false;
        }
        // Calls of one function are numbered in code order, so two integ calls use slots 0 and 1
        // and keep separate sums. Decoding happens once, so a call has the same slot in every
        // pass.
        ins.m_operand = static_cast<uint16_t>(program.m_statefulCalls[slot]++);
    }
    ins.m_argc = static_cast<uint8_t>(pops);
    program.m_usesSlip = program.m_usesSlip || functionCode == kFnSlip;
    program.m_usesGear = program.m_usesGear || functionCode == kFnGear;
    if (functionCode == kFnGear) {
        // The number of gear slots in use, which tells ClusterGears how many states to work on.
        program.m_gearCalls = std::max(program.m_gearCalls, ins.m_operand + 1);
    }
    program.m_smoothInputs = program.m_smoothInputs || NeedsSmoothing(functionCode);
    return true;
}

void CMatematica::AppendDecoded(SProgram& program, const SInstruction& ins, int pops) {
    // Stack depth does not depend on the data: an instruction that lacks values or room fails
    // at every sample, so the code is cut there once instead of checked per sample.
    if (program.m_cut) {
        return;
    }
    const int depth = program.m_depth;
    if (depth < pops || depth - pops + 1 > kStackCapacity) {
        program.m_cut = true;
        return;
    }
    // Every instruction pops its arguments and pushes one result: with two values on the stack, an
    // addition leaves 2 - 2 + 1 = 1.
    program.m_depth = depth - pops + 1;
    program.m_maxDepth = std::max(program.m_maxDepth, program.m_depth);
    SInstruction* last = program.m_code.empty() ? nullptr : &program.m_code.back();
    // The last instruction's result is on top of the stack, so a number there is the exponent. It
    // is rewritten in place and keeps its value: "x^2" becomes x, Square, and "x^3" becomes x,
    // PowerBy with 3.
    if (ins.m_op == MathOp::Power && last != nullptr && last->m_op == MathOp::PushNumber) {
        // A constant exponent, the value just pushed, becomes part of the power.
        last->m_op = last->m_value == 2.0f ? MathOp::Square : MathOp::PowerBy;
    } else {
        program.m_code.push_back(ins);
    }
}

// Tokenize, Parse and Evaluate run only while the step before succeeds. The names are cleared on
// both outcomes, because SetIdentifiers appends and the next row would otherwise find this test's
// channels first.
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
    // The code length is 0 after a failed Parse, so a formula that did not compile is refused
    // here.
    if (row < 0 || row >= test.GetChannelCount() || m_codeLength == 0) {
        return false;
    }
    const uint32_t n = test.GetChannelSampleCount(row);
    const int32_t period = test.GetChannelPeriodMs(row);
    // A period of 0 would become a zero time step, by which deriv divides. A row without samples
    // needs no sample memory and succeeds without writing anything.
    if (period <= 0 || (n > 0 && test.GetChannelSamples(row) == nullptr)) {
        return false;
    }
    try {
        SProgram program;
        if (!Decode(program)) {
            return false;
        }
        // The buffers only grow. One left over from a longer channel may exceed n, and what lies
        // beyond n is not read.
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
            // The pointer is taken after the resize, which may move the buffer's memory. The
            // inputs are copies, so writing the row's samples during a pass does not change what
            // the formula reads.
            program.m_inputs.push_back(buffer.data());
            program.m_inputPointers.push_back(buffer.data());
        }
        // One row of kBlock values per stack level in use: a depth of 3 takes 768 floats.
        program.m_scratch.resize(static_cast<std::size_t>(program.m_maxDepth) * kBlock);
        if (!RunPass(test, row, 0, program) ||
            (program.m_passes >= 2 && !RunPass(test, row, 1, program))) {
            return false;
        }
        // The centres need the complete histogram of the second pass, and the third pass needs the
        // centres.
        if (program.m_passes == 3) {
            ClusterGears(program.m_gearCalls);
            if (!RunPass(test, row, 2, program)) {
                return false;
            }
        }
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return false;
    }
    return true;
}

// One block of samples on its way through the code, one instruction over the whole block before
// the next; each sample still sees exactly the operations, in the order and the precision, of a
// sample-by-sample run. Stack level k of the block is a row of values: vals[k] points at its
// values, owned by scratch row k or read straight from an input.
struct CMatematica::SBlock {
    const float* vals[kStackCapacity] = {};
    int sp = 0;
    float* scratch = nullptr; // kBlock values per stack level
    const float* const* inputs = nullptr;
    uint32_t first = 0; // the block's first sample
    uint32_t len = 0;
    bool newLap[kBlock] = {}; // the sample starts a lap
    int pass = 0;
    float dt = 0.0f;
    float speedFactor = 0.0f;
    float lengthFactor = 0.0f;

    // Results go to the level's own row, never through the pointer in vals, which may lead into an
    // input buffer that later instructions still read.
    float* Own(int level) const { return scratch + static_cast<std::size_t>(level) * kBlock; }

    // Replaces the top one, two or three levels by the result of f over them, element by element.
    template <typename F> void Apply1(F f) {
        const float* a = vals[sp - 1];
        float* d = Own(sp - 1);
        // The source may be this same row, which works because each value is read before it is
        // replaced. The rising order matters to deriv and integ, whose functions carry a state
        // from one sample to the next.
        for (uint32_t j = 0; j < len; ++j) {
            d[j] = f(a[j]);
        }
        vals[sp - 1] = d;
    }
    template <typename F> void Apply2(F f) {
        const float* a = vals[sp - 2];
        const float* b = vals[sp - 1];
        float* d = Own(sp - 2);
        for (uint32_t j = 0; j < len; ++j) {
            d[j] = f(a[j], b[j]);
        }
        // The result takes the place of the lower operand, the one pushed first.
        vals[sp - 2] = d;
        --sp;
    }
    template <typename F> void Apply3(F f) {
        const float* a = vals[sp - 3];
        const float* b = vals[sp - 2];
        const float* c = vals[sp - 1];
        float* d = Own(sp - 3);
        for (uint32_t j = 0; j < len; ++j) {
            d[j] = f(a[j], b[j], c[j]);
        }
        vals[sp - 3] = d;
        sp -= 2;
    }
};

namespace {

// Marks the samples that start a lap; without laps the whole channel is one lap.
class LapStarts {
public:
    // The end of a lap is kept in 64 bits, as the sum of start and duration and the sample times
    // may exceed 32.
    LapStarts(const IMathTest& test, int32_t periodMs)
        : m_test(test), m_count(test.GetLapCount()), m_periodMs(periodMs),
          m_end(m_count > 0 ? uint64_t{test.GetLapStartMs(0)} + test.GetLapDurationMs(0)
                            : std::numeric_limits<uint64_t>::max()) {}

    // Has to be called with rising blocks, since the current lap only moves forward. Every mark is
    // written, because the array is reused from block to block.
    void Mark(uint32_t first, uint32_t len, bool* newLap) {
        for (uint32_t j = 0; j < len; ++j) {
            const uint64_t i = uint64_t{first} + j;
            newLap[j] = false;
            // A sample belongs to the lap while its period ends within it. With a lap from 0 to
            // 1000 ms and a period of 100 ms, sample 9 ends at 1000 and stays, and sample 10
            // starts the next lap. After the last lap no further start is marked.
            if ((i + 1) * static_cast<uint64_t>(m_periodMs) > m_end && m_lap + 1 < m_count) {
                ++m_lap;
                m_end = uint64_t{m_test.GetLapStartMs(m_lap)} + m_test.GetLapDurationMs(m_lap);
                newLap[j] = true;
            }
        }
    }

private:
    const IMathTest& m_test;
    int m_count = 0;
    int m_lap = 0;
    int32_t m_periodMs = 0;
    uint64_t m_end = 0;
};

} // namespace

// Running states start each pass at zero, which also serves the first lap, whose first sample is
// not marked as a start. Slip means and gear data are results of earlier passes and are cleared
// only before the first.
void CMatematica::ResetPassState(int pass) {
    std::fill(std::begin(m_derivState), std::end(m_derivState), 0.0f);
    std::fill(std::begin(m_integState), std::end(m_integState), 0.0f);
    std::fill(std::begin(m_lapIntegState), std::end(m_lapIntegState), 0.0f);
    std::fill(std::begin(m_lapTimeState), std::end(m_lapTimeState), 0.0f);
    if (pass == 0) {
        std::fill(std::begin(m_slipMean), std::end(m_slipMean), 0.0f);
        std::fill(std::begin(m_gear), std::end(m_gear), SGearState{});
    }
}

bool CMatematica::RunPass(IMathTest& test, int row, int pass, SProgram& program) {
    ResetPassState(pass);
    const uint32_t n = test.GetChannelSampleCount(row);
    const int32_t period = test.GetChannelPeriodMs(row);
    m_samplePeriodS = static_cast<float>(period) / 1000.0f;
    if (program.m_smoothInputs) {
        // Half the sample frequency: 50 for a channel at 100 Hz.
        SmoothInputs(program, n, test.GetChannelFrequencyHz(row) / 2);
    }
    LapStarts laps(test, period);
    float* out = test.GetChannelSamples(row);

    SBlock block;
    block.scratch = program.m_scratch.data();
    block.inputs = program.m_inputPointers.data();
    block.pass = pass;
    block.dt = m_samplePeriodS;
    block.speedFactor = SpeedFactor();
    block.lengthFactor = LengthFactor();
    // 600 samples run as blocks of 256, 256 and 88. States that cross from one block to the next
    // live in the engine's arrays, not in the block.
    for (uint32_t b0 = 0; b0 < n; b0 += kBlock) {
        block.first = b0;
        block.len = std::min<uint32_t>(kBlock, n - b0);
        block.sp = 0;
        laps.Mark(b0, block.len, block.newLap);
        for (const SInstruction& ins : program.m_code) {
            // Decode gives only opcodes the evaluator runs; anything else means a broken decode,
            // and the stack would no longer match the code.
            const bool known = Execute(ins, block);
            ANALYSIS_ASSERT(known, return false);
        }
        if (program.m_hasResult) {
            // Each pass writes the row, so the last one leaves the values that count; the results
            // of the passes before it are overwritten.
            std::copy(block.vals[block.sp - 1], block.vals[block.sp - 1] + block.len, out + b0);
        }
    }
    return true;
}

// The groups are asked in turn and the first that knows the opcode runs it. A group that answers
// false must leave the block untouched, or the next one would work on a changed stack.
bool CMatematica::Execute(const SInstruction& ins, SBlock& block) {
    return ExecuteOperator(ins, block) || ExecuteElementary(ins.m_op, block) ||
           ExecuteSelection(ins.m_op, block) || ExecuteVehicle(ins.m_op, block) ||
           ExecuteStateful(ins, block);
}

bool CMatematica::ExecuteOperator(const SInstruction& ins, SBlock& b) {
    switch (ins.m_op) {
    case MathOp::PushNumber: {
        // A number fills a whole row, so the operators can treat it like any channel.
        float* d = b.Own(b.sp);
        std::fill(d, d + b.len, ins.m_value);
        b.vals[b.sp++] = d;
        return true;
    }
    case MathOp::PushChannel:
        // No copy is made: the level points straight at this block's part of the input buffer.
        b.vals[b.sp++] = b.inputs[ins.m_operand] + b.first;
        return true;
    // A float sum, difference, product, quotient, square or square root rounded once from
    // double is the float operation itself, which vectorises.
    case MathOp::Add:
        b.Apply2([](float x, float y) { return x + y; });
        return true;
    case MathOp::Subtract:
        b.Apply2([](float x, float y) { return x - y; });
        return true;
    case MathOp::Multiply:
        b.Apply2([](float x, float y) { return x * y; });
        return true;
    case MathOp::Divide:
        // Division by zero gives 0 instead of infinity, so gaps in a divisor channel stay finite.
        b.Apply2([](float x, float y) { return y == 0.0f ? 0.0f : x / y; });
        return true;
    case MathOp::Power:
        // An exponent of 2 is multiplied out here as well, so a computed 2 gives the same value as
        // a written one, which is decoded to Square.
        b.Apply2([](float x, float y) { return y == 2.0f ? x * x : F(std::pow(D(x), D(y))); });
        return true;
    case MathOp::Square:
        b.Apply1([](float x) { return x * x; });
        return true;
    case MathOp::PowerBy: {
        const double e = D(ins.m_value);
        b.Apply1([e](float x) { return F(std::pow(D(x), e)); });
        return true;
    }
    default:
        return false;
    }
}

// sqrt .. abs and atan2.
bool CMatematica::ExecuteElementary(MathOp op, SBlock& b) {
    // Angles are in radians. Arguments are not checked against a function's domain, so the square
    // root of -1 gives NaN, which goes on through the formula.
    switch (op) {
    case MathOp::Sqrt:
        b.Apply1([](float x) { return std::sqrt(x); });
        return true;
    case MathOp::Exp:
        b.Apply1([](float x) { return F(std::exp(D(x))); });
        return true;
    case MathOp::Log10:
        b.Apply1([](float x) { return F(std::log10(D(x))); });
        return true;
    case MathOp::Ln:
        b.Apply1([](float x) { return F(std::log(D(x))); });
        return true;
    case MathOp::Sin:
        b.Apply1([](float x) { return F(std::sin(D(x))); });
        return true;
    case MathOp::Cos:
        b.Apply1([](float x) { return F(std::cos(D(x))); });
        return true;
    case MathOp::Tan:
        b.Apply1([](float x) { return F(std::tan(D(x))); });
        return true;
    case MathOp::Asin:
        b.Apply1([](float x) { return F(std::asin(D(x))); });
        return true;
    case MathOp::Acos:
        b.Apply1([](float x) { return F(std::acos(D(x))); });
        return true;
    case MathOp::Atan:
        b.Apply1([](float x) { return F(std::atan(D(x))); });
        return true;
    case MathOp::Abs:
        b.Apply1([](float x) { return std::fabs(x); });
        return true;
    case MathOp::Atan2: // of (x, y)
        // The formula names x first and the library y first, hence the swap: atan2(0, 1) in a
        // formula gives about 1.571.
        b.Apply2([](float x, float y) { return F(std::atan2(D(y), D(x))); });
        return true;
    default:
        return false;
    }
}

// min, med, max, the pass filters, the bit functions, the comparisons and IF.
bool CMatematica::ExecuteSelection(MathOp op, SBlock& b) {
    switch (op) {
    case MathOp::Min:
        b.Apply2([](float x, float y) { return x < y ? x : y; });
        return true;
    case MathOp::Med:
        // The mean of the two values: 2 and 5 give 3.5.
        b.Apply2([](float x, float y) { return F((D(x) + D(y)) * 0.5); });
        return true;
    case MathOp::Max:
        b.Apply2([](float x, float y) { return x > y ? x : y; });
        return true;
    case MathOp::HighPass:
        // The limit itself does not pass: with a limit of 5, a value of 5 gives 0 and 5.1 stays
        // 5.1. LowPass and BandPass exclude their limits in the same way.
        b.Apply2([](float x, float y) { return x > y ? x : 0.0f; });
        return true;
    case MathOp::LowPass:
        b.Apply2([](float x, float y) { return x < y ? x : 0.0f; });
        return true;
    case MathOp::BandPass:
        b.Apply3([](float x, float lo, float hi) { return lo < x && x < hi ? x : 0.0f; });
        return true;
    case MathOp::BitAnd:
    case MathOp::BitOr:
    case MathOp::BitXor: {
        // Gives 0, 1 or 2 for BitCombine, which holds only while the three opcodes follow each
        // other in this order.
        const int which = static_cast<int>(op) - static_cast<int>(MathOp::BitAnd);
        b.Apply2([which](float x, float y) { return BitCombine(x, y, which); });
        return true;
    }
    default:
        return ExecuteComparison(op, b);
    }
}

bool CMatematica::ExecuteComparison(MathOp op, SBlock& b) {
    switch (op) {
    case MathOp::Gt:
        b.Apply2([](float x, float y) { return x > y ? 1.0f : 0.0f; });
        return true;
    case MathOp::Ge:
        b.Apply2([](float x, float y) { return x >= y ? 1.0f : 0.0f; });
        return true;
    case MathOp::Lt:
        b.Apply2([](float x, float y) { return x < y ? 1.0f : 0.0f; });
        return true;
    case MathOp::Le:
        b.Apply2([](float x, float y) { return x <= y ? 1.0f : 0.0f; });
        return true;
    case MathOp::Eq:
        b.Apply2([](float x, float y) { return x == y ? 1.0f : 0.0f; });
        return true;
    case MathOp::Ne:
        b.Apply2([](float x, float y) { return x != y ? 1.0f : 0.0f; });
        return true;
    case MathOp::If:
        // Both branches have been computed by now, so functions with a state advance in the branch
        // not taken too. A NaN condition differs from 0 and selects t.
        b.Apply3([](float c, float t, float f) { return c == 0.0f ? f : t; });
        return true;
    default:
        return false;
    }
}

// bike_angle, bike_acclat and bike_cornrad, in the display units.
bool CMatematica::ExecuteVehicle(MathOp op, SBlock& b) {
    const float sf = b.speedFactor;
    const float lf = b.lengthFactor;
    switch (op) {
    case MathOp::BikeAngle:
        b.Apply2([sf](float v, float w) { return BikeAngle(v, w, sf); });
        return true;
    case MathOp::BikeAccLat:
        b.Apply2([sf](float v, float w) { return BikeAccLat(v, w, sf); });
        return true;
    case MathOp::BikeCornRad:
        b.Apply2([sf, lf](float v, float w) {
            // Speed in m/s over yaw rate in radians/s gives metres, then the display unit. At 36
            // km/h and 36 degrees/s this is 10 / 0.628, about 15.9 m.
            return F(((D(v) / D(sf)) / (D(w) * 6.28 / 360.0)) / D(lf));
        });
        return true;
    default:
        return false;
    }
}

// The functions that keep a state from sample to sample, one per call slot.
bool CMatematica::ExecuteStateful(const SInstruction& ins, SBlock& b) {
    const float dt = b.dt;
    switch (ins.m_op) {
    case MathOp::Deriv: {
        float& previous = m_derivState[ins.m_operand];
        b.Apply1([&previous, dt](float x) {
            // The previous value starts at 0, so the first result is x / dt.
            const float r = F((D(x) - D(previous)) / D(dt));
            previous = x;
            return r;
        });
        return true;
    }
    case MathOp::Integ: {
        float& sum = m_integState[ins.m_operand];
        b.Apply1([&sum, dt](float x) {
            // The sum is returned before the sample is added: inputs 2, 4, 6 at 0.1 s give 0, 0.2,
            // 0.6.
            const float r = sum;
            sum = F(D(sum) + D(x) * D(dt));
            return r;
        });
        return true;
    }
    case MathOp::LapInteg:
        RunLapInteg(m_lapIntegState[ins.m_operand], b);
        return true;
    case MathOp::Time:
        RunLapTime(m_lapTimeState[ins.m_operand], b);
        return true;
    case MathOp::Gear:
        RunGear(m_gear[ins.m_operand], b);
        return true;
    case MathOp::Slip:
        RunSlip(m_slipMean[ins.m_operand], b);
        return true;
    default:
        return false;
    }
}

// The integral since the start of the sample's lap.
void CMatematica::RunLapInteg(float& sum, SBlock& b) {
    const float dt = b.dt;
    const float* a = b.vals[b.sp - 1];
    float* d = b.Own(b.sp - 1);
    for (uint32_t j = 0; j < b.len; ++j) {
        // The reset comes before the value is stored, so the first sample of a lap gets 0 and its
        // own contribution shows from the next sample on.
        if (b.newLap[j]) {
            sum = 0.0f;
        }
        const float x = a[j];
        d[j] = sum;
        sum = F(D(sum) + D(x) * D(dt));
    }
    b.vals[b.sp - 1] = d;
}

// The time since the start of the sample's lap.
void CMatematica::RunLapTime(float& t, SBlock& b) {
    const float dt = b.dt;
    // This function takes no arguments, so it writes the row above the current top and pushes it.
    float* d = b.Own(b.sp);
    for (uint32_t j = 0; j < b.len; ++j) {
        if (b.newLap[j]) {
            t = 0.0f;
        }
        d[j] = t;
        t = F(D(t) + D(dt));
    }
    b.vals[b.sp++] = d;
}

void CMatematica::RunGear(SGearState& g, SBlock& b) {
    const float* rpm = b.vals[b.sp - 4];
    const float* speed = b.vals[b.sp - 3];
    const float* lowest = b.vals[b.sp - 2];
    const float* highest = b.vals[b.sp - 1];
    // The result row may be the very row rpm points to. Each sample's four values are read before
    // its result is stored, so nothing is lost.
    float* d = b.Own(b.sp - 4);
    for (uint32_t j = 0; j < b.len; ++j) {
        d[j] = GearStep(g, b.pass, rpm[j], speed[j], lowest[j], highest[j]);
    }
    b.vals[b.sp - 4] = d;
    b.sp -= 3;
}

// Pass 0: the rpm / speed ratio and its running mean; later passes: the ratio over the mean.
void CMatematica::RunSlip(float& mean, SBlock& b) {
    const float* rpm = b.vals[b.sp - 2];
    const float* speed = b.vals[b.sp - 1];
    float* d = b.Own(b.sp - 2);
    for (uint32_t j = 0; j < b.len; ++j) {
        const float x = rpm[j];
        const float y = speed[j];
        float result = 0.0f;
        if (b.pass == 0) {
            const double i = static_cast<double>(uint64_t{b.first} + j);
            const float q = x > 100.0f && y > 0.1f ? F(D(x) / D(y)) : 0.0f;
            // The mean is updated with the sample's index in the channel, not in the block: ratios
            // 200 and 100 give 200, then (100 + 200 * 1) / 2 = 150. Samples below the limits count
            // as 0.
            mean = F((D(q) + D(mean) * i) / (i + 1.0));
            result = q;
        } else if (y > 0.1f && mean > 0.0f) {
            result = F(D(F(D(x) / D(y))) / D(mean));
        }
        d[j] = result;
    }
    b.vals[b.sp - 2] = d;
    --b.sp;
}

float CMatematica::GearStep(SGearState& g, int pass, float rpm, float speed, float lowest,
                            float highest) {
    // Below either limit the ratio is 0, which ClusterGears later drops with the lowest bin when 0
    // is the smallest ratio.
    const float r = rpm > 1500.0f && speed > 7.0f ? F(D(speed) / D(rpm)) : 0.0f;
    if (pass == 0) {
        g.m_smallest = std::min(g.m_smallest, r);
        g.m_largest = std::max(g.m_largest, r);
        // The gear limits are arguments evaluated at each sample; the values of the last sample
        // remain.
        g.m_lowest = TruncToInt(lowest);
        g.m_highest = TruncToInt(highest);
        return r;
    }
    if (pass == 1) {
        // Bins 0..49 only: the largest ratio would compute bin 50; an empty range counts nothing.
        if (g.m_largest > g.m_smallest) {
            // With ratios from 0 to 0.02, a ratio of 0.005 gives 12.5 and is counted in bin 12.
            double b = 50.0 * (D(r) - D(g.m_smallest)) / (D(g.m_largest) - D(g.m_smallest));
            b = b >= 0.0 ? std::min(b, double{kGearBins - 1}) : 0.0;
            ++g.m_histogram[static_cast<int>(b)];
        }
        return r;
    }
    // Ten centres at most: the gears above the tenth are not told apart.
    const int64_t limit = std::min<int64_t>(int64_t{g.m_highest} - g.m_lowest, kMaxGearCentres - 1);
    int j = 0;
    // Climbs while the ratio reaches the midpoint to the next centre. With centres 0.004, 0.006,
    // 0.008 a ratio of 0.0065 passes 0.005 but not 0.007, so it is the second gear. The centres
    // have to be in rising order.
    while (j < limit && D(r) >= (D(g.m_centres[j]) + D(g.m_centres[j + 1])) / 2.0) {
        ++j;
    }
    return static_cast<float>(int64_t{g.m_lowest} + j);
}

// Reduces each histogram to its peaks, picks the highest ones, one per gear, and stores the
// middles of their bins as centres.
void CMatematica::ClusterGears(int calls) {
    for (int c = 0; c < calls; ++c) {
        SGearState& g = m_gear[c];
        int32_t* h = g.m_histogram;
        h[0] = 0;
        // This sweep clears bins not above their right neighbour, the next one those not above
        // their left. Counts 0, 3, 7, 4, 2, 5, 0 become 0, 0, 7, 4, 0, 5, 0 and then 0, 0, 7, 0,
        // 0, 5, 0.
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
            // Raising the picked count and using it as the next limit shuts out this bin but
            // admits another of equal height: of two peaks of 7, the first becomes 8 and the
            // second, still below 8, is picked next. When the peaks run out, bin 0 is picked.
            ++h[candidate];
            limit = static_cast<uint32_t>(h[candidate]);
            picked[p] = candidate;
        }
        // The picks come by height, but GearStep needs the centres by ratio.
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
