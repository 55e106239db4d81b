#pragma once
// The math-channel engine: the working set of math channels and constants with its set files,
// the formula compiler (tokenizer, checks, parser emitting postfix code) and the evaluation of
// a compiled formula over a test's channel. One engine lives for the whole run; one check or
// computation runs at a time, on the user-interface thread.

#include "channels/MathLanguage.h"
#include "channels/SCanaleMath.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
struct WriteFailure;
}

class CUnitPreferences;
class IMathChannelTable;
class IMathTest;

class CMatematica {
public:
    static constexpr int kCodeCapacity = 2048;   // bytes of compiled code
    static constexpr int kStackCapacity = 128;   // values on the evaluation stack
    static constexpr int kCallsPerFunction = 50; // calls of one stateful function per formula
    static constexpr int kFormulaCapacity = 256; // formula buffer, terminator included
    static constexpr int kMaxGearCentres = 10;
    static constexpr int kGearBins = 50;

    // Prepares the set files under programFolder/MATHCHANNELS and loads the working set.
    // unitPreferences (not owned, may be null: metric) gives the bike_* functions their factors.
    CMatematica(const CUnitPreferences* unitPreferences, std::string programFolder);
    // The same in the program folder of the run.
    explicit CMatematica(const CUnitPreferences* unitPreferences);
    virtual ~CMatematica();
    CMatematica(const CMatematica&) = delete;
    CMatematica& operator=(const CMatematica&) = delete;

    // --- The working set -------------------------------------------------------------------
    void GetMathChannels(std::vector<SCanaleMath>& list) const { list = m_mathChannels; }
    void SetMathChannels(const std::vector<SCanaleMath>& list) { m_mathChannels = list; }
    void GetConstants(std::vector<SCostanteMath>& list) const { list = m_constants; }
    void SetConstants(const std::vector<SCostanteMath>& list) { m_constants = list; }
    void CopyMathChannels(std::vector<SCanaleMath>& list) const { GetMathChannels(list); }
    void CopyConstants(std::vector<SCostanteMath>& list) const { GetConstants(list); }

    // --- Set files (INI format, .amc) ------------------------------------------------------
    static constexpr const char* kWorkingSetName = "VEK_QZMATH_2.AMC";
    static constexpr const char* kDefaultSetName = "VEK_QZMATH_DEF.AMC";

    // programFolder/MATHCHANNELS, then "/" and the name when it is not empty.
    [[nodiscard]] std::string GetMathFilePath(std::string_view name) const;
    [[nodiscard]] std::string GetDefaultSetPath() const { return GetMathFilePath(kDefaultSetName); }
    // Replaces the working lists with the working set file (empty lists when it is missing).
    void ReadMathChannelsFile();
    // Writes the working lists to path, or to the working set file when path is empty. The file
    // is replaced whole; false leaves the old file as it was, and failure (when given) receives
    // the file and the system's reason.
    [[nodiscard]] bool WriteMathChannelsFile(const std::string& path = {},
                                             platform::WriteFailure* failure = nullptr) const;
    // Empties both lists, then reads the set; false (lists empty) when [Main] Version is
    // missing or below 1.
    [[nodiscard]] bool ImportMathChannelsFile(const std::string& path,
                                              std::vector<SCanaleMath>& channels,
                                              std::vector<SCostanteMath>& constants) const;
    [[nodiscard]] bool ExportMathChannelsFile(const std::string& path,
                                              const std::vector<SCanaleMath>& channels,
                                              const std::vector<SCostanteMath>& constants) const;
    // Creates the folder, rewrites the default set and creates a missing working set. False
    // when a file could not be written (the lists then hold the built-in set).
    [[nodiscard]] bool InitSetFiles();
    // Fills the working lists with the built-in set.
    void BuildDefaultSet();
    // Result of the InitSetFiles run by the constructor.
    [[nodiscard]] bool SetFilesReady() const { return m_setFilesReady; }

    // --- Names a formula may use -----------------------------------------------------------
    // Appends one symbol per row of the table whose sensor function is neither 95 nor 97, then
    // one per record of the list. Either may be null.
    void SetIdentifiers(const IMathChannelTable* table, const std::vector<SCanaleMath>* list);
    void ClearIdentifiers() { m_symbols.clear(); }
    const std::vector<SSimboloMath>& GetIdentifiers() const { return m_symbols; }

    // --- Compiling ---------------------------------------------------------------------------
    // Copies at most 255 bytes (Windows-1252) of a formula into the formula buffer.
    void SetFormula(std::string_view text);
    const char* GetFormula() const { return m_formula; }

    // Tokenizes the formula buffer. On failure: the code, the position (character for 100,
    // 0 for 101, token index for 102..105) and for an unreadable number its length (else 1).
    [[nodiscard]] bool Tokenize(int& code, int& position, int* length = nullptr);
    // Compiles the tokens; on failure the code and the offending token's index.
    [[nodiscard]] bool Parse(int& code, int& position);
    void ClearTokens() { m_tokens.clear(); }
    const std::vector<STokenMath>& GetTokens() const { return m_tokens; }
    std::span<const uint8_t> GetCode() const {
        return {m_code, static_cast<std::size_t>(m_codeLength)};
    }

    // The names the math-channel dialog calls them by.
    [[nodiscard]] bool TokenizeFormula(int& code, int& start, int& length) {
        return Tokenize(code, start, &length);
    }
    [[nodiscard]] bool ParseFormula(int& code, int& tokenIndex) { return Parse(code, tokenIndex); }

    // English text (62 characters), language key and table of a result code.
    static void GetCompileMessage(int code, std::string& text, std::string& key,
                                  std::string& table);
    // The function's argument hint; returns the code, or 127 when it is no function.
    [[nodiscard]] static int GetFunctionHint(int code, std::string& hint);
    [[nodiscard]] static int GetFunctionArgumentText(int code, std::string& hint) {
        return GetFunctionHint(code, hint);
    }

    // --- Computing ---------------------------------------------------------------------------
    // Compiles the row's formula against the test's channels and the working math channels and
    // computes the row. False (samples untouched) when it does not compile, when it names a
    // working math channel the test lacks, or when the row cannot be computed.
    [[nodiscard]] bool CompileForTest(IMathTest& test, int row);
    // Runs the compiled code over every sample of the row into its float samples.
    [[nodiscard]] bool Evaluate(IMathTest& test, int row);

private:
    struct SInstruction {
        channels::MathOp m_op = channels::MathOp::PushNumber; // constants are resolved into numbers
        uint8_t m_argc = 0;                                   // calls
        uint16_t m_operand = 0; // input slot, or call slot of a stateful function
        float m_value = 0.0f;   // numbers
    };
    struct SGearState {
        int32_t m_lowest = 0;
        int32_t m_highest = 0;
        float m_smallest = 1e20f;
        float m_largest = -1e20f;
        int32_t m_histogram[kGearBins] = {};
        float m_centres[kMaxGearCentres] = {};
    };
    struct SProgram;

    // Tokenizer and parser helpers.
    [[nodiscard]] bool AppendToken(const STokenMath& token);
    // The number or identifier starting at i, appended as a token; i ends past it. 0, or 100 for
    // an unreadable number (position and length set), or 101 when the token finds no room.
    [[nodiscard]] int ReadNumberToken(int& i, int& position, int* length);
    [[nodiscard]] int ReadIdentifierToken(int& i);
    [[nodiscard]] bool CheckTokens(int& code, int& position) const;
    void LookUpIdentifier(std::string_view name, STokenMath& token) const;
    // operand (operator operand)... of one precedence level, left to right: firstToken
    // compiles to firstOp, secondToken to secondOp.
    [[nodiscard]] bool ParseLeftChain(bool (CMatematica::*operand)(), uint8_t firstToken,
                                      channels::MathOp firstOp, uint8_t secondToken,
                                      channels::MathOp secondOp);
    [[nodiscard]] bool ParseExpression();
    // A term with an optional leading minus, compiled as the term times -1.
    [[nodiscard]] bool ParseSignedTerm();
    [[nodiscard]] bool ParseTerm();
    [[nodiscard]] bool ParseFactor();
    [[nodiscard]] bool ParsePrimary();
    [[nodiscard]] bool Emit(std::initializer_list<uint8_t> bytes);
    [[nodiscard]] bool EmitNumber(float value);
    [[nodiscard]] bool EmitIndexed(channels::MathOp opcode, uint16_t index);
    [[nodiscard]] bool FailParse(int code);
    const STokenMath& Current() const;

    // Evaluation helpers.
    [[nodiscard]] bool Decode(SProgram& program) const;
    // The instruction at pos; false when it cannot run on this test.
    [[nodiscard]] bool DecodeInstruction(int pos, SProgram& program, SInstruction& ins,
                                         int& pops) const;
    [[nodiscard]] static bool DecodeCall(uint8_t functionCode, SProgram& program, SInstruction& ins,
                                         int& pops);
    // Appends a decoded instruction, folding a constant exponent into its power.
    static void AppendDecoded(SProgram& program, const SInstruction& ins, int pops);
    // One run of the code over every sample of the row; false (after a soft assert) when the
    // code holds an opcode the evaluator does not run.
    [[nodiscard]] bool RunPass(IMathTest& test, int row, int pass, SProgram& program);
    void ResetPassState(int pass);
    // One instruction over a block of samples; each group answers false for an opcode not its.
    struct SBlock;
    [[nodiscard]] bool Execute(const SInstruction& ins, SBlock& block);
    [[nodiscard]] static bool ExecuteOperator(const SInstruction& ins, SBlock& block);
    [[nodiscard]] static bool ExecuteElementary(channels::MathOp op, SBlock& block);
    [[nodiscard]] static bool ExecuteSelection(channels::MathOp op, SBlock& block);
    [[nodiscard]] static bool ExecuteComparison(channels::MathOp op, SBlock& block);
    [[nodiscard]] static bool ExecuteVehicle(channels::MathOp op, SBlock& block);
    [[nodiscard]] bool ExecuteStateful(const SInstruction& ins, SBlock& block);
    static void RunLapInteg(float& sum, SBlock& block);
    static void RunLapTime(float& time, SBlock& block);
    static void RunGear(SGearState& gear, SBlock& block);
    static void RunSlip(float& mean, SBlock& block);
    void SmoothInputs(SProgram& program, uint32_t count, int halfWidth);
    void ClusterGears(int calls);
    [[nodiscard]] static float GearStep(SGearState& g, int pass, float rpm, float speed,
                                        float lowest, float highest);
    [[nodiscard]] float SpeedFactor() const;
    [[nodiscard]] float LengthFactor() const;

    const CUnitPreferences* m_unitPreferences = nullptr;
    std::string m_programFolder;
    bool m_setFilesReady = false;

    std::vector<SCanaleMath> m_mathChannels;
    std::vector<SCostanteMath> m_constants;
    std::vector<SSimboloMath> m_symbols;

    char m_formula[kFormulaCapacity] = {};
    uint8_t m_code[kCodeCapacity] = {};
    std::vector<STokenMath> m_tokens;
    int m_tokenCount = 0;
    int m_tokenIndex = 0;
    int m_codeLength = 0;
    int m_parseCode = 0;
    int m_statefulCalls[channels::kStatefulFunctions] = {}; // calls while parsing

    // Evaluation state. The input buffers are kept from one computation to the next, so that
    // computing the math channels of a test does not map fresh memory for every channel.
    std::vector<std::vector<float>> m_inputBuffers;
    float m_samplePeriodS = 0.0f;
    float m_derivState[kCallsPerFunction] = {};
    float m_integState[kCallsPerFunction] = {};
    float m_lapIntegState[kCallsPerFunction] = {};
    float m_lapTimeState[kCallsPerFunction] = {};
    float m_slipMean[kCallsPerFunction] = {};
    SGearState m_gear[kCallsPerFunction];
};
